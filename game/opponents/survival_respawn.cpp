/*
 * Turns changes in the match controller's defeat count into new bots. Start arms needResp, so the
 * first bot needs no change in the count; from then on Update compares the count with the previous
 * frame's, lets CheckHeroPos choose the spawn point and creates a copy of the template there.
 */
#include "game/opponents/survival_respawn.h"

#include "engine/core/log.h"
#include "game/match/main_config.h"

namespace flail {

void survivalRespawn::Start() {
  needResp = true;
  GameObject* h = engine().find("HERO");
  GameObject* body = h ? h->child("_BodyMain") : nullptr;
  HERO = body;
  if (!body) log::errorf("survivalRespawn: no \"HERO/_BodyMain\" in scene \"{}\"", engine().sceneName());
}

void survivalRespawn::CheckHeroPos() {
  GameObject* h = HERO.get();
  // Without a player body this is false, so the bot uses "resp1", as it does at exactly x = -27.
  const bool left = h && h->transform().position().x < kLeftSide;
  resp = engine().find(left ? "resp2" : "resp1");
}

void survivalRespawn::Update() {
  auto* mc = getComponent<MainConfig>();
  if (!mc) {
    if (!reported_) log::errorf("survivalRespawn \"{}\": no MainConfig on the same object", gameObject().path());
    reported_ = true;
    return;
  }
  death = mc->deathNum;
  if (oldDeath != death) needResp = true;
  // A negative count leaves needResp set: the bot stays due until the count reaches 0.
  if (death >= 0 && needResp) {
    CheckHeroPos();
    GameObject* at = resp.get();
    GameObject* tpl = botPrefab.get();
    if (at && tpl) {
      engine().instantiate(tpl, at->transform().position(), tpl->transform().rotation());
    } else if (!reported_) {
      log::errorf("survivalRespawn \"{}\": {} in scene \"{}\": no bot created", gameObject().path(),
                  !tpl ? "no botPrefab template" : "no spawn point \"resp1\"/\"resp2\"", engine().sceneName());
      reported_ = true;
    }
    // Cleared after a failed attempt too, so the next attempt waits for another change in the
    // count.
    needResp = false;
  }
  oldDeath = death;
}

void survivalRespawn::reflect(TypeBuilder<survivalRespawn>& t) {
  t.FLAIL_FIELD(botPrefab)
      .FLAIL_FIELD(HERO)
      .FLAIL_FIELD(resp)
      .FLAIL_FIELD(death)
      .FLAIL_FIELD(oldDeath)
      .FLAIL_FIELD(needResp)
      .FLAIL_MESSAGE(CheckHeroPos)
      .needsObject("HERO")
      .needsObject("resp1")
      .needsObject("resp2");
}

}  // namespace flail

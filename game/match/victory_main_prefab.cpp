/*
 * Start holds back the title, panel and contents and publishes the outcome as the fight state;
 * Update then reveals them. The step counter lets each reveal run once and in order, while timer
 * and timer2 decide when.
 */
#include "game/match/victory_main_prefab.h"

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "game/match/main_config.h"

namespace flail {

void victoryMainPrefab::reflect(TypeBuilder<victoryMainPrefab>& t) {
  t.FLAIL_FIELD(resurces)
      .FLAIL_FIELD(resurcesBg)
      .FLAIL_FIELD(resurcesContain)
      .FLAIL_FIELD(textVictory)
      .FLAIL_FIELD(defeat)
      .FLAIL_FIELD(timer)
      .FLAIL_FIELD(timer2)
      .FLAIL_FIELD(step);
}

void victoryMainPrefab::Start() {
  const std::string where = "victoryMainPrefab on \"" + gameObject().path() + "\"";
  if (GameObject* c = resurcesContain.get())
    c->setActive(false);
  else
    log::error(where + ": no resurcesContain; the amounts and buttons cannot be held back");
  // The panel is only moved away and stays active, unlike the contents and the title.
  if (GameObject* r = resurces.get())
    r->transform().setPosition(Vec3{kAway, kAway, kAway});
  else
    log::error(where + ": no resurces (the reward panel)");
  if (GameObject* title = textVictory.get())
    title->setActive(false);
  else
    log::error(where + ": no textVictory (the title)");
  MainConfig::setFightState(engine(), defeat ? GameTypeEnum::Fail : GameTypeEnum::Success);
}

void victoryMainPrefab::Update() {
  float dt = engine().time().deltaTime;
  timer += dt;
  if (timer > kTitleAt && step == 0) {
    if (GameObject* title = textVictory.get()) title->setActive(true);
    step = 1;
  }
  // The checks run in step order within one call, so a single frame of 5 s passes through steps 1,
  // 2 and 3 at once and skips nothing.
  if (timer > kPanelAt) {
    if (step == 1) {
      if (GameObject* r = resurces.get()) r->transform().setLocalPosition({0, 0, 0});
      step = 2;
    }
    timer2 += dt;
    if (GameObject* bg = resurcesBg.get()) {
      if (auto* sprite = bg->getComponent<SpriteRenderer>()) {
        // Opacity equals the seconds in timer2, capped at 1, so the contents appear while the
        // background is at about 0.85.
        float alpha = timer2 > 1 ? 1.0f : timer2;
        sprite->color = defeat ? Color(0.078f, 0, 0.032f, alpha) : Color(0, 0, 0.08f, alpha);
      }
    }
  }
  if (timer2 > kContentsAfter && step == 2) {
    if (GameObject* c = resurcesContain.get()) c->setActive(true);
    step = 3;
  }
}

}  // namespace flail

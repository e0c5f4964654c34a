#include "game/tutorials/dialog_texts.h"

#include "engine/core/log.h"
#include "game/fight/reward_weapon_in_game.h"
#include "game/match/main_config.h"
#include "game/tutorials/lesson_support.h"

namespace flail {

void dialogTexts::reflect(TypeBuilder<dialogTexts>& t) {
  t.FLAIL_FIELD(nextObject)
      .FLAIL_FIELD(falseActive)
      .FLAIL_FIELD(alwaysOn)
      .FLAIL_FIELD(finishStage)
      .FLAIL_FIELD(timer);
}

void dialogTexts::Start() {
  if (falseActive) gameObject().setActive(false);
}

void dialogTexts::Update() {
  if (alwaysOn) return;
  Engine& e = engine();
  // The weapon offer of a story fight's start is answered first: the panel waits under it, its
  // time not counted, and the tap on the offer's button is the offer's alone.
  if (GameObject* o = e.find(rewardWeaponInGame::kObjectName))
    if (auto* offer = o->getComponent<rewardWeaponInGame>(); offer && offer->shown()) return;
  Time& time = e.time();
  time.timeScale = 0;
  if (lesson::pressed(e) && timer > kAcceptAfter) {
    time.timeScale = 1;
    lesson::show(nextObject.get(), true);
    gameObject().setActive(false);
    if (finishStage) {
      GameObject* cfg = e.find("_MainConfig");
      MainConfig* mc = cfg ? cfg->getComponent<MainConfig>() : nullptr;
      if (mc)
        mc->Victory();
      else
        log::errorf("dialogTexts on \"{}\": no match controller \"_MainConfig\" to win the level",
                    gameObject().path());
    }
  }
  timer += time.unscaledDeltaTime;
}

}  // namespace flail

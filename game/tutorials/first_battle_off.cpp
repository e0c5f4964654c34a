/*
 * Drives the intro's fade and the change of scene from one scaled-time clock: below 0 it waits,
 * from 0 to 1 it is the sheet's opacity, and past 1 the level loads.
 */
#include "game/tutorials/first_battle_off.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/components.h"

namespace flail {

void firstBattleOff::reflect(TypeBuilder<firstBattleOff>& t) { t.FLAIL_FIELD(timer); }

void firstBattleOff::Start() {
  timer = -kWait;
  if (!getComponent<SpriteRenderer>())
    log::warnf("firstBattleOff on \"{}\": no SpriteRenderer to fade to black", gameObject().path());
}

void firstBattleOff::Update() {
  Engine& e = engine();
  timer += e.time().deltaTime;
  if (timer > 0)
    if (auto* sheet = getComponent<SpriteRenderer>()) sheet->color = Color{0, 0, 0, std::min(timer, 1.0f)};
  if (timer > 1 && !loading_) {
    // Set before the scene check, so a missing scene is logged once and not on every later frame.
    loading_ = true;
    if (e.content() && !e.content()->hasScene(kFirstLevel)) {
      log::errorf("firstBattleOff on \"{}\": there is no scene \"{}\" to load", gameObject().path(), kFirstLevel);
      return;
    }
    e.loadScene(kFirstLevel);
  }
}

}  // namespace flail

/*
 * Puts up the revive offer when the DoScript message arrives, and registers the end screen
 * components.
 */
#include "game/match/reward_revive.h"

#include "engine/core/log.h"
#include "game/match/victory_main_prefab.h"
#include "game/scene/scene_util.h"

namespace flail {

void rewardRevive::reflect(TypeBuilder<rewardRevive>& t) { t.FLAIL_MESSAGE(DoScript); }

void rewardRevive::DoScript() {
  Engine& e = engine();
  pinToMainCamera(e, &gameObject(), "rewardRevive on \"" + gameObject().path() + "\"", "the revive offer");
  gameObject().setActive(true);
  // DoScript does not raise the scale again; until something does, timers fed by deltaTime, such
  // as victoryMainPrefab's, stand still.
  e.time().timeScale = 0;
  if (GameObject* pause = e.find("ButtonPause")) e.destroy(pause);
}

void registerMatchEndComponents(TypeRegistry& types) {
  if (types.find("victoryMainPrefab")) return;
  types.FLAIL_TYPE(victoryMainPrefab);
  types.FLAIL_TYPE(rewardRevive);
}

}  // namespace flail

#include "game/match/reward_revive.h"

#include "engine/core/log.h"
#include "engine/render/render_system.h"
#include "game/match/victory_main_prefab.h"

namespace flail {

void rewardRevive::reflect(TypeBuilder<rewardRevive>& t) { t.FLAIL_MESSAGE(DoScript); }

void rewardRevive::DoScript() {
  Engine& e = engine();
  RenderSystem* rs = RenderSystem::of(e);
  Camera* cam = rs ? rs->mainCamera(e) : nullptr;
  if (cam) {
    gameObject().setParent(&cam->gameObject(), false);
    gameObject().transform().setLocalPosition({0, 0, 0});
  } else {
    log::error("rewardRevive on \"" + gameObject().path() + "\": no main camera (tagged \"MainCamera\") to show on");
  }
  gameObject().setActive(true);
  e.time().timeScale = 0;
  if (GameObject* pause = e.find("ButtonPause")) e.destroy(pause);
}

void registerMatchEndComponents(TypeRegistry& types) {
  if (types.find("victoryMainPrefab")) return;
  types.FLAIL_TYPE(victoryMainPrefab);
  types.FLAIL_TYPE(rewardRevive);
}

}  // namespace flail

#include "game/fight/stats_support.h"

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "game/match/main_config.h"
#include "game/services/sdk_controller.h"

namespace flail::combat {

MainConfig* matchController(Engine& engine) {
  GameObject* obj = engine.find(kMainConfig);
  MainConfig* mc = obj ? obj->getComponent<MainConfig>() : nullptr;
  if (!mc) {
    // A fight scene without its controller is a content error (callers look it up only at
    // start and at hits, never every frame).
    log::error("fight: scene \"" + engine.sceneName() + "\" has no object \"_MainConfig\" with a MainConfig");
  }
  return mc;
}

GameObject* playerBody(Engine& engine) {
  MainConfig* mc = matchController(engine);
  if (!mc || mc->players.empty()) return nullptr;
  return mc->players[0].get();
}

bool adReady(Engine&, const std::string& position) { return SdkController::adReady(position); }

TextMesh* textOf(GameObject* obj) {
  if (!obj) return nullptr;
  if (auto* t = obj->getComponent<TextMesh>()) return t;
  return obj->getComponentInChildren<TextMesh>(true);
}

}  // namespace flail::combat

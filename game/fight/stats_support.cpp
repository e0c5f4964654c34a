#include "game/fight/stats_support.h"

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "game/fight/fight_referee.h"
#include "game/scene/scene_util.h"
#include "game/services/sdk_controller.h"

namespace flail::combat {

FightReferee* matchController(Engine& engine) {
  GameObject* obj = engine.find(kMainConfig);
  FightReferee* mc = obj ? obj->getComponent<FightReferee>() : nullptr;
  if (!mc) {
    // A fight scene without its controller is a content error (callers look it up only at
    // start and at hits, never every frame).
    log::error("fight: scene \"" + engine.sceneName() + "\" has no object \"_MainConfig\" with a MainConfig");
  }
  return mc;
}

GameObject* playerBody(Engine& engine) {
  FightReferee* mc = matchController(engine);
  if (!mc || mc->fighters().empty()) return nullptr;
  return mc->fighters()[0].get();
}

void shakeCamera(Engine& engine, float strength) {
  engine.sendMessage(mainCameraObject(engine), "ShakeCamera", strength);
}

bool adReady(Engine&, const std::string& position) { return SdkController::adReady(position); }

TextMesh* textOf(GameObject* obj) {
  if (!obj) return nullptr;
  if (auto* t = obj->getComponent<TextMesh>()) return t;
  return obj->getComponentInChildren<TextMesh>(true);
}

}  // namespace flail::combat

/*
 * Gives the reward screens their shared helpers: the local day, template copies placed at the
 * camera, tints, and messages sent by object name. Missing objects are logged under the caller's
 * name and do not stop the caller. underWay reads the state of the live reward components and
 * reports the first unfinished one.
 */
#include "game/rewards/rewards_support.h"

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/ui/components.h"
#include "game/rewards/chests.h"
#include "game/rewards/daily_reward.h"
#include "game/rewards/spin.h"
#include "game/scene/scene_util.h"

namespace flail::rewards {

int today(Engine& engine) { return engine.clock().now().day; }

Vec3 cameraPosition(Engine& engine) {
  GameObject* cam = mainCameraObject(engine);
  return cam ? cam->transform().position() : Vec3{};
}

GameObject* spawnAtCamera(Engine& engine, GameObject* original, const std::string& who, const char* field) {
  if (!original) {
    log::error(who + ": no template set in \"" + field + "\"; nothing to show");
    return nullptr;
  }
  return engine.instantiate(original, cameraPosition(engine), original->transform().localRotation());
}

void tint(GameObject* obj, Color c, const std::string& who) {
  if (!obj) return;
  if (auto* s = obj->getComponent<SpriteRenderer>())
    s->color = c;
  else
    log::warn(who + ": \"" + obj->path() + "\" has no SpriteRenderer to tint");
}

void sendTo(Engine& engine, const char* object, const char* message, const std::string& who, const MessageArg& arg) {
  GameObject* o = engine.find(object);
  if (!o)
    log::warn(who + ": no object \"" + std::string(object) + "\" in the scene for \"" + message + "\"");
  else if (!engine.sendMessage(o, message, arg))
    log::warn(who + ": nothing on \"" + o->path() + "\" takes \"" + message + "\"");
}

std::string underWay(Engine& engine) {
  // A component that is disabled or whose object is already being removed does not hold the player
  // back.
  auto live = [](const Component* c) { return c->isActiveAndEnabled() && !c->gameObject().removing(); };
  for (const weeklyReward* w : engine.findObjectsOfType<weeklyReward>())
    if (live(w) && !w->served()) return "the calendar's square of the day is not claimed yet";
  // The calendar's copy is recognised by its instantiated name, so renaming the template breaks
  // this check.
  if (GameObject* panel = engine.find("DailyReward(Clone)"); panel && !panel->removing())
    return "the daily reward panel is not claimed yet";
  for (const ChestAnimOpen* c : engine.findObjectsOfType<ChestAnimOpen>())
    if (live(c)) return "a chest is open";
  // Spin's timers are negative while they run: timer during the turn, timer2 while the screen
  // stays blocked after the prize.
  for (const Spin* s : engine.findObjectsOfType<Spin>())
    if (live(s) && (s->timer < 0 || s->timer2 < 0)) return "the wheel is turning";
  return "";
}

}  // namespace flail::rewards

#include "game/rewards/rewards_support.h"

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/render/render_system.h"
#include "engine/ui/components.h"
#include "game/presentation/scene_text.h"
#include "game/profile/hub_counters.h"
#include "game/profile/profile.h"
#include "game/rewards/chests.h"
#include "game/rewards/daily_reward.h"
#include "game/rewards/spin.h"

namespace flail::rewards {

int today(Engine& engine) { return engine.clock().now().day; }

Prefs& prefs(Engine& engine) { return profile::store(engine); }

GoldGemCounters* hub(Engine& engine, const std::string& who) {
  GameObject* menu = engine.find("Menu");
  GoldGemCounters* counters = menu ? menu->getComponent<GoldGemCounters>() : nullptr;
  if (!counters)
    log::warn(who + ": " + (menu ? "the object \"Menu\" has no hub counters (SetGoldGem)" : "no hub \"Menu\" in the scene"));
  return counters;
}

bool payThroughHub(Engine& engine, int gold, int gem, const std::string& who) {
  GoldGemCounters* counters = hub(engine, who);
  if (!counters) return false;
  counters->SetGoldGem(gold, gem);
  return true;
}

GameObject* cameraObject(Engine& engine) {
  RenderSystem* rs = RenderSystem::of(engine);
  Camera* cam = rs ? rs->mainCamera(engine) : nullptr;
  return cam ? &cam->gameObject() : nullptr;
}

Vec3 cameraPosition(Engine& engine) {
  GameObject* cam = cameraObject(engine);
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

bool setLabel(GameObject* obj, const std::string& text) { return flail::setText(obj, text); }

void sendTo(Engine& engine, const char* object, const char* message, const std::string& who, const MessageArg& arg) {
  if (GameObject* o = engine.find(object))
    engine.sendMessage(o, message, arg);
  else
    log::warn(who + ": no object \"" + std::string(object) + "\" in the scene for \"" + message + "\"");
}

std::string underWay(Engine& engine) {
  auto live = [](const Component* c) { return c->isActiveAndEnabled() && !c->gameObject().removing(); };
  for (const weeklyReward* w : engine.findObjectsOfType<weeklyReward>())
    if (live(w) && !w->served()) return "the calendar's square of the day is not claimed yet";
  if (GameObject* panel = engine.find("DailyReward(Clone)"); panel && !panel->removing())
    return "the daily reward panel is not claimed yet";
  for (const ChestAnimOpen* c : engine.findObjectsOfType<ChestAnimOpen>())
    if (live(c)) return "a chest is open";
  for (const Spin* s : engine.findObjectsOfType<Spin>())
    if (live(s) && (s->timer < 0 || s->timer2 < 0)) return "the wheel is turning";
  return "";
}

}  // namespace flail::rewards

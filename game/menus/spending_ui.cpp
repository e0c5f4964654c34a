#include "game/menus/spending_ui.h"

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components.h"
#include "engine/render/render_system.h"
#include "engine/ui/components.h"
#include "game/presentation/scene_text.h"
#include "game/profile/hub_counters.h"
#include "game/services/sdk_use_ui.h"

namespace flail::spending {

GameObject* findIn(GameObject* root, std::string_view name) {
  if (!root) return nullptr;
  if (root->name() == name) return root;
  for (GameObject* c : root->children())
    if (GameObject* found = findIn(c, name)) return found;
  return nullptr;
}

GameObject* findNear(const Component& self, std::string_view name) {
  if (GameObject* o = findIn(&self.gameObject(), name)) return o;
  return self.engine().find(name);
}

bool setText(GameObject* obj, const std::string& text) { return flail::setText(obj, text); }

bool setTextColor(GameObject* obj, Color color) {
  if (!obj) return false;
  if (auto* t = obj->getComponent<TextMesh>()) {
    t->color = color;
    return true;
  }
  if (auto* t = obj->getComponent<UiText>()) {
    t->color = color;
    return true;
  }
  return false;
}

bool setText(GameObject* obj, const std::string& text, Color color) {
  return spending::setText(obj, text) && setTextColor(obj, color);
}

bool tint(GameObject* obj, Color color) {
  auto* sprite = obj ? obj->getComponent<SpriteRenderer>() : nullptr;
  if (!sprite) return false;
  sprite->color = color;
  return true;
}

void setPriced(GameObject* button, bool enabled) {
  if (!button) return;
  tint(button, enabled ? kEnabledTint : kDisabledTint);
  button->setTag(enabled ? kButtonTag : kNoClickTag);
}

void moveOnto(GameObject* marker, const GameObject* target) {
  if (!marker || !target) return;
  Vec3 to = target->transform().position();
  to.z = marker->transform().position().z;
  marker->transform().setPosition(to);
}

GameObject* pressedObject(Engine& engine) {
  Input* input = Input::of(engine);
  if (!input || !screenPressed(engine)) return nullptr;
  RenderSystem* rs = RenderSystem::of(engine);
  PhysicsWorld* world = PhysicsWorld::of(engine);
  if (!rs || !world) return nullptr;
  Collider2D* hit = world->overlapPoint(rs->screenToWorld(input->pointerPosition()));
  return hit ? &hit->gameObject() : nullptr;
}

void playSound(Engine& engine, const char* name) {
  if (GameObject* o = engine.find(name))
    if (auto* s = o->getComponent<AudioSource>()) s->Play();
}

void showTip(Engine& engine, const std::string& text) {
  if (SDKUseUI* ui = SDKUseUI::Instance()) {
    ui->creatShowTips(text);
    return;
  }
  log::warnf("tip \"{}\" not shown: scene \"{}\" has no channel UI", text, engine.sceneName());
}

GoldGemCounters* hubCounters(Engine& engine, std::string_view who) {
  GameObject* hub = engine.find(kHubName);
  auto* counters = hub ? hub->getComponent<GoldGemCounters>() : nullptr;
  if (!counters)
    log::errorf("{}: scene \"{}\" has no hub \"{}\" with gold and gem counters", who, engine.sceneName(), kHubName);
  return counters;
}

bool changeGoldGem(Engine& engine, std::string_view who, int gold, int gem) {
  GoldGemCounters* counters = hubCounters(engine, who);
  if (!counters) return false;
  counters->SetGoldGem(gold, gem);
  return true;
}

}  // namespace flail::spending

/*
 * Looks up scene objects and components afresh on each call and acts on them, keeping no state in
 * between. Functions that return something report a missing piece as nullptr, false or an empty
 * string, so one lookup can feed the next without checks at the caller. Label writes go through
 * onLabel, and textOf reads in the same order. hubCounters and namedSound log what is missing, so
 * payThroughHub and playSound only pass the outcome on.
 */
#include "game/scene/scene_util.h"

#include <fmt/format.h>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/render/render_system.h"
#include "engine/ui/components.h"
#include "game/scene/hub_counters.h"

namespace flail {

// ---- under the pointer ----

GameObject* objectAt(Engine& engine, Vec2 screen) {
  RenderSystem* rs = RenderSystem::of(engine);
  PhysicsWorld* world = PhysicsWorld::of(engine);
  if (!rs || !world) return nullptr;
  // Colliders are tested in world coordinates, so the screen point is converted first; that is why
  // the renderer is needed as well as the physics world.
  Collider2D* hit = world->overlapPoint(rs->screenToWorld(screen));
  return hit ? &hit->gameObject() : nullptr;
}

GameObject* objectUnderPointer(Engine& engine) {
  Input* in = Input::of(engine);
  return in ? objectAt(engine, in->pointerPosition()) : nullptr;
}

// ---- finding ----

GameObject* findIn(GameObject* root, std::string_view name) {
  if (!root) return nullptr;
  if (root->name() == name) return root;
  // A whole branch is searched before the next sibling: with children A (holding an X) and X, the
  // X inside A is returned, not the direct child.
  for (GameObject* c : root->children())
    if (GameObject* found = findIn(c, name)) return found;
  return nullptr;
}

// ---- markers ----

void moveMarkerOnto(GameObject* marker, const GameObject* target) {
  if (!marker || !target) return;
  Vec3 to = target->transform().position();
  // A marker at z -1 moved onto a target at (3, 2, 5) ends at (3, 2, -1), so its drawing depth
  // survives the move.
  to.z = marker->transform().position().z;
  marker->transform().setPosition(to);
}

// ---- the main camera ----

GameObject* mainCameraObject(Engine& engine) {
  Camera* cam = RenderSystem::mainCamera(engine);
  return cam ? &cam->gameObject() : nullptr;
}

bool pinToMainCamera(Engine& engine, GameObject* obj, std::string_view who, std::string_view what) {
  if (!obj) return false;
  GameObject* cam = mainCameraObject(engine);
  if (!cam) {
    log::errorf("{}: no main camera (tagged \"MainCamera\") to show {} on", who, what);
    return false;
  }
  obj->setParent(cam, false);
  // Must follow setParent: a local position set earlier would be relative to the old parent.
  obj->transform().setLocalPosition({0, 0, 0});
  return true;
}

// ---- texts ----

namespace {
// Runs f(text, colour) on the object's TextMesh, or else its UiText; false when it has neither.
template <typename F>
bool onLabel(GameObject* obj, F&& f) {
  // f gets references into the component, so what it assigns is the label's new state. An object
  // carrying both kinds has only its TextMesh changed.
  if (!obj) return false;
  if (auto* mesh = obj->getComponent<TextMesh>()) {
    f(mesh->text, mesh->color);
    return true;
  }
  if (auto* label = obj->getComponent<UiText>()) {
    f(label->text, label->color);
    return true;
  }
  return false;
}
}  // namespace

bool setText(GameObject* obj, const std::string& text) {
  return onLabel(obj, [&](std::string& t, Color&) { t = text; });
}

bool setTextColor(GameObject* obj, Color color) {
  return onLabel(obj, [&](std::string&, Color& c) { c = color; });
}

bool setText(GameObject* obj, const std::string& text, Color color) {
  return setText(obj, text) && setTextColor(obj, color);
}

// An empty result does not tell a missing label from one that shows no text.
std::string textOf(const GameObject* obj) {
  if (!obj) return "";
  if (auto* mesh = obj->getComponent<TextMesh>()) return mesh->text;
  if (auto* label = obj->getComponent<UiText>()) return label->text;
  return "";
}

// ---- the hub's counters ----

GoldGemCounters* hubCounters(Engine& engine, std::string_view who) {
  GameObject* hub = engine.find(kHubObject);
  GoldGemCounters* counters = hub ? hub->getComponent<GoldGemCounters>() : nullptr;
  if (!counters) {
    if (hub)
      log::warnf("{}: the object \"{}\" has no hub counters (SetGoldGem)", who, kHubObject);
    else
      log::warnf("{}: no hub \"{}\" in scene \"{}\"", who, kHubObject, engine.sceneName());
  }
  return counters;
}

bool payThroughHub(Engine& engine, int gold, int gem, std::string_view who) {
  GoldGemCounters* counters = hubCounters(engine, who);
  if (!counters) return false;
  // The amounts are passed on unchecked, negative ones too; true means the hub was called, not
  // that the player could afford a cost.
  counters->SetGoldGem(gold, gem);
  return true;
}

// ---- sounds ----

AudioSource* namedSound(Engine& engine, std::string_view name, std::string_view who) {
  GameObject* o = engine.find(name);
  AudioSource* s = o ? o->getComponent<AudioSource>() : nullptr;
  if (!s)
    log::warnf("{}: no sound \"{}\" (an object with an AudioSource) in scene \"{}\"", who, name, engine.sceneName());
  return s;
}

bool playSound(Engine& engine, std::string_view name, std::string_view who) {
  AudioSource* s = namedSound(engine, name, who);
  if (s) s->Play();
  return s != nullptr;
}

// ---- a screen's table of buttons ----

void addPressPulse(GameObject* button, std::string_view who) {
  // The effect already on the button is what keeps a second press from adding another.
  if (!button || button->getComponent("ButtonClickEffect")) return;
  if (!button->addComponent("ButtonClickEffect"))
    log::warnf("{}: the press effect ButtonClickEffect is not registered; button \"{}\" gets no pulse", who,
               button->path());
}

}  // namespace flail

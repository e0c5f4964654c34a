/*
 * Small helpers the lessons use to reach scene objects, sounds and the pointer without checking
 * for missing ones at each call. Lookups by name report what is absent and carry on, and an unset
 * object is passed over silently.
 */
#include "game/tutorials/lesson_support.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/components.h"
#include "game/scene/scene_util.h"
#include "game/services/sdk_use_ui.h"

namespace flail::lesson {

namespace {
// Builds the "type on path" text that the sound helpers hand over to identify the asker.
std::string askerName(const Component& asker) {
  return fmt::format("{} on \"{}\"", asker.type().name, asker.gameObject().path());
}
}  // namespace

void play(Engine& e, const std::string& name, const Component& asker) { playSound(e, name, askerName(asker)); }

void stop(Engine& e, const std::string& name, const Component& asker) {
  if (AudioSource* s = namedSound(e, name, askerName(asker))) s->Stop();
}

void playOn(GameObject* o, const Component& asker) {
  if (!o) return;
  if (auto* s = o->getComponent<AudioSource>())
    s->Play();
  else
    log::warnf("{} on \"{}\": \"{}\" has no AudioSource to play", asker.type().name, asker.gameObject().path(),
               o->path());
}

void show(GameObject* o, bool shown) {
  if (o) o->setActive(shown);
}

GameObject* findOrWarn(Engine& e, const std::string& name, const Component& asker) {
  GameObject* o = e.find(name);
  if (!o)
    log::warnf("{} on \"{}\": no object \"{}\" in scene \"{}\"", asker.type().name, asker.gameObject().path(), name,
               e.sceneName());
  return o;
}

// Hidden objects are not found by name again, so callers keep the returned pointer to show the
// object later.
GameObject* findAndHide(Engine& e, const std::string& name, const Component& asker) {
  GameObject* o = findOrWarn(e, name, asker);
  show(o, false);
  return o;
}

void removeNamed(Engine& e, const std::string& name, const Component& asker) {
  if (GameObject* o = findOrWarn(e, name, asker)) e.destroy(o);
}

// Goes through screenPressed, so a tap on the open exit panel cannot advance a lesson.
bool pressed(Engine& e) { return screenPressed(e); }

bool held(Engine& e) { return screenHeld(e); }

void moveToward(GameObject* o, Vec3 to, float k) {
  if (!o) return;
  // Callers pass frame time multiplied by a rate; the clamp keeps a long frame from overshooting
  // the target. With k = 0.25, a distance of 10 shrinks to 7.5 and then 5.625, so the motion slows
  // as it arrives.
  k = std::clamp(k, 0.0f, 1.0f);
  Vec3 p = o->transform().position();
  o->transform().setPosition(p + (to - p) * k);
}

}  // namespace flail::lesson

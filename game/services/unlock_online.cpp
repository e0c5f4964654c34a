/*
 * Settles once, at start, whether the online button is usable, judging by the saved story level,
 * and moves a separate label by frame time.
 */
#include "game/services/unlock_online.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/store/prefs.h"
#include "game/profile/keys.h"
#include "game/profile/profile.h"

namespace flail {

namespace {
constexpr int kUnlockAfterLevel = 10;
constexpr float kDriftDelay = 2.5f;
constexpr float kDriftSpeed = 1.5f;
}  // namespace

void unlockOnline::Start() {
  Prefs* prefs = engine().service<Prefs>();
  // A missing profile and an unreadable level both become 0, which leads to the locked branch.
  int level = prefs ? profile::storyLevel(*prefs).value_or(0) : 0;
  // The comparison is strict: level 10 is still locked and 11 is the first to unlock.
  if (level > kUnlockAfterLevel) {
    if (GameObject* t = texts.get()) engine().destroy(t);
    return;
  }
  if (auto* sprite = getComponent<SpriteRenderer>())
    sprite->color = Color(0.4f, 0.4f, 0.4f, 1);
  else
    log::warn("unlockOnline on \"" + gameObject().path() + "\": no SpriteRenderer to tint grey");
  gameObject().setTag("Untagged");
}

void unlockOnline::reflect(TypeBuilder<unlockOnline>& t) { t.FLAIL_FIELD(texts); }

void textOnlineUnlocked::Start() { transform().setLocalPosition({0, 0, 0}); }

void textOnlineUnlocked::Update() {
  float dt = engine().time().deltaTime;
  timer += dt;
  // Scaling by dt makes the drift independent of frame rate: a 0.02 s frame moves the label 0.03
  // units, and a paused game holds it still.
  if (timer > kDriftDelay) transform().translate({0, -kDriftSpeed * dt, 0});
}

void textOnlineUnlocked::reflect(TypeBuilder<textOnlineUnlocked>& t) {
  t.FLAIL_FIELD(timer);
}

}  // namespace flail

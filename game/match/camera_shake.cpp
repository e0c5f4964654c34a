/*
 * ShakeCamera sets a capped strength; each Update fades it and, while some is left, moves the
 * camera whenever the jolt timer runs below zero.
 */
#include "game/match/camera_shake.h"

#include <algorithm>

#include "engine/render/components.h"

namespace flail {

void CameraShake::reflect(TypeBuilder<CameraShake>& t) {
  t.property("shakeStrange", &CameraShake::getShakeStrange, &CameraShake::setShakeStrange);
  t.property("side", &CameraShake::getSide, &CameraShake::setSide);
  t.property("timer", &CameraShake::getTimer, &CameraShake::setTimer);
  t.FLAIL_MESSAGE(ShakeCamera);
}

void CameraShake::ShakeCamera(float strange) { shakeStrange = std::min(strange, kMaxStrength); }

void CameraShake::Update() {
  float dt = engine().time().deltaTime;
  // Runs on below zero when idle; ShakeCamera assigns, so no deficit delays the next shake. A full
  // 0.55 lasts about 0.61 seconds.
  shakeStrange -= kFadePerSecond * dt;
  if (shakeStrange <= 0) return;
  timer -= dt;
  if (timer >= 0) return;
  side = 1 - side;
  timer = kJoltInterval;
  Vec2 step = transform().right() * (side == 0 ? shakeStrange : -shakeStrange);
  transform().translate(Vec3(step, 0));
}

}  // namespace flail

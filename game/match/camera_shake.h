#pragma once
// The fight camera's shake: jolts the camera sideways along its own right axis, alternating
// right and left every 0.03 seconds, with a strength that fades by 0.9 units per second.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class CameraShake : public Component {
 public:
  static constexpr float kMaxStrength = 0.55f;
  static constexpr float kFadePerSecond = 0.9f;
  static constexpr float kJoltInterval = 0.03f;

  float shakeStrange = 0;  // run-time: current strength (world units of displacement)
  int side = 0;            // run-time: 0 or 1, the direction of the last jolt
  float timer = 0;         // run-time: seconds until the next jolt

  void Update() override;
  // Starts a shake of strength `strange`, capped at 0.55. It replaces the current strength,
  // even a stronger one. Hits on and by the player's fighter send it to the main camera.
  void ShakeCamera(float strange);

  float getShakeStrange() const { return shakeStrange; }
  void setShakeStrange(float v) { shakeStrange = v; }
  int getSide() const { return side; }
  void setSide(int v) { side = v; }
  float getTimer() const { return timer; }
  void setTimer(float v) { timer = v; }

  static void reflect(TypeBuilder<CameraShake>& t);
};

}  // namespace flail

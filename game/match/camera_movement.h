#pragma once
// The fight camera's follow: the camera keeps the offset it had from the followed fighter when
// the scene started, easing toward it with a speed that grows with the remaining distance, and
// stays inside a rectangle of allowed positions.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class CameraMovement : public Component {
 public:
  float speed = 0;        // run-time: this frame's follow speed (distance to the target / 1.5)
  Vec3 posCorrection{};   // run-time: camera position - hero position, taken at start
  Ref<GameObject> hero;   // the object followed (the player's main body)
  float minY = 0, maxY = 0;
  float minX = 0, maxX = 0;

  void Start() override;
  // Follows on scaled time, then clamps. The clamp runs even while the game is paused, so it
  // also holds camera moves made by other components.
  void LateUpdate() override;

  // The camera position limited to the rectangle: min first, then max (max wins when the
  // bounds cross); z is left alone.
  Vec3 clampToBounds(Vec3 p) const;

  float getSpeed() const { return speed; }
  Vec3 getPosCorrection() const { return posCorrection; }
  void setPosCorrection(Vec3 v) { posCorrection = v; }

  static void reflect(TypeBuilder<CameraMovement>& t);
};

}  // namespace flail

#pragma once
// The fight camera's follow: the camera keeps the offset it had from the followed fighter when
// the scene started, easing toward it with a speed that grows with the remaining distance, and
// stays inside a rectangle of allowed positions.
//
// With a second fighter (`hero2`, a versus match of two players) the camera follows the middle of
// the two and zooms out until both are at least `frameMargin` inside the frame (a fighter at a
// wall as far inside as the view can reach there). Such a camera's view stays inside its reach:
// the rectangle of allowed positions plus the view at the start size on a 16:9 screen (the arena
// from wall to wall, as the scene was made). The zoom goes up to `maxSize` (the size on a 16:9
// screen; a narrower screen may zoom out until it shows as wide) and no farther than the size at
// which the view spans the reach across on the screen it runs on (a wider screen stops sooner).
// Zoomed out, the positions allowed narrow by what the view grew on each side, so the view never
// shows more beyond the arena's walls (when they narrow to nothing, the camera holds their
// middle). The camera's own object is scaled with the zoom, so the texts and panels hung from it
// keep their size and place on the screen.
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class CameraMovement : public Component {
 public:
  float speed = 0;        // run-time: this frame's follow speed (distance to the target / 1.5)
  Vec3 posCorrection{};   // run-time: camera position - followed position, taken at start
  Ref<GameObject> hero;   // the object followed (the player's main body)
  float minY = 0, maxY = 0;
  float minX = 0, maxX = 0;
  Ref<GameObject> hero2;     // a second fighter kept in view with `hero`; none: `hero` alone
  float maxSize = 0;         // the largest orthographic size the zoom reaches; at or below the
                             // start size the camera never zooms
  float frameMargin = 3;     // world units kept between each fighter and the frame's edge
  float baseSize = 0;        // run-time: the camera's orthographic size at start

  // How fast the size eases toward the one that frames both: per second, this rate plus the
  // remaining difference / 1.5 (the follow's own law) of the difference is covered.
  static constexpr float kZoomRate = 2;
  // The screen shape the scenes are made for: a zooming camera's reach is measured on it.
  static constexpr float kAuthoredAspect = 16.0f / 9.0f;

  void Start() override;
  // Follows on scaled time, then clamps. The clamp runs even while the game is paused, so it
  // also holds camera moves made by other components.
  void LateUpdate() override;

  // The camera position limited to the positions allowed at the current size: min first, then
  // max (for one fighter max wins when the bounds cross; a zooming camera holds their middle);
  // z is left alone.
  Vec3 clampToBounds(Vec3 p) const;

  float getSpeed() const { return speed; }
  Vec3 getPosCorrection() const { return posCorrection; }
  void setPosCorrection(Vec3 v) { posCorrection = v; }
  float getBaseSize() const { return baseSize; }

  static void reflect(TypeBuilder<CameraMovement>& t);

 private:
  // The point followed: `hero`, or the middle of `hero` and `hero2` while both exist, or the one
  // of them left; none when neither exists.
  std::optional<Vec3> followed() const;
  // A camera of two fighters zooms, and keeps easing its size (back to the start size once one
  // of them is gone).
  bool zooms() const { return pair_ && maxSize > baseSize && baseSize > 0; }
  float size() const;
  Vec3 clampAt(Vec3 p, float size) const;
  // The size that shows both fighters, `frameMargin` inside (or as far inside as the view can
  // reach: a fighter at a wall is framed up to the wall's edge), with the camera at `at`.
  float framingSize(Vec3 at) const;
  // The largest size the zoom goes to on this screen: maxSize (more on a screen narrower than
  // 16:9), or less where the view spans the reach across.
  float zoomLimit() const;
  float aspect() const;
  Vec3 startScale_{1, 1, 1};
  bool pair_ = false;  // `hero2` was set at start
};

}  // namespace flail

#pragma once
// A hidden tap counter on a screen element: six presses on it, each less than a second after the
// one before, open the publisher's diagnostic dialog, and every further quick press opens it
// again. A second without a press resets the count.
//
// The element is the object's screen-space rectangle when it sits below a canvas, otherwise the
// world-space collider on the object (under the pointer through the main camera). Pointer
// release does nothing.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class Onscreet : public Component {
 public:
  int index = 0;        // presses counted
  bool isopen = false;  // never set to true by the game; true would block counting

  static constexpr int kPressesToOpen = 6;
  static constexpr float kResetDelay = 1.0f;  // seconds of scaled time

  // One press on the element.
  void Press();
  // Whether a reset of the count is scheduled.
  bool resetPending() const { return resetIn_ >= 0; }

  void Update() override;
  static void reflect(TypeBuilder<Onscreet>& t);

 private:
  bool pressedOnMe() const;
  void ResetCount();
  float resetIn_ = -1;  // < 0: no reset scheduled
};

}  // namespace flail

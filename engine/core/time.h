#pragma once
// Frame time. `deltaTime` is scaled by the global time scale (0 pauses physics and every scaled
// timer); unscaled time keeps running while paused. Inside a physics step `deltaTime` answers
// the step length.
#include <cstdint>

namespace flail {

struct Time {
  float deltaTime = 0;          // scaled seconds of this frame (the step length inside FixedUpdate)
  float unscaledDeltaTime = 0;  // real seconds of this frame
  float fixedDeltaTime = 0.02f; // physics step length
  float timeScale = 1;          // global; 0 pauses
  double time = 0;              // scaled seconds since start
  double unscaledTime = 0;      // real seconds since start
  double fixedTime = 0;         // scaled seconds of physics stepped
  float maximumDeltaTime = 1.0f / 3.0f;  // a long hitch is cut to this (no spiral of steps)
  int64_t frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace flail

#pragma once
// A floating number (damage or healing). It comes disabled on a text template; whoever copies the
// template enables it on the copy. The number pops from 0.8 to 1.1 times its size, settles back
// to full size and then fades out over about 0.9 seconds, and the object removes itself.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class dmgTextEffect : public Component {
 public:
  float timer = 0;     // seconds since the start (nothing reads it)
  float speed = 1.5f;  // scale units per second
  float start_x = 1;   // the scale it started with
  int step = 0;        // 0 growing, 1 settling and fading
  float timer2 = 1;    // opacity

  static constexpr float kStartFactor = 0.8f;
  static constexpr float kPopFactor = 1.1f;
  static constexpr float kRemoveBelow = 0.1f;

  void Start() override;
  void Update() override;

  static void reflect(TypeBuilder<dmgTextEffect>& t);
};

}  // namespace flail

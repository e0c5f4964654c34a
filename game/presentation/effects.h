#pragma once
// Small animations of menu and screen objects, each acting on its own object every frame on
// scaled time: a press pulse, a breathing scale, a trailing bar, two spinners and a drawing
// order fix for world-space text.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

// The press pulse the fight screen and the hub add to a tapped button: it shrinks the button to
// 0.8 of its x scale, grows it to 1.1 times, shrinks it back and removes itself, leaving the
// button uniformly scaled at the x scale it had before the tap.
class ButtonClickEffect : public Component {
 public:
  float speed = 0;    // scale units per second (1.5, set at start)
  float start_x = 0;  // x scale at start
  int step = 0;       // 0 growing, 1 shrinking
  float timer = 0;

  void Start() override;
  void Update() override;
  static void reflect(TypeBuilder<ButtonClickEffect>& t);
};

// Breathing: the scale swings between the object's own size and `scale` times it, at `speed`
// scale units per second; z scale is held at 1.
class ButtonZfix : public Component {
 public:
  float speed = 0;    // 0 means 0.3
  float scale = 0;    // 0 means 1.2
  float sc = 0;       // current scale
  float startSc = 0;  // x scale at start
  int step = 0;       // 0 growing, 1 shrinking (starts shrinking)

  void Start() override;
  void Update() override;
  static void reflect(TypeBuilder<ButtonZfix>& t);
};

// A trailing bar: its local scale eases toward the local scale of `mainHpBar` (factor 3 x frame
// time), so a second bar follows a health bar with a lag.
class lerpVector3 : public Component {
 public:
  Ref<GameObject> mainHpBar;

  void Update() override;
  static void reflect(TypeBuilder<lerpVector3>& t);
};

// A spinner: turns counter-clockwise about z at 300 degrees per second.
class rotateZ : public Component {
 public:
  static constexpr float kDegreesPerSecond = 300;
  void Update() override;
};

// A swing: for `maxTime` seconds it turns one way with rising speed, then back with falling
// speed, and repeats. The turn of a frame is speed x frame time x timer degrees (clockwise while
// `side` is 0, counter-clockwise while it is 1).
class rotatePingPongZ : public Component {
 public:
  float maxTime = 0;
  float speed = 0;
  float timer = 0;
  int side = 0;

  void Update() override;
  static void reflect(TypeBuilder<rotatePingPongZ>& t);
};

// Draws world-space text above the sprites around it: at start the sorting order of the
// object's text (or other renderer) becomes `Order` (0 means 500).
class OnTextLayer : public Component {
 public:
  int Order = 0;

  void Start() override;
  static void reflect(TypeBuilder<OnTextLayer>& t);
};

}  // namespace flail

#pragma once
// TUTORIAL1new: the first lesson of level 1.
//
//   step 0  the movement hint shows while no finger is down; the player walks past x = -25 and
//           above y = 2 -> the fight pauses, the arrow and the hint go, the opponent appears
//   step 1  the camera pans to the sword at (-14.5, 6.5) for 1.05 s (paused)
//   step 2  the sword shows; the camera rests 1 s on it, then turns back to the player for 0.5 s
//   step 3  the fight hint shows; 2.5 s later the tap prompt
//   step 4  a tap: the fight resumes, the joystick stays drawn on release -> step 5, the end
//
// While paused the lesson counts unscaled time. Blocks run in this order every frame, and a block
// may follow directly on a step an earlier block set in the same frame.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"
#include "game/tutorials/lesson_one.h"

namespace flail {

class TUTORIAL1new : public Component {
 public:
  int step = 0;
  Ref<GameObject> HeroBody;     // scene setting: the player's main body
  Ref<GameObject> botBody;      // scene setting: the opponent, hidden until the goal is reached
  Ref<GameObject> weapSword;    // scene setting: the sword shown while the camera rests on it
  Ref<GameObject> Joystick;     // "Joystick"
  Ref<GameObject> tutorial1;    // "tutorial1": the movement hint
  float timer = 0, timer2 = 0, timer3 = 0;
  Ref<GameObject> tut2;         // "tutorial2": the fight hint
  Ref<GameObject> tapToContin;  // "tapToContin": the tap prompt

  // Where the camera pans (the scene's layout, lesson_one.h, with the goal and the prompt's delay).
  static constexpr Vec3 kSwordView = lessonOne::kSwordView;
  static constexpr float kPanRate = 2.5f;     // lerp factor per unscaled second
  static constexpr float kPanSeconds = 1.05f;
  // Step 2 lasts 1.5 s: timer3 runs from -1, so the camera rests 1 s on the sword and turns back
  // to the player while timer3 runs from 0 to 0.5.
  static constexpr float kBackUntil = 0.5f;

  void Start() override;
  void Update() override;
  static void reflect(TypeBuilder<TUTORIAL1new>& t);
};

}  // namespace flail

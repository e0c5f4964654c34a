#pragma once
// TUTORIAL1: the shorter first lesson.
//
//   step 0  the player walks past x = -25 and above y = 2 -> the fight pauses, the arrow and the
//           movement hint go, the opponent and the fight hint appear
//   step 1  2.5 s (unscaled) -> the tap prompt
//   step 2  a tap: the fight resumes, the fight hint goes -> step 3, the end
#include "engine/core/engine.h"
#include "engine/core/reflect.h"
#include "game/tutorials/lesson_one.h"

namespace flail {

class TUTORIAL1 : public Component {
 public:
  int step = 0;
  Ref<GameObject> HeroBody;  // scene setting: the player's main body
  Ref<GameObject> botBody;   // scene setting: the opponent, hidden until the goal is reached
  float timer = 0;
  Ref<GameObject> tut2;         // "tutorial2"
  Ref<GameObject> tapToContin;  // "tapToContin"

  void Start() override;
  void Update() override;
  static void reflect(TypeBuilder<TUTORIAL1>& t);
};

}  // namespace flail

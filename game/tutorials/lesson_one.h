#pragma once
// Where the first lesson's pieces stand in its scene "1": the goal the player walks to and the
// sword the camera pans to. tools/genscenes/story.py places the goal's plank and the sword from
// these numbers and the lesson (TUTORIAL1new, and the older TUTORIAL1) checks and pans to them;
// both lessons share how they see the goal reached and when the tap prompt follows.
#include "engine/core/math.h"

namespace flail::lessonOne {

// The goal: the player's body past this x (walking left) ...
inline constexpr float kGoalX = -25;
// ... and above this y (up on the goal's plank).
inline constexpr float kGoalY = 2;
// Where the camera pans to show the sword, which lies on its plank just under this point.
inline constexpr Vec3 kSwordView{-14.5f, 6.5f, -5};

// Whether the player's body at `at` has reached the goal.
constexpr bool atGoal(Vec3 at) { return at.x > kGoalX && at.y > kGoalY; }

// How long after the fight hint shows the tap prompt follows (unscaled seconds, the fight paused).
inline constexpr float kPromptSeconds = 2.5f;

}  // namespace flail::lessonOne

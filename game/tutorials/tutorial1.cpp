/*
 * Runs a short lesson as a state machine on step, advanced in Update. Start hides the pieces that
 * later steps reveal and keeps references to them, because a lookup by name finds active objects
 * only.
 */
#include "game/tutorials/tutorial1.h"

#include "game/tutorials/lesson_support.h"

namespace flail {

void TUTORIAL1::reflect(TypeBuilder<TUTORIAL1>& t) {
  t.FLAIL_FIELD(step)
      .FLAIL_FIELD(HeroBody)
      .FLAIL_FIELD(botBody)
      .FLAIL_FIELD(timer)
      .FLAIL_FIELD(tut2)
      .FLAIL_FIELD(tapToContin)
      .needsObject("tapToContin")
      .needsObject("tutorial1")
      .needsObject("tutorial2")
      .needsObject("ARROW_move");
}

void TUTORIAL1::Start() {
  Engine& e = engine();
  lesson::show(botBody.get(), false);
  tapToContin = lesson::findAndHide(e, "tapToContin", *this);
  tut2 = lesson::findAndHide(e, "tutorial2", *this);
}

void TUTORIAL1::Update() {
  Engine& e = engine();
  Time& time = e.time();
  // The blocks are separate ifs, so one frame can pass through several steps: the timer starts in
  // the frame the goal is reached.
  if (step == 0) {
    GameObject* hero = HeroBody.get();
    if (hero && lessonOne::atGoal(hero->transform().position())) {
      step = 1;
      time.timeScale = 0;
      lesson::removeNamed(e, "ARROW_move", *this);
      lesson::removeNamed(e, "tutorial1", *this);
      lesson::show(botBody.get(), true);
      lesson::show(tut2.get(), true);
    }
  }
  if (step == 1 || step == 2) {
    // Unscaled time is needed because the fight is paused at scale 0 here.
    timer += time.unscaledDeltaTime;
    if (timer > lessonOne::kPromptSeconds && step == 1) {
      step = 2;
      lesson::show(tapToContin.get(), true);
    }
  }
  // A tap in the very frame the prompt appears already counts.
  if (step == 2 && lesson::pressed(e)) {
    time.timeScale = 1;
    if (GameObject* hint = tut2.get()) e.destroy(hint);
    step = 3;
  }
}

}  // namespace flail

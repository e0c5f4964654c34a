/*
 * Runs the longer first lesson as a state machine on step: reach the goal, pan the camera to the
 * sword, return to the hero, show the fight hint, then wait for a tap. The fight is paused from
 * the goal until that tap, so the three timers and both camera moves use unscaled time. Each timer
 * serves its own stage, and Start hides what later stages reveal.
 */
#include "game/tutorials/tutorial1new.h"

#include "engine/ui/components.h"
#include "game/scene/scene_util.h"
#include "game/tutorials/lesson_support.h"

namespace flail {

void TUTORIAL1new::reflect(TypeBuilder<TUTORIAL1new>& t) {
  t.FLAIL_FIELD(step)
      .FLAIL_FIELD(HeroBody)
      .FLAIL_FIELD(botBody)
      .FLAIL_FIELD(weapSword)
      .FLAIL_FIELD(Joystick)
      .FLAIL_FIELD(tutorial1)
      .FLAIL_FIELD(timer)
      .FLAIL_FIELD(timer2)
      .FLAIL_FIELD(timer3)
      .FLAIL_FIELD(tut2)
      .FLAIL_FIELD(tapToContin)
      .needsObject("tapToContin")
      .needsObject("Joystick")
      .needsObject("tutorial1")
      .needsObject("tutorial2")
      .needsObject("ARROW_move")
      .needsObject(lesson::kAmbientSound)
      .needsObject(lesson::kDialogSound)
      .needsObject(lesson::kClickSound);
}

void TUTORIAL1new::Start() {
  Engine& e = engine();
  lesson::show(botBody.get(), false);
  tapToContin = lesson::findAndHide(e, "tapToContin", *this);
  Joystick = lesson::findOrWarn(e, "Joystick", *this);
  tut2 = lesson::findAndHide(e, "tutorial2", *this);
  lesson::show(weapSword.get(), false);
  // Starting at -1 holds the camera on the sword for about one real second, since the move back
  // begins only once timer3 is above 0.
  timer3 = -1;
  tutorial1 = lesson::findOrWarn(e, "tutorial1", *this);
}

void TUTORIAL1new::Update() {
  Engine& e = engine();
  Time& time = e.time();
  const float real = time.unscaledDeltaTime;

  if (step == 0) {
    lesson::show(tutorial1.get(), !lesson::held(e));  // the hint gives way to the finger
    GameObject* hero = HeroBody.get();
    if (hero && lessonOne::atGoal(hero->transform().position())) {
      step = 1;
      time.timeScale = 0;
      lesson::removeNamed(e, "ARROW_move", *this);
      if (GameObject* hint = tutorial1.get()) e.destroy(hint);
      lesson::show(botBody.get(), true);
    }
  }
  if (step == 1) {
    // Each frame covers a fraction of the remaining distance, so the pan slows near the sword. The
    // stage ends by time and does not wait for the camera to arrive.
    lesson::moveToward(mainCameraObject(e), kSwordView, real * kPanRate);
    timer2 += real;
    if (timer2 > kPanSeconds) {
      step = 2;
      lesson::show(weapSword.get(), true);
      lesson::playOn(weapSword.get(), *this);
      lesson::playOn(mainCameraObject(e), *this);
      lesson::stop(e, lesson::kAmbientSound, *this);
    }
  }
  if (step == 2) {
    if (timer3 > 0)
      if (GameObject* hero = HeroBody.get()) {
        // The hero's position is read again each frame, and the camera heads for his x and y at a
        // fixed z of -10.
        Vec3 p = hero->transform().position();
        lesson::moveToward(mainCameraObject(e), {p.x, p.y, -10}, real * kPanRate);
      }
    timer3 += real;
    if (timer3 > kBackUntil) {
      lesson::play(e, lesson::kDialogSound, *this);
      lesson::show(tut2.get(), true);
      // The sword is on show only during the camera's return and goes as the fight hint appears.
      lesson::show(weapSword.get(), false);
      step = 3;
    }
  }
  if (step == 3 || step == 4) {
    // Counts from the frame the fight hint appears, as step 3 is set just above.
    timer += real;
    if (timer > lessonOne::kPromptSeconds && step == 3) {
      step = 4;
      lesson::show(tapToContin.get(), true);
    }
  }
  if (step == 4 && lesson::pressed(e)) {
    lesson::play(e, lesson::kClickSound, *this);
    // The member Joystick hides the component type of the same name inside this class, hence the
    // qualified flail::Joystick below.
    if (GameObject* j = Joystick.get())
      if (auto* stick = j->getComponent<flail::Joystick>()) stick->hideOnRelease = false;
    time.timeScale = 1;
    if (GameObject* hint = tut2.get()) e.destroy(hint);
    // No block handles step 5, so the lesson does nothing more from here on.
    step = 5;
  }
}

}  // namespace flail

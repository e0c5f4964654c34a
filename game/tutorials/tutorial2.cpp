#include "game/tutorials/tutorial2.h"

#include "engine/core/log.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_system.h"
#include "game/fight/weapon_main.h"
#include "game/match/main_config.h"
#include "game/tutorials/lesson_support.h"

namespace flail {

void TUTORIAL2::reflect(TypeBuilder<TUTORIAL2>& t) {
  t.FLAIL_FIELD(tutor1)
      .FLAIL_FIELD(tutor3)
      .FLAIL_FIELD(tapContin1)
      .FLAIL_FIELD(tapContin2)
      .FLAIL_FIELD(canvButton)
      .FLAIL_FIELD(tapReleaseHand)
      .FLAIL_FIELD(weaponArrow)
      .FLAIL_FIELD(BOT)
      .FLAIL_FIELD(step)
      .FLAIL_FIELD(timer1)
      .FLAIL_FIELD(timer2)
      .FLAIL_FIELD(timer3)
      .FLAIL_FIELD(timer4)
      .FLAIL_MESSAGE(WeaponDropped)
      .FLAIL_MESSAGE(WeaponPicked);
  for (const char* name : {"ButtonReleaseWeap", "weaponArrow", "BOT", "tapContin1", "tapContin2", "tutorial1",
                           "tutorial3", "tapReleaseHand", lesson::kDialogSound, lesson::kClickSound,
                           lesson::kAmbientSound, lesson::kAggressiveSound})
    t.needsObject(name);
}

void TUTORIAL2::Awake() {
  Engine& e = engine();
  canvButton = lesson::findOrWarn(e, "ButtonReleaseWeap", *this);
  weaponArrow = lesson::findAndHide(e, "weaponArrow", *this);
  BOT = lesson::findAndHide(e, "BOT", *this);
  tapContin1 = lesson::findAndHide(e, "tapContin1", *this);
  tapContin2 = lesson::findAndHide(e, "tapContin2", *this);
  tutor1 = lesson::findAndHide(e, "tutorial1", *this);
  tutor3 = lesson::findAndHide(e, "tutorial3", *this);
  tapReleaseHand = lesson::findAndHide(e, "tapReleaseHand", *this);
}

void TUTORIAL2::WeaponDropped(GameObject* weapon) {
  if (step != kWaitDrop) return;
  step = kDropped;
  if (auto* wm = weapon ? weapon->getComponent<WeaponMain>() : nullptr) wm->player = weapon;
}

void TUTORIAL2::WeaponPicked() { step = kPickedUp; }

// The hand goes where the drop button shows. The overlay is laid out only once every object of
// the scene has started, so this waits for the lesson's first frame rather than its creation.
void TUTORIAL2::placeHand() {
  Engine& e = engine();
  GameObject* hand = tapReleaseHand.get();
  GameObject* button = canvButton.get();
  if (!hand || !button) return;
  UiSystem& ui = UiSystem::get(e);
  RenderSystem* rs = RenderSystem::of(e);
  // The button may be hidden (no weapon held yet): it is laid out where it would show.
  const bool wasShown = button->activeSelf();
  // Switched on just for the layout query; the earlier state is restored right after it, whether
  // or not a node was found.
  button->setActive(true);
  std::optional<UiNode> node = ui.nodeOf(button);
  button->setActive(wasShown);
  if (!node) {
    log::warnf("TUTORIAL2 on \"{}\": \"{}\" is not laid out on the overlay: the hand stays where it is",
               gameObject().path(), button->path());
  } else if (rs) {
    // The button is laid out in screen space and the hand stands in the world, so the centre is
    // converted; the hand keeps its own z.
    Vec2 world = rs->screenToWorld(node->screenRect.center());
    Vec3 p = hand->transform().position();
    hand->transform().setPosition({world.x, world.y, p.z});
  }
  Vec2 screen = ui.screenSize();
  const float ratio = screen.y > 0 ? screen.x / screen.y : 0;
  // Replaces the position set above and is relative to the hand's parent: a 2:1 screen gives a
  // local x of -2, while 16:9 (about 1.78) stays at the button. A screen height of 0 gives ratio 0
  // and skips this.
  if (ratio >= kWideScreen) hand->transform().setLocalPosition({(ratio - 1) * -2, 0, 0});
}

bool TUTORIAL2::fightBegun() {
  if (!config_) {
    GameObject* cfg = engine().find("_MainConfig");
    config_ = cfg ? cfg->getComponent<MainConfig>() : nullptr;
    if (!config_) return true;  // no match controller: nothing holds the fight back
  }
  return config_->fightBegun();
}

void TUTORIAL2::Update() {
  Engine& e = engine();
  Time& time = e.time();
  const float real = time.unscaledDeltaTime;

  // Hidden from the first frame; picking a weapon up shows the drop button, so it is hidden
  // again until the first text has been tapped away.
  if (!handPlaced_) {
    placeHand();  // before the button hides
    handPlaced_ = true;
  }
  if (step <= 2) lesson::show(canvButton.get(), false);
  // The lesson's clock starts with the fight: during the start countdown the drop button the
  // first text points at cannot be pressed yet.
  if (timer1 > 0 || fightBegun()) timer1 += time.deltaTime;
  if (timer1 > 0.7f && step == 0) {
    step = 1;
    lesson::play(e, lesson::kDialogSound, *this);
    lesson::show(tutor1.get(), true);
    time.timeScale = 0;
  }
  if (step == 1) {
    timer2 += real;
    if (timer2 > 1.7f) {
      step = 2;
      lesson::show(tapContin1.get(), true);
    }
  }
  if (step == 2 && lesson::pressed(e)) {
    lesson::play(e, lesson::kClickSound, *this);
    time.timeScale = 1;
    step = kWaitDrop;
    lesson::show(tapReleaseHand.get(), true);
    lesson::show(tutor1.get(), false);
    lesson::show(canvButton.get(), true);
  }
  if (step == kDropped) {
    lesson::show(tapReleaseHand.get(), false);
    step = 4;
  }
  if (step == 4) {
    timer3 += time.deltaTime;
    if (timer3 > 2) {
      step = 5;
      lesson::show(tutor3.get(), true);
      lesson::play(e, lesson::kDialogSound, *this);
      time.timeScale = 0;
    }
  }
  if (step == 5) {
    timer4 += real;
    if (timer4 > 2) {
      step = 6;
      lesson::show(tapContin2.get(), true);
    }
  }
  if (step == 6 && lesson::pressed(e)) {
    lesson::play(e, lesson::kClickSound, *this);
    lesson::stop(e, lesson::kAmbientSound, *this);
    lesson::play(e, lesson::kAggressiveSound, *this);
    time.timeScale = 1;
    lesson::show(tutor3.get(), false);
    lesson::show(weaponArrow.get(), true);
    step = kWaitPickup;
  }
  if (step == kPickedUp) {
    lesson::show(BOT.get(), true);
    step = 8;
  }
}

}  // namespace flail

#pragma once
// TUTORIAL2: the second lesson (scene "2"), on the main camera: dropping the weapon, then picking
// one up, then the opponent.
//
//   step 0    0.7 s of play from the fight's start -> the first text, paused
//   step 1    1.7 s -> its tap prompt
//   step 2    a tap: play on, the hand points at the drop button, which shows again -> 99
//   step 99   the player drops the weapon: the fighter's drop sends "WeaponDropped" -> 3
//   step 3    the hand goes -> 4
//   step 4    2 s of play -> the second text, paused
//   step 5    2 s -> its tap prompt
//   step 6    a tap: the fighting music, play on, the arrow over a weapon shows -> 999
//   step 999  the player picks up the weapon under the arrow: weaponArrow sends "WeaponPicked" -> 7
//   step 7    the opponent appears -> 8, the end
//
// The fighter and the arrow tell the lesson by those messages, sent to the main camera; a scene
// without the lesson takes neither.
//
// The drop button is hidden from the first frame until the first text is tapped away; a weapon
// picked up meanwhile (which shows the button) does not bring it back early.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class MainConfig;

class TUTORIAL2 : public Component {
 public:
  Ref<GameObject> tutor1;          // "tutorial1": the drop text
  Ref<GameObject> tutor3;          // "tutorial3": the pickup text
  Ref<GameObject> tapContin1, tapContin2;  // their tap prompts
  Ref<GameObject> canvButton;      // "ButtonReleaseWeap": the on-screen drop button
  Ref<GameObject> tapReleaseHand;  // the hand pointing at it
  Ref<GameObject> weaponArrow;     // the arrow over the weapon to pick up
  Ref<GameObject> BOT;             // the opponent
  int step = 0;
  float timer1 = 0, timer2 = 0, timer3 = 0, timer4 = 0;

  static constexpr int kWaitDrop = 99;     // the player is to drop the weapon
  static constexpr int kDropped = 3;       // ... and has: the hand goes
  static constexpr int kWaitPickup = 999;  // the player is to pick up the weapon under the arrow
  static constexpr int kPickedUp = 7;      // ... and has: the opponent comes
  static constexpr float kWideScreen = 1.9f;  // width / height from which the hand moves left

  // The player dropped `weapon`. While the lesson waits for the drop it moves on, and the dropped
  // weapon stays its own holder: it keeps hitting and cannot be picked up again.
  void WeaponDropped(GameObject* weapon);
  // The weapon under the arrow was picked up: the opponent comes.
  void WeaponPicked();

  void Awake() override;
  void Update() override;
  static void reflect(TypeBuilder<TUTORIAL2>& t);

 private:
  void placeHand();
  bool fightBegun();  // the match controller has started the fight (or there is none)
  bool handPlaced_ = false;
  Ref<MainConfig> config_;
};

}  // namespace flail

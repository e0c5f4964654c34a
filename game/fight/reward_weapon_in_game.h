#pragma once
// rewardWeaponInGame: the story-fight offer of a better weapon for a rewarded video, on the
// object "rewardWeapon" (template content/templates/fight/pickups/rewardWeapon.json).
//
// At start, in a story fight whose video (rewarded::Video::GameWeapon) is ready, it counts the fight in
// "DoWeapRew"; when the count goes above 2 it draws a weapon number from 15 to
// 14 + min(level + 2, 19), shows that weapon's picture on `weapon_icon`, hangs itself on the
// main camera, resets the count to 0 and freezes the fight (time scale 0). Otherwise the offer
// removes itself.
//
// While open, a primary-pointer press on a world-space button tagged "Button" is handled here:
// "b_receiveWeapon" asks "ADS" for the video with the reward "receive_game_weapon" (the offer
// stays open until the video has been watched); "b_notNeedWeap" resumes the fight and removes
// the button's grandparent, the offer. Once the video was watched the dispatcher invokes
// "CreateWeapon": the offered weapon (template values, no upgrades) is dropped 4.5 units to the
// right of "HERO" with the marker "weaponHere" copied onto it, and the offer goes away.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class rewardWeaponInGame : public Component {
 public:
  static constexpr const char* kObjectName = "rewardWeapon";
  static constexpr int kFirstOffered = 15;   // the lowest weapon number offered
  static constexpr int kMaxSpan = 19;        // at most weapons 15 .. 33
  static constexpr int kFightsPerOffer = 2;  // the offer comes when the count goes above this
  static constexpr float kDropOffsetX = 4.5f;
  static constexpr float kMarkerSeconds = 6.0f;  // the marker's copy is removed after this

  Ref<GameObject> weapon_icon;  // the picture of the offered weapon (a SpriteRenderer)
  int weaponNum = 0;            // the catalogue index offered

  void Start() override;
  void Update() override;
  // Resumes the fight, drops the offered weapon next to the player with the marker, removes the
  // offer. Runs once; a second call (a repeated video answer) does nothing.
  void CreateWeapon();
  // The press of a world-space button, as the pointer would deliver it.
  void pressButton(GameObject* button);

  // Whether the offer was put up at start.
  bool shown() const { return shown_; }

  static void reflect(TypeBuilder<rewardWeaponInGame>& t);

 private:
  bool shown_ = false;
  bool redeemed_ = false;
};

}  // namespace flail

#pragma once
// A fighter's health, on the fighter's root object (the player's root is named "HERO").
//
// Stats takes damage and stun, heals, revives, shakes the camera when the player is hit, drives
// the fighter's health bar, counts a defeated opponent for the match controller "_MainConfig",
// starts the defeat sequence when the player's fighter dies, offers the rewarded-video revive in
// story fights, and takes the figure apart at death. The root also carries an AudioSource: the
// hit sound.
//
// A fighter falls once: after StartDeath() the component stays until the end of the frame, and
// hits, heals and revives that still reach it in that frame are ignored, so a fighter struck
// twice lethally in one frame is counted once.
#include <string>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class Controll;
class Rigidbody2D;

class Stats : public Component {
 public:
  // Seconds between two regeneration ticks.
  static constexpr float kRegenInterval = 5.0f;
  // A heal above this shows a floating "+N" over the fighter.
  static constexpr float kHealNumberAbove = 4.0f;
  // Lowest stun resistance a hit applies (a stun multiplier of 0.2).
  static constexpr float kMinStunResist = -0.8f;
  // Limbs of a fallen fighter lie this many seconds before they are removed.
  static constexpr float kLimbLifetime = 15.0f;

  // ---- fields, in declaration order ----
  float maxHp = 0;            // health maximum; set from hp by SetHpMax / SetHpBar
  float hp = 100;             // current health; the content value is the base health
  float stunResist = 0;       // a stun received is multiplied by (1 + stunResist)
  float chanceRevive = 0;     // percent chance to come back at full health when killed
  float regenHp = 0;          // health restored every 5 seconds
  Ref<GameObject> playerHero; // the player's main body (entry 0 of the fighter list)
  Ref<GameObject> curPlayer;  // this fighter's main body, the child "_BodyMain"
  Ref<GameObject> hpBar;      // the bar object of this fighter's health bar, or none
  float coefHp = 0;           // 1 / maxHp when the maximum was last set; bar length = hp * coefHp
  float timerRegen = 0;       // seconds since the last regeneration tick
  int chanceRev = 0;          // 1 once the revive offer has been used in this fight
  int sendMetr = 0;           // 1 once the defeat sequence has been started for this fighter

  // ---- operations ----
  // Takes `d` damage and a stun scaled by `stunCoef`; at a lethal hit: revive chance, the revive
  // offer (player, story fights) or death.
  void DoDamage(float d, float stunCoef);
  // Heals by `rest` up to the maximum; a heal above 4 shows "+N" over the fighter.
  void RestoreHp(float rest);
  // Full health and the revive effect. The bar shows the new value at the next hit or heal.
  void Revive();
  // Takes the fighter apart: the limbs fall loose and vanish 15 seconds later, the main body
  // drops its weapon and goes, the bar goes, and this component goes.
  void StartDeath();
  // Knock-back: an impulse of velo * 0.5 on the main body and velo * 0.4 on the held weapon.
  void AddVelocity(Vec2 velo);
  // The main body drops its weapon.
  void DisarmCharacter();
  // From the health bar widget: takes `hb` as the bar if none is set, then maximum := current.
  void SetHpBar(GameObject* hb);
  // maximum := current health, and the bar's scale factor with it.
  void SetHpMax();
  // maximum := current health only.
  void SetMaxHp();

  // True once StartDeath() has run (the component goes at the end of the frame).
  bool fallen() const { return fallen_; }
  // The revive offer opens when the first opponent's health is below this, at a story level.
  static float reviveOfferThreshold(int storyLevel) { return float(storyLevel) * 2.7f + 15.0f; }

  void Start() override;
  void Update() override;

  static void reflect(TypeBuilder<Stats>& t);

 private:
  bool isHero() const;
  Controll* controller() const;
  void drawBar();
  // The revive offer: true when it opened (the fighter stays at 0 health).
  bool offerRevive();
  bool fallen_ = false;
};

}  // namespace flail

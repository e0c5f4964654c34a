#pragma once
// A weapon: a physics body that hangs from its holder's main body on a DistanceJoint2D (the
// fighter controller owns the joint) and deals damage by speed when it touches another fighter.
// Sprites of weapons point along the object's +x.
//
// A weapon is free (no holder, no last holder, the child "freeWeapon" shown, an OnWeapon on it),
// held (a holder; the line to the holder drawn) or dropped (no holder, but the last holder is
// kept for 2 seconds, so a thrown weapon still hits for its thrower). A damaging contact happens
// at most every 0.5 seconds: damage = speed / 10 * damage * 0.7, with critical hits, knock-back,
// stun, disarm, life steal and burning.
//
// Children looked up at start: "freeWeapon" (required), "effectHitWeapon" (the hit effect,
// optional), "weap2" (the sprite), "Smoke" (particles made of the weapon's own picture).
// Scene objects copied: "dmgText" (the floating number), "flameEffect" (on a burning fighter) and
// the auras "fireWeapon", "electicWeapon", "sunWeapon".
#include <string>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

struct Collision2D;

class WeaponMain : public Component {
 public:
  static constexpr float kHitCooldown = 0.5f;
  static constexpr float kLastHolderMemory = 2.0f;
  static constexpr float kCritBonus = 1.5f;  // added to critDamage when the weapon starts
  static constexpr float kAuraDelay = 1.0f;  // auras come after the upgrades are in place
  // A weapon shows an aura for each stat above its threshold ("fireWeapon" for fireDamage,
  // "electicWeapon" for stunCoeficient, "sunWeapon" for chanceDisarm); the armoury generator's
  // table names them from the same numbers.
  static constexpr float kFireAuraAbove = 0;
  static constexpr float kElectricAuraAbove = 1.5f;
  static constexpr float kSunAuraAbove = 15;
  static constexpr float kFlameLifetime = 10.0f;

  // ---- fields, in declaration order ----
  std::string weaponName;    // display name
  float damage = 10;         // base damage
  float chanceDisarm = 0;    // percent chance that a hit makes the victim drop its weapon
  float chanceCrit = 0;      // percent chance of a critical hit
  float critDamage = 0;      // critical multiplier; 1.5 is added at start
  float stunCoeficient = 1;  // stun factor passed to the victim
  float lifeSteal = 0;       // percent of the damage dealt that heals the holder
  float backDamage = 0;      // carried; no hit uses it
  float fireDamage = 0;      // damage of the first burn tick; 0 = no burning
  Ref<GameObject> player;      // the holder's main body, or none
  Ref<GameObject> lastPlayer;  // the last holder's main body; kept 2 seconds after a drop
  Ref<GameObject> hitEffect;   // the child "effectHitWeapon"
  Ref<GameObject> playerHero;  // the player's main body
  Ref<GameObject> freeWeapon;  // the child "freeWeapon"
  Ref<GameObject> dmgText;     // the floating-number object "dmgText"
  float timerDamage = 0;       // hit cool-down; a contact deals damage only while below 0
  float timerLastPlayer = 2;   // seconds before a dropped weapon forgets its last holder
  float timerHitEffect = -15;  // hit effect timer
  float timerEffectApply = 1;  // delay before the auras are added

  // ---- operations ----
  // Applies a hit of `dd` to the fighter root `pp`: damage and stun through its Stats,
  // knock-back, disarm, life steal for the last holder, and the camera shake for the player.
  void DoDamage(float dd, GameObject* pp);
  // The new holder's main body: player := lastPlayer := pl.
  void SetPlayer(GameObject* pl);
  // Restarts the hit effect on the weapon.
  void StartEffect();
  // Leaves the hit effect where it is, detached from the weapon.
  void StopEffect();

  // The damage of a hit at speed `s` before a critical hit.
  float hitDamage(float s) const { return (s / 10.0f) * damage * 0.7f; }

  void Start() override;
  void Update() override;
  void OnCollisionEnter2D(const Collision2D& c) override;

  static void reflect(TypeBuilder<WeaponMain>& t);

 private:
  void addAura(const std::string& name);
  void playSound();
  Ref<GameObject> spriteObject_;
};

}  // namespace flail

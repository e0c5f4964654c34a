#pragma once
// The bot brain on a bot fighter's main body "_BodyMain", beside its Controll.
//
// At randomly drawn intervals the brain makes a decision: it draws an action from a range set by
// its difficulty level (0 to 10) and carries it out every frame until the next decision.
//
//   action  -100      seek a weapon (forced while unarmed): walk along wayPos, stuck check on
//           -3 .. -1  slack: no steering, body mass 0.5
//           0         attack: chase the turning pivot's steering point; close in, swing, maybe throw
//           1         wander: walk along a random wayPos, stuck check on
//           2 .. 4    turn to the nearest fighter: no steering
//
// Targets are the fighters of the match controller's list that are in play: a fighter whose root
// is hidden (an opponent waiting in a story queue) is never chosen.
//
// The brain steers by MovePlayer of its Controll (which does nothing while the fighter is
// stunned), once per frame. Distances are measured in the plane: z only orders drawing.
//
// With no free weapon anywhere an unarmed bot has nothing to walk to: it stands idle (no
// steering) and looks again at each decision until a free weapon exists. One that has not reached
// its chosen weapon 4 s after choosing it (the weapon lies behind a block, or someone carried it
// off) fights unarmed, an attack at the nearest fighter, until its next search 10 s after the
// choice. A bot whose target has fallen turns to the nearest fighter left.
#include <array>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class Controll;
class MainConfig;
class Rigidbody2D;

class BOT : public Component {
 public:
  // ---- fields, in declaration order ----
  int Difficult = 0;            // difficulty level 0..10 (set by the rosters before start)
  TemplateRef movePivot;        // the turning pivot's template; at start, the brain's own copy
  bool CanDropWeapon = true;    // the bot may throw its weapon
  Ref<GameObject> targetPlayer; // main body of the fighter under attack, or none
  // `players`: the match controller's fighter list, shared (see players()).
  Ref<GameObject> pivotMove;    // the steering point, handed over by BotMovePivot.SetParent ("SetPivotMove")
  int skinNum = 0;              // skin to wear; 0 leaves the skin alone
  float distance = 0;           // distance to targetPlayer, refreshed three times a second
  Vec2 wayPos;                  // steering vector (walking) or offset to the steering point (attack)
  int action = 0;               // current action (see above)
  float timerDist = 0;          // counts down 3x real time to the next distance refresh
  float timerAction = 0;        // seconds to the next decision
  float timerWeapon = 0;        // seconds until an unarmed bot may choose another weapon
  Ref<Rigidbody2D> rb2D;        // the main body's physics body
  Vec3 oldPos;                  // main body position at the last decision
  float oldPosTimer = kStuckCheck;  // countdown of the stuck check
  int rndActionMin = -3;        // lowest action drawn
  int rndActionMax = 5;         // upper bound of the action draw (excluded)
  float atkActionDelay = 3.0f;  // longest attack, seconds
  float moveActionDelay = 2.5f; // scale of the other actions' durations, seconds
  int rndDropHit = 10;          // throw roll of the current attack: 0 allows a throw
  Ref<GameObject> targetWeapon; // the free weapon an unarmed bot walks to, or none

  // One row of the difficulty table.
  struct Level {
    int rndActionMin, rndActionMax;
    float atkActionDelay, moveActionDelay;
  };
  static const std::array<Level, 11> kDifficulty;

  static constexpr int kSeekWeapon = -100;
  static constexpr float kStuckCheck = 0.7f;    // seconds between stuck checks
  static constexpr float kStuckRadius = 1.0f;   // closer than this to oldPos counts as stuck
  static constexpr float kWeaponSearch = 10.0f; // seconds before an unarmed bot may choose again
  static constexpr float kReachWeapon = 4.0f;   // seconds to reach the chosen weapon, then unarmed
  static constexpr float kCloseInFar = 27.0f;   // attack: close in from here when a throw is allowed
  static constexpr float kCloseIn = 15.1f;      // attack: close in from here otherwise
  static constexpr float kThrowFrom = 22.0f;    // a throw needs the target farther than this
  static constexpr float kThrowSpeed = 20.0f;   // the thrown weapon's larger velocity component

  // ---- operations ----
  void SetBotDifficult(int dif);
  // The turning pivot hands over the point to chase while attacking.
  void SetPivotMove(GameObject* point) { pivotMove = point; }
  void FindTarget();
  void FindFreeWeapon();
  void WeaponToTarget();
  void MoveCharacter(Vec2 move);

  // Scales v so that neither component exceeds 1 in size, x first, then y on the result.
  static Vec2 limitWay(Vec2 v);

  // The match controller's fighter list (empty when there is no "_MainConfig").
  const std::vector<Ref<GameObject>>& players() const;
  // The brain's own copy of the pivot, once started.
  GameObject* pivotCopy() const { return movePivot.get(); }
  // True while an unarmed bot found no free weapon at its last search and stands idle.
  bool idleNoWeapon() const { return idleNoWeapon_; }

  // Marks the controller as a bot's already at creation, so the controller's own start never
  // dresses a bot in the player's skin and upgrades, whichever of the two starts first.
  void Awake() override;
  void Start() override;
  void Update() override;
  static void reflect(TypeBuilder<BOT>& t);

 private:
  Controll* controller() const;
  Vec2 bodyPos() const { return transform().position().xy(); }
  void decide();
  void setMass(float m);
  std::vector<Ref<GameObject>> playersCopy() const { return players(); }

  Ref<MainConfig> config_;  // owner of the shared fighter list
  bool idleNoWeapon_ = false;
  float reachLeft_ = 0;     // seconds left to reach the chosen weapon
};

}  // namespace flail

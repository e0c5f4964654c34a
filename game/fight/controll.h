#pragma once
// The fighter controller on a fighter's main body "_BodyMain".
//
// It moves the main body (the rest of the figure hangs from it on hinges and flails), holds the
// weapon that hangs from the main body on a distance joint, drops it, shows the stun effect,
// caps the body's speed and dresses the figure in a skin. The player's fighter is steered by the
// on-screen joystick (the object "Joystick"); a bot's brain reads the fields below and steers
// through MovePlayer itself.
//
// Nothing happens before `startFight` is set: no stun countdown, no input, no speed cap.
#include <string>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class Input;
class Rigidbody2D;

class Controll : public Component {
 public:
  // ---- fields, in declaration order ----
  float limitVelocity = 0;     // largest speed along either axis; 0 in content means 999
  float speed = 10;            // steering speed factor
  Ref<GameObject> weapon;      // the weapon held, or none
  float stun = -1;             // seconds of stun left; steering works only while below 0
  int massLow = 0;             // 1 while the player steers (body mass 1), 0 while coasting
  Ref<Rigidbody2D> rb2D;       // the main body's physics body (set at start)
  Ref<GameObject> bashEffect;  // the child "bashEffect" (set at start)
  bool startFight = false;     // false until the fight starts
  bool bot = false;            // driven by the bot brain
  Ref<GameObject> ButtonReleaseWeap;  // player only: the on-screen drop-weapon button
  // Player only: the names of its on-screen stick and drop button (a second player on the same
  // device has its own), and whether the profile dresses and upgrades it (two friends on one
  // device fight as equals, undressed and unupgraded).
  std::string joystickName = "Joystick";
  std::string releaseButtonName = "ButtonReleaseWeap";
  bool profileStats = true;

  // Body mass while the stick is deflected, and while coasting after it is let go.
  static constexpr float kSteerMass = 1.0f;
  static constexpr float kCoastMass = 0.5f;
  // Share of the weapon's velocity kept when the stick is let go (the body gets it too).
  static constexpr float kLetGoCarry = 0.63f;

  // ---- operations ----
  // Dresses the fighter in skin `skn` from "_SkinCollector" and adds the skin's health bonus.
  void SetSkin(int skn);
  // The player's saved character upgrades: "maxHp", "stunLess", "speed", "chanceRevive", "regenHp".
  void SetCharStats();
  // Steers by a joystick vector: velocity := speed × move × step × 10, only while not stunned.
  void MovePlayer(Vec2 move);
  // Records `gg` as the held weapon (sent by name "SetWeapon" by the pickup).
  void SetWeapon(GameObject* gg);
  // Drops the held weapon; harmless without one.
  void ReleaseWeapon();
  void StartFight() { startFight = true; }

  // Whether the player of a stick's key set asks to drop the weapon in this physics step: the
  // first player (W A S D) with the right mouse button, E or the first gamepad's A or shoulder
  // buttons, the second (the arrows) with right Ctrl, "/" or the second gamepad's; the one
  // stick of an ordinary fight with any of them. A press shorter than a frame still counts.
  static bool dropAsked(const Input& in, int keySet);

  // The speed cap applied to one velocity: each axis beyond ±limit scales the whole vector, x
  // first, then y on the result, so the direction is kept.
  static Vec2 capVelocity(Vec2 v, float limit);

  // The body and the stun effect are known from creation on (a bot brain may read them first).
  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

  static void reflect(TypeBuilder<Controll>& t);

 private:
  GameObject* fighterRoot() const;
  void showReleaseButton(bool shown);
};

}  // namespace flail

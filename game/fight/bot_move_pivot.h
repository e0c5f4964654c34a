#pragma once
// A turning pivot that gives a bot a moving point to steer for. It follows the bot's main body
// (`parents`), faces `target` while `timer` is positive, then swings around for a while at
// `speedRot` degrees per second (0.755 to 3.0 seconds, faster swings lasting shorter), faces the
// target again for 0.2 seconds, and so on. Its child `pivot` is the point the bot chases, so the
// body circles and the weapon swings.
//
// "Forward" is the object's local +x; the swing is the in-plane turn about z (side 0
// counter-clockwise, side 1 clockwise). The bot brain writes `timer` = 0.4 exactly to make the
// pivot switch direction with a new swing speed. The first swing turns up and over toward the
// target: counter-clockwise with the target to the right, clockwise with it to the left. Each
// swing ends with a new one drawn: its direction at random and its speed from 20 to 469.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class BotMovePivot : public Component {
 public:
  Ref<GameObject> target;   // the object to face
  Ref<GameObject> parents;  // the bot's main body to follow
  Ref<GameObject> pivot;    // the child point handed to the bot as its steering point
  float speedRot = 300;     // degrees per second
  int side = 0;             // 0 or 1: turning direction
  float timer = 0.5f;       // seconds

  // The value of `timer` that makes the pivot switch direction.
  static constexpr float kSwitchTimer = 0.4f;
  // A swing's speed is drawn from these, degrees per second.
  static constexpr int kSlowestSwing = 20, kFastestSwing = 469;

  // parents := pr, and the BOT on pr takes this pivot's steering point ("SetPivotMove").
  void SetParent(GameObject* pr);
  void SetMove(float t) { timer = t; }
  // How long a swing at `speedRot` lasts before the pivot faces the target again.
  static float swingLength(float speedRot) { return 3.1f - 0.005f * speedRot; }

  void Start() override;
  void Update() override;
  static void reflect(TypeBuilder<BotMovePivot>& t);
};

}  // namespace flail

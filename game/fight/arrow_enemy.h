#pragma once
// An arrow that belongs to a bot: it sits on the player's main body and, while the bot is more
// than 20 units away, points its forward axis (+x) at the bot; nearer, or while the bot is hidden
// (waiting in a story queue), it is parked out of view at (50, 50, 50). It goes when the bot goes.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class arrowEnemy : public Component {
 public:
  static constexpr float kShowBeyond = 20.0f;

  Ref<GameObject> parentBot;  // the bot's object it points at (its parent in content)
  Ref<GameObject> Hero;       // the player's main body, "HERO/_BodyMain"

  void Start() override;
  void Update() override;

  static void reflect(TypeBuilder<arrowEnemy>& t);
};

}  // namespace flail

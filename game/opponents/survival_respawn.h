#pragma once
// survivalRespawn: a survival run's endless stream of bots, on the match controller's object
// "_MainConfig".
//
// It creates one bot (a copy of `botPrefab`, carrying the survival roster) in the run's first
// frame and a new one in every frame in which the controller's defeat count `deathNum` changes;
// several defeats counted in one frame bring one bot. The bot enters at "resp2" while the player's
// main body is left of x = -27, else at "resp1". The bots are not added to the fighter list.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class survivalRespawn : public Component {
 public:
  // ---- fields, in declaration order ----
  TemplateRef botPrefab;  // the bot fighter to create
  Ref<GameObject> HERO;   // the player's main body, found at start
  Ref<GameObject> resp;   // the spawn point chosen for the next bot
  int death = 0;          // the defeat count read this frame
  int oldDeath = 0;       // the defeat count of the previous frame
  bool needResp = false;  // a bot is due

  static constexpr float kLeftSide = -27.0f;  // player left of this: spawn at "resp2"

  // resp := "resp2" when the player is left of x = -27, else "resp1".
  void CheckHeroPos();

  void Start() override;
  void Update() override;
  static void reflect(TypeBuilder<survivalRespawn>& t);

 private:
  bool reported_ = false;  // a missing spawn point or template is reported once
};

}  // namespace flail

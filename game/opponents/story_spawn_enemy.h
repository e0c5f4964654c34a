#pragma once
// StorySpawnEnemy: a story level's queue of opponents.
//
// Only the first opponent of `Enemys` is present at the start: at creation every other entry's
// fighter root is hidden. Each frame, once the current opponent's main body is gone (a defeated
// fighter's main body is removed), the next one is shown at whichever of the two spawn points is
// farther from the player's fighter root (on equal distances `spawn2`). At most one opponent
// enters per frame; after the last entry nothing more happens.
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class StorySpawnEnemy : public Component {
 public:
  // ---- fields, in declaration order ----
  std::vector<Ref<GameObject>> Enemys;  // the queue: each opponent's "_BodyMain", in order
  Ref<GameObject> spawn1, spawn2;       // the two spawn points
  Ref<GameObject> hero;                 // the player's main body, found at creation
  int numEnemy = 0;                     // index of the current opponent in Enemys

  // Brings in the next opponent at the spawn point farther from the player.
  void ChechSpawns();

  void Awake() override;
  void Update() override;
  static void reflect(TypeBuilder<StorySpawnEnemy>& t);
};

}  // namespace flail

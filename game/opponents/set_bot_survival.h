#pragma once
// SetBotSurvival: the roster of a survival bot (beside BOT on the bot's "_BodyMain").
//
// At creation w := deathNum of the match controller "_MainConfig": the opponents defeated so far
// in the run, so successive bots are built with w = 0, 1, 2, ... The first five rows take health
// away (the first bot has 60 less than its template), from 10 on the weapon gains bonuses and from
// 11 on the fighter's health too. Unlike the multiplayer roster w is never capped: the bonuses
// keep growing. The bot fights at once.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class SetBotSurvival : public Component {
 public:
  int winCoef = 0;        // the progress value w, as computed at creation
  bool noweapon = false;  // no weapon and no weapon bonuses

  static constexpr int kWeaponFloorCap = 17;  // the top row's weapons start at min(w, 17)

  void Awake() override;
  static void reflect(TypeBuilder<SetBotSurvival>& t);
};

}  // namespace flail

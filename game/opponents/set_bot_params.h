#pragma once
// SetBotParams: the roster of a multiplayer bot (beside BOT on the bot's "_BodyMain").
//
// At creation it reads the player's multiplayer standing, the saved "winCoef" (0..15), as the
// progress value w and builds the bot from the row for w: level, weapon and skin ranges widen as
// w grows; from 10 on the weapon gets random bonuses, from 11 on the fighter's health too. In a
// five-fighter match with weapons a standing of 10..13 is replaced by a draw in [8, 14) per bot,
// so the five bots differ. A w below 0 matches no row: the bot keeps its template's level and
// skin and gets no weapon. The bot is started with the others by the match controller.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class SetBotParams : public Component {
 public:
  int winCoef = 0;        // the progress value w, as computed at creation
  bool mode5 = false;     // the bot takes part in a five-fighter match
  bool noweapon = false;  // no weapon and no weapon bonuses

  static constexpr int kCap = 15;  // w is capped here once it reaches the top row

  void Awake() override;
  static void reflect(TypeBuilder<SetBotParams>& t);
};

}  // namespace flail

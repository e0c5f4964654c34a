#pragma once
// SetBotStoryMode: the roster of a story-level bot (beside BOT on the bot's "_BodyMain").
//
// At creation w := the saved "StoryLevel" minus 16. The bot gets a level from levelMin to
// levelMax (9 or 10 unless its level's row in the campaign table says otherwise), one of the late
// weapons (14 up) and any skin but the first (or the row's skin), then weapon and health bonuses
// that grow with w (all real draws but the fire roll and the revive chance), and it fights at
// once: it does not wait for the fight's start. Text in "StoryLevel" that is not a whole number is
// reported and read as level 0.
//
// The early levels come before the bonuses count (w would be below zero there, and a level played
// again from far on would draw a late opponent): their rows turn the bonuses off, so the opponent
// is what the row makes it, its health the scene's. A w below zero never draws negative bonuses.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class SetBotStoryMode : public Component {
 public:
  int winCoef = 0;        // the progress value w, as computed at creation
  bool noweapon = false;  // no weapon and no weapon bonuses
  // Scene settings from the level's row of the campaign table.
  int levelMin = 9, levelMax = 10;  // the difficulty, drawn from levelMin to levelMax
  int skin = -1;                    // the skin worn; -1: drawn from 1 up
  bool bonuses = true;              // weapon and health bonuses that grow with w

  static constexpr int kLevelOffset = 16;

  void Awake() override;
  static void reflect(TypeBuilder<SetBotStoryMode>& t);
};

}  // namespace flail

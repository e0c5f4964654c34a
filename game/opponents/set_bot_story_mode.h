#pragma once
// SetBotStoryMode: the roster of a story-level bot (beside BOT on the bot's "_BodyMain").
//
// At creation w := the saved "StoryLevel" minus 16. The bot gets level 9 or 10, one of the late
// weapons (14 up) and any skin but the first, then weapon and health bonuses that grow with w
// (all real draws but the fire roll and the revive chance), and it fights at once: it does not
// wait for the fight's start. Text in "StoryLevel" that is not a whole number is reported and read
// as level 0.
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class SetBotStoryMode : public Component {
 public:
  int winCoef = 0;        // the progress value w, as computed at creation
  bool noweapon = false;  // no weapon and no weapon bonuses

  static constexpr int kLevelOffset = 16;

  void Awake() override;
  static void reflect(TypeBuilder<SetBotStoryMode>& t);
};

}  // namespace flail

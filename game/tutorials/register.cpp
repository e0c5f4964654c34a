/*
 * Registers the tutorial components by string; the string is separate from the class, so renaming
 * a class leaves its registered name as it is until the string is changed too.
 */
#include "game/tutorials/register.h"

#include "game/tutorials/dialog_texts.h"
#include "game/tutorials/first_battle_off.h"
#include "game/tutorials/tutorial1.h"
#include "game/tutorials/tutorial1new.h"
#include "game/tutorials/tutorial2.h"
#include "game/tutorials/tutorial_one.h"

namespace flail {

void registerTutorialComponents(TypeRegistry& types) {
  types.add<firstBattleOff>("firstBattleOff");
  types.add<TUTORIAL1new>("TUTORIAL1new");
  types.add<TUTORIAL1>("TUTORIAL1");
  types.add<TUTORIAL2>("TUTORIAL2");
  types.add<dialogTexts>("dialogTexts");
  types.add<tutorialOne>("tutorialOne");
}

}  // namespace flail

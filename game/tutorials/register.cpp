/*
 * Enters the tutorial components into the type registry it is given.
 */
#include "game/tutorials/register.h"

#include "game/tutorials/dialog_texts.h"
#include "game/tutorials/first_battle_off.h"
#include "game/tutorials/tutorial1.h"
#include "game/tutorials/tutorial1new.h"
#include "game/tutorials/tutorial2.h"
#include "game/tutorials/tutorial_one.h"

namespace flail {

// A new tutorial component needs its own line here, besides its reflect(), to be registered with
// the others.
void registerTutorialComponents(TypeRegistry& types) {
  types.FLAIL_TYPE(firstBattleOff);
  types.FLAIL_TYPE(TUTORIAL1new);
  types.FLAIL_TYPE(TUTORIAL1);
  types.FLAIL_TYPE(TUTORIAL2);
  types.FLAIL_TYPE(dialogTexts);
  types.FLAIL_TYPE(tutorialOne);
}

}  // namespace flail

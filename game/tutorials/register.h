#pragma once
// Tutorials: the scripted first lessons (TUTORIAL1new, TUTORIAL1, TUTORIAL2), the text panels
// that pause a fight (dialogTexts), the line a group must cross (tutorialOne) and the intro's
// fade into the first level (firstBattleOff).
#include "engine/core/reflect.h"

namespace flail {

void registerTutorialComponents(TypeRegistry& types);

}  // namespace flail

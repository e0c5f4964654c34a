#pragma once
// The fighter's body: Controll, bodyPointFix, lineRenderPivots, BotMovePivot, Onscreet; and the keys
// that steer and drop (game/fight/fight_keys.h).
#include "engine/core/reflect.h"

namespace flail {

void registerFightBodyComponents(TypeRegistry& types);

}  // namespace flail

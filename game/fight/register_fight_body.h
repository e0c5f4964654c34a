#pragma once
// The fighter's body: Controll, bodyPointFix, lineRenderPivots, BotMovePivot, Onscreet.
#include "engine/core/reflect.h"

namespace flail {

void registerFightBodyComponents(TypeRegistry& types);

}  // namespace flail

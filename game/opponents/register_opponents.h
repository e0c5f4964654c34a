#pragma once
// Opponents: the bot brain BOT.
#include "engine/core/reflect.h"

namespace flail {

void registerOpponentsBotComponents(TypeRegistry& types);

}  // namespace flail

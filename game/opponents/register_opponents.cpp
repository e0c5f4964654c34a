/*
 * Adds the bot brain to the type registry passed in.
 */
#include "game/opponents/register_opponents.h"

#include "game/opponents/bot.h"

namespace flail {

void registerOpponentsBotComponents(TypeRegistry& types) { types.FLAIL_TYPE(BOT); }

}  // namespace flail

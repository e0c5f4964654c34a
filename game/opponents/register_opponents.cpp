/*
 * Makes the bot brain known to the type registry as "BOT".
 */
#include "game/opponents/register_opponents.h"

#include "game/opponents/bot.h"

namespace flail {

void registerOpponentsBotComponents(TypeRegistry& types) { types.add<BOT>("BOT"); }

}  // namespace flail

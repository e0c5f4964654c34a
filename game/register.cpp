#include "game/register.h"

#include "game/bridge/register.h"

namespace flail {

void registerGameComponents(TypeRegistry& types) {
  // One line per subsystem.
  registerBridgeComponents(types);
}

}  // namespace flail

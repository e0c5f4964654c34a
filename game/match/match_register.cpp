/*
 * Registers the match controller types once; a registry already holding MainConfig is left
 * untouched.
 */
#include "game/match/game_manager.h"
#include "game/match/main_config.h"

namespace flail {

void registerMatchControllerComponents(TypeRegistry& types) {
  if (types.find("MainConfig")) return;
  types.FLAIL_TYPE(MainConfig);
  types.FLAIL_TYPE(GameManager);
}

}  // namespace flail

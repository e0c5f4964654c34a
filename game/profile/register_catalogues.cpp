/*
 * Enters the two catalogue component types in the type registry passed by the caller.
 */
#include "game/profile/register_catalogues.h"

#include "game/profile/skin_collector.h"
#include "game/profile/weapon_collector.h"

namespace flail {

void registerProfileCatalogueComponents(TypeRegistry& types) {
  types.FLAIL_TYPE(WeaponCollector);
  types.FLAIL_TYPE(SkinCollector);
}

}  // namespace flail

#pragma once
#include "engine/core/reflect.h"

namespace flail {

// The weapon and skin catalogues: WeaponCollector, SkinCollector.
void registerProfileCatalogueComponents(TypeRegistry& types);

}  // namespace flail

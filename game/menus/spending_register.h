#pragma once
// The hub's spending pages: skins, the shop's offers of the day, character and weapon upgrades,
// crafting.
#include "engine/core/reflect.h"

namespace flail {

void registerSpendingComponents(TypeRegistry& types);

}  // namespace flail

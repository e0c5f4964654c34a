#pragma once
// The weapon pickups of a fight: the equipped weapon's spawn point and its upgrades, the
// story-fight weapon offer and the list filler.
#include "engine/core/reflect.h"

namespace flail {

void registerFightPickupsComponents(TypeRegistry& types);

}  // namespace flail

#pragma once
#include "engine/core/reflect.h"

namespace flail {

// The daily panel and calendar, the daily chest buttons, the wheel, the chests and the
// achievements.
void registerRewardsComponents(TypeRegistry& types);

}  // namespace flail

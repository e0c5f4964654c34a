#pragma once
// The services' advert and event components: ads_go, adReadyvis, CheckRewardStat, EventManager.
#include "engine/core/reflect.h"

namespace flail {

void registerServicesAdsComponents(TypeRegistry& types);

}  // namespace flail

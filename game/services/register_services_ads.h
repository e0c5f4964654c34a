#pragma once
// The services' advert and event components: ads_go, adReadyvis, CheckRewardStat, EventManager;
// it also hands the reward panels (game/profile/panel_advert.h) the advert a daily claim opens.
#include "engine/core/reflect.h"

namespace flail {

void registerServicesAdsComponents(TypeRegistry& types);

}  // namespace flail

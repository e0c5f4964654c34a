#include "game/services/register_services_ads.h"

#include "game/services/ads_go.h"
#include "game/services/event_manager.h"

namespace flail {

void registerServicesAdsComponents(TypeRegistry& types) {
  types.FLAIL_TYPE(ads_go);
  types.FLAIL_TYPE(adReadyvis);
  types.FLAIL_TYPE(CheckRewardStat);
  types.FLAIL_TYPE(EventManager);
}

}  // namespace flail

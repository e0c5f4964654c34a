#include "game/services/register_services_ads.h"

#include "game/profile/panel_advert.h"
#include "game/services/ads_go.h"
#include "game/services/event_manager.h"
#include "game/services/sdk_controller.h"

namespace flail {

void registerServicesAdsComponents(TypeRegistry& types) {
  types.FLAIL_TYPE(ads_go);
  types.FLAIL_TYPE(adReadyvis);
  types.FLAIL_TYPE(CheckRewardStat);
  types.FLAIL_TYPE(EventManager);
  // A claimed daily panel opens the native video placement.
  profile::setDailyPanelAdvert([] { SdkController::OpenYsAdWhenRead(true); });
}

}  // namespace flail

/*
 * Binds the advert and event component types to the names under which the type registry knows
 * them.
 */
#include "game/services/register_services_ads.h"

#include "game/services/ads_go.h"
#include "game/services/event_manager.h"

namespace flail {

void registerServicesAdsComponents(TypeRegistry& types) {
  types.add<ads_go>("ads_go");
  types.add<adReadyvis>("adReadyvis");
  types.add<CheckRewardStat>("CheckRewardStat");
  types.add<EventManager>("EventManager");
}

}  // namespace flail

/*
 * Gathers the component registration of all subsystems behind one call. The same registry is
 * handed to one function after another, and each adds its own types to it. No result comes back,
 * so nothing here tells whether a registration succeeded.
 */
#include "game/register.h"

#include "game/bridge/register.h"
#include "game/fight/register_fight_body.h"
#include "game/fight/register_fight_combat.h"
#include "game/fight/register_fight_pickups.h"
#include "game/match/camera_register.h"
#include "game/match/main_config.h"
#include "game/match/reward_revive.h"
#include "game/menus/menu.h"
#include "game/menus/spending_register.h"
#include "game/menus/main_menu.h"
#include "game/opponents/register_opponents.h"
#include "game/opponents/register_opponents_waves.h"
#include "game/presentation/register.h"
#include "game/profile/get_resources.h"
#include "game/profile/register_catalogues.h"
#include "game/rewards/register.h"
#include "game/services/register_services_ads.h"
#include "game/services/register_services_channel.h"
#include "game/tutorials/register.h"

namespace flail {

// A new subsystem needs both its include above and a call in this list; with the include alone its
// registration function never runs from here.
void registerGameComponents(TypeRegistry& types) {
  // One line per subsystem.
  registerBridgeComponents(types);
  registerFightBodyComponents(types);
  registerFightCombatComponents(types);
  registerFightPickupsComponents(types);
  registerMatchCameraComponents(types);
  registerMatchControllerComponents(types);
  registerMatchEndComponents(types);
  registerHubComponents(types);
  registerSpendingComponents(types);
  registerModeMenuComponents(types);
  registerOpponentsBotComponents(types);
  registerOpponentsWavesComponents(types);
  registerPresentationComponents(types);
  registerProfileResourcesComponents(types);
  // Adds WeaponCollector, which chests look up for weapon pictures, and SkinCollector.
  registerProfileCatalogueComponents(types);
  registerRewardsComponents(types);
  registerServicesAdsComponents(types);
  registerServicesChannelComponents(types);
  registerTutorialComponents(types);
}

}  // namespace flail

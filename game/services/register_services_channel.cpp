/*
 * Adds the channel-related component types to the type registry, each under a string equal to its
 * class name.
 */
#include "game/services/register_services_channel.h"

#include "game/services/check_internet.h"
#include "game/services/exit_button_show.h"
#include "game/services/exit_panel.h"
#include "game/services/gam_btn.h"
#include "game/services/noty_manager.h"
#include "game/services/qd_type.h"
#include "game/services/sdk_use_ui.h"
#include "game/services/test_script.h"
#include "game/services/unlock_online.h"

namespace flail {

void registerServicesChannelComponents(TypeRegistry& types) {
  // The strings are independent of the C++ identifiers: renaming a class leaves its registered
  // name as it was until the string is edited too.
  types.add<SDKUseUI>("SDKUseUI");
  types.add<moreBtnVis>("moreBtnVis");
  types.add<ExitButtonShow>("ExitButtonShow");
  types.add<ExitPanel>("ExitPanel");
  types.add<gamBtn>("gamBtn");
  types.add<TestScript>("TestScript");
  types.add<unlockOnline>("unlockOnline");
  types.add<textOnlineUnlocked>("textOnlineUnlocked");
  types.add<CheckInternet>("CheckInternet");
  types.add<NotyManager>("NotyManager");
}

}  // namespace flail

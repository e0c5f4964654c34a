/*
 * Fills the given type registry with the channel-related components, one registration per type,
 * and keeps no state of its own.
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

// A new component needs both its header included above and a line here; the argument is the class
// name itself, spelled exactly as declared.
void registerServicesChannelComponents(TypeRegistry& types) {
  types.FLAIL_TYPE(SDKUseUI);
  types.FLAIL_TYPE(moreBtnVis);
  types.FLAIL_TYPE(ExitButtonShow);
  types.FLAIL_TYPE(ExitPanel);
  types.FLAIL_TYPE(gamBtn);
  types.FLAIL_TYPE(TestScript);
  types.FLAIL_TYPE(unlockOnline);
  types.FLAIL_TYPE(textOnlineUnlocked);
  types.FLAIL_TYPE(CheckInternet);
  types.FLAIL_TYPE(NotyManager);
}

}  // namespace flail

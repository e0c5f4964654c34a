/*
 * Handles the two buttons of an exit panel: one asks the platform to quit, the other closes the
 * panel by the route that fits its owner.
 */
#include "game/services/exit_panel.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "game/services/sdk_use_ui.h"

namespace flail {

void ExitPanel::SureClick() {
  if (Platform* p = Platform::of(engine()))
    p->requestQuit();
  else
    log::warn("ExitPanel on \"" + gameObject().path() + "\": no platform services to quit through");
}

void ExitPanel::CancleClick() {
  SDKUseUI* ui = SDKUseUI::Instance();
  // Pointer identity decides: any object other than the UI's panelExit is simply deactivated
  // below.
  if (ui && ui->panelExit.get() == &gameObject()) {
    ui->SetexitPanelEnable(false);
    return;
  }
  gameObject().setActive(false);
}

void ExitPanel::reflect(TypeBuilder<ExitPanel>& t) {
  t.FLAIL_MESSAGE(SureClick);
  t.FLAIL_MESSAGE(CancleClick);
}

}  // namespace flail

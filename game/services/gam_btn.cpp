/*
 * Decides once, at start, whether the developer button is visible, and loads the test scene when
 * the click message arrives.
 */
#include "game/services/gam_btn.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/services/sdk_use_ui.h"

namespace flail {

void gamBtn::Start() {
  GameObject* button = gameObject().child("gmBtn");
  if (!button) {
    log::error("gamBtn on \"" + gameObject().path() + "\": no child \"gmBtn\"");
    return;
  }
  // Sets both states, so the scene's saved active flag does not matter.
  button->setActive(SDKUseUI::IsTest());
}

void gamBtn::onGmBtnClick() { engine().loadScene("testScene"); }

void gamBtn::reflect(TypeBuilder<gamBtn>& t) { t.FLAIL_MESSAGE(onGmBtnClick); }

}  // namespace flail

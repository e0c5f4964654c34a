#include "game/services/exit_button_show.h"

#include "engine/core/engine.h"

namespace flail {

namespace {
constexpr float kAway = 999;
}

void ExitButtonShow::Start() { transform().translate({kAway, 0, 0}); }

void ExitButtonShow::Update() {
  if (shown_) return;
  timer -= engine().time().unscaledDeltaTime;
  if (timer < 0) {
    shown_ = true;  // the removal takes effect at the end of the frame; move back only once
    transform().translate({-kAway, 0, 0});
    engine().destroy(this);
  }
}

void ExitButtonShow::reflect(TypeBuilder<ExitButtonShow>& t) { t.FLAIL_FIELD(timer); }

}  // namespace flail

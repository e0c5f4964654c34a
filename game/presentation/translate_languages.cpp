/*
 * Replaces an object's text once, in Start, if the platform reports Russian; a later change of the
 * system language has no effect on it.
 */
#include "game/presentation/translate_languages.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/platform/platform.h"
#include "engine/render/components.h"
#include "engine/ui/components.h"

namespace flail {

void translateLanguages::reflect(TypeBuilder<translateLanguages>& t) {
  t.FLAIL_FIELD(rus);
  t.FLAIL_FIELD(canvass);
}

std::string translateLanguages::withLineBreaks(std::string text) {
  std::replace(text.begin(), text.end(), '*', '\n');
  return text;
}

void translateLanguages::Start() {
  Platform* platform = Platform::of(engine());
  if (!platform || platform->systemLanguage() != SystemLanguage::Russian) return;
  if (rus.empty()) return;
  std::string text = withLineBreaks(rus);
  // The flag alone decides which component is looked up. There is no fallback to the other kind: a
  // mismatch leaves the text unchanged and ends in the warning below.
  if (canvass) {
    if (auto* ui = getComponent<UiText>()) {
      ui->text = text;
      return;
    }
  } else if (auto* tm = getComponent<TextMesh>()) {
    tm->text = text;
    return;
  }
  log::warnf("translateLanguages on \"{}\": no {} to put the Russian text into", gameObject().path(),
             canvass ? "UiText" : "TextMesh");
}

}  // namespace flail

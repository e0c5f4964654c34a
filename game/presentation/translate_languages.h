#pragma once
// A text that switches to Russian on a Russian device. At start, when the system language is
// Russian and `rus` is not empty, `rus` becomes the object's text (its UI text when `canvass`
// is true, else its world-space text) with every "*" turned into a line break. On any other
// language, or with `rus` empty, the text stays as the scene set it.
#include <string>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class translateLanguages : public Component {
 public:
  std::string rus;
  bool canvass = false;

  void Start() override;
  // `text` with every "*" replaced by a line break.
  static std::string withLineBreaks(std::string text);
  static void reflect(TypeBuilder<translateLanguages>& t);
};

}  // namespace flail

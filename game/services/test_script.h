#pragma once
// TestScript: the developer panel of the scene "testScene". Three text fields add gold and gems
// and set the story level; a toggle switches adverts off. "OK" applies them and returns to
// "MainMenu".
//
// The amounts and the level must read as whole numbers (surrounding spaces allowed; an empty
// field means "leave it"); the level must be at least 1, since it names the next story scene.
// When any field does not read, a warning names the field and its text and nothing at all is
// stored. Sums are kept within the range of the saved 32-bit values.
#include <optional>
#include <string>

#include "engine/core/reflect.h"

namespace flail {

class InputField;
class Toggle;

class TestScript : public Component {
 public:
  Ref<InputField> gold;
  Ref<InputField> gem;
  Ref<InputField> level;
  Ref<Toggle> isAd;  // on = adverts off

  // Reads a whole number in 32-bit range: optional sign, digits, spaces around; nullopt else.
  static std::optional<int> parseInt(const std::string& text);

  void Start() override;  // the toggle is on exactly when adverts are switched off
  void onGmOkBtnClick();
  static void reflect(TypeBuilder<TestScript>& t);
};

}  // namespace flail

#pragma once
// The characteristics panel of the items page: `itemSelected` on "itemsCharacteristics".
// SetSelected(id) shows the item's figures (its weapon's base values plus the item's upgrades);
// SetSelected("") hides the panel.
#include <string>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class itemSelected : public Component {
 public:
  static constexpr const char* kObjectName = "itemsCharacteristics";

  void SetSelected(const std::string& ss);

  // A figure as the panel writes it: rounded to `decimals` places, without trailing zeros ("10",
  // "12.5", "0.295"). Upgrades add whole hundredths of stun and thousandths of flight drag, so
  // those figures carry 2 and 3 places; the others 2.
  static std::string figure(float v, int decimals = 2);

  static void reflect(TypeBuilder<itemSelected>& t);
};

}  // namespace flail

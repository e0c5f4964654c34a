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

  // A figure as the panel writes it: the float's shortest decimal form ("10", "12.5", "0.005").
  static std::string figure(float v);

  static void reflect(TypeBuilder<itemSelected>& t);
};

}  // namespace flail

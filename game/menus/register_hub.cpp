#include "game/menus/item_selected.h"
#include "game/menus/menu.h"

namespace flail {

void registerHubComponents(TypeRegistry& types) {
  types.add<Menu>("Menu");
  types.add<itemSelected>("itemSelected");
}

}  // namespace flail

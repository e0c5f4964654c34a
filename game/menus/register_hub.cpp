/*
 * Enters four hub component types, Menu and ReplayList among them, in the type registry that the
 * caller passes.
 */
#include "game/menus/friend_match.h"
#include "game/menus/item_selected.h"
#include "game/menus/menu.h"
#include "game/menus/replay_list.h"

namespace flail {

void registerHubComponents(TypeRegistry& types) {
  types.FLAIL_TYPE(Menu);
  types.FLAIL_TYPE(itemSelected);
  types.FLAIL_TYPE(ReplayList);
  types.FLAIL_TYPE(FriendMatch);
}

}  // namespace flail

#include "game/menus/friend_match.h"
#include "game/menus/item_selected.h"
#include "game/menus/menu.h"
#include "game/menus/replay_list.h"

namespace flail {

void registerHubComponents(TypeRegistry& types) {
  types.add<Menu>("Menu");
  types.add<itemSelected>("itemSelected");
  types.add<ReplayList>("ReplayList");
  types.add<FriendMatch>("FriendMatch");
}

}  // namespace flail

/*
 * Registers the component types of the hub's skins, shop, upgrade and crafting pages in one call,
 * so a new spending component needs its line here.
 */
#include "game/menus/spending_register.h"

#include "game/menus/craft.h"
#include "game/menus/shop.h"
#include "game/menus/skins.h"
#include "game/menus/upgrades.h"

namespace flail {

void registerSpendingComponents(TypeRegistry& types) {
  types.FLAIL_TYPE(SelectSkin);
  types.FLAIL_TYPE(skinOne);
  types.FLAIL_TYPE(ShopMainMenu);
  types.FLAIL_TYPE(itemShopWeapon);
  types.FLAIL_TYPE(characterUpgrade);
  types.FLAIL_TYPE(weaponUpgradePanel);
  types.FLAIL_TYPE(craftItem);
  types.FLAIL_TYPE(mainCraftSystem);
}

}  // namespace flail

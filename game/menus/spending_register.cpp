/*
 * Registers the component classes of the skins, shop, upgrade and crafting pages, each under a
 * string equal to its class name; a new class needs its header included above.
 */
#include "game/menus/spending_register.h"

#include "game/menus/craft.h"
#include "game/menus/shop.h"
#include "game/menus/skins.h"
#include "game/menus/upgrades.h"

namespace flail {

void registerSpendingComponents(TypeRegistry& types) {
  types.add<SelectSkin>("SelectSkin");
  types.add<skinOne>("skinOne");
  types.add<ShopMainMenu>("ShopMainMenu");
  types.add<itemShopWeapon>("itemShopWeapon");
  types.add<characterUpgrade>("characterUpgrade");
  types.add<weaponUpgradePanel>("weaponUpgradePanel");
  types.add<craftItem>("craftItem");
  types.add<mainCraftSystem>("mainCraftSystem");
}

}  // namespace flail

#pragma once
// The shop's offer of the day: `ShopMainMenu` chooses and lays out four weapon offers, each an
// object carrying `itemShopWeapon`, bought with gems.
//
// The offers are chosen once per day of the month (only the day is compared, so the same day of
// the next month keeps them) from the weapons the player did not own at the day's first opening
// of the hub: that opening saves the owned list as "cur_weapon" and the first four weapons not in
// it, in ascending weapon number, as "weaponShop1".."weaponShop4" (-1 for a slot with none). Every
// opening shows the saved offers whose weapon the player still does not own; a bought offer
// leaves its slot empty for the rest of the day.
//
// Buying ("b_buyWeap", a child of the offer, dispatched by the hub): with too few gems the player
// is taken to the shop's resources sub-page with the tip "钻石不足" and nothing is charged;
// otherwise the price is charged through the hub, the weapon joins the inventory (the hub's
// "AddWeaponItem") and the offer is removed.
#include <string>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class WeaponCollector;

class ShopMainMenu : public Component {
 public:
  TemplateRef itemShopPref;     // scene setting: one offer
  Ref<WeaponCollector> m_weapon;  // the weapon catalogue, looked up when the shop opens

  static constexpr const char* kPlane = "weaponsPlaneRnd";
  static constexpr float kOfferY = 1.76f;
  static constexpr float kOfferX[4] = {-1.8f, 0.72f, 3.22f, 5.72f};

  // Opens the shop once the hub has set up the profile (the hub's first start runs before it).
  void Start() override;
  // The day's choice and the layout (what opening the hub does).
  void OpenShop();

  static void reflect(TypeBuilder<ShopMainMenu>& t);
};

class itemShopWeapon : public Component {
 public:
  std::string prefsName;        // the saved slot shown: "weaponShop1".."weaponShop4"
  Ref<GameObject> textPrice;    // the price text (set on the template)
  int price = 0;                // gems
  int weapNum = 0;              // weapon number offered
  Ref<GameObject> sdwWeapon;    // the background, the child "bgWeapon", tinted by rarity
  Ref<WeaponCollector> weapon_shop;

  // Shows the slot's offer (after the shop named it); an empty slot removes the offer.
  void Start() override;
  // The buy button "b_buyWeap" is grey while the gems do not cover the price, in its own colour
  // otherwise. It stays tagged "Button": a press the player cannot pay is answered by the
  // purchase itself, which names the gems and opens the page where they are had.
  void Update() override;
  // The purchase (see above). A second purchase of the same offer does nothing.
  void BuyItem();

  static void reflect(TypeBuilder<itemShopWeapon>& t);

 private:
  bool bought_ = false;
  Ref<GameObject> buy_;
  Color buyColour_{1, 1, 1, 1};
};

}  // namespace flail

/*
 * Chooses the day's weapon offers and sells them for gems. OpenShop writes the choice to the store
 * and creates an object for each offer still open, handing it only the name of its saved slot; the
 * offer reads its weapon number from that slot in Start. The purchase makes its checks first, then
 * has the hub take the gems, and only then sends the hub the weapon to add. The store is thus what
 * the shop and its offers share.
 */
#include "game/menus/shop.h"

#include <algorithm>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/store/prefs.h"
#include "game/menus/spending_ui.h"
#include "game/profile/inventory_format.h"
#include "game/profile/keys.h"
#include "game/profile/profile.h"
#include "game/profile/weapon_collector.h"
#include "game/scene/scene_util.h"
#include "game/services/sdk_controller.h"

namespace flail {

namespace {

constexpr const char* kShopMenu = "ShopMenu";
constexpr const char* kResourcesTab = "b_resources";
constexpr const char* kShopTabMarker = "shopButtonSelect";
// Local height that brings the resources page into view when "ShopMenu" is moved to it.
constexpr float kResourcesPageY = 200;
constexpr const char* kNotEnoughGems = "钻石不足";
constexpr const char* kBuyButton = "b_buyWeap";

}  // namespace

// ---- the day's offers ----

void ShopMainMenu::Start() { OpenShop(); }

void ShopMainMenu::OpenShop() {
  Engine& e = engine();
  Prefs& prefs = profile::store(e);
  const int day = e.clock().now().day;
  const bool newDay = day != prefs.getInt(keys::kWeaponChange);
  // The owned list is frozen once a day. Later purchases change the live list only, so the day's
  // choice does not shift while the player buys.
  if (newDay) prefs.setString(keys::kCurWeapon, prefs.getString(keys::kHasWearps));

  WeaponCollector* catalogue = WeaponCollector::find(e);
  m_weapon = catalogue;
  if (!catalogue) {
    log::errorf("ShopMainMenu on \"{}\": scene \"{}\" has no weapon catalogue \"{}\"; no offers", gameObject().path(),
                e.sceneName(), WeaponCollector::kObjectName);
    return;
  }
  catalogue->canBuyWeapon_0();
  catalogue->canBuyWeapon();
  // Two lists with two uses: the day's snapshot gives each offer its slot, and the current list
  // drops those bought since.
  const std::vector<int> notOwnedNow = catalogue->notOwnedNow();
  const std::vector<int> snapshot = catalogue->notOwnedToday();

  // Slots past the end of the list get -1: a snapshot of weapons 5 and 9 saves 5, 9, -1, -1.
  if (newDay)
    for (int slot = 1; slot <= keys::kWeaponShopSlots; ++slot)
      prefs.setInt(keys::weaponShop(slot), size_t(slot - 1) < snapshot.size() ? snapshot[size_t(slot - 1)] : -1);

  GameObject* plane = e.find(kPlane);
  GameObject* tpl = itemShopPref.get();
  if (!plane || !tpl) {
    log::errorf("ShopMainMenu on \"{}\": {}; no offers shown", gameObject().path(),
                plane ? "no offer template (itemShopPref)" : "the scene has no \"weaponsPlaneRnd\"");
  } else {
    // Opening again replaces the offers shown.
    for (GameObject* child : std::vector<GameObject*>(plane->children()))
      if (child->name().starts_with("weaponShop")) e.destroy(child);
    // A weapon bought since is skipped without closing the gap: with 5, 9, 11 and 14 on offer and
    // 9 bought, 11 still stands at kOfferX[2], 3.22.
    for (int i = 0; i < keys::kWeaponShopSlots && size_t(i) < snapshot.size(); ++i) {
      if (std::find(notOwnedNow.begin(), notOwnedNow.end(), snapshot[size_t(i)]) == notOwnedNow.end()) continue;
      GameObject* offer = e.instantiate(tpl, plane->transform().position(), tpl->transform().rotation(), plane);
      const std::string slot = keys::weaponShop(i + 1);
      offer->setName(slot);
      // Has to be set before the offer's Start, which looks up its weapon number under this name.
      if (auto* w = offer->getComponent<itemShopWeapon>()) w->prefsName = slot;
      offer->transform().setLocalPosition({kOfferX[i], kOfferY, 0});
    }
  }
  // Written last, so an opening that found no catalogue leaves the day unmarked and the next one
  // chooses again. A missing plane or template does not hold it back, as the offers are saved by
  // then.
  prefs.setInt(keys::kWeaponChange, day);
}

void ShopMainMenu::reflect(TypeBuilder<ShopMainMenu>& t) {
  t.FLAIL_FIELD(itemShopPref);
  t.FLAIL_FIELD(m_weapon);
  t.FLAIL_MESSAGE(OpenShop);
  t.needsObject(kPlane).needsObject(WeaponCollector::kObjectName);
}

// ---- one offer ----

void itemShopWeapon::Start() {
  Engine& e = engine();
  WeaponCollector* catalogue = WeaponCollector::find(e);
  weapon_shop = catalogue;
  sdwWeapon = gameObject().child("bgWeapon");
  buy_ = gameObject().child(kBuyButton);
  // Kept before Update first tints the button, so that the button's own colour can be put back
  // once the gems suffice.
  if (auto* r = buy_ ? buy_.get()->getComponent<SpriteRenderer>() : nullptr) buyColour_ = r->color;
  weapNum = profile::store(e).getInt(prefsName);
  if (weapNum == -1) {
    e.destroy(&gameObject());
    return;
  }
  // Covers both later uses of the number, the template and the price. A negative number other than
  // -1 fails here too, since as size_t it is beyond any price list.
  if (!catalogue || !catalogue->weaponTemplate(weapNum) || size_t(weapNum) >= catalogue->weaponPrice.size()) {
    log::errorf("itemShopWeapon \"{}\": the saved \"{}\" = {} is not a weapon of the catalogue; the offer is removed",
                gameObject().path(), prefsName, weapNum);
    e.destroy(&gameObject());
    return;
  }
  if (auto* sprite = getComponent<SpriteRenderer>()) sprite->sprite = catalogue->icon(weapNum);
  price = catalogue->weaponPrice[size_t(weapNum)];
  setText(textPrice.get(), std::to_string(price));
  if (auto tier = inventory::rarityTint(weapNum)) spending::tint(sdwWeapon.get(), *tier);
}

// Reads the gems anew on each call, so gems won or spent elsewhere change the button without a
// message. After the purchase the offer is only waiting for its removal.
void itemShopWeapon::Update() {
  if (bought_) return;
  const bool canPay = profile::store(engine()).getInt(keys::kGem) >= price;
  spending::tint(buy_.get(), canPay ? buyColour_ : spending::kDisabledTint);
}

// Each refusal comes before the payment, so a refused press costs nothing.
void itemShopWeapon::BuyItem() {
  Engine& e = engine();
  WeaponCollector* catalogue = weapon_shop.get();
  // Bought already, or never shown.
  if (bought_ || gameObject().removing() || !catalogue || !catalogue->weaponTemplate(weapNum) ||
      size_t(weapNum) >= catalogue->weaponPrice.size())
    return;
  price = catalogue->weaponPrice[size_t(weapNum)];  // the catalogue's price, whatever the field says
  Prefs& prefs = profile::store(e);
  if (prefs.getInt(keys::kGem) < price) {
    if (GameObject* shop = e.find(kShopMenu)) shop->transform().setLocalPosition({0, kResourcesPageY, 0});
    // Moves the tab marker along with the page, so the highlighted tab matches what is shown.
    moveMarkerOnto(e.find(kShopTabMarker), e.find(kResourcesTab));
    ChannelUiShowTip(e, kNotEnoughGems);
    return;
  }
  // Asked before paying: AddWeaponItem only logs when no id is left, and by then the gems would be
  // gone.
  if (inventory::nextItemId(prefs) == 0) {
    log::errorf("itemShopWeapon \"{}\": no item id is left for weapon {}; nothing bought", gameObject().path(), weapNum);
    ChannelUiShowTip(e, inventory::kNoItemIdTip);
    return;
  }
  GameObject* hub = e.find(kHubObject);
  // The second argument is the change in gold and the third the change in gems; a price is passed
  // as a negative change.
  if (!payThroughHub(e, 0, -price, "itemShopWeapon")) return;  // says what is missing
  // The object lives on until the frame ends, and this flag keeps another press in that time from
  // paying twice.
  bought_ = true;
  e.sendMessage(hub, "AddWeaponItem", weapNum);
  e.destroy(&gameObject());
}

void itemShopWeapon::reflect(TypeBuilder<itemShopWeapon>& t) {
  t.FLAIL_FIELD(prefsName);
  t.FLAIL_FIELD(textPrice);
  t.FLAIL_FIELD(price);
  t.FLAIL_FIELD(weapNum);
  t.FLAIL_FIELD(sdwWeapon);
  t.FLAIL_FIELD(weapon_shop);
  // The purchase is registered as a message so that it can be called by name.
  t.FLAIL_MESSAGE(BuyItem);
}

}  // namespace flail

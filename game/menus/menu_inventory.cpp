// The hub's weapon inventory: the slot grid on the items page and the operations that change the
// inventory. The store is the authority: every change reads "items" and "lastItem" again first,
// so an item a chest or a code wrote while the hub was open keeps its id and its place.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/store/prefs.h"
#include "game/menus/menu.h"
#include "game/profile/inventory_format.h"
#include "game/profile/keys.h"
#include "game/profile/profile.h"
#include "game/profile/weapon_collector.h"
#include "game/scene/scene_util.h"

namespace flail {

namespace {

// "b_equip" while it cannot be used (nothing selected, or the equipped item selected).
constexpr Vec3 kEquipHidden{-10000, -3, 0};

// A child of `parent` by name that is not on its way out (removals wait for the end of the frame,
// and a redrawn grid has a fresh slot of the same name beside the old one).
GameObject* liveChild(GameObject* parent, const std::string& name) {
  // An empty name comes in while no weapon is equipped; it gives null here, so no unnamed child is
  // taken for a slot.
  if (!parent || name.empty()) return nullptr;
  for (GameObject* c : parent->children())
    if (c->name() == name && !c->removing()) return c;
  return nullptr;
}

// Colours the slot's direct children only. The slot's own renderer, which carries the weapon's
// picture, keeps its colour. A later call overwrites an earlier one.
void tintChildren(GameObject* slot, Color c) {
  for (GameObject* child : slot->children())
    if (auto* r = child->getComponent<SpriteRenderer>()) r->color = c;
}

}  // namespace

// Takes n steps from the walk's starting point, so slot 0 sits on that point itself. A slot on row
// kGridRows or beyond keeps its column's x but gets the out-of-view y: it exists under its name
// without being seen.
Vec3 Menu::slotOffset(int n) {
  hub::GridWalk walk;
  for (int i = 0; i < n; ++i) walk.next();
  return {walk.x, walk.row < hub::kGridRows ? walk.y : hub::kOutOfViewY, 0};
}

// Copies the store into the fields and writes nothing back. Callers that have just changed the
// store run it so that the fields match what was saved.
void Menu::reloadInventoryKeys() {
  const Prefs& p = profile::store(engine());
  items = p.getString(keys::kItems);
  lastItem = p.getInt(keys::kLastItem);
  weapon = p.getString(keys::kWeapon);
}

void Menu::AddWeaponItem(int numItem) {
  Engine& e = engine();
  Prefs& p = profile::store(e);
  if (GameObject* m = e.find("redMarkerItems")) m->transform().setLocalPosition(hub::kNewItemMarkerShown);
  // storeNewItem hands back the id it gave the new record, and 0 means there was none to give; in
  // that case the list, the equipped weapon and the grid stay as they were.
  const int id = inventory::storeNewItem(p, inventory::ItemRecord::fresh(numItem));
  if (id == 0) {
    log::error("Menu: no item id is left; weapon " + std::to_string(numItem) + " not added");
    return;
  }
  reloadInventoryKeys();
  itemOne = p.getString(keys::itemRecord(id));
  // The first weapon of an empty-handed player is equipped at once: a new item with id 7 makes
  // "weapon" the text "7". This comes before the redraw, which puts the equipped marker on the
  // slot of that name.
  if (weapon.empty()) {
    p.setString(keys::kWeapon, std::to_string(id));
    weapon = p.getString(keys::kWeapon);
  }
  UpdateItemsView();
}

// For an item that other code has already stored. No id is passed, because UpdateItemsView reads
// the list from the store again and finds the new item there.
void Menu::ShowAddedItem() {
  if (GameObject* m = engine().find("redMarkerItems")) m->transform().setLocalPosition(hub::kNewItemMarkerShown);
  UpdateItemsView();
}

// Takes a whole record as text, where AddWeaponItem builds a fresh one from a weapon number.
// Unlike that method it neither moves the new-item marker nor equips the item.
void Menu::CreateWeaponItem(const std::string& hash) {
  Prefs& p = profile::store(engine());
  std::string why;
  if (!inventory::parseRecord(hash, &why)) {
    log::error("Menu: CreateWeaponItem(\"" + hash + "\"): not an item record: " + why + "; nothing added");
    return;
  }
  itemOne = hash;  // stored as it came: only whole records get here
  if (inventory::storeNewRecord(p, itemOne) == 0) {
    log::error("Menu: no item id is left; \"" + hash + "\" not added");
    return;
  }
  reloadInventoryKeys();
  UpdateItemsView();
}

// `str` is the item's id, which is also its slot's name. Only the list in "items" is rewritten
// here. The empty SetSelected message clears the details panel, while `selectedItem` keeps the old
// id, and equipSelected has to check for that.
void Menu::DeleteWeaponItem(const std::string& str) {
  Engine& e = engine();
  Prefs& p = profile::store(e);
  if (GameObject* panel = e.find("itemsCharacteristics")) e.sendMessage(panel, "SetSelected", std::string());
  if (GameObject* frame = pickItem.get()) frame->transform().translate(Vec3{0, 9999, 0});
  items = inventory::removeItem(p.getString(keys::kItems), str);
  p.setString(keys::kItems, items);
  // The other slots are not moved, so the gap stays until UpdateItemsView lays out the grid again.
  if (GameObject* slot = liveChild(e.find("itemsView"), str)) e.destroy(slot);
  if (GameObject* equip = e.find("b_equip")) equip->transform().setPosition(kEquipHidden);
}

// Rebuilds the whole grid from the store and, as a second result, saves which weapon numbers the
// player has. Without "itemsView" it returns before either, leaving the saved numbers as they
// were.
void Menu::UpdateItemsView() {
  Engine& e = engine();
  Prefs& p = profile::store(e);
  reloadInventoryKeys();
  const std::vector<std::string> ids = inventory::splitItems(items);
  weaponCtr = Ref<WeaponCollector>(WeaponCollector::find(e));
  WeaponCollector* catalogue = weaponCtr.get();
  if (!catalogue) log::error("Menu: no weapon catalogue \"" + std::string(WeaponCollector::kObjectName) + "\"; no slots");
  std::vector<int> owned;
  GameObject* view = findOrReport("itemsView");
  if (!view) return;
  // The loop runs over a copy of the child list, so destroying children cannot disturb it. The
  // child named "empty" survives each redraw.
  for (GameObject* c : std::vector<GameObject*>(view->children()))
    if (c->name() != "empty") e.destroy(c);
  GameObject* slotTemplate = itemPrefab.root.get();
  if (!slotTemplate) log::error("Menu: no slot template (itemPrefab); the inventory is not drawn");
  // Counts slots placed, not ids read, so an item that cannot be drawn leaves no hole: of ids 3, 4
  // and 5 with 4 unreadable, 3 takes place 0 and 5 takes place 1.
  int drawn = 0;
  for (const std::string& id : ids) {
    std::string why;
    std::optional<inventory::ItemRecord> r = inventory::readRecord(p, id, &why);
    if (!r) {
      log::error("Menu: item \"" + id + "\" listed in \"items\" cannot be drawn: " + why);
      continue;
    }
    GameObject* weaponTemplate = catalogue ? catalogue->weaponTemplate(r->weaponNumber) : nullptr;
    if (!weaponTemplate) {
      if (catalogue)
        log::error("Menu: item \"" + id + "\" is weapon " + std::to_string(r->weaponNumber) +
                   ", which the catalogue does not have; not drawn");
      continue;
    }
    if (!slotTemplate) break;
    const Vec3 at = view->transform().position() + slotOffset(drawn);
    GameObject* slot = e.instantiate(slotTemplate, at, slotTemplate->transform().rotation(), view);
    // The slot's picture is borrowed from the "weap2" child of the catalogue's template. The
    // weapon number is noted once however many items share it: two items of weapon 12 add a single
    // 12 to `owned`.
    for (GameObject* c : weaponTemplate->children()) {
      if (c->name() != "weap2") continue;
      auto* from = c->getComponent<SpriteRenderer>();
      auto* to = slot->getComponent<SpriteRenderer>();
      if (from && to) to->sprite = from->sprite;
      if (std::find(owned.begin(), owned.end(), r->weaponNumber) == owned.end()) owned.push_back(r->weaponNumber);
    }
    // The order matters: the rarity tint comes second and replaces the crafted tint on an item
    // that has both.
    if (r->crafted()) tintChildren(slot, inventory::kCraftedTint);
    if (std::optional<Color> tier = inventory::rarityTint(r->weaponNumber)) tintChildren(slot, *tier);
    // The id becomes the slot's name, by which selectItem, liveChild and DeleteWeaponItem know the
    // item.
    slot->setName(id);
    ++drawn;
  }
  // If the equipped item has no slot, the marker stays where it was.
  if (GameObject* marker = weapSelect.get())
    if (GameObject* slot = liveChild(view, weapon)) moveMarkerOnto(marker, slot);
  // The shop copies this list as the day's owned weapons and chooses its offers against it.
  p.setString(keys::kHasWearps, inventory::formatWeaponNumbers(owned));
}

void Menu::selectItem(GameObject* slot) {
  Engine& e = engine();
  if (GameObject* frame = pickItem.get()) moveMarkerOnto(frame, slot);
  selectedItem = slot->name();
  if (GameObject* equip = e.find("b_equip")) {
    // Equipping the equipped item again would do nothing, so the button goes away for it. Hiding
    // sets a world position and showing a local one.
    if (selectedItem == weapon)
      equip->transform().setPosition(kEquipHidden);
    else
      equip->transform().setLocalPosition(hub::kEquipShown);
  }
  if (GameObject* panel = findOrReport("itemsCharacteristics")) e.sendMessage(panel, "SetSelected", selectedItem);
  clickSound();
}

void Menu::equipSelected() {
  Engine& e = engine();
  Prefs& p = profile::store(e);
  // Only an item still in the inventory can be equipped (a deleted one keeps its selection).
  const std::vector<std::string> ids = inventory::splitItems(p.getString(keys::kItems));
  if (selectedItem.empty() || std::find(ids.begin(), ids.end(), selectedItem) == ids.end()) {
    log::warn("Menu: \"b_equip\" with no inventory item selected");
    return;
  }
  // The redraw below reads "weapon" from the store, so the key has to be written first for the
  // marker to move to the new slot.
  p.setString(keys::kWeapon, selectedItem);
  weapon = p.getString(keys::kWeapon);
  UpdateItemsView();
  // The selected item is now the equipped one, the case in which selectItem hides the button too.
  if (GameObject* equip = e.find("b_equip")) equip->transform().setPosition(kEquipHidden);
}

void Menu::openUpgradePanel() {
  if (selectedItem.empty()) return;
  Engine& e = engine();
  GameObject* panelTemplate = upgradeWeaponPanel.root.get();
  GameObject* holder = findOrReport("0.weapon");
  if (!panelTemplate) {
    log::error("Menu: no upgrade popup template (upgradeWeaponPanel)");
    return;
  }
  if (!holder) return;
  GameObject* popup = e.instantiate(panelTemplate, transform().position(), panelTemplate->transform().rotation());
  // The local position set after parenting decides where the popup ends up: on the holder's own
  // origin, whatever position it was created at.
  popup->setParent(holder, false);
  popup->transform().setLocalPosition(Vec3{0, 0, 0});
  e.sendMessage(popup, "SetUpgradePanel", selectedItem);
}

}  // namespace flail

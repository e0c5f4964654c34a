#pragma once
// The hub: `Menu` on the object "Menu", the root of the scene "MainMenu".
//
// The hub's pages lie side by side under "Menu" (the page table of game/menus/hub_layout.h: shop
// at local x +100, story 0, online -100 ...); a page is brought into view by moving "Menu" itself
// to the page's root position while the camera stays. The top bar and the main tabs
// are not children of "Menu", so they stay in view.
//
// Buttons are sprites with a 2D collider: tagged "Button" when they act, "But_NoClick" when shown
// disabled (a press answers with a tip naming what is missing), "Item" for an inventory slot. One
// press is one point query at the pointer and one dispatch by tag and then by name: every row of
// the button table (kButtonTable in menu_buttons.cpp) whose name is the pressed one runs.
//
// On the very first start the hub writes the new profile: the first-start column of the key table
// (game/profile/keys.h: 2000 gold, 15 gems, story level "1", standing 6 ...), the first skin owned
// and weapon 1 as the one item, equipped; every time it opens it restores the pages from the profile and
// draws the inventory. Every change of gold or gems in the game goes through SetGoldGem.
//
// The inventory view (menu_inventory.cpp) keeps copies of "items", "lastItem" and "weapon". Other
// screens (chests, codes) may write those keys while the hub is open, so every change reads the
// store first: an id is never issued twice and no item written elsewhere is dropped.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"
#include "game/menus/hub_layout.h"
#include "game/scene/hub_counters.h"

namespace flail {

class InputField;
class WeaponCollector;

class Menu : public Component, public GoldGemCounters {
 public:
  static constexpr const char* kObjectName = "Menu";

  // ---- fields (scene settings: the two templates; the rest run time) ----
  std::string sceneNameLoad;  // the scene "b_play" loads
  std::string items;          // copy of the saved "items"
  std::string itemOne;        // scratch text while building an item record
  int lastItem = 0;           // copy of the saved "lastItem"
  std::string selectedItem;   // id of the selected inventory slot, "" when none
  std::string weapon;         // copy of the saved "weapon" (the equipped item's id)
  TemplateRef itemPrefab;          // an inventory slot
  TemplateRef upgradeWeaponPanel;  // the weapon upgrade popup
  Ref<GameObject> pickItem;        // "pickItem": the selection frame on the items page
  Ref<GameObject> bg_buttonMain;   // "bg_buttonMain": the highlight behind the active main tab
  Ref<GameObject> weapSelect;      // "weapSelect": the marker on the equipped item's slot
  int storeModeNum = 0;            // story selector: 0 story, 1 survival, 2 training
  float instaRew = 0;              // social reward timer: 0 idle, from 1 running, -9999 spent
  Ref<InputField> userName_In;     // the name field "InputField"
  Ref<WeaponCollector> weaponCtr;  // the weapon catalogue, looked up when the inventory is drawn
  // Scene setting: the intro before the first lesson. The play button loads it instead of story
  // level "1" while the player has entered no fight yet; the intro then loads "1" itself, so it
  // is seen once. "" = no intro.
  std::string introScene;

  // Page roots: where "Menu" stands while the page is shown (the page table of hub_layout.h).
  static constexpr float kShopRoot = hub::pageAt("shop"), kStoryRoot = hub::pageAt("story"),
                         kOnlineRoot = hub::pageAt("online"), kItemsRoot = hub::pageAt("items"),
                         kInfoRoot = hub::pageAt("info"), kWheelRoot = hub::pageAt("wheel"),
                         kAchievementsRoot = hub::pageAt("achievements");
  // The height the main-tab highlight is parked at while a page without a main tab shows.
  static constexpr float kHiddenTabMark = 9999;

  // ---- hooks ----
  void Start() override;   // first start, then entering the hub
  void Update() override;  // the frame steps

  // ---- operations ----
  void SetGoldGem(int gold, int gem) override;
  void HitButton(GameObject* button);
  void But_NoClick(GameObject* button);
  void GameType(GameObject* tab);
  void ShopMenu(GameObject* tab);
  void ItemMenu(GameObject* tab);
  void MultiplayerSelectMode(GameObject* button);
  void StoryModeType(int step);
  // The online page's arena arrows: the versus arena `step` rows on in the arena table
  // (game/match/arenas.h, round the table), saved and named between the arrows.
  void VersusArena(int step);

  // The inventory (menu_inventory.cpp).
  void AddWeaponItem(int numItem);
  void CreateWeaponItem(const std::string& hash);
  void DeleteWeaponItem(const std::string& str);
  void UpdateItemsView();
  // An item another screen stored while the hub is open (a chest's weapon): the new-item marker
  // shows and the grid is redrawn, as for the hub's own additions.
  void ShowAddedItem();
  // A press on an inventory slot (tag "Item").
  void selectItem(GameObject* slot);
  // "b_equip": the selected item becomes the equipped one.
  void equipSelected();
  // "b_upgrade": the upgrade popup for the selected item.
  void openUpgradePanel();

  // What a primary-pointer press at a screen point does: the point query and the dispatch by tag.
  void pressAt(Vec2 screen);

  // The grid offset of the n-th drawn slot (from 0) relative to "itemsView": the grid of
  // hub_layout.h (rows of five in steps of 1.5, four visible rows); later slots sit out of view.
  static Vec3 slotOffset(int n);

  // The tip a press on a disabled button shows.
  static std::string noClickTip(const std::string& buttonName);

  static void reflect(TypeBuilder<Menu>& t);

 private:
  friend struct MenuButtons;
  void firstStart();
  void enterHub();
  void checkHiddenCodes();
  void followName();
  void clickSound();
  // The page root of "Menu".
  void showPage(float root);
  // The shop's resources page (from "b_spin" without gems and "b_buyMoney").
  void openShopResources();
  void moveOnto(const char* markerName, GameObject* target);
  void moveOnto(const char* markerName, const char* targetName);
  GameObject* findOrReport(const std::string& name) const;
  void openAddress(const char* settingKey);
  void loadScene(const std::string& name);
  // Reads "items", "lastItem" and "weapon" into the copies.
  void reloadInventoryKeys();
  // The story scene for the saved level: the level itself below 18, else one of 18..`lastLate`.
  std::string storyScene(int lastLate);
};

void registerHubComponents(TypeRegistry& types);

}  // namespace flail

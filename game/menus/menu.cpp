/*
 * Brings the hub up from the saved profile and then turns presses into page moves and profile
 * writes. Start fills a new profile if needed and shows the saved name, counts and markers; after
 * that Update follows the typed name and codes and routes a press by the pressed object's tag. The
 * handlers share the profile store, the tab mark `bg_buttonMain` and `sceneNameLoad`, the scene
 * chosen for play. Pages are not loaded or built here: they are brought into view by moving the
 * object this component sits on, or a container within a page.
 */
#include "game/menus/menu.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/settings.h"
#include "engine/input/input.h"
#include "engine/platform/platform.h"
#include "engine/store/prefs.h"
#include "engine/ui/components.h"
#include "engine/ui/ui.h"
#include "game/match/arenas.h"
#include "game/match/mode_keys.h"
#include "game/menus/hub_codes.h"
#include "game/presentation/scene_text.h"
#include "game/profile/inventory_format.h"
#include "game/profile/keys.h"
#include "game/profile/profile.h"
#include "game/profile/weapon_collector.h"
#include "game/scene/scene_util.h"
#include "game/services/ads_go.h"
#include "game/services/forbidden_words.h"
#include "game/services/sdk_controller.h"
#include "game/services/sdk_use_ui.h"

namespace flail {

namespace {

constexpr const char* kWho = "Menu: ";

// The weapon of the first start's one item.
constexpr int kFirstWeapon = 1;

// The keys a first start writes by adding the first item.
bool writtenByTheFirstItem(std::string_view key) {
  // AddWeaponItem writes these itself, so the first-start loop leaves them out and the inventory
  // is begun by the first item alone.
  return key == keys::kItems || key == keys::kLastItem || key == keys::kWeapon;
}

}  // namespace

// ---- start ----

void Menu::Start() {
  // firstStart has to run before enterHub, which shows the name, level and counts that a new
  // profile only receives there.
  Engine& e = engine();
  weapSelect = Ref<GameObject>(e.find("weapSelect"));
  firstStart();
  enterHub();
}

void Menu::firstStart() {
  Engine& e = engine();
  Prefs& p = profile::store(e);
  if (p.getInt(keys::kFirstStart) == 0) {
    // The first-start column of the key table; "firstStart" itself is written last.
    for (const keys::KeyInfo& k : keys::allKeys()) {
      // Keys without a first-start value are left unwritten and read as their defaults.
      if (k.firstStart.empty() || k.key == keys::kFirstStart || writtenByTheFirstItem(k.key)) continue;
      const std::string key(k.key);
      std::string value(k.firstStart);
      // A range entry becomes its prefix followed by a drawn number: prefix "P" and a draw of 42
      // give "P42". For an integer key the joined text must still parse as a decimal, or the error
      // below is logged and the key stays unwritten.
      if (std::optional<keys::FirstStartRange> r = keys::firstStartRange(k.firstStart))
        value = std::string(r->prefix) + std::to_string(e.random().range(r->low, r->high + 1));
      if (k.type == keys::KeyType::String)
        p.setString(key, value);
      else if (std::optional<int32_t> n = profile::parseDecimal(value))
        p.setInt(key, *n);
      else
        log::error(std::string(kWho) + "the first-start value of \"" + key + "\" is not a number: \"" + value + "\"");
    }
    p.setInt(keys::skinOwned(0), 1);
    AddWeaponItem(kFirstWeapon);
    p.setInt(keys::kFirstStart, 1);
    // A first visit goes without the weekly reward and gets the tutorial hand at the origin. Later
    // visits keep the reward and destroy the hand instead.
    if (GameObject* week = e.find("WeekReward")) e.destroy(week);
    if (GameObject* hand = e.find("tutorial_Hand")) hand->transform().setPosition(Vec3{0, 0, 0});
  } else if (GameObject* hand = e.find("tutorial_Hand")) {
    e.destroy(hand);
  }
  if (GameObject* marker = e.findAny("redMarkerSpin")) marker->setActive(rewarded::ready(rewarded::Video::FreeSpin));
}

void Menu::enterHub() {
  Engine& e = engine();
  Prefs& p = profile::store(e);
  if (p.getInt(keys::kShowOnline) != 1)
    if (GameObject* m = e.find("redMarkerOnline")) e.destroy(m);
  // The default is saved before the mode is checked further down, so the error there means a saved
  // value that is not known, not a new profile.
  if (p.getString(keys::kMultiplayerMode).empty()) p.setString(keys::kMultiplayerMode, modekeys::kMultiplayer1v1);
  if (p.getInt(keys::kInstag) == 1)
    if (GameObject* b = e.find("b_insta")) e.destroy(b);
  // Adding nothing still redraws both balances.
  SetGoldGem(0, 0);
  // The scene is picked already on entering, so play works before the story arrows are touched;
  // StoryModeType replaces it on each step.
  sceneNameLoad = storyScene(scenes::kLastOpeningLevel);
  setText(findOrReport("t_numChapter"), profile::storyLevelText(p));
  if (GameObject* field = findOrReport("InputField")) {
    // When the component is missing the reference stays empty, and followName then does nothing.
    userName_In = Ref<InputField>(field->getComponent<InputField>());
    if (InputField* in = userName_In.get())
      in->SetText(p.getString(keys::kName));
    else
      log::error(std::string(kWho) + "\"" + field->path() + "\" has no InputField for the player's name");
  }
  const std::string mode = p.getString(keys::kMultiplayerMode);
  if (mode == modekeys::kMultiplayer5)
    moveOnto("multiplayerSelect", "b_5players");
  else if (mode == modekeys::kMultiplayer5NoWeapons)
    moveOnto("multiplayerSelect", "b_5noweapon");
  else if (mode != modekeys::kMultiplayer1v1)
    log::error(std::string(kWho) + "saved \"MultiplayerMode\" is \"" + mode +
               "\", not one of the three bot-match variants; the bot-match button loads no scene until one is chosen");
  // A negative rank is corrected in the profile itself, before the rank text below reads it.
  if (p.getInt(keys::kRank) < 0) p.setInt(keys::kRank, 0);
  // An empty id makes itemSelected park its panel out of view, since no item is selected yet.
  if (GameObject* panel = findOrReport("itemsCharacteristics")) e.sendMessage(panel, "SetSelected", std::string());
  setText(findOrReport("t_rankPlace"), std::to_string(p.getInt(keys::kRank)));
  setText(findOrReport("t_wins"), std::to_string(p.getInt(keys::kWins)));
  setText(findOrReport("t_lose"), std::to_string(p.getInt(keys::kLose)));
  setText(findOrReport("t_survDeath"), std::to_string(p.getInt(keys::kSurvDeath)));
  // Step 0 shows the saved arena without changing it.
  VersusArena(0);
  pickItem = Ref<GameObject>(findOrReport("pickItem"));
  bg_buttonMain = Ref<GameObject>(findOrReport("bg_buttonMain"));
  // The equip button is pushed far to the left, out of view, until an item that can be equipped is
  // selected.
  if (GameObject* equip = findOrReport("b_equip")) equip->transform().translate(Vec3{-10000, 0, 0});
  reloadInventoryKeys();
  UpdateItemsView();
  if (p.getInt(keys::kHaveNewWeap) == 1)
    if (GameObject* m = findOrReport("redMarkerItems")) m->transform().setLocalPosition(hub::kNewItemMarkerShown);
  // Coming from a multiplayer match, the hub opens on the online page through the same handler as
  // a press on its tab. This has to follow the lookup of `bg_buttonMain`, which GameType moves
  // onto the tab.
  if (p.getInt(keys::kGameModes) == modekeys::kGameModesMultiplayer)
    if (GameObject* online = findOrReport("b_online")) GameType(online);
  SdkController::closeAd("banner");
}

// ---- every frame ----

void Menu::Update() {
  Engine& e = engine();
  Input* in = Input::of(e);
  // A pointer down or held over the overlay UI ends the whole update, so that one press does not
  // also reach a hub object behind it. The reward timer, the name and the codes wait for those
  // frames too.
  if (in && (in->pointerDown() || in->pointerHeld()) && isPointerOverUi(e)) return;
  // `instaRew` is a timer in seconds that runs only while it is positive. Set to 1, it pays 3000
  // gold and 40 gems a little over two seconds later; the large negative value then stops it, so
  // it pays once per setting.
  if (instaRew > 0) {
    instaRew += e.time().deltaTime;
    if (instaRew > 3) {
      SetGoldGem(3000, 40);
      instaRew = -9999;
    }
  }
  followName();
  checkHiddenCodes();
  if (in && screenPressed(e)) pressAt(in->pointerPosition());
  // The marker is placed again each frame because the slots can move; it follows the slot whose
  // name is `weapon` and stays where it is when the grid has no such slot.
  if (GameObject* marker = weapSelect.get())
    if (GameObject* view = e.find("itemsView"))
      if (GameObject* slot = view->child(weapon)) moveMarkerOnto(marker, slot);
}

void Menu::followName() {
  InputField* field = userName_In.get();
  if (!field) return;
  Prefs& p = profile::store(engine());
  const std::string saved = p.getString(keys::kName);
  // An empty field is not saved, so a player can clear it to type a new name without losing the
  // old one.
  if (field->text.empty() || field->text == saved) return;
  const std::string checked = ForbiddenWords::CheckedName(field->text, saved);
  // The checked name goes both to the profile and back into the field. The two are then equal, and
  // the test above ends the work until the next edit.
  p.setString(keys::kName, checked);
  field->SetText(checked);
}

void Menu::checkHiddenCodes() {
  Engine& e = engine();
  GameObject* obj = e.find("InputField2");
  InputField* field = obj ? obj->getComponent<InputField>() : nullptr;
  // Leaving on an empty text also keeps a code that is switched off, and so is empty, from
  // matching.
  if (!field || field->text.empty()) return;
  const HubCodes codes = HubCodes::fromSettings(e.service<Settings>());
  Prefs& p = profile::store(e);
  // A copy is needed: the replies below replace the field's text, while the typed code still
  // serves as the key that marks it redeemed. Replacing the text also keeps the same code from
  // running again in the next frame.
  const std::string text = field->text;
  if (text == codes.restart) {
    // Longer than a code may be typed, and wider than the field: the field draws it smaller and a
    // tip says it at full size.
    field->ShowMessage("CORRECT! RESTART GAME!");
    ChannelUiShowTip(e, field->text);
    p.setString(keys::kStoryLevel, "20");
    p.setInt(keys::kWinCoef, 10);
  } else if (text == codes.weapon) {
    field->SetText("CORRECT!");
    // The code stays unused while the inventory cannot take its weapon.
    if (p.getInt(text) == 0 && inventory::nextItemId(p) != 0) {
      p.setInt(text, 1);
      AddWeaponItem(17);
    }
  } else if (text == codes.funds) {
    field->SetText("CORRECT!");
    if (p.getInt(text) == 0) {
      // The mark is set before the payment, so typing the code again gives the reply and pays
      // nothing.
      p.setInt(text, 1);
      SetGoldGem(70000, 350);
      for (const char* m : kCodeMaterials) profile::addInt(p, m, 500);
    }
  } else if (text == codes.fill) {
    field->SetText("CORRECT!");
    for (const char* r : kCodeRunesAndScroll) p.setInt(r, 800);
    p.setInt(keys::kGold, 5000000);
    p.setInt(keys::kGem, 20000);
    for (const char* m : kCodeMaterials) p.setInt(m, 50000);
    // The balances were written directly above, so the two counters are redrawn here.
    SetGoldGem(0, 0);
  } else if (text == codes.clip) {
    // The field is emptied before loading. If loadScene finds no such scene the hub goes on
    // running, and the code would otherwise be tried again every frame.
    field->SetText("");
    loadScene(scenes::kRecordingScene);
  }
}

void Menu::pressAt(Vec2 screen) {
  GameObject* pressed = objectAt(engine(), screen);
  if (!pressed) return;
  // The tag decides what a press does: a disabled button explains itself with a tip, an enabled
  // one acts and clicks, and an inventory slot is selected. Objects with other tags are ignored,
  // so retagging a button is enough to turn it on or off.
  if (pressed->compareTag("But_NoClick")) {
    But_NoClick(pressed);
  } else if (pressed->compareTag("Button")) {
    HitButton(pressed);
    clickSound();
  } else if (pressed->compareTag("Item")) {
    selectItem(pressed);
  }
}

// ---- gold and gems ----

void Menu::SetGoldGem(int gold, int gem) {
  Engine& e = engine();
  Prefs& p = profile::store(e);
  // Amounts are added to the saved balance, and 0 leaves that balance unwritten. Both texts are
  // redrawn in every case, which is why callers use (0, 0) as a refresh.
  if (gold != 0) profile::addInt(p, keys::kGold, gold);
  if (gem != 0) profile::addInt(p, keys::kGem, gem);
  setText(e.find("t_gold"), shortCount(p.getInt(keys::kGold)));
  setText(e.find("t_gem"), shortCount(p.getInt(keys::kGem)));
}

// ---- pages ----

void Menu::showPage(float root) {
  transform().setPosition(Vec3{root, 0, transform().position().z});
  // No tab is highlighted while a page without a main tab shows (info, wheel, achievements: a
  // main tab puts the highlight back on itself).
  const hub::Page* page = hub::pageStandingAt(root);
  if (page && !page->mainTab)
    if (GameObject* mark = bg_buttonMain.get()) {
      const Vec3 at = mark->transform().position();
      mark->transform().setPosition(Vec3{at.x, kHiddenTabMark, at.z});
    }
}

void Menu::GameType(GameObject* tab) {
  if (!tab) return;
  Engine& e = engine();
  Prefs& p = profile::store(e);
  const std::string name = tab->name();
  // The mark moves before the name is looked at, so a button that is not a main tab has to put it
  // right itself, as "b_shopRew" does below.
  moveMarkerOnto(bg_buttonMain.get(), tab);
  SdkController::OpenYsAdWhenRead(name == "b_story");
  // This shortcut shows the shop like "b_shop" but does not save the page type. The saved types
  // are 0 shop, 1 story, 2 online and 3 items.
  if (name == "b_shopRew") {
    showPage(kShopRoot);
    moveMarkerOnto(bg_buttonMain.get(), findOrReport("b_shop"));
  } else if (name == "b_shop") {
    showPage(kShopRoot);
    p.setInt(keys::kPageType, 0);
  } else if (name == "b_story") {
    showPage(kStoryRoot);
    p.setInt(keys::kPageType, 1);
  } else if (name == "b_online") {
    showPage(kOnlineRoot);
    // Opening the page counts as seeing its news: the marker goes and the key is cleared, so the
    // next hub start does not show it again.
    if (p.getInt(keys::kShowOnline) == 1) {
      if (GameObject* m = e.find("redMarkerOnline")) e.destroy(m);
      p.setInt(keys::kShowOnline, 0);
    }
    p.setInt(keys::kPageType, 2);
  } else if (name == "b_items") {
    showPage(kItemsRoot);
    // This marker is parked out of view rather than destroyed, so it can be shown again during the
    // same visit.
    if (GameObject* m = e.find("redMarkerItems")) m->transform().setLocalPosition(Vec3{hub::kNewItemMarkerShown.x, hub::kNewItemMarkerHiddenY, 0});
    p.setInt(keys::kHaveNewWeap, 0);
    p.setInt(keys::kPageType, 3);
  }
}

namespace {

// The sub-page of the pressed tab: its container moves to the sub-page's place and the marker
// onto the tab.
template <size_t N>
void openSubPage(Menu& m, GameObject* tab, const char* container, const char* marker,
                 const std::array<hub::SubPage, N>& pages) {
  if (!tab) return;
  Engine& e = m.engine();
  // Only a tab named in `pages` has an effect. Pressing "b_craft", for example, moves "ItemMenus"
  // to y = 200, which brings the page root at -200 in it to the container's origin line.
  for (const hub::SubPage& page : pages) {
    if (tab->name() != page.tab) continue;
    moveMarkerOnto(e.find(marker), tab);
    if (GameObject* c = e.find(container))
      c->transform().setLocalPosition(Vec3{0, page.y, 0});
    else
      log::error(std::string(kWho) + "no sub-page container \"" + container + "\"");
  }
}

}  // namespace

void Menu::ShopMenu(GameObject* tab) { openSubPage(*this, tab, "ShopMenu", "shopButtonSelect", hub::kShopPages); }
void Menu::ItemMenu(GameObject* tab) { openSubPage(*this, tab, "ItemMenus", "itemButtonSelect", hub::kItemPages); }

void Menu::openShopResources() {
  constexpr const hub::SubPage& shopResources = hub::subPage(hub::kShopPages, "shop_resources");
  showPage(kShopRoot);
  // The container is placed in world space here, unlike in openSubPage, so the page must be shown
  // first: moving the menu afterwards would carry the container away with it.
  if (GameObject* c = findOrReport("ShopMenu")) c->transform().setPosition(Vec3{0, shopResources.y, 0});
  moveOnto("shopButtonSelect", shopResources.tab);
  moveMarkerOnto(bg_buttonMain.get(), findOrReport("b_shop"));
}

void Menu::StoryModeType(int step) {
  const int modes = int(hub::kStoryModes.size());
  // Steps of one wrap at both ends: from 2 forward gives 3 and becomes 0, from 0 back gives -1 and
  // becomes 2.
  storeModeNum += step;
  if (storeModeNum >= modes) storeModeNum = 0;
  if (storeModeNum < 0) storeModeNum = modes - 1;
  GameObject* view = findOrReport("storyView");
  const size_t mode = size_t(storeModeNum);
  if (view) view->transform().setLocalPosition(Vec3{0, hub::kStoryModes[mode].y, 0});
  // The scene is chosen anew on every step, so leaving survival and returning to it draws an arena
  // again.
  if (mode == hub::kStoryModeStory)
    sceneNameLoad = storyScene(scenes::kLastLateLevel);
  else if (mode == hub::kStoryModeSurvival)
    sceneNameLoad = scenes::survivalScene(arenas::drawArena(engine().random()));
  else
    sceneNameLoad = scenes::kTrainingRoom;
}

std::string Menu::storyScene(int lastLate) {
  Engine& e = engine();
  const std::string level = profile::storyLevelText(profile::store(e));
  // No scene comes back when the saved level is not a number. The empty name returned then makes
  // loadScene do nothing, without a second error.
  std::optional<std::string> scene = scenes::storySceneFor(level, e.random(), lastLate);
  if (!scene) {
    log::error(std::string(kWho) + "saved \"StoryLevel\" is not a number: \"" + level +
               "\"; the play button loads no story scene");
    return "";
  }
  return *scene;
}

void Menu::MultiplayerSelectMode(GameObject* button) {
  if (!button) return;
  // The marker goes onto whichever button was passed, but only the three names below change the
  // saved mode.
  moveOnto("multiplayerSelect", button);
  Prefs& p = profile::store(engine());
  const std::string& n = button->name();
  if (n == "b_1v1") p.setString(keys::kMultiplayerMode, modekeys::kMultiplayer1v1);
  if (n == "b_5players") p.setString(keys::kMultiplayerMode, modekeys::kMultiplayer5);
  if (n == "b_5noweapon") p.setString(keys::kMultiplayerMode, modekeys::kMultiplayer5NoWeapons);
}

void Menu::VersusArena(int step) {
  Prefs& p = profile::store(engine());
  // The saved digit is the starting point and the arena reached is saved only for a real step.
  // FriendMatch::Join reads the same key, so these arrows also choose the arena of a friend match.
  const arenas::Arena& a = arenas::arenaStep(p.getInt(keys::kVersusArena), step);
  if (step != 0) p.setInt(keys::kVersusArena, a.digit);
  setText(findOrReport("t_versusArena"), a.name);
}

// ---- disabled buttons ----

std::string Menu::noClickTip(const std::string& n) {
  if (n == "bb_upgradeScroll") return "卷轴不足";
  if (n == "b_skillLevelUp") return "钻石不足";
  if (n == "b_craftItem" || n == "bb_upgrade") return "金币或所需资源不足";
  return "金币不足";  // "b_buySkin" and any other
}

void Menu::But_NoClick(GameObject* button) {
  if (button) ChannelUiShowTip(engine(), noClickTip(button->name()));
}

// ---- helpers ----

void Menu::clickSound() { playSound(engine(), "s_click", "Menu"); }

void Menu::moveOnto(const char* markerName, GameObject* target) { moveMarkerOnto(findOrReport(markerName), target); }
void Menu::moveOnto(const char* markerName, const char* targetName) {
  moveMarkerOnto(findOrReport(markerName), findOrReport(targetName));
}

GameObject* Menu::findOrReport(const std::string& name) const {
  // For objects the scene is expected to have. Those that may rightly be gone, such as the markers
  // destroyed above, are looked up with plain find.
  GameObject* o = engine().find(name);
  if (!o) log::error(std::string(kWho) + "the hub scene \"" + engine().sceneName() + "\" has no object \"" + name + "\"");
  return o;
}

void Menu::openAddress(const char* settingKey) {
  Engine& e = engine();
  std::string address;
  if (Settings* s = e.service<Settings>()) address = s->getString(settingKey);
  if (address.empty())
    log::error(std::string(kWho) + "the build settings have no \"" + settingKey + "\" to open");
  else if (Platform* p = Platform::of(e))
    p->openURL(address);
  else
    log::error(std::string(kWho) + "no platform service to open \"" + address + "\"");
}

void Menu::loadScene(const std::string& name) {
  Engine& e = engine();
  if (name.empty()) return;  // already reported where the name was made
  // The name is checked before the hub is left, so a wrong one costs a log line and the player
  // stays on a working page.
  if (!e.content() || !e.content()->hasScene(name)) {
    log::error(std::string(kWho) + "there is no scene \"" + name + "\" to load");
    return;
  }
  e.loadScene(name);
}

// ---- reflection ----

void Menu::reflect(TypeBuilder<Menu>& t) {
  t.FLAIL_FIELD(sceneNameLoad);
  t.FLAIL_FIELD(items);
  t.FLAIL_FIELD(itemOne);
  t.FLAIL_FIELD(lastItem);
  t.FLAIL_FIELD(selectedItem);
  t.FLAIL_FIELD(weapon);
  t.FLAIL_FIELD(itemPrefab);
  t.FLAIL_FIELD(upgradeWeaponPanel);
  t.FLAIL_FIELD(pickItem);
  t.FLAIL_FIELD(bg_buttonMain);
  t.FLAIL_FIELD(weapSelect);
  t.FLAIL_FIELD(storeModeNum);
  t.FLAIL_FIELD(instaRew);
  t.FLAIL_FIELD(userName_In);
  t.FLAIL_FIELD(weaponCtr);
  t.FLAIL_FIELD(introScene);
  // These handlers can be invoked by name from other objects; the craft page adds its weapon
  // through "CreateWeaponItem". Renaming one therefore also means changing the places that use its
  // name as text.
  t.FLAIL_MESSAGE(HitButton);
  t.FLAIL_MESSAGE(But_NoClick);
  t.FLAIL_MESSAGE(GameType);
  t.FLAIL_MESSAGE(ShopMenu);
  t.FLAIL_MESSAGE(ItemMenu);
  t.FLAIL_MESSAGE(MultiplayerSelectMode);
  t.FLAIL_MESSAGE(StoryModeType);
  t.FLAIL_MESSAGE(VersusArena);
  t.FLAIL_MESSAGE(AddWeaponItem);
  t.FLAIL_MESSAGE(CreateWeaponItem);
  t.FLAIL_MESSAGE(DeleteWeaponItem);
  t.FLAIL_MESSAGE(UpdateItemsView);
  t.FLAIL_MESSAGE(ShowAddedItem);
  // The objects this component looks up by name. Keep the list in step with those lookups when one
  // is added or renamed.
  for (const char* name : {"weapSelect", "pickItem", "bg_buttonMain", "itemsView", "itemsCharacteristics", "b_equip",
                           "b_delete", "redMarkerItems", "0.weapon", "t_gold", "t_gem", "t_numChapter", "t_rankPlace",
                           "t_wins", "t_lose", "t_survDeath", "t_versusArena", "InputField", "InputField2", "multiplayerSelect",
                           "b_online", "b_shop", "b_resources", "ShopMenu", "ItemMenus", "storyView",
                           "shopButtonSelect", "itemButtonSelect", "s_click", "s_skillUpgrade",
                           WeaponCollector::kObjectName})
    t.needsObject(name);
}

}  // namespace flail

#pragma once
// The hub's layout: where its pages, sub-pages, inventory grid and markers stand and what the
// mode menu offers. The hub's code moves objects to these places and the hub's generator
// (tools/genhub/, through tools/common/facts.py) builds the scene from the same rows, so each
// place is written here only. Keep one row per line in the form shown, ending in its marker
// comment, and each constant on a line of its own; run tools/genhub/genhub.py after a change.
#include <array>
#include <string_view>

#include "engine/core/math.h"

namespace flail::hub {

// ---- pages ----
// The pages lie side by side under "Menu"; a page is brought into view by moving "Menu" to the
// page's `at` while the camera stays (so its root lies at x = -at under "Menu"). `module` is its
// generator module (tools/genhub/pages/MODULE.py), `mainTab` whether a main tab of the tab bar
// opens it: while a page without one shows (opened from the top bar), no main tab is highlighted.
struct Page {
  const char* module;
  const char* root;
  float at;
  const char* title;
  bool mainTab;
};

// clang-format off
inline constexpr auto kPages = std::to_array<Page>({
    {"shop", "-100.Shop", -100, "商店", true},  // hub-page
    {"story", "0.Story", 0, "剧情", true},  // hub-page
    {"online", "100.Online", 100, "在线", true},  // hub-page
    {"items", "200.Items", 200, "物品", true},  // hub-page
    {"info", "300.Info", 300, "信息", false},  // hub-page
    {"wheel", "400.Ruletka", 400, "转盘", false},  // hub-page
    {"achievements", "500.Achievements", 500, "成就", false},  // hub-page
});
// clang-format on

// Where "Menu" stands for the page of that module (a module no row has does not compile).
constexpr float pageAt(std::string_view module) {
  for (const Page& p : kPages)
    if (module == p.module) return p.at;
  throw "no hub page of that module";
}

// The page "Menu" shows while it stands at `at`, or nullptr.
constexpr const Page* pageStandingAt(float at) {
  for (const Page& p : kPages)
    if (p.at == at) return &p;
  return nullptr;
}

// ---- sub-pages ----
// The shop's and the items page's sub-pages lie in a container ("ShopMenu", "ItemMenus") that
// the hub moves to the sub-page's `y` when its tab is pressed (the sub-page's root lies at -y in
// it); the tabs stand in a row under the top bar in this order, with the marker on the pressed one.
struct SubPage {
  const char* module;
  const char* root;
  const char* tab;
  const char* label;
  float y;
};

// clang-format off
inline constexpr auto kShopPages = std::to_array<SubPage>({
    {"shop_offers", "0.OfferDay", "b_offerDay", "每日特惠", 0},  // shop-subpage
    {"shop_chests", "100.Chests", "b_chests", "宝箱", 100},  // shop-subpage
    {"shop_resources", "200.Resources", "b_resources", "资源", 200},  // shop-subpage
    {"shop_other", "300.Other", "b_other", "其他", 300},  // shop-subpage
});
inline constexpr auto kItemPages = std::to_array<SubPage>({
    {"items_weapons", "0.weapon", "b_weapons", "武器", 0},  // item-subpage
    {"items_character", "100.Character", "b_character", "角色", 100},  // item-subpage
    {"items_craft", "200.Craft", "b_craft", "制作", 200},  // item-subpage
    {"items_skins", "300.Skin", "b_skin", "皮肤", 300},  // item-subpage
});
// clang-format on

// The sub-page of that module among `pages` (a module no row has does not compile).
template <size_t N>
constexpr const SubPage& subPage(const std::array<SubPage, N>& pages, std::string_view module) {
  for (const SubPage& p : pages)
    if (module == p.module) return p;
  throw "no hub sub-page of that module";
}

// The story page's three modes, in the order its arrows step through them (story, survival,
// training): the hub moves "storyView" to the mode's `y`.
struct StoryMode {
  const char* root;
  float y;
  const char* title;
};

// clang-format off
inline constexpr auto kStoryModes = std::to_array<StoryMode>({
    {"0.StoryMode", 0, "剧情模式"},  // story-mode
    {"200.Survival", -200, "生存模式"},  // story-mode
    {"100.Training", -100, "训练模式"},  // story-mode
});
// clang-format on
// What each mode of the arrows plays: its place in the rows above.
inline constexpr size_t kStoryModeStory = 0, kStoryModeSurvival = 1, kStoryModeTraining = 2;
static_assert(std::string_view(kStoryModes[kStoryModeStory].root) == "0.StoryMode" &&
                  std::string_view(kStoryModes[kStoryModeSurvival].root) == "200.Survival" &&
                  std::string_view(kStoryModes[kStoryModeTraining].root) == "100.Training",
              "the story page's modes play by their place in kStoryModes");

// ---- the inventory and skins grids ----
// Slots and skin tiles stand in rows of kGridColumns, kGridStep apart, from the position of
// their holder ("itemsView", "skinsView"); kGridRows rows show, the rest lie at kOutOfViewY.
inline constexpr float kGridStep = 1.5f;
inline constexpr int kGridColumns = 5;
inline constexpr int kGridRows = 4;
inline constexpr float kOutOfViewY = -999;

// The walk from one slot of a grid to the next: along a row, then to the start of the next row
// down. The first row starts a hair off the holder's own position, as the pages were made.
struct GridWalk {
  float x = 0.001f, y = 0.001f;
  int column = 0, row = 0;
  void next() {
    x += kGridStep;
    if (++column == kGridColumns) {
      column = 0;
      ++row;
      x = 0;
      y -= kGridStep;
    }
  }
};

// ---- the weapons sub-page ----
// "b_equip" stands here (local, on the sub-page) while the selected item can be equipped, and
// "itemsCharacteristics" parks here (local) while no item is selected.
inline constexpr Vec3 kEquipShown{5.93f, -0.85f, 0};
inline constexpr Vec3 kCharacteristicsHidden{999, 999, 0};

// ---- markers ----
// The items tab's new-item marker "redMarkerItems": where it stands (local to its holder) while
// it shows, and the height it is parked at while it does not.
inline constexpr Vec3 kNewItemMarkerShown{2.71f, 2.16f, 0};
inline constexpr float kNewItemMarkerHiddenY = 999;

// ---- the mode menu (the overlay of the top bar's "模式" button; overlay units) ----
// Its tabs in panel order: a tab shows the panel of its index.
struct Tab {
  const char* name;
  const char* label;
};

// clang-format off
inline constexpr auto kModeTabs = std::to_array<Tab>({
    {"b_shop", "商店"},  // mode-tab
    {"b_story", "剧情"},  // mode-tab
    {"b_online", "在线"},  // mode-tab
    {"b_items", "物品"},  // mode-tab
});
inline constexpr auto kCharacterTabs = std::to_array<Tab>({
    {"b_weapon", "武器"},  // mode-character-tab
    {"b_character", "角色"},  // mode-character-tab
    {"b_craft", "制作"},  // mode-character-tab
});
// clang-format on
inline constexpr size_t kStoryPanel = 1;

// The single-player options and the x of their place in the row at kOptionRowY; the chosen one
// drops to kChosenOptionY.
struct ModeOption {
  const char* name;
  const char* label;
  const char* icon;
  float x;
};

// clang-format off
inline constexpr auto kModeOptions = std::to_array<ModeOption>({
    {"bb_training", "训练", "ico_target", -31},  // mode-option
    {"bb_story", "剧情", "ico_story", 107},  // mode-option
    {"bb_endless", "无尽", "ico_skull", 244},  // mode-option
});
// clang-format on
inline constexpr float kOptionRowY = 250;
inline constexpr float kChosenOptionY = 140;

// The tints of a tab, a character tab and an option, chosen or not (r, g, b, a).
inline constexpr Color kTabNotChosen{1, 0.7f, 0, 1};
inline constexpr Color kTabChosen{1, 1, 1, 1};
inline constexpr Color kCharacterNotChosen{0, 0.5f, 0.55f, 1};
inline constexpr Color kCharacterChosen{1, 0.5f, 0, 1};
inline constexpr Color kOptionNotChosen{0.6f, 0, 0.8f, 1};
inline constexpr Color kOptionChosen{1, 0, 0.3f, 1};

}  // namespace flail::hub

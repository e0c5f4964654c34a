#pragma once
// The skins sub-page of the hub's items page: `SelectSkin` runs the page (the grid of skin tiles,
// the preview figure, the buy and use buttons), `skinOne` is one tile.
//
// The page only saves the choice: the worn skin is "curSkin", read by the player's fighter at the
// start of every fight; a skin is owned when "s<index>" is 1. Pictures, names, prices (gold) and
// health bonuses come from the skin catalogue on "_SkinCollector".
//
// The grid: one tile per skin, children of the page object (which holds nothing else but an
// optional "empty"), five columns and four rows 1.5 units apart from the page's position. The
// grid shows twenty tiles at a time: "b_skinNext" and "b_skinPrev" turn to the next or previous
// twenty (wrapping round), "t_skinPage" reads "1/2"; the tiles of the other pages lie at
// y = -999, out of view. The page opens on the twenty that hold the worn skin.
//
// Selecting a tile (tag "Skin", named by its skin index) shows the skin on the preview figure and
// its health bonus; an owned skin offers "b_useSkin" unless it is worn, a skin not owned offers
// "b_buySkin" with its price, enabled while the gold covers it. Buying charges the price through
// the hub, owns the skin and wears it at once. The buy button follows the gold balance while the
// page is open, and buying checks the balance again, so it never takes gold the player lacks.
#include <climits>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"
#include "game/menus/hub_layout.h"

namespace flail {

class SkinCollector;

class SelectSkin : public Component {
 public:
  // ---- scene settings ----
  TemplateRef itemPrefab;  // one tile: a sprite, a collider tagged "Skin", a skinOne
  // ---- found by name at start ----
  Ref<GameObject> skinCollector;  // "_SkinCollector"
  Ref<GameObject> pickSkin;       // "pickSkin": the frame on the selected tile
  Ref<GameObject> b_useSkin;      // "b_useSkin"
  Ref<GameObject> b_buySkin;      // "b_buySkin"
  int skinGold = 0;               // price of the selected skin
  Ref<GameObject> t_hpSkinBonus;  // "t_hpSkinBonus"
  std::string selectedSkin;       // the selected skin index, decimal
  int page = 0;                   // which twenty tiles the grid shows, from 0

  static constexpr int kTilesPerPage = hub::kGridColumns * hub::kGridRows;

  // The far offset a hidden button is moved by, and back.
  static constexpr float kHiddenOffset = 9999;

  void Start() override;
  void Update() override;

  // Rebuilds the grid from the catalogue and the profile.
  void UpdateItemsView();
  // Dresses the preview figure ("headSkin", "bodySkin", "hand1Skin", "hand2Skin", "leg1Skin",
  // "leg2Skin") in skin num.
  void SetSkinView(int num);

  // A press on a page object: a tile (tag "Skin") selects it, "b_buySkin" and "b_useSkin" (tag
  // "Button") act; anything else does nothing.
  void press(GameObject* pressed);
  // Selecting skin `index`, as a press on its tile does (without the sound and the frame).
  void SelectTile(int index);
  // "b_buySkin": buys and wears the selected skin. Refused (nothing changes) when it is owned
  // already, is not in the catalogue, or costs more gold than the player has.
  void BuySkin();
  // "b_useSkin": wears the selected skin. Refused when it is not owned.
  void UseSkin();
  // Shows the grid's page n (wrapping round both ways) and frames the selection if it is there.
  void ShowPage(int n);
  // How many pages of tiles the catalogue fills (at least 1).
  int pageCount() const;

  // The grid position of tile n (from 0), relative to the page, while page `shown` is shown.
  static Vec3 tileOffset(int n, int shown = 0);

  static void reflect(TypeBuilder<SelectSkin>& t);

 private:
  SkinCollector* catalogue() const;
  int selectedIndex() const;  // -1 when the selection is not a skin of the catalogue
  // The buy and use buttons for the selection and the balance.
  void showButtons();
  void showButton(GameObject* button, const Vec3& home, bool shown);
  Vec3 buyHome_{}, useHome_{};
  int shownGold_ = INT_MIN;
};

class skinOne : public Component {
 public:
  Ref<GameObject> skinNames;  // text: the skin's name
  Ref<GameObject> skinCost;   // text: its price; removed once the skin is owned

  // Fills the tile for skin num: the object takes num as its name, the name and price texts are
  // set, and the worn skin's tile gets the marker "currentSkin".
  void SetParams(int num);

  static void reflect(TypeBuilder<skinOne>& t);
};

}  // namespace flail

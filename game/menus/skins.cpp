/*
 * Runs the skins page: a paged grid of tiles, a preview of the selected skin, and the buttons that
 * buy or wear it. The selection is kept as text in `selectedSkin`, equal to the name of the tile,
 * which skinOne::SetParams sets from the skin's index. Ownership and the worn skin live in the
 * store; after changing them, BuySkin and UseSkin rebuild the tiles and then the buttons. Start
 * must record where the buttons stand before anything hides them.
 */
#include "game/menus/skins.h"

#include <vector>

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/store/prefs.h"
#include "game/menus/hub_layout.h"
#include "game/menus/spending_ui.h"
#include "game/profile/keys.h"
#include "game/profile/profile.h"
#include "game/profile/skin_collector.h"
#include "game/scene/scene_util.h"

namespace flail {

namespace {

constexpr const char* kEmptyChild = "empty";
constexpr const char* kWornMarker = "currentSkin";
constexpr const char* kPriceText = "t_priceSkin";

constexpr const char* kPageText = "t_skinPage";
constexpr const char* kNextPage = "b_skinNext";
constexpr const char* kPrevPage = "b_skinPrev";

// Does nothing for a null object or one without a renderer, so callers can pass the result of a
// lookup directly.
void setSprite(GameObject* obj, const SpriteRef& sprite) {
  if (auto* r = obj ? obj->getComponent<SpriteRenderer>() : nullptr) r->sprite = sprite;
}

bool owned(const Prefs& prefs, int index) { return prefs.getInt(keys::skinOwned(index)) == 1; }

}  // namespace

// A tile on the shown page is placed by its number within the page. If a page held 10 tiles, tile
// 13 with page 1 shown would take 3 steps and stand where tile 3 stands on page 0.
Vec3 SelectSkin::tileOffset(int n, int shown) {
  const bool onPage = n / kTilesPerPage == shown;
  hub::GridWalk walk;
  // A tile out of view keeps the column the walk through the whole catalogue gives it.
  for (int i = 0; i < (onPage ? n % kTilesPerPage : n); ++i) walk.next();
  return {walk.x, onPage ? walk.y : hub::kOutOfViewY, 0};
}

// Rounds up, so with 10 tiles to a page 21 skins would need (21 + 9) / 10 = 3 pages. The result is
// at least 1, even without a catalogue, which lets UpdateItemsView divide by it.
int SelectSkin::pageCount() const {
  SkinCollector* c = catalogue();
  const int n = c ? c->count() : 0;
  return n <= kTilesPerPage ? 1 : (n + kTilesPerPage - 1) / kTilesPerPage;
}

// Uses the object set in `skinCollector` if it carries a catalogue, else searches the scene. The
// result can be null, so callers check it.
SkinCollector* SelectSkin::catalogue() const {
  GameObject* holder = skinCollector.get();
  auto* c = holder ? holder->getComponent<SkinCollector>() : nullptr;
  return c ? c : SkinCollector::find(engine());
}

// Returns -1 for text that is not a number, a number outside the catalogue, or no catalogue. Any
// other result can index the catalogue's lists.
int SelectSkin::selectedIndex() const {
  auto n = profile::parseDecimal(selectedSkin);
  SkinCollector* c = catalogue();
  if (!n || !c || !c->has(*n)) return -1;
  return *n;
}

void SelectSkin::Start() {
  Engine& e = engine();
  skinCollector = e.find(SkinCollector::kObjectName);
  b_useSkin = e.find("b_useSkin");
  b_buySkin = e.find("b_buySkin");
  t_hpSkinBonus = e.find("t_hpSkinBonus");
  pickSkin = e.find("pickSkin");
  if (!catalogue())
    log::errorf("SelectSkin on \"{}\": scene \"{}\" has no skin catalogue \"{}\"", gameObject().path(), e.sceneName(),
                SkinCollector::kObjectName);
  const int worn = profile::store(e).getInt(keys::kCurSkin);
  selectedSkin = std::to_string(worn);
  // Opens on the page that holds the worn skin, or on the first page if the saved number lies
  // outside the pages.
  page = worn >= 0 && worn / kTilesPerPage < pageCount() ? worn / kTilesPerPage : 0;
  // The resting places must be read before the showButton calls below; read afterwards, they would
  // be the hidden places and the buttons could not come back.
  if (GameObject* b = b_buySkin.get()) buyHome_ = b->transform().localPosition();
  if (GameObject* b = b_useSkin.get()) useHome_ = b->transform().localPosition();
  showButton(b_buySkin.get(), buyHome_, false);
  showButton(b_useSkin.get(), useHome_, false);
  UpdateItemsView();
  SetSkinView(worn);
  // The frame starts on the worn skin, the one the preview shows.
  if (GameObject* tile = findIn(&gameObject(), selectedSkin); tile && tile != &gameObject())
    moveMarkerOnto(pickSkin.get(), tile);
}

void SelectSkin::Update() {
  if (GameObject* pressed = spending::pressedObject(engine())) press(pressed);
  // The buy button follows the gold while a skin not owned is selected.
  const int gold = profile::store(engine()).getInt(keys::kGold);
  // showButtons stores the gold it used in `shownGold_`, so the buttons are redone once for each
  // change and not on every frame.
  if (gold != shownGold_) showButtons();
}

// Replaces each tile and refreshes the bonus and page texts. It leaves the selection, the preview
// and the buttons alone; callers that change those update them themselves.
void SelectSkin::UpdateItemsView() {
  Engine& e = engine();
  for (GameObject* child : std::vector<GameObject*>(gameObject().children()))
    if (child->name() != kEmptyChild) e.destroy(child);
  SkinCollector* c = catalogue();
  if (!c) return;
  GameObject* tpl = itemPrefab.get();
  if (!tpl) {
    log::errorf("SelectSkin on \"{}\": no tile template (itemPrefab)", gameObject().path());
    return;
  }
  const Vec3 origin = transform().position();
  const float rotation = tpl->transform().rotation();
  const int pages = pageCount();
  // Wraps at both ends, as C++ keeps the sign of a remainder: page -1 of 3 gives -1, then 2, and
  // page 3 gives 0. ShowPage can therefore pass on a number one too low or too high.
  page = ((page % pages) + pages) % pages;
  // Tiles of the other pages are created as well, out of view, so a selected or worn skin has a
  // tile for its marker whichever page is shown.
  for (int i = 0; i < c->count(); ++i) {
    GameObject* tile = e.instantiate(tpl, origin + tileOffset(i, page), rotation, &gameObject());
    setSprite(tile, c->head[size_t(i)]);
    // Gives the tile its name, which must be in place when this method returns, because ShowPage
    // and Start look for the selected tile by name right after.
    e.sendMessage(tile, "SetParams", i);
  }
  const int sel = selectedIndex();
  setText(t_hpSkinBonus.get(), sel >= 0 ? c->bonusText(sel) : "");
  setText(e.find(kPageText), std::to_string(page + 1) + "/" + std::to_string(pages));
}

void SelectSkin::ShowPage(int n) {
  page = n;
  UpdateItemsView();
  // The frame follows the selected tile, out of view with it when it is on another page. The
  // tiles just replaced are still there until the frame ends: the new one is the last.
  const auto& kids = gameObject().children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it)
    if ((*it)->name() == selectedSkin) {
      moveMarkerOnto(pickSkin.get(), *it);
      break;
    }
}

// Changes the preview alone, not the selection. An unknown number is logged and the old preview
// stays.
void SelectSkin::SetSkinView(int num) {
  SkinCollector* c = catalogue();
  if (!c || !c->has(num)) {
    log::errorf("SelectSkin on \"{}\": skin {} is not in the catalogue", gameObject().path(), num);
    return;
  }
  const size_t i = size_t(num);
  Engine& e = engine();
  // The catalogue has one hand and one leg picture per skin, each used for both sides.
  const std::pair<const char*, const SpriteRef*> parts[] = {
      {"headSkin", &c->head[i]}, {"bodySkin", &c->body[i]}, {"hand1Skin", &c->hand[i]},
      {"hand2Skin", &c->hand[i]}, {"leg1Skin", &c->leg[i]},  {"leg2Skin", &c->leg[i]},
  };
  for (auto& [name, sprite] : parts) setSprite(e.find(name), *sprite);
}

void SelectSkin::press(GameObject* pressed) {
  if (!pressed) return;
  if (pressed->compareTag("Skin")) {
    // The tile's name is the skin's index; a name that is no number, or not in the catalogue, is
    // ignored without a sound.
    auto index = profile::parseDecimal(pressed->name());
    SkinCollector* c = catalogue();
    if (!index || !c || !c->has(*index)) return;
    playSound(engine(), spending::kClickSound, "SelectSkin");
    moveMarkerOnto(pickSkin.get(), pressed);
    SelectTile(*index);
    return;
  }
  if (!pressed->compareTag(spending::kButtonTag)) return;
  if (pressed->name() == "b_buySkin") BuySkin();
  if (pressed->name() == "b_useSkin") UseSkin();
  if (pressed->name() == kNextPage) ShowPage(page + 1);
  if (pressed->name() == kPrevPage) ShowPage(page - 1);
}

// Can also be called as a message, so it checks the index itself. It does not move the selection
// frame, which press does because it has the tile at hand.
void SelectSkin::SelectTile(int index) {
  SkinCollector* c = catalogue();
  if (!c || !c->has(index)) return;
  selectedSkin = std::to_string(index);
  SetSkinView(index);
  setText(t_hpSkinBonus.get(), c->bonusText(index));
  showButtons();
}

// Shows at most one of the two buttons: buy for a skin not owned, use for an owned one that is not
// worn, and none for the worn skin or without a valid selection.
void SelectSkin::showButtons() {
  Prefs& prefs = profile::store(engine());
  shownGold_ = prefs.getInt(keys::kGold);
  const int index = selectedIndex();
  SkinCollector* c = catalogue();
  if (index < 0 || !c) {
    showButton(b_buySkin.get(), buyHome_, false);
    showButton(b_useSkin.get(), useHome_, false);
    return;
  }
  if (owned(prefs, index)) {
    showButton(b_buySkin.get(), buyHome_, false);
    showButton(b_useSkin.get(), useHome_, prefs.getInt(keys::kCurSkin) != index);
    return;
  }
  skinGold = c->skinPrice[size_t(index)];
  showButton(b_buySkin.get(), buyHome_, true);
  showButton(b_useSkin.get(), useHome_, false);
  setText(engine().find(kPriceText), std::to_string(skinGold));
  // A price beyond the player's gold does not hide the button; setPriced is only told whether the
  // gold is enough.
  spending::setPriced(b_buySkin.get(), shownGold_ >= skinGold);
}

// The place is worked out from `home` each time, not from where the button is now, so hiding twice
// does not move it twice as far.
void SelectSkin::showButton(GameObject* button, const Vec3& home, bool shown) {
  if (!button) return;
  button->transform().setLocalPosition(shown ? home : home + Vec3{0, kHiddenOffset, 0});
}

void SelectSkin::BuySkin() {
  Engine& e = engine();
  Prefs& prefs = profile::store(e);
  const int index = selectedIndex();
  SkinCollector* c = catalogue();
  if (index < 0 || !c || owned(prefs, index)) return;
  // The price comes from the catalogue, not from `skinGold`, which is a settable field that
  // showButtons fills for display.
  const int price = c->skinPrice[size_t(index)];
  if (prefs.getInt(keys::kGold) < price) {
    showButtons();  // the button shows the refusal
    return;
  }
  // Gold is the first amount, gems the second. The skin is marked as owned only after the payment
  // went through, so a failed one changes nothing.
  if (!payThroughHub(e, -price, 0, "SelectSkin")) return;
  prefs.setInt(keys::skinOwned(index), 1);
  prefs.setInt(keys::kCurSkin, index);  // a bought skin is worn at once
  // The new tiles read the store: the bought one loses its price and takes the worn marker. The
  // buttons follow, and as the skin is now worn both are hidden.
  UpdateItemsView();
  showButtons();
}

void SelectSkin::UseSkin() {
  Prefs& prefs = profile::store(engine());
  const int index = selectedIndex();
  // The button is not shown for a skin the player lacks, but UseSkin can also arrive as a message,
  // so ownership is checked here.
  if (index < 0 || !owned(prefs, index)) return;
  prefs.setInt(keys::kCurSkin, index);
  UpdateItemsView();
  showButtons();
}

void SelectSkin::reflect(TypeBuilder<SelectSkin>& t) {
  t.FLAIL_FIELD(itemPrefab);
  t.FLAIL_FIELD(skinCollector);
  t.FLAIL_FIELD(pickSkin);
  t.FLAIL_FIELD(b_useSkin);
  t.FLAIL_FIELD(b_buySkin);
  t.FLAIL_FIELD(skinGold);
  t.FLAIL_FIELD(t_hpSkinBonus);
  t.FLAIL_FIELD(selectedSkin);
  t.FLAIL_FIELD(page);
  t.FLAIL_MESSAGE(UpdateItemsView);
  t.FLAIL_MESSAGE(SetSkinView);
  t.FLAIL_MESSAGE(SelectTile);
  t.FLAIL_MESSAGE(BuySkin);
  t.FLAIL_MESSAGE(UseSkin);
  t.FLAIL_MESSAGE(ShowPage);
  // Names the scene objects that this page finds by name.
  t.needsObject(SkinCollector::kObjectName)
      .needsObject("b_useSkin")
      .needsObject("b_buySkin")
      .needsObject("t_hpSkinBonus")
      .needsObject("pickSkin")
      .needsObject(kPriceText)
      .needsObject(kWornMarker)
      .needsObject("headSkin")
      .needsObject("bodySkin")
      .needsObject("hand1Skin")
      .needsObject("hand2Skin")
      .needsObject("leg1Skin")
      .needsObject("leg2Skin");
}

// ---- one tile ----

void skinOne::SetParams(int num) {
  Engine& e = engine();
  SkinCollector* c = SkinCollector::find(e);
  if (!c || !c->has(num)) {
    log::errorf("skinOne on \"{}\": skin {} is not in the catalogue", gameObject().path(), num);
    return;
  }
  // Done before the texts, since the page finds and selects tiles by this number.
  gameObject().setName(std::to_string(num));
  setText(skinNames.get(), c->skinName[size_t(num)]);
  Prefs& prefs = profile::store(e);
  if (owned(prefs, num)) {
    // An owned skin has no price to show, so the text object is removed from this tile.
    if (GameObject* cost = skinCost.get()) e.destroy(cost);
    // One marker serves the whole page and moves onto the worn skin's tile. If that tile is on
    // another page, the marker goes out of view with it.
    if (prefs.getInt(keys::kCurSkin) == num) moveMarkerOnto(e.find(kWornMarker), &gameObject());
  } else {
    setText(skinCost.get(), std::to_string(c->skinPrice[size_t(num)]));
  }
}

void skinOne::reflect(TypeBuilder<skinOne>& t) {
  t.FLAIL_FIELD(skinNames);
  t.FLAIL_FIELD(skinCost);
  // UpdateItemsView calls this by name on each new tile, so it has to be registered.
  t.FLAIL_MESSAGE(SetParams);
}

}  // namespace flail

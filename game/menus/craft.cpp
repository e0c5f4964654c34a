/*
 * Runs the crafting page: mainCraftSystem handles presses, paging and the selection, while each
 * craftItem holds one recipe's costs and product. Selecting a recipe shows its costs against the
 * profile's balances and prices the craft button. Crafting checks everything first, then spends,
 * then hands out a resource or a weapon. The page remembers the balances it last showed and
 * refreshes the recipe when they differ.
 */
#include "game/menus/craft.h"

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/store/prefs.h"
#include "game/menus/hub_layout.h"
#include "game/menus/spending_ui.h"
#include "game/profile/get_resources.h"
#include "game/profile/inventory_format.h"
#include "game/profile/keys.h"
#include "game/profile/profile.h"
#include "game/profile/weapon_collector.h"
#include "game/scene/scene_util.h"
#include "game/services/sdk_controller.h"

namespace flail {

namespace {

constexpr const char* kCraftPage = hub::subPage(hub::kItemPages, "items_craft").root;
constexpr const char* kCraftButton = "b_craftItem";
constexpr const char* kMarker = "selectCraft";
constexpr const char* kList = "_CraftView";
constexpr const char* kListCounter = "t_craftListNum";
constexpr const char* kCraftSound = "s_blacksmith";

// A cost text: "12 / 20", green when covered, red when not. Returns whether it is covered.
bool showCost(Engine& e, const std::string& textName, int have, int cost, bool withHave) {
  const bool covered = have >= cost;
  setText(e.find(textName), withHave ? std::to_string(have) + " / " + std::to_string(cost) : std::to_string(cost),
                    covered ? spending::kEnoughText : spending::kShortText);
  return covered;
}

}  // namespace

// One table of profile key and cost member drives validation, affordability, display and payment.
// A new material also needs the array sizes here and in mainCraftSystem::balances() raised.
const std::array<craftItem::Material, 6>& craftItem::materials() {
  static const std::array<Material, 6> m{{
      {keys::kWood, &craftItem::wood},
      {keys::kIron, &craftItem::iron},
      {keys::kRock, &craftItem::rock},
      {keys::kPowder, &craftItem::powder},
      {keys::kLava, &craftItem::lava},
      {keys::kDiamond, &craftItem::diamond},
  }};
  return m;
}

// An empty string means the recipe is valid. Negative costs are refused because paying one would
// add to the balance.
std::string craftItem::invalidReason() const {
  for (const Material& m : materials())
    if (this->*m.cost < 0) return std::string("a negative cost of \"") + m.key + "\"";
  if (gold < 0 || gem < 0) return "a negative gold or gem cost";
  if (itsResource) {
    for (const GetResources::Kind& k : GetResources::kinds())
      if (identificator == k.key) return "";
    return "\"" + identificator + "\" is not a resource the profile keeps";
  }
  // For a weapon the identificator must be a decimal number with a template in this scene's
  // catalogue, so the same recipe can be valid in one scene and not in another.
  auto n = profile::parseDecimal(identificator);
  WeaponCollector* catalogue = WeaponCollector::find(engine());
  if (!catalogue) return "the scene has no weapon catalogue";
  if (!n || !catalogue->weaponTemplate(*n)) return "\"" + identificator + "\" is not a weapon number of the catalogue";
  return "";
}

// Reads the balances afresh rather than trusting canCreate, which dates from the last refresh.
bool craftItem::affordable() const {
  const Prefs& prefs = profile::store(engine());
  for (const Material& m : materials())
    if (prefs.getInt(m.key) < this->*m.cost) return false;
  return prefs.getInt(keys::kGold) >= gold && prefs.getInt(keys::kGem) >= gem;
}

void craftItem::UpdateResourceView() {
  Engine& e = engine();
  Prefs& prefs = profile::store(e);
  canCreate = true;
  // The &= does not short-circuit, so each cost text is still rewritten after one has come up
  // short.
  for (const Material& m : materials())
    canCreate &= showCost(e, std::string("t_") + m.key, prefs.getInt(m.key), this->*m.cost, true);
  // Gold and gems show the cost alone: with 12 held and 20 needed the text is "20" in the short
  // colour.
  canCreate &= showCost(e, "t_goldNeed", prefs.getInt(keys::kGold), gold, false);
  canCreate &= showCost(e, "t_gemNeed", prefs.getInt(keys::kGem), gem, false);
  // An invalid recipe keeps its cost texts but cannot be crafted, however rich the profile is.
  const std::string why = invalidReason();
  if (!why.empty()) {
    log::errorf("craftItem \"{}\": cannot be crafted: {}", gameObject().path(), why);
    canCreate = false;
  }
  spending::setPriced(e.find(kCraftButton), canCreate);
}

// Each stat is drawn independently, apart from the fixed flight of 0. The draws share the engine's
// Random, so reordering them changes which weapon a given seed yields.
inventory::ItemRecord craftItem::drawWeapon(Engine& engine, int weaponNumber) {
  Random& r = engine.random();
  inventory::ItemRecord rec;
  rec.weaponNumber = weaponNumber;
  rec.origin = inventory::kCraftedOrigin;
  rec.level = r.range(2, 12);
  rec.damage = r.range(-5, 21);
  rec.critChance = r.range(0, 11);
  rec.stun = r.range(10, 110);
  rec.disarm = r.range(0, 11);
  rec.flight = 0;
  rec.weight = r.range(0, 10);
  return rec;
}

// Returns true only when the costs were paid and the product issued. All the refusals come before
// the first payment, so a refused craft costs nothing.
bool craftItem::CraftThisItem() {
  Engine& e = engine();
  const std::string why = invalidReason();
  if (!why.empty()) {
    log::errorf("craftItem \"{}\": not crafted: {}", gameObject().path(), why);
    return false;
  }
  if (!affordable()) {
    // Shows the current shortfall, since the texts may still date from when the costs were
    // covered.
    UpdateResourceView();
    return false;
  }
  GameObject* hub = e.find(kHubObject);
  if (!hubCounters(e, "craftItem")) return false;  // says what is missing
  Prefs& prefs = profile::store(e);
  // A weapon is made only while the inventory can take it: nothing is spent otherwise.
  if (!itsResource && inventory::nextItemId(prefs) == 0) {
    log::errorf("craftItem \"{}\": no item id is left for the weapon; nothing crafted", gameObject().path());
    ChannelUiShowTip(e, inventory::kNoItemIdTip);
    return false;
  }
  // Materials are deducted directly in the profile, whereas gold and gems go through the hub.
  for (const Material& m : materials())
    if (this->*m.cost) profile::addInt(prefs, m.key, -int64_t(this->*m.cost));
  payThroughHub(e, -gold, -gem, "craftItem");
  if (itsResource) {
    profile::addInt(prefs, identificator, 1);
  } else {
    // Dereferencing the parsed number relies on invalidReason() having accepted it above.
    e.sendMessage(hub, "CreateWeaponItem", inventory::formatRecord(drawWeapon(e, *profile::parseDecimal(identificator))));
  }
  UpdateResourceView();
  return true;
}

// The recipe marked targetFirst selects itself on the page. If several are marked, the last one to
// start keeps the selection.
void craftItem::Start() {
  if (!targetFirst) return;
  Engine& e = engine();
  GameObject* page = e.find(kCraftPage);
  if (auto* system = page ? page->getComponent<mainCraftSystem>() : nullptr)
    system->select(&gameObject());
  else
    log::errorf("craftItem \"{}\": scene \"{}\" has no crafting page \"{}\"", gameObject().path(), e.sceneName(), kCraftPage);
}

void craftItem::reflect(TypeBuilder<craftItem>& t) {
  t.FLAIL_FIELD(targetFirst);
  t.FLAIL_FIELD(itsResource);
  t.FLAIL_FIELD(identificator);
  t.FLAIL_FIELD(wood);
  t.FLAIL_FIELD(iron);
  t.FLAIL_FIELD(rock);
  t.FLAIL_FIELD(powder);
  t.FLAIL_FIELD(lava);
  t.FLAIL_FIELD(diamond);
  t.FLAIL_FIELD(gold);
  t.FLAIL_FIELD(gem);
  t.FLAIL_FIELD(canCreate);
  t.FLAIL_MESSAGE(UpdateResourceView);
  // The CraftThisItem message is bound to Craft, not to the bool method of the same name.
  t.message("CraftThisItem", &craftItem::Craft);
  t.needsObject(kCraftButton).needsObject("t_goldNeed").needsObject("t_gemNeed");
  for (const Material& m : materials()) t.needsObject(std::string("t_") + m.key);
}

// ---- the page ----

void mainCraftSystem::Awake() { CraftViewMain(); }

craftItem* mainCraftSystem::selected() const {
  GameObject* o = selectedItemCraft.get();
  return o ? o->getComponent<craftItem>() : nullptr;
}

// Six materials in table order, then gold and gems, fill the eight slots; Update compares the
// whole array with shown_.
std::array<int, 8> mainCraftSystem::balances() const {
  const Prefs& prefs = profile::store(engine());
  std::array<int, 8> b{};
  size_t i = 0;
  for (const craftItem::Material& m : craftItem::materials()) b[i++] = prefs.getInt(m.key);
  b[i++] = prefs.getInt(keys::kGold);
  b[i++] = prefs.getInt(keys::kGem);
  return b;
}

void mainCraftSystem::Update() {
  if (GameObject* pressed = spending::pressedObject(engine())) press(pressed);
  // Payouts, codes and other pages change the balances while the page is open.
  if (selected() && balances() != shown_) UpdateResourceViewSelected();
}

// Wraps the page index both ways: with 3 pages, -1 becomes 2 and 3 becomes 0. The counter text
// counts from 1, and page 0 puts the list at its origin.
void mainCraftSystem::CraftViewMain() {
  craftView = ((craftView % kPages) + kPages) % kPages;
  Engine& e = engine();
  setText(e.find(kListCounter), std::to_string(craftView + 1) + " / " + std::to_string(kPages));
  if (GameObject* list = e.find(kList)) list->transform().setLocalPosition({kPageWidth * float(craftView), 0, 0});
}

void mainCraftSystem::UpdateResourceViewSelected() {
  craftItem* recipe = selected();
  if (!recipe) return;
  shown_ = balances();
  recipe->UpdateResourceView();
}

// An object without a craftItem is ignored and the earlier selection stays.
void mainCraftSystem::select(GameObject* recipe) {
  if (!recipe || !recipe->getComponent<craftItem>()) return;
  selectedItemCraft = recipe;
  moveMarkerOnto(engine().find(kMarker), recipe);
  UpdateResourceViewSelected();
}

void mainCraftSystem::CraftSelected() {
  craftItem* recipe = selected();
  if (!recipe || !recipe->CraftThisItem()) return;
  // CraftThisItem refreshed the texts itself but does not touch shown_; without this line the next
  // balance check would refresh them again.
  shown_ = balances();
  Engine& e = engine();
  // The effect appears at the recipe's position with the template's own rotation, parented to this
  // page, and is destroyed after kEffectSeconds.
  if (GameObject* tpl = createEffect.get())
    e.destroy(e.instantiate(tpl, recipe->transform().position(), tpl->transform().rotation(), &gameObject()),
              spending::kEffectSeconds);
  playSound(e, kCraftSound, "craftItem");
}

void mainCraftSystem::ListStep(int step) {
  craftView += step;
  CraftViewMain();
}

// Recipes are recognised by tag and buttons by tag and name, so a recipe press never reaches the
// button checks.
void mainCraftSystem::press(GameObject* pressed) {
  if (!pressed) return;
  if (pressed->compareTag("CraftItem")) {
    playSound(engine(), spending::kClickSound, "craftItem");
    select(pressed);
    return;
  }
  if (!pressed->compareTag(spending::kButtonTag)) return;
  const std::string& name = pressed->name();
  if (name == kCraftButton) CraftSelected();
  if (name == "b_craftListR") ListStep(+1);
  if (name == "b_craftListL") ListStep(-1);
}

void mainCraftSystem::reflect(TypeBuilder<mainCraftSystem>& t) {
  t.FLAIL_FIELD(selectedItemCraft);
  t.FLAIL_FIELD(createEffect);
  t.FLAIL_FIELD(craftView);
  t.FLAIL_MESSAGE(CraftViewMain);
  t.FLAIL_MESSAGE(UpdateResourceViewSelected);
  t.FLAIL_MESSAGE(CraftSelected);
  t.FLAIL_MESSAGE(ListStep);
  t.needsObject(kList).needsObject(kListCounter).needsObject(kMarker).needsObject(kCraftButton);
}

}  // namespace flail

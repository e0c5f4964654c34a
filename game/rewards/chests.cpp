/*
 * Opens reward chests, pays their contents and brings them up after a story victory. A
 * ChestAnimOpen waits for its timer, then pays once through the table row of its chest type while
 * its picture slides down. Weapons go to the hub or straight into the item store; resources go
 * through the GetResources of the chest's panel. The two bonus dialogs wait on a timer of their
 * own and spawn a chest at the camera, and NewWeaponBonus also sets that chest's type before it
 * opens. ChestAnimScrollInGame follows the same timing but only shows its panel.
 */
#include "game/rewards/chests.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/store/prefs.h"
#include "game/match/main_config.h"
#include "game/profile/get_resources.h"
#include "game/profile/inventory_format.h"
#include "game/profile/keys.h"
#include "game/profile/profile.h"
#include "game/profile/weapon_collector.h"
#include "game/rewards/rewards_support.h"
#include "game/scene/scene_util.h"
#include "game/services/ads_go.h"
#include "game/services/sdk_controller.h"

namespace flail {

namespace chests {

const ChestType* find(int type) {
  for (const ChestType& c : kChestTypes)
    if (c.type == type) return &c;
  return nullptr;
}

bool paysWeapon(int type) {
  const ChestType* c = find(type);
  return c && (c->payout == Payout::DrawnWeapon || c->payout == Payout::FixedWeapon || c->payout == Payout::RangeWeapon);
}

Range drawnWeaponRange(int maxWeap) {
  // A limit of 21 is a case of its own that leaves out weapons 0 to 6.
  if (maxWeap == 21) return {7, 20};
  // The limit is a count, so 5 gives 0 to 4. A limit of 0 or less is raised to 1 and gives weapon
  // 0 alone, which keeps the range from running backwards.
  return {0, std::max(maxWeap, 1) - 1};
}

}  // namespace chests

// ---- ChestAnimOpen ----

void ChestAnimOpen::reflect(TypeBuilder<ChestAnimOpen>& t) {
  t.FLAIL_FIELD(ChestAnim);
  t.FLAIL_FIELD(GetResorces);
  t.FLAIL_FIELD(GetWeapon);
  t.FLAIL_FIELD(timer);
  t.FLAIL_FIELD(chestType);
  t.FLAIL_FIELD(chestAmount);
  t.FLAIL_FIELD(isGetInGame);
  t.FLAIL_FIELD(step);
  t.FLAIL_MESSAGE(NewWeapon);
  t.FLAIL_MESSAGE(NewWeaponBonus);
  t.FLAIL_MESSAGE(AddWeaponItemHere);
}

std::string ChestAnimOpen::who() const { return "ChestAnimOpen on \"" + gameObject().path() + "\""; }

void ChestAnimOpen::Start() {
  if (GameObject* p = GetResorces.get()) {
    // Looked up once, while the panel is at hand; payOut relies on this pointer and tests it,
    // since it stays unset when the panel or its component is missing.
    getRes = p->getComponent<GetResources>();
    p->setActive(false);
  }
  if (GameObject* p = GetWeapon.get()) p->setActive(false);
  if (isGetInGame) SdkController::creatYsAD(true);
}

void ChestAnimOpen::Update() {
  const float dt = engine().time().deltaTime;
  timer += dt;
  // The timer is never reset, so once it passes the limit each later frame goes on to slide the
  // picture.
  if (timer <= kOpenAfter) return;
  if (step == 0) {
    // Moved on before paying, so later frames skip this block. A chest whose content sets another
    // step pays nothing.
    step = 1;
    payOut();
  }
  if (GameObject* pic = ChestAnim.get()) pic->transform().translate({0, -kSlideSpeed * dt, 0});
}

void ChestAnimOpen::payOut() {
  Engine& e = engine();
  // The sign of the type picks the panel, while the table row picks the payout. The panel opens
  // before the row is looked up, so an unknown type still shows one.
  GameObject* panel = chestType >= 0 ? GetResorces.get() : GetWeapon.get();
  if (panel)
    panel->setActive(true);
  else
    log::error(who() + ": no " + (chestType >= 0 ? "resource panel \"GetResorces\"" : "weapon panel \"GetWeapon\"") +
               " to show");

  const chests::ChestType* row = chests::find(chestType);
  if (!row) {
    log::warnf("{}: chest type {} pays nothing", who(), chestType);
    return;
  }
  // Zero stands for the row's own amount; any other number set on the chest is kept. For a drawn
  // weapon the amount is the limit given to drawnWeaponRange, not a number of weapons.
  if (chestAmount == 0) chestAmount = row->defaultAmount;

  using chests::Payout;
  switch (row->payout) {
    case Payout::DrawnWeapon: NewWeapon(chestAmount); return;
    case Payout::FixedWeapon: NewWeaponBonus(row->weaponFrom); return;
    // The row's last weapon becomes a bound one past it: a row from 3 to 6 asks for range(3, 7).
    case Payout::RangeWeapon: NewWeaponBonus(e.random().range(row->weaponFrom, row->weaponTo + 1)); return;
    default: break;
  }

  // The weapon payouts have returned by now, so a missing GetResources stops only the resource
  // chests.
  if (!getRes) {
    log::error(who() + ": the resource panel has no GetResources; chest type " + std::to_string(chestType) +
               " pays nothing");
    return;
  }
  switch (row->payout) {
    case Payout::CraftMaterials: getRes->RandomCraftSource(chestAmount); break;
    case Payout::Runes: getRes->RandomRunes100p(chestAmount); break;
    case Payout::Gems: getRes->RandomGem100p(chestAmount); break;
    case Payout::Scroll: getRes->ScrollGet(chestAmount); break;
    default: break;
  }
  getRes->ShowResource();
  getRes->SetResource(false);
  // Sent after SetResource, so the craft view is told to update once the panel's resources have
  // been handled.
  if (row->payout == Payout::CraftMaterials) rewards::sendTo(e, "200.Craft", "UpdateResourceViewSelected", who());
  if (row->payout == Payout::Scroll) payThroughHub(e, 0, 0, who());
}

void ChestAnimOpen::showWeaponIcon(int weapon) {
  // Noted before the early returns below, so the number is kept even when no picture can be shown.
  wonWeapon = weapon;
  WeaponCollector* catalogue = WeaponCollector::find(engine());
  if (!catalogue) {
    log::warn(who() + ": no weapon catalogue \"_WeaponCollector\" for the picture of weapon " + std::to_string(weapon));
    return;
  }
  if (weapon < 0 || weapon >= catalogue->count())
    log::errorf("{}: weapon {} is not in the catalogue of {} weapons", who(), weapon, catalogue->count());
  // A number outside the catalogue is reported above but not stopped: icon() gives an empty sprite
  // for it, and the panel keeps the picture it had.
  SpriteRef icon = catalogue->icon(weapon);
  if (icon.empty()) return;
  if (auto* s = GetWeapon ? GetWeapon->getComponent<SpriteRenderer>() : nullptr)
    s->sprite = icon;
  else
    log::warn(who() + ": the weapon panel has no SpriteRenderer for the weapon's picture");
}

void ChestAnimOpen::NewWeapon(int maxWeap) {
  const chests::Range r = chests::drawnWeaponRange(maxWeap);
  const int n = engine().random().range(r.from, r.to + 1);
  showWeaponIcon(n);
  Engine& e = engine();
  // An answer from the hub ends the method, because going on would add the same weapon to the
  // store again.
  if (e.sendMessage(e.find(kHubObject), "AddWeaponItem", n)) return;
  // Not lost without the hub: the item goes to the store as the victory chests add theirs.
  log::warnf("{}: no hub \"Menu\" answering \"AddWeaponItem\"; weapon {} is added to the store directly", who(), n);
  AddWeaponItemHere(n);
}

void ChestAnimOpen::NewWeaponBonus(int maxWeap) {
  // Despite its name the argument is the exact weapon number: nothing is drawn, and the item goes
  // to the store without asking the hub to add it.
  showWeaponIcon(maxWeap);
  AddWeaponItemHere(maxWeap);
}

void ChestAnimOpen::AddWeaponItemHere(int numItem) {
  Engine& e = engine();
  // Zero is the failure result, not an item id, so the method ends before the hub is told to show
  // a new item.
  if (inventory::storeNewItem(profile::store(e), inventory::ItemRecord::fresh(numItem)) == 0) {
    log::errorf("{}: no item id left for weapon {}; nothing added", who(), numItem);
    return;
  }
  // Opened over the hub (the calendar's chests): the weapon shows in its grid at once.
  if (GameObject* menu = e.find("Menu")) e.sendMessage(menu, "ShowAddedItem");
}

// ---- ChestAnimScrollInGame ----

void ChestAnimScrollInGame::reflect(TypeBuilder<ChestAnimScrollInGame>& t) {
  t.FLAIL_FIELD(ChestAnim);
  t.FLAIL_FIELD(GetWeapon);
  t.FLAIL_FIELD(timer);
  t.FLAIL_FIELD(step);
}

void ChestAnimScrollInGame::Start() {
  if (GameObject* p = GetWeapon.get()) p->setActive(false);
  // Without a ready scroll video the whole chest is removed, so it never gets to show its reward
  // panel.
  if (!rewarded::ready(rewarded::Video::Scroll)) engine().destroy(&gameObject());
}

void ChestAnimScrollInGame::Update() {
  const float dt = engine().time().deltaTime;
  timer += dt;
  if (timer <= ChestAnimOpen::kOpenAfter) return;
  if (step == 0) {
    step = 1;
    if (GameObject* p = GetWeapon.get())
      p->setActive(true);
    else
      log::error("ChestAnimScrollInGame on \"" + gameObject().path() + "\": no reward panel \"GetWeapon\" to show");
  }
  if (GameObject* pic = ChestAnim.get()) pic->transform().translate({0, -ChestAnimOpen::kSlideSpeed * dt, 0});
}

// ---- after a story victory ----

GameObject* spawnVictoryChest(Engine& e, GameObject* original, const std::string& who) {
  GameObject* chest = rewards::spawnAtCamera(e, original, who, "ChestOpen");
  if (!chest) return nullptr;
  // A missing camera is only reported: the chest is still moved and returned, just without a
  // parent.
  if (GameObject* cam = mainCameraObject(e)) {
    chest->setParent(cam, true);
  } else {
    log::error(who + ": no main camera (tagged \"MainCamera\") to show the chest on");
  }
  chest->transform().translate({0, 0, -3});  // nearer than the end screen on the camera
  return chest;
}

namespace {

// Makes the dialog the victory panel of the scene's match controller.
void becomeVictoryPanel(GameObject& dialog, const char* who) {
  GameObject* mc = dialog.engine().find("_MainConfig");
  if (auto* config = mc ? mc->getComponent<MainConfig>() : nullptr) {
    // Name and root are set together so that both refer to this dialog and not to the panel
    // configured before.
    config->victoryMainPrefab.name = dialog.name();
    config->victoryMainPrefab.root = &dialog;
  } else {
    log::error(std::string(who) + " on \"" + dialog.path() + "\": no match controller \"_MainConfig\"");
  }
}

}  // namespace

void NewWeaponBonus::reflect(TypeBuilder<NewWeaponBonus>& t) {
  t.FLAIL_FIELD(ChestOpen);
  t.FLAIL_FIELD(chestType);
  t.FLAIL_FIELD(timer);
  t.FLAIL_FIELD(endLevelPref);
  t.FLAIL_FIELD(ActiveOnStart);
}

void NewWeaponBonus::Start() {
  // With the flag off, the dialog neither registers with the match controller nor hides itself.
  if (!ActiveOnStart) return;
  becomeVictoryPanel(gameObject(), "NewWeaponBonus");
  gameObject().setActive(false);
}

void NewWeaponBonus::Update() {
  Engine& e = engine();
  timer += e.time().deltaTime;
  if (timer <= kShowAfter) return;
  // Set before the spawn, so a failed spawn is not tried again next frame. Counting up from -99999
  // seconds takes more than 27 hours.
  timer = -99999;  // once
  const std::string who = "NewWeaponBonus on \"" + gameObject().path() + "\"";
  GameObject* chest = spawnVictoryChest(e, ChestOpen.get(), who);
  if (!chest) return;
  if (auto* anim = chest->getComponent<ChestAnimOpen>()) {
    // Must be set before the chest's own timer runs out, as payOut reads both fields then. The
    // zero amount makes it use the default of the row for this type.
    anim->chestType = chestType;
    anim->chestAmount = 0;
  } else {
    log::error(who + ": the chest \"" + chest->path() + "\" has no ChestAnimOpen");
  }
  profile::store(e).setInt(keys::kHaveNewWeap, 1);
}

void NewWeaponBonusScroll::reflect(TypeBuilder<NewWeaponBonusScroll>& t) {
  t.FLAIL_FIELD(ChestOpen);
  t.FLAIL_FIELD(timer);
  t.FLAIL_FIELD(ActiveOnStart);
  t.FLAIL_FIELD(endLevelPref);
  t.needsObject("_MainConfig");
}

void NewWeaponBonusScroll::Start() {
  if (!ActiveOnStart) return;
  Engine& e = engine();
  const std::string level = profile::storyLevelText(profile::store(e));
  // The level is compared as text, so a stored "05" would not match "5". On other levels the match
  // controller keeps its panel, yet this dialog is hidden all the same.
  if (std::find(kScrollLevels.begin(), kScrollLevels.end(), level) != kScrollLevels.end())
    becomeVictoryPanel(gameObject(), "NewWeaponBonusScroll");
  gameObject().setActive(false);
}

void NewWeaponBonusScroll::Update() {
  Engine& e = engine();
  timer += e.time().deltaTime;
  if (timer <= NewWeaponBonus::kShowAfter) return;
  timer = -99999;
  // Nothing is set on the spawned chest, unlike in NewWeaponBonus, so it runs with the values from
  // its own template.
  spawnVictoryChest(e, ChestOpen.get(), "NewWeaponBonusScroll on \"" + gameObject().path() + "\"");
}

}  // namespace flail

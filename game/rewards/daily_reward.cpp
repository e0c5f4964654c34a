/*
 * Grants the hub's once-a-day rewards, each guarded by a day of the month kept in the profile
 * store. The daily panel pays itself on creation. The calendar saves its new square in Start,
 * waits for its button in Update and pays in GetRewards, either with a chest or with a fresh daily
 * panel. The shop button has two paths into GetReward: a priced press calls it directly, while a
 * video press only asks for the video, and Update calls it once the button has been moved.
 */
#include "game/rewards/daily_reward.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/store/prefs.h"
#include "game/profile/get_resources.h"
#include "game/profile/inventory_format.h"
#include "game/profile/keys.h"
#include "game/profile/profile.h"
#include "game/rewards/chests.h"
#include "game/rewards/rewards_support.h"
#include "game/scene/scene_util.h"
#include "game/services/ads_go.h"
#include "game/services/sdk_controller.h"
#include "game/services/sdk_use_ui.h"

namespace flail {

namespace {

constexpr Color kYellow{1, 1, 0, 1};
constexpr Color kGreen{0, 1, 0, 1};
constexpr int kFirstChestSquare = 5;
constexpr int kLastSquareChestBase = -100;  // the calendar's chest type is -100 - square

// The daily bundle on a panel; false (with an error) when the panel has no GetResources.
bool payDailyBundle(GameObject* panel, const std::string& who) {
  auto* res = panel ? panel->getComponent<GetResources>() : nullptr;
  if (!res) {
    log::error(who + ": the daily reward panel" + (panel ? " \"" + panel->path() + "\"" : "") + " has no GetResources");
    return false;
  }
  res->DailyReward();
  return true;
}

}  // namespace

// ---- dailyReward ----

void dailyReward::Awake() {
  transform().setPosition(Vec3{0, 0, 0});
  Engine& e = engine();
  Prefs& p = profile::store(e);
  const int d = rewards::today(e);
  // An equal day number means today's bundle was already given, so the panel goes before anything
  // is paid.
  if (d == p.getInt(keys::kDailyRew5)) {
    e.destroy(&gameObject());
    return;
  }
  // The day is saved only after the bundle was paid; a panel without GetResources logs an error
  // and leaves the day unsaved, so the reward stays due.
  if (payDailyBundle(&gameObject(), "dailyReward on \"" + gameObject().path() + "\"")) p.setInt(keys::kDailyRew5, d);
}

// ---- weeklyReward ----

void weeklyReward::reflect(TypeBuilder<weeklyReward>& t) {
  t.FLAIL_FIELD(dailyReward);
  t.FLAIL_FIELD(ChestOpen);
  t.FLAIL_FIELD(day);
  t.FLAIL_MESSAGE(ColorPlaneDay);
  t.FLAIL_MESSAGE(GetRewards);
  // The squares d1 to d10 and the marker are found by name in ColorPlaneDay, not through fields,
  // so renaming one in the scene breaks the calendar's display.
  for (int n = 1; n <= kSquares; ++n) t.needsObject("d" + std::to_string(n));
  t.needsObject("daySelecter");
}

void weeklyReward::Start() {
  Engine& e = engine();
  Prefs& p = profile::store(e);
  day = p.getInt(keys::kDayNum2);
  // 0 is accepted as "no square yet" and becomes square 1 below. A value out of range, such as 14,
  // is reset to 0 and takes the same path.
  if (day < 0 || day > kSquares) {
    log::warnf("weeklyReward on \"{}\": the saved \"{}\" is {}, not a square 1..{}; the calendar starts again at 1",
               gameObject().path(), keys::kDayNum2, day, kSquares);
    day = 0;
  }
  const int d = rewards::today(e);
  if (d == p.getInt(keys::kWeekDay4)) {
    if (p.getInt(keys::kGameModes) != 2) SdkController::OpenYsAdWhenRead(true);
    // Set before the destroy so that Update ignores presses and rewards::underWay does not count
    // this calendar as unclaimed.
    served_ = true;
    e.destroy(&gameObject());
    return;
  }
  transform().setPosition(Vec3{0, 0, 0});
  p.setInt(keys::kWeekDay4, d);
  // Steps to the next square and wraps after the last: 0 gives 1, 4 gives 5, 10 gives 1. This must
  // follow the day check above, or each opening of the hub would advance the calendar.
  day = day >= kSquares ? 1 : day + 1;
  p.setInt(keys::kDayNum2, day);
  ColorPlaneDay();
}

// With day 4, d1 to d3 turn yellow, d4 turns green and the marker moves onto d4. A missing earlier
// square only warns, but without the current square there is no position for the marker, so the
// method stops there.
void weeklyReward::ColorPlaneDay() {
  Engine& e = engine();
  const std::string who = "weeklyReward on \"" + gameObject().path() + "\"";
  for (int n = 1; n < kSquares; ++n) {
    if (n >= day) break;
    if (GameObject* sq = e.find("d" + std::to_string(n)))
      rewards::tint(sq, kYellow, who);
    else
      log::warnf("{}: no calendar square \"d{}\" in the scene", who, n);
  }
  GameObject* current = e.find("d" + std::to_string(day));
  if (!current) {
    log::warnf("{}: no calendar square \"d{}\" in the scene", who, day);
    return;
  }
  rewards::tint(current, kGreen, who);
  if (GameObject* marker = e.find("daySelecter"))
    marker->transform().setPosition(current->transform().position());
  else
    log::warn(who + ": no marker \"daySelecter\" in the scene");
}

void weeklyReward::Update() {
  if (served_) return;
  Engine& e = engine();
  if (!screenPressed(e)) return;
  GameObject* button = objectUnderPointer(e);
  if (!button || !button->compareTag("Button") || button->name() != "b_getRewards") return;
  // Pays before the destroy because GetRewards still uses this object's transform to place the
  // daily panel.
  GetRewards();
  served_ = true;
  e.destroy(&gameObject());
}

void weeklyReward::GetRewards() {
  Engine& e = engine();
  const std::string who = "weeklyReward on \"" + gameObject().path() + "\"";
  if (day == kFirstChestSquare || day == kSquares) {
    GameObject* chest = rewards::spawnAtCamera(e, ChestOpen.get(), who, "ChestOpen");
    if (!chest) return;
    // The type is written on the new copy, not on the template: square 5 gives -100 - 5 = -105 and
    // square 10 gives -110, both rows of kChestTypes. A changed chest square needs a matching row
    // there.
    if (auto* anim = chest->getComponent<ChestAnimOpen>())
      anim->chestType = kLastSquareChestBase - day;
    else
      log::error(who + ": the chest \"" + chest->path() + "\" has no ChestAnimOpen");
    return;
  }
  // Inside this class the name dailyReward means the template field, which hides the component
  // class of the same name.
  GameObject* tpl = dailyReward.get();
  if (!tpl) {
    log::error(who + ": no template set in \"dailyReward\"; nothing to show");
    return;
  }
  GameObject* panel = e.instantiate(tpl, transform().position(), transform().rotation());
  payDailyBundle(panel, who);
}

// ---- dailyRewardOnButton ----

void dailyRewardOnButton::reflect(TypeBuilder<dailyRewardOnButton>& t) {
  t.FLAIL_FIELD(prefsName);
  t.FLAIL_FIELD(ChestOpen);
  t.FLAIL_FIELD(chestType);
  t.FLAIL_FIELD(chestAmount);
  t.FLAIL_FIELD(priceGems);
  t.FLAIL_FIELD(curDay);
  t.FLAIL_MESSAGE(ButtonPress);
  t.FLAIL_MESSAGE(GetReward);
}

std::string dailyRewardOnButton::who() const {
  return "dailyRewardOnButton \"" + prefsName + "\" on \"" + gameObject().path() + "\"";
}

void dailyRewardOnButton::Awake() { startedPosLocal = transform().localPosition(); }

// Runs each frame from Update, so the colour follows gems won or spent elsewhere while the button
// is on screen.
void dailyRewardOnButton::showAffordable() {
  auto* r = getComponent<SpriteRenderer>();
  if (!r) return;
  const bool canPay = profile::store(engine()).getInt(keys::kGem) >= priceGems;
  r->color = canPay ? ownColour_ : Color{0.5f, 0.5f, 0.5f, 1};
}

void dailyRewardOnButton::Start() {
  // The original colour is kept before showAffordable can turn the sprite grey; read later, it
  // could be the grey itself.
  if (auto* r = getComponent<SpriteRenderer>()) ownColour_ = r->color;
  startStep();
}

// Runs at Start and again after each grant. On the second run a video button finds the day it has
// just stored and removes itself, while a priced button only rewrites its price and stays for the
// next purchase.
void dailyRewardOnButton::startStep() {
  Engine& e = engine();
  if (priceGems > 0) {
    textPrice = gameObject().child("t_priceWeap");
    if (!setText(textPrice.get(), std::to_string(priceGems)))
      log::warn(who() + ": no price label \"t_priceWeap\" (a TextMesh child) to show " + std::to_string(priceGems));
    return;
  }
  curDay = rewards::today(e);
  if (prefsName.empty()) {
    log::error(who() + ": a video button without prefsName can never be claimed");
    return;
  }
  if (profile::store(e).getInt(prefsName) == curDay) e.destroy(&gameObject());
}

void dailyRewardOnButton::ButtonPress() {
  Engine& e = engine();
  if (priceGems <= 0) {
    if (std::optional<rewarded::Video> video = rewarded::named(prefsName))
      rewarded::ask(e, *video, who());
    else
      log::error(who() + ": \"" + prefsName + "\" is the parameter of no rewarded video; nothing to show");
    return;
  }
  // Checked again at the press, since the grey colour is only a hint and does not block the
  // button.
  if (profile::store(e).getInt(keys::kGem) < priceGems) {
    ChannelUiShowTip(e, "钻石不足");
    return;
  }
  // A weapon chest is paid for only while the inventory can take its weapon.
  if (chests::paysWeapon(chestType) && inventory::nextItemId(profile::store(e)) == 0) {
    log::error(who() + ": no item id is left for the weapon of the chest; nothing bought");
    ChannelUiShowTip(e, inventory::kNoItemIdTip);
    return;
  }
  GetReward();
  // The first amount is gold and the second gems, so a price of 30 passes 0 and -30 and leaves the
  // gold alone.
  payThroughHub(e, 0, -priceGems, who());
}

void dailyRewardOnButton::GetReward() {
  Engine& e = engine();
  // Stores the day that startStep read, and must come before the startStep call below, which
  // compares this key with today.
  if (!prefsName.empty()) profile::store(e).setInt(prefsName, curDay);
  if (chestType != 0 && ChestOpen) {
    if (GameObject* chest = rewards::spawnAtCamera(e, ChestOpen.get(), who(), "ChestOpen")) {
      if (auto* anim = chest->getComponent<ChestAnimOpen>()) {
        anim->chestType = chestType;
        anim->chestAmount = chestAmount;
      } else {
        log::error(who() + ": the chest \"" + chest->path() + "\" has no ChestAnimOpen");
      }
    }
  }
  startStep();
}

void dailyRewardOnButton::Update() {
  if (priceGems > 0) showAffordable();
  // The video dispatcher moves the button off its resting place to say the video was watched.
  Vec3 at = transform().localPosition();
  // Only x is compared, so a move along y or z alone grants nothing. The position is put back
  // before GetReward; otherwise the next frame would see the button still displaced and grant
  // again.
  if (at.x == startedPosLocal.x) return;
  transform().setLocalPosition(startedPosLocal);
  GetReward();
}

}  // namespace flail

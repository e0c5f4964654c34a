/*
 * Draws, shows and credits the resources of a reward panel. A payout method fills the amount
 * fields through the draw helpers and ends in ShowResource, which writes them to the text objects;
 * SetResource later adds those same stored amounts to the saved profile. The table from kinds()
 * links each saved key to its amount and its text object, so showing, crediting and reflection all
 * follow one list. Amounts are not reset between payouts: a draw that is skipped leaves its field
 * as it was.
 */
#include "game/profile/get_resources.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/store/prefs.h"
#include "engine/ui/components.h"
#include "game/profile/keys.h"
#include "game/profile/panel_advert.h"
#include "game/profile/profile.h"
#include "game/scene/hub_counters.h"
#include "game/scene/scene_util.h"

namespace flail {

namespace profile {
namespace {
DailyPanelAdvert dailyPanelAdvert = nullptr;  // set once, before any engine runs
}  // namespace
void setDailyPanelAdvert(DailyPanelAdvert open) { dailyPanelAdvert = open; }
// Does nothing while no callback has been set.
void openDailyPanelAdvert() {
  if (dailyPanelAdvert) dailyPanelAdvert();
}
}  // namespace profile

namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGreen{0, 1, 0, 1};

// The panel that removes itself 0.2 s after it was credited, and the screens told to refresh.
constexpr const char* kDailyRewardPanel = "DailyReward(Clone)";
constexpr const char* kHub = "Menu";
constexpr const char* kCraftView = "craftItemFirst";
constexpr float kDailyPanelRemoveDelay = 0.2f;

// The whole part of x, saturated to 32 bits.
int truncToInt(float x) {
  // Tested first because NaN fails both comparisons below and converting it to int is undefined.
  if (std::isnan(x)) return 0;
  // The limit is 2^31, which a float holds exactly, unlike the largest int. Anything below it
  // converts without overflow.
  if (x >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (x <= -2147483648.0f) return std::numeric_limits<int>::min();
  return int(x);
}

}  // namespace

const std::array<GetResources::Kind, 14>& GetResources::kinds() {
// Builds a row by pasting names: KIND(keys::kGold, gold) refers to the members goldGet and gold
// and stores both names as strings. The member names are therefore also the reflected field names,
// and renaming a member renames its field.
#define KIND(key, display) {key, #display "Get", &GetResources::display##Get, #display, &GetResources::display}
  // The array size has to grow with each row added, here and in the return type.
  static const std::array<Kind, 14> k{{
      KIND(keys::kGold, gold),
      KIND(keys::kGem, gem),
      KIND(keys::kFireRune, fire),
      KIND(keys::kStarRune, star),
      KIND(keys::kSunRune, sun),
      KIND(keys::kLightningRune, lightning),
      KIND(keys::kWaterRune, water),
      KIND(keys::kScrollUpgrade, scroll),
      KIND(keys::kWood, wood),
      KIND(keys::kIron, iron),
      KIND(keys::kRock, rock),
      KIND(keys::kPowder, powder),
      KIND(keys::kLava, lava),
      KIND(keys::kDiamond, diamond),
  }};
#undef KIND
  return k;
}

void GetResources::Awake() {
  // Leaves one of the two buttons: with ShowReward set the OK button is removed, otherwise the
  // reward button.
  GameObject* drop = ShowReward ? buttonOk.get() : buttonReward.get();
  if (drop) engine().destroy(drop);
}

// ---- draw rules ----

int GetResources::uniform(int lo, int hi) {
  // Both ends can be drawn. Reversed bounds are swapped, and equal bounds return without using a
  // random number.
  if (hi < lo) std::swap(lo, hi);
  if (hi == lo) return lo;
  // range(a, b) is a .. b-1; keep b within 32 bits at the top end.
  if (hi < std::numeric_limits<int>::max()) return engine().random().range(lo, hi + 1);
  // Here hi + 1 would overflow, so the draw runs over lo - 1 .. hi - 1 and the result is moved up
  // by one.
  return engine().random().range(lo - 1, hi) + 1;
}

// From half of n, rounded down, to n: draw(5) gives 2 to 5, draw(1) gives 0 or 1, draw(0) gives 0.
int GetResources::draw(int n) { return uniform(n / 2, n); }

bool GetResources::oneIn(int k) { return engine().random().range(0, k) == 0; }

// ---- draws ----

void GetResources::RandomCraftSource(int num) {
  woodGet = draw(num);
  rockGet = draw(num);
  ironGet = draw(num);
  powderGet = draw(num);
  lavaGet = draw(num);
  diamondGet = draw(num);
}

// Each rune has its own roll, so one payout can bring several kinds or none. A rune that wins its
// roll can still get 0 when num is 0 or 1.
void GetResources::RandomRunesSource(int num) {
  if (oneIn(5)) fireGet = draw(num);
  if (oneIn(4)) starGet = draw(num);
  if (oneIn(3)) sunGet = draw(num);
  if (oneIn(2)) lightningGet = draw(num);
  if (oneIn(2)) waterGet = draw(num);
}

void GetResources::RandomRunes100p(int num) {
  fireGet = draw(num);
  starGet = draw(num);
  sunGet = draw(num);
  lightningGet = draw(num);
  waterGet = draw(num);
}

void GetResources::RandomGoldSource(int num) { goldGet = draw(num); }
void GetResources::RandomGemSource(int num) { gemGet = draw(num); }
void GetResources::RandomGem100p(int num) { gemGet = num; }

void GetResources::RandomScrollChance() {
  if (oneIn(6)) scrollGet = 1;
}

// The argument is ignored: the message sets a single scroll whatever number is sent.
void GetResources::ScrollGet(int) { scrollGet = 1; }

// ---- mode payouts: runes, crafting materials, gold, gems, scroll, in that order ----

namespace {

// The saved story level, or none after logging why the payout is abandoned.
std::optional<int64_t> savedStoryLevel(Engine& engine, const GameObject& panel, const char* payout) {
  std::string text = profile::storyLevelText(profile::store(engine));
  // Callers return on an empty result before drawing anything, so an unreadable level changes no
  // amount.
  if (auto level = profile::parseDecimal(text)) return *level;
  log::errorf("GetResources on \"{}\": {} not paid: the saved \"{}\" is \"{}\", not a decimal number",
              panel.path(), payout, keys::kStoryLevel, text);
  return std::nullopt;
}

}  // namespace

void GetResources::StoryModeRes() {
  auto level = savedStoryLevel(engine(), gameObject(), "the story victory payout");
  if (!level) return;
  const int64_t L = *level;
  RandomRunesSource(2);
  RandomCraftSource(12);
  // Computed in 64 bits and then clamped, so a huge saved level cannot overflow. Level 10 gives
  // top = 3000 and 1500 to 3000 gold.
  const int top = profile::clampToInt32(100 * L + 2000);
  goldGet = uniform(top / 2, top);
  const int g = int(L / 4);
  // Level 10 gives g = 2 and gemTop = 8, so 4 to 8 gems.
  const int gemTop = profile::clampToInt32(int64_t(g) + 6);
  gemGet = uniform(gemTop / 2, gemTop);
  ShowResource();
}

void GetResources::StoryModeResDefeat() {
  auto level = savedStoryLevel(engine(), gameObject(), "the story defeat payout");
  if (!level) return;
  const int64_t L = *level;
  // With 0 a winning roll still draws 0, so this call grants no runes.
  RandomRunesSource(0);
  RandomCraftSource(6);
  // Level 10 gives top = 1000 and 500 to 1000 gold.
  const int top = profile::clampToInt32(50 * L + 500);
  goldGet = uniform(top / 2, top);
  ShowResource();
}

// Values other than 1 and 2 draw nothing; the panel then shows whatever the fields already hold.
void GetResources::MultiplayerModeRes(int wins) {
  if (wins == 1) {
    RandomRunesSource(1);
    RandomCraftSource(9);
    goldGet = uniform(400, 800);
    gemGet = uniform(0, 1);
  } else if (wins == 2) {
    RandomRunesSource(0);
    RandomCraftSource(5);
    goldGet = uniform(270, 540);
    gemGet = 0;
  }
  ShowResource();
}

// For death = 10: runes draw with 3, materials with 12 + 10 = 22 (11 to 22 of each), gold runs
// from 1250 to 2500, and gems use g = 6 (3 to 6).
void GetResources::SurvivalModeRes(int death) {
  const int64_t d = death;
  RandomRunesSource(death / 5 + 1);
  const float scaled = float(death) * 1.2f;  // 32-bit float, as the payout table fixes it
  RandomCraftSource(profile::clampToInt32(int64_t(truncToInt(scaled)) + 10));
  const int top = profile::clampToInt32(200 * d + 500);
  goldGet = uniform(top / 2, top);
  // The extra gem starts at the second defeat: death = 1 gives 0, death = 2 gives 2.
  const int g = death / 2 + (death > 1 ? 1 : 0);
  gemGet = draw(g);
  ShowResource();
}

// Only fills and shows the amounts; the profile is not credited until SetResource is called.
void GetResources::DailyReward() {
  RandomRunes100p(5);
  RandomCraftSource(50);
  goldGet = uniform(4000, 8000);
  gemGet = 25;
  RandomScrollChance();
  ShowResource();
  if (GameObject* hub = engine().find(kHub))
    if (auto* counters = hub->getComponent<GoldGemCounters>()) counters->SetGoldGem(0, 0);
}

// ---- showing ----

void GetResources::ShowResource() {
  for (const Kind& k : kinds()) {
    GameObject* text = (this->*k.display).get();
    const int num = this->*k.amount;
    if (!text) {
      // A missing text object matters only if there is something to show, so zero amounts pass
      // silently.
      if (num > 0)
        log::warnf("GetResources on \"{}\": pays {} \"{}\" but has no text object to show it",
                   gameObject().path(), num, k.key);
      continue;
    }
    ShowPref(text, num);
  }
}

void GetResources::ShowPref(GameObject* text, int num) {
  // An amount of 0 leaves the text as the scene set it rather than writing "0".
  if (!text || num <= 0) return;
  if (!setText(text, std::to_string(num), kWhite))
    log::warnf("GetResources on \"{}\": \"{}\" has no text to show {}", gameObject().path(), text->path(), num);
  // The partner is found by name: a text object named "gold" pairs with "gold2", which gets the
  // tripled amount. The product is taken in 64 bits so that it cannot overflow.
  if (GameObject* tripled = engine().find(text->name() + "2"))
    setText(tripled, std::to_string(int64_t(num) * 3), kGreen);
}

// ---- crediting ----

void GetResources::SetResource(bool isDouble) {
  if (isGet) return;
  isGet = isDouble;
  for (const Kind& k : kinds()) SavePref(isDouble, this->*k.amount, k.key);

  // All amounts are saved by this point. The daily panel, the hub and the craft view are each
  // optional and are handled only if found.
  Engine& e = engine();
  if (GameObject* daily = e.find(kDailyRewardPanel)) {
    profile::openDailyPanelAdvert();
    e.destroy(daily, kDailyPanelRemoveDelay);
  }
  if (GameObject* hub = e.find(kHub))
    if (auto* counters = hub->getComponent<GoldGemCounters>()) counters->SetGoldGem(0, 0);
  if (GameObject* craft = e.find(kCraftView)) e.sendMessage(craft, "UpdateResourceView");
}

void GetResources::SavePref(bool isDouble, int num, const std::string& prefName) {
  if (num < 1) return;
  // isDouble credits three times the amount, matching the figure ShowPref writes to the partner
  // text: 40 is credited as 40 or as 120.
  profile::addInt(profile::store(engine()), prefName, isDouble ? int64_t(num) * 3 : int64_t(num));
}

void GetResources::reflect(TypeBuilder<GetResources>& t) {
  t.FLAIL_FIELD(ShowReward);
  // Amounts and text objects are registered from the table, so a new row needs no further line
  // here.
  for (const Kind& k : kinds()) t.field(k.amountName, k.amount);
  for (const Kind& k : kinds()) t.field(k.displayName, k.display);
  t.FLAIL_FIELD(buttonOk);
  t.FLAIL_FIELD(buttonReward);
  t.FLAIL_FIELD(isGet);

  t.FLAIL_MESSAGE(RandomCraftSource);
  t.FLAIL_MESSAGE(RandomRunesSource);
  t.FLAIL_MESSAGE(RandomRunes100p);
  t.FLAIL_MESSAGE(RandomGoldSource);
  t.FLAIL_MESSAGE(RandomGemSource);
  t.FLAIL_MESSAGE(RandomGem100p);
  t.FLAIL_MESSAGE(RandomScrollChance);
  t.FLAIL_MESSAGE(ScrollGet);
  t.FLAIL_MESSAGE(StoryModeRes);
  t.FLAIL_MESSAGE(StoryModeResDefeat);
  t.FLAIL_MESSAGE(MultiplayerModeRes);
  t.FLAIL_MESSAGE(SurvivalModeRes);
  t.FLAIL_MESSAGE(DailyReward);
  t.FLAIL_MESSAGE(ShowResource);
  t.FLAIL_MESSAGE(SetResource);
}

void registerProfileResourcesComponents(TypeRegistry& types) {
  // Looked up by name first, so a repeated call does not register the type twice.
  if (!types.find("GetResources")) types.FLAIL_TYPE(GetResources);
}

}  // namespace flail

// The reward panel: payout ranges of every mode, showing, crediting once or three times over,
// and the screens it refreshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "game/profile/get_resources.h"
#include "game/profile/keys.h"
#include "game/scene/hub_counters.h"
#include "game/services/sdk_controller.h"
#include "support/fixture.h"

namespace flail {
namespace {

// Stand-ins for the hub's counters and the crafting view, which a credited panel refreshes.
class FakeHub : public Component, public GoldGemCounters {
 public:
  // Keeps the arguments of each call in order, so a test can check both how often the counters
  // were refreshed and with what.
  std::vector<std::pair<int, int>> calls;
  void SetGoldGem(int gold, int gem) override { calls.emplace_back(gold, gem); }
};
class FakeCraftView : public Component {
 public:
  int refreshed = 0;
  void UpdateResourceView() { ++refreshed; }
  // Registers the method as a message, so it can be reached by its name. The counters are reached
  // through an interface instead.
  static void reflect(TypeBuilder<FakeCraftView>& t) { t.FLAIL_MESSAGE(UpdateResourceView); }
};

// Saved key, display name, amount field: the panel's kinds as the content names them.
struct KindNames {
  const char* key;
  const char* display;
  const char* amount;
};
// The three names often differ: the fire rune is saved as "fireRune", shown by the field "fire"
// and counted in "fireGet". The display name also serves as the name of the label object, with "2"
// added for the tripled label.
const KindNames kKinds[] = {
    {"gold", "gold", "goldGet"},         {"gem", "gem", "gemGet"},
    {"fireRune", "fire", "fireGet"},     {"starRune", "star", "starGet"},
    {"sunRune", "sun", "sunGet"},        {"lightningRune", "lightning", "lightningGet"},
    {"waterRune", "water", "waterGet"},  {"scrollUpgrade", "scroll", "scrollGet"},
    {"wood", "wood", "woodGet"},         {"rock", "rock", "rockGet"},
    {"iron", "iron", "ironGet"},         {"powder", "powder", "powderGet"},
    {"lava", "lava", "lavaGet"},         {"diamond", "diamond", "diamondGet"},
};
// Runes and crafting materials are paid as groups, so with() can give each group one range. Gold,
// gems and scrolls are listed one by one.
const char* const kRunes[] = {"fireGet", "starGet", "sunGet", "lightningGet", "waterGet"};
const char* const kCrafts[] = {"woodGet", "rockGet", "ironGet", "powderGet", "lavaGet", "diamondGet"};

class PanelTest : public ::testing::Test {
 protected:
  // The type registry is global and outlives this suite. The lookup keeps a repeated run in the
  // same process from adding the types twice.
  static void SetUpTestSuite() {
    TypeRegistry& t = TypeRegistry::global();
    if (!t.find("TestFakeHub")) t.add<FakeHub>("TestFakeHub");
    if (!t.find("TestFakeCraftView")) t.add<FakeCraftView>("TestFakeCraftView");
  }

  test::GameFixture f;
  Engine& e() { return f.engine(); }
  Prefs& prefs() { return f.prefs(); }

  // A panel with a text object per kind; with `tripled`, also the video button's "…2" labels.
  GetResources* makePanel(const std::string& name = "Panel", bool tripled = false) {
    GameObject* root = e().createObject(name);
    // Stays null without `tripled`, which is also what keeps the loop below from making the second
    // labels.
    GameObject* button = tripled ? e().createObject("b_receive2", root) : nullptr;
    auto* panel = root->addComponent<GetResources>();
    for (const KindNames& k : kKinds) {
      GameObject* text = e().createObject(k.display, root);
      // The dash marks a label nobody has written to, so a test can tell an untouched label from
      // one showing "0".
      text->addComponent<TextMesh>()->text = "-";
      // The panel's field is given as a path and resolved at once, so the text object has to exist
      // by now.
      setField(*panel, k.display, text->path());
      if (button) e().createObject(std::string(k.display) + "2", button)->addComponent<TextMesh>()->text = "-";
    }
    return panel;
  }

  // Sets a field from json by name, with a resolver that turns a path into the live object.
  // Template references resolve to null, so this helper cannot set a field that refers to a
  // template.
  static void setField(GetResources& p, const std::string& field, const json& value) {
    struct Resolver : RefResolver {
      Engine& e;
      explicit Resolver(Engine& en) : e(en) {}
      GameObject* object(const std::string& path) override { return e.findPath(path); }
      GameObject* templateRoot(const std::string&) override { return nullptr; }
    } r(p.engine());
    p.type().field(field)->set(p, value, r);
  }
  static int amount(const GetResources& p, const std::string& field) { return p.type().field(field)->get(p).get<int>(); }
  // Goes through kinds(), whose entries hold member pointers, so a kind added there is cleared
  // here as well.
  static void clearAmounts(GetResources& p) {
    for (const auto& k : GetResources::kinds()) p.*k.amount = 0;
  }
  static std::string text(GameObject* o) { return o->getComponent<TextMesh>()->text; }
  static Color color(GameObject* o) { return o->getComponent<TextMesh>()->color; }
};

// ---------------------------------------------------------------------------------------------
// Payout ranges: every mode drawn many times on a fresh panel; every amount stays in its range,
// narrow ranges reach both ends, wide ones come close to both; amounts a mode does not pay stay 0.

struct Range {
  // Both ends are included.
  int lo, hi;
};
struct ModeCase {
  const char* name;
  const char* storyLevel;  // saved before drawing; null: the profile never saved one
  std::function<void(GetResources&)> run;
  std::map<std::string, Range> ranges;  // every amount field not listed must stay 0
};

// emplace() does not replace an existing entry, so an amount already listed in `m` keeps its own
// range over that of its group.
std::map<std::string, Range> with(std::map<std::string, Range> m, Range runes, Range crafts) {
  for (const char* r : kRunes) m.emplace(r, runes);
  for (const char* c : kCrafts) m.emplace(c, crafts);
  return m;
}

TEST_F(PanelTest, EveryPayoutStaysInItsRange) {
  // For the drawn amounts the low end is half the high end, rounded down: a draw of 85 pays 42 to
  // 85 and a draw of 7 pays 3 to 7. The high end of gold grows steadily, in a story win as 2000 +
  // 100 per level (2800 at level 8) and in survival as 500 + 200 per kill (1900 at 7 kills). Most
  // rune ranges start at 0 because a rune's chance can miss; the daily reward and the 100p draw
  // leave nothing to chance and start higher.
  const std::vector<ModeCase> cases = {
      {"story win, level 1", "1", [](GetResources& p) { p.StoryModeRes(); },
       with({{"goldGet", {1050, 2100}}, {"gemGet", {3, 6}}}, {0, 2}, {6, 12})},
      {"story win, level 8", "8", [](GetResources& p) { p.StoryModeRes(); },
       with({{"goldGet", {1400, 2800}}, {"gemGet", {4, 8}}}, {0, 2}, {6, 12})},
      {"story win, level 30", "30", [](GetResources& p) { p.StoryModeRes(); },
       with({{"goldGet", {2500, 5000}}, {"gemGet", {6, 13}}}, {0, 2}, {6, 12})},
      {"story win, level never saved (as level 1)", nullptr, [](GetResources& p) { p.StoryModeRes(); },
       with({{"goldGet", {1050, 2100}}, {"gemGet", {3, 6}}}, {0, 2}, {6, 12})},
      {"story defeat, level 4", "4", [](GetResources& p) { p.StoryModeResDefeat(); },
       with({{"goldGet", {350, 700}}}, {0, 0}, {3, 6})},
      {"story defeat, level 1", "1", [](GetResources& p) { p.StoryModeResDefeat(); },
       with({{"goldGet", {275, 550}}}, {0, 0}, {3, 6})},
      {"multiplayer win", "1", [](GetResources& p) { p.MultiplayerModeRes(1); },
       with({{"goldGet", {400, 800}}, {"gemGet", {0, 1}}}, {0, 1}, {4, 9})},
      {"multiplayer loss", "1", [](GetResources& p) { p.MultiplayerModeRes(2); },
       with({{"goldGet", {270, 540}}}, {0, 0}, {2, 5})},
      {"multiplayer, other code", "1", [](GetResources& p) { p.MultiplayerModeRes(3); }, {}},
      {"survival, 0 kills", "", [](GetResources& p) { p.SurvivalModeRes(0); },
       with({{"goldGet", {250, 500}}}, {0, 1}, {5, 10})},
      {"survival, 1 kill", "", [](GetResources& p) { p.SurvivalModeRes(1); },
       with({{"goldGet", {350, 700}}}, {0, 1}, {5, 11})},
      {"survival, 2 kills", "", [](GetResources& p) { p.SurvivalModeRes(2); },
       with({{"goldGet", {450, 900}}, {"gemGet", {1, 2}}}, {0, 1}, {6, 12})},
      {"survival, 7 kills", "", [](GetResources& p) { p.SurvivalModeRes(7); },
       with({{"goldGet", {950, 1900}}, {"gemGet", {2, 4}}}, {0, 2}, {9, 18})},
      {"survival, 25 kills", "", [](GetResources& p) { p.SurvivalModeRes(25); },
       with({{"goldGet", {2750, 5500}}, {"gemGet", {6, 13}}}, {0, 6}, {20, 40})},
      {"daily reward", "", [](GetResources& p) { p.DailyReward(); },
       with({{"goldGet", {4000, 8000}}, {"gemGet", {25, 25}}, {"scrollGet", {0, 1}}}, {2, 5}, {25, 50})},
      // the chest opening's draws, by amount
      {"chest materials 85", "", [](GetResources& p) { p.RandomCraftSource(85); }, with({}, {0, 0}, {42, 85})},
      {"chest runes 7", "", [](GetResources& p) { p.RandomRunes100p(7); }, with({}, {3, 7}, {0, 0})},
      {"gold draw 5", "", [](GetResources& p) { p.RandomGoldSource(5); }, {{"goldGet", {2, 5}}}},
      {"gem draw 12", "", [](GetResources& p) { p.RandomGemSource(12); }, {{"gemGet", {6, 12}}}},
      {"gem draw 0", "", [](GetResources& p) { p.RandomGemSource(0); }, {}},
      {"gems exactly 30", "", [](GetResources& p) { p.RandomGem100p(30); }, {{"gemGet", {30, 30}}}},
      {"scroll chance", "", [](GetResources& p) { p.RandomScrollChance(); }, {{"scrollGet", {0, 1}}}},
      {"scroll always", "", [](GetResources& p) { p.ScrollGet(9); }, {{"scrollGet", {1, 1}}}},
  };
  // An end value that turns up once in 60 draws is expected about 50 times in 3000, enough to
  // demand that narrow ranges reach both ends.
  constexpr int kDraws = 3000;
  GetResources* panel = makePanel();
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A missing key and an empty text are different cases: without the key a story payout counts
    // as level 1, while an empty text abandons it. The survival rows save the empty text and must
    // pay all the same.
    if (c.storyLevel) prefs().setString(keys::kStoryLevel, c.storyLevel);
    else prefs().deleteKey(keys::kStoryLevel);
    std::map<std::string, Range> seen;
    for (int i = 0; i < kDraws; ++i) {
      // One panel serves all rows. A rune whose chance misses keeps its old value, so without this
      // an earlier payout would be counted again.
      clearAmounts(*panel);
      c.run(*panel);
      for (const KindNames& k : kKinds) {
        int v = amount(*panel, k.amount);
        // The first draw sets both ends and later draws can only widen them. Starting from 0
        // instead would hide a low end that was never reached.
        auto [it, fresh] = seen.emplace(k.amount, Range{v, v});
        it->second.lo = std::min(it->second.lo, v);
        it->second.hi = std::max(it->second.hi, v);
      }
    }
    for (const KindNames& k : kKinds) {
      // An amount the row does not list has to be 0 in all the draws.
      auto want = c.ranges.count(k.amount) ? c.ranges.at(k.amount) : Range{0, 0};
      Range got = seen.at(k.amount);
      EXPECT_GE(got.lo, want.lo) << k.amount;
      EXPECT_LE(got.hi, want.hi) << k.amount;
      const int width = want.hi - want.lo;
      // Wide ranges may miss their ends by a thirtieth of the width. Gold from 1050 to 2100 is
      // 1050 wide, which allows 35: the lowest draw must be at most 1085 and the highest at least
      // 2065.
      const int slack = width <= 60 ? 0 : width / 30;
      EXPECT_LE(got.lo, want.lo + slack) << k.amount << " never came near its lowest value";
      EXPECT_GE(got.hi, want.hi - slack) << k.amount << " never came near its highest value";
    }
  }
  log::drain();
}

// Each rune has its own chance, in the order fire 1 in 5, star 1 in 4, sun 1 in 3, lightning and
// water 1 in 2; a rune whose chance misses keeps the value it held.
TEST_F(PanelTest, RuneChancesAndMissedRunesKeepTheirValue) {
  GetResources* panel = makePanel();
  constexpr int kDraws = 8000;
  const std::pair<const char*, double> odds[] = {
      {"fireGet", 1.0 / 5}, {"starGet", 1.0 / 4}, {"sunGet", 1.0 / 3}, {"lightningGet", 1.0 / 2}, {"waterGet", 1.0 / 2}};
  std::map<std::string, int> hits;
  for (int i = 0; i < kDraws; ++i) {
    // 77 is a marker the draw below cannot produce, so a rune still holding it was missed.
    for (const auto& k : GetResources::kinds()) panel->*k.amount = 77;
    panel->RandomRunesSource(0);  // a draw of 0 is 0: a hit turns 77 into 0
    for (auto [field, p] : odds) {
      int v = amount(*panel, field);
      ASSERT_TRUE(v == 0 || v == 77) << field << " = " << v;
      if (v == 0) ++hits[field];
    }
    // Gold and wood stand for the kinds a rune draw must leave alone.
    EXPECT_EQ(panel->goldGet, 77);
    EXPECT_EQ(panel->woodGet, 77);
  }
  // At a chance of 1 in 2, the share of hits in 8000 draws has a standard deviation of about
  // 0.0056, so the tolerance of 0.025 is more than four of them.
  for (auto [field, p] : odds) EXPECT_NEAR(double(hits[field]) / kDraws, p, 0.025) << field;
}

TEST_F(PanelTest, DailyScrollComesOnceInSixAndRunesAlwaysPay) {
  GetResources* panel = makePanel();
  constexpr int kDraws = 6000;
  int scrolls = 0;
  for (int i = 0; i < kDraws; ++i) {
    clearAmounts(*panel);
    panel->DailyReward();
    // After clearing, the amount is 0 or 1, so the sum counts the bundles that held a scroll.
    scrolls += panel->scrollGet;
    // In the daily bundle each rune is paid without a roll, so even the lowest draw gives 2.
    for (const char* r : kRunes) ASSERT_GE(amount(*panel, r), 2) << r;
    ASSERT_EQ(panel->gemGet, 25);
  }
  EXPECT_NEAR(double(scrolls) / kDraws, 1.0 / 6, 0.02);
}

// A story payout needs a decimal "StoryLevel"; anything else abandons it with an error naming the
// key and the value, and draws nothing.
TEST_F(PanelTest, StoryPayoutWithoutADecimalLevelIsAbandoned) {
  GetResources* panel = makePanel();
  // "1a" and " 2" would pass a reader that skips blanks or stops at the first letter, and the last
  // one does not fit in an int. The whole text has to be a number.
  const char* bad[] = {"", "abc", "1a", " 2", "99999999999"};
  for (const char* level : bad) {
    // Winning and losing are separate methods that both read the level, so each has to refuse it.
    for (bool victory : {true, false}) {
      SCOPED_TRACE(std::string(victory ? "victory, " : "defeat, ") + '"' + level + '"');
      prefs().setString(keys::kStoryLevel, level);
      log::drain();
      victory ? panel->StoryModeRes() : panel->StoryModeResDefeat();
      // The level is checked before the first draw. If gold were drawn first, it would remain on
      // the abandoned panel.
      for (const KindNames& k : kKinds) EXPECT_EQ(amount(*panel, k.amount), 0) << k.amount;
      bool named = false;
      for (const log::Line& l : log::drain())
        named |= l.level == log::Level::Error && l.text.find("\"StoryLevel\" is \"" + std::string(level) + "\"") != std::string::npos;
      EXPECT_TRUE(named) << "no error naming the saved level";
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Crediting

TEST_F(PanelTest, CreditingOnceThenTripledAfterAVideo) {
  struct Case {
    std::vector<bool> claims;  // SetResource arguments, in order
    int times;                 // how many times over each amount ends up credited
    bool closed;               // isGet afterwards
  };
  // A plain claim credits the amounts once and leaves the panel open. A video claim credits them
  // three times and closes it, after which no claim counts. So a plain claim followed by a video
  // claim gives 1 + 3 = 4, and repeating the pair adds nothing.
  const Case cases[] = {
      {{false}, 1, false},
      {{false, true}, 4, true},        // a plain claim, then the video claim on top
      {{false, true, false, true}, 4, true},
      {{true}, 3, true},
      {{true, false}, 3, true},
      {{true, true}, 3, true},
      {{false, false}, 2, false},      // each plain claim credits again
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.claims));
    // Each row gets a new panel because isGet stays set once a video claim has closed it. The
    // number keeps the names apart while the earlier panels still exist.
    GetResources* panel = makePanel("Panel" + std::to_string(n++));
    int a = 1;
    // Distinct amounts reveal an amount credited under another kind's key.
    for (const auto& k : GetResources::kinds()) panel->*k.amount = a++;  // 1 .. 14, distinct
    std::map<std::string, int> before;
    for (const auto& k : GetResources::kinds()) {
      prefs().setInt(k.key, k.key == std::string("gold") ? -500 : 10);  // a negative balance is added to too
      before[k.key] = prefs().getInt(k.key);
    }
    for (bool isDouble : c.claims) panel->SetResource(isDouble);
    // The amounts on the panel are not changed by claiming, so they can still serve as the unit
    // here.
    for (const auto& k : GetResources::kinds())
      EXPECT_EQ(prefs().getInt(k.key), before[k.key] + c.times * (panel->*k.amount)) << k.key;
    EXPECT_EQ(panel->isGet, c.closed);
  }
}

TEST_F(PanelTest, AmountsBelowOneAreNotCredited) {
  GetResources* panel = makePanel();
  panel->goldGet = -40;
  panel->gemGet = 0;
  panel->woodGet = 3;
  prefs().setInt(keys::kGold, 100);
  // The tripled claim turns 3 wood into 9. The -40 gold must not be taken from the balance, which
  // would otherwise fall from 100 to -20.
  panel->SetResource(true);
  EXPECT_EQ(prefs().getInt(keys::kGold), 100);
  // Reading the number cannot show this, because an absent key and a stored 0 both read as 0.
  EXPECT_FALSE(prefs().hasKey(keys::kGem)) << "a zero amount wrote its key";
  EXPECT_FALSE(prefs().hasKey(keys::kRock));
  EXPECT_EQ(prefs().getInt(keys::kWood), 9);
  panel->SavePref(false, 0, keys::kLava);
  EXPECT_FALSE(prefs().hasKey(keys::kLava));
  // The same rule holds for a direct call: 2 tripled is stored as 6, while the amount of 0 above
  // did not create the key.
  panel->SavePref(true, 2, keys::kLava);
  EXPECT_EQ(prefs().getInt(keys::kLava), 6);
}

TEST_F(PanelTest, HugeSumsStopAtTheLargestBalance) {
  GetResources* panel = makePanel();
  panel->goldGet = std::numeric_limits<int>::max();
  prefs().setInt(keys::kGold, 5);
  // Tripling the largest int overflows even before the balance of 5 is added, so both steps have
  // to be bounded. A wrapped sum could leave the player with a negative balance.
  panel->SetResource(true);
  EXPECT_EQ(prefs().getInt(keys::kGold), std::numeric_limits<int>::max());
}

// After crediting, the hub's counters and the crafting view are refreshed; the daily reward panel
// asks for the native video placement and goes 0.2 s later.
TEST_F(PanelTest, CreditingRefreshesTheHubAndCraftingAndClosesTheDailyPanel) {
  auto* hub = e().createObject("Menu")->addComponent<FakeHub>();
  auto* craft = e().createObject("craftItemFirst")->addComponent<FakeCraftView>();
  GetResources* daily = makePanel("DailyReward(Clone)");
  // A Ref turns false when its object is destroyed, which is how the removal is observed below.
  // The raw pointer would dangle.
  Ref<GameObject> dailyObj = &daily->gameObject();
  daily->DailyReward();
  // Showing the bundle refreshes the counters once already, before anything is claimed, so the
  // claim below has to bring the second call.
  ASSERT_EQ(hub->calls.size(), 1u) << "the daily bundle refreshes the hub's counters once shown";
  // Checks the starting state, since the flag is read through a static function and a value
  // already set would make the later check meaningless.
  ASSERT_FALSE(SdkController::isOpenAdWhenRead());

  daily->SetResource(false);
  // Both calls pass zeros although gold has been credited by the second, so the arguments are not
  // the amounts paid.
  EXPECT_EQ(hub->calls, (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}}));
  EXPECT_EQ(craft->refreshed, 1);
  EXPECT_TRUE(SdkController::isOpenAdWhenRead());
  // 4000 is the lowest gold the daily reward pays, and a plain claim credits it once.
  EXPECT_GE(prefs().getInt(keys::kGold), 4000);

  f.frames(6, 0.025f);  // 0.15 s
  EXPECT_TRUE(dailyObj) << "removed before 0.2 s";
  // Ten frames make 0.25 s in all. The two checks lie 0.05 s on either side of the delay, so
  // rounding in the summed frame times cannot tip them.
  f.frames(4, 0.025f);
  EXPECT_FALSE(dailyObj) << "still there after 0.25 s";
}

TEST_F(PanelTest, CreditingWithoutTheOptionalScreensOnlyCredits) {
  // Neither a hub nor a crafting view exists in this test, so the refresh after crediting has to
  // cope with finding none.
  GetResources* panel = makePanel();
  Ref<GameObject> obj = &panel->gameObject();
  panel->goldGet = 7;
  panel->SetResource(false);
  f.frames(30);
  EXPECT_EQ(prefs().getInt(keys::kGold), 7);
  EXPECT_TRUE(obj) << "an ordinary panel never removes itself";
  EXPECT_FALSE(SdkController::isOpenAdWhenRead());
}

// ---------------------------------------------------------------------------------------------
// Showing

TEST_F(PanelTest, ShowsAmountsWhiteAndTripledLabelsGreen) {
  GetResources* panel = makePanel("Panel", /*tripled=*/true);
  panel->goldGet = 1234;
  panel->woodGet = 5;
  panel->gemGet = 0;
  panel->lavaGet = -3;
  // Showing only writes labels. The profile is not touched until SetResource() is called.
  panel->ShowResource();
  EXPECT_EQ(text(e().find("gold")), "1234");
  EXPECT_EQ(color(e().find("gold")), Color(1, 1, 1, 1));
  // The second label promises what a video claim pays: 3 × 1234 = 3702.
  EXPECT_EQ(text(e().find("gold2")), "3702");
  EXPECT_EQ(color(e().find("gold2")), Color(0, 1, 0, 1));
  EXPECT_EQ(text(e().find("wood")), "5");
  EXPECT_EQ(text(e().find("wood2")), "15");
  for (const char* untouched : {"gem", "gem2", "lava", "lava2", "diamond", "diamond2"})
    EXPECT_EQ(text(e().find(untouched)), "-") << untouched << " changed for an amount below 1";
}

TEST_F(PanelTest, WithoutTripledLabelsOnlyTheAmountChanges) {
  GetResources* panel = makePanel();
  panel->gemGet = 9;
  panel->ShowResource();
  EXPECT_EQ(text(e().find("gem")), "9");
  // Showing must skip the missing tripled labels rather than create them.
  EXPECT_EQ(e().find("gem2"), nullptr);
}

TEST_F(PanelTest, ChestDrawsAreInvokedByName) {
  GetResources* panel = makePanel();
  GameObject* o = &panel->gameObject();
  // The whole sequence uses method names as text, so renaming one of these methods breaks it
  // without a compile error.
  e().sendMessage(o, "RandomGem100p", MessageArg(7));
  // The argument does not set the number of scrolls: 5 is passed and one scroll is paid.
  e().sendMessage(o, "ScrollGet", MessageArg(5));
  // A draw of 2 pays 1 or 2 of each material, so none of the six can end up missing from the
  // profile.
  e().sendMessage(o, "RandomCraftSource", MessageArg(2));
  e().sendMessage(o, "ShowResource");
  // A plain claim, so the balances checked below are the drawn amounts and not three times as
  // much.
  e().sendMessage(o, "SetResource", MessageArg(false));
  EXPECT_EQ(prefs().getInt(keys::kGem), 7);
  EXPECT_EQ(prefs().getInt(keys::kScrollUpgrade), 1);
  for (const char* m : {"wood", "rock", "iron", "powder", "lava", "diamond"}) {
    EXPECT_GE(prefs().getInt(m), 1) << m;
    EXPECT_LE(prefs().getInt(m), 2) << m;
  }
  EXPECT_EQ(text(e().find("gem")), "7");
}

// ---------------------------------------------------------------------------------------------
// The end-of-fight panel template

TEST_F(PanelTest, TemplateKeepsOneClaimButton) {
  for (bool showReward : {true, false}) {
    SCOPED_TRACE(showReward ? "video button kept" : "plain button kept");
    GameObject* tmpl = e().templateRoot("GetResourcesPlayMode");
    ASSERT_NE(tmpl, nullptr);
    auto* proto = tmpl->getComponent<GetResources>();
    ASSERT_TRUE(proto->buttonOk);
    ASSERT_TRUE(proto->buttonReward);
    // Set on the template, because the copy takes its value from there. The change remains for
    // later copies, so each round sets it explicitly.
    proto->ShowReward = showReward;
    GameObject* copy = e().instantiate("GetResourcesPlayMode", Vec3{0, 0, 0}, 0);
    auto* panel = copy->getComponent<GetResources>();
    // Taken before the first frame, in which the panel removes one of its two buttons. The Ref to
    // the removed one then turns false.
    Ref<GameObject> ok = panel->buttonOk, reward = panel->buttonReward;
    f.frames(1);
    EXPECT_EQ(bool(ok), !showReward);
    EXPECT_EQ(bool(reward), showReward);
  }
}

TEST_F(PanelTest, TemplateShowsAMultiplayerWinOnItsLabels) {
  GameObject* copy = e().instantiate("GetResourcesPlayMode", Vec3{0, 0, 0}, 0);
  auto* panel = copy->getComponent<GetResources>();
  // A label reference missing from the template would leave its amount unseen, so all the kinds
  // are checked before any are paid.
  for (const KindNames& k : kKinds) ASSERT_EQ(panel->type().field(k.display)->get(*panel).is_null(), false) << k.display;
  panel->MultiplayerModeRes(1);
  // ShowResource() is not called here: the payout and the first frame have to fill the labels by
  // themselves.
  f.frames(1);
  EXPECT_EQ(text(e().find("gold")), std::to_string(panel->goldGet));
  // A win pays at least 400 gold and 4 wood, so these labels are written whatever is drawn. Gems
  // can come out as 0, which leaves their label unchanged, and are not checked.
  EXPECT_EQ(text(e().find("gold2")), std::to_string(3 * panel->goldGet));
  EXPECT_EQ(text(e().find("wood2")), std::to_string(3 * panel->woodGet));
  e().sendMessage(copy, "SetResource", MessageArg(false));
  // The profile held no gold before, so after one plain claim the balance equals the amount on the
  // panel.
  EXPECT_EQ(prefs().getInt(keys::kGold), panel->goldGet);
  EXPECT_EQ(prefs().getInt(keys::kWood), panel->woodGet);
}

}  // namespace
}  // namespace flail

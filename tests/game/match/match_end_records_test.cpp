// What a victory and a defeat record and pay in each kind of fight.
#include <limits>
#include <map>

#include "game/match/match_end_test_support.h"
#include "game/match/victory_dialog.h"
#include "game/match/victory_main_prefab.h"

namespace flail::test {
namespace {

// One row of the table: a kind of fight, how it ends and what must be left behind. A row with all
// three mode flags false is a training fight.
struct EndCase {
  const char* what;
  bool story, multiplayer, survival;
  bool won;
  // It matters for the survival record, which only a defeat can raise: with 9 saved, a defeat at
  // 12 kills stores 12 and one at 5 leaves 9. A victory at 12 leaves 9 as well.
  int kills;                              // deathNum at the end
  std::map<std::string, int> intsBefore;  // besides "StoryLevel" = "5"
  std::map<std::string, int> intsAfter;   // checked after the end
  // Only a story victory moves it, from "5" to "6".
  std::string storyLevelAfter;
  // Story and multiplayer pay for either result, survival only for a defeat, training for neither.
  bool pays;
  std::vector<std::string> events;  // "rank" is drawn, so its event is checked apart
};

class MatchEndRecords : public MatchEnd, public ::testing::WithParamInterface<EndCase> {};

TEST_P(MatchEndRecords, RecordsAndPayout) {
  const EndCase& c = GetParam();
  prefs().setString(keys::kStoryLevel, "5");
  for (auto& [k, v] : c.intsBefore) prefs().setInt(k, v);
  // Starts at the opposite of the expected result, so the end has to write it.
  prefs().setInt(keys::kLastWin, c.won ? 0 : 1);
  fight(c.story, c.multiplayer, c.survival);
  frames(1);
  mc->deathNum = c.kills;  // after the frame step, which would end a fight that reached its target

  c.won ? mc->Victory() : mc->Defeat();

  EXPECT_TRUE(mc->gameEnd);
  EXPECT_EQ(prefs().getInt(keys::kLastWin), c.won ? 1 : 0);
  // Only the keys a row names are checked. keys::kWinCoef, for instance, goes from 6 to 7 on a
  // multiplayer victory and to 5 on a defeat, and is held between 0 and 15: 15 stays 15 and 0
  // stays 0.
  for (auto& [k, v] : c.intsAfter) EXPECT_EQ(prefs().getInt(k), v) << k;
  EXPECT_EQ(prefs().getString(keys::kStoryLevel), c.storyLevelAfter);
  EXPECT_FALSE(canvas->activeSelf());

  const char* screenName = c.won ? "victoryMainPrefab" : "defeatMainPrefab";
  GameObject* screen = engine().find(screenName);
  ASSERT_NE(screen, nullptr);
  // As a child of the camera with no offset, the screen moves along with the view.
  EXPECT_EQ(screen->parent(), camera);
  EXPECT_EQ(screen->transform().localPosition(), (Vec3{0, 0, 0}));
  ASSERT_NE(panel(), nullptr);
  EXPECT_EQ(drawn(*panel()) > 0, c.pays);
  EXPECT_EQ(prefs().getInt(keys::kGold), 0) << "a payout is only drawn until a claim";

  if (c.multiplayer && c.won) {
    // The gain is random, 9 to 21, so it is checked as a range. at() throws on a missing key: each
    // multiplayer victory row must give keys::kRank, and keys::kWins as 3 to match the fixed
    // "victory=4" below.
    int rank = prefs().getInt(keys::kRank) - c.intsBefore.at(keys::kRank);
    EXPECT_GE(rank, 9);
    EXPECT_LE(rank, 21);
    EXPECT_EQ(events, (std::vector<std::string>{"self_online score=" + std::to_string(prefs().getInt(keys::kRank)),
                                                "self_online victory=4"}));
  } else {
    EXPECT_EQ(events, c.events);
  }
}

// The table of every kind of fight and its end.
INSTANTIATE_TEST_SUITE_P(
    EveryMode, MatchEndRecords,
    ::testing::Values(
        EndCase{"story_won", true, false, false, true, 1, {}, {{keys::kShowOnline, 0}}, "6", true, {}},
        EndCase{"story_lost", true, false, false, false, 0, {}, {}, "5", true, {}},
        EndCase{"mp_won", false, true, false, true, 1,
                {{keys::kWins, 3}, {keys::kRank, 100}, {keys::kWinCoef, 6}, {keys::kLose, 2}},
                {{keys::kWins, 4}, {keys::kWinCoef, 7}, {keys::kLose, 2}}, "5", true, {}},
        EndCase{"mp_won_coef_at_14", false, true, false, true, 1, {{keys::kWins, 3}, {keys::kRank, 100}, {keys::kWinCoef, 14}},
                {{keys::kWinCoef, 15}}, "5", true, {}},
        EndCase{"mp_won_coef_at_15", false, true, false, true, 1, {{keys::kWins, 3}, {keys::kRank, 100}, {keys::kWinCoef, 15}},
                {{keys::kWinCoef, 15}}, "5", true, {}},
        EndCase{"mp_lost", false, true, false, false, 0, {{keys::kWins, 3}, {keys::kLose, 2}, {keys::kWinCoef, 6}},
                {{keys::kWins, 3}, {keys::kLose, 3}, {keys::kWinCoef, 5}}, "5", true, {"self_online losses=3"}},
        EndCase{"mp_lost_coef_at_0", false, true, false, false, 0, {{keys::kLose, 0}, {keys::kWinCoef, 0}},
                {{keys::kLose, 1}, {keys::kWinCoef, 0}}, "5", true, {"self_online losses=1"}},
        EndCase{"survival_won", false, false, true, true, 12, {{keys::kSurvDeath, 9}}, {{keys::kSurvDeath, 9}}, "5", false, {}},
        EndCase{"survival_lost_new_best", false, false, true, false, 12, {{keys::kSurvDeath, 9}}, {{keys::kSurvDeath, 12}},
                "5", true, {}},
        EndCase{"survival_lost_below_best", false, false, true, false, 5, {{keys::kSurvDeath, 9}}, {{keys::kSurvDeath, 9}},
                "5", true, {}},
        EndCase{"training_won", false, false, false, true, 1, {{keys::kWins, 3}}, {{keys::kWins, 3}, {keys::kShowOnline, 0}},
                "5", false, {}},
        EndCase{"training_lost", false, false, false, false, 0, {{keys::kLose, 2}}, {{keys::kLose, 2}}, "5", false, {}}),
    [](const auto& info) { return std::string(info.param.what); });

// A profile may hold anything (a replay brings its own): counters at the 32-bit limit stay there
// instead of wrapping round to a negative count.
TEST_F(MatchEnd, MultiplayerCountersAtTheLimitStayThere) {
  constexpr int kMax = std::numeric_limits<int32_t>::max();
  for (bool won : {true, false}) {
    SCOPED_TRACE(won ? "won" : "lost");
    for (const char* k : {keys::kWins, keys::kRank, keys::kLose}) prefs().setInt(k, kMax);
    // The fight is built once. The second pass calls Defeat on a controller that has already won,
    // and its event shows that the earlier end does not block it.
    if (!mc) fight(false, true, false);
    won ? mc->Victory() : mc->Defeat();
    // All three are checked in both passes: the counters this result raises must stop at the
    // limit, and the others must not move.
    for (const char* k : {keys::kWins, keys::kRank, keys::kLose}) EXPECT_EQ(prefs().getInt(k), kMax) << k;
    // Only the last event is compared, since a victory sends its score event first and the list
    // keeps growing over both passes.
    EXPECT_EQ(events.back(), won ? "self_online victory=2147483647" : "self_online losses=2147483647");
  }
}

// Story level 10 won opens multiplayer; 11 won does not announce it again.
TEST_F(MatchEnd, StoryLevelTenUnlocksOnlineOnce) {
  struct Row {
    const char* before;
    const char* after;
    int showOnline;
    bool notice;
  };
  for (Row r : {Row{"10", "11", 1, true}, Row{"11", "12", 0, false}}) {
    SCOPED_TRACE(r.before);
    // The controller is shared by both rows, so the level and the flag that the previous Victory
    // wrote are set afresh.
    prefs().setString(keys::kStoryLevel, r.before);
    prefs().setInt(keys::kShowOnline, 0);
    // The notice shows as a component added to this object, so it must stand in the scene before
    // Victory is called.
    GameObject* notice = engine().createObject("t_onlineUnlocked");
    if (!mc) fight(true, false, false);
    mc->Victory();
    EXPECT_EQ(prefs().getString(keys::kStoryLevel), r.after);
    EXPECT_EQ(prefs().getInt(keys::kShowOnline), r.showOnline);
    EXPECT_EQ(notice->getComponent("textOnlineUnlocked") != nullptr, r.notice);
    engine().destroy(notice);
    // The next row's Victory makes a screen of the same name, so the old one is cleared away
    // first.
    if (GameObject* s = engine().find("victoryMainPrefab")) engine().destroy(s);
    frames(1);
  }
}

// A saved level that is not a number is reported and left as it is; nothing is drawn.
TEST_F(MatchEnd, BadStoryLevelIsReportedNotAdvanced) {
  // It begins with a digit on purpose: a parser that stops at the first bad character would read 7
  // and save "8".
  prefs().setString(keys::kStoryLevel, "7x");
  fight(true, false, false);
  log::drain();
  mc->Victory();
  EXPECT_EQ(prefs().getString(keys::kStoryLevel), "7x");
  EXPECT_EQ(logged(log::drain(), "\"StoryLevel\" is not a number"), 1);
  ASSERT_NE(panel(), nullptr);
  EXPECT_EQ(drawn(*panel()), 0);
}

// Without "Canvas" a victory still finishes; the defeat reports the missing overlay.
TEST_F(MatchEnd, MissingCanvas) {
  fight(false, false, false);
  engine().destroy(canvas);
  frames(1);
  log::drain();
  mc->Victory();
  EXPECT_NE(engine().find("victoryMainPrefab"), nullptr);
  // Draining here also empties the log, so the count after Defeat covers that call alone.
  EXPECT_EQ(logged(log::drain(), "Canvas"), 0);
  mc->Defeat();
  EXPECT_NE(engine().find("defeatMainPrefab"), nullptr);
  EXPECT_GE(logged(log::drain(), "Canvas"), 1);
}

// ---- the in-scene new-weapon dialogs, stand-ins carrying the field the match end reads ----

class BonusStandIn : public Component, public VictoryDialog {
 public:
  // The test fills this through reflection, under the name each derived class registers, because
  // it knows the component only by its type name.
  TemplateRef endLevelPref;
  const TemplateRef& endScreen() const override { return endLevelPref; }
  // The default is that the dialog does not hold the end screen back. Whether the screen then
  // shows depends on the adverts, as the last two rows of the test have it.
  bool holdsEndScreen() const override { return false; }
};
class NewWeaponBonusStandIn : public BonusStandIn {
 public:
  // This dialog holds the end screen, which is why the first row expects it hidden.
  bool holdsEndScreen() const override { return true; }
  static void reflect(TypeBuilder<NewWeaponBonusStandIn>& t) { t.FLAIL_FIELD(endLevelPref); }
};
class NewWeaponBonusScrollStandIn : public BonusStandIn {
 public:
  static void reflect(TypeBuilder<NewWeaponBonusScrollStandIn>& t) {
    t.FLAIL_FIELD(endLevelPref);
  }
};

TEST_F(MatchEnd, NewWeaponDialogKeepsTheEndScreenHidden) {
  auto& reg = TypeRegistry::global();
  // The registry is global and outlives this test, so a name that is already there is kept and not
  // added again.
  if (!reg.find("NewWeaponBonus")) reg.add<NewWeaponBonusStandIn>("NewWeaponBonus");
  if (!reg.find("NewWeaponBonusScroll")) reg.add<NewWeaponBonusScrollStandIn>("NewWeaponBonusScroll");
  struct Row {
    const char* component;
    bool adsOn;          // adverts on: "home_mfzs" is not ready without a back end
    bool screenShown;
  };
  fight(true, false, false);
  for (Row r : {Row{"NewWeaponBonus", false, false}, Row{"NewWeaponBonusScroll", true, true},
                Row{"NewWeaponBonusScroll", false, false}}) {
    SCOPED_TRACE(std::string(r.component) + (r.adsOn ? " ads on" : " ads off"));
    SdkController::isCommon() = !r.adsOn;
    // Each Victory below moves the level on to "4", so every row puts it back.
    prefs().setString(keys::kStoryLevel, "3");
    GameObject* dialog = engine().createObject("Dialog");
    // Made inactive, so finding it active later proves that Victory switched it on.
    dialog->setActive(false);
    Component* bonus = dialog->addComponent(r.component);
    ASSERT_NE(bonus, nullptr);
    json tpl = "VictoryScreen";
    // Turns the JSON text into a template while the field is set. Only a template name is used
    // here, so looking up scene objects can return null.
    struct Resolver : RefResolver {
      Engine& e;
      explicit Resolver(Engine& en) : e(en) {}
      GameObject* object(const std::string&) override { return nullptr; }
      GameObject* templateRoot(const std::string& n) override { return e.templateRoot(n); }
    } resolver(engine());
    bonus->type().field("endLevelPref")->set(*bonus, tpl, resolver);
    // The dialog takes the place of the usual victory screen. The end screen itself then comes
    // from the dialog's endLevelPref.
    mc->victoryMainPrefab.root = dialog;
    // Emptied so that the screen read below must come from this row's Victory.
    mc->tempWin = nullptr;

    mc->Victory();
    EXPECT_TRUE(dialog->activeSelf()) << "the dialog shows first";
    GameObject* screen = mc->tempWin.get();
    ASSERT_NE(screen, nullptr);
    // The name is given by the match end: the template was asked for as "VictoryScreen".
    EXPECT_EQ(screen->name(), "victoryMainPrefab");
    EXPECT_EQ(screen->parent(), camera);
    EXPECT_EQ(screen->activeSelf(), r.screenShown);
    EXPECT_EQ(prefs().getString(keys::kStoryLevel), "4");
    engine().destroy(screen);
    engine().destroy(dialog);
    frames(1);
  }
}

}  // namespace
}  // namespace flail::test

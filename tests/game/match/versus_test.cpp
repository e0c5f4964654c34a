// Two players on one device. Every arena of the versus table has its scene, wired for two players
// and with a camera that keeps both in view. In the cage's scene: each fallen fighter gives the
// other the round, the arena restarts with the score kept, the first to three rounds is named and
// the hub follows; a match left early starts again at 0 : 0; nothing of the profile's standing
// moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/content_root.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/render/render_system.h"
#include "engine/ui/components.h"
#include "game/fight/controll.h"
#include "game/fight/fight_keys.h"
#include "game/fight/stats.h"
#include "game/match/arenas.h"
#include "game/match/camera_movement.h"
#include "game/match/main_config.h"
#include "game/match/mode_keys.h"
#include "support/fixture.h"

namespace flail {
namespace {

constexpr float kDt = 0.02f;
const std::string kCage = scenes::versusScene(5);

class VersusTest : public ::testing::Test {
 protected:
  VersusTest() {
    // From the hub, as a player gets there (its first start writes the new profile).
    f.load("MainMenu");
    f.frames(2, kDt);
    f.load(kCage);
    f.frames(160, kDt);  // past the start countdown
  }
  MainConfig* mc() { return f.at("_MainConfig")->getComponent<MainConfig>(); }
  std::string textOf(const std::string& path) { return f.at(path)->getComponent<TextMesh>()->text; }
  std::string score() { return textOf("Main Camera/versusScore"); }
  void fell(const char* fighter) { f.at(fighter)->getComponent<Stats>()->DoDamage(1000, 0); }
  // The profile values a fight could change: the bot matches' standing and the fight counters.
  std::vector<int> standing() {
    std::vector<int> v;
    for (const char* k : {"wins", "lose", "rank", "winCoef", "lastWin", "numLvlPlayer", "gold", "gem"})
      v.push_back(f.prefs().getInt(k));
    return v;
  }
  test::GameFixture f;
};

TEST_F(VersusTest, TheSceneGivesEachPlayerItsOwnKeysStickAndDropButton) {
  struct Side { const char* fighter; const char* stick; int keySet; const char* drop; };
  for (const Side& s : {Side{"HERO", "Joystick", fightkeys::kFirstOfTwo, "ButtonReleaseWeap"},
                        Side{"HERO2", "Joystick2", fightkeys::kSecondOfTwo, "ButtonReleaseWeap2"}}) {
    SCOPED_TRACE(s.fighter);
    auto* c = f.at(std::string(s.fighter) + "/_BodyMain")->getComponent<Controll>();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->bot);
    EXPECT_FALSE(c->profileStats) << "two friends fight as equals";
    EXPECT_EQ(c->joystickName, s.stick);
    ASSERT_TRUE(c->ButtonReleaseWeap) << "its drop button (hidden until it holds a weapon)";
    EXPECT_EQ(c->ButtonReleaseWeap->name(), s.drop);
    auto* stick = f.engine().find(s.stick)->getComponent<Joystick>();
    EXPECT_EQ(stick->keySet, s.keySet);
    EXPECT_TRUE(stick->shown()) << "shown once the fight starts";
  }
  // Each fighter answers its own keys only: the one steered runs that way on its steering mass,
  // the other is left coasting.
  struct Case { Key key; float first, second; };
  for (const Case& k : {Case{Key::D, 1, 0}, Case{Key::Left, 0, -1}}) {
    SCOPED_TRACE(int(k.key));
    f.input().setKey(k.key, true);
    f.frames(5, kDt);
    const float want[2] = {k.first, k.second};
    int i = 0;
    for (const char* body : {"HERO/_BodyMain", "HERO2/_BodyMain"}) {
      auto* c = f.at(body)->getComponent<Controll>();
      EXPECT_EQ(c->massLow, want[i] != 0 ? 1 : 0) << body;
      if (want[i] != 0) {
        EXPECT_GT(f.at(body)->getComponent<Rigidbody2D>()->velocity().x * want[i], 3.0f) << body;
      }
      ++i;
    }
    f.input().setKey(k.key, false);
    f.frames(30, kDt);
  }
}

TEST_F(VersusTest, TheFirstToThreeRoundsWinsAndTheStandingIsUnchanged) {
  struct Match { std::vector<const char*> falls; std::vector<std::string> scores; const char* winner; };
  const Match matches[] = {
      {{"HERO2", "HERO2", "HERO2"}, {"1 : 0", "2 : 0", "3 : 0"}, "玩家1 获胜!"},
      {{"HERO", "HERO2", "HERO", "HERO2", "HERO"}, {"0 : 1", "1 : 1", "1 : 2", "2 : 2", "2 : 3"}, "玩家2 获胜!"},
  };
  for (const Match& m : matches) {
    SCOPED_TRACE(m.winner);
    if (f.engine().sceneName() != kCage) {
      f.load(kCage);  // from the hub the last match went back to
      f.frames(160, kDt);
    }
    const std::vector<int> before = standing();
    EXPECT_EQ(score(), "0 : 0");
    for (size_t i = 0; i < m.falls.size(); ++i) {
      SCOPED_TRACE(i);
      ASSERT_EQ(f.engine().sceneName(), kCage);
      fell(m.falls[i]);
      f.frames(1, kDt);
      EXPECT_TRUE(mc()->gameEnd);
      EXPECT_EQ(score(), m.scores[i]);
      const bool last = i + 1 == m.falls.size();
      EXPECT_EQ(f.at("Main Camera/versusWinner")->activeSelf(), last);
      if (last) {
        EXPECT_EQ(textOf("Main Camera/versusWinner"), m.winner);
      }
      EXPECT_EQ(f.engine().find("victoryMainPrefab"), nullptr) << "no end screen, no reward panel";
      EXPECT_EQ(f.engine().find("defeatMainPrefab"), nullptr);
      if (last) break;
      // The arena restarts: both fighters back at their places, the score kept.
      f.frames(int(MainConfig::kRoundPause / kDt) + 2, kDt);
      ASSERT_EQ(f.engine().sceneName(), kCage);
      EXPECT_FALSE(mc()->gameEnd);
      EXPECT_NE(f.engine().find("HERO"), nullptr);
      EXPECT_NE(f.engine().find("HERO2"), nullptr);
      EXPECT_EQ(score(), m.scores[i]);
      f.frames(160, kDt);
    }
    f.frames(int(MainConfig::kWinnerPause / kDt) + 2, kDt);
    EXPECT_EQ(f.engine().sceneName(), "MainMenu");
    EXPECT_EQ(standing(), before);
  }
}

TEST_F(VersusTest, OneRoundPerFallAndANewMatchStartsAtNil) {
  // Both fall in one frame: the first fall takes the round, the second changes nothing.
  fell("HERO");
  fell("HERO2");
  f.frames(1, kDt);
  EXPECT_EQ(score(), "0 : 1");
  f.frames(int(MainConfig::kRoundPause / kDt) + 2, kDt);
  EXPECT_EQ(score(), "0 : 1");
  // Left through the pause menu mid-match, the next visit is a new match.
  mc()->exitGame();
  f.frames(2, kDt);
  ASSERT_EQ(f.engine().sceneName(), "MainMenu");
  f.load(kCage);
  f.frames(1, kDt);
  EXPECT_EQ(score(), "0 : 0");
  log::drain();
}

// The score a match stands at lives in the profile across the arena's restarts; the scene takes
// it up only for the next round of a match in that very scene, and a damaged value is named and
// read as a new match.
TEST_F(VersusTest, TheSavedScoreIsTakenUpOnlyForTheNextRound) {
  struct Case { const char* saved; const char* shown; bool warned; const char* after; };
  const Case cases[] = {
      {"5Versus;1;2;1", "1 : 2", false, "5Versus;1;2;0"},   // the next round of this match
      {"5Versus;1;2;0", "0 : 0", false, "5Versus;0;0;0"},   // a match left before: a new one
      {"1Versus;1;2;1", "0 : 0", false, "5Versus;0;0;0"},   // another arena's match
      {"5Versus;one;2;1", "0 : 0", true, "5Versus;0;0;0"},  // damaged
      {"5Versus;1;2", "0 : 0", true, "5Versus;0;0;0"},
      {"5Versus;-1;2;1", "0 : 0", true, "5Versus;0;0;0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved);
    log::drain();
    f.prefs().setString("versusScore", c.saved);
    f.load(kCage);
    f.frames(1, kDt);
    EXPECT_EQ(score(), c.shown);
    bool warned = false;
    for (const log::Line& l : log::drain())
      warned |= l.text.find(std::string("\"versusScore\" holds \"") + c.saved + "\"") != std::string::npos;
    EXPECT_EQ(warned, c.warned);
    EXPECT_EQ(f.prefs().getString("versusScore"), c.after) << "the round under way, saved";
  }
}

// Every arena of the versus table, entered as a player gets there (after the first scene): its
// scene fights quietly with two steered fighters, each with its own stick, keys and drop button,
// the score at 0 : 0 and the camera following both. Held against the two walls, both fighters
// show on a 16:9, a 4:3 and a 19.5:9 screen, the view reaches no farther past a wall than a 16:9
// one at the start size, and the score keeps its place on the screen while the camera zooms.
TEST(VersusArenas, EachArenaPlaysForTwoWithBothFightersInView) {
  std::set<std::string> tabled;
  for (const arenas::Arena& a : arenas::kArenas) {
    const std::string scene = scenes::versusScene(a.digit);
    tabled.insert(scene);
    SCOPED_TRACE(scene);
    test::GameFixture f;
    f.load("Loading");
    f.frames(1);
    (void)log::drain();
    f.load(scene);
    f.frames(160, kDt);  // past the start countdown
    for (const log::Line& l : log::drain()) {
      EXPECT_NE(l.level, log::Level::Error) << l.text;
      EXPECT_NE(l.level, log::Level::Warning) << l.text;
    }
    GameObject* bodies[2] = {f.at("HERO/_BodyMain"), f.at("HERO2/_BodyMain")};
    auto* mc = f.at("_MainConfig")->getComponent<MainConfig>();
    ASSERT_NE(mc, nullptr);
    EXPECT_TRUE(mc->versusMode);
    ASSERT_EQ(mc->players.size(), 2u);
    EXPECT_EQ(mc->players[0].get(), bodies[0]);
    EXPECT_EQ(mc->players[1].get(), bodies[1]);
    EXPECT_EQ(f.at("Main Camera/versusScore")->getComponent<TextMesh>()->text, "0 : 0");
    EXPECT_FALSE(f.at("Main Camera/versusWinner")->activeSelf());

    struct Side { const char* stick; int keySet; const char* drop; };
    const Side sides[2] = {{"Joystick", fightkeys::kFirstOfTwo, "Canvas/ButtonReleaseWeap/releaseButton"},
                           {"Joystick2", fightkeys::kSecondOfTwo, "Canvas/ButtonReleaseWeap2/releaseButton2"}};
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(bodies[i]->path());
      auto* c = bodies[i]->getComponent<Controll>();
      ASSERT_NE(c, nullptr);
      EXPECT_FALSE(c->bot);
      EXPECT_FALSE(c->profileStats);
      EXPECT_TRUE(c->startFight);
      EXPECT_EQ(c->joystickName, sides[i].stick);
      auto* stick = f.engine().find(sides[i].stick)->getComponent<Joystick>();
      EXPECT_EQ(stick->keySet, sides[i].keySet);
      EXPECT_TRUE(stick->shown());
      auto* drop = f.at(sides[i].drop)->getComponent<Button>();
      ASSERT_NE(drop, nullptr);
      EXPECT_EQ(drop->target.get(), bodies[i]) << "each drop button drops its own fighter's weapon";
      EXPECT_EQ(drop->message, "ReleaseWeapon");
      // it fades while either fighter shows behind it
      const std::string dropRoot = std::string(sides[i].drop).substr(0, std::string(sides[i].drop).rfind('/'));
      auto* fade = f.at(dropRoot)->getComponent<UiFadeOver>();
      ASSERT_NE(fade, nullptr) << dropRoot;
      ASSERT_EQ(fade->targets.size(), 2u);
      EXPECT_EQ(fade->targets[0].get(), f.at("HERO"));
      EXPECT_EQ(fade->targets[1].get(), f.at("HERO2"));
      EXPECT_FALSE(fade->covering()) << "the fighters start clear of it";
    }

    GameObject* camObj = f.at("Main Camera");
    auto* cam = camObj->getComponent<Camera>();
    auto* follow = camObj->getComponent<CameraMovement>();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->hero.get(), bodies[0]);
    EXPECT_EQ(follow->hero2.get(), bodies[1]);
    const float base = follow->baseSize;
    const Vec2 scoreOnScreen = cam->worldToScreen(f.at("Main Camera/versusScore")->transform().position().xy());

    // The fighters held for three seconds at each pair of places: a step from each wall, then
    // the first a step from its wall and the second in the middle; on a 16:9 screen, a 4:3 one
    // and a 19.5:9 one.
    const float left = f.at("Arena/WallLeft")->getComponent<EdgeCollider2D>()->points[0].x;
    const float right = f.at("Arena/WallRight")->getComponent<EdgeCollider2D>()->points[0].x;
    const float y[2] = {bodies[0]->transform().position().y, bodies[1]->transform().position().y};
    const float places[][2] = {{left + 1, right - 1}, {left + 1, (left + right) / 2}};
    const float reach = base * CameraMovement::kAuthoredAspect;
    struct Screen { int width, height; };
    for (const Screen screen : {Screen{1280, 720}, Screen{960, 720}, Screen{1560, 720}}) {
      SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
      RenderSystem::of(f.engine())->setScreenSize(screen.width, screen.height);
      const float aspect = float(screen.width) / float(screen.height);
      for (const auto& at : places) {
        SCOPED_TRACE(at[1]);
        for (int n = 0; n < 150; ++n) {
          for (int i = 0; i < 2; ++i) {
            bodies[i]->transform().setPosition(Vec3{at[i], y[i], 0});
            bodies[i]->getComponent<Rigidbody2D>()->setVelocity({0, 0});
          }
          f.frames(1, kDt);
        }
        const Vec3 c = camObj->transform().position();
        const float size = cam->orthographicSize;
        if (screen.width <= 1280) {
          EXPECT_GT(size, base) << "zoomed out";
        }
        for (GameObject* b : bodies) {
          const Vec2 p = cam->worldToScreen(b->transform().position().xy());
          EXPECT_TRUE(p.x > 0 && p.x < screen.width && p.y > 0 && p.y < screen.height)
              << b->path() << " shows at " << p.x << ", " << p.y;
        }
        // (a screen so wide that its start view shows more than that shows no more than it)
        const float mid = (follow->minX + follow->maxX) / 2;
        const float half = std::max((follow->maxX - follow->minX) / 2 + reach, base * aspect);
        EXPECT_GE(c.x - size * aspect, mid - half - 0.01f) << "the view's left edge";
        EXPECT_LE(c.x + size * aspect, mid + half + 0.01f) << "the view's right edge";
        if (screen.width == 1280) {
          EXPECT_LE(size, follow->maxSize + 1e-4f);
          const Vec2 scoreNow = cam->worldToScreen(f.at("Main Camera/versusScore")->transform().position().xy());
          EXPECT_NEAR(scoreNow.x, scoreOnScreen.x, 1);
          EXPECT_NEAR(scoreNow.y, scoreOnScreen.y, 1);
        }
      }
    }
  }
  // No versus scene beyond the table's (a row removed, its scene left behind).
  for (const auto& entry : std::filesystem::directory_iterator(contentRoot() + "/scenes")) {
    const std::string name = entry.path().stem().string();
    if (name.ends_with("Versus")) {
      EXPECT_TRUE(tabled.count(name)) << name << " is in no row";
    }
  }
}

}  // namespace
}  // namespace flail

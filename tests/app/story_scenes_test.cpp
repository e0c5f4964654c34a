// Every story scene the hub and the end screens load by name ("1" ... "24"), the intro and the
// recording scene, loaded the way a player reaches them (after the first scene, so "ADS" exists):
// each story level loads and fights for a few seconds without an error or a warning, its match
// controller is in story mode, it has the equipped weapon's spawn point and the level label, and
// its opponents (queued, placed or brought in by a chain) are as many as it needs to win; a
// queued opponent stays out of the fight until it enters.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/curve.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/components.h"
#include "engine/render/components.h"
#include "engine/render/render_system.h"
#include "game/fight/stats.h"
#include "game/fight/weapon_respawn.h"
#include "game/match/main_config.h"
#include "game/match/mode_keys.h"
#include "game/opponents/bot.h"
#include "game/opponents/set_bot_story_mode.h"
#include "game/opponents/story_spawn_enemy.h"
#include "game/tutorials/dialog_texts.h"
#include "game/presentation/markers.h"
#include "support/fixture.h"

namespace flail {
namespace {

// Every object of the scene, hidden ones too, root first.
void eachObject(Engine& e, const std::function<void(GameObject*)>& f) {
  std::vector<GameObject*> todo(e.roots().rbegin(), e.roots().rend());
  while (!todo.empty()) {
    GameObject* o = todo.back();
    todo.pop_back();
    f(o);
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) todo.push_back(*it);
  }
}

template <typename T>
std::vector<T*> every(Engine& e) {
  std::vector<T*> out;
  eachObject(e, [&](GameObject* o) {
    for (T* c : o->getComponents<T>()) out.push_back(c);
  });
  return out;
}

// A game that went through the first scene, with the profile of a player at `level`.
class StoryScene : public ::testing::Test {
 protected:
  test::GameFixture f;
  void enter(const std::string& scene, const std::string& level) {
    f.load("Loading");
    f.frames(1);
    f.prefs().setString("weapon", "1");
    f.prefs().setString("1", "1;0;0;0;0;0;0;0;0");
    f.prefs().setString("StoryLevel", level);
    (void)log::drain();
    f.load(scene);
  }
  void expectQuietLog(const std::string& scene) {
    for (const log::Line& l : log::drain()) {
      EXPECT_NE(l.level, log::Level::Error) << scene << ": " << l.text;
      EXPECT_NE(l.level, log::Level::Warning) << scene << ": " << l.text;
    }
  }
};

class StoryLevels : public StoryScene, public ::testing::WithParamInterface<int> {};

TEST_P(StoryLevels, LoadsInStoryModeWithSpawnPointLabelAndTheOpponentsItNeeds) {
  const int n = GetParam();
  const std::string scene = std::to_string(n);
  enter(scene, scene);
  Engine& e = f.engine();

  MainConfig* mc = f.at("_MainConfig")->getComponent<MainConfig>();
  ASSERT_NE(mc, nullptr);
  EXPECT_TRUE(mc->StoryMode);
  EXPECT_FALSE(mc->survival);
  EXPECT_FALSE(mc->multiplayerMode);
  EXPECT_EQ(every<weaponRespawn>(e).size(), 1u) << "the equipped weapon's spawn point";
  EXPECT_EQ(every<levelTextNum>(e).size(), 1u) << "the level label";

  // The opponents: every bot fighter of the scene, hidden ones too, is in the fighter list and
  // carries the story roster, and there are as many as the level needs to win.
  std::vector<GameObject*> bots;
  for (BOT* b : every<BOT>(e)) {
    bots.push_back(&b->gameObject());
    EXPECT_TRUE(b->getComponent<SetBotStoryMode>()) << b->gameObject().path() << " has no story roster";
  }
  ASSERT_GE(mc->players.size(), 2u);
  EXPECT_EQ(mc->players[0].get(), f.at("HERO/_BodyMain"));
  EXPECT_EQ(int(mc->players.size()) - 1, mc->deathForWin);
  EXPECT_EQ(int(bots.size()), mc->deathForWin);
  for (size_t i = 1; i < mc->players.size(); ++i)
    EXPECT_NE(std::find(bots.begin(), bots.end(), mc->players[i].get()), bots.end())
        << "fighter list entry " << i << " is not a bot of the scene";

  std::vector<StorySpawnEnemy*> queues = every<StorySpawnEnemy>(e);
  std::vector<GameObject*> queued;
  for (StorySpawnEnemy* q : queues)
    for (size_t i = 1; i < q->Enemys.size(); ++i) queued.push_back(q->Enemys[i].get());

  // Five seconds of the fight: the label reads the level, and a queued opponent waits hidden,
  // where it was put, never anyone's target.
  std::vector<Vec3> waitingAt;
  for (GameObject* q : queued) waitingAt.push_back(q->transform().position());
  for (int i = 0; i < 300; ++i) {
    f.frames(1);
    if (e.time().timeScale == 0) f.input().tap({640, 360});  // a story panel: read and tapped away
    for (BOT* b : every<BOT>(e))
      if (GameObject* t = b->targetPlayer.get(); t && b->gameObject().activeInHierarchy()) {
        ASSERT_TRUE(t->activeInHierarchy()) << b->gameObject().path() << " targets " << t->path()
                                            << ", which is not in the fight";
      }
  }
  for (size_t i = 0; i < queued.size(); ++i) {
    ASSERT_TRUE(queued[i]) << "a queued opponent fell before it entered";
    EXPECT_FALSE(queued[i]->activeInHierarchy());
    EXPECT_EQ(queued[i]->transform().position().x, waitingAt[i].x) << queued[i]->path() << " was moved";
  }
  GameObject* label = nullptr;
  eachObject(e, [&](GameObject* o) {
    if (o->name() == "t_level") label = o;
  });
  ASSERT_TRUE(label);
  EXPECT_EQ(label->getComponent<TextMesh>()->text, "关卡 " + scene);
  expectQuietLog(scene);
}

INSTANTIATE_TEST_SUITE_P(Content, StoryLevels, ::testing::Range(1, scenes::kStoryLevels + 1),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

// Every opponent of a level starts with health above zero and a level of 0 to 10. Before level 17
// the opponents are what their level's row makes them, whatever level the player has reached: the
// same when the level is played at its own number and again from level 40.
TEST_P(StoryLevels, OpponentsStartAliveAndEarlyOnesFromTheirRow) {
  const int n = GetParam();
  const std::string scene = std::to_string(n);
  struct Foe {
    std::string path;
    int level;
    float hp;
  };
  auto foes = [&](const std::string& saved) {
    enter(scene, saved);
    Engine& e = f.engine();
    // Hidden opponents (a queue, a chain's group) are made when they show: show them all.
    for (BOT* b : every<BOT>(e))
      for (GameObject* o = &b->gameObject(); o; o = o->parent())
        if (!o->activeSelf()) o->setActive(true);
    std::vector<Foe> out;
    for (SetBotStoryMode* r : every<SetBotStoryMode>(e)) {
      GameObject* body = &r->gameObject();
      const Stats* st = body->parent()->getComponent<Stats>();
      const int level = body->getComponent<BOT>()->Difficult;
      out.push_back({body->path(), level, st->hp});
      EXPECT_GT(st->hp, 0) << saved << ": " << body->path();
      EXPECT_GE(level, r->levelMin) << saved << ": " << body->path();
      EXPECT_LE(level, r->levelMax) << saved << ": " << body->path();
      EXPECT_LE(r->levelMax, 10) << body->path();
      EXPECT_EQ(r->bonuses, n >= 17) << body->path();
    }
    return out;
  };
  const std::vector<Foe> own = foes(scene), later = foes("40");
  ASSERT_EQ(own.size(), later.size());
  ASSERT_FALSE(own.empty());
  if (n >= 17) return;
  for (size_t i = 0; i < own.size(); ++i) {
    EXPECT_EQ(own[i].path, later[i].path);
    EXPECT_EQ(own[i].hp, later[i].hp) << own[i].path << ": its health follows the saved level";
    EXPECT_LE(own[i].hp, 200) << own[i].path;
  }
}

// Every story fight counts toward the weapon offer, and in every level the third counted fight
// opens it over the fight. A story panel of the level's start waits under it: tapping the offer's
// "b_notNeedWeap" resumes the fight (or leaves the panel to be read), and the panel is still up.
TEST_P(StoryLevels, EveryLevelCountsAndOpensTheWeaponOffer) {
  const std::string scene = std::to_string(GetParam());
  for (const int before : {0, 2}) {
    SCOPED_TRACE("DoWeapRew " + std::to_string(before));
    f.load("Loading");
    f.frames(1);
    f.prefs().setString("weapon", "1");
    f.prefs().setString("1", "1;0;0;0;0;0;0;0;0");
    f.prefs().setString("StoryLevel", scene);
    f.prefs().setInt("DoWeapRew", before);
    f.load(scene);
    f.frames(1);
    Engine& e = f.engine();
    GameObject* offer = e.find("rewardWeapon");
    if (before == 0) {
      EXPECT_EQ(f.prefs().getInt("DoWeapRew"), 1) << "the fight is counted";
      f.frames(1);
      EXPECT_EQ(e.find("rewardWeapon"), nullptr);
      continue;
    }
    ASSERT_TRUE(offer) << "no offer shown";
    EXPECT_EQ(f.prefs().getInt("DoWeapRew"), 0);
    EXPECT_EQ(offer->parent(), e.findWithTag("MainCamera"));
    GameObject* panel = e.findPath("Main Camera/story0");
    f.frames(60);
    EXPECT_EQ(e.time().timeScale, 0);
    GameObject* no = offer->child("buttons")->child("b_notNeedWeap");
    f.input().tap(RenderSystem::of(e)->worldToScreen(no->transform().position().xy()));
    f.frames(2);
    EXPECT_EQ(e.find("rewardWeapon"), nullptr) << "declined";
    if (panel) {
      EXPECT_TRUE(panel->activeSelf()) << "the tap on the offer closed the story panel";
      EXPECT_EQ(e.time().timeScale, 0) << "the story panel holds the fight";
    } else {
      EXPECT_EQ(e.time().timeScale, 1);
    }
  }
}

// The second lesson's clock starts with the fight: its first text comes 0.7 s after the start
// countdown, when the drop button it points at can be pressed.
TEST_F(StoryScene, SecondLessonTextComesAfterTheCountdown) {
  enter("2", "2");
  Engine& e = f.engine();
  MainConfig* mc = f.at("_MainConfig")->getComponent<MainConfig>();
  ASSERT_GT(mc->startCountdown, 0);
  GameObject* drop = nullptr;
  eachObject(e, [&](GameObject* o) {
    if (o->name() == "releaseButton") drop = o;  // the button under "ButtonReleaseWeap"
  });
  ASSERT_TRUE(drop && drop->getComponent<Button>());
  float startedAt = -1;
  for (int i = 0; i < 600 && !e.find("tutorial1"); ++i) {
    f.frames(1);
    if (mc->fightBegun() && startedAt < 0) startedAt = e.time().time;
  }
  ASSERT_TRUE(e.find("tutorial1")) << "the first text never showed";
  ASSERT_GE(startedAt, 0) << "the first text showed during the countdown";
  EXPECT_NEAR(e.time().time - startedAt, 0.7, 0.05);
  EXPECT_TRUE(drop->getComponent<Button>()->interactable) << "the drop button the text points at is disabled";
}

// The start countdown draws over the arena and under every panel and hint: the pause menu, story
// panels, lesson texts, the weapon and revive offers.
TEST_P(StoryLevels, CountdownDrawsUnderEveryPanel) {
  const std::string scene = std::to_string(GetParam());
  enter(scene, scene);
  Engine& e = f.engine();
  GameObject* countdown = e.findPath("Main Camera/countdown");
  ASSERT_TRUE(countdown);
  const int order = countdown->getComponent<TextMesh>()->sortingOrder;
  auto panel = [](GameObject* o) {
    for (; o; o = o->parent()) {
      const std::string& n = o->name();
      if (n == "pauseMenu" || n == "rewardWeapon" || n == "reviveHero" || n.rfind("tutorial", 0) == 0 ||
          n.rfind("tapTo", 0) == 0 || n == "ARROW_move" || o->getComponent<dialogTexts>())
        return true;
    }
    return false;
  };
  int panels = 0;
  eachObject(e, [&](GameObject* o) {
    if (!panel(o)) return;
    for (RenderComponent* r : o->getComponents<RenderComponent>()) {
      ++panels;
      EXPECT_LT(order, r->sortingOrder) << o->path() << " draws under the countdown";
    }
  });
  EXPECT_GT(panels, 0);
}

// The scripted chains: nothing of a chain shows before its cue, and the cue brings it in.
struct ChainCase {
  const char* scene;
  // "line": the player walks left past the line at x; "area": a fighter runs into the trigger
  // area at x (an opponent may be first); "fall": the first opponents fall
  const char* cue;
  float x;
  const char* shown;    // what the cue shows
  const char* removed;  // what the cue removes ("" none)
};

std::ostream& operator<<(std::ostream& os, const ChainCase& c) { return os << c.scene << " " << c.shown; }

class StoryChains : public StoryScene, public ::testing::WithParamInterface<ChainCase> {};


TEST_P(StoryChains, ShowNothingBeforeTheCueAndTheirNextLinkAfterIt) {
  const ChainCase& c = GetParam();
  const std::string cue = c.cue;
  enter(c.scene, c.scene);
  Engine& e = f.engine();
  auto shown = [&](const char* path) {
    GameObject* o = e.findPath(path);
    return o && o->activeInHierarchy();
  };
  GameObject* hero = f.at("HERO/_BodyMain");
  Stats* heroStats = f.at("HERO")->getComponent<Stats>();
  heroStats->hp = heroStats->maxHp = 1e6f;
  for (int i = 0; i < 240; ++i) {
    f.frames(1);
    if (e.time().timeScale == 0) f.input().tap({640, 360});
    if (cue != "fall") moveFighter(hero, {c.x + 6, 0});
  }
  if (cue != "area") {
    EXPECT_FALSE(shown(c.shown)) << c.shown << " shows before its cue";
    if (*c.removed) {
      EXPECT_TRUE(e.findPath(c.removed)) << c.removed << " went before its cue";
    }
  }

  if (cue == "line") {
    moveFighter(hero, {c.x - 1, 0});
  } else if (cue == "area") {
    moveFighter(hero, {c.x, 0});
  } else {
    MainConfig* mc = f.at("_MainConfig")->getComponent<MainConfig>();
    for (size_t i = 1; i < mc->players.size(); ++i)
      if (GameObject* b = mc->players[i].get(); b && b->activeInHierarchy()) e.destroy(b);
  }
  for (int i = 0; i < 10; ++i) {
    f.frames(1);
    if (e.time().timeScale == 0 && i > 5) break;  // a panel the cue showed waits for its tap
  }
  if (std::string(c.shown).find("Panel") != std::string::npos) {
    EXPECT_TRUE(shown(c.shown));
    f.frames(40);
    f.input().tap({640, 360});
    f.frames(2);
    EXPECT_TRUE(shown("wave2")) << "tapping the panel away brings the group in";
  } else {
    EXPECT_TRUE(shown(c.shown)) << c.shown << " is not shown after its cue";
  }
  if (*c.removed) {
    f.frames(1);
    EXPECT_FALSE(e.findPath(c.removed)) << c.removed << " is still there after its cue";
  }
}

const ChainCase kChains[] = {
    {"6", "line", 10, "wave2", "ambushLineSign"},
    {"8", "fall", 0, "wave2", "gate"},
    {"10", "area", -8, "weaponRain", "rainTrigger"},
    {"12", "line", 3, "Main Camera/midPanel", "talkLineSign"},
    {"16", "line", 12, "Main Camera/midPanel", "talkLineSign"},
    {"18", "fall", 0, "wave2", "gate"},
    {"19", "area", -2, "weaponRain", "rainTrigger"},
    {"21", "line", 14, "wave2", "ambushLineSign"},
    {"23", "fall", 0, "wave2", "gate"},
};

INSTANTIATE_TEST_SUITE_P(Content, StoryChains, ::testing::ValuesIn(kChains),
                         [](const auto& info) { return "level" + std::string(info.param.scene); });

TEST_F(StoryScene, IntroFadesIntoTheFirstLevel) {
  enter("Intro", "1");
  f.frames(170);  // 2.8 s: still the intro
  EXPECT_EQ(f.engine().sceneName(), "Intro");
  f.frames(80);
  EXPECT_EQ(f.engine().sceneName(), "1");
  expectQuietLog("Intro");
}

TEST_F(StoryScene, RecordingSceneFightsOnItsOwnWithoutOverlay) {
  enter("ClipCapture", "5");
  Engine& e = f.engine();
  EXPECT_TRUE(every<levelTextNum>(e).empty());
  // No overlay: the objects the match controller looks up are there but draw nothing.
  EXPECT_FALSE(f.at("Canvas")->getComponent<Canvas>());
  EXPECT_TRUE(every<Joystick>(e).empty());
  GameObject* cam = f.at("Main Camera");
  EXPECT_TRUE(cam->children().empty()) << "nothing pinned to the camera";
  f.frames(2);
  Vec3 before = cam->transform().position();
  float moved = 0;
  for (int i = 0; i < 600; ++i) {
    f.frames(1);
    moved = std::max(moved, Vec3::distance(cam->transform().position(), before));
  }
  EXPECT_GT(moved, 1.0f) << "the camera follows the fight by itself";
  MainConfig* mc = f.at("_MainConfig")->getComponent<MainConfig>();
  EXPECT_FALSE(mc->gameEnd) << "the staged fight goes on";
  expectQuietLog("ClipCapture");
}

}  // namespace
}  // namespace flail

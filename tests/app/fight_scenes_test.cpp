// Every fight scene the game loads by name, played for a few seconds through the whole game:
// it loads and fights without an error, holds the fighters its mode needs, carries its mode flag,
// arms the fighters only where the mode has weapons, and keeps everything inside the arena while
// the player's stick throws the fighter into every corner.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "app/arena_bounds.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "game/fight/stats.h"
#include "game/fight/weapon_main.h"
#include "game/match/arenas.h"
#include "game/match/main_config.h"
#include "game/match/mode_keys.h"
#include "support/fixture.h"

namespace flail {
namespace {

enum class Mode { None, Story, Survival, Multiplayer };

struct SceneCase {
  std::string scene;
  Mode mode;
  int fighters;  // fighters present once the first frame has run
  bool weapons;  // weapons lie in the arena or are brought in
};

std::ostream& operator<<(std::ostream& os, const SceneCase& c) { return os << c.scene; }

// The two scenes of their own, then every mode's scene of each row of the arena table.
std::vector<SceneCase> fightScenes() {
  std::vector<SceneCase> out = {
      {"TrainingRoom", Mode::None, 2, true},
      {"StoryQueueTest", Mode::Story, 2, true},  // the queue's later opponents wait hidden
  };
  for (const arenas::Arena& a : arenas::kArenas) {
    const int n = a.digit;
    out.push_back({scenes::survivalScene(n), Mode::Survival, 2, true});  // the player and the stream's first bot
    out.push_back({scenes::multiplayerScene(n, modekeys::kMultiplayer1v1), Mode::Multiplayer, 2, true});
    out.push_back({scenes::multiplayerScene(n, modekeys::kMultiplayer5), Mode::Multiplayer, 5, true});
    out.push_back({scenes::multiplayerScene(n, modekeys::kMultiplayer5NoWeapons), Mode::Multiplayer, 5, false});
  }
  return out;
}

// Fighter roots in play: active roots with health whose main body still exists.
int fightersInPlay(Engine& e) {
  int n = 0;
  for (GameObject* r : e.roots())
    if (r->activeInHierarchy() && r->getComponent<Stats>()) {
      for (GameObject* c : r->children()) n += c->name() == "_BodyMain";
    }
  return n;
}

class FightScenes : public ::testing::TestWithParam<SceneCase> {};

TEST_P(FightScenes, LoadsFightsAndKeepsEveryoneInside) {
  const SceneCase& c = GetParam();
  test::GameFixture f;
  // An equipped weapon, so the player's own weapon enters the fights that have weapons.
  f.prefs().setString("weapon", "1");
  f.prefs().setString("1", "2;0;0;0;0;0;0;0;0");
  log::drain();

  f.load(c.scene);
  f.frames(1);
  MainConfig* mc = f.at("_MainConfig")->getComponent<MainConfig>();
  ASSERT_NE(mc, nullptr);
  EXPECT_EQ(mc->StoryMode, c.mode == Mode::Story);
  EXPECT_EQ(mc->survival, c.mode == Mode::Survival);
  EXPECT_EQ(mc->multiplayerMode, c.mode == Mode::Multiplayer);
  EXPECT_EQ(fightersInPlay(f.engine()), c.fighters);
  if (c.mode == Mode::Multiplayer) {
    EXPECT_EQ(int(mc->players.size()), c.fighters);
  }

  GameObject* arena = f.at("Arena");
  ArenaBox inside = arenaBox(arena);
  ASSERT_LT(inside.lo.x, inside.hi.x);
  ASSERT_LT(inside.lo.y, inside.hi.y);

  // The countdown, then the stick into each corner in turn, long enough to cross the widest
  // arena at full speed, while the bots fight. The player cannot fall and is stunned as little as
  // a fighter can be (bots that meet it early would otherwise hold it), so the run goes on.
  Stats* heroStats = f.at("HERO")->getComponent<Stats>();
  heroStats->hp = heroStats->maxHp = 1e6f;
  heroStats->stunResist = Stats::kMinStunResist;
  GameObject* hero = f.at("HERO/_BodyMain");
  struct Push {
    Vec2 stick;
    int frames;
  };
  // (straight down after the climb: a weapon caught on a terrace's ledge comes off it)
  const Push pushes[] = {{{0, 0}, 200},   {{-1, 0.6f}, 300}, {{0, -1}, 60}, {{-1, -0.6f}, 200}, {{-1, 0}, 150},
                        {{1, 0.6f}, 400}, {{1, -0.6f}, 300}, {{1, 0}, 150},      {{0, 1}, 150},
                        {{-1, -1}, 150}};
  int escaped = 0;
  ArenaBox seen;
  for (const Push& push : pushes) {
    f.input().setStick(push.stick);
    for (int i = 0; i < push.frames; ++i) {
      f.frames(1);
      for (Rigidbody2D* rb : f.engine().componentsOf<Rigidbody2D>()) {
        GameObject* o = &rb->gameObject();
        if (!o->activeInHierarchy() || !(o->getComponentInParent<Stats>() || o->getComponentInParent<WeaponMain>()))
          continue;
        Vec2 p{o->transform().position().x, o->transform().position().y};
        if (o == hero) seen.add(p);
        if (!inside.holds(p, 0.5f) && escaped++ < 3)
          ADD_FAILURE() << o->name() << " left the arena at (" << p.x << ", " << p.y << ")";
      }
    }
  }
  f.input().setStick({0, 0});
  // The player really went to the walls and the ceiling: the check above saw the fastest runs.
  EXPECT_LT(seen.lo.x, inside.lo.x + 3) << "the player never reached the left wall";
  EXPECT_GT(seen.hi.x, inside.hi.x - 3) << "the player never reached the right wall";
  EXPECT_GT(seen.hi.y, inside.hi.y - 3) << "the player never reached the ceiling";
  EXPECT_EQ(escaped, 0);

  int weapons = int(f.engine().componentsOf<WeaponMain>().size());
  if (c.weapons)
    EXPECT_GT(weapons, 0);
  else
    EXPECT_EQ(weapons, 0) << "a fight without weapons has no weapon, not even a bot's";

  for (const log::Line& l : log::drain())
    EXPECT_NE(l.level, log::Level::Error) << l.text;
}

INSTANTIATE_TEST_SUITE_P(Content, FightScenes, ::testing::ValuesIn(fightScenes()),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
}  // namespace flail

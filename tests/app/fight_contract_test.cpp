// What a fight needs to find in every fight scene the game ships (every scene whose match
// controller on "_MainConfig" lists fighters and end screens, so a new scene is checked the day it is added) and in every bot
// template: a main camera that follows and shakes, the player's equipped weapon wherever the fight
// has weapons, a pointer to every opponent, the fight screen's objects the code looks up by name,
// and fighters that stay put until the fight starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/game.h"
#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/components.h"
#include "engine/ui/components.h"
#include "game/fight/arrow_enemy.h"
#include "game/fight/controll.h"
#include "game/fight/stats.h"
#include "game/fight/weapon_main.h"
#include "game/fight/weapon_respawn.h"
#include "game/match/camera_movement.h"
#include "game/match/camera_shake.h"
#include "game/match/main_config.h"
#include "game/opponents/bot.h"
#include "support/fixture.h"

namespace flail {
namespace {

// Every scene of the content folder whose match controller has fighters and end screens.
std::vector<std::string> fightScenes() {
  test::GameFixture f;
  std::vector<std::string> out;
  for (const std::string& name : f.game().content().sceneNames()) {
    f.load(name);
    GameObject* config = f.engine().find("_MainConfig");
    MainConfig* mc = config ? config->getComponent<MainConfig>() : nullptr;
    if (mc && !mc->players.empty() && (mc->victoryMainPrefab || mc->defeatMainPrefab)) out.push_back(name);
  }
  log::drain();
  return out;
}

const std::vector<std::string>& scenes() {
  static const std::vector<std::string> all = fightScenes();
  return all;
}

// A fixture with the first weapon equipped, so the player's own weapon enters where it should.
struct Fight {
  test::GameFixture f;
  explicit Fight(const std::string& scene) {
    f.prefs().setString("weapon", "1");
    f.prefs().setString("1", "2;0;0;0;0;0;0;0;0");
    f.load(scene);
  }
};

// Runs `check` on every fight scene, each loaded afresh into a Fight and named in the failures;
// what the fights logged is dropped at the end.
void eachFight(const std::function<void(test::GameFixture& f)>& check) {
  for (const std::string& name : scenes()) {
    SCOPED_TRACE(name);
    Fight fight(name);
    check(fight.f);
  }
  log::drain();
}

// Bot brains in play or waiting hidden (a story queue's later opponents).
std::vector<BOT*> bots(Engine& e) { return e.componentsOf<BOT>(); }

TEST(FightContract, TheFightScenesAreFound) {
  // The list is read from the content, so a mistake in finding them must not pass as "none".
  for (const char* name : {"TrainingRoom", "1Survival", "1multiplayer1v1", "5multiplayer5nw", "StoryQueueTest"})
    EXPECT_NE(std::find(scenes().begin(), scenes().end(), name), scenes().end()) << name;
}

TEST(FightContract, TheMainCameraFollowsThePlayerAndShakes) {
  eachFight([&](test::GameFixture& f) {
    f.frames(1);
    GameObject* cam = f.engine().find("Main Camera");
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->tag(), "MainCamera");
    auto* follow = cam->getComponent<CameraMovement>();
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->hero.get(), f.engine().findPath("HERO/_BodyMain"));
    auto* shake = cam->getComponent<CameraShake>();
    ASSERT_NE(shake, nullptr) << "hits on and by the player shake the camera";
    // A level that opens on a story panel is paused until the panel is read and tapped away.
    for (int i = 0; i < 300 && f.engine().time().timeScale == 0; ++i) {
      f.input().tap({640, 360});
      f.frames(1);
    }
    f.engine().sendMessage(cam, "ShakeCamera", 2.0f);
    EXPECT_FLOAT_EQ(shake->shakeStrange, 0.55f);
    // and the camera really jolts in the next frames
    Vec3 before = cam->transform().position();
    float moved = 0;
    for (int i = 0; i < 3; ++i) {
      f.frames(1);
      moved = std::max(moved, (cam->transform().position() - before).length());
    }
    EXPECT_GT(moved, 0.2f);
  });
}

TEST(FightContract, ThePlayersWeaponEntersEveryFightWithWeapons) {
  eachFight([&](test::GameFixture& f) {
    int respawns = int(f.engine().componentsOf<weaponRespawn>().size());
    f.frames(1);  // the rosters arm their bots, the spawn point arms the player
    int weapons = int(f.engine().componentsOf<WeaponMain>().size());
    int others = weapons - respawns;  // every spawn point brings one weapon
    EXPECT_EQ(respawns, others > 0 ? 1 : 0)
        << weapons << " weapons: a fight with weapons has one spawn point for the player's, one without has none";
  });
}

TEST(FightContract, EveryOpponentHasItsPointer) {
  eachFight([&](test::GameFixture& f) {
    f.frames(1);  // the survival stream's first bot enters; the pointers detach themselves
    std::map<GameObject*, int> pointers;
    for (arrowEnemy* a : f.engine().componentsOf<arrowEnemy>()) {
      // a hidden opponent's pointer still sits under its body, waiting for its start
      GameObject* bot = a->parentBot ? a->parentBot.get() : a->gameObject().parent();
      ++pointers[bot];
    }
    std::vector<BOT*> all = bots(f.engine());
    EXPECT_FALSE(all.empty());
    for (BOT* b : all) EXPECT_EQ(pointers[&b->gameObject()], 1) << b->gameObject().path();
  });
}

TEST(FightContract, TheFightScreenHoldsWhatTheCodeLooksUp) {
  // Objects the fight finds by name: the overlay, the pause menu, the countdown, the effects the
  // weapons and the health copy, the catalogues.
  const char* const kNamed[] = {"Canvas",          "Joystick",      "pauseMenu",    "pauseMenu/b_play",
                                "pauseMenu/b_exit_push", "Main Camera/countdown", "Main Camera/t_onlineUnlocked",
                                "dmgText",         "fireWeapon",    "electicWeapon", "sunWeapon",
                                "flameEffect",     "reviveHero",    "_SkinCollector", "_WeaponCollector",
                                "HERO/_BodyMain"};
  eachFight([&](test::GameFixture& f) {
    for (const char* path : kNamed) EXPECT_NE(f.engine().findPath(path), nullptr) << path;
    // The two overlay buttons reach the controller and the player's fighter.
    struct Wire {
      const char* button;
      const char* target;
      const char* message;
    };
    for (const Wire& w : {Wire{"ButtonPause", "_MainConfig", "PauseStart"},
                          Wire{"releaseButton", "HERO/_BodyMain", "ReleaseWeapon"}}) {
      GameObject* o = f.engine().find(w.button);
      ASSERT_NE(o, nullptr) << w.button;
      auto* b = o->getComponent<Button>();
      ASSERT_NE(b, nullptr) << w.button;
      EXPECT_EQ(b->target.get(), f.engine().findPath(w.target)) << w.button;
      EXPECT_EQ(b->message, w.message) << w.button;
    }
    MainConfig* mc = f.engine().find("_MainConfig")->getComponent<MainConfig>();
    if (mc->survival) {
      for (const char* path : {"Main Camera/t_death", "resp1", "resp2"}) {
        EXPECT_NE(f.engine().findPath(path), nullptr) << path;
      }
    }
    f.frames(1);
    for (const log::Line& l : log::drain()) EXPECT_NE(l.level, log::Level::Error) << l.text;
  });
}

TEST(FightContract, NothingMovesHitsOrIsHitBeforeTheStart) {
  eachFight([&](test::GameFixture& f) {
    MainConfig* mc = f.engine().find("_MainConfig")->getComponent<MainConfig>();
    f.frames(1);
    struct Held {
      GameObject* body;
      Vec3 at;
      float hp;
    };
    std::vector<Held> held;
    int waiting = 0;  // opponents hidden until a queue or a lesson brings them in
    for (Controll* c : f.engine().componentsOf<Controll>()) {
      GameObject* body = &c->gameObject();
      if (!body->activeInHierarchy()) {
        ++waiting;
        continue;
      }
      held.push_back({body, body->transform().position(), body->parent()->getComponent<Stats>()->hp});
    }
    EXPECT_GE(held.size(), 1u);
    EXPECT_GE(held.size() + waiting, 2u);
    // Up to the last frame before the start (a scene left to a scene sequence waits 5 s here).
    int frame = 0;
    for (; frame < 300 && !mc->fightBegun(); ++frame) {
      for (const Held& h : held) {
        auto* c = h.body->getComponent<Controll>();
        ASSERT_NE(c, nullptr) << h.body->path() << " is gone before the start";
        EXPECT_FALSE(c->startFight) << h.body->path() << " fights before the start";
        EXPECT_GE(c->stun, 0) << h.body->path() << " can steer before the start";
        // (a figure sinks onto its legs by up to 0.7; a walking bot covers 10 units a second)
        EXPECT_LT((h.body->transform().position() - h.at).length(), 1.0f) << h.body->path() << " moved";
        EXPECT_EQ(h.body->parent()->getComponent<Stats>()->hp, h.hp) << h.body->path() << " was hit";
        if (HasFailure()) return;
      }
      f.frames(1);
    }
    EXPECT_GT(frame, 30) << "the fight starts after a countdown";
  });
}

// Every bot template (a fighter with a brain, as a survival or story wave creates it) carries its
// pointer, and the fighter template creates a fighter held until its start.
TEST(FightContract, FighterAndBotTemplatesStartHeldAndPointed) {
  test::GameFixture f;
  f.load("TrainingRoom");
  int botTemplates = 0;
  for (const std::string& name : f.game().content().templateNames()) {
    GameObject* root = f.engine().templateRoot(name);
    GameObject* body = root ? root->child("_BodyMain") : nullptr;
    Controll* c = body ? body->getComponent<Controll>() : nullptr;
    if (!c) continue;
    SCOPED_TRACE(name);
    EXPECT_GE(c->stun, 0) << "a fighter is created held: it steers once the fight has started";
    if (!body->getComponent<BOT>()) continue;
    ++botTemplates;
    int pointers = 0;
    for (GameObject* child : body->children()) pointers += child->getComponent<arrowEnemy>() != nullptr;
    EXPECT_EQ(pointers, 1);
  }
  EXPECT_GE(botTemplates, 1);
  log::drain();
}

// The training room pays nothing: its end screens carry no reward panel and no video claim, and
// restarting from them is no error.
TEST(FightContract, TheTrainingRoomEndsWithoutAPayout) {
  for (const char* end : {"Victory", "Defeat"}) {
    SCOPED_TRACE(end);
    test::GameFixture f;
    f.load("TrainingRoom");
    f.frames(200);
    log::drain();
    GameObject* config = f.engine().find("_MainConfig");
    f.engine().sendMessage(config, end);
    f.frames(400);  // the whole reveal
    EXPECT_EQ(f.engine().findAny("GetResourcesPlayMode"), nullptr);
    EXPECT_EQ(f.engine().findAny("b_receive2"), nullptr);
    GameObject* restart = f.engine().find("b_restart");
    ASSERT_NE(restart, nullptr);
    EXPECT_NE(f.engine().find("b_exit"), nullptr);
    config->getComponent<MainConfig>()->dispatchButton(restart);
    f.frames(2);
    EXPECT_EQ(f.prefs().getInt("gold"), 0);
    for (const log::Line& l : log::drain()) EXPECT_NE(l.level, log::Level::Error) << l.text;
  }
}

// The overlay's pause button pauses in the frame its tap ends (the click), the first time and
// again right after a resume: no fighter moves on for a frame once the player has tapped.
TEST(FightContract, APauseTapHoldsItsOwnFrame) {
  test::GameFixture f;
  f.load("TrainingRoom");
  f.frames(200);
  const Vec2 pause{1208, 72};  // the round button in the top right corner (96 px, 24 px in)
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first pause" : "after a resume");
    f.input().tap(pause);
    f.frames(1);  // the press
    double before = f.engine().time().time;
    f.frames(1);  // the release: the click pauses
    EXPECT_EQ(f.engine().time().timeScale, 0.0f);
    EXPECT_EQ(f.engine().time().time, before) << "the frame of the tap ran on";
    GameObject* play = f.engine().findPath("pauseMenu/b_play");
    ASSERT_NE(play, nullptr);
    f.engine().find("_MainConfig")->getComponent<MainConfig>()->dispatchButton(play);
    EXPECT_EQ(f.engine().time().timeScale, 1.0f);
    f.frames(1);
  }
  log::drain();
}


// The end screens' reward panel shows each kind it pays with the picture the hub's own reward
// panel (the daily bundle) shows for that kind, never a bare square or dot.
TEST(FightContract, TheEndScreensRewardPanelShowsEachKindsPicture) {
  test::GameFixture f;
  GameObject* panel = f.engine().templateRoot("GetResourcesPlayMode");
  GameObject* daily = f.engine().templateRoot("DailyReward");
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(daily, nullptr);
  GameObject* rows = panel->child("resurcesContain");
  GameObject* bundle = daily->child("contents");
  ASSERT_NE(rows, nullptr);
  ASSERT_NE(bundle, nullptr);
  for (const char* field : {"fire", "star", "sun", "lightning", "water", "scroll", "wood", "rock", "iron", "powder",
                            "lava", "diamond"}) {
    SCOPED_TRACE(field);
    GameObject* icon = rows->child(std::string(field) + "Icon");
    GameObject* slot = bundle->child(std::string("t_day") + field + "Slot");
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->child("picture"), nullptr);
    const SpriteRef& shown = icon->getComponent<SpriteRenderer>()->sprite;
    EXPECT_EQ(shown, slot->child("picture")->getComponent<SpriteRenderer>()->sprite);
    EXPECT_FALSE(shown.name.starts_with("white_")) << shown.name;
    EXPECT_NE(rows->child(field), nullptr) << "the amount beside it";
  }
}


// The pointers point only at opponents in play: one still hidden in a story queue has none shown,
// in every fight, from the start and after its first opponents fall.
TEST(FightContract, NoPointerShowsForAnOpponentStillHidden) {
  eachFight([&](test::GameFixture& f) {
    auto check = [&](const char* when) {
      for (arrowEnemy* a : f.engine().componentsOf<arrowEnemy>()) {
        GameObject* bot = a->parentBot.get();
        if (!bot || a->gameObject().parent() || !a->gameObject().activeInHierarchy()) continue;  // not started
        if (!bot->activeInHierarchy()) {
          EXPECT_EQ(a->transform().position(), Vec3(50, 50, 50)) << when << ": " << bot->path();
        }
      }
    };
    f.frames(3);
    check("at the start");
    // The first opponent of each queue falls: the next one enters, the later ones wait.
    for (BOT* b : bots(f.engine()))
      if (b->gameObject().activeInHierarchy()) {
        if (auto* s = b->gameObject().getComponentInParent<Stats>()) s->hp = 0;
        break;
      }
    f.frames(120);
    check("after a defeat");
  });
}


// The arena's title rides with the camera at its upper left, under the story level's corner
// label, on screen from 4:3 (half width 9.33 at the fight camera's half height 7) and clear of
// the pause button (upper right) and of the level label and end screen titles (the middle).
TEST(FightContract, TheArenaTitleIsPinnedClearOfTheButtonsAndTitles) {
  constexpr float kHalfWidth43 = 7.0f * 4 / 3;
  int pinned = 0;
  eachFight([&](test::GameFixture& f) {
    f.frames(2);
    GameObject* title = f.engine().findAny("arenaTitle");
    if (!title) return;
    ++pinned;
    GameObject* camera = f.engine().find("Main Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(title->parent(), camera);
    const Vec3 at = title->transform().localPosition();
    EXPECT_GE(at.x, -kHalfWidth43 + 0.2f);
    EXPECT_LE(at.x, -6.0f) << "left of the middle";
    EXPECT_GT(at.y, 3.5f) << "in the top band";
    auto* mesh = title->getComponent<TextMesh>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_FALSE(mesh->text.empty());
    if (GameObject* corner = f.engine().findAny("t_levelCorner")) {
      EXPECT_GE(corner->transform().localPosition().x, -kHalfWidth43 + 0.2f) << "the corner label on screen";
      EXPECT_GT(corner->transform().localPosition().y, at.y) << "above the title";
    }
  });
  EXPECT_GT(pinned, 20);
}

// The fight's titles (the level label, the arena's title) stay readable on the end screen but go
// dark with the fight under a panel that shades it: the pause menu, a story dialog, the offer.
TEST(FightContract, TheTitlesDrawOverTheEndScreenAndUnderEveryShadingPanel) {
  const char* titles[] = {"t_level", "t_levelShadow", "t_levelCorner", "arenaTitle", "arenaTitleShadow"};
  test::GameFixture probe;
  auto shadeOf = [&](const char* tpl) {
    GameObject* o = probe.engine().instantiate(tpl, Vec3{}, 0);
    GameObject* shade = o ? o->child("shade") : nullptr;
    auto* r = shade ? shade->getComponent<SpriteRenderer>() : nullptr;
    return r ? r->sortingOrder : -1000;
  };
  const int endScreen = shadeOf("VictoryScreen");
  const int offer = shadeOf("rewardWeapon");
  ASSERT_GT(endScreen, -1000);
  ASSERT_GT(offer, -1000);
  int checked = 0;
  eachFight([&](test::GameFixture& f) {
    f.frames(2);
    // The panels of this scene that shade the fight while it goes on.
    std::vector<std::pair<std::string, int>> shades{{"rewardWeapon", offer}};
    std::vector<GameObject*> open(f.engine().roots().begin(), f.engine().roots().end());
    while (!open.empty()) {
      GameObject* o = open.back();
      open.pop_back();
      for (GameObject* c : o->children()) open.push_back(c);
      if (o->name() != "shade" || !o->parent()) continue;
      if (auto* r = o->getComponent<SpriteRenderer>()) shades.emplace_back(o->path(), r->sortingOrder);
    }
    for (const char* t : titles) {
      GameObject* o = f.engine().findAny(t);
      auto* mesh = o ? o->getComponent<TextMesh>() : nullptr;
      if (!mesh || mesh->text.empty()) continue;
      ++checked;
      EXPECT_GT(mesh->sortingOrder, endScreen) << t << " over the end screen";
      for (auto& [panel, order] : shades) EXPECT_LT(mesh->sortingOrder, order) << t << " under " << panel;
    }
  });
  EXPECT_GT(checked, 40);
}

}  // namespace
}  // namespace flail

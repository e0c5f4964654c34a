#pragma once
// A bot factory for the roster tests: catalogues of 24 weapons ("w0" .. "w23", each its own
// template, so a copy's name tells its weapon number) and 10 skins whose health bonus is 1000 × the
// skin index, so a bot's health tells the skin it wears (every other health change stays within
// -100 .. +900). Bots are templates copied many times, the way the game creates them.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "game/fight/controll.h"
#include "game/fight/stats.h"
#include "game/fight/weapon_main.h"
#include "game/match/main_config.h"
#include "game/opponents/bot.h"
#include "game/profile/skin_collector.h"
#include "game/profile/weapon_collector.h"
#include "support/fixture.h"

namespace flail::test {

inline constexpr int kWeapons = 24;
inline constexpr int kSkins = 10;
inline constexpr float kBaseHp = 500;
inline constexpr int kTemplateLevel = 2;

// What one created bot came out as.
struct BotDraw {
  int level = 0;
  int weapon = -1;  // -1: no weapon spawned
  int skin = 0;
  float hpChange = 0;  // health beyond base and skin bonus
  float maxHp = 0, hp = 0;
  WeaponMain* wm = nullptr;
  Stats* stats = nullptr;
  bool startFight = false;
  int winCoef = 0;
};

class RosterWorld {
 public:
  GameFixture f;
  MainConfig* config = nullptr;

  Engine& e() { return f.engine(); }

  RosterWorld() {
    GameObject* wc = e().createObject("_WeaponCollector");
    auto* weapons = attach<WeaponCollector>(wc);
    for (int n = 0; n < kWeapons; ++n) {
      GameObject* t = e().createTemplateObject("w" + std::to_string(n), nullptr);
      e().attachComponent(t, *e().types().find(std::type_index(typeid(WeaponMain))));
      weapons->Weapons.push_back(TemplateRef{t->name(), t});
      weapons->weaponPrice.push_back(1);
    }
    GameObject* sc = e().createObject("_SkinCollector");
    auto* skins = attach<SkinCollector>(sc);
    for (int k = 0; k < kSkins; ++k) {
      for (auto* list : {&skins->head, &skins->body, &skins->hand, &skins->leg}) list->push_back(SpriteRef{"white_square"});
      skins->skinName.push_back("s" + std::to_string(k));
      skins->skinPrice.push_back(0);
      skins->hpBonus.push_back(1000 * k);
    }
    e().createObject("Joystick");
    e().createObject("Canvas");
    config = e().createObject("_MainConfig")->addComponent<MainConfig>();
  }

  template <typename T> T* attach(GameObject* o) {
    return static_cast<T*>(e().attachComponent(o, *e().types().find(std::type_index(typeid(T)))));
  }

  // A bot fighter template carrying roster R, set up by `configure` before any copy is made.
  template <typename R> GameObject* botTemplate(const std::function<void(R&)>& configure = {}) {
    GameObject* root = e().createTemplateObject("Bot" + std::to_string(++templates_), nullptr);
    attach<Stats>(root)->hp = kBaseHp;
    GameObject* body = e().createTemplateObject("_BodyMain", root);
    body->transform().setPosition(Vec2{3, 1});
    attach<Controll>(body);
    attach<BOT>(body)->Difficult = kTemplateLevel;
    R* r = attach<R>(body);
    if (configure) configure(*r);
    return root;
  }

  // Copies the template (its rosters run now) and reads what the bot came out as.
  template <typename R> BotDraw spawn(GameObject* tpl) {
    std::set<GameObject*> before(e().roots().begin(), e().roots().end());
    GameObject* root = e().instantiate(tpl, Vec3{0, 0, 0}, 0);
    GameObject* body = root->child("_BodyMain");
    BotDraw d;
    d.level = body->getComponent<BOT>()->Difficult;
    d.startFight = body->getComponent<Controll>()->startFight;
    d.winCoef = body->getComponent<R>()->winCoef;
    d.stats = root->getComponent<Stats>();
    d.hp = d.stats->hp;
    d.maxHp = d.stats->maxHp;
    d.skin = int((d.hp - kBaseHp + 200) / 1000);
    d.hpChange = d.hp - kBaseHp - 1000.0f * float(d.skin);
    for (GameObject* o : e().roots()) {
      if (before.count(o) || o == root) continue;
      EXPECT_EQ(d.weapon, -1) << "one weapon per bot";
      EXPECT_EQ(o->name().rfind("w", 0), 0u) << o->name();
      d.weapon = std::stoi(o->name().substr(1));
      d.wm = o->getComponent<WeaponMain>();
      EXPECT_EQ(o->transform().position().xy(), body->transform().position().xy()) << "spawned at the main body";
    }
    return d;
  }

 private:
  int templates_ = 0;
};

// Closed integer range that must be covered end to end by enough draws.
struct IntSpan {
  int lo, hi;
};
// Closed real range.
struct RealSpan {
  float lo, hi;
};

// Collects draws; checks every draw is inside and, for integer ranges, both ends came up.
class SpanCheck {
 public:
  void add(int v) { seen_.insert(v); }
  // Narrow ranges must show both ends; a wide one (more values than draws can be sure to hit)
  // must stay inside and reach within 5% of each end.
  void expectCovers(IntSpan s, const std::string& what) const {
    ASSERT_FALSE(seen_.empty()) << what;
    const int lo = *seen_.begin(), hi = *seen_.rbegin();
    if (s.hi - s.lo <= 40) {
      EXPECT_EQ(lo, s.lo) << what << ": lowest";
      EXPECT_EQ(hi, s.hi) << what << ": highest";
      return;
    }
    const int slack = (s.hi - s.lo) / 20;
    EXPECT_GE(lo, s.lo) << what << ": lowest";
    EXPECT_LE(lo, s.lo + slack) << what << ": lowest";
    EXPECT_LE(hi, s.hi) << what << ": highest";
    EXPECT_GE(hi, s.hi - slack) << what << ": highest";
  }

 private:
  std::set<int> seen_;
};

inline void expectIn(float v, RealSpan s, const std::string& what) {
  EXPECT_GE(v, s.lo - 1e-4f) << what;
  EXPECT_LE(v, s.hi + 1e-4f) << what;
}

}  // namespace flail::test

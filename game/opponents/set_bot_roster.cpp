#include "game/opponents/set_bot_roster.h"

#include "engine/core/log.h"
#include "game/fight/controll.h"
#include "game/fight/stats.h"
#include "game/fight/weapon_main.h"
#include "game/match/main_config.h"
#include "game/opponents/bot.h"
#include "game/profile/skin_collector.h"
#include "game/profile/weapon_collector.h"

namespace flail::roster {

void setLevel(Component& self, int d) {
  if (BOT* bot = self.getComponent<BOT>())
    bot->Difficult = d;
  else
    log::errorf("{} \"{}\": no BOT on the same object: level {} is not set", self.typeName(),
                self.gameObject().path(), d);
}

void wearSkin(Component& self, int k) {
  if (Controll* c = self.getComponent<Controll>())
    c->SetSkin(k);
  else
    log::errorf("{} \"{}\": no Controll on the same object: skin {} is not worn", self.typeName(),
                self.gameObject().path(), k);
}

WeaponMain* giveWeapon(Component& self, int n, bool noweapon) {
  if (noweapon) return nullptr;
  Engine& e = self.engine();
  WeaponCollector* weapons = WeaponCollector::find(e);
  GameObject* tpl = weapons ? weapons->weaponTemplate(n) : nullptr;
  if (!tpl) {
    // The tables draw weapon numbers up to 21; a smaller catalogue leaves the bot unarmed.
    log::errorf("{} \"{}\": weapon {} is not in \"_WeaponCollector\" ({} weapons) of scene \"{}\": no weapon given",
                self.typeName(), self.gameObject().path(), n, weapons ? weapons->count() : 0, e.sceneName());
    return nullptr;
  }
  GameObject* copy = e.instantiate(tpl, self.transform().position(), tpl->transform().rotation());
  auto* wm = copy->getComponent<WeaponMain>();
  if (!wm)
    log::errorf("{} \"{}\": weapon template \"{}\" has no WeaponMain: no weapon bonuses", self.typeName(),
                self.gameObject().path(), tpl->name());
  return wm;
}

Stats* fighterStats(Component& self) {
  GameObject* root = self.gameObject().parent();
  Stats* s = root ? root->getComponent<Stats>() : nullptr;
  if (!s)
    log::errorf("{} \"{}\": the fighter root has no Stats: no health changes", self.typeName(),
                self.gameObject().path());
  return s;
}

void addHealth(Stats& s, float d) {
  s.hp += d;
  s.SetHpMax();
}

void keepAlive(Component& self) {
  GameObject* root = self.gameObject().parent();
  Stats* s = root ? root->getComponent<Stats>() : nullptr;
  if (!s || s->hp > 0) return;
  log::warnf("{} \"{}\": the bot came out at {} health: it starts at {}", self.typeName(), self.gameObject().path(),
             s->hp, kLowestHealth);
  s->hp = kLowestHealth;
  s->SetHpMax();
}

int weaponCount(Engine& e) {
  WeaponCollector* w = WeaponCollector::find(e);
  if (!w) log::errorf("bot roster: no \"_WeaponCollector\" in scene \"{}\"", e.sceneName());
  return w ? w->count() : 0;
}

int skinCount(Engine& e) {
  SkinCollector* s = SkinCollector::find(e);
  if (!s) log::errorf("bot roster: no \"_SkinCollector\" in scene \"{}\"", e.sceneName());
  return s ? s->count() : 0;
}

void startNow(Component& self) {
  Controll* c = self.getComponent<Controll>();
  if (!c) return;
  // In a fight scene the bot waits for the fight's start (a survival run's first bot, a story
  // queue's opponents during the countdown); once the fight runs it starts at once.
  GameObject* config = self.engine().find("_MainConfig");
  if (MainConfig* mc = config ? config->getComponent<MainConfig>() : nullptr)
    mc->startWithFight(*c);
  else
    c->startFight = true;
}

void addWeaponBonuses(Random& rnd, WeaponMain& wm, int w, float damageFactor, int fireMin, int fireMax) {
  wm.damage += rnd.range(float(w - 8), damageFactor * float(w));
  wm.chanceDisarm += float(rnd.range(2, w + 3));
  wm.chanceCrit += float(rnd.range(2, w + 4));
  wm.critDamage += rnd.range(0.1f, 1.1f);
  wm.stunCoeficient += rnd.range(0.1f, 1.3f);
  wm.lifeSteal += float(rnd.range(1, w + 4));
  if (rnd.range(0, 4) == 0) wm.fireDamage += float(rnd.range(fireMin, fireMax));
}

namespace {

// A draw of an integer in [lo, hi); hi = kSkins stands for the length of the skin catalogue.
// A single value ({8}) is fixed and costs no draw.
constexpr int kSkins = -1;
constexpr int kFixed = -2;
struct Draw {
  int lo, hi = kFixed;
  int from(Random& rnd, int skins) const {
    if (hi == kFixed) return lo;
    return rnd.range(lo, hi == kSkins ? skins : hi);
  }
};

struct TableRow {
  Draw level, weapon, skin;
  int health;
};

// Rows 0..9 of each roster: level, weapon number and skin index, each fixed ({8}) or drawn in
// [lo, hi), and the health added.
constexpr TableRow kRows[2][kTableRows] = {
    // multiplayer, by "winCoef"
    {
        {{8}, {1}, {0}, 0},
        {{9}, {1, 4}, {0}, 0},
        {{9}, {1, 4}, {0, 2}, 0},
        {{9}, {1, 4}, {0, 3}, 0},
        {{9}, {0, 15}, {0, 3}, 0},
        {{9}, {0, 15}, {0, 4}, 0},
        {{9}, {0, 15}, {0, 5}, 0},
        {{9}, {0, 19}, {0, 5}, 0},
        {{10}, {5, 19}, {2, 7}, 0},
        {{8, 11}, {5, 22}, {3, kSkins}, 0},
    },
    // survival, by the kill count
    {
        {{3}, {1}, {0}, -60},
        {{4}, {1, 4}, {0}, -50},
        {{4}, {1, 6}, {0, 2}, -40},
        {{4}, {0, 7}, {0, 3}, -30},
        {{5}, {0, 15}, {0, 3}, -15},
        {{6}, {0, 15}, {0, 4}, 0},
        {{8}, {0, 15}, {0, 5}, 0},
        {{8}, {0, 19}, {0, 5}, 0},
        {{8}, {5, 19}, {2, 7}, 0},
        {{8, 11}, {5, 22}, {3, kSkins}, 0},
    },
};

}  // namespace

RosterRow drawRow(Roster roster, int w, Random& rnd, int skins) {
  const TableRow& t = kRows[roster == Roster::Multiplayer ? 0 : 1][w];
  RosterRow r{};
  r.level = t.level.from(rnd, skins);
  r.weapon = t.weapon.from(rnd, skins);
  r.skin = t.skin.from(rnd, skins);
  r.health = t.health;
  return r;
}

}  // namespace flail::roster

/*
 * Builds a survival bot in one pass, in Awake. The defeat count read from the match controller
 * becomes w, which picks the source of the bot's level, weapon, skin and health, and the roster
 * helpers then apply them to this fighter. Extra bonuses depend on w alone, not on which branch
 * supplied the row.
 */
#include "game/opponents/set_bot_survival.h"

#include <algorithm>

#include "engine/core/log.h"
#include "game/fight/stats.h"
#include "game/fight/weapon_main.h"
#include "game/match/main_config.h"
#include "game/opponents/set_bot_roster.h"

namespace flail {

void SetBotSurvival::Awake() {
  Engine& e = engine();
  Random& rnd = e.random();
  GameObject* cfg = e.find("_MainConfig");
  MainConfig* mc = cfg ? cfg->getComponent<MainConfig>() : nullptr;
  if (!mc)
    log::errorf("SetBotSurvival \"{}\": no MainConfig on \"_MainConfig\" in scene \"{}\": built as the first bot",
                gameObject().path(), e.sceneName());
  // A missing controller gives 0, so a bot is still built, from row 0.
  const int w = mc ? mc->deathNum : 0;
  winCoef = w;

  const int weapons = roster::weaponCount(e), skins = roster::skinCount(e);
  roster::RosterRow r{};
  if (w >= 0 && w < roster::kTableRows) {
    r = roster::drawRow(roster::Roster::Survival, w, rnd, skins);
  } else {
    // Also a negative count (a scene that lowered it): treated as the top row, reported.
    if (w < 0)
      log::errorf("SetBotSurvival \"{}\": deathNum is {}: no row, built as the top row", gameObject().path(), w);
    r.level = rnd.range(9, 11);
    // The lowest weapon index follows w until the cap: min(20, 17) keeps it at 17.
    r.weapon = rnd.range(std::min(w, kWeaponFloorCap), weapons);
    r.skin = rnd.range(4, skins);
  }
  roster::setLevel(*this, r.level);
  roster::wearSkin(*this, r.skin);
  WeaponMain* wm = roster::giveWeapon(*this, r.weapon, noweapon);

  if (w >= 10 && wm) roster::addWeaponBonuses(rnd, *wm, w, 1.7f, w + 6, w + 28);
  if (r.health != 0 || w >= 11) {
    if (Stats* s = roster::fighterStats(*this)) {
      if (r.health != 0) roster::addHealth(*s, float(r.health));
      if (w >= 11) {
        // At w = 11 this draws from 51 up to 120. w * w exceeds w + 40 from w = 7 on, so the
        // bounds stay in order here.
        roster::addHealth(*s, float(rnd.range(w + 40, w * w)));
        // The amount added is negative. At w = 11 it lies between -0.65 and -0.8; the 0.78 cap
        // keeps the first bound from passing the second as w grows.
        s->stunResist += rnd.range(-std::min(float(w) / 20 + 0.1f, 0.78f), -0.8f);
        s->chanceRevive += float(rnd.range(1, 7));
        s->regenHp += float(rnd.range(w, 2 * w));
      }
    }
  }
  roster::keepAlive(*this);
  roster::startNow(*this);
}

void SetBotSurvival::reflect(TypeBuilder<SetBotSurvival>& t) {
  t.FLAIL_FIELD(winCoef)
      .FLAIL_FIELD(noweapon)
      .needsObject("_MainConfig")
      .needsObject("_WeaponCollector")
      .needsObject("_SkinCollector");
}

}  // namespace flail

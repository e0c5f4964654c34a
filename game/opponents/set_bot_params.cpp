/*
 * Builds a multiplayer bot from the saved standing, once, at creation. The standing selects a
 * table row or a top row drawn here; level, skin and weapon are then applied, and strong bots get
 * bonuses last. The level is only stored, and BOT::Start turns it into parameters later.
 */
#include "game/opponents/set_bot_params.h"

#include <algorithm>

#include "engine/store/prefs.h"
#include "game/fight/stats.h"
#include "game/fight/weapon_main.h"
#include "game/opponents/set_bot_roster.h"
#include "game/profile/keys.h"

namespace flail {

void SetBotParams::Awake() {
  Engine& e = engine();
  Random& rnd = e.random();
  Prefs* prefs = e.service<Prefs>();
  int w = prefs ? prefs->getInt(keys::kWinCoef) : 0;
  // The draw can also give 8 or 9, which puts the bot back on a table row without bonuses.
  if (!noweapon && w >= 10 && w <= 13 && mode5) w = rnd.range(8, 14);
  winCoef = w;
  if (w < 0) return;  // no row: template level and skin, no weapon

  const int weapons = roster::weaponCount(e), skins = roster::skinCount(e);
  roster::RosterRow r{};
  if (w < roster::kTableRows) {
    r = roster::drawRow(roster::Roster::Multiplayer, w, rnd, skins);
  } else {
    r.level = rnd.range(9, 11);
    // A standing of 17 counts as 15, so its weapon number is drawn from 15 up.
    w = std::min(w, kCap);
    winCoef = w;
    r.weapon = rnd.range(w, weapons);
    r.skin = rnd.range(4, skins);
  }
  roster::setLevel(*this, r.level);
  roster::wearSkin(*this, r.skin);
  WeaponMain* wm = roster::giveWeapon(*this, r.weapon, noweapon);

  if (w >= 10 && wm) roster::addWeaponBonuses(rnd, *wm, w, 1.5f, 6, 48);
  if (w >= 11) {
    if (Stats* s = roster::fighterStats(*this)) {
      // At w = 11 this adds 51 to 120 health.
      roster::addHealth(*s, float(rnd.range(w + 40, w * w)));
      s->stunResist += rnd.range(-0.1f, -0.8f);
      s->chanceRevive += float(rnd.range(1, 7));
      s->regenHp += float(rnd.range(1, 14));
    }
  }
}

void SetBotParams::reflect(TypeBuilder<SetBotParams>& t) {
  t.FLAIL_FIELD(winCoef)
      .FLAIL_FIELD(mode5)
      .FLAIL_FIELD(noweapon)
      .needsObject("_WeaponCollector")
      .needsObject("_SkinCollector");
}

}  // namespace flail

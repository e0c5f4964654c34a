/*
 * Builds a story opponent at creation from the saved story level and the settings of its row.
 * Level, skin and weapon come first, then the bonuses if they are on, with the health check after
 * them. startNow comes last, so the fighter is complete before it is released to fight.
 */
#include "game/opponents/set_bot_story_mode.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/fight/stats.h"
#include "game/fight/weapon_main.h"
#include "game/opponents/set_bot_roster.h"
#include "game/profile/keys.h"
#include "game/profile/profile.h"

namespace flail {

namespace {
// Without a Prefs service the level is 1, and unreadable text gives 0; both lead to a progress
// value below zero.
int storyLevel(Engine& e, const Component& self) {
  Prefs* prefs = e.service<Prefs>();
  if (!prefs) return 1;
  if (auto level = profile::storyLevel(*prefs)) return *level;
  log::errorf("SetBotStoryMode \"{}\": saved \"StoryLevel\" is \"{}\", not a whole number: read as 0",
              self.gameObject().path(), profile::storyLevelText(*prefs));
  return 0;
}
}  // namespace

void SetBotStoryMode::Awake() {
  Engine& e = engine();
  Random& rnd = e.random();
  const int w = storyLevel(e, *this) - kLevelOffset;
  winCoef = w;
  // Before level 17 the progress value is below zero; the bonuses then count from none.
  const int wb = std::max(w, 0);
  const float fw = float(wb);

  const int weapons = roster::weaponCount(e), skins = roster::skinCount(e);
  if (levelMax < levelMin)
    log::warnf("SetBotStoryMode \"{}\": levelMax {} is below levelMin {}: level {} it is", gameObject().path(),
               levelMax, levelMin, levelMin);
  // The + 1 makes levelMax itself possible, as the upper bound is excluded: 9 and 10 give either.
  // Equal limits cost no draw.
  roster::setLevel(*this, levelMax > levelMin ? rnd.range(levelMin, levelMax + 1) : levelMin);
  const int weapon = rnd.range(14, weapons);
  const int worn = skin >= 0 ? skin : rnd.range(1, skins);
  roster::wearSkin(*this, worn);
  WeaponMain* given = roster::giveWeapon(*this, weapon, noweapon);
  // Turning the bonuses off still leaves the bot its weapon, only unimproved.
  if (WeaponMain* wm = bonuses ? given : nullptr) {
    // At story level 56, wb is 40: damage grows by 12 to 44, while the disarm bonus stops at 30.
    wm->damage += rnd.range(0.3f * fw, 1.1f * fw);
    wm->chanceDisarm += rnd.range(1.0f, float(std::min(wb, 30)));
    wm->chanceCrit += rnd.range(1.0f, float(std::min(wb, 70)));
    wm->critDamage += rnd.range(0.1f, std::min(fw / 20.1f, 1.5f));
    wm->stunCoeficient += rnd.range(0.1f, std::min(fw / 30.1f, 1.5f));
    wm->lifeSteal += rnd.range(1.0f, float(wb / 3));
    if (rnd.range(0, 4) == 0) wm->fireDamage += rnd.range(2.0f, fw);
  }
  if (Stats* s = bonuses ? roster::fighterStats(*this) : nullptr) {
    // With wb at 0 this adds exactly 10 health; with 20 it adds 90 to 130.
    roster::addHealth(*s, rnd.range(4 * fw, 6 * fw) + 10);
    s->stunResist += rnd.range(-std::min(fw / 30 + 0.1f, 0.78f), std::max(-(fw + 3) / 20, -0.8f));
    s->chanceRevive += float(rnd.range(1, 7));
    s->regenHp += rnd.range(0.2f * (0.7f * fw), 0.7f * fw);
  }
  // Has to follow the skin and the bonuses, since both can change the health it checks.
  roster::keepAlive(*this);
  roster::startNow(*this);
}

void SetBotStoryMode::reflect(TypeBuilder<SetBotStoryMode>& t) {
  t.FLAIL_FIELD(winCoef)
      .FLAIL_FIELD(noweapon)
      .FLAIL_FIELD(levelMin)
      .FLAIL_FIELD(levelMax)
      .FLAIL_FIELD(skin)
      .FLAIL_FIELD(bonuses)
      .needsObject("_WeaponCollector")
      .needsObject("_SkinCollector");
}

}  // namespace flail

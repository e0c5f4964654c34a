/*
 * Decides at start whether to offer a weapon for a rewarded video, then either freezes the fight
 * with the offer on screen or destroys its own object. While it is open, Update passes the pressed
 * object to pressButton, which asks for the video or declines. CreateWeapon arrives as a message
 * after the video and relies on the weaponNum that Start drew. Since Start sets the time scale to
 * 0, both ways of closing the offer set it back to 1.
 */
#include "game/fight/reward_weapon_in_game.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/store/prefs.h"
#include "game/fight/fight_referee.h"
#include "game/profile/keys.h"
#include "game/profile/profile.h"
#include "game/profile/weapon_collector.h"
#include "game/scene/scene_util.h"
#include "game/services/ads_go.h"
#include "game/services/sdk_controller.h"
#include "game/services/sdk_use_ui.h"

namespace flail {

void rewardWeaponInGame::reflect(TypeBuilder<rewardWeaponInGame>& t) {
  t.FLAIL_FIELD(weapon_icon);
  t.FLAIL_FIELD(weaponNum);
  t.FLAIL_MESSAGE(CreateWeapon);
  t.needsObject("_MainConfig");
  t.needsObject(WeaponCollector::kObjectName);
  t.needsObject("HERO");
  t.needsObject("weaponHere");
}

void rewardWeaponInGame::Start() {
  Engine& e = engine();
  const std::string where = "rewardWeapon on \"" + gameObject().path() + "\": ";
  GameObject* mcObject = e.find("_MainConfig");
  FightReferee* mc = mcObject ? mcObject->getComponent<FightReferee>() : nullptr;
  if (!mc) log::error(where + "no match controller \"_MainConfig\" with a MainConfig, no offer");
  Prefs* prefs = e.service<Prefs>();
  if (mc && prefs && mc->storyFight() && rewarded::ready(rewarded::Video::GameWeapon)) {
    // Only story fights with a video ready are counted: counts 1 and 2 pass without an offer, 3
    // tries one. The count is cleared only once the offer is up, so a failed try is repeated in
    // the next such fight.
    const int count = profile::addInt(*prefs, keys::kDoWeapRew, 1);
    if (count > kFightsPerOffer) {
      std::optional<int> level = profile::parseDecimal(e.sceneName());
      WeaponCollector* catalogue = WeaponCollector::find(e);
      if (!level) {
        log::error(where + "story scene \"" + e.sceneName() + "\" is not named by its level number, no offer");
      } else if (!catalogue) {
        log::error(where + "no weapon catalogue \"" + WeaponCollector::kObjectName + "\", no offer");
      } else {
        const int span = std::min(*level + 2, kMaxSpan);
        // The upper bound is exclusive: level 1 gives a span of 3 and weapons 15 to 17, and from
        // level 17 on the span stays at 19, up to weapon 33.
        weaponNum = e.random().range(kFirstOffered, kFirstOffered + span);
        if (!catalogue->weaponTemplate(weaponNum)) {
          log::error(where + "drew weapon " + std::to_string(weaponNum) + ", the catalogue has weapons 0 to " +
                     std::to_string(catalogue->count() - 1) + ", no offer");
        } else {
          GameObject* icon = weapon_icon.get();
          SpriteRenderer* picture = icon ? icon->getComponent<SpriteRenderer>() : nullptr;
          if (picture)
            picture->sprite = catalogue->icon(weaponNum);
          else
            log::warn(where + "weapon_icon has no SpriteRenderer to show weapon " + std::to_string(weaponNum));
          pinToMainCamera(e, &gameObject(), "rewardWeapon on \"" + gameObject().path() + "\"", "the offer");
          prefs->setInt(keys::kDoWeapRew, 0);
          e.time().timeScale = 0;
          shown_ = true;
          return;
        }
      }
    }
  }
  // Reached by every path that did not put up the offer; the one that did has returned above.
  e.destroy(&gameObject());
}

void rewardWeaponInGame::Update() {
  Engine& e = engine();
  if (!screenPressed(e)) return;
  if (GameObject* hit = objectUnderPointer(e)) pressButton(hit);
}

void rewardWeaponInGame::pressButton(GameObject* button) {
  if (!button || !button->compareTag("Button")) return;
  Engine& e = engine();
  if (button->name() == "b_receiveWeapon") {
    rewarded::ask(e, rewarded::Video::GameWeapon, "rewardWeapon");
  } else if (button->name() == "b_notNeedWeap") {
    // Set before the offer is looked up, so the fight resumes even when there is no grandparent to
    // remove.
    e.time().timeScale = 1;
    GameObject* parent = button->parent();
    GameObject* offer = parent ? parent->parent() : nullptr;
    if (offer)
      e.destroy(offer);
    else
      log::error("rewardWeapon: button \"" + button->path() + "\" has no grandparent (the offer) to remove");
  }
}

void rewardWeaponInGame::CreateWeapon() {
  if (redeemed_) return;
  // Removal of the offer is deferred within a frame, so this flag is what stops a second message
  // from dropping another weapon before then.
  redeemed_ = true;
  Engine& e = engine();
  e.time().timeScale = 1;
  WeaponCollector* catalogue = WeaponCollector::find(e);
  GameObject* original = catalogue ? catalogue->weaponTemplate(weaponNum) : nullptr;
  GameObject* hero = e.find("HERO");
  if (!original || !hero) {
    log::error("rewardWeapon: cannot hand out weapon " + std::to_string(weaponNum) + ": " +
               (!catalogue ? std::string("no weapon catalogue")
                : !original ? "the catalogue has no weapon " + std::to_string(weaponNum)
                            : std::string("no player \"HERO\"")));
  } else {
    const Vec3 at = hero->transform().position() + Vec3{kDropOffsetX, 0, 0};
    GameObject* copy = e.instantiate(original, at, transform().rotation());
    if (GameObject* marker = e.find("weaponHere")) {
      GameObject* m = e.instantiate(marker, copy->transform().position(), copy->transform().rotation());
      // Timed removals run on scaled time, which is why the marker's seconds pass only while the
      // fight is running.
      e.destroy(m, kMarkerSeconds);
    } else {
      log::warn("rewardWeapon: no marker \"weaponHere\" to show where weapon " + std::to_string(weaponNum) +
                " lies");
    }
  }
  // The offer goes even when no weapon could be handed out, so it does not stay over the resumed
  // fight.
  e.destroy(&gameObject());
}

}  // namespace flail

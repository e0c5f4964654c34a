/*
 * Drives an achievement button from locked through collectable to collected, with the state saved
 * under the button's own key. Awake reads that state once and either shows it or, while it is
 * locked, tests the table row's condition and saves the unlock. GetAchiv pays the row's gold and
 * gems and saves the last step. Both look the row up by pref, so a key outside the table neither
 * unlocks nor pays.
 */
#include "game/rewards/achievements.h"

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/profile/keys.h"
#include "game/profile/profile.h"
#include "game/rewards/rewards_support.h"
#include "game/scene/scene_util.h"

namespace flail {

namespace achievements {

const Row* find(const std::string& key) {
  for (const Row& r : kTable)
    if (key == r.key) return &r;
  return nullptr;
}

}  // namespace achievements

namespace {

constexpr Color kGreen{0, 0.7f, 0, 1};
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};
const Vec3 kRewardAway{1.3f, 9999.15f, 0};
const Vec3 kMarkerShown{1.7f, -0.66f, 0};

}  // namespace

void buttonAchivements::reflect(TypeBuilder<buttonAchivements>& t) {
  t.FLAIL_FIELD(pref);
  t.FLAIL_FIELD(locks);
  t.FLAIL_FIELD(buttn);
  t.FLAIL_FIELD(img_reward);
  t.FLAIL_MESSAGE(GetAchiv);
  t.needsObject("redMarkerAchi");
}

std::string buttonAchivements::who() const { return "buttonAchivements \"" + pref + "\""; }

void buttonAchivements::showUnlocked() {
  if (GameObject* l = locks.get()) engine().destroy(l);
  rewards::tint(buttn.get(), kGreen, who());
  gameObject().setTag("Button");
}

void buttonAchivements::showCollected() {
  if (GameObject* r = img_reward.get()) r->transform().setLocalPosition(kRewardAway);
  rewards::tint(buttn.get(), kGrey, who());
}

void buttonAchivements::Awake() {
  gameObject().setName("b_achi");
  Engine& e = engine();
  Prefs& p = profile::store(e);
  const achievements::Row* row = achievements::find(pref);
  if (!row) {
    log::errorf("buttonAchivements on \"{}\": \"{}\" is not an achievement (ach1..ach12)", gameObject().path(), pref);
    return;
  }
  int s = p.getInt(pref);
  // Only the local copy changes, the saved number stays as it is. GetAchiv compares the saved
  // number with Waiting, so such a button pays nothing.
  if (s < Locked || s > Collected) {
    log::warnf("{}: the saved state {} is not 0, 1 or 2; shown as collected", who(), s);
    s = Collected;
  }
  if (s == Collected) {
    if (GameObject* l = locks.get()) e.destroy(l);
    showCollected();
    return;
  }
  // An unlock already saved is shown without testing the condition again, so it holds even if the
  // measure has since dropped.
  if (s == Waiting) {
    showUnlocked();
    if (GameObject* marker = e.find("redMarkerAchi"))
      marker->transform().setLocalPosition(kMarkerShown);
    else
      log::warn(who() + ": no marker \"redMarkerAchi\" in the scene");
    return;
  }
  int measure = 0;
  if (row->measure == achievements::Measure::StoryLevel) {
    std::optional<int32_t> level = profile::storyLevel(p);
    if (!level) {
      log::warnf("{}: the saved \"{}\" is \"{}\", not a number; not unlocked", who(), keys::kStoryLevel,
                 profile::storyLevelText(p));
      return;
    }
    measure = *level;
  } else {
    measure = p.getInt(keys::kSurvDeath);
  }
  // The limit itself is not enough: "ach1" has 20, so story level 20 stays locked and 21 unlocks.
  if (measure <= row->above) return;
  p.setInt(pref, Waiting);
  showUnlocked();
}

void buttonAchivements::GetAchiv() {
  Engine& e = engine();
  Prefs& p = profile::store(e);
  const achievements::Row* row = achievements::find(pref);
  if (!row || p.getInt(pref) != Waiting) return;  // locked, collected or unknown: nothing to pay
  // The state moves on only after the payment went through; saving it first would lose the reward
  // when the hub does not pay.
  if (!payThroughHub(e, row->gold, row->gems, who())) return;  // stays collectable
  if (auto* sound = getComponent<AudioSource>())
    sound->Play();
  else
    log::warn(who() + ": no AudioSource for the collect sound");
  // From here a second call stops at the Waiting test above, so the reward is paid once.
  p.setInt(pref, Collected);
  gameObject().setTag("Untagged");
  showCollected();
}

}  // namespace flail

/*
 * Runs the prize wheel. Start decides whether a free spin is offered by comparing the saved time
 * with the clock. DoSpin blocks the buttons and sets a negative timer; Update counts it up while
 * the disc turns, then calls SelectPrize and counts a second timer before unblocking. The prize is
 * drawn at the end of the turn and the disc is set to match it.
 */
#include "game/rewards/spin.h"

#include <fmt/format.h>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/store/prefs.h"
#include "game/profile/keys.h"
#include "game/profile/profile.h"
#include "game/rewards/rewards_support.h"
#include "game/rewards/wheel_prizes.h"
#include "game/scene/scene_util.h"
#include "game/services/ads_go.h"

namespace flail {

namespace {

constexpr float kCostPlaneAway = 999;
constexpr float kFreeFaceAway = 9999;
const Vec3 kCostPlaneHome{0, -2.2f, 0};
const Vec3 kBlockerOn{0, 0, -3};
const Vec3 kBlockerOff{0, 999, -3};

int daysIn(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

}  // namespace

// Reads two digits per part, so "24022910304500" is 29 February 2024, 10:30:45, while
// "23022910304500" gives nullopt because 2023 has no such day. The last two characters must be
// digits but are otherwise unused.
std::optional<DateTime> ParseSpinTime(const std::string& text) {
  if (text.size() != 14) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  auto two = [&](size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); };
  DateTime t;
  t.year = 2000 + two(0);
  t.month = two(2);
  t.day = two(4);
  t.hour = two(6);
  t.minute = two(8);
  t.second = two(10);
  // The month is tested first because daysIn indexes its table with it.
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysIn(t.year, t.month) || t.hour > 23 || t.minute > 59 ||
      t.second > 59)
    return std::nullopt;
  return DateTime::fromSerial(t.serial());  // fills the day of the week and of the year
}

void Spin::reflect(TypeBuilder<Spin>& t) {
  t.FLAIL_FIELD(timer);
  t.FLAIL_FIELD(timer2);
  t.FLAIL_FIELD(EffectSpin);
  t.FLAIL_FIELD(isDeled);
  t.FLAIL_MESSAGE(DoSpin);
  t.FLAIL_MESSAGE(refreshRedSpin);
  t.FLAIL_MESSAGE(SelectPrize);
  t.needsObject("spinCircle").needsObject("spinCostPlane").needsObject("blockBottons");
}

GameObject* Spin::findOrWarn(const char* name) {
  GameObject* o = engine().find(name);
  if (!o) log::warnf("Spin on \"{}\": no \"{}\" in the scene", gameObject().path(), name);
  return o;
}

void Spin::Start() { refreshRedSpin(); }

// Reading can also write: when the key holds an integer, nothing or unreadable text, the current
// time is stored as a string and fresh becomes true. The type is checked before the key is read as
// text.
DateTime Spin::readSpine(bool& fresh) {
  fresh = false;
  Prefs& p = profile::store(engine());
  const DateTime now = engine().clock().now();
  // The free-spin button leaves the day of the month here as an integer until its video is granted.
  const bool holdsInt = p.typeOf(keys::kSpine) == Prefs::Type::Int;
  const std::string text = holdsInt ? std::string() : p.getString(keys::kSpine);
  std::optional<DateTime> t;
  if (holdsInt) {
    log::warnf("Spin: the saved \"{}\" holds the integer {} (a free-spin video that was not granted), not a time; "
               "a free spin is offered",
               keys::kSpine, p.getInt(keys::kSpine));
  } else if (!text.empty()) {
    t = ParseSpinTime(text);
    if (!t)
      log::warnf("Spin: the saved \"{}\" is \"{}\", not a yyMMddHHmmssmm time; read as no free-spin time (a free spin "
                 "is offered)",
                 keys::kSpine, text);
  }
  if (t) return *t;
  p.setString(keys::kSpine, FormatSpinTime(now));
  fresh = true;
  return now;
}

void Spin::refreshRedSpin() {
  spinCircle = findOrWarn("spinCircle");
  curDay2 = engine().clock().now();
  bool fresh = false;
  oldDay2 = readSpine(fresh);
  // A time stored just now counts as passed: the saved text has whole seconds only, so "now"
  // could never be later than it within the same second.
  freeOffered_ = fresh || curDay2.serial() > oldDay2.serial();
  // A saved time still ahead of the clock means the free spin is used up. isDeled then also ends
  // the check that Update makes each frame.
  if (freeOffered_) {
    if (GameObject* plane = findOrWarn("spinCostPlane")) plane->transform().translate({kFreeFaceAway, 0, 0});
  } else {
    isDeled = true;
    if (GameObject* marker = engine().find("redMarkerSpin")) engine().destroy(marker);
  }
}

void Spin::DoSpin() {
  if (GameObject* plane = findOrWarn("spinCostPlane")) {
    // Going home first discards the free-spin shift of 9999. The plane then goes from x 0 to 999,
    // and the shift of -999 in Update brings it back to 0 with the price in view.
    plane->transform().setPosition(kCostPlaneHome);
    plane->transform().translate({kCostPlaneAway, 0, 0});
  }
  if (GameObject* block = findOrWarn("blockBottons")) block->transform().setLocalPosition(kBlockerOn);
  timer = -kTurnSeconds;
}

void Spin::Update() {
  Engine& e = engine();
  const float dt = e.time().deltaTime;

  if (!isDeled) {
    Prefs& p = profile::store(e);
    // Strictly before: a time stored at this start (whole seconds) is not a used free spin.
    std::optional<DateTime> t;
    // While the key holds an integer no time has been granted yet, so the marker stays.
    if (p.typeOf(keys::kSpine) == Prefs::Type::String) t = ParseSpinTime(p.getString(keys::kSpine));
    if (t && e.clock().now().serial() < t->serial()) {
      isDeled = true;  // a free spin was just used
      if (GameObject* marker = e.find("redMarkerSpin")) e.destroy(marker);
    }
  }

  // A timer below 0 is running and 0 means idle. The turn comes first, then the blocked pause, and
  // the else-if keeps the two from advancing in the same frame.
  if (timer < 0) {
    timer += dt;
    if (timer < 0) {
      if (GameObject* disc = spinCircle.get()) disc->transform().rotate(kTurnSpeed * dt);
    } else {
      timer = 0;
      if (GameObject* tpl = EffectSpin.get()) {
        GameObject* fx = e.instantiate(tpl, transform().position(), transform().rotation());
        fx->transform().setLocalScale(fx->transform().localScale() * kEffectScale);
        e.destroy(fx, kBlockedSeconds);  // gone when the screen unblocks
      } else {
        log::warn("Spin on \"" + gameObject().path() + "\": no prize effect set in \"EffectSpin\"");
      }
      timer2 = -kBlockedSeconds;
      SelectPrize();
    }
  } else if (timer2 < 0) {
    timer2 += dt;
    if (timer2 >= 0) {
      timer2 = 0;
      if (GameObject* plane = findOrWarn("spinCostPlane")) plane->transform().translate({-kCostPlaneAway, 0, 0});
      if (GameObject* block = findOrWarn("blockBottons")) block->transform().setLocalPosition(kBlockerOff);
    }
  }
}

void Spin::SelectPrize() {
  Engine& e = engine();
  Random& rnd = e.random();
  // Prize 0 is made rare by drawing again. As toDeg + 1 below shows, the upper bound is exclusive,
  // so 0 stays with a chance of 1/8 * 1/8 * 1/3 = 1/192; prizes 1 and 2 have 28/192 each and 3 to
  // 7 have 27/192 each.
  int r = rnd.range(0, 8);
  if (r == 0) {
    r = rnd.range(0, 8);
    if (r == 0) r = rnd.range(0, 3);
  }
  const wheel::Prize& prize = wheel::kPrizes[size_t(r)];
  // The angle is drawn within the prize's own sector, both ends included, so the disc shows what
  // is paid wherever the turn left it.
  const int angle = rnd.range(prize.fromDeg, prize.toDeg + 1);
  if (GameObject* disc = spinCircle.get()) disc->transform().setLocalRotation(float(angle));

  const std::string who = "Spin on \"" + gameObject().path() + "\"";
  // Gold goes through the hub; other prizes are added straight to the store under their key, and
  // the message below asks the crafting view to update.
  if (prize.kind == wheel::PrizeKind::Gold)
    payThroughHub(e, prize.amount, 0, who);
  else
    profile::addInt(profile::store(e), prize.key, prize.amount);
  if (r != 0) rewards::sendTo(e, "200.Craft", "UpdateResourceViewSelected", who);

  if (GameObject* disc = spinCircle.get()) {
    if (auto* sound = disc->getComponent<AudioSource>())
      sound->Play();
    else
      log::warn(who + ": the disc \"spinCircle\" has no AudioSource for the prize sound");
  }
}

}  // namespace flail

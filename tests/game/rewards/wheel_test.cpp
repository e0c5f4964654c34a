// The prize wheel: the free-spin offer read from "spine" (empty, a time, an integer the hub left,
// damaged text), a spin from start to the prize and back to the paid face, the video-funded spin
// through the dispatcher, and the prize draws against the angle table.
#include <gtest/gtest.h>

#include <map>

#include "engine/audio/audio.h"
#include "game/rewards/spin.h"
#include "game/rewards/wheel_prizes.h"
#include "rewards_fixture.h"

namespace flail {
namespace {

using test::RewardsScene;

const Vec3 kCostHome{0, -2.2f, 0};

class WheelTest : public RewardsScene {
 protected:
  Ref<GameObject> disc, plane, blocker, marker;

  // The wheel screen "400.Ruletka": the disc with its prize sound, the paid face, the input
  // blocker out of the way, the hub's marker.
  Spin* openWheel() {
    Engine& e = engine();
    GameObject* wheel = e.createObject("400.Ruletka");
    disc = e.createObject("spinCircle", wheel);
    e.addComponent<AudioSource>(disc.get())->clip.name = "wheel";
    disc->getComponent<AudioSource>()->playOnAwake = false;
    plane = button("spinCostPlane", nullptr, {0, -2.2f});
    blocker = e.createObject("blockBottons", wheel);
    blocker->transform().setLocalPosition({0, 999, -3});
    marker = sprite("redMarkerSpin");
    auto* spin = e.addComponent<Spin>(wheel);
    GameObject* fx = e.createTemplateObject("EffectSpin", nullptr);
    fx->transform().setLocalScale({2, 2, 1});
    spin->EffectSpin = TemplateRef{"EffectSpin", Ref<GameObject>(fx)};
    return spin;
  }
  // What a prize could have changed, as "key+delta".
  std::map<std::string, int> snapshot() {
    std::map<std::string, int> s;
    for (const auto& p : wheel::kPrizes) s[p.key] = prefs().getInt(p.key);
    return s;
  }
};

// ---- the free-spin offer ----

TEST_F(WheelTest, FreeSpinIsOfferedOnceTheSavedTimeHasPassed) {
  enum Saved { Nothing, Text, Integer };
  struct Case {
    const char* what;
    Saved saved;
    const char* text;  // Text
    int number;        // Integer
    bool free;
    const char* spineAfter;
    const char* warning;  // nullptr: none
  };
  const Case cases[] = {
      {"first visit", Nothing, "", 0, true, "26122310000000", nullptr},
      {"an hour after a video spin", Text, "26122309000000", 0, true, "26122309000000", nullptr},
      {"within the hour", Text, "26122310150015", 0, false, "26122310150015", nullptr},
      {"exactly the saved time is not later", Text, "26122310000000", 0, false, "26122310000000", nullptr},
      {"the hub's day of the month left by an ungranted video", Integer, "", 23, true, "26122310000000",
       "holds the integer 23"},
      {"damaged text", Text, "26-12-23 10:00", 0, true, "26122310000000", "is \"26-12-23 10:00\", not a yyMMddHHmmssmm"},
      {"no 13th month", Text, "26132310000000", 0, true, "26122310000000", "not a yyMMddHHmmssmm"},
      {"no 30th of February", Text, "27023010000000", 0, true, "26122310000000", "not a yyMMddHHmmssmm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start("2026-12-23T10:00:00");
    if (c.saved == Text) prefs().setString("spine", c.text);
    if (c.saved == Integer) prefs().setInt("spine", c.number);
    prefs().setInt("gem", 40);
    const auto before = profileDump({"spine"});
    Spin* spin = openWheel();
    frames(1);
    EXPECT_EQ(spin->freeSpinOffered(), c.free);
    EXPECT_EQ(plane->transform().position(), (c.free ? Vec3{9999, -2.2f, 0} : kCostHome)) << "the paid face";
    EXPECT_EQ(marker.get() != nullptr, c.free) << "the marker";
    EXPECT_EQ(prefs().getString("spine"), c.spineAfter);
    if (c.warning) {
      EXPECT_TRUE(logged(log::Level::Warning, c.warning));
    }
    EXPECT_EQ(profileDump({"spine"}), before) << "nothing else is written";
  }
}

// ---- a spin ----

TEST_F(WheelTest, SpinTurnsBlocksPaysInsideThePrizesSectorAndShowsThePaidFaceAgain) {
  prefs().setString("spine", "26122312000000");  // no free spin now
  Spin* spin = openWheel();
  frames(1);
  const auto before = snapshot();
  const int goldBefore = resource("gold");
  spin->DoSpin();
  EXPECT_EQ(plane->transform().position(), (Vec3{999, -2.2f, 0}));
  EXPECT_EQ(blocker->transform().localPosition(), (Vec3{0, 0, -3}));

  frames(60);  // 1 s: turning, nothing paid yet
  EXPECT_NE(disc->transform().localRotation(), 0.0f);
  EXPECT_EQ(snapshot(), before);
  EXPECT_EQ(resource("gold"), goldBefore);

  frames(91);  // past 2.5 s: the prize
  const wheel::Prize* prize = wheel::prizeAt(disc->transform().localRotation());
  ASSERT_NE(prize, nullptr) << "the disc stops inside a sector, at " << disc->transform().localRotation();
  EXPECT_EQ(disc->transform().localRotation(), float(int(disc->transform().localRotation()))) << "whole degrees";
  const int paid = prize->kind == wheel::PrizeKind::Gold ? resource("gold") - goldBefore
                                                         : resource(prize->key) - before.at(prize->key);
  EXPECT_EQ(paid, prize->amount);
  EXPECT_TRUE(disc->getComponent<AudioSource>()->isPlaying()) << "the prize sound";
  GameObject* fx = engine().find("EffectSpin(Clone)");
  ASSERT_NE(fx, nullptr);
  EXPECT_EQ(fx->transform().localScale(), (Vec3{5, 5, 2.5f}));
  const float stopped = disc->transform().localRotation();
  frames(60);
  EXPECT_EQ(disc->transform().localRotation(), stopped) << "the disc stays on the prize";
  EXPECT_EQ(blocker->transform().localPosition(), (Vec3{0, 0, -3})) << "still blocked";

  frames(91);  // past 5 s
  EXPECT_EQ(blocker->transform().localPosition(), (Vec3{0, 999, -3}));
  EXPECT_EQ(engine().find("EffectSpin(Clone)"), nullptr) << "the effect goes with the block";
  EXPECT_EQ(plane->transform().position(), kCostHome);
  EXPECT_EQ(spin->timer, 0.0f);
  EXPECT_EQ(spin->timer2, 0.0f);
}

TEST_F(WheelTest, VideoFundedFreeSpinRestartsTheClockForAnHourAndSpins) {
  Spin* spin = openWheel();
  frames(1);
  ASSERT_TRUE(spin->freeSpinOffered());
  ASSERT_NE(marker.get(), nullptr);
  setClock("2026-12-23T10:15:00");
  prefs().setInt("spine", 23);  // what the hub's free-spin button writes before the video
  SdkController::VideoParm("dj_mfzs");
  engine().sendMessage(engine().find("ADS"), "ShowRewarded", std::string("free_speen"));
  EXPECT_EQ(prefs().getString("spine"), "26122311150015");
  EXPECT_LT(spin->timer, 0.0f) << "the spin started";
  frames(1);
  EXPECT_EQ(marker.get(), nullptr) << "the marker goes once the free spin is used";

  // The hub opened again within the hour: the paid face, no marker; after the hour: free again.
  for (auto [now, free] : {std::pair{"2026-12-23T11:10:00", false}, std::pair{"2026-12-23T11:16:00", true}}) {
    SCOPED_TRACE(now);
    engine().destroy(engine().find("400.Ruletka"));
    engine().destroy(plane.get());
    if (marker) engine().destroy(marker.get());
    frames(1);
    setClock(now);
    Spin* again = openWheel();
    frames(1);
    EXPECT_EQ(again->freeSpinOffered(), free);
    EXPECT_EQ(marker.get() != nullptr, free);
  }
}

// ---- the prize draws ----

TEST_F(WheelTest, PrizeDrawsFollowTheAngleTable) {
  Spin* spin = openWheel();
  frames(1);
  constexpr int kDraws = 19200;
  std::map<int, int> count;
  std::map<int, std::pair<int, int>> seen;  // lowest and highest angle per prize
  const auto before = snapshot();
  const int goldBefore = resource("gold");
  for (int i = 0; i < kDraws; ++i) {
    spin->SelectPrize();
    const float angle = disc->transform().localRotation();
    const wheel::Prize* p = wheel::prizeAt(angle);
    ASSERT_NE(p, nullptr) << angle;
    ++count[p->r];
    auto [it, fresh] = seen.try_emplace(p->r, int(angle), int(angle));
    it->second = {std::min(it->second.first, int(angle)), std::max(it->second.second, int(angle))};
  }
  // 1/192 for the scroll, 28/192 for wood and iron, 27/192 for the others.
  for (const wheel::Prize& p : wheel::kPrizes) {
    SCOPED_TRACE(p.key);
    const double share = p.r == 0 ? 1 : p.r <= 2 ? 28 : 27;
    const double expected = kDraws * share / 192;
    EXPECT_NEAR(count[p.r], expected, 5 * std::sqrt(expected));
    if (p.r != 0) {
      EXPECT_EQ(seen[p.r], (std::pair{p.fromDeg, p.toDeg})) << "the whole sector is used";
    }
    const int paid = p.kind == wheel::PrizeKind::Gold ? resource("gold") - goldBefore : resource(p.key) - before.at(p.key);
    EXPECT_EQ(paid, count[p.r] * p.amount);
  }
  EXPECT_EQ(craft->refreshed, kDraws - count[0]) << "the crafting view is refreshed for every prize but the scroll";
}

}  // namespace
}  // namespace flail

// The twelve achievements: unlocked at the hub's opening by story level and best survival run,
// collected by one tap each through the hub's dispatch, and shown by state.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "game/rewards/achievements.h"
#include "rewards_fixture.h"

namespace flail {
namespace {

using test::RewardsScene;

// A button's picture shows its saved state by colour: plain for 0 (locked), green for 1 (waiting
// to be collected), grey for 2 (collected).
constexpr Color kGreen{0, 0.7f, 0, 1};
constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr Color kPlain{1, 1, 1, 1};

// Builds the page by hand and plays the hub's part when a button is tapped. Achievement n sits at
// buttons[n - 1], so buttons[6] is "ach7".
class AchievementsTest : public RewardsScene {
 protected:
  Ref<GameObject> marker;
  // These pointers hold only while the page is open: closePage destroys the buttons but leaves the
  // old pointers here until openPage clears them.
  std::vector<buttonAchivements*> buttons;

  // The hub's achievements page: the marker and twelve buttons "ach1".."ach12", each with its
  // lock, picture, reward picture and sound.
  void openPage() {
    Engine& e = engine();
    marker = e.createObject("redMarkerAchi");
    marker->transform().setLocalPosition({-9999, 9999, 0});
    buttons.clear();
    for (int n = 1; n <= 12; ++n) {
      // The name and the tag are only starting values. Once awake, the component renames its
      // object to "b_achi" and tags it by state, and hubTap looks at both.
      GameObject* b = button("ach" + std::to_string(n), nullptr, {float(n % 4) * 3, float(n / 4) * 3}, "Untagged");
      e.addComponent<AudioSource>(b)->playOnAwake = false;
      b->getComponent<AudioSource>()->clip.name = "chest";
      GameObject* lock = sprite("lock", b);
      GameObject* pic = sprite("picture", b);
      // The height 0.15 matters later: collecting lifts the reward picture out of view by 9999, so
      // the tests expect y = 9999.15.
      GameObject* reward = sprite("reward", b, {1.3f, 0.15f});
      b->setActive(false);  // woken with its fields set, as a scene load does
      auto* a = e.addComponent<buttonAchivements>(b);
      a->pref = "ach" + std::to_string(n);
      a->locks = lock;
      a->buttn = pic;
      a->img_reward = reward;
      b->setActive(true);
      buttons.push_back(a);
    }
  }
  void closePage() {
    for (buttonAchivements* b : buttons) engine().destroy(&b->gameObject());
    engine().destroy(marker.get());
    frames(1);
  }
  // What the hub does on a tap on an object named "b_achi" tagged "Button".
  void hubTap(buttonAchivements* b) {
    GameObject& o = b->gameObject();
    // A locked or collected button is also named "b_achi", so it is the tag that keeps its taps
    // from reaching GetAchiv.
    if (o.name() == "b_achi" && o.compareTag("Button")) engine().sendMessage(&o, "GetAchiv");
  }
  std::vector<int> states() {
    std::vector<int> s;
    for (int n = 1; n <= 12; ++n) s.push_back(prefs().getInt("ach" + std::to_string(n)));
    return s;
  }
};

TEST_F(AchievementsTest, HubOpeningUnlocksByStoryLevelAndBestSurvivalRun) {
  struct Case {
    const char* what;
    const char* storyLevel;
    int survDeath;
    std::vector<int> unlocked;  // achievement numbers
  };
  // Story level opens 1 to 6 and the best run opens 7 to 12. The limits are strict, so each first
  // limit is tried on both sides: 20 and 21, 4 and 5. One opening can pass several limits, as a
  // run of 15 opens 7, 8 and 9.
  const Case cases[] = {
      {"a fresh profile", "1", 0, {}},
      {"story level 20 is not above 20", "20", 0, {}},
      {"story level 21", "21", 0, {1}},
      {"story level 101", "101", 0, {1, 2, 3, 4, 5, 6}},
      {"a best run of 4 is not above 4", "1", 4, {}},
      {"a best run of 5", "1", 5, {7}},
      {"a best run of 35 unlocks six at once", "1", 35, {7, 8, 9, 10, 11, 12}},
      {"story level 51 and a best run of 15", "51", 15, {1, 2, 3, 7, 8, 9}},
      {"a story level that is not a number unlocks nothing by story", "x9", 10, {7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a new profile. The best run of 4 expects twelve zeros right after a case
    // that unlocked six.
    start("2026-12-23T10:00:00");
    prefs().setString("StoryLevel", c.storyLevel);
    prefs().setInt("SurvDeath", c.survDeath);
    openPage();
    std::vector<int> want(12, 0);
    for (int n : c.unlocked) want[size_t(n - 1)] = 1;
    EXPECT_EQ(states(), want);
    for (int n = 1; n <= 12; ++n) {
      buttonAchivements* b = buttons[size_t(n - 1)];
      const bool open = want[size_t(n - 1)] == 1;
      EXPECT_EQ(b->gameObject().name(), "b_achi");
      EXPECT_EQ(b->gameObject().tag(), open ? "Button" : "Untagged") << n;
      EXPECT_EQ(b->buttn->getComponent<SpriteRenderer>()->color, open ? kGreen : kPlain) << n;
    }
    // An unlocked button's lock is looked for only after a frame has run, when its removal is
    // complete and the reference reads null.
    frames(1);
    for (int n = 1; n <= 12; ++n) EXPECT_EQ(buttons[size_t(n - 1)]->locks.get() == nullptr, want[size_t(n - 1)] == 1);
    EXPECT_EQ(marker->transform().localPosition(), (Vec3{-9999, 9999, 0})) << "the marker waits for the next opening";
  }
}

TEST_F(AchievementsTest, EachUnlockedAchievementIsCollectedByOneTapOnly) {
  prefs().setInt("SurvDeath", 35);
  prefs().setInt("gold", 100);
  prefs().setInt("gem", 1);
  openPage();
  frames(1);
  // Every button tapped twice, the locked ones too.
  for (buttonAchivements* b : buttons) {
    // The first tap moves the state from 1 to 2 and takes the "Button" tag away, so hubTap drops
    // the second.
    hubTap(b);
    hubTap(b);
  }
  EXPECT_EQ(states(), (std::vector<int>{0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2}));
  // The profile starts with 100 gold and 1 gem, so a reward that replaced the amount would show.
  // The sums are 114100 gold and 196 gems.
  EXPECT_EQ(resource("gold"), 100 + 3000 + 6000 + 10000 + 15000 + 30000 + 50000);
  EXPECT_EQ(resource("gem"), 1 + 10 + 15 + 20 + 30 + 50 + 70);
  EXPECT_EQ(menu->calls.size(), 6u) << "each paid through the hub once";
  for (int n = 7; n <= 12; ++n) {
    buttonAchivements* b = buttons[size_t(n - 1)];
    EXPECT_EQ(b->gameObject().tag(), "Untagged");
    EXPECT_EQ(b->buttn->getComponent<SpriteRenderer>()->color, kGrey);
    EXPECT_EQ(b->img_reward->transform().localPosition(), (Vec3{1.3f, 9999.15f, 0}));
    EXPECT_TRUE(b->getComponent<AudioSource>()->isPlaying());
  }
  // Asked directly, a collected or locked achievement pays nothing either.
  engine().sendMessage(&buttons[6]->gameObject(), "GetAchiv");
  // Sending the message directly skips hubTap's name and tag checks, so GetAchiv itself has to
  // refuse "ach7" in state 2 and "ach1" in state 0.
  engine().sendMessage(&buttons[0]->gameObject(), "GetAchiv");
  EXPECT_EQ(menu->calls.size(), 6u);
}

TEST_F(AchievementsTest, LaterOpeningsShowWaitingWithTheMarkerAndCollectedGrey) {
  // Level 36 passes the limits of "ach1" and "ach2" but not that of "ach3", which gives one button
  // for each of the three states after the first is collected.
  prefs().setString("StoryLevel", "36");
  openPage();
  frames(1);
  hubTap(buttons[0]);  // "ach1" collected, "ach2" left waiting
  closePage();

  openPage();
  EXPECT_EQ(states(), (std::vector<int>{2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  // The marker moves because "ach2" was already waiting when the page opened. An achievement
  // unlocked during the opening itself leaves it out of view.
  EXPECT_EQ(marker->transform().localPosition(), (Vec3{1.7f, -0.66f, 0}));
  EXPECT_EQ(buttons[0]->gameObject().tag(), "Untagged");
  EXPECT_EQ(buttons[0]->buttn->getComponent<SpriteRenderer>()->color, kGrey);
  EXPECT_EQ(buttons[0]->img_reward->transform().localPosition(), (Vec3{1.3f, 9999.15f, 0}));
  EXPECT_EQ(buttons[1]->gameObject().tag(), "Button");
  EXPECT_EQ(buttons[1]->buttn->getComponent<SpriteRenderer>()->color, kGreen);
  frames(1);
  EXPECT_EQ(buttons[0]->locks.get(), nullptr);
  EXPECT_EQ(buttons[1]->locks.get(), nullptr);
  EXPECT_NE(buttons[2]->locks.get(), nullptr);
}

TEST_F(AchievementsTest, WithoutTheHubNothingIsCollectedAndTheAchievementWaits) {
  prefs().setString("StoryLevel", "21");
  engine().destroy(engine().find("Menu"));
  frames(1);
  openPage();
  hubTap(buttons[0]);
  // The state may become 2 only together with the payment. Without a hub to pay through it stays
  // 1, so the reward can still be collected later.
  EXPECT_EQ(prefs().getInt("ach1"), 1);
  EXPECT_EQ(resource("gold"), 0);
  EXPECT_TRUE(logged(log::Level::Warning, "no hub \"Menu\""));
}

}  // namespace
}  // namespace flail

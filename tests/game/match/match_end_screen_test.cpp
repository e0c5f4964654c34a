// The end screen's timed reveal, and the claims on its reward panel.
#include <cmath>

#include "game/match/match_end_test_support.h"
#include "game/match/victory_main_prefab.h"
#include "game/services/ads_go.h"

namespace flail::test {
namespace {

constexpr float kDt = 0.05f;

class EndScreen : public MatchEnd {
 protected:
  victoryMainPrefab* screen = nullptr;
  GameObject* title = nullptr;
  GameObject* contents = nullptr;
  GameObject* panelObject = nullptr;

  void end(bool won) {
    prefs().setString(keys::kStoryLevel, "4");
    fight(true, false, false);
    frames(1);
    won ? mc->Victory() : mc->Defeat();
    GameObject* s = engine().find(won ? "victoryMainPrefab" : "defeatMainPrefab");
    ASSERT_NE(s, nullptr);
    screen = s->getComponent<victoryMainPrefab>();
    ASSERT_NE(screen, nullptr);
    title = screen->textVictory.get();
    contents = screen->resurcesContain.get();
    panelObject = screen->resurces.get();
    ASSERT_TRUE(title && contents && panelObject);
  }
  // Frames of kDt until `seconds` have passed since the end.
  void until(float seconds) {
    while (screen->timer + kDt / 2 < seconds) frames(1, kDt);
  }
  Color background() { return screen->resurcesBg->getComponent<SpriteRenderer>()->color; }
};

struct Moment {
  float at;
  int step;
  bool title, panelInView, contents;
};

class EndScreenReveal : public EndScreen, public ::testing::WithParamInterface<bool> {};

TEST_P(EndScreenReveal, TitleThenPanelThenContents) {
  {
    const bool won = GetParam();
    end(won);
    frames(1, kDt);  // the screen's first frame runs its start
    EXPECT_EQ(MainConfig::fightState(engine()), won ? GameTypeEnum::Success : GameTypeEnum::Fail);
    for (Moment m : {Moment{0.5f, 0, false, false, false}, Moment{1.1f, 1, true, false, false},
                     Moment{4.0f, 1, true, false, false}, Moment{4.5f, 2, true, true, false},
                     Moment{4.9f, 2, true, true, false}, Moment{5.05f, 3, true, true, true}}) {
      SCOPED_TRACE(m.at);
      until(m.at);
      EXPECT_EQ(screen->step, m.step);
      EXPECT_EQ(title->activeSelf(), m.title);
      EXPECT_EQ(contents->activeSelf(), m.contents);
      Vec3 diff = panelObject->transform().position() - camera->transform().position();
      float d = std::hypot(diff.x, diff.y);
      EXPECT_EQ(d < 50, m.panelInView) << d;
    }
    Color bg = background();
    EXPECT_NEAR(bg.r, won ? 0.0f : 0.078f, 1e-6);
    EXPECT_NEAR(bg.b, won ? 0.08f : 0.032f, 1e-6);
    EXPECT_NEAR(bg.a, screen->timer2, 1e-5);
    EXPECT_GT(screen->timer2, victoryMainPrefab::kContentsAfter);
  }
}
INSTANTIATE_TEST_SUITE_P(VictoryAndDefeat, EndScreenReveal, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "victory" : "defeat"; });

// A paused game (time scale 0) holds the reveal.
TEST_F(EndScreen, PausedTimeHoldsTheReveal) {
  end(true);
  engine().time().timeScale = 0;
  frames(200, kDt);
  EXPECT_EQ(screen->step, 0);
  EXPECT_FALSE(contents->activeSelf());
}

// The end screens keep the tripled claim on the panel; the plain claim is made by the buttons that
// leave the screen ("b_exit" here). It credits the drawn amounts once; taps before the contents
// show claim nothing.
TEST_F(EndScreen, PlainClaimCreditsOnce) {
  end(true);
  frames(1, kDt);
  GetResources* r = panel();
  ASSERT_NE(r, nullptr);
  const int gold = r->goldGet, gem = r->gemGet;
  ASSERT_GT(gold, 0);
  EXPECT_EQ(r->buttonOk.get(), nullptr) << "the panel's own plain claim is removed";
  EXPECT_NE(r->buttonReward.get(), nullptr) << "the end screens offer the tripled claim";
  GameObject* leave = contents->child("buttons") ? contents->child("buttons")->child("b_exit") : nullptr;
  ASSERT_NE(leave, nullptr);

  until(3.0f);
  Vec3 at = leave->transform().position();
  tapWorld({at.x, at.y});
  EXPECT_EQ(prefs().getInt(keys::kGold), 0) << "no claim before the contents show";

  until(5.1f);
  at = leave->transform().position();
  tapWorld({at.x, at.y});
  EXPECT_EQ(prefs().getInt(keys::kGold), gold);
  EXPECT_EQ(prefs().getInt(keys::kGem), gem);
  EXPECT_EQ(scenes->loads, (std::vector<std::string>{"MainMenu"}));
}

// The claim by video (adverts off: granted at once) credits three times the amounts and closes
// the panel: a later plain claim adds nothing.
TEST_F(EndScreen, VideoClaimCreditsThreeTimesThenClosed) {
  SdkController::isCommon() = true;
  engine().destroy(ads);
  GameObject* realAds = engine().createObject("ADS");
  engine().addComponent<ads_go>(realAds);
  prefs().setString(keys::kStoryLevel, "4");
  fight(true, false, false);
  frames(1);
  mc->Victory();
  frames(1, kDt);
  screen = engine().find("victoryMainPrefab")->getComponent<victoryMainPrefab>();
  GetResources* r = panel();
  ASSERT_NE(r, nullptr);
  const int gold = r->goldGet;
  ASSERT_GT(gold, 0);
  ASSERT_NE(r->buttonReward.get(), nullptr);
  until(5.1f);
  Vec3 at = r->buttonReward->transform().position();
  tapWorld({at.x, at.y});
  EXPECT_EQ(prefs().getInt(keys::kGold), 3 * gold);
  EXPECT_EQ(engine().find("b_receive2"), nullptr);
  r->SetResource(false);
  EXPECT_EQ(prefs().getInt(keys::kGold), 3 * gold);
}

}  // namespace
}  // namespace flail::test

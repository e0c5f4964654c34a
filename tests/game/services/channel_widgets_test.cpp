// The small components around the channel UI: channel-limited buttons, the delayed exit button,
// the developer button and panel, and the online lock with its label.
#include "channel_test_support.h"

#include <memory>

#include "engine/render/components.h"
#include "engine/store/prefs.h"
#include "game/services/exit_button_show.h"
#include "game/services/gam_btn.h"
#include "game/services/qd_type.h"
#include "game/services/test_script.h"
#include "game/services/unlock_online.h"

namespace flail::test {
namespace {

TEST_F(ChannelTest, MoreButtonShowsOnlyInTheChannelsItNames) {
  struct Case {
    QdType type;
    const char* channel;
    bool visible;
  } cases[] = {
      {QdType::none, "common", true}, {QdType::none, "vivo", true},
      {QdType::oppo, "oppo", true},   {QdType::oppo, "vivo", false},  {QdType::oppo, "common", false},
      {QdType::vivo, "vivo", true},   {QdType::vivo, "oppo", false},
      {QdType::OV, "vivo", true},     {QdType::OV, "oppo", true},     {QdType::OV, "common", false},
      {QdType(7), "common", true},  // a value outside the list shows like none
  };
  for (const Case& c : cases) {
    setChannel(c.channel);
    GameObject* o = engine.createObject("b_more");
    // The type is set after the component is added but before the first frame, which is when the
    // button decides whether to show.
    engine.addComponent<moreBtnVis>(o)->type = c.type;
    frames(1);
    EXPECT_EQ(o->activeSelf(), c.visible) << int(c.type) << " in " << c.channel;
    engine.destroy(o);
  }
}

// Out of view means shifted by 999 along x, here from 2 to 1001, with y untouched. The timer
// counts unscaled time: four frames of 0.25 s bring 1.0 down to exactly 0, and the fifth takes it
// below 0 and moves the button back.
TEST_F(ChannelTest, ExitButtonComesBackAfterItsTimeEvenWhilePaused) {
  GameObject* o = engine.createObject("b_exit");
  o->transform().setPosition(Vec3{2, 3, 0});
  auto* show = engine.addComponent<ExitButtonShow>(o);
  show->timer = 1.0f;
  // Watches for the component's own removal, after which show must not be used.
  Ref<ExitButtonShow> ref = show;
  frames(1, 0.25f);
  EXPECT_FLOAT_EQ(o->transform().position().x, 2 + 999) << "out of view at start";
  engine.time().timeScale = 0;
  frames(3, 0.25f);  // timer 0.25 .. 0.0: not yet below 0
  EXPECT_FLOAT_EQ(o->transform().position().x, 2 + 999);
  frames(1, 0.25f);
  EXPECT_FLOAT_EQ(o->transform().position().x, 2);
  EXPECT_FLOAT_EQ(o->transform().position().y, 3);
  EXPECT_FALSE(ref) << "the component removes itself";
  frames(3, 0.25f);
  EXPECT_FLOAT_EQ(o->transform().position().x, 2) << "moved back once";
}

TEST_F(ChannelTest, DeveloperButtonShowsInTestBuildsAndOpensTheDeveloperScene) {
  for (bool test : {false, true}) {
    // Running in the editor counts as a test build, so this switch alone decides what the button
    // does.
    setEditor(test);
    GameObject* o = engine.createObject("gm");
    GameObject* button = engine.createObject("gmBtn", o);
    // Starts in the wrong state, so the component has to change it in both passes.
    button->setActive(!test);
    auto* gam = engine.addComponent<gamBtn>(o);
    frames(1);
    EXPECT_EQ(button->activeSelf(), test);
    if (test) {
      gam->onGmBtnClick();
      EXPECT_EQ(engine.sceneName(), "testScene");
    }
  }
}

// ---- the developer panel ----

// The real content, plus an empty "MainMenu" that records that it was loaded.
class WithMainMenu : public ContentSource {
 public:
  explicit WithMainMenu(std::shared_ptr<ContentSource> real) : real_(std::move(real)) {}
  void loadScene(Engine& engine, const std::string& name) override {
    // The marker object stands in for the real scene, so a test can see that the panel left for
    // the hub without loading the hub itself.
    if (name == "MainMenu")
      engine.createObject("MainMenuLoaded");
    else
      real_->loadScene(engine, name);
  }
  GameObject* loadTemplate(Engine& engine, const std::string& name) override {
    return real_->loadTemplate(engine, name);
  }
  // Must agree with loadScene, so that "MainMenu" is reported as present even if the real content
  // has no such scene.
  bool hasScene(const std::string& name) const override { return name == "MainMenu" || real_->hasScene(name); }

 private:
  std::shared_ptr<ContentSource> real_;
};

class DeveloperPanel : public ChannelTest {
 protected:
  TestScript* panel = nullptr;
  void SetUp() override {
    ChannelTest::SetUp();
    // The game keeps owning its content; the wrapper only borrows it.
    std::shared_ptr<ContentSource> real(engine.content(), [](ContentSource*) {});
    engine.setContent(std::make_shared<WithMainMenu>(real));
    // These starting values are set before the scene loads, and the tests below build their sums
    // on them.
    f.prefs().setInt("gold", 100);
    f.prefs().setInt("gem", 10);
    f.prefs().setString("StoryLevel", "4");
    f.load("testScene");
    panel = f.at("Canvas")->getComponent<TestScript>();
    ASSERT_NE(panel, nullptr);
  }
  void type(const char* gold, const char* gem, const char* level) {
    panel->gold->text = gold;
    panel->gem->text = gem;
    panel->level->text = level;
  }
  void ok() {
    f.at("Canvas/Panel/b_gmOk")->getComponent<Button>()->click();
    frames(1);
  }
  bool inMainMenu() { return engine.find("MainMenuLoaded") != nullptr; }
};

TEST_F(DeveloperPanel, ToggleStartsOnExactlyWhenAdvertsAreOff) {
  for (bool adsOn : {true, false}) {
    SdkController::isAd() = adsOn;
    f.load("testScene");
    frames(1);
    // Loading the scene again replaces its objects, so the pointer from SetUp is stale and has to
    // be fetched anew.
    panel = f.at("Canvas")->getComponent<TestScript>();
    EXPECT_EQ(panel->isAd->isOn, !adsOn);
  }
}

TEST_F(DeveloperPanel, OkAddsAmountsSetsTheLevelAndTheAdvertSwitchThenReturnsToTheHub) {
  // The first frame sets the toggle from the advert switch, so a test has to run it before
  // choosing its own toggle state.
  frames(1);
  // Amounts are added and may be negative or padded with spaces: 100 + 250 gives 350 and 10 - 4
  // gives 6. The level replaces the old one.
  type("250", " -4 ", "12");
  panel->isAd->setIsOn(true);
  ok();
  EXPECT_EQ(f.prefs().getInt("gold"), 350);
  EXPECT_EQ(f.prefs().getInt("gem"), 6);
  EXPECT_EQ(f.prefs().getString("StoryLevel"), "12");
  EXPECT_FALSE(SdkController::isAd()) << "the toggle means adverts off";
  EXPECT_TRUE(inMainMenu());
}

TEST_F(DeveloperPanel, EmptyFieldsLeaveTheirValuesAlone) {
  frames(1);
  type("", "", "");
  ok();
  EXPECT_EQ(f.prefs().getInt("gold"), 100);
  EXPECT_EQ(f.prefs().getInt("gem"), 10);
  EXPECT_EQ(f.prefs().getString("StoryLevel"), "4");
  EXPECT_TRUE(SdkController::isAd());
  EXPECT_TRUE(inMainMenu());
}

// All three fields are checked before anything is stored. With "5", "5", "abc" the gold is valid,
// yet it stays at 100 and does not become 105. A level must also be above zero, a value too large
// for 32 bits is refused, and a lone sign is not a number although an empty field is accepted.
TEST_F(DeveloperPanel, AnyFieldThatIsNotANumberStoresNothing) {
  struct Case {
    const char *gold, *gem, *level, *named;
  } cases[] = {
      {"12a", "5", "3", "gold"},     {"5", "1.5", "3", "gem"},   {"5", "5", "abc", "level"},
      {"5", "5", "0", "level"},      {"5", "5", "-2", "level"},  {"99999999999", "5", "3", "gold"},
      {"+", "", "", "gold"},
  };
  frames(1);
  for (const Case& c : cases) {
    type(c.gold, c.gem, c.level);
    // Turned on so that a rejected form would show if it changed the advert switch anyway.
    panel->isAd->setIsOn(true);
    // Drops the lines of the previous pass, two of which may name the same field.
    log::drain();
    ok();
    EXPECT_EQ(f.prefs().getInt("gold"), 100) << c.gold;
    EXPECT_EQ(f.prefs().getInt("gem"), 10) << c.gem;
    EXPECT_EQ(f.prefs().getString("StoryLevel"), "4") << c.level;
    EXPECT_TRUE(SdkController::isAd());
    EXPECT_FALSE(inMainMenu());
    EXPECT_TRUE(logged(std::string("TestScript: ") + c.named)) << c.named;
  }
}

// Gold would reach 2147484000 and is held at 2147483647, the largest 32-bit value. The lowest
// 32-bit number is still a valid entry for gems, and 10 added to it fits without clamping.
TEST_F(DeveloperPanel, SumsStayWithinTheSavedRange) {
  frames(1);
  f.prefs().setInt("gold", 2147483000);
  type("1000", "-2147483648", "");
  ok();
  EXPECT_EQ(f.prefs().getInt("gold"), 2147483647);
  EXPECT_EQ(f.prefs().getInt("gem"), -2147483638);
}

// ---- the online lock ----

TEST_F(ChannelTest, OnlineButtonOpensPastStoryLevelTen) {
  struct Case {
    const char* level;
    bool open;
  } cases[] = {{"10", false}, {"11", true}, {"25", true}, {"", false}, {"x", false}, {"1", false}};
  for (const Case& c : cases) {
    f.prefs().setString("StoryLevel", c.level);
    GameObject* b = engine.createObject("b_online");
    b->setTag("Button");
    auto* sprite = engine.addComponent<SpriteRenderer>(b);
    sprite->color = Color(0.2f, 0.8f, 0.2f, 1);
    GameObject* lock = engine.createObject("t_lock", b);
    // The open case destroys the label, so its fate is read through a Ref.
    Ref<GameObject> lockRef = lock;
    engine.addComponent<unlockOnline>(b)->texts = lock;
    frames(1);
    EXPECT_EQ(!lockRef, c.open) << "level \"" << c.level << "\"";
    EXPECT_EQ(b->tag(), c.open ? "Button" : "Untagged") << c.level;
    EXPECT_EQ(sprite->color, c.open ? Color(0.2f, 0.8f, 0.2f, 1) : Color(0.4f, 0.4f, 0.4f, 1)) << c.level;
    engine.destroy(b);
  }
}

// The first frame moves the label from (4, 5) to its parent's origin. Ten frames of 0.25 s reach
// 2.5 s, where it still rests; four more give one second of drift at 1.5 units per second, hence
// -1.5.
TEST_F(ChannelTest, UnlockedLabelWaitsThenDriftsDown) {
  GameObject* parent = engine.createObject("b_online");
  GameObject* label = engine.createObject("textOnline", parent);
  label->transform().setLocalPosition({4, 5, 0});
  engine.addComponent<textOnlineUnlocked>(label);
  frames(1, 0.25f);
  EXPECT_FLOAT_EQ(label->transform().localPosition().y, 0);
  EXPECT_FLOAT_EQ(label->transform().localPosition().x, 0);
  frames(9, 0.25f);  // 2.5 s: not yet past the wait
  EXPECT_FLOAT_EQ(label->transform().localPosition().y, 0);
  frames(4, 0.25f);  // 3.5 s: one second of drift
  EXPECT_NEAR(label->transform().localPosition().y, -1.5f, 1e-4);
}

}  // namespace
}  // namespace flail::test

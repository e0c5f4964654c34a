// The channel UI object: tips and their one-second life, the back key and the exit panel, the
// feedback panel, and the channel questions that switch adverts off and the developer button on.
#include "channel_test_support.h"

#include "engine/core/settings.h"
#include "engine/input/input.h"
#include "engine/store/prefs.h"
#include "game/services/exit_panel.h"

namespace flail::test {
namespace {

// ---- tips ----

using ChannelTips = ChannelTest;

// The 0.25 s step is exact in binary floating point, so four frames add up to precisely 1.0 and
// the one-second limit can be checked on the frame it falls; steps of 1/60 would leave rounding
// error at that boundary.
TEST_F(ChannelTips, TipShowsItsTextAndIsRemovedAfterExactlyOneSecond) {
  SDKUseUI* ui = makeUi();
  frames(1, 0.25f);
  ui->creatShowTips("钻石不足");
  std::vector<GameObject*> shown = ui->shownTips();
  ASSERT_EQ(shown.size(), 1u);
  GameObject* tip = shown[0];
  EXPECT_EQ(tip->name(), "ShowTips(Clone)");
  EXPECT_EQ(tip->parent(), &ui->gameObject());
  EXPECT_EQ(tip->children().front()->getComponent<UiText>()->text, "钻石不足");
  // The tip is destroyed later in the test, so it is followed through a Ref, which turns false
  // once the object is gone; the raw pointer could not be tested after that.
  Ref<GameObject> ref = tip;

  frames(3, 0.25f);  // 0.75 s
  EXPECT_TRUE(ref) << "still shown before the second is up";
  frames(1, 0.25f);  // 1.00 s
  EXPECT_FALSE(ref) << "gone at the end of the frame one second after it was shown";
  EXPECT_TRUE(ui->shownTips().empty());
}

// Timeline: the first tip appears at 0 s and the second at 0.5 s. Two more frames reach 1.0 s,
// which ends the first while the second is only 0.5 s old, and another two end the second.
TEST_F(ChannelTips, EachTipKeepsItsOwnSecondAndPausingDoesNotHoldThemBack) {
  SDKUseUI* ui = makeUi();
  frames(1, 0.25f);
  engine.sendMessage(&ui->gameObject(), "creatShowTips", std::string("卷轴不足"));  // as other parts send it
  frames(2, 0.25f);
  ui->creatShowTips("改名字不可用");
  ASSERT_EQ(ui->shownTips().size(), 2u);
  Ref<GameObject> first = ui->shownTips()[0], second = ui->shownTips()[1];
  // With a scale of 0 scaled time stands still, so the tips can only expire below if their age is
  // counted in unscaled time.
  engine.time().timeScale = 0;  // a paused game
  frames(2, 0.25f);
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
  frames(2, 0.25f);
  EXPECT_FALSE(second);
}

TEST_F(ChannelTips, TipWithoutTemplateIsAnErrorNotACrash) {
  SDKUseUI* ui = makeUi();
  ui->showTipsPref = {};
  ui->creatShowTips("钻石不足");
  EXPECT_TRUE(ui->shownTips().empty());
  EXPECT_TRUE(logged("has no showTipsPref"));
}

TEST_F(ChannelTips, TipsThroughTheAdvertFacadeReachTheInstance) {
  SDKUseUI* first = makeUi();
  // The returned object is ignored because the duplicate does not survive; only the first instance
  // may be used from here on.
  engine.instantiate("SDKUseUI", {0, 0, 0}, 0);  // removes itself at once, outside a frame
  frames(1);
  EXPECT_EQ(engine.findObjectsOfType<SDKUseUI>().size(), 1u) << "a second channel UI removes itself";
  EXPECT_EQ(SDKUseUI::Instance(), first) << "and does not take over";
  ChannelUiShowTip(engine, "钻石不足");
  EXPECT_EQ(first->shownTips().size(), 1u);
}

// ---- the back key and the exit panel ----

class ChannelExit : public ChannelTest {
 protected:
  SDKUseUI* ui = nullptr;
  GameObject* panel = nullptr;
  void SetUp() override {
    // The base set-up has to come first: it picks the channel and turns the editor off, and the
    // channel UI settles its advert switch from those when it is created.
    ChannelTest::SetUp();
    ui = makeUi();
    panel = ui->panelExit.get();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the panel
    // without checking it again.
    ASSERT_NE(panel, nullptr);
    frames(1);
    // Drops whatever creating the UI logged, so that logged() sees only lines the test itself
    // causes.
    log::drain();
  }
  // The press is followed by one frame because the key is handled during a frame, not at the call.
  void back() {
    f.input().pressBack();
    frames(1);
  }
  // Presses one of the panel's buttons through the UI, as a player would.
  void click(const char* name) {
    GameObject* b = panel->findPath(std::string("Panel/") + name);
    // ASSERT leaves only this helper, not the calling test; it prevents the null dereference
    // below, and the test then goes on with a failure recorded.
    ASSERT_NE(b, nullptr) << name;
    b->getComponent<Button>()->click();
  }
};

TEST_F(ChannelExit, BackKeyOpensTheExitPanelPausesAndRequestsAdverts) {
  EXPECT_FALSE(panel->activeSelf());
  back();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(engine.time().timeScale, 0.0f);
  EXPECT_TRUE(SdkController::isYsAdOpen()) << "the native advert load_msg opens with the panel";
  EXPECT_TRUE(logged("ADManger OpenAd : exit_game"));

  click("b_exitCancel");
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(engine.time().timeScale, 1.0f);
  EXPECT_FALSE(SdkController::isYsAdOpen());
}

// The cases share one UI, so each also shows that the scale remembered for the case before is not
// reused.
TEST_F(ChannelExit, ClosingThePanelGivesBackTheTimeScaleItFound) {
  struct Case {
    const char* what;
    float scale;
    int backPresses;
  } cases[] = {
      {"a fight paused behind its pause menu stays paused", 0, 1},
      {"a running fight runs on", 1, 1},
      {"a slowed game stays slowed", 0.5f, 1},
      {"a second back press over the open panel is not the game's own scale", 1, 2},
  };
  for (const Case& c : cases) {
    engine.time().timeScale = c.scale;
    // In the two-press case the first press remembers 1 and sets 0. If the second press remembered
    // the scale again it would store 0, and cancelling would leave the game frozen.
    for (int i = 0; i < c.backPresses; ++i) back();
    ASSERT_TRUE(ui->exitPanelOpen()) << c.what;
    EXPECT_EQ(engine.time().timeScale, 0.0f) << c.what;
    click("b_exitCancel");
    EXPECT_FALSE(ui->exitPanelOpen()) << c.what;
    EXPECT_EQ(engine.time().timeScale, c.scale) << c.what;
  }
  // Closing a panel that is not open leaves the time scale alone.
  engine.time().timeScale = 0;
  // The last case restored a scale of 1, so a close that put back the remembered value without
  // checking that the panel is open would show up here as 1 instead of 0.
  ui->SetexitPanelEnable(false);
  EXPECT_EQ(engine.time().timeScale, 0.0f);
}

TEST_F(ChannelExit, WhileThePanelShowsTheScreensBeneathTakeNoTap) {
  f.input().pressPointer({100, 100});
  frames(1);
  EXPECT_TRUE(screenPressed(engine)) << "a press with no panel open reaches the screens";
  // The pointer is let go for a frame so that the next pressPointer counts as a new press and not
  // as the old one still held.
  f.input().releasePointer();
  frames(1);
  back();
  f.input().pressPointer({100, 100});
  frames(1);
  // The raw input still reports the pointer as down; the blocking happens in screenPressed and
  // screenHeld, which is why screens must ask those.
  EXPECT_TRUE(f.input().pointerDown());
  EXPECT_FALSE(screenPressed(engine));
  EXPECT_FALSE(screenHeld(engine));
  f.input().releasePointer();
  frames(1);
  click("b_exitCancel");
  f.input().pressPointer({100, 100});
  frames(1);
  EXPECT_TRUE(screenPressed(engine)) << "the screens take taps again once it has closed";
  EXPECT_TRUE(screenHeld(engine));
}

// The flag is cleared while the panel is open and set again on closing, but only when the stored
// pageType is 1.
TEST_F(ChannelExit, OnTheStoryPageTheWaitingNativeAdvertFollowsThePanel) {
  f.prefs().setInt("pageType", 1);
  back();
  EXPECT_FALSE(SdkController::isOpenAdWhenRead());
  click("b_exitCancel");
  EXPECT_TRUE(SdkController::isOpenAdWhenRead()) << "mini_video is asked for again once the panel closes";

  f.prefs().setInt("pageType", 0);
  // The first half left this shared flag true, so it is reset to let the last check show that
  // closing did not set it.
  SdkController::isOpenAdWhenRead() = false;
  back();
  click("b_exitCancel");
  EXPECT_FALSE(SdkController::isOpenAdWhenRead()) << "other pages leave it alone";
}

TEST_F(ChannelExit, ExitButtonEndsTheApplication) {
  back();
  EXPECT_FALSE(Platform::of(engine)->quitRequested());
  click("b_exitSure");
  EXPECT_TRUE(Platform::of(engine)->quitRequested());
}

// Built on ChannelTest and not ChannelExit, because the channel UI must come from the scene load
// itself and not from makeUi.
TEST_F(ChannelTest, LoadingTheFirstSceneAgainKeepsOneChannelUiAndOneBackPressOpensOnePanel) {
  f.load("Loading");
  frames(2);  // the dispatcher goes on to its next scene
  f.load("Loading");
  frames(2);
  std::vector<SDKUseUI*> uis = engine.findObjectsOfType<SDKUseUI>();
  ASSERT_EQ(uis.size(), 1u) << "the second \"Loading\" brought a second channel UI";
  EXPECT_EQ(SDKUseUI::Instance(), uis[0]);

  f.input().pressBack();
  frames(1);
  int open = 0;
  // Walks the root objects instead of asking Instance(), which would hide a leftover duplicate
  // that opened a panel of its own.
  for (GameObject* root : engine.roots())
    if (auto* ui = root->getComponent<SDKUseUI>(); ui && ui->panelExit && ui->panelExit->activeSelf()) ++open;
  EXPECT_EQ(open, 1) << "exit panels opened by one back press";
  EXPECT_EQ(engine.time().timeScale, 0.0f);
}

// The publisher's own exit dialog, as a channel that has one reports it.
class PayWithExitDialog : public Zn::PayBase {
 public:
  // The counter stays with the test, since the object itself is moved into the PayManager.
  int* opened;
  explicit PayWithExitDialog(int* o) : opened(o) {}
  bool IsSupportExit() override { return true; }
  void OpenExitGame() override { ++*opened; }
};

// When the channel supports its own exit dialog, the back key only opens that one: no panel, no
// pause and no exit_game advert request.
TEST_F(ChannelExit, PublisherExitDialogReplacesTheGamesPanel) {
  int opened = 0;
  Zn::PayManager::Instance()->mInterface = std::make_unique<PayWithExitDialog>(&opened);
  back();
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(engine.time().timeScale, 1.0f);
  EXPECT_FALSE(logged("exit_game"));
}

TEST_F(ChannelExit, ExitPanelComponentCancelsThroughTheChannelUiWhenItIsItsPanel) {
  // A scene's own ExitPanel just hides itself.
  GameObject* own = engine.instantiate("ExitPanel", {0, 0, 0}, 0);
  own->findPath("Panel/b_cancel")->getComponent<Button>()->click();
  EXPECT_FALSE(own->activeSelf());
  EXPECT_EQ(engine.time().timeScale, 1.0f);
  // Cancelling hid the panel, so it is shown again before its other button is tried.
  own->setActive(true);
  own->findPath("Panel/b_sure")->getComponent<Button>()->click();
  EXPECT_TRUE(Platform::of(engine)->quitRequested());

  // On the channel UI's panel, cancelling also undoes the pause the panel made.
  engine.addComponent<ExitPanel>(panel);
  back();
  // Makes sure the pause really happened; otherwise the final check for a scale of 1 would pass
  // without cancelling having restored anything.
  ASSERT_EQ(engine.time().timeScale, 0.0f);
  panel->getComponent<ExitPanel>()->CancleClick();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(engine.time().timeScale, 1.0f);
}

// ---- the feedback panel ----

TEST_F(ChannelTest, FeedbackPanelShowsTheContactOfItsChannelOnly) {
  // All cases reuse one UI, so the channel must be read each time the panel opens, not once at
  // creation. Closing hides both contacts, so the vivo one cannot linger when the panel next opens
  // for oppo; on common the panel opens with neither.
  struct Case {
    const char* channel;
    bool vivo, oppo;
  } cases[] = {{"vivo", true, false}, {"oppo", false, true}, {"common", false, false}};
  SDKUseUI* ui = makeUi();
  GameObject* panel = ui->vivoEmail.get();
  ASSERT_NE(panel, nullptr);
  GameObject* details = panel->children().front();
  for (const Case& c : cases) {
    setChannel(c.channel);
    ui->openVivoEmailPanel(true);
    EXPECT_TRUE(panel->activeSelf()) << c.channel;
    EXPECT_EQ(details->child("vivo")->activeSelf(), c.vivo) << c.channel;
    EXPECT_EQ(details->child("oppo")->activeSelf(), c.oppo) << c.channel;
    ui->openVivoEmailPanel(false);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(details->child("vivo")->activeSelf());
    EXPECT_FALSE(details->child("oppo")->activeSelf());
  }
}

// ---- channel questions ----

TEST_F(ChannelTest, ChannelQuestionsAndTheAdvertSwitch) {
  struct Case {
    bool editor;
    const char* channel;
    const char* prjid;
    bool common, test, vivo, oppo;
  } cases[] = {
      {true, "vivo", "desktop", true, true, true, false},    // the editor: adverts off, developer button on
      {false, "common", "desktop", true, false, false, false},
      {false, "vivo", "desktop", false, false, true, false},
      {false, "oppo", "900002", false, true, false, true},   // a test project identifier
      {false, "test", "desktop", false, true, false, false},  // the publisher's test channel
      {false, "oppo", "", false, false, false, true},
  };
  for (const Case& c : cases) {
    setEditor(c.editor);
    setChannel(c.channel, c.prjid);
    // Starts from the opposite of the expected value, so the check below passes only if creating
    // the UI really writes the switch.
    SdkController::isCommon() = !c.common;
    SDKUseUI* ui = makeUi();
    std::string what = std::string(c.channel) + " / " + c.prjid + (c.editor ? " / editor" : "");
    EXPECT_EQ(SDKUseUI::IsCommonChannel(), c.common) << what;
    EXPECT_EQ(SdkController::isCommon(), c.common) << "settled at creation: " << what;
    EXPECT_EQ(SDKUseUI::IsTest(), c.test) << what;
    EXPECT_EQ(SDKUseUI::IsCommonVivo(), c.vivo) << what;
    EXPECT_EQ(SDKUseUI::IsCommonOppo(), c.oppo) << what;
    EXPECT_TRUE(ui->gameObject().persistent());
    // Removed before the next case, because a second channel UI beside a living one removes itself
    // and would not settle the switch for the new channel.
    engine.destroy(&ui->gameObject());
  }
}

// Plain equality would match a blank channel against a blank setting, so IsTest has to treat blank
// settings as matching nothing.
TEST_F(ChannelTest, BlankTestIdentifiersNeverMatch) {
  Settings* s = engine.service<Settings>();
  for (const char* key : {"testPrjid1", "testPrjid2", "testPrjid3", "testChannel"}) s->set(key, "");
  setChannel("", "");
  EXPECT_FALSE(SDKUseUI::IsTest());
}

TEST_F(ChannelTest, FightStateSurvivesSceneLoads) {
  SDKUseUI* ui = makeUi();
  ui->gameType = GameTypeEnum::Fail;
  f.load("testScene");
  // Checks for the same object first, so the state below is known to have been carried over and
  // not set up afresh by a new instance.
  ASSERT_EQ(SDKUseUI::Instance(), ui);
  EXPECT_EQ(SDKUseUI::Instance()->gameType, GameTypeEnum::Fail);
}

}  // namespace
}  // namespace flail::test

// The advert manager: creation as a persistent singleton, rewarded videos answered by the Java
// side a frame later, combined callbacks, the audio pause, native adverts placed in converted
// rectangles and the wait for a ready advert.
#include "bridge_fixture.h"

namespace flail::Zn {
namespace {

using Level = log::Level;

// ---- creation ----
TEST_F(BridgeTest, ManagerIsCreatedOnceOnAPersistentObjectWithItsBackEnd) {
  // The first request finds no manager in the scene, so it makes the object, adds the component
  // and creates the back end for the platform that SetUp chose, Android.
  ADManager* m = ADManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->gameObject().name(), "ADManager");
  EXPECT_TRUE(m->gameObject().persistent());
  EXPECT_EQ(m->mTag, "AD");
  // The field holds the back end through a base type, so the cast is what shows which class was
  // created.
  EXPECT_NE(dynamic_cast<ADAndroid*>(m->mInterface.get()), nullptr);
  // The log is drained once and searched twice. The fixture's logged() empties the log at each
  // look, so a second call to it would miss a line written before the first.
  auto lines = log::drain();
  auto has = [&](const std::string& t) {
    for (auto& l : lines)
      if (l.text == t) return true;
    return false;
  };
  EXPECT_TRUE(has("Instance Name: ADManager"));
  EXPECT_TRUE(has("AssemblyCreate platform=ANDROID"));
  // A repeated request must return the same pointer and leave a single manager component in the
  // scene.
  EXPECT_EQ(ADManager::Instance(), m);
  EXPECT_EQ(engine->findObjectsOfType<ADManager>().size(), 1u);
}

TEST_F(BridgeTest, ManagerTakesTheExistingObjectOfItsName) {
  // The object exists before the first request, so Instance() has to put its component on this one
  // instead of making a second object with the same name.
  GameObject* existing = engine->createObject("ADManager");
  ADManager* m = ADManager::Instance();
  EXPECT_EQ(&m->gameObject(), existing);
}

TEST_F(BridgeTest, DesktopPlatformCreatesTheDesktopBackEnd) {
  // The platform must be set before the first Instance() call, because the back end is created
  // together with the manager. The fixture's TearDown sets it back to Android.
  SingletonInterfaceExtend::setPlatform(BridgePlatform::Pc);
  ADManager* m = ADManager::Instance();
  EXPECT_NE(dynamic_cast<ADPc*>(m->mInterface.get()), nullptr);
  EXPECT_TRUE(logged(Level::Info, "AssemblyCreate platform=PC"));
}

TEST_F(BridgeTest, BackEndThatCannotBeCreatedByNameFallsBackToAndroid) {
  struct Case {
    const char* what;
    SingletonInterfaceExtend::Factory factory;
  };
  // Two ways for creation to fail. The null factory produces nothing, while the second produces a
  // valid BackendObject of a class that is no advert back end, so a check for null alone would let
  // it through.
  const Case cases[] = {
      {"missing", nullptr},
      {"of another manager", [] { return std::unique_ptr<BackendObject>(new CorePc()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a fresh engine. With the old one, Instance() would return the manager of the
    // case before and the newly registered factory would not be used.
    engine = std::make_unique<Engine>(TypeRegistry::global());
    SingletonInterfaceExtend::setPlatform(BridgePlatform::Pc);
    SingletonInterfaceExtend::registerBackend("Zn.ADPc", c.factory);
    ADManager* m = ADManager::Instance();
    // Registrations outlive the engine, so the real factory goes back as soon as the manager
    // exists. Later tests that choose the desktop depend on it.
    SingletonInterfaceExtend::registerBackend("Zn.ADPc", [] { return std::unique_ptr<BackendObject>(new ADPc()); });
    EXPECT_NE(dynamic_cast<ADAndroid*>(m->mInterface.get()), nullptr);
    EXPECT_TRUE(logged(Level::Warning, "Zn.ADPc"));
  }
}

TEST_F(BridgeTest, TwoManagersInTheSceneIsAnError) {
  // Adding the components directly goes round Instance(), which would have reused the first one.
  // The duplicate is reported as an error but the request still succeeds, with the manager that
  // was added first.
  engine->createObject("a")->addComponent<ADManager>();
  engine->createObject("b")->addComponent<ADManager>();
  ADManager* m = ADManager::Instance();
  EXPECT_EQ(m->gameObject().name(), "a");
  EXPECT_TRUE(logged(Level::Error, "More than 1!"));
}

// ---- rewarded videos ----
TEST_F(BridgeTest, WatchedVideoAnswerArrivesAFrameLaterAndRunsTheCallback) {
  testing_java::standIn("setReady", {"home_mfzs", true});
  // With an automatic answer set, openAd itself triggers this message. Its fields are separated by
  // '#': position, result, ecpm, sid, agent and open type.
  testing_java::standIn("setAutoAnswer", {"home_mfzs", "home_mfzs#true#1000#sid7#agent#video"});
  Answers a;
  ADManager::Instance()->OpenAd("home_mfzs", a.callback());
  // The order matters: readiness is asked first and the advert is opened after a yes. Reading the
  // calls also empties the record, so a later look sees new calls alone.
  EXPECT_EQ(calls(), (std::vector<std::string>{"AndroidBridge.isAdReady(String home_mfzs)",
                                               "AndroidBridge.openAd(String home_mfzs)"}));
  EXPECT_TRUE(logged(Level::Info, "ADManger OpenAd : home_mfzs"));
  EXPECT_TRUE(a.got.empty()) << "the answer came inside the Java call";
  EXPECT_TRUE(audio->paused()) << "a rewarded video pauses all audio";
  // Messages from Java wait until the engine runs a frame, which passes them to the manager.
  // Callbacks therefore run on the game's side and not inside the Java call.
  frame();
  ASSERT_EQ(a.got.size(), 1u);
  EXPECT_EQ(a.got[0].result, ADResult::Success);
  EXPECT_EQ(a.got[0].position, "home_mfzs");
  EXPECT_EQ(a.got[0].sid, "sid7");
  EXPECT_EQ(a.got[0].ecpm, 1000);
  EXPECT_FALSE(audio->paused());
  // The answered position must leave the map, or a later message for it would run the old callback
  // again.
  EXPECT_TRUE(ADManager::Instance()->callFunDt.empty());
}

TEST_F(BridgeTest, AnswerFromAJavaThreadAndFailedResult) {
  testing_java::standIn("setReady", {"shop_mfzs", true});
  Answers a;
  ADManager::Instance()->OpenAd("shop_mfzs", a.callback());
  // The message is posted from another thread, and the callback still has to wait for frame().
  // Here "false" in the second field becomes Failed.
  testing_java::standIn("answerVideoFromThread", {"shop_mfzs#false#0"});
  frame();
  ASSERT_EQ(a.got.size(), 1u);
  EXPECT_EQ(a.got[0].result, ADResult::Failed);
}

TEST_F(BridgeTest, TwoRequestsForOnePositionAreAnsweredByOneMessage) {
  testing_java::standIn("setReady", {"double_mfzs", true});
  ADManager* m = ADManager::Instance();
  Answers a;
  m->OpenAd("double_mfzs", a.callback(1));
  m->OpenAd("double_mfzs", a.callback(2));
  // Callbacks are kept as a list under the position, so the second request is appended and does
  // not replace the first.
  EXPECT_EQ(m->callFunDt.at("double_mfzs").size(), 2u);
  testing_java::standIn("answerVideo", {"double_mfzs#true#5"});
  frame();
  ASSERT_EQ(a.got.size(), 2u);
  // The tags show that callbacks run in the order in which they were requested.
  EXPECT_EQ(a.got[0].tag, 1);
  EXPECT_EQ(a.got[1].tag, 2);
  EXPECT_EQ(a.got[0].result, ADResult::Success);
  EXPECT_EQ(a.got[1].result, ADResult::Success);
  EXPECT_EQ(m->callFunDt.count("double_mfzs"), 0u);
  EXPECT_FALSE(audio->paused()) << "the second mute must not make 'paused' the state to restore";
  // The list was removed with the first answer, so an identical second message finds nothing to
  // run and the count stays at 2.
  testing_java::standIn("answerVideo", {"double_mfzs#true#5"});
  frame();
  EXPECT_EQ(a.got.size(), 2u) << "a second answer found a callback";
}

TEST_F(BridgeTest, NotReadyAnswersAtOnceAndSendsNothing) {
  Answers a;
  // The two callbacks are joined into one before the call. As the advert is not ready, the answer
  // comes inside OpenAd and no frame is needed.
  ADManager::Instance()->OpenAd("home_mfzs", a.callback(1) += a.callback(2));
  ASSERT_EQ(a.got.size(), 2u) << "each combined callback is called";
  EXPECT_EQ(a.got[0].result, ADResult::NotReady);
  // No message exists for an advert that was not opened, so the callback gets a null parameter.
  // Callbacks must check for it before reading fields.
  EXPECT_FALSE(a.got[0].hasParam);
  EXPECT_EQ(calls(), (std::vector<std::string>{"AndroidBridge.isAdReady(String home_mfzs)"}));
  EXPECT_FALSE(audio->paused());
  EXPECT_TRUE(ADManager::Instance()->callFunDt.empty());
}

TEST_F(BridgeTest, PlainAdvertStoresNoCallbackAndLeavesAudioAlone) {
  testing_java::standIn("setReady", {"level_win", true});
  // Without a callback there is nobody to tell about a result, so the request is neither stored
  // nor accompanied by the audio pause.
  ADManager::Instance()->OpenAd("level_win");
  EXPECT_EQ(calls().back(), "AndroidBridge.openAd(String level_win)");
  EXPECT_FALSE(audio->paused());
  EXPECT_TRUE(ADManager::Instance()->callFunDt.empty());
}

TEST_F(BridgeTest, AnswerWithoutPendingCallbackChangesNothing) {
  ADManager* m = ADManager::Instance();
  audio->setPaused(true);
  // Calling VideoCallBack directly skips the message queue. With no stored request there is no
  // saved audio state either, so the pause set above has to survive the stray answer.
  m->VideoCallBack("home_mfzs#true#1000");
  EXPECT_TRUE(audio->paused());
  audio->setPaused(false);
  // The same case through the queue and with audio running: an unknown position must not pause it
  // or leave an entry in the map.
  testing_java::standIn("answerVideo", {"nobody#true"});
  frame();
  EXPECT_FALSE(audio->paused());
  EXPECT_TRUE(m->callFunDt.empty());
}

TEST_F(BridgeTest, AnswerRestoresThePauseStateFromBeforeTheMute) {
  testing_java::standIn("setReady", {"dj_mfzs", true});
  audio->setPaused(true);  // a pause dialog held the audio already
  Answers a;
  ADManager::Instance()->OpenAd("dj_mfzs", a.callback());
  // The answer puts back the saved state, which was "paused", instead of simply switching audio
  // on. Otherwise a video watched from a paused game would start the sound behind the dialog.
  ADManager::Instance()->VideoCallBack("dj_mfzs#true");
  EXPECT_TRUE(audio->paused());
  EXPECT_EQ(a.got.size(), 1u);
}

TEST_F(BridgeTest, CallbackThatAsksAgainKeepsItsNewRequest) {
  testing_java::standIn("setReady", {"gift_mfzs", true});
  ADManager* m = ADManager::Instance();
  Answers second;
  int first = 0;
  // The callback makes a new request for the position that is being answered. The finished entry
  // therefore has to be taken out before callbacks run; erasing it afterwards would also erase the
  // new request.
  m->OpenAd("gift_mfzs", ADCallback([&](ADResult, const ADParam*) {
              ++first;
              m->OpenAd("gift_mfzs", second.callback());
            }));
  m->VideoCallBack("gift_mfzs#true");
  EXPECT_EQ(first, 1);
  ASSERT_EQ(m->callFunDt.count("gift_mfzs"), 1u) << "the answer wiped the request made inside it";
  // The second answer reaches only the request made inside the first callback, so `first` stays at
  // 1 and `second` gets one answer.
  m->VideoCallBack("gift_mfzs#true");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second.got.size(), 1u);
}

TEST_F(BridgeTest, EmptyCallbackIsMisuse) {
  // An empty callback is refused when it is added, so the mistake shows at the caller and not a
  // frame or more later when the answer tries to run it.
  EXPECT_THROW(ADManager::Instance()->AddCallBackFun("x", ADCallback()), std::invalid_argument);
}

TEST_F(BridgeTest, DesktopBackEndAnswersAWatchedVideoAtOnce) {
  SingletonInterfaceExtend::setPlatform(BridgePlatform::Pc);
  platform->setEditor(true);  // the developer build always has an advert ready
  Answers a;
  std::vector<std::string> fields;
  // The parameter is read without a null check because this path ends in Success. The whole
  // exchange happens inside OpenAd, which is why no frame() follows.
  ADManager::Instance()->OpenAd("home_mfzs", ADCallback([&](ADResult r, const ADParam* p) {
                                  fields = {ADResultName(r), std::to_string(p->GetEcpm()), p->GetSid(),
                                            p->GetAgentName(), p->GetOpenType(), p->GetPositionName()};
                                }));
  EXPECT_EQ(fields, (std::vector<std::string>{"Success", "1000", "headline_video_37886_90", "headline", "video",
                                              "home_mfzs"}));
  EXPECT_FALSE(audio->paused());
  EXPECT_TRUE(calls().empty()) << "the desktop back end called Java";
}

TEST_F(BridgeTest, DesktopBackEndOutsideTheEditorIsNeverReady) {
  // The editor flag is left as the fixture made it, so the desktop back end reports no advert and
  // OpenAd answers NotReady at once.
  SingletonInterfaceExtend::setPlatform(BridgePlatform::Pc);
  Answers a;
  ADManager::Instance()->OpenAd("home_mfzs", a.callback());
  ASSERT_EQ(a.got.size(), 1u);
  EXPECT_EQ(a.got[0].result, ADResult::NotReady);
}

TEST_F(BridgeTest, AdvertClicksReachTheListener) {
  ADManager* m = ADManager::Instance();
  std::vector<std::string> clicked;
  testing_java::standIn("answerClick", {"banner"});
  // The click is consumed here and not kept for later: the listener registered next receives
  // "load_msg" and no "banner".
  frame();  // no listener yet: nothing happens
  m->RegisterAdClickedCallFun([&](const std::string& p) { clicked.push_back(p); });
  testing_java::standIn("answerClick", {"load_msg"});
  EXPECT_TRUE(clicked.empty());
  frame();
  EXPECT_EQ(clicked, (std::vector<std::string>{"load_msg"}));
  // Once the listener is removed, a click that reaches the manager directly is ignored and the
  // count stays at 1.
  m->UnRegisterAdClickedCallFun();
  m->AdClicked("x");
  EXPECT_EQ(clicked.size(), 1u);
}

// ---- the answer message ----
TEST(ADParamParse, FieldsResultAndEcpm) {
  struct Case {
    const char* message;
    const char* position;
    ADResult result;
    int ecpm;
    const char* sid;
    const char* agent;
    const char* openType;
  };
  // The result is read without regard to case or surrounding spaces, and anything other than
  // "true" is Failed. The ecpm must be a whole number that fits an int: "+7" gives 7, while "12.5"
  // and 99999999999 give 0 and are neither cut nor clamped. Missing fields read as empty and
  // fields after the sixth are ignored.
  const Case cases[] = {
      {"home_mfzs#true#1000#headline_video_37886_90#headline#video", "home_mfzs", ADResult::Success, 1000,
       "headline_video_37886_90", "headline", "video"},
      {"p#TRUE#7", "p", ADResult::Success, 7, "", "", ""},
      {"p#True#+7", "p", ADResult::Success, 7, "", "", ""},
      {"p#FaLsE#-3#s", "p", ADResult::Failed, -3, "s", "", ""},
      {"p# true #12", "p", ADResult::Success, 12, "", "", ""},
      {"p", "p", ADResult::Failed, 0, "", "", ""},
      {"", "", ADResult::Failed, 0, "", "", ""},
      {"p##", "p", ADResult::Failed, 0, "", "", ""},
      {"p#true#1#s#a#o#extra#more", "p", ADResult::Success, 1, "s", "a", "o"},
      {"p#true#1#s#a#", "p", ADResult::Success, 1, "s", "a", ""},
      {"p#yes#1", "p", ADResult::Failed, 1, "", "", ""},
      {"p#true#abc", "p", ADResult::Success, 0, "", "", ""},
      {"p#true#12.5", "p", ADResult::Success, 0, "", "", ""},
      {"p#true#99999999999", "p", ADResult::Success, 0, "", "", ""},
      {"p#true#2147483647", "p", ADResult::Success, 2147483647, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    ADParam p = ADParam::FromMessage(c.message);
    EXPECT_EQ(p.GetPositionName(), c.position);
    EXPECT_EQ(p.GetResult(), c.result);
    EXPECT_EQ(p.GetEcpm(), c.ecpm);
    EXPECT_EQ(p.GetSid(), c.sid);
    EXPECT_EQ(p.GetAgentName(), c.agent);
    EXPECT_EQ(p.GetOpenType(), c.openType);
  }
}

TEST(ADParamParse, ShortAnswerFillsOnlyTheKeysItReaches) {
  // Two fields fill two keys. Seven fields fill six, as there is no key for "g". A key that was
  // not filled reads as an empty string.
  EXPECT_EQ(ADParam::FromMessage("p#true").mDict.size(), 2u);
  EXPECT_EQ(ADParam::FromMessage("a#b#c#d#e#f#g").mDict.size(), 6u);
  EXPECT_EQ(ADParam().Get("result"), "");
}

TEST(ADParamParse, UnreadableValuesAreWarnings) {
  (void)log::drain();
  // Both values are present but unreadable, so each falls back to its default and gives one
  // warning that quotes the position, which makes two.
  ADParam p = ADParam::FromMessage("pos#maybe#ten");
  EXPECT_EQ(p.GetResult(), ADResult::Failed);
  EXPECT_EQ(p.GetEcpm(), 0);
  int warnings = 0;
  for (auto& l : log::drain())
    warnings += l.level == log::Level::Warning && l.text.find("\"pos\"") != std::string::npos;
  EXPECT_EQ(warnings, 2);
}

// ---- native adverts ----
// An overlay of 540 x 960 units on a 1080 x 1920 screen; each rectangle is given by its box in
// its own space, with the overlay's full-size box in the same space.
class FakeOverlay : public OverlayGeometry {
 public:
  // Boxes are given as left, bottom, right, top, with y growing upwards. An object without an
  // entry counts as lying outside an overlay.
  std::map<const GameObject*, Bounds> boxes;
  Vec2 screen{1080, 1920};
  std::optional<Bounds> bounds(GameObject* rect) override {
    auto it = boxes.find(rect);
    if (it == boxes.end()) return std::nullopt;
    return it->second;
  }
  Vec2 screenSize() override { return screen; }
};

class NativeAdTest : public BridgeTest {
 protected:
  std::shared_ptr<FakeOverlay> overlay = std::make_shared<FakeOverlay>();
  GameObject* rect = nullptr;
  void SetUp() override {
    // The base SetUp has to run first because it creates the engine that takes the service and the
    // object. The overlay is shared with the engine, so a test can still change its boxes.
    BridgeTest::SetUp();
    engine->setService<OverlayGeometry>(overlay);
    rect = engine->createObject("realTrans");
    // 200 x 100 units, its top-left corner 20 units from the left and 40 from the top.
    overlay->boxes[rect] = {{20, 820, 220, 920}, {0, 0, 540, 960}};
  }
};

TEST(NativeAdConvert, RectangleToScreenPixels) {
  struct Case {
    const char* what;
    OverlayGeometry::Bounds bounds;
    Vec2 screen;
    PixelBox expected;
  };
  // Sizes scale by screen over overlay: 200 * 1080 / 540 = 400. The y result is measured down from
  // the top: (960 - 920) * 1920 / 960 = 80. In the third row 100.9 * 1000 / 300 = 336.3 gives 336.
  // Cutting 100.9 to 100 first would give 333, so the fraction is dropped after scaling.
  const Case cases[] = {
      {"overlay from the origin", {{20, 820, 220, 920}, {0, 0, 540, 960}}, {1080, 1920}, {400, 200, 40, 80}},
      {"centred space", {{-250, 340, -50, 440}, {-270, -480, 270, 480}}, {1080, 1920}, {400, 200, 40, 80}},
      {"integer part of each", {{0, 0, 100.9f, 50}, {0, 0, 300, 300}}, {1000, 1000}, {336, 166, 0, 833}},
      {"same size", {{10, 10, 20, 30}, {0, 0, 100, 100}}, {100, 100}, {10, 20, 10, 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ScaleToScreen(ConvertNativeParam(c.bounds), c.screen.x, c.screen.y), c.expected);
  }
  EXPECT_EQ(ScaleToScreen(NativeAdParam{}, 1080, 1920), PixelBox{}) << "no overlay: nothing to divide by";
}

TEST_F(NativeAdTest, OpenYsAdSendsTheConvertedBoxWithTheNativeFlag) {
  // The trailing 1 in the Java call is what tells OpenYsAd from OpenNativeAd and the sized OpenAd,
  // which use the same Java method without it.
  ADManager::Instance()->OpenYsAd(rect, "load_msg");
  EXPECT_EQ(calls(), (std::vector<std::string>{
                         "AndroidBridge.openYsAd(String load_msg, int 400, int 200, int 40, int 80, int 1)"}));
  EXPECT_TRUE(logged(Level::Info, "openYsAd: w: 400  h:200  x:40  y:80"));
}

TEST_F(NativeAdTest, FurtherOpenVariants) {
  ADManager* m = ADManager::Instance();
  m->OpenNativeAd(rect, "load_msg");
  // The last two numbers are the overlay's size, so 200 becomes 200 * 1080 / 540 = 400. The y
  // value already counts from the top here: 40 becomes 80.
  m->OpenAd("load_msg", 200.f, 100.f, 20.f, 40.f, 540.f, 960.f);
  m->OpenYsAd("load_msg", 200.f, 100.f, 20.f, 40.f, 540.f, 960.f);
  // Four integers are taken as screen pixels and passed on unscaled.
  m->OpenAd("load_msg", 1, 2, 3, 4);
  m->OpenYsAd("load_msg", 1, 2, 3, 4);
  // This object has no box in the overlay. The call is still sent, with zeros for size and place.
  m->OpenYsAd(engine->createObject("notInAnOverlay"), "load_msg");
  EXPECT_EQ(calls(), (std::vector<std::string>{
                         "AndroidBridge.openYsAd(String load_msg, int 400, int 200, int 40, int 80)",
                         "AndroidBridge.openYsAd(String load_msg, int 400, int 200, int 40, int 80)",
                         "AndroidBridge.openYsAd(String load_msg, int 400, int 200, int 40, int 80, int 1)",
                         "AndroidBridge.openYsAd(String load_msg, int 1, int 2, int 3, int 4)",
                         "AndroidBridge.openYsAd(String load_msg, int 1, int 2, int 3, int 4, int 1)",
                         "AndroidBridge.openYsAd(String load_msg, int 0, int 0, int 0, int 0, int 1)",
                     }));
}

TEST_F(NativeAdTest, WaitAsksOnceASecondAndOpensWhenReady) {
  ADManager* m = ADManager::Instance();
  m->OpenYsAdWhenReady(rect, "mini_video");
  EXPECT_EQ(calls(), (std::vector<std::string>{"AndroidBridge.isAdReady(String mini_video)"}));
  // The first wait is still stored under this position, so a second one is refused. Two waits
  // would open the advert twice.
  m->OpenYsAdWhenReady(rect, "mini_video");
  EXPECT_TRUE(logged(Level::Warning, "Don't open same positionName repeated!"));
  EXPECT_TRUE(calls().empty()) << "the second request asked again";

  // Three frames make 0.75 s, so the question is not due yet; the fourth brings the sum to 1 s.
  for (int i = 0; i < 3; ++i) frame(0.25f);
  EXPECT_TRUE(calls().empty()) << "asked before a second had passed";
  frame(0.25f);
  EXPECT_EQ(calls(), (std::vector<std::string>{"AndroidBridge.isAdReady(String mini_video)"}));

  engine->time().timeScale = 0;  // paused: the wait's second does not pass
  for (int i = 0; i < 10; ++i) frame(0.25f);
  EXPECT_TRUE(calls().empty());
  engine->time().timeScale = 1;

  testing_java::standIn("setReady", {"mini_video", true});
  for (int i = 0; i < 4; ++i) frame(0.25f);
  EXPECT_EQ(calls(), (std::vector<std::string>{
                         "AndroidBridge.isAdReady(String mini_video)",
                         "AndroidBridge.openYsAd(String mini_video, int 400, int 200, int 40, int 80, int 1)"}));
  EXPECT_TRUE(logged(Level::Info, "ExecuteWhenAdReady callback"));
  EXPECT_TRUE(m->ysEnumDics.empty());
  // Another 2.5 s pass without a call, which shows that the wait ended when it opened the advert.
  for (int i = 0; i < 10; ++i) frame(0.25f);
  EXPECT_TRUE(calls().empty());
}

TEST_F(NativeAdTest, CloseAdStopsTheWait) {
  ADManager* m = ADManager::Instance();
  m->OpenYsAdWhenReady(rect, "mini_video");
  m->CloseAd("mini_video");
  EXPECT_TRUE(logged(Level::Info, "ADManger CloseAd : mini_video"));
  testing_java::standIn("setReady", {"mini_video", true});
  // Twenty frames are 5 s, enough for several questions. As the advert is ready by now, a
  // surviving wait would open it after the player had closed it.
  for (int i = 0; i < 20; ++i) frame(0.25f);
  EXPECT_EQ(calls(), (std::vector<std::string>{"AndroidBridge.isAdReady(String mini_video)",
                                               "AndroidBridge.closeAd(String mini_video)"}));
  EXPECT_TRUE(m->ysEnumDics.empty());
}

TEST_F(NativeAdTest, ReadyAtOnceOpensAndLeavesNoWaitBehind) {
  testing_java::standIn("setReady", {"mini_video", true});
  ADManager* m = ADManager::Instance();
  m->OpenYsAdWhenReady(rect, "mini_video");
  // The first question is asked inside the call, so the wait can finish before the call returns.
  // Storing it after that would leave a dead entry, and the next request would be refused as a
  // repeat.
  EXPECT_TRUE(m->ysEnumDics.empty());
  m->OpenYsAdWhenReady(rect, "mini_video");  // shown again later: not refused as a repeat
  auto c = calls();
  // Counting the open calls keeps the check independent of the readiness questions between them.
  EXPECT_EQ(std::count(c.begin(), c.end(),
                       "AndroidBridge.openYsAd(String mini_video, int 400, int 200, int 40, int 80, int 1)"),
            2);
}

}  // namespace
}  // namespace flail::Zn

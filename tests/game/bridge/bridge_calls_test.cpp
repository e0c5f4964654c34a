// Every call the bridge makes into the publisher's Java library, with its method name, argument
// types and values and its typed result; the helper's fallback to the activity; the singletons;
// the desktop back ends of the core, exit, tool and statistics managers.
#include <atomic>
#include <thread>

#include "bridge_fixture.h"
#include "engine/core/error.h"

namespace flail::Zn {
namespace {

using Level = log::Level;

TEST_F(BridgeTest, AdvertBackEndCallsAndResults) {
  testing_java::standIn("setReady", {"box_mfzs", true});
  testing_java::standIn("setAdPositionParam", {"cd=30"});
  testing_java::standIn("setVideoLimitOpenNum", {12});
  ADManager* m = ADManager::Instance();
  // These four calls go straight to the back end. The manager's OpenAd would ask isAdReady first
  // and add a call to the record.
  ADBase& be = *m->mInterface;
  be.OpenAd("home_mfzs");
  // Both sized variants end in the Java method openYsAd; the extra 1 is sent by OpenYsAd alone.
  be.OpenAd("load_msg", 300, 150, 10, 20);
  be.OpenYsAd("load_msg", 300, 150, 10, 20);
  be.CloseAd("banner");
  // One position was made ready and the other was not, so the two answers show that the position
  // name really reaches Java.
  EXPECT_TRUE(m->IsAdReady("box_mfzs"));
  EXPECT_FALSE(m->IsAdReady("gift_mfzs"));
  EXPECT_TRUE(m->IsAdBeOpenInLevel("box_mfzs", 3));
  EXPECT_EQ(m->GetAdPositionParam("box_mfzs", "cooldown"), "cd=30");
  EXPECT_TRUE(m->IsAdTypeExist("box_mfzs"));
  EXPECT_EQ(m->GetVideoLimitOpenNum(), 12);
  // The record is compared as a whole, so a missing, extra or reordered call fails as well as a
  // wrong argument type.
  EXPECT_EQ(calls(), (std::vector<std::string>{
                         "AndroidBridge.openAd(String home_mfzs)",
                         "AndroidBridge.openYsAd(String load_msg, int 300, int 150, int 10, int 20)",
                         "AndroidBridge.openYsAd(String load_msg, int 300, int 150, int 10, int 20, int 1)",
                         "AndroidBridge.closeAd(String banner)",
                         "AndroidBridge.isAdReady(String box_mfzs)",
                         "AndroidBridge.isAdReady(String gift_mfzs)",
                         "AndroidBridge.isAdBeOpenInLevel(String box_mfzs, int 3)",
                         "AndroidBridge.getAdPositionParam(String box_mfzs, String cooldown)",
                         "AndroidBridge.isAdTypeExist(String box_mfzs)",
                         "AndroidBridge.getVideoLimitOpenNum()",
                     }));
}

TEST_F(BridgeTest, CoreExitToolAndStatisticsCalls) {
  testing_java::standIn("setChannel", {"vivo"});
  testing_java::standIn("setPrjid", {"prj-9"});
  // The opposite of the desktop back end's answer, so a true result must have come from Java.
  testing_java::standIn("setSupportExit", {true});
  EXPECT_EQ(CoreManager::Instance()->GetChannel(), "vivo");
  EXPECT_EQ(CoreManager::Instance()->GetPrjid(), "prj-9");
  CoreManager::Instance()->OpenUserAgreementByWeb();
  CoreManager::Instance()->OpenPrivacyPolicy();
  EXPECT_TRUE(PayManager::Instance()->IsSupportExit());
  PayManager::Instance()->OpenExitGame();
  PayManager::Instance()->OpenMoreGame();
  ToolManager::Instance()->ApplicationExit();
  // The three forms pick different Java overloads: one string, two strings, or a string with a map
  // that is turned into a HashMap. The non-ASCII value checks that text survives the conversion.
  TjManager::Instance()->TJCustomEvent("app_home_show");
  TjManager::Instance()->TJCustomEvent("level", "label 1");
  TjManager::Instance()->TJCustomEvent("ad_video_ready", TjAttributes{{"ad_pos", "dj_mfzs"}, {"level", "渠道"}});
  EXPECT_EQ(calls(), (std::vector<std::string>{
                         "AndroidBridge.getChannel()",
                         "AndroidBridge.getPrjid()",
                         "AndroidBridge.openUserAgreementByWeb()",
                         "AndroidBridge.openPrivacyPolicy()",
                         "AndroidBridge.isSupportExit()",
                         "AndroidBridge.openExitGame()",
                         "AndroidBridge.openMoreGame()",
                         "AndroidBridge.applicationExit()",
                         "AndroidBridge.TJCustomEvent(String app_home_show)",
                         "AndroidBridge.TJCustomEvent(String level, String label 1)",
                         "AndroidBridge.TJCustomEvent(String ad_video_ready, HashMap {ad_pos=dj_mfzs, level=渠道})",
                     }));
  EXPECT_FALSE(platform->quitRequested()) << "on Android the library ends the application";
}

TEST_F(BridgeTest, ManagersAreNamedAndTaggedAfterTheirClass) {
  struct Row {
    std::string object, tag;
    GameObject* holder;
    std::string tagSeen;
    bool androidBackEnd;
  };
  // Object names equal the class name and tags are that name without "Manager". Each row makes its
  // own cast, since the back ends are of different classes.
  std::vector<Row> rows = {
      {"CoreManager", "Core", &CoreManager::Instance()->gameObject(), CoreManager::Instance()->mTag,
       dynamic_cast<CoreAndroid*>(CoreManager::Instance()->mInterface.get()) != nullptr},
      {"PayManager", "Pay", &PayManager::Instance()->gameObject(), PayManager::Instance()->mTag,
       dynamic_cast<PayAndroid*>(PayManager::Instance()->mInterface.get()) != nullptr},
      {"ToolManager", "Tool", &ToolManager::Instance()->gameObject(), ToolManager::Instance()->mTag,
       dynamic_cast<ToolAndroid*>(ToolManager::Instance()->mInterface.get()) != nullptr},
      {"TjManager", "Tj", &TjManager::Instance()->gameObject(), TjManager::Instance()->mTag,
       dynamic_cast<TjAndroid*>(TjManager::Instance()->mInterface.get()) != nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.object);
    EXPECT_EQ(r.holder->name(), r.object);
    EXPECT_EQ(r.tagSeen, r.tag);
    EXPECT_TRUE(r.holder->persistent());
    EXPECT_TRUE(r.androidBackEnd);
  }
}

TEST_F(BridgeTest, MissingJavaMethodIsNotCaught) {
  // With the bridge class present, a missing method is an error for the caller and is not passed
  // on to the activity.
  EXPECT_THROW(AndroidBridge::Instance()->CallFun("noSuchMethod", {"x"}), JavaError);
  // Java looks a method up by name and signature, return type included. getChannel returns a
  // String, so asking for an int finds no method.
  EXPECT_THROW(AndroidBridge::Instance()->CallFun<int>("getChannel"), JavaError) << "wrong result type";
}

TEST_F(BridgeTest, ActivityCalls) {
  // This goes round the bridge class and calls the activity object, which the record shows by its
  // "activity." prefix.
  AndroidBridge::Instance()->CallActivityFun("screenDebugDialog");
  EXPECT_EQ(calls(), (std::vector<std::string>{"activity.screenDebugDialog()"}));
}

// The helper built while the bridge class is missing (and, in a second step, without activity).
class BridgeWithoutClass : public BridgeTest {
 protected:
  void SetUp() override {
    // The base SetUp comes first because it starts the JVM. The helper looks its class up when it
    // is built, so after the name changes the old instance must go and the next request builds one
    // that fails to find it.
    BridgeTest::SetUp();
    AndroidBridge::bridgeClassName() = "com.morvani.game.NoSuchBridge";
    AndroidBridge::DestroyInstance();
  }
  void TearDown() override {
    // The name and the helper are shared by the whole process. Both are reset here, or later tests
    // would keep the helper without a class.
    AndroidBridge::bridgeClassName() = AndroidBridge::kBridgeClass;
    AndroidBridge::DestroyInstance();
    // The saved activity is set only by the test that removes it. In the other test it is empty
    // and the current activity stays.
    JavaBridge::instance().setActivity(savedActivity_ ? savedActivity_ : JavaBridge::instance().activity());
    BridgeTest::TearDown();
  }
  JavaObject savedActivity_;
};

TEST_F(BridgeWithoutClass, CallsGoToTheActivityMethodOfTheSameName) {
  testing_java::standIn("setChannel", {"oppo"});
  AndroidBridge* b = AndroidBridge::Instance();
  EXPECT_TRUE(logged(Level::Warning, "can't find 'com.morvani.game.NoSuchBridge'"));
  // The empty class reference is what sends later calls to the activity.
  EXPECT_FALSE(b->androidBridgeClass);
  b->CallFun("openAd", {"home_mfzs"});
  EXPECT_EQ(b->CallFun<std::string>("getChannel"), "oppo");
  // The statistics back end calls through the same helper, so it follows the fallback without code
  // of its own.
  TjManager::Instance()->TJCustomEvent("self_online");
  EXPECT_EQ(calls(), (std::vector<std::string>{"activity.openAd(String home_mfzs)", "activity.getChannel()",
                                               "activity.TJCustomEvent(String self_online)"}));
}

TEST_F(BridgeWithoutClass, NoActivityEitherDropsCallsWithAWarning) {
  // The activity is saved before it is cleared so that TearDown can put it back, and cleared
  // before the helper is built, because the helper reports its absence while being built.
  savedActivity_ = JavaBridge::instance().activity();
  JavaBridge::instance().setActivity({});
  AndroidBridge* b = AndroidBridge::Instance();
  EXPECT_TRUE(logged(Level::Warning, "curActivity is null"));
  b->CallActivityFun("screenDebugDialog");  // nothing, silently
  // A dropped call still has to return something: the default value of its type, here false.
  EXPECT_FALSE(b->CallFun<bool>("isAdReady", {"x"}));
  // The look above emptied the log, so this warning comes from the dropped call and names the
  // method that was lost.
  EXPECT_TRUE(logged(Level::Warning, "isAdReady"));
  EXPECT_TRUE(calls().empty());
}

// ---- singletons ----
struct PublicSingleton : Singleton<PublicSingleton> {
  // A public constructor would let anyone make a second object, so Singleton refuses the type:
  // Instance() logs an error and returns null.
  PublicSingleton() = default;
};

// Atomic because a faulty singleton could run the constructor on several threads at once.
std::atomic<int> gConstructed{0};
struct SlowSingleton : Singleton<SlowSingleton> {
  int inits = 0;

 protected:
  void OnSingletonInit() override {
    ++inits;
    // The pause keeps the first request busy, so the other threads arrive while the object is
    // still being set up.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

 private:
  // The constructor is private, as Singleton demands, and the friend declaration lets the base
  // class still call it.
  friend class Singleton<SlowSingleton>;
  SlowSingleton() { ++gConstructed; }
};

TEST(BridgeSingleton, PublicConstructorIsRefused) {
  (void)log::drain();
  EXPECT_EQ(PublicSingleton::Instance(), nullptr);
  bool found = false;
  for (auto& l : log::drain())
    found |= l.level == log::Level::Error && l.text.rfind("Non-Public Constructor() not found! in ", 0) == 0;
  EXPECT_TRUE(found);
}

TEST(BridgeSingleton, ConcurrentFirstRequestsCreateOneObject) {
  std::vector<std::thread> threads;
  std::vector<SlowSingleton*> seen(8);
  // Each thread writes its own slot, so the vector needs no lock. It is read after the joins.
  for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = SlowSingleton::Instance(); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(gConstructed.load(), 1);
  for (SlowSingleton* s : seen) EXPECT_EQ(s, seen[0]);
  // The object must also be initialised once, not again by a thread that was waiting for it.
  EXPECT_EQ(seen[0]->inits, 1);
}

// Engines on several threads (the workers of `flail sim`) each find their own manager, while
// every engine keeps losing and creating its manager object.
TEST(BridgeSingleton, EnginesOnSeveralThreadsEachKeepTheirOwnManager) {
  // There is no fixture here, so the platform and the component types are set up by hand. Both are
  // shared by the threads and must be ready before the first one starts.
  SingletonInterfaceExtend::setPlatform(BridgePlatform::Pc);
  registerBridgeComponents(TypeRegistry::global());
  constexpr int kThreads = 6, kRounds = 3000;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&] {
      Engine engine(TypeRegistry::global());
      // Instance() looks in the engine that is current for the calling thread. Without this the
      // thread's requests would not belong to its own engine.
      engine.makeCurrent();
      for (int k = 0; k < kRounds; ++k) {
        TjManager* tj = TjManager::Instance();
        if (!tj || &tj->engine() != &engine) ++wrong;
        // This is true for k = 0, 7, 14 up to 2996, so each thread loses its manager 429 times. A
        // pointer remembered from an earlier round, or from another thread, would soon be wrong.
        if (k % 7 == 0) {
          engine.destroy(&tj->gameObject());
          engine.frame(0.02f);  // the object goes; the next request makes a new one
        }
      }
    });
  for (auto& t : threads) t.join();
  // No TearDown follows, so the platform is put back by hand for the tests after this one.
  SingletonInterfaceExtend::setPlatform(BridgePlatform::Android);
  (void)log::drain();
  EXPECT_EQ(wrong.load(), 0) << "requests answered with another engine's manager (or none)";
}

// ---- desktop back ends ----
TEST_F(BridgeTest, DesktopManagersAnswerFromTheBuildSettings) {
  SingletonInterfaceExtend::setPlatform(BridgePlatform::Pc);
  // The settings are shared by the process. They are copied here and restored at the end, and the
  // checks between are EXPECTs, which do not leave the test early.
  BridgeSettings saved = BridgeSettings::current();
  BridgeSettings::current().channel = "oppo";
  BridgeSettings::current().prjid = "desk-1";
  EXPECT_EQ(CoreManager::Instance()->GetChannel(), "oppo");
  EXPECT_EQ(CoreManager::Instance()->GetPrjid(), "desk-1");
  EXPECT_FALSE(PayManager::Instance()->IsSupportExit());
  TjManager::Instance()->TJCustomEvent("ad_video_ready", TjAttributes{{"ad_pos", "dj_mfzs"}});
  // The desktop back end writes the event and its attributes to the log where the Android one
  // would call Java.
  EXPECT_TRUE(logged(Level::Info, "TJCustomEvent ad_video_ready {ad_pos=dj_mfzs}"));
  ToolManager::Instance()->ApplicationExit();
  // The desktop ends the application through the platform service, the reverse of the Android
  // case.
  EXPECT_TRUE(platform->quitRequested());
  EXPECT_TRUE(calls().empty()) << "a desktop back end called Java";
  BridgeSettings::current() = saved;
}

TEST(BridgeSettingsRead, KeysAndErrors) {
  const std::string file = "settings.json";
  BridgeSettings s = BridgeSettings::read(
      json_reader::parse(R"({"channel": "vivo", "prjid": "p1", "moreGamesAddress": "https://x.org"})", file), file);
  EXPECT_EQ(s.channel, "vivo");
  EXPECT_EQ(s.prjid, "p1");
  EXPECT_EQ(s.moreGamesAddress, "https://x.org");
  // A key that is absent is no error: the channel falls back to "common".
  EXPECT_EQ(BridgeSettings::read(json_reader::parse("{}", file), file).channel, "common");
  try {
    BridgeSettings::read(json_reader::parse("{\n\n\"channel\": 3}", file), file);
    ADD_FAILURE() << "accepted a number";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.line(), 3);
    EXPECT_NE(std::string(e.what()).find("\"channel\" must be a string"), std::string::npos);
  }
}

}  // namespace
}  // namespace flail::Zn

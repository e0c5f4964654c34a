// The Java bridge against a real JVM running the desktop stand-in of the publisher's library:
// signatures, typed results, strings in both directions, Java failures, and messages from Java
// that reach a named scene object on the next frame.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/java_test_env.h"
#include "engine/platform/platform.h"

namespace flail {
namespace {

using testing_java::standIn;
using testing_java::startJvm;
using testing_java::takeCalls;

// The descriptor is built from the argument types in order inside the parentheses, then the result
// type, and needs no running VM. For example a string and two ints returning an int give
// (Ljava/lang/String;II)I.
TEST(JavaSignature, FromArgumentsAndResult) {
  struct Case {
    std::vector<JavaValue> args;
    JavaType result;
    const char* expected;
  };
  // as() changes only the declared type that goes into the descriptor. Plain JavaValue("k") would
  // be written as Ljava/lang/String;, and JNI matches descriptors exactly, so a method declared
  // with Object parameters would not be found.
  JavaValue asObject = JavaValue("k").as("java.lang.Object");
  const Case cases[] = {
      {{}, JavaType::Void, "()V"},
      {{JavaValue("a")}, JavaType::Bool, "(Ljava/lang/String;)Z"},
      {{JavaValue("a"), JavaValue(1), JavaValue(2)}, JavaType::Int, "(Ljava/lang/String;II)I"},
      {{JavaValue(true)}, JavaType::String, "(Z)Ljava/lang/String;"},
      {{asObject, asObject}, JavaType::Object, "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;"},
  };
  for (const Case& c : cases) EXPECT_EQ(JavaBridge::signature(c.args, c.result), c.expected);
}

TEST(JavaStrings, Utf8Utf16RoundTripAndRepair) {
  // The last string passes its length because construction from a bare literal stops at the first
  // NUL: 3 + 1 + 6 = 10 bytes. It checks that an embedded NUL does not cut the text.
  const std::string good[] = {"", "home_mfzs", "打开视频", "Привет", "emoji 😀 end", std::string("nul\0inside", 10)};
  for (const std::string& s : good) EXPECT_EQ(utf16ToUtf8(utf8ToUtf16(s)), s);
  EXPECT_EQ(utf8ToUtf16("😀").size(), 2u) << "outside the BMP: a surrogate pair";
  // Broken input: a lone continuation byte, a cut sequence, an overlong form, a lone surrogate.
  EXPECT_EQ(utf16ToUtf8(utf8ToUtf16("a\x80" "b")), "a\xEF\xBF\xBD" "b");
  // These are the first two bytes of a three-byte character. Each stray byte becomes its own
  // U+FFFD, so two come back, not one for the whole cut sequence.
  EXPECT_EQ(utf16ToUtf8(utf8ToUtf16("\xE6\x89")), "\xEF\xBF\xBD\xEF\xBF\xBD");
  // Decoded naively, C0 AF would give 0x2F, a slash. UTF-8 forbids such long forms, so both bytes
  // are replaced and no slash appears.
  EXPECT_EQ(utf16ToUtf8(utf8ToUtf16("\xC0\xAF")), "\xEF\xBF\xBD\xEF\xBF\xBD");
  // A high surrogate with no low one after it is no character. Encoding it directly would give
  // invalid UTF-8, so the single unit becomes one U+FFFD.
  EXPECT_EQ(utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

// All tests share the one VM of the process, so whatever a test sets or records on the Java side
// outlives it. SetUp therefore clears that state before each test.
class JavaVmTest : public ::testing::Test {
 protected:
  JavaBridge* java = nullptr;
  JavaObject bridgeClass;
  void SetUp() override {
    java = &startJvm();
    bridgeClass = java->findClass("com.morvani.game.AndroidBridge");
    ASSERT_TRUE(bridgeClass);
    // The reset comes before the three drains, so anything it records or logs is dropped too. The
    // tests compare whole lists of calls and messages, and a leftover entry would fail them.
    standIn("reset");
    (void)takeCalls();
    (void)java->takeMessages();
    (void)log::drain();
  }
};

// Each result is read from the field that fits the requested JavaType: b for Bool, i for Int, s
// for String. The setter calls at the top are absent from the expected record, which lists just
// the calls made through callStatic here.
TEST_F(JavaVmTest, StaticCallsCarryTypesAndAnswerTypedResults) {
  standIn("setReady", {"home_mfzs", true});
  standIn("setVideoLimitOpenNum", {7});
  standIn("setAdPositionParam", {"p=1"});
  EXPECT_TRUE(java->callStatic(bridgeClass, "isAdReady", {"home_mfzs"}, JavaType::Bool).b);
  EXPECT_FALSE(java->callStatic(bridgeClass, "isAdReady", {"banner"}, JavaType::Bool).b);
  EXPECT_EQ(java->callStatic(bridgeClass, "getVideoLimitOpenNum", {}, JavaType::Int).i, 7);
  EXPECT_EQ(java->callStatic(bridgeClass, "getAdPositionParam", {"a", "b"}, JavaType::String).s, "p=1");
  // The smallest int is written as a subtraction because 2147483648 does not fit an int, so its
  // negated literal would have a wider type. Both ends of the range must arrive unchanged.
  java->callStatic(bridgeClass, "openYsAd", {"mini_video", -1, 0, 2147483647, -2147483647 - 1, 1});
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{
                             "AndroidBridge.isAdReady(String home_mfzs)",
                             "AndroidBridge.isAdReady(String banner)",
                             "AndroidBridge.getVideoLimitOpenNum()",
                             "AndroidBridge.getAdPositionParam(String a, String b)",
                             "AndroidBridge.openYsAd(String mini_video, int -1, int 0, int 2147483647, int -2147483648, int 1)",
                         }));
}

TEST_F(JavaVmTest, StringsCrossUnchanged) {
  // JNI's own string functions use a modified UTF-8 that writes characters outside the BMP as two
  // surrogates of three bytes each. The emoji would reveal standard UTF-8 bytes being handed to
  // them directly.
  const std::string text = "渠道 канал 😀";
  standIn("setChannel", {text});
  EXPECT_EQ(java->callStatic(bridgeClass, "getChannel", {}, JavaType::String).s, text);
  standIn("setChannel", {""});
  EXPECT_EQ(java->callStatic(bridgeClass, "getChannel", {}, JavaType::String).s, "");
}

TEST_F(JavaVmTest, ObjectsAndInstanceCalls) {
  JavaObject map = java->newObject("java.util.HashMap");
  EXPECT_EQ(map.className(), "java.util.HashMap");
  // HashMap.put takes two Object parameters after erasure, so both strings are declared as Object.
  // With String in the descriptor the method lookup would fail.
  java->call(map, "put", {JavaValue("k").as("java.lang.Object"), JavaValue("v").as("java.lang.Object")},
             JavaType::Object);
  EXPECT_EQ(java->call(map, "size", {}, JavaType::Int).i, 1);
  // The map goes in as an argument, and the recorded {k=v} shows that Java received the same
  // object that put filled.
  java->callStatic(bridgeClass, "TJCustomEvent", {"e", map});
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"AndroidBridge.TJCustomEvent(String e, HashMap {k=v})"}));

  JavaObject activity = java->activity();
  ASSERT_TRUE(activity);
  EXPECT_EQ(activity.className(), "com.morvani.game.DesktopActivity");
  java->call(activity, "screenDebugDialog", {});
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"activity.screenDebugDialog()"}));
}

TEST_F(JavaVmTest, MissingClassIsEmptyAndMissingMethodThrowsNamingIt) {
  // A failed lookup gives an empty object that tests false and does not throw. The caller has to
  // check it, unlike newObject, which throws for the same class at the end of this test.
  EXPECT_FALSE(java->findClass("com.morvani.game.NoSuchClass"));
  try {
    java->callStatic(bridgeClass, "openAd", {"x", 3});  // there is no openAd(String, int)
    ADD_FAILURE() << "no exception";
  } catch (const JavaError& e) {
    std::string what = e.what();
    // The message carries class, method and descriptor, so a wrong argument type can be seen in
    // it. The V at the end comes from leaving out the result type.
    EXPECT_NE(what.find("com.morvani.game.AndroidBridge.openAd(Ljava/lang/String;I)V"), std::string::npos) << what;
    EXPECT_NE(what.find("NoSuchMethodError"), std::string::npos) << what;
  }
  // The VM is left without a pending exception: the next call works.
  java->callStatic(bridgeClass, "openAd", {"x"});
  EXPECT_EQ(takeCalls(), (std::vector<std::string>{"AndroidBridge.openAd(String x)"}));
  EXPECT_THROW(java->newObject("com.morvani.game.NoSuchClass"), JavaError);
}

// Remembers every string message it receives.
struct MessageSink : Component {
  std::vector<std::string> got;
  void VideoCallBack(const std::string& s) { got.push_back(s); }
  static void reflect(TypeBuilder<MessageSink>& t) { t.FLAIL_MESSAGE(VideoCallBack); }
};

class JavaMessages : public JavaVmTest {
 protected:
  TypeRegistry types;
  std::unique_ptr<Engine> engine;
  MessageSink* sink = nullptr;
  // The base SetUp runs first: it starts the VM and discards messages left by earlier tests, which
  // the new engine could otherwise deliver to the sink.
  void SetUp() override {
    JavaVmTest::SetUp();
    types.FLAIL_TYPE(MessageSink);
    engine = std::make_unique<Engine>(types);
    Platform::install(*engine);
    sink = engine->createObject("ADManager")->addComponent<MessageSink>();
    engine->frame(0.02f);
  }
};

TEST_F(JavaMessages, ArriveOnTheNextFrameInOrder) {
  standIn("answerVideo", {"a#true"});
  standIn("answerVideo", {"b#false#12#s#渠道#video"});
  // Nothing may arrive before a frame runs: the Java call only queues the message, and the frame
  // hands the queue over in order. The second frame below shows that delivery empties it.
  EXPECT_TRUE(sink->got.empty()) << "delivered inside the Java call";
  engine->frame(0.02f);
  EXPECT_EQ(sink->got, (std::vector<std::string>{"a#true", "b#false#12#s#渠道#video"}));
  engine->frame(0.02f);
  EXPECT_EQ(sink->got.size(), 2u) << "delivered twice";
}

TEST_F(JavaMessages, FromAnotherJavaThread) {
  standIn("answerVideoFromThread", {"t#true"});
  // One frame follows with no wait, so the test relies on the message being queued by the time the
  // Java call returns.
  engine->frame(0.02f);
  EXPECT_EQ(sink->got, (std::vector<std::string>{"t#true"}));
}

TEST_F(JavaMessages, MissingOrInactiveObjectIsAWarning) {
  sink->gameObject().setActive(false);
  standIn("answerVideo", {"x#true"});
  engine->frame(0.02f);
  EXPECT_TRUE(sink->got.empty());
  bool warned = false;
  // The warning must name both the object, in quotes, and the method, so that a lost message can
  // be traced to its target.
  for (auto& l : log::drain())
    warned |= l.level == log::Level::Warning && l.text.find("\"ADManager\"") != std::string::npos &&
              l.text.find("VideoCallBack") != std::string::npos;
  EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace flail

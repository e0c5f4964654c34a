// The local event bus: subscribing, removing, single subscribers, the callback type check and
// its two error lines, the last created bus; and the statistics relay's log line.
#include <gtest/gtest.h>

#include "app/game.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/services/event_contrl.h"
#include "game/services/event_manager.h"

namespace flail {
namespace {

// Drives one bus component inside a fresh engine and reads the outcome from two places: the words
// that callbacks push into `heard`, and the log. Setup drains the log last, so what a test later
// reads there was caused by that test. Reading the log also empties it, which makes the order of
// the checks part of each test. The relay test at the end needs no bus and builds its own engine.
class EventBusTest : public ::testing::Test {
 protected:
  // Owns the "events" object and the bus on it, so the raw `bus` pointer is good only while this
  // engine lives.
  std::unique_ptr<Engine> engine;
  EventManager* bus = nullptr;
  std::vector<std::string> heard;

  void SetUp() override {
    registerAllComponents(TypeRegistry::global());
    engine = std::make_unique<Engine>(TypeRegistry::global());
    engine->makeCurrent();
    bus = engine->createObject("events")->addComponent<EventManager>();
    (void)log::drain();
  }
  // Two calls with the same word give two different subscriptions, so a test that wants to remove
  // a callback must keep the returned object or a copy of it. The lambda holds `this` and must not
  // be triggered after the fixture is gone.
  CallBack<> say(const std::string& word) {
    return CallBack<>([this, word] { heard.push_back(word); });
  }
  // Empties the whole log and keeps only the error texts; lines of other levels are lost. A second
  // call returns just what was logged in between.
  static std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (auto& l : log::drain())
      if (l.level == log::Level::Error) out.push_back(l.text);
    return out;
  }
};

TEST_F(EventBusTest, SubscribersAreCalledInOrderAndRemovedByTheirLastOccurrence) {
  CallBack<> a = say("a"), b = say("b");
  bus->AddEvent(EventKey::EventLanguageChange, a);
  bus->AddEvent(EventKey::EventLanguageChange, b);
  bus->AddEvent(EventKey::EventLanguageChange, a);  // twice: called twice
  bus->TriggerEvent(EventKey::EventLanguageChange);
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "a"}));

  heard.clear();
  // From a, b, a the last a goes, leaving a, b. Removing the first one instead would leave b, a,
  // which the next check would catch.
  bus->DelEvent(EventKey::EventLanguageChange, a);
  bus->TriggerEvent(EventKey::EventLanguageChange);
  EXPECT_EQ(heard, (std::vector<std::string>{"a", "b"}));

  heard.clear();
  CallBack<> sameAsA = a;  // a copy is the same subscription
  bus->DelEvent(EventKey::EventLanguageChange, sameAsA);
  // A removal that matches no subscription changes nothing and logs no error, as the checks below
  // confirm.
  bus->DelEvent(EventKey::EventLanguageChange, say("a"));  // an equal-looking new callback is not
  bus->TriggerEvent(EventKey::EventLanguageChange);
  EXPECT_EQ(heard, (std::vector<std::string>{"b"}));
  EXPECT_TRUE(errors().empty());
}

// Adding and then deleting leaves the key known but without a list, and triggering that state is
// an error. A key that was not touched before is passed over in silence, even one made from a bare
// number.
TEST_F(EventBusTest, TriggerOfAnEmptiedKeyLogsTheNullListAndANeverUsedKeyLogsNothing) {
  CallBack<> a = say("a");
  bus->AddEvent(EventKey::EventRefreshVideoClick, a);
  bus->DelEvent(EventKey::EventRefreshVideoClick, a);
  bus->TriggerEvent(EventKey::EventRefreshVideoClick);
  EXPECT_EQ(errors(), (std::vector<std::string>{"this event list is null:EventRefreshVideoClick"}));

  bus->TriggerEvent(EventKey::EventLoadAssetBundle);
  bus->TriggerEvent(EventKey(42));
  // Looks at every log level, not only errors. It can do so because errors() above has already
  // emptied the log.
  EXPECT_TRUE(log::drain().empty());
  EXPECT_TRUE(heard.empty());
}

TEST_F(EventBusTest, ACallbackOfAnotherTypeIsRefusedWithTheHeldTypeNamed) {
  CallBack<> plain = say("plain");
  bus->AddEvent(EventKey::EventUpdateLoadProgress, plain);
  // Stays at -1 until the int callback runs, so a refused subscription that ran anyway would show.
  int progress = -1;
  CallBack<int> withProgress([&](int p) { progress = p; });
  bus->AddEvent(EventKey::EventUpdateLoadProgress, withProgress);
  bus->DelEvent(EventKey::EventUpdateLoadProgress, withProgress);
  // One line comes from the refused add and one from the refused delete. Both name the type the
  // list holds, not the type that was offered.
  EXPECT_EQ(errors(), (std::vector<std::string>{"callBack type is error: type must CallBack",
                                                "callBack type is error: type must CallBack"}));
  bus->TriggerEvent(EventKey::EventUpdateLoadProgress);
  EXPECT_EQ(heard, (std::vector<std::string>{"plain"})) << "the refused add left the list as it was";

  // A trigger of another type finds no list of its type.
  bus->TriggerEvent(EventKey::EventUpdateLoadProgress, 50);
  // The list holds a plain callback, so a trigger with an int reports the same line as an emptied
  // key and calls neither subscriber.
  EXPECT_EQ(errors(), (std::vector<std::string>{"this event list is null:EventUpdateLoadProgress"}));
  EXPECT_EQ(progress, -1);

  // Once emptied, the key takes any type.
  bus->DelEvent(EventKey::EventUpdateLoadProgress, plain);
  bus->AddEvent(EventKey::EventUpdateLoadProgress, withProgress);
  bus->TriggerEvent(EventKey::EventUpdateLoadProgress, 75);
  EXPECT_EQ(progress, 75);
  EXPECT_TRUE(errors().empty());
}

TEST_F(EventBusTest, SingleSubscriberReplacesEveryOtherOfAnyType) {
  bus->AddEvent(EventKey::EventLanguageChange, say("a"));
  bus->AddEvent(EventKey::EventLanguageChange, say("b"));
  std::string last;
  // The two plain callbacks are dropped before the new one is added, so the type check does not
  // refuse a callback that takes a string.
  bus->AddSingleEvent(EventKey::EventLanguageChange, CallBack<std::string>([&](std::string s) { last = s; }));
  // The argument is spelled out as std::string to match the subscriber's parameter type exactly; a
  // bare literal is a character array.
  bus->TriggerEvent(EventKey::EventLanguageChange, std::string("ru"));
  EXPECT_EQ(last, "ru");
  EXPECT_TRUE(heard.empty());
  bus->AddSingleEvent(EventKey::EventNone, say("only"));  // a key never used before
  bus->TriggerEvent(EventKey::EventNone);
  EXPECT_EQ(heard, (std::vector<std::string>{"only"}));
  EXPECT_TRUE(errors().empty());
}

TEST_F(EventBusTest, CallbacksWithAResultAnswerTheLastSubscribersResult) {
  CallBackR<int, int> twice([](int x) { return 2 * x; });
  CallBackR<int, int> thrice([](int x) { return 3 * x; });
  // The extra parentheses keep the macro from splitting its arguments at the comma inside the
  // template brackets.
  EXPECT_EQ((CallBackR<int, int>::typeName()), "CallBackR<int,int>");
  bus->AddEvent(EventKey::EventNone, twice);
  bus->AddEvent(EventKey::EventNone, thrice);
  // For 5 the subscribers return 10 and 15; the later one's 15 is the answer.
  EXPECT_EQ(bus->TriggerEventR<int>(EventKey::EventNone, 5), std::optional<int>(15));
  // The result type counts in the type check too, so a callback without a result cannot join this
  // list.
  bus->AddEvent(EventKey::EventNone, say("x"));
  EXPECT_EQ(errors(), (std::vector<std::string>{"callBack type is error: type must CallBackR<int,int>"}));
}

TEST_F(EventBusTest, TheLastCreatedBusIsTheInstance) {
  EXPECT_EQ(EventManager::eventInstance(), bus);
  GameObject* second = engine->createObject("events2");
  auto* bus2 = second->addComponent<EventManager>();
  EXPECT_EQ(EventManager::eventInstance(), bus2);
  engine->destroy(second);
  // A frame is run before the check so that the destruction can take effect.
  engine->frame(0.02f);
  // The instance does not fall back to the first bus, although that one still exists.
  EXPECT_EQ(EventManager::eventInstance(), nullptr);
}

TEST(EventContrlTest, EventIsLoggedAndSentWhileEventZeroIsOnlySent) {
  registerAllComponents(TypeRegistry::global());
  Engine engine(TypeRegistry::global());
  engine.makeCurrent();
  (void)log::drain();
  EventContrl::Event("self_online", {{"score", "120"}});
  // The quiet variant must leave the sending line and no "_event***" line, which the last three
  // checks tell apart.
  EventContrl::Event_0("quiet_event");
  std::vector<std::string> infos;
  for (auto& l : log::drain())
    if (l.level == log::Level::Info) infos.push_back(l.text);
  auto has = [&](const std::string& t) { return std::find(infos.begin(), infos.end(), t) != infos.end(); };
  EXPECT_TRUE(has("_event***self_online"));
  bool sent = false, quietSent = false, quietLogged = false;
  for (auto& t : infos) {
    // The name and the score are searched for separately, so the layout of the parameters between
    // them is left open. The quiet event has no parameters and is compared as a whole line.
    sent |= t.find("TJCustomEvent self_online") != std::string::npos && t.find("120") != std::string::npos;
    quietSent |= t == "TJCustomEvent quiet_event";
    quietLogged |= t == "_event***quiet_event";
  }
  EXPECT_TRUE(sent);
  EXPECT_TRUE(quietSent);
  EXPECT_FALSE(quietLogged);
}

}  // namespace
}  // namespace flail

// The controls of an online match, on two games in this process that meet through a relay on
// loopback: each screen has only its own fighter's stick and drop button, touch and keys play that
// fighter, and the pause button (or the back key) leaves the match only when asked twice.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/game.h"
#include "app/online.h"
#include "app/relay.h"
#include "engine/input/input.h"
#include "engine/render/components.h"
#include "engine/ui/components.h"
#include "engine/ui/ui_system.h"
#include "game/fight/controll.h"

namespace flail {
namespace {

using Phase = OnlineService::Phase;

// A relay and two games that have met in a room and play.
struct Match {
  static GameOptions options(const std::string& relay) {
    GameOptions o;
    o.profilePath = ":memory:";
    o.seed = 7;
    o.relayAddress = relay;
    return o;
  }
  static RelayOptions relayOptions() {
    RelayOptions o;
    o.ratePerSecond = 1e6;  // the games run faster than real time
    o.burst = 1e6;
    o.seed = 7;
    return o;
  }

  bool started = false;
  RelayServer relay{relayOptions()};
  std::thread serving{[this] { relay.run(); }};
  std::string address = "127.0.0.1:" + std::to_string(relay.port());
  std::unique_ptr<Game> games[2] = {std::make_unique<Game>(options(address)), std::make_unique<Game>(options(address))};

  Match() {
    games[0]->online().join(4321, 1);
    for (int i = 0; i < 3000 && games[0]->online().phase() != Phase::Waiting; ++i) frameBoth();
    games[1]->online().join(4321, 1);
    for (int i = 0; i < 3000 && !(playing(0) && playing(1)); ++i) frameBoth();
    started = playing(0) && playing(1);
    EXPECT_TRUE(started) << games[0]->online().status() << " / " << games[1]->online().status();
    if (!started) return;
    // Each fighter walks to the weapon lying beside it (the first seat's to its right, the
    // second's to its left), then stands.
    for (int g = 0; g < 2; ++g) device(g).setStick(0, {seat(g) == 0 ? 1.0f : -1.0f, 0});
    for (int k = 0; k < 40 && !(armed(0) && armed(1)); ++k) play(10);
    for (int g = 0; g < 2; ++g) device(g).setStick(0, {});
    play(10);
    EXPECT_TRUE(armed(0) && armed(1)) << "the fighters did not reach their weapons";
    started = armed(0) && armed(1);
  }
  bool armed(int g) { return fighter(g, 0) && fighter(g, 0)->weapon && fighter(g, 1) && fighter(g, 1)->weapon; }
  ~Match() {
    for (auto& g : games) g.reset();
    relay.stop();
    serving.join();
  }

  bool playing(int g) const { return games[g]->online().phase() == Phase::Playing; }
  void frameBoth() {
    games[0]->frame(OnlinePlay::kTick);
    games[1]->frame(OnlinePlay::kTick);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // Both games on until each has run `n` more lockstep frames (or left the match).
  void play(uint32_t n) {
    const uint32_t target = std::max(games[0]->online().report().frames, games[1]->online().report().frames) + n;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until &&
           ((playing(0) && games[0]->online().report().frames < target) ||
            (playing(1) && games[1]->online().report().frames < target)))
      frameBoth();
  }

  Engine& engine(int g) { return games[g]->engine(); }
  Input& device(int g) { return games[g]->input(); }  // what this device's window and drive feed
  int seat(int g) { return games[g]->online().report().seat; }
  // The fighter of a seat: "HERO" plays the first seat's pad, "HERO2" the second's.
  Controll* fighter(int g, int seatOf) {
    GameObject* o = engine(g).find(seatOf == 0 ? "HERO" : "HERO2");
    GameObject* body = o ? o->child("_BodyMain") : nullptr;
    return body ? body->getComponent<Controll>() : nullptr;
  }
  UiBox screenRect(int g, const char* name) {
    GameObject* o = engine(g).find(name);
    auto n = o ? UiSystem::of(engine(g))->nodeOf(o) : std::nullopt;
    EXPECT_TRUE(n) << name << " is not on the screen";
    return n ? n->screenRect : UiBox{};
  }
  Vec2 centre(int g, const char* name) {
    UiBox b = screenRect(g, name);
    return (b.min + b.max) * 0.5f;
  }
  // The input both games played for a seat in the last lockstep frame.
  const PadState& played(int g, int seatOf) { return Input::of(engine(g))->state().pads[seatOf]; }
};

TEST(OnlineControls, EachScreenShowsOnlyItsOwnFightersStickAndDropButtonStickLeftButtonRight) {
  Match m;
  ASSERT_TRUE(m.started);
  const float width = UiSystem::of(m.engine(0))->screenSize().x;
  for (int g = 0; g < 2; ++g) {
    SCOPED_TRACE("game " + std::to_string(g) + ", seat " + std::to_string(m.seat(g)));
    const bool first = m.seat(g) == 0;
    const char* myStick = first ? "Joystick" : "Joystick2";
    const char* theirStick = first ? "Joystick2" : "Joystick";
    const char* myDrop = first ? "ButtonReleaseWeap" : "ButtonReleaseWeap2";
    const char* theirDrop = first ? "ButtonReleaseWeap2" : "ButtonReleaseWeap";
    ASSERT_TRUE(m.fighter(g, 0) && m.fighter(g, 1));
    ASSERT_TRUE(m.fighter(g, 0)->weapon && m.fighter(g, 1)->weapon) << "both fighters hold a weapon";
    EXPECT_TRUE(m.engine(g).findAny(myStick)->getComponent<Joystick>()->drawn());
    EXPECT_FALSE(m.engine(g).findAny(theirStick)->getComponent<Joystick>()->drawn());
    EXPECT_TRUE(m.engine(g).findAny(myDrop)->activeInHierarchy());
    EXPECT_FALSE(m.engine(g).findAny(theirDrop)->activeInHierarchy());
    EXPECT_LT(m.screenRect(g, myStick).max.x, width * 0.5f + 1) << "the stick is on the left";
    EXPECT_GT(m.screenRect(g, myDrop).min.x, width * 0.5f) << "the drop button is on the right";
  }
  // The other fighter still moves by its pad: the second seat walks right on both screens.
  const int second = m.seat(0) == 1 ? 0 : 1;
  m.device(second).setStick(0, {1, 0});
  m.play(10);
  for (int g = 0; g < 2; ++g) EXPECT_GT(m.played(g, 1).stick.x, 0.9f) << "game " << g;
}

TEST(OnlineControls, TouchesPlayTheLocalFighter) {
  const struct {
    const char* what;
    bool onDropButton;  // else a drag from the stick's base to its right
  } cases[] = {{"a tap on the drop button drops", true}, {"a drag from the stick's base steers, keeping the weapon", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Match m;
    ASSERT_TRUE(m.started);
    const int g = 0, s = m.seat(g);
    const char* drop = s == 0 ? "ButtonReleaseWeap" : "ButtonReleaseWeap2";
    const char* stick = s == 0 ? "Joystick" : "Joystick2";
    ASSERT_TRUE(m.fighter(g, s)->weapon);
    float steered = 0;
    if (c.onDropButton) {
      m.device(g).tap(m.centre(g, drop));
    } else {
      const Vec2 from = m.centre(g, stick);
      m.device(g).pressTouch(7, from);
      m.play(1);
      m.device(g).moveTouch(7, from + Vec2{200, 0});
    }
    for (int k = 0; k < 10; ++k) {
      m.play(1);
      steered = std::max(steered, m.played(g, s).stick.x);
    }
    for (int on = 0; on < 2; ++on) EXPECT_EQ(!m.fighter(on, s)->weapon, c.onDropButton) << "on game " << on;
    if (!c.onDropButton) {
      EXPECT_GT(steered, 0.9f);
    }
    EXPECT_TRUE(m.fighter(1 - g, 1 - s)->weapon) << "the other fighter keeps its weapon";
  }
}

TEST(OnlineControls, ThePauseButtonAndTheBackKeyLeaveOnlyWhenAskedTwice) {
  const struct {
    const char* what;
    bool button;  // else the back key
  } cases[] = {{"pause button", true}, {"back key", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Match m;
    ASSERT_TRUE(m.started);
    const int g = 1, s = m.seat(g);
    auto ask = [&] {
      if (c.button) m.device(g).tap(m.centre(g, "ButtonPause"));
      else m.device(g).pressBack();
    };
    EXPECT_EQ(m.engine(g).find("ButtonPause")->child("t_pause")->getComponent<UiText>()->text, "退出");
    ask();
    m.play(10);
    EXPECT_TRUE(m.playing(0) && m.playing(1)) << "one tap does not leave, and the match does not stop";
    EXPECT_TRUE(m.fighter(g, s)->weapon) << "a tap on the pause button is no drop";
    GameObject* prompt = m.engine(g).find("onlineLeave");
    ASSERT_TRUE(prompt && prompt->activeSelf());
    EXPECT_NE(prompt->getComponent<TextMesh>()->text.find("离开对战"), std::string::npos);
    ask();
    for (int k = 0; k < 2000 && m.playing(g); ++k) m.frameBoth();
    EXPECT_FALSE(m.playing(g));
    EXPECT_EQ(m.games[g]->online().report().end, "left the match");
    // The one who stays wins at once: the relay says the other left, not that it went silent.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (m.playing(1 - g) && std::chrono::steady_clock::now() < until) m.frameBoth();
    EXPECT_FALSE(m.playing(1 - g));
    EXPECT_EQ(m.games[1 - g]->online().report().end, "forfeit: the other side left");
  }
}

}  // namespace
}  // namespace flail

// Input's touches: several fingers at once, each with its own id, position and phase; one
// transition of each touch per frame; the primary pointer the menus read; and a state played
// back from a replay going on with live events.
#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace flail {
namespace {

constexpr int64_t M = Input::kMouseTouch;

// One event: 'p' press, 'm' move, 'r' release of touch `id`.
struct Ev {
  char kind;
  int64_t id;
  float x = 0, y = 0;
};

const char* phaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began: return "B";
    case TouchPhase::Moved: return "M";
    case TouchPhase::Stationary: return "S";
    case TouchPhase::Ended: return "E";
    default: return "-";
  }
}

// "1B@100,100 2S@900,100 | 1B@100,100": every touch in order, then the pointer (its touch, its
// phase, its position; "-" and the position when no touch is the pointer).
std::string describe(const Input& in) {
  std::ostringstream s;
  for (const Touch& t : in.touches()) s << t.id << phaseName(t.phase) << "@" << t.pos.x << "," << t.pos.y << " ";
  s << "| ";
  if (in.pointerHeld() || in.pointerUp()) s << in.pointerId() << phaseName(in.touchPhase());
  else s << "-";
  s << "@" << in.pointerPosition().x << "," << in.pointerPosition().y;
  if (in.pointerDown()) s << " down";
  if (in.pointerUp()) s << " up";
  return s.str();
}

struct Case {
  const char* what;
  std::vector<std::vector<Ev>> batches;  // batch i is queued before frame i
  std::vector<std::string> frames;       // what each frame reads
};

TEST(InputTouches, EventSequencesGiveTheseFrames) {
  const Case cases[] = {
      {"two fingers in one batch both begin; the first is the pointer",
       {{{'p', 1, 100, 100}, {'p', 2, 900, 100}}},
       {"1B@100,100 2B@900,100 | 1B@100,100 down", "1S@100,100 2S@900,100 | 1S@100,100"}},
      {"each finger moves on its own; the second's moves leave the pointer alone",
       {{{'p', 1, 100, 100}, {'p', 2, 900, 100}}, {{'m', 2, 950, 120}}, {{'m', 1, 80, 90}, {'m', 2, 960, 130}}},
       {"1B@100,100 2B@900,100 | 1B@100,100 down", "1S@100,100 2M@950,120 | 1S@100,100",
        "1M@80,90 2M@960,130 | 1M@80,90"}},
      {"a tap of the second finger takes two frames while the first is held",
       {{{'p', 1, 100, 100}}, {{'p', 2, 900, 100}, {'r', 2}}},
       {"1B@100,100 | 1B@100,100 down", "1S@100,100 2B@900,100 | 1S@100,100", "1S@100,100 2E@900,100 | 1S@100,100",
        "1S@100,100 | 1S@100,100"}},
      {"the first finger lifts: the second, already down, never becomes the pointer; the next new one does",
       {{{'p', 1, 100, 100}, {'p', 2, 900, 100}}, {{'r', 1}}, {}, {{'p', 3, 500, 500}}},
       {"1B@100,100 2B@900,100 | 1B@100,100 down", "1E@100,100 2S@900,100 | 1E@100,100 up", "2S@900,100 | -@100,100",
        "2S@900,100 3B@500,500 | 3B@500,500 down"}},
      {"a move after its touch's press waits a frame, and so does what came after it",
       {{{'p', 1, 100, 100}, {'m', 1, 110, 100}, {'p', 2, 900, 100}}},
       {"1B@100,100 | 1B@100,100 down", "1M@110,100 2B@900,100 | 1M@110,100"}},
      {"a touch that would become the pointer in the frame the last one lifted waits a frame",
       {{{'p', 1, 100, 100}}, {{'r', 1}, {'p', 2, 900, 100}}},
       {"1B@100,100 | 1B@100,100 down", "1E@100,100 | 1E@100,100 up", "2B@900,100 | 2B@900,100 down"}},
      {"two taps of two fingers in one batch: the pointer goes down and up once a frame",
       {{{'p', 1, 10, 10}, {'r', 1}, {'p', 2, 20, 20}, {'r', 2}}},
       {"1B@10,10 | 1B@10,10 down", "1E@10,10 | 1E@10,10 up", "2B@20,20 | 2B@20,20 down", "2E@20,20 | 2E@20,20 up",
        "| -@20,20"}},
      {"the mouse's button is a touch too, and the pointer when it came first",
       {{{'p', M, 300, 300}, {'p', 5, 700, 300}}, {{'r', M}, {'m', 5, 720, 300}}},
       {"-1B@300,300 5B@700,300 | -1B@300,300 down", "-1E@300,300 5M@720,300 | -1E@300,300 up"}},
      {"the mouse hovering moves the pointer only while no touch is it",
       {{{'m', M, 50, 60}}, {{'p', 1, 100, 100}}, {{'m', M, 70, 80}}},
       {"| -@50,60", "1B@100,100 | 1B@100,100 down", "1S@100,100 | 1S@100,100"}},
      {"a release of a touch that is not down does nothing; a press of one that is down moves it",
       {{{'r', 7}}, {{'p', 1, 100, 100}}, {{'p', 1, 140, 100}}},
       {"| -@0,0", "1B@100,100 | 1B@100,100 down", "1M@140,100 | 1M@140,100"}},
  };
  TypeRegistry types;
  Engine engine{types};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Input in;
    for (size_t f = 0; f < c.frames.size(); ++f) {
      if (f < c.batches.size())
        for (const Ev& e : c.batches[f]) {
          if (e.kind == 'p') in.pressTouch(e.id, {e.x, e.y});
          if (e.kind == 'm') in.moveTouch(e.id, {e.x, e.y});
          if (e.kind == 'r') in.releaseTouch(e.id);
        }
      in.beginFrame(engine);
      EXPECT_EQ(describe(in), c.frames[f]) << "frame " << f;
    }
  }
}

// A replay hands the input whole states; when it stops, live events go on from the last one
// (the finger it left down can lift, and only then does a new one become the pointer).
TEST(InputTouches, LiveEventsGoOnFromAPlayedState) {
  TypeRegistry types;
  Engine engine{types};
  Input in;
  InputState s;
  s.held = true;
  s.pos = {200, 300};
  s.phase = TouchPhase::Stationary;
  s.pointerId = 4;
  s.touches = {{4, {200, 300}, TouchPhase::Stationary}, {6, {900, 300}, TouchPhase::Moved}};
  in.pressTouch(9, {1, 1});  // dropped: the played frame replaces the events
  in.playState(s);
  in.beginFrame(engine);
  EXPECT_EQ(describe(in), "4S@200,300 6M@900,300 | 4S@200,300");
  in.releaseTouch(4);
  in.pressTouch(8, {500, 500});
  in.beginFrame(engine);
  EXPECT_EQ(describe(in), "4E@200,300 6S@900,300 | 4E@200,300 up");
  in.beginFrame(engine);
  EXPECT_EQ(describe(in), "6S@900,300 8B@500,500 | 8B@500,500 down");
}

// A replay played inside a running game puts the live input aside and gives it back as it
// stands when it ends: the replay's fingers and keys are not left held, and what the player did
// meanwhile (a finger lifted, one pressed) is there, each transition in a frame of its own.
TEST(InputTouches, AReplayInsideARunningGameLeavesTheLiveInputAsThePlayerHasIt) {
  TypeRegistry types;
  Engine engine{types};
  Input in;
  in.pressTouch(1, {100, 100});
  in.setKey(Key::A, true);
  in.beginFrame(engine);
  ASSERT_EQ(describe(in), "1B@100,100 | 1B@100,100 down");
  in.beginReplay();
  InputState s;  // the replay's last frame: two thumbs and a key held
  s.held = true;
  s.pos = {300, 400};
  s.phase = TouchPhase::Stationary;
  s.pointerId = 5;
  s.touches = {{5, {300, 400}, TouchPhase::Stationary}, {6, {900, 400}, TouchPhase::Stationary}};
  s.keys[int(Key::Right)] = true;
  s.keysDown[int(Key::Right)] = true;
  for (int frame = 0; frame < 3; ++frame) {
    if (frame == 1) {  // the player lifts the finger and presses another while the replay plays
      in.releaseTouch(1);
      in.pressTouch(2, {700, 200});
      in.setKey(Key::A, false);
    }
    in.playState(s);
    in.beginFrame(engine);
    EXPECT_EQ(describe(in), "5S@300,400 6S@900,400 | 5S@300,400") << "replay frame " << frame;
    EXPECT_TRUE(in.keyHeld(Key::Right));
  }
  in.endReplay();
  in.beginFrame(engine);
  EXPECT_EQ(describe(in), "2S@700,200 | 2S@700,200") << "the replay's thumbs are gone; the player's finger is the pointer";
  EXPECT_FALSE(in.keyHeld(Key::Right));
  EXPECT_FALSE(in.keyHeld(Key::A));
  EXPECT_FALSE(in.keySinceStep(Key::Right)) << "the replay's press is not the player's";
  // Once that finger lifts, the next tap reads as a tap.
  in.releaseTouch(2);
  in.beginFrame(engine);
  in.tap({50, 60});
  in.beginFrame(engine);
  EXPECT_EQ(describe(in), "-1B@50,60 | -1B@50,60 down");
  in.beginFrame(engine);
  EXPECT_EQ(describe(in), "-1E@50,60 | -1E@50,60 up");
}

// A key or a gamepad button pressed and let go within one frame, or held only through frames
// that ran no physics step, still reaches the next step; a step, or a frame of a paused game,
// forgets it.
TEST(InputTouches, PressesAreKeptUntilTheNextPhysicsStep) {
  TypeRegistry types;
  Engine engine{types};
  Input in;
  in.setKey(Key::Action2, true);
  in.setKey(Key::Action2, false);
  in.setPadButton(1, PadButton::A, true);
  in.setPadButton(1, PadButton::A, false);
  in.beginFrame(engine);
  EXPECT_FALSE(in.keyHeld(Key::Action2));
  EXPECT_TRUE(in.keyDown(Key::Action2));
  EXPECT_FALSE(in.padHeld(1, PadButton::A));
  in.beginFrame(engine);  // a frame without a step
  EXPECT_TRUE(in.keySinceStep(Key::Action2));
  EXPECT_TRUE(in.padSinceStep(1, PadButton::A));
  EXPECT_FALSE(in.padSinceStep(0, PadButton::A)) << "the other pad";
  in.afterPhysicsStep(engine);
  EXPECT_FALSE(in.keySinceStep(Key::Action2));
  EXPECT_FALSE(in.padSinceStep(1, PadButton::A));
  engine.time().timeScale = 0;
  in.setPadButton(0, PadButton::RightShoulder, true);
  in.beginFrame(engine);
  EXPECT_TRUE(in.padHeld(0, PadButton::RightShoulder));
  EXPECT_FALSE(in.padSinceStep(0, PadButton::RightShoulder)) << "paused";
  EXPECT_FALSE(in.padHeld(5, PadButton::A)) << "no such pad";
}

}  // namespace
}  // namespace flail

// flail drive on hostile input: every line gets one answer that is valid JSON, a bad one names
// what is wrong, and the session goes on — through the driver, a --check script and the
// process itself; and its table of commands, which the README and the answer to an unknown one follow.
#include "app/drive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "app/game.h"
#include "app/replay.h"
#include "engine/content/content_files.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/platform/platform.h"
#include "support/fixture.h"

namespace flail {
namespace {

using json = nlohmann::json;
using test::ContentDir;

// Opens `depth` arrays and closes them again, so nested(2) is "[[]]": well-formed JSON whose only
// fault can be its depth.
std::string nested(int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); }

// A scene of one falling box.
constexpr const char* kBoxScene = R"({"objects": [
  {"name": "Box", "position": [1, 2], "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D"}]}
]})";

// A button's component whose message loads the box scene.
constexpr const char* kStartScene = R"({"objects": [
  {"name": "Starter", "components": [{"type": "MainMenu", "sceneName": "Box"}]}
]})";

// Gives each test its own content folder with two small scenes, a game that reads from it and a
// driver on that game. Tests talk to the game through run() and look past the driver, at the
// engine or the profile, to check what really happened.
class Drive : public ::testing::Test {
 protected:
  Drive() {
    // The scenes are on disk before the game is created with this folder as its content root.
    dir_.write("scenes/Box.json", kBoxScene);
    dir_.write("scenes/Start.json", kStartScene);
    fixture_ = std::make_unique<test::GameFixture>(test::FixtureOptions{.contentRoot = dir_.path()});
    driver_ = std::make_unique<Driver>(fixture_->game());
  }
  json run(const std::string& line) {
    json answer = driver_->handleLine(line);
    // dump() throws on a string that is not UTF-8, so an answer that echoes raw input bytes fails
    // here. This is an EXPECT because ASSERT cannot be used in a function that returns a value.
    EXPECT_NO_THROW(answer.dump()) << "the answer must print as JSON";
    return answer;
  }
  // The order matters: members are destroyed from the last to the first, so the driver goes before
  // the game it refers to, and the game before its content folder.
  ContentDir dir_;
  std::unique_ptr<test::GameFixture> fixture_;
  std::unique_ptr<Driver> driver_;
};

// One refused line and the reason it must be given. `before` plants state the line depends on;
// left empty it tests as false and is skipped.
struct BadLine {
  const char* label;
  std::string line;
  std::string error;  // a part of the answer's error
  std::function<void(test::GameFixture&)> before = {};
};

// The rows serve both the in-process test and the process test, so each must fail against the box
// scene whatever rows ran before it.
std::vector<BadLine> badLines() {
  // The depth sits inside an otherwise valid command here, while a later row is nothing but
  // brackets; both must hit the same limit.
  const std::string deepValue =
      R"({"cmd":"set","path":"Box","component":"Rigidbody2D","field":"velocity","value":)" + nested(100000) + "}";
  // Numbers are picked just past the type that has to hold them: 1e400 overflows a double and
  // fails in the parser, 1e39 is a fine double but exceeds a float's 3.4e38, and -2147483649 is
  // one below int. In the UTF-8 rows the error quotes an answer already printed as JSON, so the
  // byte FF, shown as \xFF, appears there with its backslash doubled.
  return {
      {"a lone character that is not JSON", "\xC3\xA9", "not JSON"},
      {"half of a character", "\xC3", "not JSON"},
      {"a check mark for a value", "{\"cmd\": \xE2\x9C\x93}", "not JSON"},
      {"a lone surrogate escape", R"({"cmd":"\ud800"})", "not JSON"},
      {"a surrogate written as bytes", "{\"cmd\":\"\xED\xA0\x80\"}", "not JSON"},
      {"a number beyond a double", R"({"cmd":"frames","n":1e400})", "number out of range"},
      {"a frame count beyond int", R"({"cmd":"frames","n":1e10})", "\"n\" must be a whole number from 0 to 10000000, got 10000000000.0"},
      {"a fractional frame count", R"({"cmd":"frames","n":2.5})", "\"n\" must be a whole number"},
      {"a value nested 100000 deep", deepValue, "nested deeper than 64 levels"},
      {"a line nested 100000 deep", nested(100000), "nested deeper than 64 levels"},
      {"an unsigned 64-bit profile integer", R"({"cmd":"prefs.set","key":"gold","value":18446744073709551615})",
       "must be a whole number from -2147483648 to 2147483647, got 18446744073709551615"},
      {"a profile integer below int", R"({"cmd":"prefs.set","key":"gold","value":-2147483649})", "from -2147483648"},
      {"a position beyond float", R"({"cmd":"set","path":"Box","component":"Transform","field":"position","value":[1e39,0]})",
       "set: Transform.position is beyond float range: [1e+39,0]"},
      {"a rotation beyond float", R"({"cmd":"set","path":"Box","component":"Transform","field":"rotation","value":-1e300})",
       "beyond float range"},
      {"a reflected vector beyond float",
       R"({"cmd":"set","path":"Box","component":"Rigidbody2D","field":"velocity","value":[0,1e39]})",
       "Rigidbody2D.velocity: number beyond float range: 1e+39"},
      {"a reflected float beyond float", R"({"cmd":"set","path":"Box","component":"Rigidbody2D","field":"mass","value":4e38})",
       "number beyond float range"},
      {"a message argument beyond float", R"({"cmd":"call","path":"Box","message":"WakeUp","arg":1e39})", "beyond float range"},
      {"a message argument beyond int", R"({"cmd":"call","path":"Box","message":"WakeUp","arg":4294967296})",
       "\"arg\" must be a whole number"},
      {"a pointer beyond float", R"({"cmd":"pointer","x":1e39,"y":0,"space":"world"})", "\"x\" is beyond float range"},
      {"a held flag that is a number", R"({"cmd":"key","key":"left","held":1})", "\"held\" must be true or false"},
      {"a touch without its id", R"({"cmd":"touch","x":1,"y":2,"action":"press"})", "touch: missing \"id\""},
      {"a touch id below 0 (the mouse's)", R"({"cmd":"touch","id":-1,"x":1,"y":2})", "\"id\" must be a whole number from 0"},
      {"a touch that does nothing", R"({"cmd":"touch","id":1,"x":1,"y":2,"action":"hover"})",
       "\"action\" must be press, release, tap or move"},
      {"a third gamepad", R"({"cmd":"pad","pad":3,"x":0,"y":0})", "\"pad\" must be a whole number from 1 to 2"},
      {"a gamepad command with nothing to do", R"({"cmd":"pad","pad":1})", "give the stick"},
      {"a gamepad stick beyond its range", R"({"cmd":"pad","pad":2,"x":1.5,"y":0})", "stick axes go from -1 to 1"},
      {"a gamepad button it has not", R"({"cmd":"pad","pad":2,"button":"b"})", "unknown button \"b\" (a, leftshoulder"},
      {"a profile string that is not UTF-8", R"({"cmd":"prefs.get","key":"nick","type":"string"})",
       "not UTF-8 (its bytes shown as \\xHH): {\"value\":\"ab\\\\xFF\"}",
       [](test::GameFixture& f) { f.prefs().setString("nick", "ab\xFF"); }},
      {"an object's tag that is not UTF-8", R"({"cmd":"get","path":"Box","component":"GameObject","field":"tag"})",
       R"({"value":"x\\xE2\\x9C"})", [](test::GameFixture& f) { f.engine().findPath("Box")->setTag("x\xE2\x9C"); }},
  };
}

// All rows run in one session without a reload, so harm done by one line can surface in the next;
// the single frame after each row proves the driver still works.
TEST_F(Drive, EveryBadLineGetsOneClearAnswerAndTheSessionGoesOn) {
  ASSERT_EQ(run(R"({"cmd":"load","scene":"Box"})")["ok"], true);
  for (const BadLine& c : badLines()) {
    SCOPED_TRACE(c.label);
    if (c.before) c.before(*fixture_);
    json answer = run(c.line);
    // The failure message must print even when the answer holds broken bytes, so these are
    // replaced here instead of making dump() throw.
    EXPECT_EQ(answer["ok"], false) << answer.dump(-1, ' ', false, json::error_handler_t::replace);
    // An ASSERT, since get<std::string>() below throws on anything but a string.
    ASSERT_TRUE(answer["error"].is_string());
    EXPECT_NE(answer["error"].get<std::string>().find(c.error), std::string::npos) << answer["error"].get<std::string>();
    json next = run(R"({"cmd":"frames","n":1})");
    EXPECT_EQ(next["ok"], true) << next.dump();
  }
  // Nothing refused reached the world: the box fell from where the scene put it.
  Vec3 p = fixture_->engine().findPath("Box")->transform().position();
  // The rows tried to set x to 1e39 and the mass to 4e38; x must still be the scene's 1 and the
  // mass its default 1. Only y may differ, through the frames run after each row.
  EXPECT_FLOAT_EQ(p.x, 1);
  EXPECT_LT(p.y, 2);
  EXPECT_TRUE(std::isfinite(p.y));
  EXPECT_FLOAT_EQ(fixture_->engine().findPath("Box")->getComponent<Rigidbody2D>()->mass, 1);
  // 5 is the fallback for a key that is not set, so getting it back shows that "gold" was never
  // written.
  EXPECT_EQ(fixture_->prefs().getInt("gold", 5), 5) << "no refused integer was stored";
}

// The counterpart of the bad lines: values right at a limit must pass, so a range check that is
// one too strict fails here.
TEST_F(Drive, ValuesAtTheEdgesOfTheirRangesAreTaken) {
  ASSERT_EQ(run(R"({"cmd":"load","scene":"Box"})")["ok"], true);
  // 2^64 - 1, the largest unsigned 64-bit value, which would be lost if the seed went through a
  // signed integer or a double.
  EXPECT_EQ(run(R"({"cmd":"seed","value":18446744073709551615})")["ok"], true) << "every 64-bit seed";
  EXPECT_EQ(run(R"({"cmd":"seed","value":-1})")["ok"], false);
  EXPECT_EQ(run(R"({"cmd":"prefs.set","key":"gold","value":-2147483648})")["value"], -2147483648LL);
  EXPECT_EQ(run(R"({"cmd":"frames","n":1e1})")["ok"], true) << "a whole number written with an exponent";
  // 3e38 still fits a float, whose largest value is about 3.4e38. The next command puts the box
  // back where the scene had it.
  EXPECT_EQ(run(R"({"cmd":"set","path":"Box","component":"Transform","field":"position","value":[3e38,0]})")["ok"], true);
  EXPECT_EQ(run(R"({"cmd":"set","path":"Box","component":"Transform","field":"position","value":[1,2]})")["ok"], true);
  // The command object is one level and the 63 arrays make 64, exactly the limit. The error is
  // about the type, which shows that the depth check let the line through.
  EXPECT_EQ(run(std::string(R"({"cmd":"set","path":"Box","component":"GameObject","field":"tag","value":)") +
                nested(63) + "}")["error"],
            "set: GameObject.tag must be a string")
      << "63 levels is still a command";
}

TEST_F(Drive, AMessageThatLoadsASceneAtOnceIsAnsweredFromTheObjectItWasSentTo) {
  // Outside a frame a scene load happens at once: the called object is gone when the call returns.
  ASSERT_EQ(run(R"({"cmd":"load","scene":"Start"})")["ok"], true);
  // StartGame replaces the scene while the call is still running, so the answer has to be built
  // without touching Starter afterwards.
  json answer = run(R"({"cmd":"call","path":"Starter","message":"StartGame"})");
  EXPECT_EQ(answer["ok"], true) << answer.dump();
  EXPECT_EQ(answer["handled"], true);
  EXPECT_EQ(run(R"({"cmd":"find","name":"Box"})")["exists"], true);
}

TEST_F(Drive, LogLinesThatAreNotUtf8AreShownNotLost) {
  // Empties the log of what creating the game may have left, so that exactly one line is expected
  // below.
  log::drain();
  // C3 opens a two-byte character, but a space follows, so the text is not valid UTF-8.
  log::warn("a name \xC3 cut short");
  json answer = run(R"({"cmd":"log"})");
  ASSERT_EQ(answer["ok"], true);
  ASSERT_EQ(answer["lines"].size(), 1u);
  EXPECT_EQ(answer["lines"][0]["text"], "a name \\xC3 cut short");
}

TEST_F(Drive, CheckScriptsReportBadLinesByNumberAndRunTheRest) {
  const std::string script = dir_.path() + "/bad.jsonl";
  // The stream is a temporary that is closed at the end of this statement, so the script is
  // completely on disk before the check reads it.
  std::ofstream(script) << "{\"cmd\":\"load\",\"scene\":\"Box\"}\n"
                        << "{\"cmd\":\"frames\",\"n\":1e400}\n"
                        << "\xC3\xA9\n"
                        << nested(100000) << "\n"
                        << "{\"cmd\":\"frames\",\"n\":1e10,\"expect\":{\"ok\":false}}\n"
                        << "{\"cmd\":\"frames\",\"n\":2,\"expect\":{\"frame\":2}}\n";
  std::ostringstream out;
  // The result is 1 although half of the lines pass: a failed line must show in the return value
  // as well as in the report.
  EXPECT_EQ(runDriveCheck(fixture_->game(), script, out), 1);
  const std::string report = out.str();
  EXPECT_NE(report.find("bad.jsonl:2: not JSON: a number out of range"), std::string::npos) << report;
  EXPECT_NE(report.find("bad.jsonl:3: not JSON"), std::string::npos) << report;
  EXPECT_NE(report.find("bad.jsonl:4: not a command: nested deeper than 64 levels"), std::string::npos) << report;
  EXPECT_NE(report.find("3 passed, 3 failed"), std::string::npos) << report;
}

// Both texts are compared whole, so adding, renaming or reordering a command or a key means
// changing this test too.
TEST_F(Drive, AnUnknownCommandIsAnsweredWithEveryCommandThereIs) {
  EXPECT_EQ(run(R"({"cmd":"jump"})")["error"],
            "jump: unknown command \"jump\" (load, frames, get, set, call, find, pointer, touch, touches, secondary, "
            "joystick, pad, key, text, prefs.get, prefs.set, clock, seed, log, screenshot, replay.save, online.status, "
            "online.frames, online.hashes)");
  EXPECT_EQ(run(R"({"cmd":"key","key":"q"})")["error"],
            "key: unknown key \"q\" (back, left, right, up, down, a, d, w, s, enter, backspace, drop1, drop2)");
}

// A replay holds only input: a command that changes the game otherwise (whether or not it goes
// on to fail) leaves a scene whose recording cannot be saved, and no other command does.
TEST(DriveCommands, OnlyThoseThatChangeTheGameOtherThanByInputSpoilTheRecording) {
  // Written out by hand rather than read from the table, so that a wrong flag in the table shows
  // up. A new command that changes the game other than by input belongs here as well.
  const std::set<std::string> spoiling{"set", "call", "text", "prefs.set", "clock", "seed"};
  ContentDir dir;
  dir.write("scenes/Box.json", kBoxScene);
  GameOptions o;
  o.profilePath = ":memory:";
  o.contentRoot = dir.path();
  o.recordFights = true;
  Game game(o);
  Driver driver(game);
  for (const DriveCommand& c : driveCommands()) {
    SCOPED_TRACE(c.name);
    // Every command starts from a fresh recording; otherwise the first spoiling one would also
    // spoil the check of those after it.
    game.engine().loadSceneNow("Box");  // a new recording
    game.frame(1.0f / 60);
    EXPECT_EQ(c.spoilsRecording, spoiling.count(c.name) == 1);
    // The answer is ignored on purpose: what counts is the state of the recording afterwards.
    driver.handle({{"cmd", c.name}});  // its arguments missing: most of them fail
    // current() throws for a spoiled recording, so reaching the line after it is right only for a
    // command that does not spoil, and the catch only for one that does. The error must also name
    // the command to blame.
    try {
      game.recorder()->current();
      EXPECT_FALSE(c.spoilsRecording) << "the recording was handed out";
    } catch (const ReplayError& e) {
      EXPECT_TRUE(c.spoilsRecording) << e.what();
      EXPECT_NE(std::string(e.what()).find("a \"" + std::string(c.name) + "\" command"), std::string::npos) << e.what();
    }
  }
}

// The README's list of commands is the table's (`flail drive --commands` prints it).
TEST(DriveCommands, TheReadmeListsTheCommandsOfTheTable) {
  std::ifstream in(std::string(FLAIL_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(in) << "no README.md in " << FLAIL_SOURCE_DIR;
  // `begin` is only the start of its marker, so the rest of that comment can be reworded freely.
  const std::string begin = "<!-- the drive commands:", end = "<!-- end of the drive commands -->";
  std::string listed, line;
  bool inside = false, ended = false;
  while (std::getline(in, line)) {
    if (line.find(end) != std::string::npos) {
      // An end marker that comes before any begin marker leaves this false, and the test then
      // reports that there is no list.
      ended = inside;
      break;
    }
    // Appending comes before the search for the begin marker, which keeps the marker's own line
    // out of the list. getline drops the newline, so it is put back for the exact comparison.
    if (inside) listed += line + "\n";
    if (line.find(begin) != std::string::npos) inside = true;
  }
  ASSERT_TRUE(ended) << "README.md has no list between \"" << begin << " ...\" and \"" << end << "\"";
  EXPECT_EQ(listed, driveCommandList()) << "README.md's list of drive commands is not the table's in app/drive.cpp: "
                                           "put the output of `flail drive --commands` between its markers";
}

// The process itself: bad lines piped into `flail drive` get one answer each and it exits 0.
TEST(DriveProcess, AnswersEveryBadLineAndExitsNormally) {
  ContentDir dir;
  dir.write("scenes/Box.json", kBoxScene);
  std::vector<std::string> lines{R"({"cmd":"load","scene":"Box"})"};
  // Rows with a `before` are left out, as it changes a game in this process and cannot reach the
  // one being started.
  for (const BadLine& c : badLines())
    if (!c.before) lines.push_back(c.line);
  lines.push_back(R"({"cmd":"frames","n":3})");
  const std::string input = dir.path() + "/in.jsonl";
  {
    // The block closes the file before the process reads it, and binary mode keeps the broken
    // bytes as they are.
    std::ofstream in(input, std::ios::binary);
    for (const std::string& l : lines) in << l << "\n";
  }
  const std::string cmd = std::string(FLAIL_BINARY) + " drive --content " + dir.path() + " < " + input;
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  // pclose() gives the wait status, which is 0 only for a normal exit with code 0; a crash by a
  // signal gives another value.
  EXPECT_EQ(pclose(p), 0) << "the process lives to the end of its input";
  std::vector<json> answers;
  std::istringstream s(out);
  for (std::string l; std::getline(s, l);) {
    SCOPED_TRACE(l);
    ASSERT_NO_THROW(answers.push_back(json::parse(l))) << "each answer is one line of valid JSON";
  }
  // An ASSERT, because the loop below pairs answers with lines by index and needs equal counts.
  ASSERT_EQ(answers.size(), lines.size()) << out;
  EXPECT_EQ(answers.front()["ok"], true);
  for (size_t i = 1; i + 1 < answers.size(); ++i) EXPECT_EQ(answers[i]["ok"], false) << lines[i];
  // The last command asks for 3 frames, so a count of 3 also shows that no refused line advanced
  // the game.
  EXPECT_EQ(answers.back()["frame"], 3) << answers.back().dump();
}

// Tests, drive, sim and a set number of frames reach nothing outside this machine, the browser
// included (the store page of the rate button was opened by a tap in drive); only play opens it.
TEST(ScriptedRuns, OpenNoAddressOnlyPlayDoes) {
  // The process id keeps test processes that run at the same time from seeing each other's marker.
  const std::string marker = ::testing::TempDir() + "flail-browser-ran-" + std::to_string(::getpid());
  const std::string browser = marker + ".sh";
  // The script opens nothing and only creates the marker, which makes a started browser visible as
  // a file.
  std::ofstream(browser) << "#!/bin/sh\ntouch '" << marker << "'\n";
  std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
  for (bool play : {false, true}) {
    SCOPED_TRACE(play ? "play" : "scripted");
    // Clears a marker left by an earlier run or round, which would otherwise count as a browser
    // started now.
    std::filesystem::remove(marker);
    GameOptions o;
    o.profilePath = ":memory:";
    o.loopbackOnly = !play;  // what `flail` sets for an interactive session
    Game game(o);
    Platform* platform = Platform::of(game.engine());
    PlatformSettings s = platform->settings();
    s.browser = browser;
    platform->setSettings(s);
    EXPECT_EQ(platform->openURL("https://example.com/rate"), play);
    // The browser runs apart from this thread, so the marker is looked for only after waiting;
    // checking sooner could miss it in the play round.
    platform->waitForOpeners();
    EXPECT_EQ(std::filesystem::exists(marker), play);
  }
  std::filesystem::remove(marker);
  std::filesystem::remove(browser);
}

}  // namespace
}  // namespace flail

// flail: play (a window), drive (the automation protocol), validate (check all content),
// and headless runs of a scene.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <iostream>

#include "app/curve.h"
#include "app/drive.h"
#include "app/game.h"
#include "app/online.h"
#include "app/relay.h"
#include "app/replay.h"
#include "app/sim.h"
#include "app/validate.h"
#include "engine/core/error.h"
#include "engine/core/log.h"

using namespace flail;

namespace {

// When the process started, for the summary's time to the first frame.
const auto g_start = std::chrono::steady_clock::now();

// Binds the options that plain play and `drive` have in common straight to the caller's fields.
// The parser writes through these references later, so `o` and `seed` must still be alive when the
// arguments are parsed. The seed gets a variable of its own because callers copy it into the
// options only when --seed was given, which keeps an explicit 0 apart from no seed at all.
void addCommon(CLI::App& app, GameOptions& o, uint64_t& seed) {
  app.add_option("--profile", o.profilePath, "profile file (\":memory:\" for a throwaway one)");
  app.add_option("--seed", seed, "seed of the random draws (same seed and inputs, same fight)");
  app.add_option("--content", o.contentRoot, "content folder (default: the source tree's content/)");
  app.add_option("--settings", o.settingsPath, "settings file (default: <content>/settings.json)");
  app.add_option("--width", o.width, "window width in pixels")->check(CLI::Range(64, 8192));
  app.add_option("--height", o.height, "window height in pixels")->check(CLI::Range(64, 8192));
  app.add_option("--relay", o.relayAddress, "relay of online matches, HOST:PORT (default: the settings' relayAddress)");
}

// Runs the game in one of two ways. A headless run or one with a frame count takes fixed steps,
// prints a summary and returns 1 if an error was logged. Otherwise it plays with real frame times
// until pumpEvents() says to stop, and returns 0.
int runPlay(GameOptions o, const std::string& scene, bool headless, int frames, const std::string& shot) {
  o.window = !headless;
  o.nullAudio = headless;
  // an interactive session reaches the real addresses; scripted runs (a set number of frames) stay local
  o.loopbackOnly = headless || frames > 0;
  // A headless run without --profile plays on a throwaway profile in memory. A windowed run leaves
  // the path empty here, even with --frames.
  if (headless && o.profilePath.empty()) o.profilePath = ":memory:";
  Game game(o);
  Engine& e = game.engine();
  e.loadSceneNow(scene.empty() ? game.firstScene() : scene);
  // The step is fixed, so a counted run doesn't depend on the machine's speed: 600 frames hand the
  // game 10 s in total, however long they take to compute.
  const float dt = 1.0f / 60.0f;
  if (headless || frames > 0) {
    // Zero frames means none were asked for. Only a headless run gets here with zero, and it falls
    // back to 600.
    int n = frames > 0 ? frames : 600;
    double firstFrameMs = 0;
    for (int i = 0; i < n; ++i) {
      // A quit ends the run early, but the screenshot and summary below still follow, so the frame
      // count printed can be lower than the one asked for.
      if (!game.pumpEvents()) break;
      game.frame(dt);
      // Only the first frame is timed, and from the start of the process, so the figure includes
      // building the game and loading the scene.
      if (i == 0)
        firstFrameMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - g_start).count();
    }
    // Taken before the log is drained, so whatever the screenshot logs is counted in the summary
    // and the exit code too.
    if (!shot.empty()) game.screenshot(shot);
    int warnings = 0, errors = 0;
    for (auto& l : log::drain()) {
      warnings += l.level == log::Level::Warning;
      errors += l.level == log::Level::Error;
    }
    // Adding 0.5 before the cast rounds the milliseconds to the nearest whole number: 41.6 becomes
    // 42, where the cast alone would give 41.
    std::cout << "scene " << e.sceneName() << ": " << e.time().frameCount << " frames, " << e.time().time
              << " s of game time, " << e.objectCount() << " objects, " << e.components().size()
              << " components, " << warnings << " warnings, " << errors << " errors; first frame "
              << (game.hasWindow() ? "shown " : "done ") << int(firstFrameMs + 0.5) << " ms after start\n";
    // Warnings are printed but don't fail the run; a single error does, so scripts can rely on the
    // exit code.
    return errors == 0 ? 0 : 1;
  }
  // Play: frames at the display's pace with real frame times.
  auto last = std::chrono::steady_clock::now();
  while (game.pumpEvents()) {
    auto now = std::chrono::steady_clock::now();
    // `last` was first set after the scene had loaded, so the first step doesn't contain the
    // loading time.
    float frameDt = std::chrono::duration<float>(now - last).count();
    last = now;
    game.frame(frameDt);
  }
  return 0;
}

}  // namespace

// Registers every option and subcommand first, then parses once, then hands over to the subcommand
// that was named, or to plain play if there was none. The options are bound to locals of this
// function, which therefore have to be declared before the parse.
int main(int argc, char** argv) {
  CLI::App app{"flail - a 2D physics fighting game"};
  // No subcommand means plain play. Two at once are refused by the parser, so the order of the
  // tests after the parse doesn't matter.
  app.require_subcommand(0, 1);
  GameOptions options;
  uint64_t seed = 0;
  std::string scene, shot;
  bool headless = false;
  int frames = 0;
  addCommon(app, options, seed);
  app.add_option("--scene", scene, "scene to start in (default: the first scene of the settings)");
  app.add_flag("--headless", headless, "run without a window or sound, then print a summary");
  app.add_option("--frames", frames, "number of frames to run (headless: default 600)")->check(CLI::NonNegativeNumber);
  app.add_option("--screenshot", shot, "after the frames, save the window as this PNG");

  auto* drive = app.add_subcommand("drive", "automation: JSON commands on stdin, one JSON answer per line");
  // `drive` has its own options and seed, so a --profile written before the word `drive` goes to
  // the plain-play options and has no effect on the drive run.
  GameOptions driveOptions;
  uint64_t driveSeed = 0;
  bool driveWindow = false, driveCommandsList = false;
  std::string check;
  addCommon(*drive, driveOptions, driveSeed);
  drive->add_flag("--window", driveWindow, "open a real window (for screenshots)");
  drive->add_option("--check", check, "run a script and compare each answer with its \"expect\"");
  drive->add_flag("--commands", driveCommandsList, "print the list of commands (as the README has it) and exit");


  auto* replay = app.add_subcommand("replay", "play a recorded fight again and print its outcome");
  ReplayCommand replayCommand;
  replay->add_option("file", replayCommand.file, "the replay (the last fights are kept in \"replays\" beside the profile)")->required();
  replay->add_flag("--window", replayCommand.window, "show it in a window at the pace it was played");
  replay->add_option("--video", replayCommand.video, "render it offscreen into this H.264 MP4, 720 high, of the shape of the screen it was played on");
  replay->add_option("--fps", replayCommand.fps, "the video's frames a second (30 or 60)")->check(CLI::IsMember({30, 60}));
  // The leading "!" makes this a negative flag: giving --no-sound stores false in `sound`, and
  // leaving it out keeps the field's default.
  replay->add_flag("!--no-sound", replayCommand.sound, "a video without its sound track");
  replay->add_option("--content", replayCommand.contentRoot, "content folder (default: the source tree's content/)");

  auto* relay = app.add_subcommand("relay", "the server online players meet through: rooms by code, input forwarded");
  RelayOptions relayOptions;
  uint64_t relaySeed = 0;
  relay->add_option("--port", relayOptions.port, "port to listen on (default: any free one, printed)");
  relay->add_option("--bind", relayOptions.bind, "address to listen on (default 127.0.0.1)");
  relay->add_option("--rooms", relayOptions.maxRooms, "rooms held at once (default 4096)")->check(CLI::Range(1, 1 << 20));
  relay->add_option("--idle", relayOptions.idleSeconds, "seconds of silence that close a room (default 120)")->check(CLI::Range(0.1, 86400.0));
  relay->add_option("--rate", relayOptions.ratePerSecond, "messages a connection may send a second (default 120)")->check(CLI::Range(1.0, 100000.0));
  relay->add_option("--delay", relayOptions.inputDelay, "input delay in frames of 0.02 s (default 4)")->check(CLI::Range(1, 30));
  relay->add_option("--seed", relaySeed, "every room's seed (scripted runs; default: drawn for each room)");

  auto* validate = app.add_subcommand("validate", "load every scene and template and check them");
  std::string validateContent, validateSettings;
  validate->add_option("--content", validateContent, "content folder (default: the source tree's content/)");
  validate->add_option("--settings", validateSettings, "settings file (default: <content>/settings.json)");

  auto* sim = app.add_subcommand("sim", "headless bot-against-bot fights, many at once: win rates by level and weapon");
  SimOptions simOptions;
  // Kept as text here and turned into a range by parseLevels once the parse is done.
  std::string simLevels = "0-10";
  sim->add_option("--fights", simOptions.fights, "number of fights (default 200)")->check(CLI::PositiveNumber);
  sim->add_option("--threads", simOptions.threads, "worker threads (default: every core)")->check(CLI::NonNegativeNumber);
  sim->add_option("--seconds", simOptions.seconds, "game seconds of fighting before a draw (default 60)")->check(CLI::PositiveNumber);
  sim->add_option("--levels", simLevels, "difficulty levels the fighters draw from, \"A-B\" or \"A\" (default 0-10)");
  // The delimiter lets one argument carry several names: "a,b" becomes two entries.
  sim->add_option("--weapons", simOptions.weapons, "weapon templates to draw from (default: all of templates/fight/weapons)")->delimiter(',');
  sim->add_option("--scene", simOptions.scene, "fight scene with HERO and Bot1 (default TrainingRoom)");
  sim->add_option("--seed", simOptions.seed, "seed of the fight plan and of every fight (default 1)");
  sim->add_option("--content", simOptions.contentRoot, "content folder (default: the source tree's content/)");
  sim->add_option("--chart", simOptions.chart, "write a PNG chart of the win rates");
  sim->add_flag("--csv", simOptions.csv, "print the tables as CSV");
  sim->add_flag("--single-core", simOptions.singleCore, "run the fights again on one thread and compare the throughput");

  auto* curve = app.add_subcommand("curve", "the story levels' win rates for a scripted player of fixed skill");
  CurveOptions curveOptions;
  curve->add_option("--fights", curveOptions.fights, "fights per level (default 40)")->check(CLI::PositiveNumber);
  curve->add_option("--threads", curveOptions.threads, "worker threads (default: every core)")->check(CLI::NonNegativeNumber);
  curve->add_option("--skill", curveOptions.skill, "the player's bot brain, difficulty 0..10 (default 8)")->check(CLI::Range(0, 10));
  curve->add_option("--seconds", curveOptions.seconds, "game seconds before a fight is a timeout (default 150)")->check(CLI::PositiveNumber);
  curve->add_option("--first", curveOptions.first, "first level (default 1)")->check(CLI::Range(1, scenes::kStoryLevels));
  curve->add_option("--last", curveOptions.last, "last level (default " + std::to_string(scenes::kStoryLevels) + ")")
      ->check(CLI::Range(1, scenes::kStoryLevels));
  curve->add_option("--seed", curveOptions.seed, "seed of every fight (default 1)");
  curve->add_option("--content", curveOptions.contentRoot, "content folder (default: the source tree's content/)");
  curve->add_flag("--csv", curveOptions.csv, "print the table as CSV");
  bool curveNoSkin = false;
  curve->add_flag("--no-skin", curveNoSkin, "the player wears no skin (default: the skin the gold won by then buys)");

  // The bound variables get their values here, and the range checks run. On a bad argument or
  // --help the macro prints the message and returns from main with the parser's exit code, so
  // nothing below runs.
  CLI11_PARSE(app, argc, argv);
  try {
    if (*relay) {
      // Tested by count and not by value, so --seed 0 is a real seed and a missing one leaves the
      // relay's default in place.
      if (relay->count("--seed")) relayOptions.seed = relaySeed;
      // The burst is raised to at least two seconds' worth of messages: with --rate 1000 it is
      // 2000 or more. A lower rate never shrinks it below its default.
      relayOptions.burst = std::max(relayOptions.burst, 2 * relayOptions.ratePerSecond);
      return runRelayCommand(relayOptions, std::cout, std::cerr);
    }
    if (*validate) {
      log::init(false);
      return runValidate(validateContent, validateSettings, std::cout);
    }
    if (*curve) {
      log::init(true);
      curveOptions.skins = !curveNoSkin;
      return runCurveCommand(curveOptions, std::cout, std::cerr);
    }
    if (*replay) {
      log::init(true);
      return runReplayCommand(replayCommand, std::cout, std::cerr);
    }
    if (*sim) {
      log::init(true);  // the bots' log lines would drown the report
      try {
        // A malformed range is reported here as a usage error with exit code 2; the handlers at
        // the end of main take only ContentError and FatalError.
        parseLevels(simLevels, simOptions);
      } catch (const std::invalid_argument& e) {
        std::cerr << "flail sim: " << e.what() << "\n";
        return 2;
      }
      return runSimCommand(simOptions, std::cout, std::cerr);
    }
    if (*drive) {
      // Answered before a Game is built, so listing the commands needs neither content nor a
      // profile.
      if (driveCommandsList) {
        std::cout << driveCommandList();
        return 0;
      }
      log::init(true);  // standard output carries the protocol
      driveOptions.window = driveWindow;
      driveOptions.nullAudio = !driveWindow;
      // Applies with --window too: unlike windowed play, `drive` uses a stored profile only when
      // one is named.
      if (driveOptions.profilePath.empty()) driveOptions.profilePath = ":memory:";
      driveOptions.recordFights = true;  // for replay.save
      // Without --seed the seed is fixed at 1, so a script run twice gets the same random draws.
      if (drive->count("--seed")) driveOptions.seed = driveSeed;
      else driveOptions.seed = 1;
      Game game(driveOptions);
      game.online().keepFrameHashes(true);  // online.hashes
      // With --check the commands come from the script and standard input isn't read.
      if (!check.empty()) return runDriveCheck(game, check, std::cout);
      return runDrive(game, std::cin, std::cout);
    }
    log::init(false);
    if (app.count("--seed")) options.seed = seed;
    // runPlay saves the picture only in its counted branch, so a screenshot needs a frame count.
    // With --screenshot alone the game runs two frames, saves and exits; headless, this also
    // replaces the usual 600.
    if (!shot.empty() && frames == 0) frames = 2;
    // Depends on --headless alone, so a windowed run with --frames records its fights as well.
    options.recordFights = !headless;
    options.pacedReplays = !headless;
    return runPlay(options, scene, headless, frames, shot);
  } catch (const ContentError& e) {
    // Exit code 2 means the run was broken off by an exception, while 1 from runPlay means it
    // finished but logged errors.
    std::cerr << "flail: content error: " << e.what() << "\n";
    return 2;
  } catch (const FatalError& e) {
    std::cerr << "flail: " << e.what() << "\n";
    return 2;
  }
}

// The hub's list of kept fights: the info page shows the kept fights newest first and names a
// file it cannot read; a press on a row plays that fight in the running game, on a profile of
// its own, and the game comes back to the hub with the player's profile as it was.
#include "app/kept_fights.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/game.h"
#include "app/replay.h"
#include "engine/input/input.h"
#include "engine/platform/notifications.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components.h"
#include "engine/render/render_system.h"
#include "engine/render/text.h"
#include "engine/store/prefs.h"
#include "game/fight/stats.h"
#include "game/match/main_config.h"
#include "game/menus/kept_fights.h"
#include "game/menus/menu.h"
#include "support/temp_dir.h"

namespace flail {
namespace {

namespace fs = std::filesystem;

class KeptFightsHub : public ::testing::Test {
 protected:
  void SetUp() override {
    GameOptions o;
    o.profilePath = (dir_ / "profile.db").string();
    o.seed = 3;
    o.recordFights = true;
    game_ = std::make_unique<Game>(o);
    // Today's hub rewards were taken: no daily panel over the hub.
    game_->engine().clock().set(*DateTime::parse("2026-12-23T10:00:00"));
    game_->prefs().setInt("dailyRew5", 23);
    game_->prefs().setInt("weekDay4", 23);
  }
  void TearDown() override { game_.reset(); }
  Engine& e() { return game_->engine(); }
  void fight(const char* scene, int frames) {
    e().loadSceneNow(scene);
    for (int i = 0; i < frames; ++i) game_->frame(1.0f / 60);
  }
  void openHub() {
    e().loadSceneNow("MainMenu");
    game_->frame(1.0f / 60);
  }
  std::vector<std::string> kept() { return keptReplays((dir_ / "replays").string()); }
  GameObject* row(int i) { return e().find("Menu")->findPath("300.Info/replayList/fight" + std::to_string(i)); }
  std::string rowText(int i) {
    return row(i)->findPath("b_replay/label")->getComponent<TextMesh>()->text;
  }
  std::string tip() { return e().find("Menu")->findPath("300.Info/replayList/t_replayTip")->getComponent<TextMesh>()->text; }
  // A tap where the row shows on the info page, through the hub's own dispatch by tag.
  void press(int i) {
    Menu* menu = e().findObjectOfType<Menu>();
    menu->HitButton(e().find("b_info"));
    game_->frame(1.0f / 60);
    Vec3 at = row(i)->child("b_replay")->transform().position();
    menu->pressAt(game_->worldToScreen({at.x, at.y}));
  }

  test::TempDir tmp_{"flail-kept-fights"};
  const fs::path& dir_ = tmp_.path();
  std::unique_ptr<Game> game_;
};

TEST_F(KeptFightsHub, TheListShowsTheKeptFightsNewestFirstAndNamesADamagedFile) {
  fight("1multiplayer1v1", 30);
  fight("TrainingRoom", 40);
  fight("1multiplayer5", 50);
  openHub();  // leaving the last fight keeps it
  auto files = kept();
  ASSERT_EQ(files.size(), 3u);
  // The middle fight's file loses its end.
  const std::string damaged = files[1];
  fs::resize_file(damaged, fs::file_size(damaged) / 2);
  openHub();

  EXPECT_NE(rowText(0).find("1multiplayer5"), std::string::npos) << rowText(0);
  EXPECT_NE(rowText(0).find("2026-12-23 10:00"), std::string::npos) << rowText(0);
  EXPECT_NE(rowText(0).find("0.8 s"), std::string::npos) << rowText(0);  // 50 frames
  EXPECT_NE(rowText(1).find("0002-TrainingRoom"), std::string::npos) << rowText(1);  // serial and scene
  EXPECT_NE(rowText(1).find("无法播放"), std::string::npos) << rowText(1);
  EXPECT_NE(rowText(2).find("1multiplayer1v1"), std::string::npos) << rowText(2);
  EXPECT_NE(rowText(2).find("0.5 s"), std::string::npos) << rowText(2);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(row(i)->activeSelf()) << i;
  for (int i = 3; i < 10; ++i) EXPECT_FALSE(row(i)->activeSelf()) << i;
  EXPECT_NE(tip().find("1 个回放文件已损坏"), std::string::npos) << tip();

  // What is wrong comes from the replay reader, with the file's name.
  auto list = e().service<KeptFights>()->list();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_NE(list[1].error.find("truncated"), std::string::npos) << list[1].error;
  EXPECT_NE(list[1].error.find(damaged), std::string::npos) << list[1].error;

  // A press on the damaged row plays nothing and the hub stays.
  press(1);
  game_->frame(1.0f / 60);
  EXPECT_EQ(e().sceneName(), "MainMenu");
  EXPECT_EQ(e().service<KeptFights>()->lastPlayed(), "");
  EXPECT_NE(tip().find("0002-TrainingRoom: truncated"), std::string::npos) << tip();
}

// Each row tells how its fight ended, as the file recorded it; a file of the first version,
// which does not say, shows none.
TEST_F(KeptFightsHub, EachRowShowsHowItsFightEnded) {
  struct Case {
    const char* scene;
    std::function<void(Engine&)> end;  // what ends the fight, if anything
    const char* word;                  // on the row
    const char* outcome;               // in the file
  };
  auto fall = [](const char* fighter) {
    return [fighter](Engine& e) { e.findPath(fighter)->getComponent<Stats>()->DoDamage(1000, 0); };
  };
  const Case cases[] = {
      {"1multiplayer1v1", [](Engine& e) { e.findObjectOfType<MainConfig>()->Victory(); }, "胜利", "victory"},
      {"TrainingRoom", [](Engine& e) { e.findObjectOfType<MainConfig>()->Defeat(); }, "失败", "defeat"},
      {"1multiplayer5", nullptr, "未结束", "unfinished"},
      {"5Versus", fall("HERO2"), "玩家1胜", "player 1"},
      {"5Versus", fall("HERO"), "玩家2胜", "player 2"},
  };
  for (const Case& c : cases) {
    fight(c.scene, 160);  // past the countdown
    if (c.end) c.end(e());
    for (int i = 0; i < 30; ++i) game_->frame(1.0f / 60);
  }
  openHub();
  // A version-1 file kept from an earlier build, the oldest of all.
  fs::copy_file(std::string(FLAIL_TEST_DIR) + "/app/data/sandbox.flailreplay",
                dir_ / "replays" / "0000-Sandbox-2026-12-20T10-00-00.flailreplay");
  openHub();
  const int n = int(std::size(cases));
  ASSERT_EQ(kept().size(), size_t(n + 1));
  for (int i = 0; i < n; ++i) {
    const Case& c = cases[n - 1 - i];  // newest first
    SCOPED_TRACE(std::string(c.scene) + " " + c.outcome);
    EXPECT_NE(rowText(i).find(c.scene), std::string::npos) << rowText(i);
    EXPECT_EQ(rowText(i).substr(rowText(i).rfind(' ') + 1), c.word) << rowText(i);
    EXPECT_EQ(readReplay(kept()[size_t(i)]).outcome, c.outcome);
  }
  EXPECT_EQ(rowText(n), "Sandbox   2026-12-24 13:26   6.7 s") << "no outcome in a version-1 file";
}

// A folder of kept fights anyone could have filled: a link that loops, a folder and a pipe
// under replay names, a sparse file of 4 GB, and fights whose clocks or generator would freeze
// the game. The hub lists every one (each either playable or named as damaged, the sparse file
// refused by its size before a byte of it is read), a press on a damaged one plays nothing, and
// fights go on being kept beside them.
TEST_F(KeptFightsHub, AHostileFolderIsListedRowByRowAndNothingInItFreezesTheGame) {
  fight("1multiplayer1v1", 40);
  openHub();
  ASSERT_EQ(kept().size(), 1u);
  const Replay good = readReplay(kept()[0]);
  const fs::path folder = dir_ / "replays";
  auto spoiled = [&](const char* name, const std::function<void(ReplaySegment&)>& spoil) {
    Replay r = good;
    spoil(r.fight);
    std::ofstream(folder / name, std::ios::binary) << encodeReplay(r);
  };
  spoiled("0008-step.flailreplay", [](ReplaySegment& s) { s.time.fixedDeltaTime = 1e-9f; });
  spoiled("0007-backlog.flailreplay", [](ReplaySegment& s) { s.physicsBacklog = 1e300; });
  spoiled("0006-generator.flailreplay", [](ReplaySegment& s) { s.random = {}; });
  fs::create_symlink(folder / "0005-loop.flailreplay", folder / "0005-loop.flailreplay");
  fs::create_directories(folder / "0004-folder.flailreplay");
  ASSERT_EQ(::mkfifo((folder / "0003-pipe.flailreplay").c_str(), 0600), 0);
  { std::ofstream(folder / "0002-huge.flailreplay") << "FLAILRPL"; }
  fs::resize_file(folder / "0002-huge.flailreplay", uint64_t(4) << 30);

  openHub();
  struct Row {
    const char* name;  // of the file
    const char* why;   // what the list says is wrong, "" for a playable fight
  };
  const Row rows[] = {
      {"0008-step", "fixedDeltaTime 1e-09"},
      {"0007-backlog", "physicsBacklog 1e+300"},
      {"0006-generator", "random generator state of all zeros"},
      {"0005-loop", "a symbolic link that loops"},
      {"0004-folder", "a folder, not a replay file"},
      {"0003-pipe", "a pipe (FIFO), not a replay file"},
      {"0002-huge", "4294967296 bytes, more than a replay holds"},
      {"0001-1multiplayer1v1", ""},
  };
  auto list = e().service<KeptFights>()->list();
  ASSERT_EQ(list.size(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_NE(list[i].file.find(rows[i].name), std::string::npos) << list[i].file;
    EXPECT_TRUE(row(int(i))->activeSelf());
    if (*rows[i].why) {
      EXPECT_NE(list[i].error.find(rows[i].why), std::string::npos) << list[i].error;
      EXPECT_NE(rowText(int(i)).find("无法播放"), std::string::npos) << rowText(int(i));
    } else {
      EXPECT_EQ(list[i].error, "");
      EXPECT_NE(rowText(int(i)).find("1multiplayer1v1"), std::string::npos) << rowText(int(i));
    }
  }
  EXPECT_NE(tip().find("7 个回放文件已损坏"), std::string::npos) << tip();

  // A press on a fight that would freeze the game plays nothing; the hub stays.
  press(0);
  game_->frame(1.0f / 60);
  EXPECT_EQ(e().sceneName(), "MainMenu");
  EXPECT_EQ(e().service<KeptFights>()->lastPlayed(), "");
  // The game asked to play it anyway (the file was swapped after the list was read) refuses it.
  std::string error;
  EXPECT_FALSE(e().service<KeptFights>()->play(list[1].file, error));
  EXPECT_NE(error.find("physicsBacklog"), std::string::npos) << error;

  // The fight's end does not stop at the folder's loop, pipe or folder: the next fight is kept.
  fight("TrainingRoom", 30);
  openHub();
  list = e().service<KeptFights>()->list();
  ASSERT_EQ(list.size(), std::size(rows) + 1);
  EXPECT_NE(list[0].file.find("0009-TrainingRoom"), std::string::npos) << list[0].file;
  EXPECT_EQ(list[0].error, "");
}

TEST_F(KeptFightsHub, APressPlaysTheFightAndComesBackToTheHubWithTheProfileUntouched) {
  game_->prefs().setInt("gold", 2000);
  // Fought on a screen of another size than the one the game shows now (the window has been
  // resized since): the replay plays on its own size, the hub comes back on the window's.
  RenderSystem* rs = RenderSystem::of(e());
  const Vec2 window = rs->screenSize();
  rs->setScreenSize(1000, 600);
  fight("1multiplayer1v1", 120);
  rs->setScreenSize(0, 0);
  openHub();
  ASSERT_EQ(kept().size(), 1u);
  // The player's profile moves on after the fight; the replay starts from the one it began with.
  game_->prefs().setInt("gold", 777);
  game_->prefs().setString("afterTheFight", "kept");
  e().clock().set(*DateTime::parse("2027-01-05T18:30:00"));  // the replay sets its own

  press(0);
  game_->frame(1.0f / 60);  // the fight plays once this frame is over, then the first scene loads
  EXPECT_EQ(e().sceneName(), "Loading");
  for (int i = 0; i < 10 && e().sceneName() != "MainMenu"; ++i) game_->frame(1.0f / 60);
  EXPECT_EQ(e().sceneName(), "MainMenu");
  const std::string played = e().service<KeptFights>()->lastPlayed();
  EXPECT_NE(played.find("1multiplayer1v1"), std::string::npos) << played;
  EXPECT_NE(played.find("与录像一致"), std::string::npos) << played;  // every frame as recorded
  EXPECT_NE(played.find("2.0 s"), std::string::npos) << played;

  EXPECT_EQ(game_->prefs().getInt("gold"), 777);
  EXPECT_EQ(game_->prefs().getString("afterTheFight"), "kept");
  EXPECT_EQ(kept().size(), 1u) << "the replayed fight was kept as a new one";
  EXPECT_EQ(e().clock().now().iso().substr(0, 13), "2027-01-05T18");
  EXPECT_EQ(rs->screenSize(), window) << "the hub on the window's size again";

  // Recording goes on after it: the next fight is kept and plays as it was recorded.
  fight("1multiplayer1v1", 60);
  openHub();
  auto files = kept();
  ASSERT_EQ(files.size(), 2u);
  GameOptions o;
  o.profilePath = ":memory:";
  Game other(o);
  ReplayOutcome outcome = playReplay(other, readReplay(files[0]));
  EXPECT_EQ(outcome.frames, 60);
  EXPECT_EQ(outcome.firstMismatch, -1);
}

// A file written by a newer build is not damaged: its row and a press on it say a newer version
// recorded it, in the list's language and on lines that fit the list.
TEST_F(KeptFightsHub, AFileOfANewerBuildIsCalledSoInWordsThatFitTheList) {
  fight("1multiplayer1v1", 30);
  openHub();
  ASSERT_EQ(kept().size(), 1u);
  const std::string file = kept()[0];
  {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(8);  // after "FLAILRPL": the version
    const char three[4] = {3, 0, 0, 0};
    f.write(three, 4);
  }
  openHub();
  auto list = e().service<KeptFights>()->list();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].newerVersion, 3u) << list[0].error;
  EXPECT_EQ(rowText(0), "无法播放 (较新版本的回放): 0001-1multiplayer1v1");
  EXPECT_EQ(tip(), "有 1 个回放来自较新版本的游戏; 点击它查看详情");
  press(0);
  game_->frame(1.0f / 60);
  EXPECT_EQ(e().sceneName(), "MainMenu");
  EXPECT_EQ(tip(), "0001-1multiplayer1v1: 由较新版本的游戏录制 (第 3 版)\n本版本只能播放第 " +
                       std::to_string(Replay::kVersion) + " 版及更早的回放, 请更新游戏");
  // Each line within the list's rows (as wide as the card leaves room for: their press area).
  GameObject* tipObject = e().find("Menu")->findPath("300.Info/replayList/t_replayTip");
  auto* mesh = tipObject->getComponent<TextMesh>();
  TextStyle st;
  st.size = mesh->emSize();
  st.bold = mesh->bold;
  auto* box = row(0)->findPath("b_replay")->getComponent<BoxCollider2D>();
  ASSERT_NE(box, nullptr);
  const float card = box->size.x;
  std::string text = tip();
  for (size_t at = 0; at <= text.size();) {
    size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = text.substr(at, end - at);
    EXPECT_LE(TextEngine::shared().measure(line, st).x * tipObject->transform().lossyScale().x, card) << line;
    at = end + 1;
  }
}

// A kept fight carries what made the objects it reads (the first scene) and itself: not the
// player's time in the hub before it, nor an earlier fight (whose keeper of play time lives on).
TEST_F(KeptFightsHub, AKeptFightCarriesOnlyTheFirstSceneAndItself) {
  e().loadSceneNow("Loading");
  for (int i = 0; i < 10 && e().sceneName() != "MainMenu"; ++i) game_->frame(0.02f);
  ASSERT_EQ(e().sceneName(), "MainMenu");
  const int firstScene = int(e().time().frameCount);
  for (int visit = 0; visit < 2; ++visit) {
    for (int i = 0; i < 3000; ++i) game_->frame(1.0f / 60);  // fifty seconds in the hub
    // The fight starts as a player starts it: a tap on the online page's play button, whose
    // frame loads the fight.
    e().findObjectOfType<Menu>()->HitButton(e().find("b_online"));
    for (int i = 0; i < 30; ++i) game_->frame(1.0f / 60);
    Vec3 at = e().find("b_playMultiplayer")->transform().position();
    game_->input().tap(game_->worldToScreen({at.x, at.y}));
    for (int i = 0; i < 2; ++i) game_->frame(1.0f / 60);
    ASSERT_NE(e().sceneName().find("multiplayer"), std::string::npos) << e().sceneName();
    for (int i = 0; i < 88; ++i) game_->frame(1.0f / 60);
    openHub();
  }
  auto files = kept();
  ASSERT_EQ(files.size(), 2u);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    Replay r = readReplay(file);
    std::vector<std::string> before;
    size_t frames = 0;
    for (const ReplaySegment& seg : r.prologue) {
      before.push_back(seg.scene);
      frames += seg.frameCount();
    }
    EXPECT_EQ(before, std::vector<std::string>{"Loading"});
    EXPECT_LE(frames, size_t(firstScene));
    EXPECT_LE(r.fight.frameCount(), 90u);
    EXPECT_LT(fs::file_size(file), 60000u);
    GameOptions o;
    o.profilePath = ":memory:";
    Game other(o);
    ReplayOutcome played = playReplay(other, r);
    EXPECT_EQ(played.firstMismatch, -1);
    EXPECT_TRUE(played.prologueMatched);
  }
}

// A versus round that another follows: its file and its replay end with the round's winner,
// although the arena reloads under the same name, and the score shown from the next round's
// first picture on is the match's (every round's video ends on that picture).
TEST_F(KeptFightsHub, AVersusRoundFollowedByAnotherReplaysWithItsWinner) {
  auto score = [](Engine& e) { return e.findPath("Main Camera/versusScore")->getComponent<TextMesh>()->text; };
  fight("5Versus", 170);
  e().findPath("HERO2")->getComponent<Stats>()->DoDamage(1000, 0);
  std::vector<std::string> shown;  // the score after each frame, the restart's included
  for (int i = 0; i < int(MainConfig::kRoundPause * 60) + 10; ++i) {
    game_->frame(1.0f / 60);
    shown.push_back(score(e()));
  }
  EXPECT_EQ(std::count(shown.begin(), shown.end(), "0 : 0"), 0) << "the score never reads 0 : 0 after the round";
  openHub();
  auto files = kept();
  ASSERT_EQ(files.size(), 2u) << "the round and the next, unfinished";
  Replay round = readReplay(files[1]);
  EXPECT_EQ(round.outcome, "player 1");

  GameOptions o;
  o.profilePath = ":memory:";
  Game other(o);
  std::string last;
  ReplayOutcome played = playReplay(other, round, [&](int i) {
    if (i + 1 == 170) other.engine().findPath("HERO2")->getComponent<Stats>()->DoDamage(1000, 0);  // the same blow
    last = score(other.engine());
    return true;
  });
  EXPECT_EQ(played.firstMismatch, -1);
  EXPECT_EQ(played.result, "player 1") << describeOutcome(played);
  for (const auto& [fighter, hp] : played.health)  // the fallen one is gone; the other stands
    EXPECT_TRUE(fighter == "HERO" ? hp > 0 : hp <= 0) << describeOutcome(played);
  EXPECT_EQ(last, "1 : 0") << "the last picture: the next round's arena with the match's score";
}

// The rounds of a versus match share a serial and count as one of the ten fights kept: nine
// fights after a match of three rounds keep all twelve files, and the next fight takes the
// whole match away, not one of its rounds.
TEST_F(KeptFightsHub, AVersusMatchCountsAsOneOfTheKeptFights) {
  fight("5Versus", 170);
  for (int round = 0; round < 2; ++round) {  // two rounds end; the third is left by the hub
    e().findPath("HERO2")->getComponent<Stats>()->DoDamage(1000, 0);
    for (int i = 0; i < int(MainConfig::kRoundPause * 60) + 10 + 170; ++i) game_->frame(1.0f / 60);
  }
  for (int i = 0; i < 9; ++i) fight("1multiplayer5", 20);
  openHub();
  auto files = kept();
  ASSERT_EQ(files.size(), 12u);
  std::vector<std::string> match;
  for (const std::string& f : files)
    if (f.find("-5Versus-") != std::string::npos) match.push_back(fs::path(f).filename().string().substr(0, 5));
  EXPECT_EQ(match, (std::vector<std::string>{"0001-", "0001-", "0001-"})) << "the three rounds share the match's serial";
  fight("1multiplayer5", 20);
  openHub();
  files = kept();
  EXPECT_EQ(files.size(), 10u);
  for (const std::string& f : files) EXPECT_EQ(f.find("-5Versus-"), std::string::npos) << f;
}

// A kept fight played from the hub leaves nothing of itself in the live game: the thumbs it
// ended with are not held (the first tap on the hub works), and the reminders its first scene
// schedules go to a schedule of its own, not the device's.
TEST_F(KeptFightsHub, APlayedFightLeavesNoTouchAndNoReminderBehind) {
  e().loadSceneNow("Loading");  // the first scene schedules the reminders
  for (int i = 0; i < 10 && e().sceneName() != "MainMenu"; ++i) game_->frame(0.02f);
  ASSERT_EQ(e().sceneName(), "MainMenu");
  Notifications* device = Notifications::of(e());
  ASSERT_NE(device, nullptr);
  ASSERT_EQ(device->scheduled().size(), 4u);
  // A versus round left with both thumbs on the screen.
  fight("5Versus", 170);
  game_->input().pressTouch(1, {320, 420});
  game_->input().pressTouch(2, {960, 420});
  for (int i = 0; i < 20; ++i) game_->frame(1.0f / 60);
  openHub();
  game_->input().releaseTouch(1);
  game_->input().releaseTouch(2);
  game_->frame(1.0f / 60);
  game_->frame(1.0f / 60);
  ASSERT_EQ(kept().size(), 1u);
  ASSERT_TRUE(game_->input().touches().empty());

  for (int session = 0; session < 3; ++session) {
    SCOPED_TRACE("replay " + std::to_string(session + 1));
    ASSERT_EQ(e().sceneName(), "MainMenu");
    ASSERT_NE(e().find("Menu"), nullptr);
    press(0);
    game_->frame(1.0f / 60);  // the fight plays now
    for (int i = 0; i < 10 && e().sceneName() != "MainMenu"; ++i) game_->frame(0.02f);
    ASSERT_EQ(e().sceneName(), "MainMenu");
    ASSERT_NE(e().service<KeptFights>()->lastPlayed().find("与录像一致"), std::string::npos)
        << e().service<KeptFights>()->lastPlayed();
    EXPECT_TRUE(game_->input().touches().empty()) << "the replay's thumbs are not held";
    EXPECT_EQ(Notifications::of(e()), device) << "the device's schedule is the game's again";
    // The game starts over after the replay, and its first scene replaces the player's four
    // reminders; the replay's own are nowhere.
    std::vector<int> ids, saved;
    for (const Notification& n : device->scheduled()) ids.push_back(n.id);
    for (const char* key : {"Notify", "Notify4", "Notify2", "Notify6"}) saved.push_back(game_->prefs().getInt(key));
    EXPECT_EQ(ids, saved) << "the device holds the four reminders the player's profile names";
    // The player's first tap on the info button opens the info page.
    Menu* menu = e().findObjectOfType<Menu>();
    menu->HitButton(e().find("b_online"));
    for (int i = 0; i < 30; ++i) game_->frame(1.0f / 60);
    Vec3 at = e().find("b_info")->transform().position();
    game_->input().tap(game_->worldToScreen({at.x, at.y}));
    game_->frame(1.0f / 60);
    game_->frame(1.0f / 60);
    for (int i = 0; i < 30; ++i) game_->frame(1.0f / 60);
    EXPECT_NEAR(e().find("Menu")->transform().position().x, 300, 1) << "the info page after one tap";
  }
}

}  // namespace
}  // namespace flail

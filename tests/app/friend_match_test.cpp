// The hub's friend-match panel against a stand-in of the online service: the code it accepts,
// the room it asks for, and the lines it shows.
#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "engine/net/online.h"
#include "engine/render/components.h"
#include "engine/ui/components.h"
#include "game/menus/friend_match.h"
#include "game/profile/keys.h"
#include "support/fixture.h"

namespace flail {
namespace {

// The fake records what the panel asks of it and hands back whatever line a test sets, so both
// directions are checked without a network. The fixture registers it before the hub loads; tests
// then send messages to the panel's holder, run a frame, and read the fake's fields or the status
// text.
struct FakeOnline : OnlineService {
  void join(int c, int a) override {
    code = c;
    arena = a;
    line = "joining";
  }
  void cancel() override { cancelled = true; }
  Phase phase() const override { return Phase::Idle; }
  std::string status() const override { return line; }
  // Reading clears the flag, so an ended match is reported to one caller only.
  bool takeMatchEnded() override { return std::exchange(ended, false); }
  int code = -1, arena = -1;
  bool cancelled = false, ended = false;
  std::string line;
};

struct FriendPanel : ::testing::Test {
  test::GameFixture f;
  std::shared_ptr<FakeOnline> online = std::make_shared<FakeOnline>();
  void SetUp() override {
    f.engine().setService<OnlineService>(online);
    f.prefs().setInt(keys::kVersusArena, 3);
    f.load("MainMenu");
    f.frames(2);
  }
  GameObject* holder() { return f.at("HubCanvas/friendMatch"); }
  GameObject* panel() { return holder()->child("friendPanel"); }
  std::string shown() { return panel()->child("t_friendStatus")->getComponent<UiText>()->text; }
  void type(const std::string& code) { panel()->child("t_roomCode")->getComponent<InputField>()->text = code; }
  // Messages go to the holder, not the panel, which is still inactive when "Open" arrives.
  void send(const char* message) { f.engine().sendMessage(holder(), message, MessageArg{}); }
};

TEST_F(FriendPanel, JoinsOnlyAFourDigitCodeInTheChosenArena) {
  EXPECT_FALSE(panel()->activeSelf());
  // "0007" is accepted as the number 7, so the leading zeros count only towards the length. The
  // last entry is four full-width digits, which are not ASCII digits and are refused.
  const struct {
    const char* typed;
    int code;  // -1: refused
  } cases[] = {{"1234", 1234}, {"0007", 7}, {"9999", 9999}, {"123", -1}, {"12345", -1}, {"12a4", -1}, {"", -1}, {"１２３４", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Without this reset a refused "123" would still read 9999 from the case before it.
    online->code = -1;
    send("Open");
    EXPECT_TRUE(panel()->activeSelf());
    type(c.typed);
    send("Join");
    f.frames(1);
    EXPECT_EQ(online->code, c.code);
    if (c.code < 0) {
      EXPECT_EQ(shown(), "请输入四位数字的房间号");
    } else {
      EXPECT_EQ(online->arena, 3);  // the arena the versus arrows chose
      EXPECT_EQ(shown(), "joining");
    }
    online->line.clear();
    f.frames(1);
  }
  send("Cancel");
  EXPECT_TRUE(online->cancelled);
  EXPECT_FALSE(panel()->activeSelf());
}

TEST_F(FriendPanel, FollowsTheServiceAndOpensOnHowTheLastMatchEnded) {
  send("Open");
  online->line = "等待对手加入 …";
  f.frames(1);
  EXPECT_EQ(shown(), "等待对手加入 …");
  // Back from a match, the hub opens the panel on its end.
  online->line = "对战结束: 玩家2 获胜";
  online->ended = true;
  f.load("MainMenu");
  f.frames(2);
  EXPECT_TRUE(panel()->activeSelf());
  EXPECT_EQ(shown(), "对战结束: 玩家2 获胜");
  f.load("MainMenu");  // once
  f.frames(2);
  // The fake's line still holds the result here; the flag, used up by the previous load, is what
  // differs.
  EXPECT_FALSE(panel()->activeSelf());
}

}  // namespace
}  // namespace flail

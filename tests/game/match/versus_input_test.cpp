// Two players on one device, in the cage scene "5Versus", through the input they would use:
// two fingers steer both fighters in the same frames, and each player's drop key, gamepad
// buttons and on-screen button drop only that player's weapon, also while the other thumb holds
// a stick.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "game/fight/controll.h"
#include "game/fight/fight_keys.h"
#include "game/fight/weapon_main.h"
#include "support/fixture.h"

namespace flail {
namespace {

constexpr float kDt = 0.02f;

class VersusInputTest : public ::testing::Test {
 public:
  VersusInputTest() {
    f.load("5Versus");
    f.frames(160, kDt);  // past the start countdown
  }
  Controll* fighter(int side) { return f.at(side ? "HERO2/_BodyMain" : "HERO/_BodyMain")->getComponent<Controll>(); }
  Vec2 velocity(int side) { return f.at(side ? "HERO2/_BodyMain" : "HERO/_BodyMain")->getComponent<Rigidbody2D>()->velocity(); }
  // The centre of an on-screen control, in screen pixels.
  Vec2 screenOf(const std::string& path) {
    auto node = UiSystem::get(f.engine()).nodeOf(f.at(path));
    EXPECT_TRUE(node.has_value()) << path << " is not laid out";
    return node ? node->screenRect.center() : Vec2{};
  }
  // Each fighter holds one of the scene's swords.
  void arm() {
    std::vector<WeaponMain*> swords = f.engine().findObjectsOfType<WeaponMain>();
    std::erase_if(swords, [](WeaponMain* w) { return w->gameObject().name() != "weaponSword"; });
    ASSERT_GE(swords.size(), 2u);
    for (int side : {0, 1}) {
      fighter(side)->ReleaseWeapon();
      fighter(side)->SetWeapon(&swords[size_t(side)]->gameObject());
    }
  }
  test::GameFixture f;
};

TEST_F(VersusInputTest, TwoFingersSteerBothFightersAtOnce) {
  Input& in = f.input();
  in.pressTouch(11, {320, 420});  // the left half: the first player's stick
  in.pressTouch(12, {960, 420});  // the right half: the second player's
  f.frames(1, kDt);
  in.moveTouch(11, {430, 420});  // the first player right
  in.moveTouch(12, {850, 420});  // the second player left
  f.frames(5, kDt);
  EXPECT_GT(velocity(0).x, 3.0f);
  EXPECT_LT(velocity(1).x, -3.0f);
  EXPECT_EQ(fighter(0)->massLow, 1);
  EXPECT_EQ(fighter(1)->massLow, 1);
  in.moveTouch(11, {320, 310});  // up for the first, the second holds on
  f.frames(5, kDt);
  EXPECT_GT(velocity(0).y, 3.0f);
  EXPECT_LT(velocity(1).x, -3.0f);
  in.releaseTouch(11);
  f.frames(3, kDt);
  EXPECT_EQ(fighter(0)->massLow, 0) << "let go";
  EXPECT_EQ(fighter(1)->massLow, 1) << "still steered";
  in.releaseTouch(12);
  f.frames(1, kDt);
}

TEST_F(VersusInputTest, EachPlayersDropControlsDropOnlyThatPlayersWeapon) {
  struct Case {
    const char* what;
    std::function<void(VersusInputTest&, Input&)> press, lift;
    int drops;  // the side whose weapon goes
  };
  const Case cases[] = {
      {"E", [](auto&, Input& in) { in.setKey(fightkeys::kDropFirst, true); }, [](auto&, Input& in) { in.setKey(fightkeys::kDropFirst, false); }, 0},
      {"right Ctrl or /", [](auto&, Input& in) { in.setKey(fightkeys::kDropSecond, true); },
       [](auto&, Input& in) { in.setKey(fightkeys::kDropSecond, false); }, 1},
      {"the first gamepad's A", [](auto&, Input& in) { in.setPadButton(0, PadButton::A, true); },
       [](auto&, Input& in) { in.setPadButton(0, PadButton::A, false); }, 0},
      {"the second gamepad's shoulder", [](auto&, Input& in) { in.setPadButton(1, PadButton::RightShoulder, true); },
       [](auto&, Input& in) { in.setPadButton(1, PadButton::RightShoulder, false); }, 1},
      {"the right mouse button", [](auto&, Input& in) { in.setSecondary(true); }, [](auto&, Input& in) { in.setSecondary(false); }, 0},
      {"the second player's button, tapped while the first player's thumb holds the stick",
       [](VersusInputTest& t, Input& in) {
         in.pressTouch(21, {320, 420});
         in.moveTouch(21, {430, 420});
         in.pressTouch(22, t.screenOf("Canvas/ButtonReleaseWeap2/releaseButton2"));
       },
       [](auto&, Input& in) {
         in.releaseTouch(22);
         in.releaseTouch(21);
       }, 1},
      {"the first player's button, tapped while the second player's thumb holds the stick",
       [](VersusInputTest& t, Input& in) {
         in.pressTouch(31, {960, 420});
         in.pressTouch(32, t.screenOf("Canvas/ButtonReleaseWeap/releaseButton"));
       },
       [](auto&, Input& in) {
         in.releaseTouch(32);
         in.releaseTouch(31);
       }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    arm();
    f.frames(1, kDt);
    ASSERT_TRUE(fighter(0)->weapon && fighter(1)->weapon);
    c.press(*this, f.input());
    f.frames(2, kDt);
    c.lift(*this, f.input());
    f.frames(3, kDt);
    EXPECT_EQ(!fighter(0)->weapon, c.drops == 0) << "the first player's weapon";
    EXPECT_EQ(!fighter(1)->weapon, c.drops == 1) << "the second player's weapon";
  }
}

// The one player of an ordinary fight drops with any of them.
TEST(OrdinaryFightDrop, EveryDropControlDropsTheOnePlayersWeapon) {
  struct Case {
    const char* what;
    std::function<void(Input&, bool)> set;
  };
  const Case cases[] = {
      {"the right mouse button", [](Input& in, bool on) { in.setSecondary(on); }},
      {"E", [](Input& in, bool on) { in.setKey(fightkeys::kDropFirst, on); }},
      {"right Ctrl or /", [](Input& in, bool on) { in.setKey(fightkeys::kDropSecond, on); }},
      {"the first gamepad's left shoulder", [](Input& in, bool on) { in.setPadButton(0, PadButton::LeftShoulder, on); }},
      {"the second gamepad's A", [](Input& in, bool on) { in.setPadButton(1, PadButton::A, on); }},
  };
  test::GameFixture f;
  f.load("TrainingRoom");
  f.frames(160, kDt);
  auto* hero = f.at("HERO/_BodyMain")->getComponent<Controll>();
  std::vector<WeaponMain*> weapons = f.engine().findObjectsOfType<WeaponMain>();
  ASSERT_FALSE(weapons.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    hero->ReleaseWeapon();
    hero->SetWeapon(&weapons[0]->gameObject());
    f.frames(1, kDt);
    ASSERT_TRUE(hero->weapon);
    c.set(f.input(), true);
    c.set(f.input(), false);  // a press shorter than a frame
    f.frames(3, kDt);
    EXPECT_FALSE(hero->weapon);
  }
}

// The drop keys are bound by the keyboard names SDL gives its keys; a name SDL does not know would
// leave that drop key dead in the window without a word.
TEST(FightKeys, EveryBoundKeyboardKeyIsOneSdlKnows) {
  fightkeys::registerFightKeys();
  for (const char* name : {"drop1", "drop2"}) {
    const ActionKey* a = ActionKeys::named(name);
    ASSERT_NE(a, nullptr) << name;
    EXPECT_FALSE(a->keyboard.empty()) << name;
    for (const std::string& k : a->keyboard)
      EXPECT_NE(SDL_GetScancodeFromName(k.c_str()), SDL_SCANCODE_UNKNOWN) << name << ": \"" << k << "\"";
  }
  EXPECT_EQ(ActionKeys::named("drop1")->key, fightkeys::kDropFirst);
  EXPECT_EQ(ActionKeys::named("drop2")->key, fightkeys::kDropSecond);
}

}  // namespace
}  // namespace flail

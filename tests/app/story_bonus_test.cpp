// The story levels' victory bonuses as shipped: levels 5, 10 and 15 show a weapon chest before their
// end screen, every late scene the scroll chest on the scroll levels only; the chest's weapon
// reaches the store and "b_equip" equips it.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "game/match/main_config.h"
#include "game/profile/keys.h"
#include "game/rewards/chests.h"
#include "game/services/sdk_controller.h"
#include "support/fixture.h"

namespace flail {
namespace {

struct Level {
  const char* scene;
  const char* storyLevel;  // the saved level while it is played
  int weapon;              // the chest's weapon, -1 for no weapon chest
  bool scroll;             // the victory shows the scroll chest
};

TEST(StoryBonus, BonusLevelsShowTheirChestBeforeTheEndScreen) {
  const Level levels[] = {
      {"5", "5", 3, false},    {"10", "10", 6, false},  {"15", "15", 6, false}, {"20", "20", -1, true},
      {"18", "28", -1, true},  {"19", "19", -1, false}, {"24", "23", -1, false}, {"4", "4", -1, false},
  };
  for (const Level& l : levels) {
    SCOPED_TRACE(std::string("scene ") + l.scene + ", level " + l.storyLevel);
    test::GameFixture f;
    SdkController::isCommon() = true;  // adverts off: the scroll's video counts as ready
    f.prefs().setString(keys::kStoryLevel, l.storyLevel);
    f.load(l.scene);
    f.frames(1);
    auto* mc = f.engine().find("_MainConfig")->getComponent<MainConfig>();
    ASSERT_NE(mc, nullptr);
    const bool dialog = l.weapon >= 0 || l.scroll;
    EXPECT_EQ(mc->victoryMainPrefab.name, dialog ? "Dialog" : "VictoryScreenStory");
    // Won, past any story panel (a panel pauses the fight until it is read): the game runs.
    auto play = [&](int n) {
      for (int i = 0; i < n; ++i) {
        f.engine().time().timeScale = 1;
        f.frames(1);
      }
    };
    mc->Victory();
    play(100);  // the dialog's 1.5 s
    GameObject* weaponChest = f.engine().find("ChestOpenInGame(Clone)");
    GameObject* scrollChest = f.engine().find("ChestOpenScrollInGame(Clone)");
    EXPECT_EQ(weaponChest != nullptr, l.weapon >= 0);
    EXPECT_EQ(scrollChest != nullptr, l.scroll);
    GameObject* screen = f.engine().find("victoryMainPrefab");
    EXPECT_EQ(screen == nullptr, dialog) << "the end screen waits behind the dialog";
    if (l.weapon < 0) continue;
    play(100);  // the chest's 1.5 s
    const std::string items = f.prefs().getString(keys::kItems);
    ASSERT_FALSE(items.empty());
    const std::string newest = items.substr(items.rfind(';') == std::string::npos ? 0 : items.rfind(';') + 1);
    EXPECT_EQ(f.prefs().getString(newest), std::to_string(l.weapon) + ";0;0;0;0;0;0;0;0");
    EXPECT_EQ(f.prefs().getInt(keys::kHaveNewWeap), 1);
    GameObject* equip = weaponChest->findPath("GetWeapon/b_equip");
    ASSERT_NE(equip, nullptr);
    Vec3 at = equip->transform().position();
    f.input().tap(RenderSystem::of(f.engine())->worldToScreen({at.x, at.y}));
    play(2);
    EXPECT_EQ(f.prefs().getString(keys::kWeapon), newest);
    EXPECT_EQ(f.engine().find("ChestOpenInGame(Clone)"), nullptr);
    EXPECT_NE(f.engine().find("victoryMainPrefab"), nullptr) << "shown again";
  }
}

}  // namespace
}  // namespace flail

// The mode menu on the hub's overlay ("ModeMenu" in the scene "MainMenu"): its tabs switch the
// four panels, its character tabs show or hide the weapon list, its single-player options move
// and tint the chosen one and set the training scene, and none of it reaches the hub's own
// world-space buttons that carry the same names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/ui/components.h"
#include "game/menus/main_menu.h"
#include "support/fixture.h"

namespace flail {
namespace {

const Color kTabNotChosen{1, 0.7f, 0, 1};
const Color kWhite{1, 1, 1, 1};
const Color kCharacterNotChosen{0, 0.5f, 0.55f, 1};
const Color kCharacterChosen{1, 0.5f, 0, 1};
const Color kOptionNotChosen{0.6f, 0, 0.8f, 1};
const Color kOptionChosen{1, 0, 0.3f, 1};

class ModeMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    f.prefs().setInt("firstStart", 1);  // a returning player: a new one is sent on to the intro
    // ... who has had today's daily reward and calendar square (the hub owes nothing).
    const int today = f.engine().clock().now().day;
    f.prefs().setInt("dailyRew5", today);
    f.prefs().setInt("weekDay4", today);
    f.load("MainMenu");
    f.frames(1);
    menu = f.at("ModeMenu")->getComponent<MainMenu>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GameModes.size(), 4u);
    menu->Open();
    EXPECT_TRUE(menu->overlay->activeSelf());
    log::drain();
  }
  GameObject* in(const std::string& name) {
    GameObject* o = menu->overlayObject(name);
    EXPECT_NE(o, nullptr) << name;
    return o;
  }
  Color tintOf(const std::string& name) {
    GameObject* o = in(name);
    if (auto* image = o->getComponent<UiImage>()) return image->color;
    return o->getComponent<UiText>()->color;
  }
  std::vector<bool> panelsShown() {
    std::vector<bool> out;
    for (auto& p : menu->GameModes) out.push_back(p.get()->activeSelf());
    return out;
  }
  Vec3 localOf(const std::string& name) { return in(name)->transform().localPosition(); }

  test::GameFixture f;
  MainMenu* menu = nullptr;
};

TEST_F(ModeMenuTest, OpensOnTheStoryPanelAlone) {
  EXPECT_EQ(panelsShown(), (std::vector<bool>{false, true, false, false}));
  ASSERT_NE(menu->ScrollViewWeapon.get(), nullptr);
  EXPECT_EQ(menu->ScrollViewWeapon.get()->name(), "ScrollViewWeapon");
}

struct ModeCase {
  std::vector<std::string> presses;
  std::vector<bool> shown;
};

TEST_F(ModeMenuTest, ModeTabsShowTheirPanelAndAnyOtherNameTheStoryPanel) {
  const ModeCase cases[] = {
      {{"b_items"}, {false, false, false, true}},
      {{"b_items", "b_shop"}, {true, false, false, false}},
      {{"b_online"}, {false, false, true, false}},
      {{"b_online", "b_story"}, {false, true, false, false}},
      {{"b_items", "b_weapon"}, {false, true, false, false}},  // not a mode tab
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.presses.back());
    for (const std::string& p : c.presses) menu->ModeType(p);
    EXPECT_EQ(panelsShown(), c.shown);
    for (const char* tab : {"b_shop", "b_story", "b_online", "b_items"})
      EXPECT_EQ(tintOf(tab), c.presses.back() == tab ? kWhite : kTabNotChosen) << tab;
    EXPECT_EQ(tintOf(c.presses.back()), kWhite);
  }
}

TEST_F(ModeMenuTest, CharacterTabsShowOrHideTheWeaponList) {
  struct Case {
    std::vector<std::string> presses;
    bool listShown;
  };
  const Case cases[] = {
      {{"b_character"}, false},
      {{"b_character", "b_weapon"}, true},
      {{"b_weapon", "b_craft"}, false},
      {{"b_character", "b_shop"}, false},  // another name leaves the list as it was
      {{"b_weapon", "b_shop"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.presses.back());
    for (const std::string& p : c.presses) menu->CharacterMode(p);
    EXPECT_EQ(in("ScrollViewWeapon")->activeSelf(), c.listShown);
    for (const char* tab : {"b_weapon", "b_character", "b_craft"})
      EXPECT_EQ(tintOf(tab), c.presses.back() == tab ? kCharacterChosen : kCharacterNotChosen) << tab;
  }
}

TEST_F(ModeMenuTest, TheChosenOptionDropsAndTrainingStaysTheSceneAfterAnotherChoice) {
  const std::string before = menu->sceneName;
  menu->SingleType("bb_story");
  EXPECT_EQ(menu->sceneName, before);  // only the training option names a scene
  menu->SingleType("bb_training");
  EXPECT_EQ(menu->sceneName, "TrainingRoom");
  menu->SingleType("bb_story");
  struct Place {
    const char* option;
    Vec3 at;
    Color tint;
  };
  for (const Place& p : {Place{"bb_training", {-31, 250, 0}, kOptionNotChosen},
                         Place{"bb_story", {107, 140, 0}, kOptionChosen},
                         Place{"bb_endless", {244, 250, 0}, kOptionNotChosen}}) {
    SCOPED_TRACE(p.option);
    Vec3 at = localOf(p.option);
    EXPECT_FLOAT_EQ(at.x, p.at.x);
    EXPECT_FLOAT_EQ(at.y, p.at.y);
    EXPECT_EQ(tintOf(p.option), p.tint);
    EXPECT_EQ(tintOf(std::string(p.option) + "2"), p.tint);
  }
  menu->StartGame();
  f.frames(1);
  EXPECT_EQ(f.engine().sceneName(), "TrainingRoom");
}

TEST_F(ModeMenuTest, AnOptionNameTheOverlayLacksIsReportedAndTheRowIsReset) {
  menu->SingleType("bb_endless");
  menu->SingleType("bb_nothing");
  bool named = false;
  for (const log::Line& l : log::drain())
    named |= l.level == log::Level::Error && l.text.find("\"bb_nothing\"") != std::string::npos;
  EXPECT_TRUE(named);
  EXPECT_FLOAT_EQ(localOf("bb_endless").y, 250);
  EXPECT_EQ(tintOf("bb_endless"), kOptionNotChosen);
}

// The overlay repeats hub button names; tinting and lookups stay inside it, and while it is
// closed a lookup by name finds the hub's world-space button.
TEST_F(ModeMenuTest, TheOverlayNeverTouchesTheHubButtonsOfTheSameName) {
  GameObject* hubTab = f.at("TabBar/b_shop");
  auto* sprite = hubTab->getComponent<SpriteRenderer>();
  ASSERT_NE(sprite, nullptr);
  const Color hubColour = sprite->color;
  menu->ModeType("b_shop");
  menu->CharacterMode("b_character");
  EXPECT_EQ(sprite->color, hubColour);
  EXPECT_NE(menu->overlayObject("b_shop"), hubTab);

  menu->Close();
  for (const char* name : {"b_shop", "b_story", "b_character", "b_craft"}) {
    GameObject* found = f.engine().find(name);
    ASSERT_NE(found, nullptr) << name;
    EXPECT_NE(found->getComponent<SpriteRenderer>(), nullptr) << name << " found in the closed overlay";
  }
}

}  // namespace
}  // namespace flail

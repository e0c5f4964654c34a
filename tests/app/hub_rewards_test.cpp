// What the shipped hub "MainMenu" must carry for its rewards: the wheel painted to the prize table
// with its faces and blocker, the four daily chest groups with one video button each, the priced
// chest buttons outside them, the free gem and gold buttons, the calendar and the daily panel
// (nearer than the hub, the panel nearest), the twelve achievements, and chests whose close
// button the hub can reach.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components.h"
#include "game/profile/get_resources.h"
#include "game/rewards/achievements.h"
#include "game/rewards/chests.h"
#include "game/rewards/daily_reward.h"
#include "game/rewards/spin.h"
#include "game/rewards/wheel_prizes.h"
#include "support/fixture.h"

namespace flail {
namespace {

class HubRewards : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)log::drain();
    f.load("MainMenu");
  }
  GameObject* path(const std::string& p) {
    GameObject* o = f.engine().findPath(p);
    EXPECT_NE(o, nullptr) << p;
    return o;
  }
  // The world z of every collider of the hub that is not part of `except`'s tree.
  float nearestHubCollider(const std::set<std::string>& except) {
    float nearest = 1e9f;
    for (Collider2D* c : f.engine().componentsOf<Collider2D>()) {
      GameObject& o = c->gameObject();
      if (o.isTemplate() || except.count(o.root().name())) continue;
      if (o.name() == "blockBottons") continue;  // out of view until a spin
      nearest = std::min(nearest, o.transform().position().z);
    }
    return nearest;
  }
  test::GameFixture f;
};

TEST_F(HubRewards, WheelSectorsArePaintedWhereTheWheelStopsForEachPrize) {
  GameObject* wheel = path("Menu/400.Ruletka");
  ASSERT_NE(wheel, nullptr);
  auto* spin = wheel->getComponent<Spin>();
  ASSERT_NE(spin, nullptr);
  EXPECT_TRUE(spin->EffectSpin);
  GameObject* disc = path("Menu/400.Ruletka/spinCircle");
  ASSERT_NE(disc, nullptr);
  EXPECT_NE(disc->getComponent<AudioSource>(), nullptr) << "the prize sound";
  GameObject* pointer = path("Menu/400.Ruletka/spinPointer");
  ASSERT_NE(pointer, nullptr);
  const Vec3 centre = disc->transform().localPosition();
  const Vec3 tip = pointer->transform().localPosition();
  const float pointerDeg = std::atan2(tip.y - centre.y, tip.x - centre.x) * 180 / 3.14159265f;
  for (const wheel::Prize& p : wheel::kPrizes) {
    SCOPED_TRACE(p.key);
    GameObject* mark = disc->child("prize" + std::to_string(p.r));
    ASSERT_NE(mark, nullptr);
    const Vec3 at = mark->transform().localPosition();
    const float painted = std::atan2(at.y, at.x) * 180 / 3.14159265f;
    // The disc stops between fromDeg and toDeg: the prize's picture must then be under the pointer.
    for (int stop : {p.fromDeg, (p.fromDeg + p.toDeg) / 2, p.toDeg}) {
      float off = std::remainder(painted + float(stop) - pointerDeg, 360.0f);
      EXPECT_LE(std::fabs(off), (p.toDeg - p.fromDeg) / 2.0f + 1) << "stopped at " << stop;
    }
  }
}

TEST_F(HubRewards, WheelFacesSitWhereTheWheelMovesThem) {
  GameObject* menu = path("Menu");
  menu->transform().setPosition({400, 0, 0});  // the wheel page in view
  GameObject* face = path("Menu/400.Ruletka/spinCostPlane");
  GameObject* paid = path("Menu/400.Ruletka/spinCostPlane/b_spin");
  GameObject* free = path("Menu/400.Ruletka/b_freeSpin");
  ASSERT_TRUE(face && paid && free);
  EXPECT_EQ(face->transform().position(), (Vec3{0, -2.2f, 0})) << "a spin puts the face back at (0, -2.2, 0)";
  Vec3 a = paid->transform().position(), b = free->transform().position();
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_LT(a.z, b.z) << "the paid face covers the free button";
  GameObject* blocker = path("Menu/400.Ruletka/blockBottons");
  ASSERT_NE(blocker, nullptr);
  auto* box = blocker->getComponent<BoxCollider2D>();
  ASSERT_NE(box, nullptr);
  EXPECT_GE(box->size.x, 2 * 10.0f) << "covers the widest screen";
  EXPECT_GE(box->size.y, 2 * 5.0f);
}

TEST_F(HubRewards, EachDailyChestGroupHoldsOneVideoButtonNamedAfterItsReward) {
  struct Group {
    const char* group;
    const char* key;
  };
  const Group groups[] = {{"dailyWeaponChest", "daily_weapon_chest"}, {"dailyResourceChest", "daily_resource_chest"},
                          {"dailyRunesChest", "daily_runes_chest"},   {"dailyGemChest", "daily_gem_chest"},
                          {"gemPack", "gem5"},                        {"coinsPack", "coins1k"}};
  for (const Group& g : groups) {
    SCOPED_TRACE(g.group);
    GameObject* group = f.engine().findAny(g.group);
    ASSERT_NE(group, nullptr);
    int buttons = 0;
    for (GameObject* c : group->children()) {
      if (c->name() != "b_shopItem") continue;
      ++buttons;
      auto* d = c->getComponent<dailyRewardOnButton>();
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->prefsName, g.key);
      EXPECT_EQ(d->priceGems, 0) << "a watched video nudges every button of the group";
      EXPECT_EQ(c->transform().localPosition().x, 0.0f) << "buttons rest at local x = 0";
      EXPECT_EQ(c->tag(), "Button");
      if (d->chestType != 0) {
        ASSERT_TRUE(d->ChestOpen);
        auto* chest = d->ChestOpen.get()->getComponent<ChestAnimOpen>();
        ASSERT_NE(chest, nullptr);
        EXPECT_NE(chests::find(d->chestType), nullptr);
      }
    }
    EXPECT_EQ(buttons, 1);
  }
  // Priced buttons: a price label, a chest of a known type, never inside a video group.
  int priced = 0;
  for (dailyRewardOnButton* d : f.engine().componentsOf<dailyRewardOnButton>()) {
    if (d->priceGems <= 0) continue;
    ++priced;
    SCOPED_TRACE(d->gameObject().path());
    EXPECT_NE(d->gameObject().child("t_priceWeap"), nullptr);
    EXPECT_NE(chests::find(d->chestType), nullptr);
    EXPECT_TRUE(d->ChestOpen);
    for (const Group& g : groups) EXPECT_NE(d->gameObject().parent()->name(), g.group);
  }
  EXPECT_GT(priced, 0);
}

TEST_F(HubRewards, DailyPanelLiesOverTheCalendarAndBothOverTheHub) {
  GameObject* cal = path("WeekReward");
  ASSERT_NE(cal, nullptr);
  auto* w = cal->getComponent<weeklyReward>();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->dailyReward);
  EXPECT_NE(w->dailyReward.get()->getComponent<GetResources>(), nullptr);
  EXPECT_EQ(w->dailyReward.get()->getComponent<dailyReward>(), nullptr)
      << "the calendar's copies must not remove themselves as the daily panel does";
  ASSERT_TRUE(w->ChestOpen);
  EXPECT_NE(w->ChestOpen.get()->getComponent<ChestAnimOpen>(), nullptr);
  for (int n = 1; n <= 10; ++n) EXPECT_NE(cal->findPath("d" + std::to_string(n)), nullptr) << n;
  GameObject* get = cal->findPath("b_getRewards");
  ASSERT_NE(get, nullptr);
  EXPECT_EQ(get->tag(), "Button");

  GameObject* panel = path("DailyReward(Clone)");
  ASSERT_NE(panel, nullptr);
  auto* res = panel->getComponent<GetResources>();
  ASSERT_NE(res, nullptr);
  EXPECT_NE(panel->getComponent<dailyReward>(), nullptr);
  for (const GetResources::Kind& k : GetResources::kinds()) EXPECT_TRUE((res->*k.display).get()) << k.key;
  for (const char* b : {"b_destroyParent2", "b_receive2dailyRew"}) {
    GameObject* button = panel->child(b);
    ASSERT_NE(button, nullptr) << b << " is a direct child of the panel (the hub claims its parent)";
    EXPECT_EQ(button->tag(), "Button");
  }

  // Shown at the world origin: the panel's colliders nearest, then the calendar's, then the hub's.
  cal->transform().setPosition({0, 0, 0});
  panel->transform().setPosition({0, 0, 0});
  float hub = nearestHubCollider({"WeekReward", "DailyReward(Clone)"});
  float calFarthest = -1e9f, calNearest = 1e9f, panelFarthest = -1e9f;
  for (Collider2D* c : f.engine().componentsOf<Collider2D>()) {
    const std::string& root = c->gameObject().root().name();
    float z = c->gameObject().transform().position().z;
    if (root == "WeekReward") calFarthest = std::max(calFarthest, z), calNearest = std::min(calNearest, z);
    if (root == "DailyReward(Clone)") panelFarthest = std::max(panelFarthest, z);
  }
  EXPECT_LT(calFarthest, hub);
  EXPECT_LT(panelFarthest, calNearest);
}

TEST_F(HubRewards, TwelveAchievementsWithTheirPicturesAndSound) {
  std::set<std::string> prefs;
  for (buttonAchivements* a : f.engine().componentsOf<buttonAchivements>()) {
    SCOPED_TRACE(a->pref);
    prefs.insert(a->pref);
    EXPECT_NE(achievements::find(a->pref), nullptr);
    EXPECT_EQ(a->gameObject().name(), "b_achi");
    EXPECT_TRUE(a->locks) << "locked on a fresh profile";
    ASSERT_TRUE(a->buttn);
    EXPECT_NE(a->buttn->getComponent<SpriteRenderer>(), nullptr);
    EXPECT_TRUE(a->img_reward);
    EXPECT_NE(a->getComponent<BoxCollider2D>(), nullptr);
    auto* sound = a->getComponent<AudioSource>();
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->clip.empty());
  }
  EXPECT_EQ(prefs.size(), achievements::kTable.size());
}

TEST_F(HubRewards, EveryChestCanBeClosedByTheHub) {
  for (const char* name : {"ChestOpenWeapon", "ChestOpenResource", "ChestOpenRunes", "ChestOpenGems", "ChestOpenScroll"}) {
    SCOPED_TRACE(name);
    GameObject* t = f.engine().templateRoot(name);
    ASSERT_NE(t, nullptr);
    auto* c = t->getComponent<ChestAnimOpen>();
    ASSERT_NE(c, nullptr);
    // Weapon chests show the weapon panel, the others the resource panel: each must close.
    ASSERT_TRUE(c->GetWeapon);
    ASSERT_TRUE(c->GetResorces);
    GameObject* closeWeapon = c->GetWeapon->child("b_destroyParent");
    ASSERT_NE(closeWeapon, nullptr);
    EXPECT_EQ(closeWeapon->parent()->parent(), t) << "the hub removes the close button's grandparent";
    if (std::string(name) != "ChestOpenWeapon") {
      GameObject* closeRes = c->GetResorces->child("b_destroyParent");
      ASSERT_NE(closeRes, nullptr);
      EXPECT_EQ(closeRes->parent()->parent(), t);
    }
  }
}

}  // namespace
}  // namespace flail

namespace flail {
namespace {

// A calendar chest adds its weapon straight to the store while the hub is open; the hub's own next
// addition must neither reuse its id nor drop it.
TEST(HubRewardsStore, ACalendarChestsWeaponSurvivesTheHubsNextAddition) {
  test::GameFixture f;
  f.load("MainMenu");
  f.frames(2);  // the first start: item 1
  ASSERT_EQ(f.prefs().getString("items"), "1");
  GameObject* chest = f.engine().instantiate("ChestOpenWeapon", {0, 0, -10}, 0);
  chest->getComponent<ChestAnimOpen>()->chestType = -110;
  f.frames(100);
  ASSERT_EQ(f.prefs().getString("items"), "1;2");
  f.engine().sendMessage(f.engine().find("Menu"), "AddWeaponItem", 4);
  f.frames(1);
  EXPECT_EQ(f.prefs().getString("items"), "1;2;3");
  EXPECT_EQ(f.prefs().getInt("lastItem"), 3);
  EXPECT_EQ(f.prefs().getString("3"), "4;0;0;0;0;0;0;0;0");
  const std::string second = f.prefs().getString("2");
  const int weapon = std::stoi(second.substr(0, second.find(';')));
  EXPECT_GE(weapon, 18);
  EXPECT_LE(weapon, 24);
}

}  // namespace
}  // namespace flail

namespace flail {
namespace {

// The achievements' marker waits out of view, and a waiting achievement puts it on the trophy
// button's corner (the achievements place it at a fixed local position of its holder).
TEST(HubRewardsMarker, TheAchievementMarkerShowsOnTheTrophyOnlyWhileOneWaits) {
  for (int state : {0, 1, 2}) {
    SCOPED_TRACE(state);
    test::GameFixture f;
    f.prefs().setInt("firstStart", 1);
    f.prefs().setInt("ach3", state);
    f.load("MainMenu");
    GameObject* marker = f.engine().findAny("redMarkerAchi");
    GameObject* trophy = f.engine().findAny("b_achievements");
    ASSERT_TRUE(marker && trophy);
    Vec3 m = marker->transform().position(), t = trophy->transform().position();
    if (state == 1) {
      EXPECT_NEAR(m.x, t.x + 0.3f, 0.01f);
      EXPECT_NEAR(m.y, t.y + 0.3f, 0.01f);
    } else {
      EXPECT_GT(m.y, 100) << "out of view";
    }
  }
}

}  // namespace
}  // namespace flail

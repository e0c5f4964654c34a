// The equipped weapon entering a fight: weaponRespawn copies the catalogue's template of the
// equipped record and AdditionalStats puts the item's and the character's upgrades on it.
#include <gtest/gtest.h>

#include <string>
#include <typeindex>

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components.h"
#include "engine/store/prefs.h"
#include "game/fight/additional_stats.h"
#include "game/fight/weapon_main.h"
#include "game/fight/weapon_respawn.h"
#include "game/profile/weapon_collector.h"
#include "support/fixture.h"

namespace flail {
namespace {

int loggedCount(const std::vector<log::Line>& lines, log::Level level, const std::string& part) {
  int n = 0;
  // Each comparison yields 0 or 1, so a line that holds the part twice still counts once.
  for (auto& l : lines) n += l.level == level && l.text.find(part) != std::string::npos;
  return n;
}

// A catalogue of six weapon templates "w0".."w5": each damage 10, crit chance 5, stun 1.0,
// crit multiplier 0.5, drag 0.1, mass 1; "w2" hits harder (damage 30) so a wrong pick shows.
class SpawnTest : public ::testing::Test {
 protected:
  test::GameFixture f;
  WeaponCollector* cat = nullptr;

  void SetUp() override {
    Engine& e = f.engine();
    GameObject* holder = e.createObject(WeaponCollector::kObjectName);
    cat = static_cast<WeaponCollector*>(e.attachComponent(holder, type<WeaponCollector>()));
    // The index is both the template's name and its place in Weapons, so a record that names
    // weapon 2 must produce "w2(Clone)".
    for (int i = 0; i < 6; ++i) {
      std::string name = "w" + std::to_string(i);
      GameObject* t = e.createTemplateObject(name, nullptr);
      auto* body = static_cast<Rigidbody2D*>(e.attachComponent(t, type<Rigidbody2D>()));
      body->mass = 1;
      body->linearDrag = 0.1f;
      // Without gravity the copy does not fall during the frame that spawns it, which the position
      // checks to 1e-3 rely on.
      body->gravityScale = 0;
      auto* wm = static_cast<WeaponMain*>(e.attachComponent(t, type<WeaponMain>()));
      wm->damage = i == 2 ? 30 : 10;
      wm->chanceCrit = 5;
      wm->stunCoeficient = 1.0f;
      wm->critDamage = 0.5f;
      e.createTemplateObject("freeWeapon", t);
      GameObject* icon = e.createTemplateObject("weap2", t);
      static_cast<SpriteRenderer*>(e.attachComponent(icon, type<SpriteRenderer>()))->sprite.name = "white_square";
      // Both lists grow together, so one index serves a weapon and its price.
      cat->Weapons.push_back(TemplateRef{name, t});
      cat->weaponPrice.push_back(100);
    }
    // The holder wakes only after the loop, when the catalogue already has its six entries.
    e.awakeTree(holder);
    (void)log::drain();
  }

  template <typename T>
  const TypeInfo& type() {
    // T has to be registered with the engine, since the lookup result is dereferenced directly.
    return *f.engine().types().find(std::type_index(typeid(T)));
  }

  // Equips item 7 with `record` and puts a spawn point at (3, -2), turned 30 degrees.
  GameObject* spawner(const std::string& record) {
    // The lookup has two steps: "weapon" holds the item's id, and the key named by that id holds
    // the record. The catalogue number is the record's first field, not the 7.
    f.prefs().setString("weapon", "7");
    f.prefs().setString("7", record);
    GameObject* s = f.engine().createObject("spawn");
    s->transform().setPosition(Vec3{3, -2, 0});
    s->transform().setRotation(30);
    // Added last, so the profile and the spawn point's position and rotation are set before the
    // component can run.
    f.engine().addComponent<weaponRespawn>(s);
    return s;
  }
  GameObject* copyOf(int n) { return f.engine().find("w" + std::to_string(n) + "(Clone)"); }
  // Counts weapon numbers that have a copy, not the copies themselves: two copies of w5 still give
  // 1.
  int copies() {
    int n = 0;
    for (int i = 0; i < 6; ++i) n += copyOf(i) != nullptr;
    return n;
  }
};

// One row of the upgrade test: the record and three levels go into the profile, and the fields
// from weaponNumber on are what the copy must show.
struct UpgradeCase {
  const char* what;
  const char* record;
  int critLevel, lifeStealLevel, fireLevel;
  int weaponNumber;
  float damage, chanceCrit, stun, disarm, drag, mass, critDamage, lifeSteal, fireDamage;
};

TEST_F(SpawnTest, TheEquippedWeaponEntersWithItsUpgrades) {
  // Counting from 0, field 0 of a record picks the weapon, 3 adds damage, 4 crit chance, 5 stun in
  // hundredths, 6 disarm chance, 7 drag in thousandths and 8 mass in tenths. In the crafted case
  // -3 turns damage 30 into 27, -50 turns stun 1.0 into 0.5 and -5 turns mass 1 into 0.5.
  const UpgradeCase cases[] = {
      // damage +4, crit +10, stun +0.2, drag 0.1 - 0.2 floored at 0.001, mass + 1.5
      {"item fields, drag floored", "5;0;0;4;10;20;0;-200;15", 0, 0, 0, 5, 14, 15, 1.2f, 0, 0.001f, 2.5f, 2.0f, 0, 0},
      {"character upgrades and fire level", "5;0;0;0;0;0;0;0;0", 2, 3, 2, 5, 10, 5, 1.0f, 0, 0.1f, 1, 2.3f, 3, 6},
      {"disarm and flight", "1;0;0;0;0;0;25;50;0", 0, 0, 0, 1, 10, 5, 1.0f, 25, 0.15f, 1, 2.0f, 0, 0},
      {"negative weight, crafted item", "2;crafted;4;-3;0;-50;0;0;-5", 1, 0, 1, 2, 27, 5, 0.5f, 0, 0.1f, 0.5f, 2.15f, 0, 3},
      // A profile may hold anything (a replay brings its own): three times 2^31 - 1 does not wrap.
      {"fire level at the 32-bit limit", "5;0;0;0;0;0;0;0;0", 0, 0, 2147483647, 5, 10, 5, 1.0f, 0, 0.1f, 1, 2.0f, 0,
       float(3.0 * 2147483647)},
  };
  for (const UpgradeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one engine and profile, so each sets all three levels, zeros included, or
    // the previous case's levels would carry over.
    f.prefs().setInt("critDamage", c.critLevel);
    f.prefs().setInt("lifeSteal", c.lifeStealLevel);
    // The fire level is kept per item: the key ends in the equipped id 7 whichever weapon the
    // record names.
    f.prefs().setInt("f7", c.fireLevel);
    GameObject* s = spawner(c.record);
    // One frame has to cover both steps, the copy being made and its upgrades being applied.
    f.frames(1);
    GameObject* w = copyOf(c.weaponNumber);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(copies(), 1);
    EXPECT_NEAR(w->transform().position().x, 3, 1e-3f);
    EXPECT_NEAR(w->transform().position().y, -2, 1e-3f);
    EXPECT_NEAR(w->transform().rotation(), 30, 1e-3f);
    EXPECT_EQ(s->getComponent<weaponRespawn>(), nullptr) << "the spawner removes itself";
    EXPECT_EQ(w->getComponent<AdditionalStats>(), nullptr) << "applied once, then removed";
    auto* wm = w->getComponent<WeaponMain>();
    auto* body = w->getComponent<Rigidbody2D>();
    EXPECT_NEAR(wm->damage, c.damage, 1e-4f);
    EXPECT_NEAR(wm->chanceCrit, c.chanceCrit, 1e-4f);
    EXPECT_NEAR(wm->stunCoeficient, c.stun, 1e-4f);
    EXPECT_NEAR(wm->chanceDisarm, c.disarm, 1e-4f);
    // The floored drag is only 0.001, so the 1e-4 used for the other values would be too coarse
    // here.
    EXPECT_NEAR(body->linearDrag, c.drag, 1e-6f);
    EXPECT_NEAR(body->mass, c.mass, 1e-4f);
    EXPECT_NEAR(wm->critDamage, c.critDamage, 1e-4f) << "0.5 + 1.5 at start + 0.15 per level";
    EXPECT_NEAR(wm->lifeSteal, c.lifeSteal, 1e-4f);
    // Near 6.4e9 neighbouring floats are 512 apart, so the case at the 32-bit limit has to match
    // exactly.
    EXPECT_NEAR(wm->fireDamage, c.fireDamage, 1e-4f);
    // Later frames change nothing more.
    f.frames(3);
    // A second application would show here: the first case would reach damage 18 and mass 4
    // instead of 14 and 2.5.
    EXPECT_NEAR(wm->damage, c.damage, 1e-4f);
    EXPECT_NEAR(body->mass, c.mass, 1e-4f);
    // Copies are found by name and several cases spawn w5, so one left behind could be mistaken
    // for the next case's weapon.
    f.engine().destroy(w);
    f.frames(1);
  }
}

TEST_F(SpawnTest, UpgradesWaitWhileTheFightIsFrozen) {
  // A weapon offer may freeze the fight in the very frame the weapon is spawned.
  spawner("5;0;0;4;0;0;0;0;0");
  f.engine().time().timeScale = 0;
  // The copy appears even at time scale 0; only its upgrades wait, so it still has the template's
  // damage of 10.
  f.frames(3);
  GameObject* w = copyOf(5);
  ASSERT_NE(w, nullptr);
  EXPECT_NE(w->getComponent<AdditionalStats>(), nullptr);
  EXPECT_FLOAT_EQ(w->getComponent<WeaponMain>()->damage, 10);
  f.engine().time().timeScale = 1;
  // A single running frame is enough to apply the waiting upgrade, 10 + 4 = 14.
  f.frames(1);
  EXPECT_FLOAT_EQ(w->getComponent<WeaponMain>()->damage, 14);
  EXPECT_EQ(w->getComponent<AdditionalStats>(), nullptr);
}

TEST_F(SpawnTest, NoEquippedItemWarnsAndSpawnsNothing) {
  // Built by hand because spawner() would equip item 7.
  GameObject* s = f.engine().createObject("spawn");
  f.engine().addComponent<weaponRespawn>(s);
  f.frames(2);
  auto lines = log::drain();
  EXPECT_EQ(copies(), 0);
  EXPECT_EQ(s->getComponent<weaponRespawn>(), nullptr);
  // Exactly one warning after two frames: the component is gone after its first try and does not
  // repeat it.
  EXPECT_EQ(loggedCount(lines, log::Level::Warning, "weaponRespawn on \"spawn\": no item equipped"), 1);
  EXPECT_EQ(loggedCount(lines, log::Level::Error, ""), 0);
}

TEST_F(SpawnTest, AnUnreadableOrUnknownRecordIsAnErrorAndSpawnsNothing) {
  // Each message is matched as a part of the logged text. A readable record has nine numeric-style
  // fields, and weapon 6 is the first number past the catalogue's end.
  const std::pair<const char*, const char*> cases[] = {
      {"", "the equipped item \"7\" has no record in the profile"},
      {"5;0;0;4", "cannot be read"},               // too few fields
      {"5;0;0;x;0;0;0;0;0", "cannot be read"},     // not a number
      {"6;0;0;0;0;0;0;0;0", "names weapon 6, the catalogue has weapons 0 to 5"},
      {"-1;0;0;0;0;0;0;0;0", "names weapon -1"},
  };
  for (auto [record, message] : cases) {
    SCOPED_TRACE(record);
    GameObject* s = spawner(record);
    f.frames(2);
    // Drained in every pass, because two cases expect the same "cannot be read" and the second
    // would otherwise count 2.
    auto lines = log::drain();
    EXPECT_EQ(copies(), 0);
    EXPECT_EQ(s->getComponent<weaponRespawn>(), nullptr);
    EXPECT_EQ(loggedCount(lines, log::Level::Error, message), 1);
    f.engine().destroy(s);
    f.frames(1);
  }
}

// The training room's spawn point, with the shipped catalogue.
TEST(TrainingRoomSpawnTest, DropsTheEquippedWeaponAtItsSpawnPoint) {
  test::GameFixture f;
  // The profile is filled before the scene loads, so its spawn point finds item 3 equipped, whose
  // record names weapon 4.
  f.prefs().setString("weapon", "3");
  f.prefs().setString("3", "4;0;0;6;0;0;0;0;0");
  f.load("TrainingRoom");
  GameObject* spawn = f.at("weaponRespawn");
  const Vec3 at = spawn->transform().position();
  f.frames(1);
  WeaponCollector* cat = WeaponCollector::find(f.engine());
  ASSERT_NE(cat, nullptr);
  GameObject* w = f.engine().find(cat->Weapons[4].name + "(Clone)");
  ASSERT_NE(w, nullptr);
  EXPECT_NEAR(w->transform().position().x, at.x, 0.05f);
  // Measured against the template's own damage, so the check holds whatever the shipped value is;
  // the 6 is the record's damage field.
  EXPECT_FLOAT_EQ(w->getComponent<WeaponMain>()->damage,
                  cat->Weapons[4].get()->getComponent<WeaponMain>()->damage + 6);
}

}  // namespace
}  // namespace flail

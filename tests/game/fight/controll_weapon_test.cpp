// Holding and dropping a weapon, the drop-weapon button, skins and character upgrades.
#include "controll_test_fixture.h"

#include "engine/render/components.h"
#include "game/fight/on_weapon.h"
#include "game/profile/skin_collector.h"

namespace flail::test {
namespace {

// ---- holding and dropping ----

TEST_F(ControllTest, PlayerStartsWithTheDropButtonHidden) {
  build();
  // build() never assigns these three fields on the controller; its one frame lets the controller
  // fill them in. The bash effect is already inactive by then, so the lookup has to reach inactive
  // children too.
  EXPECT_EQ(ctl->ButtonReleaseWeap.get(), button);
  EXPECT_FALSE(button->activeSelf());
  EXPECT_EQ(ctl->rb2D.get(), rb);
  EXPECT_EQ(ctl->bashEffect.get(), bash);
}

TEST_F(ControllTest, SetWeaponRecordsItAndShowsTheButton) {
  build();
  GameObject* w = engine().createObject("weapon");
  // The message goes to the main body because that object carries the controller.
  engine().sendMessage(body, "SetWeapon", MessageArg(w));  // as the pickup sends it
  EXPECT_EQ(ctl->weapon.get(), w);
  EXPECT_TRUE(button->activeSelf());
}

TEST_F(ControllTest, ReleaseFreesTheWeapon) {
  build();
  start();
  GameObject* w = giveWeapon();
  auto* joint = w->getComponent<DistanceJoint2D>();
  // The joint attaches during a frame, so attached() can be relied on only after this one. In the
  // same way, the release below clears enabled() at once, while attached() turns false only after
  // the next frame.
  frame();
  ASSERT_TRUE(joint->attached());
  ASSERT_TRUE(button->activeSelf());

  ctl->ReleaseWeapon();
  EXPECT_FALSE(joint->enabled()) << "the rope is cut";
  EXPECT_EQ(w->getComponent<WeaponMain>()->player.get(), nullptr) << "no holder";
  EXPECT_NE(w->getComponent<WeaponMain>()->lastPlayer.get(), nullptr) << "the last holder stays for the weapon's own timer";
  EXPECT_EQ(w->getComponents<OnWeapon>().size(), 1u) << "free to pick up again";
  EXPECT_EQ(ctl->weapon.get(), nullptr);
  EXPECT_FALSE(button->activeSelf());

  frame();
  EXPECT_FALSE(joint->attached());
  // With no weapon held the call has to leave before it adds a pickup component, or the weapon on
  // the ground would end up with two.
  ctl->ReleaseWeapon();  // again, without a weapon: nothing
  EXPECT_EQ(w->getComponents<OnWeapon>().size(), 1u) << "no second pickup component";
}

TEST_F(ControllTest, DroppedWeaponKeepsItsSwing) {
  build();
  start();
  GameObject* w = giveWeapon();
  auto* wrb = w->getComponent<Rigidbody2D>();
  frame();
  // The weapon hangs at the full 1.5 length of its rope, so moving outwards at (3, 4) would
  // stretch it. A joint still in force would change the velocity checked below.
  wrb->setVelocity({3, 4});
  ctl->ReleaseWeapon();
  frame();
  EXPECT_NEAR(wrb->velocity().x, 3, 1e-4f);
  EXPECT_NEAR(wrb->velocity().y, 4, 1e-4f);
}

TEST_F(ControllTest, SecondaryButtonDropsTheWeaponDuringTheFight) {
  build();
  GameObject* w = giveWeapon();
  // The button stays down from here on, so the drop after start() comes without a fresh press.
  input().setSecondary(true);
  frame();
  EXPECT_EQ(ctl->weapon.get(), w) << "not before the fight starts";
  start();
  frame();
  EXPECT_EQ(ctl->weapon.get(), nullptr);
  EXPECT_FALSE(w->getComponent<DistanceJoint2D>()->enabled());
}

// A click is a click whatever the frame rate: one shorter than a frame (down and up in one
// frame), or held only through a frame too short for a physics step, still drops the weapon in
// the next step.
class QuickClick : public ControllTest, public ::testing::WithParamInterface<float> {};

TEST_P(QuickClick, DropsTheWeapon) {
  const float heldFor = GetParam();  // frame time the button is down; 0: down and up in one frame
  build();
  start();
  GameObject* w = giveWeapon();
  input().setSecondary(true);
  // 0.005 s is a quarter of a physics step, so no step runs while the button is down. The press
  // must be remembered until the next full frame; reading only the current button state in the
  // step would miss it.
  if (heldFor > 0) f.frames(1, heldFor);
  input().setSecondary(false);
  frame();
  EXPECT_EQ(ctl->weapon.get(), nullptr);
  EXPECT_FALSE(w->getComponent<DistanceJoint2D>()->enabled());
  // one click drops once: the next weapon stays
  GameObject* next = giveWeapon();
  // Three steps with the button up: a remembered click that was not cleared by the first drop
  // would take this weapon as well.
  frame(3);
  EXPECT_EQ(ctl->weapon.get(), next);
}

INSTANTIATE_TEST_SUITE_P(Secondary, QuickClick, ::testing::Values(0.0f, 0.005f));

TEST_F(ControllTest, AClickDuringThePauseIsNotKeptForTheResume) {
  build();
  start();
  GameObject* w = giveWeapon();
  // At time scale 0 the next frame brings no physics step that could use up the click. That paused
  // frame has to discard it, or the first step after the resume would drop the weapon.
  engine().time().timeScale = 0;
  input().setSecondary(true);
  input().setSecondary(false);
  frame();
  engine().time().timeScale = 1;
  frame(2);
  EXPECT_EQ(ctl->weapon.get(), w);
}

// Covers taking and releasing a weapon while the controller's button reference is null.
TEST_F(ControllTest, TheDropButtonIsOptional) {
  build(false, /*withButton=*/false);
  EXPECT_EQ(ctl->ButtonReleaseWeap.get(), nullptr);
  GameObject* w = giveWeapon();
  EXPECT_EQ(ctl->weapon.get(), w);
  ctl->ReleaseWeapon();
  EXPECT_EQ(ctl->weapon.get(), nullptr);
}

TEST_F(ControllTest, BotNeverTouchesTheButton) {
  build(/*bot=*/true);
  EXPECT_TRUE(button->activeSelf()) << "a bot's set-up stops before the button";
  EXPECT_EQ(ctl->ButtonReleaseWeap.get(), nullptr);
  giveWeapon();
  ctl->ReleaseWeapon();
  // The button was active all along, so only the release could have shown a change here, by hiding
  // it.
  EXPECT_TRUE(button->activeSelf());
}

// ---- character upgrades and skins ----

TEST_F(ControllTest, CharacterUpgradesComeFromTheProfile) {
  // The upgrades go into the prefs before build(), because its frame applies them. Two maxHp
  // levels turn 100 into 120, one speed level turns 10 into 12, and chanceRevive and regenHp
  // arrive unscaled. maxHp follows the raised hp.
  f.prefs().setInt("maxHp", 2);
  f.prefs().setInt("stunLess", 5);
  f.prefs().setInt("speed", 1);
  f.prefs().setInt("chanceRevive", 7);
  f.prefs().setInt("regenHp", 3);
  build(false, true, 10);
  EXPECT_FLOAT_EQ(stats->hp, 120);
  EXPECT_FLOAT_EQ(stats->maxHp, 120);
  EXPECT_NEAR(stats->stunResist, -0.15f, 1e-6f);
  EXPECT_FLOAT_EQ(ctl->speed, 12);
  EXPECT_FLOAT_EQ(stats->chanceRevive, 7);
  EXPECT_FLOAT_EQ(stats->regenHp, 3);
}

// The same prefs would give a player 120 hp and a speed of 16.
TEST_F(ControllTest, BotsTakeNoCharacterUpgrades) {
  f.prefs().setInt("maxHp", 2);
  f.prefs().setInt("speed", 3);
  build(/*bot=*/true, true, 10);
  EXPECT_FLOAT_EQ(stats->hp, 100);
  EXPECT_FLOAT_EQ(ctl->speed, 10);
}

// The skin catalogue lives on "_SkinCollector".
class SkinTest : public ControllTest {
 protected:

  // Two skins, white and red; the red one adds 20 health.
  void addCatalogue() {
    auto* c = engine().createObject(SkinCollector::kObjectName)->addComponent<SkinCollector>();
    auto both = [](const char* part) {
      return std::vector<SpriteRef>{{std::string(part) + "_white"}, {std::string(part) + "_red"}};
    };
    c->head = both("head"), c->body = both("body"), c->hand = both("hand"), c->leg = both("leg");
    c->hpBonus = {0, 20};
    c->skinPrice = {0, 500};
    c->skinName = {"white", "red"};
  }

  // A figure with a head, two hands and two feet, each a sprite.
  void addParts() {
    // Call this after build(), which creates body and root. The torso sprite sits on the body
    // itself, while the three groups hang below the root.
    body->addComponent<SpriteRenderer>();
    for (const char* group : {"HEAD", "HAND", "FOOT"}) {
      GameObject* g = engine().createObject(group, root);
      int n = std::string(group) == "HEAD" ? 1 : 2;
      for (int i = 0; i < n; ++i) engine().createObject(std::string(group) + std::to_string(i), g)->addComponent<SpriteRenderer>();
    }
  }
  std::string spriteOf(const std::string& path) {
    GameObject* o = root->findPath(path);
    EXPECT_NE(o, nullptr) << path;
    // The expectation above does not stop the test, so a missing part must not be dereferenced
    // here.
    return o ? o->getComponent<SpriteRenderer>()->sprite.name : "";
  }
};

TEST_F(SkinTest, SkinBonusAndUpgradesAddUp) {
  addCatalogue();
  f.prefs().setInt("curSkin", 1);
  f.prefs().setInt("maxHp", 2);
  build();  // the set-up wears the saved skin, then adds the upgrades
  EXPECT_FLOAT_EQ(stats->hp, 140);
  EXPECT_FLOAT_EQ(stats->maxHp, 140);
}

TEST_F(SkinTest, SetSkinDressesEveryPart) {
  addCatalogue();
  build(/*bot=*/true);
  addParts();
  engine().sendMessage(body, "SetSkin", MessageArg(1));
  EXPECT_EQ(body->getComponent<SpriteRenderer>()->sprite.name, "body_red");
  EXPECT_EQ(spriteOf("HEAD/HEAD0"), "head_red");
  EXPECT_EQ(spriteOf("HAND/HAND0"), "hand_red");
  EXPECT_EQ(spriteOf("HAND/HAND1"), "hand_red");
  EXPECT_EQ(spriteOf("FOOT/FOOT0"), "leg_red");
  EXPECT_EQ(spriteOf("FOOT/FOOT1"), "leg_red");
  EXPECT_FLOAT_EQ(stats->hp, 120);
  EXPECT_FLOAT_EQ(stats->maxHp, 120);
}

TEST_F(SkinTest, UnknownSkinIsReportedAndChangesNothing) {
  addCatalogue();
  build(/*bot=*/true);
  addParts();
  ctl->SetSkin(5);
  bool reported = false;
  for (auto& l : log::drain()) reported |= l.level == log::Level::Error && l.text.find("SetSkin(5)") != std::string::npos;
  EXPECT_TRUE(reported);
  EXPECT_FLOAT_EQ(stats->hp, 100);
  EXPECT_EQ(spriteOf("HEAD/HEAD0"), "");
}

TEST_F(ControllTest, MissingCatalogueIsReportedNotFatal) {
  build(/*bot=*/true);
  // No "_SkinCollector" object was created, and build() has emptied the log, so the error found
  // below comes from this call.
  ctl->SetSkin(0);
  bool reported = false;
  for (auto& l : log::drain()) reported |= l.level == log::Level::Error && l.text.find("_SkinCollector") != std::string::npos;
  EXPECT_TRUE(reported);
  EXPECT_FLOAT_EQ(stats->hp, 100);
}

}  // namespace
}  // namespace flail::test

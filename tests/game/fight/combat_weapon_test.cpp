// Weapon hits: damage by speed, critical hits, the cool-down, self-hits, the last holder of a
// dropped weapon, life steal, burning, disarm, knock-back, auras, the pickup and the arrows.
#include "combat_world.h"

#include "engine/render/components.h"
#include "game/fight/arrow_enemy.h"
#include "game/fight/weapon_arrow.h"

namespace flail::test {
namespace {

// Arms the hero with a sword and leaves the bot unarmed 40 units away. The two never need to meet:
// hitBot sets the weapon's speed and delivers the contact through touch(), while tests of a hit's
// consequences call DoDamage directly and so skip the speed formula and the cool-down. The bot's
// 1000 hp keep it alive through several hits in one test.
class WeaponTest : public CombatWorld {
 protected:
  Fighter hero, bot;
  WeaponMain* wm = nullptr;
  void SetUp() override {
    CombatWorld::SetUp();
    hero = fighter("HERO", {-20, 0}, 100);
    bot = fighter("Bot", {20, 0}, 1000);
    mc->deathForWin = 1000;
    wm = weapon("sword", {-20, 5});
    wm->damage = 10;
    wm->critDamage = 0.5f;  // 2.0 once started
    // The weapon's figures must be set before this frame, since its start changes critDamage: 0.5
    // + 1.5 = 2.0. Only a started weapon is handed to the hero.
    frames(1);
    give(wm, hero);
  }
  // The hit at `speed` along x on the bot's main body; answers the damage dealt.
  float hitBot(float speed, GameObject* part = nullptr) {
    // Damage is read as the drop in the bot's hp, so a refused hit answers 0, and so does a touch
    // on a part that leads to no stats.
    float before = bot.stats->hp;
    setSpeed(wm, {speed, 0});
    touch(wm, part ? part : bot.body);
    return before - bot.stats->hp;
  }
  GameObject* lastNumber() const { return lastNamed("dmgText(Clone)"); }
};

// The chance is 0 or 100 so that luck plays no part. The flag `red` stands for the whole look of a
// critical number: the colour and the larger scale of 1.2.
struct HitCase {
  float speed, chanceCrit;
  float damage;
  std::string text;
  bool red;
};

TEST_F(WeaponTest, DamageFollowsSpeedAndACriticalHitMultipliesItAndShowsABang) {
  EXPECT_FLOAT_EQ(wm->critDamage, 2.0f) << "1.5 is added at start";
  // Without a critical hit the damage is speed / 10 * damage * 0.7, so speed 5 gives 5 / 10 * 10 *
  // 0.7 = 3.5, shown as "3". A weapon at rest deals nothing but still puts up a "0".
  const HitCase cases[] = {
      {20, 0, 14, "14", false},    // 20 / 10 * 10 * 0.7
      {20, 100, 28, "!28", true},  // times critDamage 2.0
      {5, 0, 3.5f, "3", false},    // the number shows the damage truncated
      {0, 0, 0, "0", false},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "speed " << c.speed << " crit " << c.chanceCrit);
    wm->chanceCrit = c.chanceCrit;
    // No time passes between the cases, so the cool-down left by the hit before is cleared by
    // hand; otherwise the second case on would deal 0.
    wm->timerDamage = -1;
    EXPECT_NEAR(hitBot(c.speed), c.damage, 1e-4f);
    GameObject* n = lastNumber();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->getComponent<TextMesh>()->text, c.text);
    EXPECT_EQ(n->getComponent<TextMesh>()->color == Color(1, 0, 0, 1), c.red);
    EXPECT_FLOAT_EQ(n->transform().localScale().x, c.red ? 1.2f : 1.0f);
    EXPECT_TRUE(n->getComponent<dmgTextEffect>()->enabled());
    EXPECT_EQ(n->transform().position().xy(), wm->transform().position().xy());
    e.destroy(n);
  }
}

// A hit sets a cool-down of 0.5 seconds. After a gap of 0.3 there is still 0.2 left and the second
// touch is refused; after 0.6 it has run out and both touches count.
TEST_F(WeaponTest, AContactDealsDamageAtMostOnceEveryHalfSecond) {
  struct Case { float gap; int hits; };
  for (Case c : {Case{0.3f, 1}, Case{0.6f, 2}}) {
    SCOPED_TRACE(c.gap);
    frames(40);  // the cool-down of the case before has run out
    int hits = 0;
    // The comparison adds 1 for a touch that dealt damage and 0 for one that did not, so the sum
    // is the number of real hits.
    hits += hitBot(20) > 0;
    run(c.gap);
    hits += hitBot(20) > 0;
    EXPECT_EQ(hits, c.hits);
  }
}

TEST_F(WeaponTest, TouchesDuringTheCooldownOnlyRestartTheHitEffect) {
  GameObject* fx = e.createObject("effectHitWeapon", &wm->gameObject());
  wm->hitEffect = fx;
  hitBot(20);
  // Counted after the first hit, so an unchanged count later shows that the second touch made no
  // number of its own.
  int numbers = countNamed("dmgText(Clone)");
  // Stopping the effect takes it off the weapon, which lets the next touch prove that it hangs it
  // back on. No frame runs in between, so that touch falls within the cool-down.
  wm->StopEffect();
  EXPECT_EQ(fx->parent(), nullptr);
  EXPECT_FLOAT_EQ(hitBot(20), 0);
  EXPECT_EQ(countNamed("dmgText(Clone)"), numbers);
  EXPECT_EQ(fx->parent(), &wm->gameObject()) << "the effect restarts on the weapon";
  EXPECT_EQ(fx->transform().localPosition(), Vec3(0, -1, 0));
  EXPECT_FLOAT_EQ(wm->timerHitEffect, 0.1f);
}

TEST_F(WeaponTest, AFighterTouchingItsOwnWeaponTakesNoDamage) {
  float before = hero.stats->hp;
  setSpeed(wm, {30, 0});
  touch(wm, hero.limb);
  touch(wm, hero.body);
  EXPECT_FLOAT_EQ(hero.stats->hp, before);
  EXPECT_FLOAT_EQ(wm->timerHitEffect, 0.1f) << "the touch still restarts the effect timer";
  EXPECT_EQ(countNamed("dmgText(Clone)"), 0);
}

TEST_F(WeaponTest, APartWithoutStatsAboveItShowsTheNumberButTakesNoDamage) {
  // The extra HAND level puts the touched part two steps below the bot's root, while the main body
  // is one step below it. From there the hit does not reach the bot's stats, yet the number and
  // the cool-down come as usual.
  GameObject* group = e.createObject("HAND", bot.root);
  GameObject* hand = e.createObject("handL", group);
  hand->setTag("Hero");
  hitBot(20, hand);
  EXPECT_FLOAT_EQ(bot.stats->hp, 1000);
  EXPECT_EQ(countNamed("dmgText(Clone)"), 1);
  EXPECT_FLOAT_EQ(wm->timerDamage, 0.5f) << "the cool-down starts all the same";
}

TEST_F(WeaponTest, ADroppedWeaponHitsForItsLastHolderForTwoSecondsThenNotAtAll) {
  // At 50 hp the hero has room to heal. Half of the 14 damage dealt below is stolen, so 50 + 7 =
  // 57.
  hero.stats->hp = 50;
  wm->lifeSteal = 50;
  GameObject* marker = wm->gameObject().child("freeWeapon");
  frames(1);
  EXPECT_FALSE(marker->activeSelf()) << "held: the free marker is hidden";

  hero.ctrl->ReleaseWeapon();  // thrown
  // 1.9 seconds is just inside the 2 seconds for which a dropped weapon remembers its holder; the
  // 0.2 run after the hit takes it past them.
  run(1.9f);
  EXPECT_EQ(wm->lastPlayer.get(), hero.body);
  EXPECT_FALSE(marker->activeSelf());
  EXPECT_NEAR(hitBot(20), 14, 1e-4f);
  EXPECT_NEAR(hero.stats->hp, 57, 1e-4f) << "life steal still goes to the thrower";

  run(0.2f);
  EXPECT_FALSE(wm->lastPlayer) << "forgotten 2 seconds after the drop";
  EXPECT_TRUE(marker->activeSelf());
  // Waits out the 0.5 second cool-down of the hit above, so that the 0 below can only come from
  // the weapon having no holder.
  run(0.6f);
  EXPECT_FLOAT_EQ(hitBot(20), 0);
  EXPECT_EQ(countNamed("dmgText(Clone)"), 1) << "no number for a free weapon";
}

TEST_F(WeaponTest, TheLastHolderIsKeptWhileTheWeaponIsHeld) {
  // Longer than the 2 seconds of memory. The timer still stands at 2 afterwards, so it does not
  // count down while the weapon is held.
  run(3);
  EXPECT_EQ(wm->lastPlayer.get(), hero.body);
  EXPECT_FLOAT_EQ(wm->timerLastPlayer, 2);
  auto* line = wm->getComponent<LineRenderer>();
  EXPECT_TRUE(line->enabled());
  EXPECT_EQ(line->position(1), hero.body->transform().position().xy());
  hero.ctrl->ReleaseWeapon();
  frames(1);
  EXPECT_FALSE(line->enabled());
}

// `numbers` is how many heal numbers the case adds, and `text` is compared only when there is one.
struct StealCase {
  float holderHp, dealt;
  float healed;
  int numbers;
  std::string text;
};

// Life steal is a percentage of the damage dealt: 10 percent of 50 heals 5, and 10 percent of 30
// heals 3. At 100 hp the hero is full, so the same 50 dealt heals nothing.
TEST_F(WeaponTest, LifeStealHealsTheHolderAndShowsHealsAboveFour) {
  wm->lifeSteal = 10;
  const StealCase cases[] = {
      {50, 50, 5, 1, "+5"},  // a heal of 5 shows
      {50, 30, 3, 0, ""},    // 3 heals silently
      {100, 50, 0, 0, ""},   // full health: no heal, no number
  };
  for (const StealCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "hp " << c.holderHp << " dealt " << c.dealt);
    hero.stats->hp = c.holderHp;
    // Numbers of earlier cases may still be in the scene, so each case compares the count before
    // and after.
    int before = countNamed("restoreHp(Clone)");
    wm->DoDamage(c.dealt, bot.root);
    EXPECT_NEAR(hero.stats->hp, c.holderHp + c.healed, 1e-4f);
    EXPECT_EQ(countNamed("restoreHp(Clone)") - before, c.numbers);
    if (c.numbers) {
      EXPECT_EQ(lastNamed("restoreHp(Clone)")->getComponent<TextMesh>()->text, c.text);
    }
  }
}

TEST_F(WeaponTest, AFireWeaponSetsItsTargetBurningOnce) {
  wm->fireDamage = 20;
  hitBot(20);
  auto burns = bot.root->getComponents<fireDamage>();
  ASSERT_EQ(burns.size(), 1u);
  EXPECT_FLOAT_EQ(burns[0]->dmg, 20);
  GameObject* flame = e.findPath("Bot/_BodyMain/flameEffect(Clone)");
  ASSERT_NE(flame, nullptr) << "the flame hangs on the touched part";
  EXPECT_EQ(flame->transform().localPosition(), Vec3(0, 0, 0));

  // Past the 0.5 second cool-down, so the second touch is a real hit and not one refused for
  // coming too soon.
  run(0.6f);
  hitBot(20);
  EXPECT_EQ(bot.root->getComponents<fireDamage>().size(), 1u) << "a burning fighter gets no second burn";
  // Flames are counted among the children because a lookup by path would not tell one flame from
  // two.
  int flames = 0;
  for (GameObject* c : bot.body->children()) flames += c->name() == "flameEffect(Clone)";
  EXPECT_EQ(flames, 1);
  run(10);
  EXPECT_EQ(e.findPath("Bot/_BodyMain/flameEffect(Clone)"), nullptr) << "removed 10 seconds later";
}

TEST_F(WeaponTest, DisarmChanceDecidesWhetherTheVictimDropsItsWeapon) {
  WeaponMain* other = weapon("axe", {20, 5});
  frames(1);
  give(other, bot);
  // Chances of 0 and 100 settle the outcome both ways. A disarm has to clear both ends of the
  // hold: the fighter's weapon and the weapon's player.
  wm->chanceDisarm = 0;
  wm->DoDamage(5, bot.root);
  EXPECT_EQ(bot.ctrl->weapon.get(), &other->gameObject());
  wm->chanceDisarm = 100;
  wm->DoDamage(5, bot.root);
  EXPECT_FALSE(bot.ctrl->weapon);
  EXPECT_FALSE(other->player);
}

TEST_F(WeaponTest, KnockBackPushesTheVictimAndItsWeaponByTheWeaponsVelocity) {
  WeaponMain* other = weapon("axe", {20, 5});
  frames(1);
  give(other, bot);
  auto* body = bot.body->getComponent<Rigidbody2D>();
  auto* held = other->getComponent<Rigidbody2D>();
  // Both bodies start at rest and no frame runs after the hit, so the velocity read below is the
  // push alone: the weapon's velocity times 0.5 for the body and 0.4 for the held weapon, divided
  // by the mass. Along x that is 5 / mass and 4 / mass.
  body->setVelocity({0, 0});
  held->setVelocity({0, 0});
  setSpeed(wm, {10, 4});
  wm->DoDamage(1, bot.root);
  EXPECT_NEAR(body->velocity().x, 10 * 0.5f / body->body()->GetMass(), 1e-3f);
  EXPECT_NEAR(body->velocity().y, 4 * 0.5f / body->body()->GetMass(), 1e-3f);
  EXPECT_NEAR(held->velocity().x, 10 * 0.4f / held->body()->GetMass(), 1e-3f);
}

TEST_F(WeaponTest, HitsByThePlayersWeaponShakeTheCamera) {
  GameObject* cam = e.createObject("Main Camera");
  cam->setTag("MainCamera");
  cam->addComponent<Camera>();
  auto* shake = cam->addComponent<CameraShake>();
  // No frame runs between this call and the check, so the shake has to be set within DoDamage
  // itself.
  wm->DoDamage(6, bot.root);
  EXPECT_FLOAT_EQ(shake->shakeStrange, 0.3f);
}

// Each figure has its own aura: stun the electric one, disarm the sun, fire the flame. The first
// two cases sit on either side of the limits (1.5 and 1.6, 15 and 16, 0 and 1), and the third
// shows the sun coming alone.
struct AuraCase {
  float stun, disarm, fire;
  bool electric, sun, flame;
};

TEST_F(WeaponTest, AurasComeOneSecondAfterTheStartByTheWeaponsFigures) {
  const AuraCase cases[] = {
      {1.5f, 15, 0, false, false, false},
      {1.6f, 16, 1, true, true, true},
      {1.0f, 40, 0, false, true, false},
  };
  int i = 0;
  for (const AuraCase& c : cases) {
    SCOPED_TRACE(i);
    WeaponMain* w = weapon("w" + std::to_string(i), {0, 30.0f + 5 * i});
    ++i;
    w->stunCoeficient = c.stun;
    w->chanceDisarm = c.disarm;
    w->fireDamage = c.fire;
    // The checks stand on both sides of the one second mark, at 0.9 and 1.1 seconds.
    run(0.9f);
    EXPECT_EQ(w->gameObject().child("electicWeapon(Clone)"), nullptr);
    run(0.2f);
    EXPECT_EQ(w->gameObject().child("electicWeapon(Clone)") != nullptr, c.electric);
    EXPECT_EQ(w->gameObject().child("sunWeapon(Clone)") != nullptr, c.sun);
    EXPECT_EQ(w->gameObject().child("fireWeapon(Clone)") != nullptr, c.flame);
    if (GameObject* a = w->gameObject().child("sunWeapon(Clone)")) {
      EXPECT_EQ(a->transform().localPosition(), Vec3(0, -1, 0));
    }
    run(2);
    // Four is the freeWeapon marker plus the three auras, so in the case with all three a single
    // repeated aura would make five.
    EXPECT_LE(w->gameObject().children().size(), 4u) << "auras are added once";
  }
}

// ---- the pickup ----

class PickupTest : public CombatWorld {
 protected:
  Fighter hero;
  WeaponMain* wm = nullptr;
  void SetUp() override {
    CombatWorld::SetUp();
    hero = fighter("HERO", {0, 0}, 100);
    mc->deathForWin = 1000;
    wm = weapon("flail", {3, 0});
    frames(1);
  }
  // Calls the pickup's handler directly with a collision that carries only the touching part. The
  // weapon must still have its OnWeapon: a successful pickup removes it, so this cannot be called
  // again after one.
  void touchPickup(GameObject* part) {
    Collision2D c;
    c.gameObject = part;
    wm->getComponent<OnWeapon>()->OnCollisionEnter2D(c);
  }
};

TEST_F(PickupTest, AFreeWeaponGoesToTheFirstFighterWithoutOneThatTouchesIt) {
  EXPECT_EQ(wm->gameObject().tag(), "WeaponFree");
  // A limb makes the touch, but the weapon ends up tied to the main body, which the player and
  // joint checks below rely on.
  inFrame([&] { touchPickup(hero.limb); });
  EXPECT_EQ(hero.ctrl->weapon.get(), &wm->gameObject());
  EXPECT_EQ(wm->player.get(), hero.body);
  EXPECT_EQ(wm->lastPlayer.get(), hero.body);
  auto* joint = wm->getComponent<DistanceJoint2D>();
  EXPECT_TRUE(joint->enabled());
  EXPECT_EQ(joint->connectedBody.get(), hero.body->getComponent<Rigidbody2D>());
  EXPECT_EQ(wm->getComponent<OnWeapon>(), nullptr);
  EXPECT_EQ(wm->gameObject().tag(), "WeaponFree") << "the tag stays at a pickup";
}

TEST_F(PickupTest, AWeaponIsNotTakenByAnArmedFighterNorWhileItRemembersItsHolder) {
  WeaponMain* sword = weapon("sword", {-3, 0});
  frames(1);
  give(sword, hero);
  touchPickup(hero.body);
  EXPECT_EQ(wm->getComponent<OnWeapon>() != nullptr, true);
  EXPECT_FALSE(wm->player);

  hero.ctrl->ReleaseWeapon();
  frames(1);
  ASSERT_NE(sword->getComponent<OnWeapon>(), nullptr);
  // Built by hand because touchPickup works on the flail only, and here the dropped sword is the
  // one being touched.
  Collision2D c;
  c.gameObject = hero.body;
  sword->getComponent<OnWeapon>()->OnCollisionEnter2D(c);
  EXPECT_FALSE(hero.ctrl->weapon) << "a dropped weapon cannot be caught again for 2 seconds";
  // The hero is unarmed by now and the flail has had no holder, so this refusal rests on the crate
  // not being a fighter.
  GameObject* other = e.createObject("crate");
  other->setTag("Untagged");
  touchPickup(other);
  EXPECT_FALSE(wm->player);
}

TEST_F(PickupTest, AWeaponThatStartsAttachedIsTaggedHeldAndLosesItsPickup) {
  GameObject* w = e.createObject("held");
  w->addComponent<Rigidbody2D>();
  auto* joint = w->addComponent<DistanceJoint2D>();
  // The joint is connected before the first frame, which is when the weapon settles whether it
  // starts held. This is the one path here that sets the tag "Weapon"; a pickup leaves
  // "WeaponFree".
  joint->connectedBody = hero.body->getComponent<Rigidbody2D>();
  w->addComponent<WeaponMain>();
  e.createObject("freeWeapon", w);
  w->addComponent<OnWeapon>();
  frames(1);
  EXPECT_EQ(w->tag(), "Weapon");
  EXPECT_EQ(w->getComponent<OnWeapon>(), nullptr);
}

// ---- through the physics, with a weapon from the content ----

TEST_F(PickupTest, ASwungContentWeaponHitsAFighterThroughThePhysics) {
  Fighter target = fighter("Bot", {10, 0}, 100);
  GameObject* sword = e.instantiate("weaponSword", Vec3(0, 3, 0), 0);
  ASSERT_NE(sword, nullptr);
  auto* w = sword->getComponent<WeaponMain>();
  // Without gravity the sword keeps its height and flies straight at the target.
  sword->getComponent<Rigidbody2D>()->gravityScale = 0;
  frames(1);
  give(w, hero);
  sword->getComponent<DistanceJoint2D>()->setEnabled(false);  // flung free of the hand
  // Letting go by hand leaves the hero as the last holder, so the flying sword still hits on his
  // behalf, as a thrown one does.
  w->player.reset();
  // Starts 3 units short of the target; at 20 units a second it gets there in about 0.15 seconds,
  // well within the half second run. The sword's damage comes from the content, so only a loss of
  // hp is checked.
  sword->transform().setPosition(Vec3(7, 0.3f, 0));
  sword->getComponent<Rigidbody2D>()->setVelocity({20, 0});
  run(0.5f);
  EXPECT_LT(target.stats->hp, 100);
  EXPECT_GE(countNamed("dmgText(Clone)"), 1);
}

// ---- arrows ----

TEST_F(PickupTest, TheEnemyArrowPointsAtAFarBotAndHidesNearOne) {
  Fighter bot = fighter("Bot", {25, 0}, 100);
  GameObject* arrow = e.createObject("arrow", bot.body);
  arrow->addComponent<arrowEnemy>();
  frames(1);
  EXPECT_EQ(arrow->parent(), nullptr);
  EXPECT_EQ(arrow->transform().position().xy(), hero.body->transform().position().xy());
  EXPECT_NEAR(arrow->transform().rotation(), 0, 1e-3f);

  bot.root->transform().setPosition(Vec3(0, -25, 0));  // the whole figure
  frames(1);
  EXPECT_NEAR(arrow->transform().rotation(), -90, 1e-3f);

  // At 15 units the bot is near enough for the arrow to hide, at 25 it was not. Hiding means being
  // parked at (50, 50, 50); the object stays active.
  bot.root->transform().setPosition(Vec3(15, 0, 0));
  frames(1);
  EXPECT_EQ(arrow->transform().position(), Vec3(50, 50, 50));

  // The arrow left the bot's body in its first frame, so destroying the body does not take it
  // along as a child; it has to notice the loss and remove itself.
  e.destroy(bot.body);
  frames(2);
  EXPECT_EQ(e.find("arrow"), nullptr) << "the arrow goes with its bot";
}

// An opponent that waits hidden in a story queue gets no pointer, however far it is; once it
// enters, its pointer points at it.
TEST_F(PickupTest, TheEnemyArrowSkipsABotStillHiddenInAQueue) {
  Fighter bot = fighter("Bot", {30, 0}, 100);
  GameObject* arrow = e.createObject("arrow", bot.body);
  arrow->addComponent<arrowEnemy>();
  frames(1);
  EXPECT_NEAR(arrow->transform().rotation(), 0, 1e-3f);
  bot.root->setActive(false);  // how the queue keeps its later opponents
  // 40 units is farther than the 25 at which an active bot gets its arrow, so only being inactive
  // can explain the hiding. Straight up from the hero also gives the 90 degrees expected on its
  // return.
  bot.root->transform().setPosition(Vec3(0, 40, 0));
  frames(1);
  EXPECT_EQ(arrow->transform().position(), Vec3(50, 50, 50));
  frames(5);
  EXPECT_EQ(arrow->transform().position(), Vec3(50, 50, 50));
  bot.root->setActive(true);
  frames(1);
  EXPECT_EQ(arrow->transform().position().xy(), hero.body->transform().position().xy());
  EXPECT_NEAR(arrow->transform().rotation(), 90, 1e-3f);
}

// What the second lesson hears on the main camera.
class LessonEar : public Component {
 public:
  int picked = 0;
  void WeaponPicked() { ++picked; }
  static void reflect(TypeBuilder<LessonEar>& t) { t.FLAIL_MESSAGE(WeaponPicked); }
};

TEST_F(PickupTest, TheLessonArrowFollowsItsWeaponAndGoesOnceItIsPickedUp) {
  // The global registry outlives a single test, so the type is registered only if an earlier run
  // in this process has not done so.
  if (!TypeRegistry::global().find("LessonEar")) TypeRegistry::global().FLAIL_TYPE(LessonEar);
  GameObject* cam = e.createObject("Main Camera");
  cam->setTag("MainCamera");
  cam->addComponent<Camera>();
  auto* ear = cam->addComponent<LessonEar>();
  GameObject* arrow = e.createObject("weaponArrow");
  arrow->addComponent<weaponArrow>()->weapon = &wm->gameObject();
  frames(1);
  EXPECT_EQ(arrow->transform().position().xy(), wm->transform().position().xy());
  EXPECT_EQ(ear->picked, 0);
  inFrame([&] { touchPickup(hero.body); });
  // The pickup itself does not touch the arrow; the arrow finds its weapon taken in a frame of its
  // own, tells the camera and goes.
  frames(1);
  EXPECT_EQ(e.find("weaponArrow"), nullptr);
  EXPECT_EQ(ear->picked, 1) << "the lesson is told once";
}

TEST_F(PickupTest, ALessonArrowWithNoLessonToTellSaysSo) {
  GameObject* arrow = e.createObject("weaponArrow");
  arrow->addComponent<weaponArrow>()->weapon = &wm->gameObject();
  frames(1);
  (void)log::drain();
  inFrame([&] { touchPickup(hero.body); });
  frames(1);
  EXPECT_EQ(e.find("weaponArrow"), nullptr) << "it goes all the same";
  bool warned = false;
  // The log was emptied just before the pickup, so a line naming the message comes from this send,
  // which no component here receives. Its level is not checked.
  for (auto& l : log::drain()) warned |= l.text.find("WeaponPicked") != std::string::npos;
  EXPECT_TRUE(warned);
}

}  // namespace
}  // namespace flail::test

// Health, stun, revive, the revive offer, death, healing numbers, the bar and burning.
#include "combat_world.h"

namespace flail::test {
namespace {

// Drives a fighter's health component through hits, heals, bars and burns, then reads back its
// health, its stun and the match counters. StatsTest builds one player and one bot and runs a
// frame so they have started; the later fixtures add story mode and a probe that counts revive
// offers. Hits that may kill mostly run through inFrame, because a component removed inside a
// frame stays usable until that frame ends. After such a hit the saved stats pointer may be stale,
// so tests ask the root for Stats instead. Timed behaviour is checked by running frames to just
// before and just after the moment it is due.
class BotStandIn : public Component {};

class StatsTest : public CombatWorld {
 protected:
  Fighter hero, bot;
  void SetUp() override {
    CombatWorld::SetUp();
    // The creation order matters: the player enters the controller's list first and the bot
    // second, which makes this bot the first opponent for the revive offer.
    hero = fighter("HERO", {-20, 0}, 100);
    bot = fighter("Bot", {20, 0}, 100);
    mc->deathForWin = 1000;  // no victory screen in the way
    frames(1);               // Start of everything
  }
};

// ---- stun ----

struct StunCase {
  // Inputs of one hit and the stun left from before it; stunBefore -1 means no stun is running.
  float d, coef, resist, stunBefore;
  float stun, resistAfter;
};

// Every row follows min(d / 10, 2) * coef * (1 + resist), with resist first raised to at least
// -0.8. For d=30, coef 1 and resist 0.5 that is 2 * 1 * 1.5 = 3.
TEST_F(StatsTest, StunScalesWithDamageFactorAndResistanceWithItsFloor) {
  const StunCase cases[] = {
      {25, 1.5f, -0.3f, -1, 2.1f, -0.3f},    // min(2.5, 2) * 1.5 * 0.7
      {5, 1.5f, -0.3f, -1, 0.525f, -0.3f},   // 0.5 * 1.5 * 0.7
      {40, 1, -0.9f, -1, 0.4f, -0.8f},       // resistance raised to -0.8: multiplier 0.2
      {30, 1, 0.5f, -1, 3.0f, 0.5f},         // positive resistance lengthens it
      {5, 1, 0, 4.0f, 0.5f, 0},              // a smaller stun replaces a longer one in progress
      {20, 0, 0, 3.0f, 0, 0},                // factor 0 (a burn tick) clears the stun
  };
  for (const StunCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "d=" << c.d << " coef=" << c.coef << " resist=" << c.resist);
    // The rows deal 125 damage together, more than the bot's 100, so health is refilled to keep
    // any row from killing it.
    bot.stats->hp = 1000;
    // DoDamage writes the raised resistance back into the field (-0.9 becomes -0.8), so each row
    // must set its own.
    bot.stats->stunResist = c.resist;
    bot.ctrl->stun = c.stunBefore;
    bot.stats->DoDamage(c.d, c.coef);
    EXPECT_NEAR(bot.ctrl->stun, c.stun, 1e-5f);
    EXPECT_FLOAT_EQ(bot.stats->stunResist, c.resistAfter);
  }
}

TEST_F(StatsTest, OnlyHitsOnThePlayerShakeTheCamera) {
  // The camera appears after the fighters have started and no frame runs before the hits, so a hit
  // has to find it by itself.
  GameObject* cam = e.createObject("Main Camera");
  cam->setTag("MainCamera");
  cam->addComponent<Camera>();
  auto* shake = cam->addComponent<CameraShake>();
  // The bot is hit first, while the shake is still 0; after the player's hit the value would no
  // longer tell the two apart.
  bot.stats->DoDamage(8, 1);
  EXPECT_FLOAT_EQ(shake->shakeStrange, 0);
  hero.stats->DoDamage(8, 1);
  EXPECT_FLOAT_EQ(shake->shakeStrange, 0.4f);  // 0.05 * d
}

// ---- lethal hits, revive chance ----

TEST_F(StatsTest, HealthExactlyZeroIsNotLethalButTheNextHitIs) {
  // A fighter dies below 0, not at 0: 10 - 10 leaves it standing, and the next 0.01 takes it
  // under.
  bot.stats->hp = 10;
  inFrame([&] { bot.stats->DoDamage(10, 1); });
  ASSERT_NE(bot.root->getComponent<Stats>(), nullptr);
  EXPECT_FLOAT_EQ(bot.stats->hp, 0);
  EXPECT_EQ(mc->deathNum, 0);
  inFrame([&] { bot.stats->DoDamage(0.01f, 1); });
  EXPECT_EQ(bot.root->getComponent<Stats>(), nullptr);
  EXPECT_EQ(mc->deathNum, 1);
}

TEST_F(StatsTest, ReviveChanceZeroNeverSavesAFighter) {
  std::vector<Fighter> many;
  // Forty fighters give forty separate draws, since a dead one cannot be hit again. They stand 3
  // apart, so their 0.5 wide boxes do not touch.
  for (int i = 0; i < 40; ++i) many.push_back(fighter("Bot" + std::to_string(i), {40.0f + 3 * i, 0}, 5));
  // The new fighters need a frame to start before they are hit.
  frames(1);
  inFrame([&] {
    for (Fighter& m : many) m.stats->DoDamage(50, 1);
  });
  EXPECT_EQ(mc->deathNum, 40);
  EXPECT_EQ(countNamed("effectRevive(Clone)"), 0);
}

TEST_F(StatsTest, ReviveChanceHundredAlwaysBringsTheFighterBackAtFullHealth) {
  bot.stats->chanceRevive = 100;
  // A maximum different from the starting 100 shows that a revival fills up to maxHp and not to
  // the health the fighter began with.
  bot.stats->maxHp = 120;
  for (int i = 0; i < 40; ++i) {
    inFrame([&] { bot.stats->DoDamage(500, 1); });
    // This must stop the test on failure, because the next line and the next round read bot.stats,
    // which would be gone.
    ASSERT_NE(bot.root->getComponent<Stats>(), nullptr) << "hit " << i;
    ASSERT_FLOAT_EQ(bot.stats->hp, 120);
  }
  EXPECT_EQ(mc->deathNum, 0);
  GameObject* effect = lastNamed("effectRevive(Clone)");
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->transform().position().xy(), bot.body->transform().position().xy());
}

TEST_F(StatsTest, ARevivedFightersBarKeepsItsOldLengthUntilTheNextHit) {
  GameObject* bar = e.createObject("bar");
  bot.stats->SetHpBar(bar);  // maximum 100
  bot.stats->chanceRevive = 100;
  bot.stats->DoDamage(60, 1);
  EXPECT_FLOAT_EQ(bar->transform().localScale().x, 0.4f);
  // Revive sets the health without touching the bar. The next hit recomputes the length from
  // health: (100 - 10) / 100 = 0.9.
  bot.stats->Revive();
  EXPECT_FLOAT_EQ(bot.stats->hp, 100);
  EXPECT_FLOAT_EQ(bar->transform().localScale().x, 0.4f);
  bot.stats->DoDamage(10, 1);
  EXPECT_FLOAT_EQ(bar->transform().localScale().x, 0.9f);
}

// ---- death ----

TEST_F(StatsTest, DeathTakesTheFigureApartAndCountsTheOpponent) {
  WeaponMain* wm = weapon("sword", {20, 3});
  frames(1);
  give(wm, bot);
  // Death removes the object two levels above the bar, so the bar needs this nesting: widget,
  // frame, bar.
  GameObject* widget = e.createObject("widget");
  GameObject* frame = e.createObject("frame", widget);
  GameObject* bar = e.createObject("bar", frame);
  bot.stats->SetHpBar(bar);
  auto* hinge = bot.limb->getComponent<HingeJoint2D>();
  ASSERT_TRUE(hinge->attached());
  auto* limbBody = bot.limb->getComponent<Rigidbody2D>();
  ASSERT_NE(limbBody, nullptr);
  limbBody->gravityScale = -2;  // a head that floats while the body holds it

  // The hinge is read inside the frame, while the component still exists. After the frame it has
  // been removed and the pointer must not be used.
  inFrame([&] {
    bot.stats->DoDamage(150, 1);
    EXPECT_FALSE(hinge->attached()) << "the limb falls loose at once";
  });
  EXPECT_EQ(mc->deathNum, 1);
  EXPECT_EQ(e.findPath("Bot/_BodyMain"), nullptr);
  EXPECT_EQ(bot.root->getComponent<Stats>(), nullptr);
  EXPECT_EQ(e.find("widget"), nullptr) << "the bar's grandparent goes with it";
  ASSERT_NE(e.findPath("Bot/HEAD"), nullptr);
  EXPECT_EQ(bot.limb->getComponent<HingeJoint2D>(), nullptr);
  EXPECT_GE(limbBody->gravityScale, 1) << "a loose part falls";
  EXPECT_FALSE(wm->player) << "the weapon was dropped";
  // OnWeapon is the component through which a fighter picks the weapon up, so a dropped weapon
  // must carry it.
  EXPECT_NE(wm->getComponent<OnWeapon>(), nullptr);

  // The two runs check at about 14.5 and 15.5 seconds, on either side of the 15 second limit.
  run(14.5f);
  EXPECT_NE(e.findPath("Bot/HEAD"), nullptr);
  run(1.0f);
  EXPECT_EQ(e.findPath("Bot/HEAD"), nullptr) << "limbs vanish 15 seconds after the death";
  EXPECT_NE(e.find("Bot"), nullptr) << "the root stays";
}

TEST_F(StatsTest, TwoLethalHitsInOneFrameCountOneDefeatPerFighter) {
  Fighter other = fighter("Bot2", {30, 0}, 100);
  frames(1);
  // Stats stays attached until the frame ends, so the second hit still reaches a fighter that has
  // already fallen and must be ignored. Counting each lethal hit would give 4 instead of 2. The
  // second fighter shows that the guard belongs to the fighter and not to the frame.
  inFrame([&] {
    bot.stats->DoDamage(200, 1);
    bot.stats->DoDamage(200, 1);
    other.stats->DoDamage(200, 1);
    other.stats->DoDamage(200, 1);
    EXPECT_TRUE(bot.stats->fallen());
  });
  EXPECT_EQ(mc->deathNum, 2);
}

TEST_F(StatsTest, ThePlayersDeathStartsTheDefeatOnceEvenUnderTwoLethalHits) {
  mc->multiplayerMode = true;  // a defeat here adds one to the saved losses
  inFrame([&] {
    hero.stats->DoDamage(200, 1);
    hero.stats->DoDamage(200, 1);
  });
  // A defeat started twice would have saved 2 losses.
  EXPECT_EQ(f.prefs().getInt("lose"), 1);
  EXPECT_TRUE(mc->gameEnd);
  EXPECT_EQ(mc->deathNum, 0) << "the player is not an opponent";
  EXPECT_EQ(e.findPath("HERO/_BodyMain"), nullptr);
}

// ---- the revive offer ----

class ReviveOfferTest : public StatsTest {
 protected:
  ReviveOfferProbe* offer = nullptr;
  void SetUp() override {
    StatsTest::SetUp();
    mc->StoryMode = true;
    // The offer object is found by its name, so the probe must sit on one called "reviveHero".
    offer = e.createObject("reviveHero")->addComponent<ReviveOfferProbe>();
  }
  // The player's chanceRev right after the hit (its Stats may be gone after the frame).
  int lethalHitOnHero() {
    // Stays -1 if the function did not run, which no expected chanceRev value matches.
    int used = -1;
    inFrame([&] {
      hero.stats->DoDamage(500, 1);
      used = hero.stats->chanceRev;
    });
    return used;
  }
};

struct OfferCase {
  std::string level;
  float opponentHp;
  bool shown;
};

class ReviveOfferThreshold : public ReviveOfferTest, public testing::WithParamInterface<OfferCase> {};

// The comparison is strict: at level 10 an opponent with 41.9 health opens the offer and one with
// 42 does not.
TEST_P(ReviveOfferThreshold, OpensOnlyWhileTheFirstOpponentIsBelowTheLevelsThreshold) {
  const OfferCase& c = GetParam();
  f.prefs().setString("StoryLevel", c.level);
  bot.stats->hp = c.opponentHp;
  EXPECT_EQ(lethalHitOnHero(), 1) << "the chance is used up, shown or not";
  EXPECT_EQ(offer->shown, c.shown ? 1 : 0);
  if (c.shown) {
    // While the offer is open, the 500 damage leaves the player at exactly 0 with its Stats in
    // place. The assertion stops the test before hero.stats is read if that component has gone.
    ASSERT_NE(hero.root->getComponent<Stats>(), nullptr) << "the player waits at 0 health";
    EXPECT_FLOAT_EQ(hero.stats->hp, 0);
    EXPECT_FALSE(mc->gameEnd);
  } else {
    EXPECT_EQ(hero.root->getComponent<Stats>(), nullptr);
    EXPECT_TRUE(mc->gameEnd);
  }
}

// The numbered levels fit a threshold of 15 + 2.7 * level: 42 at level 10, 96 at 30 and 17.7 at 1.
// Each has one case just below and one at or just above it.
INSTANTIATE_TEST_SUITE_P(Levels, ReviveOfferThreshold,
                         testing::Values(OfferCase{"10", 41.9f, true}, OfferCase{"10", 42, false},  // 42
                                         OfferCase{"30", 95.9f, true}, OfferCase{"30", 96, false},  // 96
                                         OfferCase{"1", 17.6f, true}, OfferCase{"1", 17.8f, false},
                                         OfferCase{"", 14.9f, true}, OfferCase{"", 15, false}));

TEST_F(ReviveOfferTest, DecliningTheOfferKillsThePlayerAndItIsNotOfferedTwice) {
  f.prefs().setString("StoryLevel", "10");
  bot.stats->hp = 10;
  lethalHitOnHero();
  ASSERT_EQ(offer->shown, 1);
  // The player waits at 0, so a hit of 1 takes it below 0. Its one chance is already used, so this
  // hit kills it and opens no second offer.
  inFrame([&] { hero.stats->DoDamage(1, 1); });  // "b_notNeedRevive"
  EXPECT_EQ(offer->shown, 1);
  EXPECT_EQ(hero.root->getComponent<Stats>(), nullptr);
  EXPECT_TRUE(mc->gameEnd);
}

TEST_F(ReviveOfferTest, IsNotOfferedOutsideStoryFightsNorToBots) {
  f.prefs().setString("StoryLevel", "10");
  bot.stats->hp = 1;
  inFrame([&] { bot.stats->DoDamage(500, 1); });
  EXPECT_EQ(offer->shown, 0);
  mc->StoryMode = false;
  lethalHitOnHero();
  EXPECT_EQ(offer->shown, 0);
  EXPECT_TRUE(mc->gameEnd);
}

TEST_F(ReviveOfferTest, AGoneOpponentCountsAsWeakAndAMissingOfferLetsThePlayerDie) {
  f.prefs().setString("StoryLevel", "30");
  inFrame([&] { bot.stats->DoDamage(500, 1); });  // the first opponent dies first
  mc->deathForWin = 1000;
  frames(1);  // the controller fills the gap with the player's body
  lethalHitOnHero();
  EXPECT_EQ(offer->shown, 1);

  // Without the object "reviveHero" the offer cannot show: the fighter dies instead of waiting
  // at 0 health forever.
  hero.stats->chanceRev = 0;
  // The chance was just given back, so the missing object is the one thing that can keep the offer
  // from opening.
  e.destroy(&offer->gameObject());
  (void)log::drain();
  // The log was emptied just before, so a line naming the object must come from this hit.
  inFrame([&] { hero.stats->DoDamage(1, 1); });
  EXPECT_EQ(hero.root->getComponent<Stats>(), nullptr);
  bool reported = false;
  for (auto& line : log::drain()) reported |= line.text.find("reviveHero") != std::string::npos;
  EXPECT_TRUE(reported);
}

// ---- healing ----

TEST_F(StatsTest, RegenerationHealsEveryFiveSecondsAndShowsOnlyHealsAboveFour) {
  struct Case { float regen; int numbers; std::string text; };
  // The 4.9 row shows that the limit of 4 is tested on the exact heal, while the text is cut to a
  // whole number: 4.9 is shown, as "+4".
  const Case cases[] = {{3, 0, ""}, {5, 1, "+5"}, {4.9f, 1, "+4"}};
  // Far enough below the maximum of 100 that no heal is cut short.
  float hp = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.regen);
    run(2);  // the number of the case before has gone
    bot.stats->hp = hp;
    bot.stats->regenHp = c.regen;
    // The wait above has already used up part of a period; the reset makes the heal fall between
    // the 4.9 and 5.1 second checks.
    bot.stats->timerRegen = 0;
    int before = countNamed("restoreHp(Clone)");
    run(4.9f);
    EXPECT_FLOAT_EQ(bot.stats->hp, hp);
    run(0.2f);
    EXPECT_FLOAT_EQ(bot.stats->hp, hp + c.regen);
    EXPECT_EQ(countNamed("restoreHp(Clone)") - before, c.numbers);
    if (c.numbers) {
      GameObject* n = lastNamed("restoreHp(Clone)");
      EXPECT_EQ(n->getComponent<TextMesh>()->text, c.text);
      // The copied template has its effect disabled, so the copy must be switched on or it would
      // neither animate nor disappear.
      EXPECT_TRUE(n->getComponent<dmgTextEffect>()->enabled());
      EXPECT_FLOAT_EQ(n->transform().position().y, bot.body->transform().position().y + 3.5f);
    }
  }
}

// A weak story opponent's roster can draw a negative regeneration; it never drains health (it
// used to take a fighter below 0 without killing it).
TEST_F(StatsTest, NegativeRegenerationTakesNoHealth) {
  bot.stats->hp = 3;
  bot.stats->regenHp = -5;
  bot.stats->timerRegen = 0;
  // Eleven seconds cover two periods; applying -5 twice would have left 3 - 10 = -7.
  run(11);
  EXPECT_FLOAT_EQ(bot.stats->hp, 3);
}

TEST_F(StatsTest, AFullHealthFighterIsNeverHealedPastItsMaximumNorShowsANumber) {
  bot.stats->RestoreHp(1000);
  EXPECT_FLOAT_EQ(bot.stats->hp, 100);
  EXPECT_EQ(countNamed("restoreHp(Clone)"), 0);
  bot.stats->hp = 95;
  bot.stats->RestoreHp(1000);
  EXPECT_FLOAT_EQ(bot.stats->hp, 100) << "a heal stops at the maximum";
}

// ---- the health bar widget ----

TEST_F(StatsTest, TheBarWidgetReportsToItsFighterFollowsItsPartAndIsRedForBots) {
  auto makeWidget = [&](Fighter& fi) {
    GameObject* w = e.createObject("HpBar", fi.body);
    w->transform().setLocalPosition({0, 1.3f, 0});
    GameObject* frame = e.createObject("frame", w);
    GameObject* bar = e.createObject("bar", frame);
    // The odd starting length shows that a hit writes the bar's length outright: the end value is
    // 0.75, not 0.75 * 0.3.
    bar->transform().setLocalScale({0.3f, 1, 1});
    auto* fill = e.createObject("levelbar_shkala", bar)->addComponent<SpriteRenderer>();
    fill->color = Color(0, 1, 0, 1);
    auto* hb = w->addComponent<hpBar>();
    hb->hpbar = bar;
    return std::make_pair(w, fill);
  };
  // The bot brain marks a bot's bar; a stand-in while the game has none.
  if (!TypeRegistry::global().find("BOT")) TypeRegistry::global().add<BotStandIn>("BOT");
  ASSERT_NE(bot.body->addComponent("BOT"), nullptr);
  // Set before the widget's first frame, which takes the health of that moment as the maximum; the
  // 100 from the setup is replaced by 80.
  bot.stats->hp = 80;
  auto [botWidget, botFill] = makeWidget(bot);
  auto [heroWidget, heroFill] = makeWidget(hero);
  frames(1);
  // The widget leaves its fighter's hierarchy and from then on has to copy the position itself.
  EXPECT_EQ(botWidget->parent(), nullptr);
  EXPECT_FLOAT_EQ(bot.stats->maxHp, 80);
  EXPECT_FLOAT_EQ(bot.stats->coefHp, 1.0f / 80);
  EXPECT_EQ(bot.stats->hpBar.get(), botWidget->child("frame")->child("bar"));
  EXPECT_EQ(botFill->color, Color(1, 0, 0, 1));
  EXPECT_EQ(heroFill->color, Color(0, 1, 0, 1));

  bot.body->getComponent<Rigidbody2D>()->setVelocity({3, 0});
  run(0.5f);
  EXPECT_NEAR(botWidget->transform().position().x, bot.body->transform().position().x, 0.1f);
  bot.stats->DoDamage(20, 0);
  // 80 - 20 leaves 60, and 60 / 80 = 0.75.
  EXPECT_FLOAT_EQ(bot.stats->hpBar->transform().localScale().x, 0.75f);
}

// ---- the floating number ----

TEST_F(StatsTest, AFloatingNumberPopsSettlesFadesAndGoes) {
  GameObject* n = numberObject("number");
  // A starting scale other than 1 shows that the animation works relative to it.
  n->transform().setLocalScale({2, 2, 2});
  auto* fx = n->getComponent<dmgTextEffect>();
  fx->setEnabled(true);
  frames(1);
  EXPECT_FLOAT_EQ(fx->start_x, 2);
  float peak = 0;
  int frame = 0;
  // The cap of 600 frames, ten seconds, makes a number that stays forever fail the test instead of
  // hanging it.
  while (e.find("number") && frame < 600) {
    peak = std::max(peak, n->transform().localScale().x);
    frames(1);
    ++frame;
  }
  EXPECT_FLOAT_EQ(peak, 2.2f);
  // 0.8 -> 1.1 times 2 at 1.5 a second (0.4 s), back to 2 (0.13 s), then 0.9 s of fading.
  EXPECT_NEAR(frame / 60.0f, 1.45f, 0.1f);
}

// ---- burning ----

TEST_F(StatsTest, ABurnDealsHalvingTicksEveryTwoSecondsAndEndsAfterTen) {
  auto* burn = bot.root->addComponent<fireDamage>();
  burn->dmg = 20;
  // The ticks are 20, 10, 5 and 2.5, taken from 100.
  const float after[] = {80, 70, 65, 62.5f};
  for (float hp : after) {
    // Longer than the 2.05 seconds that follow, so a plain countdown could not explain a stun of 0
    // at the check.
    bot.ctrl->stun = 3;
    run(2.0f);
    // A few frames past the tick, so rounding in the summed frame times cannot leave it just
    // ahead.
    run(0.05f);
    EXPECT_FLOAT_EQ(bot.stats->hp, hp);
    EXPECT_FLOAT_EQ(bot.ctrl->stun, 0) << "a tick's stun factor 0 clears the stun";
  }
  run(2.0f);
  EXPECT_EQ(bot.root->getComponent<fireDamage>(), nullptr);
  // The burn ends at ten seconds without a fifth tick of 1.25.
  EXPECT_FLOAT_EQ(bot.stats->hp, 62.5f);
}

TEST_F(StatsTest, ABurnStopsWithThePauseAndOnAFallenFighter) {
  auto* burn = bot.root->addComponent<fireDamage>();
  burn->dmg = 200;
  // Frames still run at time scale 0 but no scaled time passes, so the burn's timer must stand
  // still.
  e.time().timeScale = 0;
  run(5);
  EXPECT_FLOAT_EQ(bot.stats->hp, 100);
  e.time().timeScale = 1;
  run(2.1f);
  EXPECT_EQ(bot.root->getComponent<Stats>(), nullptr);
  EXPECT_EQ(mc->deathNum, 1);
  run(3);  // the burn ticks on the root without Stats
  EXPECT_EQ(mc->deathNum, 1);
}

}  // namespace
}  // namespace flail::test

// Enemy waves: the story queue (farther spawn point, one opponent per frame), the survival stream
// (one bot at the start and per change of the defeat count, side by the player's x) and the
// trigger area of a scripted chain.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "game/match/main_config.h"
#include "game/opponents/story_spawn_enemy.h"
#include "game/opponents/survival_respawn.h"
#include "game/opponents/trigger_action.h"
#include "support/fixture.h"

namespace flail::test {
namespace {

// Runs the enemy-entry components in small hand-built scenes and checks who appears, where and in
// which frame. This base supplies the engine and the helpers for fighters and plain points; each
// derived fixture's build makes the scene, and must run before anything else in a test. The tests
// then move, destroy or count something and step frames, because the components react during a
// frame and not at the change itself. The story queue and the trigger area are configured on a
// template and then copied, so their fields are filled before the live component starts.
class WavesTest : public ::testing::Test {
 protected:
  GameFixture f;
  Engine& e() { return f.engine(); }

  // A fighter root at `pos` with its main body.
  GameObject* fighter(const std::string& name, Vec2 pos, GameObject** body = nullptr) {
    // The position goes to the root, and the body hangs below it under the name that the tests
    // look up. Tests that need the two apart move the body afterwards.
    GameObject* root = e().createObject(name);
    root->transform().setPosition(pos);
    GameObject* b = e().createObject("_BodyMain", root);
    if (body) *body = b;
    return root;
  }
  GameObject* point(const std::string& name, Vec2 pos) {
    GameObject* p = e().createObject(name);
    p->transform().setPosition(pos);
    return p;
  }
};

// ---- story queue ----

class StoryQueueTest : public WavesTest {
 protected:
  GameObject* hero = nullptr;
  GameObject* roots[3] = {};
  GameObject* bodies[3] = {};
  StorySpawnEnemy* queue = nullptr;

  // The hero and the enemies must exist before the copy at the end, because the queue hides the
  // waiting enemies and finds the hero while it is being created, before any frame has run.
  void build(Vec2 heroPos, Vec2 s1, Vec2 s2) {
    hero = fighter("HERO", heroPos);
    for (int i = 0; i < 3; ++i) roots[i] = fighter("Enemy" + std::to_string(i), {float(i), 0}, &bodies[i]);
    GameObject* holder = e().createTemplateObject("QueueHolder", nullptr);
    auto* q = static_cast<StorySpawnEnemy*>(
        e().attachComponent(holder, *e().types().find(std::type_index(typeid(StorySpawnEnemy)))));
    // The queue is given the main bodies, while it shows and hides their roots. Destroying a body
    // therefore counts as a defeat although the root remains.
    q->Enemys = {bodies[0], bodies[1], bodies[2]};
    q->spawn1 = point("spawn1", s1);
    q->spawn2 = point("spawn2", s2);
    // Keeps the component of the live copy; the one on the template never advances.
    queue = e().instantiate(holder, Vec3{}, 0)->getComponent<StorySpawnEnemy>();
  }
};

TEST_F(StoryQueueTest, OnlyTheFirstIsPresentAndEachNextEntersAtTheFartherPoint) {
  build({-10, 0}, {-12, 0}, {20, 0});
  EXPECT_TRUE(roots[0]->activeSelf());
  EXPECT_FALSE(roots[1]->activeSelf());
  EXPECT_FALSE(roots[2]->activeSelf());
  // build never assigns the hero, so the queue has found it by itself.
  EXPECT_EQ(queue->hero.get(), hero->child("_BodyMain"));
  f.frames(3);
  EXPECT_FALSE(roots[1]->activeSelf()) << "nobody enters while the first is alive";

  e().destroy(bodies[0]);  // between frames: gone at once
  EXPECT_FALSE(roots[1]->activeSelf());
  f.frames(1);
  EXPECT_TRUE(roots[1]->activeSelf()) << "shown in the next frame";
  EXPECT_EQ(roots[1]->transform().position().xy(), (Vec2{20, 0})) << "spawn2 is farther from the player";
  EXPECT_EQ(queue->numEnemy, 1);

  // From x = -10 spawn1 was 2 away and spawn2 30. From x = 18 the distances swap to 30 and 2, so
  // the choice must be made anew for each entry.
  hero->transform().setPosition(Vec2{18, 0});
  e().destroy(bodies[1]);
  f.frames(2);
  EXPECT_TRUE(roots[2]->activeSelf());
  EXPECT_EQ(roots[2]->transform().position().xy(), (Vec2{-12, 0})) << "now spawn1 is farther";

  // The index stays on the last entry, 2, and does not run past the end of the list.
  e().destroy(bodies[2]);
  f.frames(3);
  EXPECT_EQ(queue->numEnemy, 2) << "after the last entry nothing happens";
}

TEST_F(StoryQueueTest, HalfwayGoesToSpawnTwo) {
  // Both points are exactly 8 away, so spawn1 is taken only when it is strictly farther.
  build({0, 0}, {-8, 0}, {0, 8});
  e().destroy(bodies[0]);
  f.frames(2);
  EXPECT_EQ(roots[1]->transform().position().xy(), (Vec2{0, 8}));
}

TEST_F(StoryQueueTest, MeasuresFromTheFighterRootNotTheMainBody) {
  build({-10, 0}, {-12, 0}, {20, 0});
  // The main body flew to the far side; the root is what counts.
  hero->child("_BodyMain")->transform().setPosition(Vec2{25, 0});
  e().destroy(bodies[0]);
  f.frames(2);
  EXPECT_EQ(roots[1]->transform().position().xy(), (Vec2{20, 0}));
}

TEST_F(StoryQueueTest, AnEntryGoneBeforeItsTurnIsSkippedOneFrameLater) {
  build({-10, 0}, {-12, 0}, {20, 0});
  e().destroy(bodies[0]);
  e().destroy(bodies[1]);  // the waiting second opponent is gone too
  // The first frame moves the index from 0 to 1 and finds no body there; the second moves on to 2
  // and shows that fighter.
  f.frames(1);
  EXPECT_EQ(queue->numEnemy, 1) << "one entry per frame";
  EXPECT_FALSE(roots[1]->activeSelf()) << "a fighter without its main body is not brought in";
  EXPECT_FALSE(roots[2]->activeSelf());
  f.frames(1);
  EXPECT_EQ(queue->numEnemy, 2);
  EXPECT_TRUE(roots[2]->activeSelf());
}

// ---- survival stream ----

class SurvivalStreamTest : public WavesTest {
 protected:
  MainConfig* config = nullptr;
  survivalRespawn* stream = nullptr;
  GameObject* heroBody = nullptr;

  void build(float heroX) {
    // The root stays at 0 and just the body takes heroX: unlike the story queue, the stream goes
    // by the main body's position.
    fighter("HERO", {0, 0}, &heroBody);
    heroBody->transform().setPosition(Vec2{heroX, 0});
    // The stream is not handed these points, so their names have to stay as they are.
    point("resp1", {-40, 2});
    point("resp2", {15, 2});
    e().createObject("Joystick");
    e().createObject("Canvas");
    GameObject* cfg = e().createObject("_MainConfig");
    config = cfg->addComponent<MainConfig>();
    stream = cfg->addComponent<survivalRespawn>();
    GameObject* bot = e().createTemplateObject("SurvBot", nullptr);
    // An unusual angle, so that a copy created with zero rotation would be noticed.
    bot->transform().setRotation(30);
    // Set after the component was added but before the first frame, which is when the first bot is
    // made.
    stream->botPrefab = TemplateRef{"SurvBot", bot};
  }
  // Copies are told from the template by the "(Clone)" suffix. They come in the order of the
  // engine's roots, and the spawn-side test relies on the newest being last.
  std::vector<GameObject*> bots() {
    std::vector<GameObject*> out;
    for (GameObject* o : e().roots())
      if (o->name() == "SurvBot(Clone)") out.push_back(o);
    return out;
  }
};

TEST_F(SurvivalStreamTest, FirstBotAtOnceThenOnePerChangeOfTheCount) {
  build(0);
  f.frames(1);
  ASSERT_EQ(bots().size(), 1u) << "the run starts with one bot";
  EXPECT_FLOAT_EQ(bots()[0]->transform().rotation(), 30) << "the template's own rotation";
  f.frames(5);
  EXPECT_EQ(bots().size(), 1u);
  config->deathNum = 1;
  f.frames(1);
  EXPECT_EQ(bots().size(), 2u);
  // The count jumps from 1 to 3 and still brings one bot, so the stream reacts to the change and
  // not to its size.
  config->deathNum = 3;  // two defeats counted in one frame
  f.frames(3);
  EXPECT_EQ(bots().size(), 3u);
}

TEST_F(SurvivalStreamTest, SpawnSideFollowsThePlayersX) {
  struct Case {
    float heroX;
    // The border is x = -27 and belongs to the resp1 side: -27.01 gives resp2 on the right, while
    // -27 and everything tested above it gives resp1 on the left.
    const char* point;
  } cases[] = {{-30, "resp2"}, {-27.01f, "resp2"}, {-27, "resp1"}, {0, "resp1"}, {40, "resp1"}};
  build(0);
  f.frames(1);  // the run's first bot
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heroX);
    heroBody->transform().setPosition(Vec2{c.heroX, 0});
    size_t before = bots().size();
    // One step of the count brings exactly one bot for each case, so the newest can be compared
    // with the expected point.
    config->deathNum += 1;
    f.frames(1);
    std::vector<GameObject*> all = bots();
    // Also guarantees that the list is not empty before back() is used.
    ASSERT_EQ(all.size(), before + 1);
    EXPECT_EQ(all.back()->transform().position().xy(), e().find(c.point)->transform().position().xy());
    EXPECT_EQ(stream->resp.get(), e().find(c.point));
  }
}

// ---- trigger area ----

class TriggerTest : public WavesTest {
 protected:
  GameObject* area = nullptr;
  GameObject* next = nullptr;
  GameObject* mover = nullptr;
  triggerAction* link = nullptr;

  void build(bool falseActive) {
    // The tests pass the same 0.02 to frames, which keeps physics steps and frames in pace.
    e().time().fixedDeltaTime = 0.02f;
    PhysicsWorld::install(e()).setGravity({0, 0});
    next = e().createObject("nextLink");
    next->setActive(false);
    mover = point("mover", {10, 0});
    GameObject* tpl = e().createTemplateObject("area", nullptr);
    auto* rb = static_cast<Rigidbody2D*>(e().attachComponent(tpl, *e().types().find(std::type_index(typeid(Rigidbody2D)))));
    // Kinematic, so contacts do not push the area and its place depends on positionObject alone.
    rb->bodyType = RigidbodyType2D::Kinematic;
    auto* box = static_cast<BoxCollider2D*>(e().attachComponent(tpl, *e().types().find(std::type_index(typeid(BoxCollider2D)))));
    box->isTrigger = true;
    // Two units wide, so around the mover at x = 10 the area covers 9 to 11, and a part at the
    // origin is well outside.
    box->size = {2, 2};
    auto* t = static_cast<triggerAction*>(e().attachComponent(tpl, *e().types().find(std::type_index(typeid(triggerAction)))));
    t->nextObject = next;
    t->falseActive = falseActive;
    t->positionObject = mover;
    area = e().instantiate(tpl, Vec3{0, 0, 0}, 0);
    link = area->getComponent<triggerAction>();
  }
  // The tag is set before the collider exists, so the first contact already sees the right one.
  GameObject* part(const std::string& tag, Vec2 pos) {
    GameObject* p = e().createObject("part");
    p->setTag(tag);
    p->transform().setPosition(pos);
    auto* rb = p->addComponent<Rigidbody2D>();
    rb->gravityScale = 0;
    p->addComponent<CircleCollider2D>()->radius = 0.3f;
    return p;
  }
};

TEST_F(TriggerTest, FiresOnceForAHeroPartWhereTheAreaIsNow) {
  build(false);
  f.frames(2, 0.02f);
  EXPECT_EQ(area->transform().position().xy(), (Vec2{10, 0})) << "travels with positionObject";
  part("Untagged", {10, 0});
  f.frames(3, 0.02f);
  EXPECT_TRUE(area->activeSelf()) << "other tags do nothing";
  EXPECT_FALSE(next->activeSelf());

  // The origin is where the area was created, so this part would fire an area whose trigger had
  // stayed behind.
  GameObject* heroPart = part("Hero", {0, 0});
  f.frames(2, 0.02f);
  EXPECT_TRUE(area->activeSelf()) << "where the area was is not where it is";
  heroPart->transform().setPosition(Vec2{10, 0});
  f.frames(2, 0.02f);
  EXPECT_TRUE(next->activeSelf());
  EXPECT_EQ(e().findAny("area(Clone)"), nullptr) << "removed";
}

TEST_F(TriggerTest, HiddenAtStartWhenAnEarlierLinkShowsIt) {
  build(true);
  // The area hides itself in its first frame but is not destroyed, so an earlier link can still
  // show it.
  f.frames(1, 0.02f);
  EXPECT_FALSE(area->activeSelf());
}

}  // namespace
}  // namespace flail::test

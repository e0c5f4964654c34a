// The physics world on the object model: joints, contact and trigger reports, point queries,
// poses set by code, removal during a frame, settings changed at run time, and pausing.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/physics/physics.h"

namespace flail {
namespace {

// Records the reports its object hears as "enter Ground/Ground" (event, other object, its tag).
struct Probe : Component {
  std::vector<std::string> heard;
  std::vector<std::string>* alsoTo = nullptr;  // outlives the probe
  // Copies of the enter reports, for tests that look at velocities, points and bodies; exits and
  // triggers are kept as text in `heard`.
  std::vector<Collision2D> hits;
  // Acts on collision and trigger enters alike, while removeOtherOnEnter acts on collision enters.
  bool removeSelfOnEnter = false;
  bool removeOtherOnEnter = false;
  // Writes to both lists, so a test can still read the reports after the probe has gone with its
  // object.
  void note(const std::string& s) {
    heard.push_back(s);
    if (alsoTo) alsoTo->push_back(s);
  }
  void OnCollisionEnter2D(const Collision2D& c) override {
    note("enter " + c.gameObject->name() + "/" + c.tag());
    hits.push_back(c);
    // The next line still reads this probe's fields, so destroy has to leave the object in memory
    // until the callback has returned.
    if (removeSelfOnEnter) engine().destroy(&gameObject());
    if (removeOtherOnEnter) engine().destroy(c.gameObject);
  }
  void OnCollisionExit2D(const Collision2D& c) override { note("exit " + c.gameObject->name() + "/" + c.tag()); }
  void OnTriggerEnter2D(Collider2D* o) override {
    note("trigger-enter " + o->gameObject().name());
    if (removeSelfOnEnter) engine().destroy(&gameObject());
  }
  void OnTriggerExit2D(Collider2D* o) override { note("trigger-exit " + o->gameObject().name()); }
};

// Stands in where a reflected field's setter asks for a resolver. The fields set here are an enum
// and a vector, which refer to no object, so null answers are enough.
struct NoRefs : RefResolver {
  GameObject* object(const std::string&) override { return nullptr; }
  GameObject* templateRoot(const std::string&) override { return nullptr; }
};

// Gives each test its own engine with a physics world, plus builders for the usual objects.
// `types` is declared before `engine` and so is destroyed after it. `world` is a borrowed pointer
// that belongs with the current engine; SetUp replaces the two together.
struct PhysicsTest : ::testing::Test {
  TypeRegistry types;
  std::unique_ptr<Engine> engine;
  PhysicsWorld* world = nullptr;

  void SetUp() override {
    log::init(true);
    // Throws away lines logged earlier, so that a test that searches the log finds its own.
    log::drain();
    registerPhysicsComponents(types);
    types.FLAIL_TYPE(Probe);
    engine = std::make_unique<Engine>(types);
    world = &PhysicsWorld::install(*engine);
  }

  // The position is in world space even under a parent: a child made at {3, 20} below a parent at
  // {0, 20} stands at {3, 20}, not {3, 40}.
  GameObject* object(const std::string& name, Vec2 pos, float z = 0, GameObject* parent = nullptr) {
    GameObject* o = engine->createObject(name, parent);
    o->transform().setPosition(Vec3(pos, z));
    return o;
  }
  // A dynamic body with a box collider.
  GameObject* boxBody(const std::string& name, Vec2 pos, Vec2 size, GameObject* parent = nullptr) {
    // `size` is a plain field written after the collider exists; rebuild makes the fixture match
    // it at once, so queries and attachments before the first frame see the right shape.
    GameObject* o = object(name, pos, 0, parent);
    o->addComponent<Rigidbody2D>();
    o->addComponent<BoxCollider2D>()->size = size;
    o->getComponent<BoxCollider2D>()->rebuild();
    return o;
  }
  GameObject* ball(const std::string& name, Vec2 pos, float radius = 0.5f) {
    GameObject* o = object(name, pos);
    // The tag shows up in the other side's report, as in "enter First/Ball", whatever the ball is
    // called.
    o->setTag("Ball");
    o->addComponent<Rigidbody2D>();
    o->addComponent<CircleCollider2D>()->radius = radius;
    o->getComponent<CircleCollider2D>()->rebuild();
    return o;
  }
  // A static box: a collider without a body of its own.
  GameObject* ground(Vec2 pos = {0, 0}, Vec2 size = {20, 1}) {
    GameObject* o = object("Ground", pos);
    o->setTag("Ground");
    o->addComponent<BoxCollider2D>()->size = size;
    o->getComponent<BoxCollider2D>()->rebuild();
    return o;
  }
  // Each frame is 0.02 s and runs one physics step at time scale 1, so 50 frames are one second.
  // The distances and waits in the tests are worked out from this.
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine->frame(0.02f);
  }
  static float dist(Vec2 a, Vec2 b) { return Vec2::distance(a, b); }
  static Vec2 pos(GameObject* o) { return o->transform().position().xy(); }
};

// ---- joints ----

TEST_F(PhysicsTest, HingeHoldsABodyAtItsPivotWhileItSwingsDown) {
  GameObject* pivot = object("Pivot", {0, 5});
  pivot->addComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Static;
  GameObject* arm = boxBody("Arm", {1, 5}, {2, 0.2f});
  auto* hinge = arm->addComponent<HingeJoint2D>();
  // In the arm's own space. The arm is centred on {1, 5} and 2 wide, so its left end at -1 falls
  // on the pivot at {0, 5}. It is set before the bodies are connected, so the joint attaches at
  // that end.
  hinge->anchor = {-1, 0};
  hinge->setConnectedBody(pivot->getComponent<Rigidbody2D>());
  ASSERT_TRUE(hinge->attached());

  frames(100);
  // It swung (it started level, to the right of the pivot) but its end stayed on the pivot.
  EXPECT_LT(pos(arm).y, 4.9f);
  EXPECT_NEAR(dist(arm->transform().transformPoint({-1, 0}), {0, 5}), 0, 0.05f);
  // The centre is 1 from the anchored end and has to stay so however far the arm has swung.
  EXPECT_NEAR(dist(pos(arm), {0, 5}), 1, 0.05f);
  // The transform is the body's pose.
  EXPECT_NEAR(dist(pos(arm), arm->getComponent<Rigidbody2D>()->position()), 0, 1e-4f);
}

TEST_F(PhysicsTest, HingedFigureFallsTogetherUnderGravity) {
  ground({0, -0.5f});
  GameObject* torso = boxBody("Torso", {0, 4}, {0.5f, 1});
  GameObject* head = ball("Head", {0, 4.8f}, 0.25f);
  auto* neck = head->addComponent<HingeJoint2D>();
  neck->anchor = {0, -0.3f};
  neck->setConnectedBody(torso->getComponent<Rigidbody2D>());
  // The neck is at 4.8 - 0.3 = 4.5 in the world, which is 0.5 above the torso's centre at 4. The
  // value is kept now, since the final check needs the anchor as it was before the fall.
  Vec2 neckOnTorso = neck->connectedAnchor;  // auto-configured from the pose at creation
  EXPECT_NEAR(neckOnTorso.y, 0.5f, 1e-4f);

  frames(150);
  EXPECT_LT(pos(torso).y, 2);  // fell to the ground
  // Both anchors are taken back to world space; the joint has held if they are still the same
  // point after the impact.
  Vec2 a = head->transform().transformPoint(neck->anchor);
  Vec2 b = torso->transform().transformPoint(neckOnTorso);
  EXPECT_NEAR(dist(a, b), 0, 0.05f);
}

TEST_F(PhysicsTest, DisabledDistanceJointFreesTheBodyAndEnablingRestoresTheDistance) {
  world->setGravity({0, -9.81f});
  GameObject* holder = object("Holder", {0, 10});
  holder->addComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Static;
  GameObject* weapon = ball("Weapon", {0, 8}, 0.2f);
  auto* rope = weapon->addComponent<DistanceJoint2D>();
  rope->setConnectedBody(holder->getComponent<Rigidbody2D>());
  // From the holder at y 10 to the ball at y 8.
  EXPECT_NEAR(rope->distance, 2, 1e-4f);  // measured at the first attachment

  frames(25);
  EXPECT_NEAR(dist(pos(weapon), {0, 10}), 2, 0.02f);

  rope->setEnabled(false);
  EXPECT_FALSE(rope->attached());
  frames(25);
  // Half a second of free fall from rest is about 1.27 in these steps, which puts the ball near
  // 3.27 from the holder. With fewer frames the bound of 3 would not be reached.
  EXPECT_GT(dist(pos(weapon), {0, 10}), 3);  // fell away

  rope->setEnabled(true);
  EXPECT_TRUE(rope->attached());
  // The ball is more than 3 away at this moment, so measuring again would give a longer rope and
  // the last check would fail.
  EXPECT_NEAR(rope->distance, 2, 1e-4f);  // not re-measured
  frames(150);
  EXPECT_NEAR(dist(pos(weapon), {0, 10}), 2, 0.05f);
}

TEST_F(PhysicsTest, ChangingTheConnectedBodyReattachesTheJoint) {
  world->setGravity({0, 0});
  GameObject* first = object("First", {0, 0});
  first->addComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Static;
  GameObject* second = object("Second", {6, 0});
  second->addComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Static;
  GameObject* weapon = ball("Weapon", {1, 0}, 0.2f);
  auto* rope = weapon->addComponent<DistanceJoint2D>();
  // Otherwise attaching would measure the present distance, 1, and overwrite the 1.5 set below.
  rope->autoConfigureDistance = false;
  rope->distance = 1.5f;
  rope->connectedBody = first->getComponent<Rigidbody2D>();
  // The field was written without setConnectedBody, so switching the joint off and on makes it
  // attach to the new body right away.
  rope->setEnabled(false);
  rope->setEnabled(true);
  frames(100);
  // The ball started 1 away, nearer than the set distance, so the joint has to push as well as
  // pull.
  EXPECT_NEAR(dist(pos(weapon), {0, 0}), 1.5f, 0.05f);

  // A plain field change, the way content and the drive protocol set it.
  rope->connectedBody = second->getComponent<Rigidbody2D>();
  // No call follows the field change; the frames themselves must notice it and attach the joint
  // anew.
  frames(150);
  EXPECT_NEAR(dist(pos(weapon), {6, 0}), 1.5f, 0.05f);
}

TEST_F(PhysicsTest, JointBreaksWhenItsConnectedBodyIsRemoved) {
  GameObject* holder = boxBody("Holder", {0, 10}, {1, 1});
  // Keeps the holder from falling along with the ball, so what happens afterwards is due to the
  // lost joint.
  holder->getComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
  GameObject* weapon = ball("Weapon", {0, 8}, 0.2f);
  auto* rope = weapon->addComponent<DistanceJoint2D>();
  rope->setConnectedBody(holder->getComponent<Rigidbody2D>());
  frames(5);
  // The removal is carried out within the next frame, which is why the checks wait for one.
  engine->destroy(holder);
  frames(1);
  EXPECT_FALSE(rope->attached());
  EXPECT_EQ(world->raw()->GetJointCount(), 0);
  float y = pos(weapon).y;
  // 0.4 s of free fall is about 0.8, enough to pass the 0.5 asked for below.
  frames(20);
  EXPECT_LT(pos(weapon).y, y - 0.5f);  // falls free, not pinned to the world
}

// ---- contacts ----

struct GroundShape {
  const char* name;
  // Gets a bare object named "Ground" and must give it a collider whose surface is at y = 0 below
  // x = 0, because the test checks the contact point against that height.
  void (*make)(GameObject* ground);
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a parameter; without
// it the struct would be shown as raw bytes.
void PrintTo(const GroundShape& g, std::ostream* os) { *os << g.name; }

class ContactTest : public PhysicsTest, public ::testing::WithParamInterface<GroundShape> {};

// Runs once for each shape. The lists are compared whole after the ball has settled, so a second
// enter from another fixture, or an exit and enter from a bounce, fails the test.
TEST_P(ContactTest, OneReportPerTouchWithTheOtherObjectAndItsTag) {
  GameObject* floor = object("Ground", {0, 0});
  floor->setTag("Ground");
  GetParam().make(floor);
  auto* floorProbe = floor->addComponent<Probe>();
  GameObject* b = ball("Ball", {0, 3});
  auto* ballProbe = b->addComponent<Probe>();

  frames(150);  // falls, lands, settles
  EXPECT_EQ(ballProbe->heard, std::vector<std::string>{"enter Ground/Ground"});
  EXPECT_EQ(floorProbe->heard, std::vector<std::string>{"enter Ball/Ball"});
  ASSERT_EQ(ballProbe->hits.size(), 1u);
  // Velocity is the other object's minus one's own: the ball falls, so it sees the floor come up
  // with positive y, and the floor sees the same value with the sign turned. The bottom of the
  // ball drops 2.5, which at a gravity of 9.81 ends at about 7, well over the 5 asked for.
  const Collision2D& seenByBall = ballProbe->hits[0];
  EXPECT_EQ(seenByBall.rigidbody, nullptr);  // the floor has no body of its own
  EXPECT_EQ(seenByBall.otherRigidbody, b->getComponent<Rigidbody2D>());
  EXPECT_EQ(seenByBall.otherCollider, b->getComponent<Collider2D>());
  EXPECT_GT(seenByBall.relativeVelocity.y, 5);  // the floor comes up at the falling ball
  EXPECT_NEAR(seenByBall.point.y, 0, 0.1f);
  EXPECT_GT(seenByBall.normal.y, 0.9f);  // pushes the ball up
  const Collision2D& seenByFloor = floorProbe->hits[0];
  EXPECT_EQ(seenByFloor.rigidbody, b->getComponent<Rigidbody2D>());
  EXPECT_LT(seenByFloor.relativeVelocity.y, -5);

  // Lifted away by code: the touch ends, reported once to each.
  b->transform().setPosition(Vec2(0, 10));
  // Moving the transform does not end the touch by itself; a step has to see the new pose before
  // the exit is reported.
  frames(2);
  EXPECT_EQ(ballProbe->heard.back(), "exit Ground/Ground");
  EXPECT_EQ(floorProbe->heard.back(), "exit Ball/Ball");
  EXPECT_EQ(ballProbe->heard.size(), 2u);
  EXPECT_EQ(floorProbe->heard.size(), 2u);
}

// The box is 1 high and moved to -0.5, so its top is at 0 like the other surfaces. The names made
// by the last lambda become parts of test names, so they have to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ContactTest,
    ::testing::Values(
        GroundShape{"Box", [](GameObject* g) { g->addComponent<BoxCollider2D>()->size = {20, 1}; g->transform().setPosition(Vec2(0, -0.5f)); }},
        // The ball lands on the point where two segments meet: two Box2D contacts, one report.
        GroundShape{"Edge", [](GameObject* g) { g->addComponent<EdgeCollider2D>()->points = {{-10, 0}, {0, 0}, {10, 0}}; }},
        // A concave cup, cut into triangles; the ball lands inside on a seam.
        GroundShape{"ConcavePolygon", [](GameObject* g) {
          // The inner floor is at y = 0 between walls at x = -2 and 2, which leaves room for a
          // ball of radius 0.5 falling at x = 0.
          g->addComponent<PolygonCollider2D>()->points = {{-3, -1}, {3, -1}, {3, 2}, {2, 2}, {2, 0}, {-2, 0}, {-2, 2}, {-3, 2}};
        }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ColliderOnAChildReportsToItsObjectAndToTheBodysObject) {
  ground({0, -0.5f});
  GameObject* fighter = boxBody("Fighter", {0, 3}, {0.5f, 0.5f});
  // Without this the fighter could tip over on its round foot and bring the box down to the
  // ground.
  fighter->getComponent<Rigidbody2D>()->fixedRotation = true;
  GameObject* foot = object("Foot", {0, 2}, 0, fighter);
  // The foot has no body of its own, so its collider joins the fighter's, and one touch is to be
  // heard on both objects.
  foot->addComponent<CircleCollider2D>()->radius = 0.3f;
  auto* bodyProbe = fighter->addComponent<Probe>();
  auto* footProbe = foot->addComponent<Probe>();
  ASSERT_EQ(foot->getComponent<Collider2D>()->attachedRigidbody(), fighter->getComponent<Rigidbody2D>());

  frames(120);
  EXPECT_EQ(footProbe->heard, std::vector<std::string>{"enter Ground/Ground"});
  EXPECT_EQ(bodyProbe->heard, std::vector<std::string>{"enter Ground/Ground"});
  // The foot's centre is 1 below the fighter's and its radius 0.3, while the box reaches down just
  // 0.25, so the box hangs clear at about 1.05.
  EXPECT_NEAR(pos(foot).y, 0.3f, 0.05f);  // the foot, not the box, stands on the ground
}

TEST_F(PhysicsTest, TriggerReportsEnterAndExitAndPushesNothing) {
  GameObject* area = object("Area", {0, 0});
  auto* box = area->addComponent<BoxCollider2D>();
  box->size = {4, 1};
  // Set before rebuild, so the fixture is a sensor from the first step on.
  box->isTrigger = true;
  box->rebuild();
  auto* areaProbe = area->addComponent<Probe>();
  GameObject* b = ball("Ball", {0, 3});
  auto* ballProbe = b->addComponent<Probe>();

  frames(100);
  // The area ends at y = -0.5. Being below -3 shows that the ball was not held up, and that it has
  // left, so the exit must have come too.
  EXPECT_LT(pos(b).y, -3);  // fell through
  EXPECT_EQ(areaProbe->heard, (std::vector<std::string>{"trigger-enter Ball", "trigger-exit Ball"}));
  EXPECT_EQ(ballProbe->heard, (std::vector<std::string>{"trigger-enter Area", "trigger-exit Area"}));
}

TEST_F(PhysicsTest, InactiveObjectsAndDisabledComponentsHearNothing) {
  ground({0, -0.5f});
  GameObject* b = ball("Ball", {0, 1});
  auto* on = b->addComponent<Probe>();
  auto* off = b->addComponent<Probe>();
  // Switched off before the first touch. Both probes sit on the same object, so the reports are
  // filtered for each component and not for the object as a whole.
  off->setEnabled(false);
  frames(60);
  EXPECT_EQ(on->heard.size(), 1u);
  EXPECT_TRUE(off->heard.empty());
}

// ---- removal ----

TEST_F(PhysicsTest, ObjectRemovedByAContactGetsNoMoreReportsAndItsBodyGoes) {
  GameObject* floor = ground({0, -0.5f});
  auto* floorProbe = floor->addComponent<Probe>();
  floorProbe->removeOtherOnEnter = true;
  // Counted before the ball exists, so coming back to this number means the ball's body is gone
  // and nothing else was lost.
  int bodiesBefore = world->raw()->GetBodyCount();
  // A Ref turns false when its object is removed; a plain pointer would dangle and could not be
  // tested.
  Ref<GameObject> first = ball("First", {0, 1});

  frames(60);
  EXPECT_FALSE(first);
  EXPECT_EQ(world->raw()->GetBodyCount(), bodiesBefore);
  EXPECT_EQ(floorProbe->heard, std::vector<std::string>{"enter First/Ball"});  // and no exit: the touch ended by removal

  // Another ball afterwards is reported as usual.
  ball("Second", {0, 1});
  frames(60);
  EXPECT_EQ(floorProbe->heard.back(), "enter Second/Ball");
  EXPECT_EQ(floorProbe->heard.size(), 2u);
}

TEST_F(PhysicsTest, ObjectRemovingItselfAtItsFirstReportHearsNoOtherOfTheSameStep) {
  ground({0, -0.5f});
  GameObject* area = object("Area", {0, -0.2f});
  auto* trig = area->addComponent<BoxCollider2D>();
  trig->size = {4, 0.4f};
  trig->isTrigger = true;
  // Overlapping the floor and the area from the start: both reports come in the first step.
  Ref<GameObject> b = ball("Ball", {0, 0.3f});
  // Lives outside the probe, which is removed with the ball during the frame and takes its own
  // list along.
  std::vector<std::string> heard;
  auto* probe = b->addComponent<Probe>();
  probe->alsoTo = &heard;
  probe->removeSelfOnEnter = true;
  frames(1);
  EXPECT_FALSE(b);
  // Either of the two reports may come first, so the count is checked and not the text. The
  // message shows both if the second gets through.
  EXPECT_EQ(heard.size(), 1u) << (heard.empty() ? "" : heard[0] + " / " + heard.back());
  // Further steps must not bring a late exit for the removed ball.
  frames(5);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_EQ(world->raw()->GetBodyCount(), 3);  // the floor's, the area's and the world's anchor
}

TEST_F(PhysicsTest, RemovingABodyComponentLeavesTheColliderStatic) {
  GameObject* b = ball("Ball", {0, 5});
  frames(5);
  // Removes the component alone; the object and its collider stay.
  engine->destroy(b->getComponent<Rigidbody2D>());
  frames(1);
  Collider2D* c = b->getComponent<Collider2D>();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->attachedRigidbody(), nullptr);
  // Taken after the frame that carried out the removal, so the fall up to then does not count.
  Vec2 p = pos(b);
  frames(20);
  EXPECT_EQ(pos(b), p);
  // The collider must still have a fixture in the world, now as a static one, and not merely exist
  // as a component.
  EXPECT_EQ(world->overlapPoint(p), c);
}

// ---- queries ----

TEST_F(PhysicsTest, PointQueryOrdersByDepthThenNewerFirst) {
  // The squares all cover -1 to 1 around the origin, so depth and age alone decide their order.
  auto square = [&](const char* name, float z, bool trigger = false) {
    GameObject* o = object(name, {0, 0}, z);
    auto* c = o->addComponent<BoxCollider2D>();
    c->size = {2, 2};
    c->isTrigger = trigger;
    c->rebuild();
    return c;
  };
  Collider2D* a = square("A", 0);
  Collider2D* b = square("B", -1);
  Collider2D* c = square("C", -1);
  Collider2D* hidden = square("Hidden", -5);
  // At z = -5 it would lead the list if inactive objects were not left out.
  hidden->gameObject().setActive(false);
  Collider2D* e = square("E", 2, true);

  // Lower z comes first. C and B share z = -1, so the newer C leads; A at 0 follows, and E at 2
  // shows that triggers are found too.
  EXPECT_EQ(world->overlapPointAll({0.5f, 0.5f}), (std::vector<Collider2D*>{c, b, a, e}));
  EXPECT_EQ(world->overlapPoint({0.5f, 0.5f}), c);
  EXPECT_EQ(world->overlapPoint({5, 5}), nullptr);
  EXPECT_TRUE(world->overlapPointAll({5, 5}).empty());

  // Moved by code in this frame (no step since): found where it is now.
  c->gameObject().transform().setPosition(Vec3(10, 0, -1));
  // C now covers x from 9 to 11, and B takes its place at the old point.
  EXPECT_EQ(world->overlapPoint({10.5f, 0}), c);
  EXPECT_EQ(world->overlapPoint({0.5f, 0.5f}), b);
}

TEST_F(PhysicsTest, PointQueryFollowsAMovedPageRootAndScale) {
  GameObject* page = object("Page", {0, 0});
  GameObject* button = object("b_play", {1, 0}, 0, page);
  button->transform().setLocalScale({2, 2, 1});
  auto* c = button->addComponent<BoxCollider2D>();
  EXPECT_EQ(world->overlapPoint({1.9f, 0}), c);  // a unit box, twice the size
  // Moves the button through its parent, to x = 101, where it covers 100 to 102. No frame runs in
  // this test, so the queries themselves have to bring the fixtures up to date.
  page->transform().setPosition(Vec2(100, 0));
  EXPECT_EQ(world->overlapPoint({1, 0}), nullptr);
  EXPECT_EQ(world->overlapPoint({101, 0.9f}), c);
}

TEST_F(PhysicsTest, RaycastFindsTheFirstColliderAlongTheRay) {
  GameObject* near = ground({5, 0}, {1, 4});
  ground({10, 0}, {1, 4});
  // The nearer box is centred on x = 5 and 1 wide, so the ray enters it at 4.5, through a face
  // that looks back along the ray.
  auto hit = world->raycast({0, 0}, {1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit->collider->gameObject(), near);
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.x, -1, 1e-3f);
  // The third argument limits the length: 4 ends short of the face at 4.5.
  EXPECT_FALSE(world->raycast({0, 0}, {1, 0}, 4));
  EXPECT_FALSE(world->raycast({0, 0}, {-1, 0}));
}

// ---- poses and settings ----

TEST_F(PhysicsTest, PoseSetByCodeTeleportsTheBodyAndKeepsItsVelocity) {
  world->setGravity({0, 0});
  GameObject* b = boxBody("Box", {0, 0}, {1, 1});
  auto* rb = b->getComponent<Rigidbody2D>();
  rb->setVelocity({1, 0});
  b->transform().setPosition(Vec2(5, 3));
  b->transform().setRotation(30);
  // The one step starts from the new pose and moves on at the kept speed: 5 + 1 * 0.02 = 5.02.
  frames(1);
  EXPECT_NEAR(rb->position().x, 5.02f, 1e-3f);
  EXPECT_NEAR(rb->position().y, 3, 1e-3f);
  EXPECT_NEAR(rb->rotation(), 30, 1e-3f);
  EXPECT_NEAR(rb->velocity().x, 1, 1e-4f);
}

TEST_F(PhysicsTest, MovingAParentCarriesItsBodiesButAFallingParentDoesNot) {
  world->setGravity({0, 0});
  GameObject* root = object("HERO", {0, 0});
  GameObject* part = boxBody("Part", {1, 0}, {0.5f, 0.5f}, root);
  // The root has no body, so this move can reach the part's body just by way of the hierarchy: 1 +
  // 10 = 11.
  root->transform().setPosition(Vec2(10, 0));  // a spawn move of the whole fighter
  frames(1);
  EXPECT_NEAR(part->getComponent<Rigidbody2D>()->position().x, 11, 1e-4f);

  // A body under a body: the parent falls, the child (no gravity on it) stays where it is.
  world->setGravity({0, -9.81f});
  GameObject* parent = boxBody("Falling", {0, 20}, {1, 1});
  GameObject* child = boxBody("Floating", {3, 20}, {0.5f, 0.5f}, parent);
  child->getComponent<Rigidbody2D>()->gravityScale = 0;
  // The bound is tight. Box2D updates velocity before position, so 50 steps fall 9.81 * 0.0004 *
  // 1275, about 5.003, to just under 15; the exact 4.905 of one second would stop short. A smaller
  // step or fewer frames would fail the check.
  frames(50);
  EXPECT_LT(pos(parent).y, 15);
  EXPECT_NEAR(dist(pos(child), {3, 20}), 0, 1e-4f);
  // Checked on the body as well as the transform: the parent's fall must not be taken for a move
  // made by code, which would carry the child along.
  EXPECT_NEAR(dist(child->getComponent<Rigidbody2D>()->position(), {3, 20}), 0, 1e-4f);
}

TEST_F(PhysicsTest, SettingsChangedAtRunTimeTakeEffectAtTheNextStep) {
  world->setGravity({0, 0});
  GameObject* b = boxBody("Box", {0, 0}, {1, 1});
  auto* rb = b->getComponent<Rigidbody2D>();
  rb->mass = 2;
  frames(1);
  EXPECT_FLOAT_EQ(rb->body()->GetMass(), 2);
  rb->mass = 0.5f;
  frames(1);
  EXPECT_FLOAT_EQ(rb->body()->GetMass(), 0.5f);
  // Acts at once, without a step: impulse 1 on mass 0.5 gives speed 2, which also shows that the
  // new mass is the one in use.
  rb->AddImpulse({1, 0});
  EXPECT_NEAR(rb->velocity().x, 2, 1e-4f);

  // The way content and the drive protocol set values: through the reflected fields.
  const TypeInfo& t = rb->type();
  NoRefs none;
  t.field("bodyType")->set(*rb, "Static", none);
  t.field("velocity")->set(*rb, json::array({0, 3}), none);
  // Read before any frame: velocity passes straight to the body, while bodyType is checked after a
  // step.
  EXPECT_EQ(t.field("velocity")->get(*rb), json::array({0.0f, 3.0f}));
  frames(1);
  EXPECT_EQ(rb->body()->GetType(), b2_staticBody);
  // A name that is not one of the body types is an error and not silently ignored.
  EXPECT_THROW(t.field("bodyType")->set(*rb, "Floating", none), FieldError);
}

TEST_F(PhysicsTest, InactiveObjectsBodiesStandStill) {
  GameObject* b = ball("Ball", {0, 5});
  b->setActive(false);
  // No frame has run since setActive, so the body must be switched off within that call.
  EXPECT_FALSE(b->getComponent<Rigidbody2D>()->body()->IsEnabled());
  frames(20);
  // Compared exactly, as a body that is switched off is not moved at all.
  EXPECT_EQ(pos(b).y, 5);
  EXPECT_EQ(world->overlapPoint({0, 5}), nullptr);
  b->setActive(true);
  frames(20);
  EXPECT_LT(pos(b).y, 4.5f);
}

TEST_F(PhysicsTest, TimeScaleZeroRunsNoSteps) {
  GameObject* b = ball("Ball", {0, 5});
  engine->time().timeScale = 0;
  frames(30);
  // Frames go on while the time scale is 0, but they add nothing to the physics clock.
  EXPECT_EQ(world->stepCount(), 0);
  EXPECT_EQ(pos(b).y, 5);
  engine->time().timeScale = 1;
  frames(30);
  // Exactly 30: the paused frames are not saved up and made good afterwards.
  EXPECT_EQ(world->stepCount(), 30);
  EXPECT_LT(pos(b).y, 5);
}

// ---- bad shapes ----

struct BadShape {
  const char* name;
  // Adds one collider with unusable values to the object; the test finds it by its base type.
  void (*make)(GameObject* o);
  // A part of the error text, not the whole line.
  const char* message;
};

void PrintTo(const BadShape& b, std::ostream* os) { *os << b.name; }

class BadShapeTest : public PhysicsTest, public ::testing::WithParamInterface<BadShape> {};

TEST_P(BadShapeTest, IsReportedWithTheObjectAndMakesNoFixture) {
  GameObject* parent = object("Arena", {0, 0});
  GameObject* o = object("Wall", {0, 0}, 0, parent);
  // Emptied after the objects are made, so what the loop below reads comes from the shape.
  log::drain();
  GetParam().make(o);
  Collider2D* c = o->getComponent<Collider2D>();
  // The bad values were written after the collider was added, so the shape is made again with
  // them. No fixture may remain from the values it had before.
  c->rebuild();
  EXPECT_TRUE(c->fixtures().empty());
  bool found = false;
  for (auto& line : log::drain())
    if (line.level == log::Level::Error && line.text.find("\"Arena/Wall\"") != std::string::npos &&
        line.text.find(GetParam().message) != std::string::npos)
      found = true;
  EXPECT_TRUE(found) << "expected an error naming Arena/Wall and saying: " << GetParam().message;
}

// PolygonInALine has enough points and fails on its area instead. EdgeOfOnePoint gives the same
// point twice, which counts as one.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BadShapeTest,
    ::testing::Values(
        BadShape{"PolygonOfTwoPoints", [](GameObject* o) { o->addComponent<PolygonCollider2D>()->points = {{0, 0}, {1, 0}}; }, "at least 3"},
        BadShape{"PolygonInALine", [](GameObject* o) { o->addComponent<PolygonCollider2D>()->points = {{0, 0}, {1, 0}, {2, 0}}; }, "no area"},
        BadShape{"FlatBox", [](GameObject* o) { o->addComponent<BoxCollider2D>()->size = {1, 0}; }, "size must be above 0"},
        BadShape{"NegativeCircle", [](GameObject* o) { o->addComponent<CircleCollider2D>()->radius = -1; }, "radius must be above 0"},
        BadShape{"EdgeOfOnePoint", [](GameObject* o) { o->addComponent<EdgeCollider2D>()->points = {{1, 1}, {1, 1}}; }, "at least 2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, JointWithoutABodyIsReported) {
  GameObject* o = object("Loose", {0, 0});
  log::drain();
  // The error is expected from adding the joint alone; no frame runs before the log is read.
  o->addComponent<HingeJoint2D>();
  bool found = false;
  for (auto& line : log::drain())
    if (line.text.find("HingeJoint2D on \"Loose\" needs a Rigidbody2D") != std::string::npos) found = true;
  EXPECT_TRUE(found);
}

// ---- scenes one after another ----

// Scenes built in code: "clutter" (many static boxes and a few balls) and "pile" (balls dropped
// on each other onto a floor).
struct CodeScenes : ContentSource {
  // Must be set before a scene is loaded, since calling an empty std::function throws.
  std::function<void(Engine&, const std::string&)> build;
  void loadScene(Engine& e, const std::string& name) override { build(e, name); }
  GameObject* loadTemplate(Engine&, const std::string&) override { return nullptr; }
  // Accepts any name, so it is up to `build` to tell the scenes apart.
  bool hasScene(const std::string&) const override { return true; }
};

TEST_F(PhysicsTest, ASceneAfterAnotherPlaysExactlyAsItDoesOnItsOwn) {
  // Box2D hands out broad-phase proxies from a free list and solves contacts in their order: a
  // world that held the clutter would solve the pile in another order. Replays rely on this.
  auto run = [&](bool clutterFirst) {
    auto scenes = std::make_shared<CodeScenes>();
    scenes->build = [&](Engine&, const std::string& name) {
      if (name == "clutter") {
        // Ten rows of fifteen: the remainder gives the column and the whole-number division the
        // row, so box 17 is at x = 2 * 3 - 20 = -14, y = 2.
        for (int i = 0; i < 150; ++i) ground({float(i % 15) * 3 - 20, float(i / 15) * 2}, {1, 0.5f});
        for (int i = 0; i < 20; ++i) ball("b", {float(i) - 10, 30});
      } else {
        ground({0, -1}, {30, 1});
        // Six to a row, 0.9 apart, which is just the diameter. Each row is shifted by 0.13, so the
        // balls do not stack straight and many contacts form: ball 13 is in row 2, column 1, at x
        // = 0.9 - 2 + 0.26 = -0.84, y = 3.2.
        for (int i = 0; i < 40; ++i) ball("ball" + std::to_string(i), {float(i % 6) * 0.9f - 2 + (i / 6) * 0.13f, float(i / 6) * 1.1f + 1}, 0.45f);
      }
    };
    // GoogleTest has already called SetUp once for this test, so the component types are
    // registered repeatedly in the same registry, which has to accept that.
    SetUp();  // a fresh engine and world
    engine->setContent(scenes);
    if (clutterFirst) {
      engine->loadSceneNow("clutter");
      frames(30);
    }
    engine->loadSceneNow("pile");
    frames(150);
    std::vector<Vec2> out;
    // Picks the pile's balls by the prefix "ball"; those of the clutter are named "b" and do not
    // match. The order of the roots pairs the balls of one run with those of the other.
    for (GameObject* r : engine->roots())
      if (r->name().rfind("ball", 0) == 0) out.push_back(r->getComponent<Rigidbody2D>()->position());
    // Ends this run's engine before the next one starts. `world` must not be used from here until
    // SetUp sets it again; the positions are copies and stay valid.
    engine.reset();
    return out;
  };
  std::vector<Vec2> alone = run(false), after = run(true);
  // Stops the test if a ball is missing, since the loop indexes both lists by the first one's
  // size.
  ASSERT_EQ(alone.size(), 40u);
  ASSERT_EQ(after.size(), 40u);
  for (size_t i = 0; i < alone.size(); ++i) {
    // Exact equality on purpose: a difference in the last bit means the contacts were solved in
    // another way, and it would grow over a longer run.
    EXPECT_EQ(alone[i].x, after[i].x) << "ball" << i;
    EXPECT_EQ(alone[i].y, after[i].y) << "ball" << i;
  }
}

}  // namespace
}  // namespace flail

// Look-ups that keep answers between calls: components by type on an object and in the engine,
// objects by name, and the transform's world map and change stamps. Each kept answer must follow
// every change that could make it wrong.
#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"

namespace flail {
namespace {

struct Part : Component {};
struct Wheel : Part {};
template <int N>
struct Kind : Component {};

struct Lookups : ::testing::Test {
  TypeRegistry types;
  std::unique_ptr<Engine> engine;
  void SetUp() override {
    types.FLAIL_TYPE(Part);
    types.FLAIL_TYPE(Wheel);
    types.add<Kind<0>>("Kind0");
    types.add<Kind<1>>("Kind1");
    types.add<Kind<2>>("Kind2");
    types.add<Kind<3>>("Kind3");
    types.add<Kind<4>>("Kind4");
    types.add<Kind<5>>("Kind5");
    types.add<Kind<6>>("Kind6");
    types.add<Kind<7>>("Kind7");
    types.add<Kind<8>>("Kind8");
    types.add<Kind<9>>("Kind9");
    engine = std::make_unique<Engine>(types);
  }
};

TEST_F(Lookups, GetComponentFollowsAddsAndRemovals) {
  GameObject* o = engine->createObject("car");
  EXPECT_EQ(o->getComponent<Part>(), nullptr);  // a miss is kept too, until something is added
  Wheel* wheel = o->addComponent<Wheel>();
  EXPECT_EQ(o->getComponent<Part>(), wheel) << "a base type finds the derived component";
  EXPECT_EQ(o->getComponent<Wheel>(), wheel);
  Part* part = o->addComponent<Part>();
  EXPECT_EQ(o->getComponent<Part>(), wheel) << "the first match stays the answer";

  engine->frame(0.01f);
  engine->destroy(wheel);  // outside a frame: gone at once
  EXPECT_EQ(o->getComponent<Part>(), part);
  EXPECT_EQ(o->getComponent<Wheel>(), nullptr);

  // A copy answers with its own components, not the original's.
  GameObject* copy = engine->instantiate(o);
  EXPECT_EQ(copy->getComponent<Part>(), copy->components().front().get());
  EXPECT_NE(copy->getComponent<Part>(), part);
}

TEST_F(Lookups, GetComponentOfManyTypesOnOneObject) {
  // More types asked for than the object keeps answers for: older answers make room, and every
  // answer stays right.
  GameObject* o = engine->createObject("many");
  Kind<0>* k0 = o->addComponent<Kind<0>>();
  Kind<3>* k3 = o->addComponent<Kind<3>>();
  Kind<9>* k9 = o->addComponent<Kind<9>>();
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(o->getComponent<Kind<0>>(), k0);
    EXPECT_EQ(o->getComponent<Kind<1>>(), nullptr);
    EXPECT_EQ(o->getComponent<Kind<2>>(), nullptr);
    EXPECT_EQ(o->getComponent<Kind<3>>(), k3);
    EXPECT_EQ(o->getComponent<Kind<4>>(), nullptr);
    EXPECT_EQ(o->getComponent<Kind<5>>(), nullptr);
    EXPECT_EQ(o->getComponent<Kind<6>>(), nullptr);
    EXPECT_EQ(o->getComponent<Kind<7>>(), nullptr);
    EXPECT_EQ(o->getComponent<Kind<8>>(), nullptr);
    EXPECT_EQ(o->getComponent<Kind<9>>(), k9);
  }
  Kind<5>* k5 = o->addComponent<Kind<5>>();
  EXPECT_EQ(o->getComponent<Kind<5>>(), k5);
}

TEST_F(Lookups, ComponentsOfTypeFollowAddsRemovalsAndActivity) {
  GameObject* a = engine->createObject("a");
  GameObject* b = engine->createObject("b");
  EXPECT_TRUE(engine->componentsOf<Part>().empty());
  EXPECT_EQ(engine->findObjectOfType<Part>(), nullptr);
  Part* pb = b->addComponent<Part>();
  Wheel* wa = a->addComponent<Wheel>();
  EXPECT_EQ(engine->componentsOf<Part>(), (std::vector<Part*>{pb, wa})) << "in creation order";
  EXPECT_EQ(engine->componentsOf<Wheel>(), (std::vector<Wheel*>{wa}));

  b->setActive(false);
  EXPECT_EQ(engine->componentsOf<Part>().size(), 2u) << "the list holds inactive ones too";
  EXPECT_EQ(engine->findObjectOfType<Part>(), wa);
  EXPECT_EQ(engine->findObjectsOfType<Part>(), (std::vector<Part*>{wa}));
  b->setActive(true);
  EXPECT_EQ(engine->findObjectOfType<Part>(), pb);

  uint64_t before = engine->componentsVersion();
  engine->destroy(b);
  EXPECT_NE(engine->componentsVersion(), before);
  EXPECT_EQ(engine->componentsOf<Part>(), (std::vector<Part*>{wa}));
  engine->destroy(wa);
  EXPECT_TRUE(engine->componentsOf<Part>().empty());
  EXPECT_TRUE(engine->componentsOf<Wheel>().empty());
}

TEST_F(Lookups, FindTakesEveryKindOfName) {
  GameObject* j = engine->createObject("Joystick");
  const std::string s = "Joystick";
  const char* c = "Joystick";
  std::string_view v = s;
  EXPECT_EQ(engine->find(s), j);
  EXPECT_EQ(engine->find(c), j);
  EXPECT_EQ(engine->find(v), j);
  EXPECT_EQ(engine->find(v.substr(0, 3)), nullptr) << "a prefix is another name";
  j->setName("Stick");
  EXPECT_EQ(engine->find("Joystick"), nullptr);
  EXPECT_EQ(engine->find(std::string_view("Stick")), j);
}

// The world map of a transform, with sin and cos kept per transform, is the map computed from
// scratch, bit for bit, after any rotation, including one copied with a template.
TEST_F(Lookups, WorldMapMatchesAFreshComputation) {
  GameObject* p = engine->createObject("p");
  GameObject* c = engine->createObject("c", p);
  p->transform().setLocalPosition({3, -1, 2});
  p->transform().setLocalScale({2, 0.5f, 1});
  c->transform().setLocalPosition({1, 2, 0.5f});
  auto expectFresh = [](const Transform& t, const Transform& parent) {
    Affine2 want = Affine2::trs(parent.localPosition(), parent.localRotation(), parent.localScale()) *
                   Affine2::trs(t.localPosition(), t.localRotation(), t.localScale());
    Affine2 got = t.localToWorld();
    EXPECT_EQ(got.m00, want.m00);
    EXPECT_EQ(got.m01, want.m01);
    EXPECT_EQ(got.m10, want.m10);
    EXPECT_EQ(got.m11, want.m11);
    EXPECT_EQ(got.tx, want.tx);
    EXPECT_EQ(got.ty, want.ty);
    EXPECT_EQ(got.z, want.z);
  };
  for (float deg : {0.0f, 90.0f, -0.0f, 33.3f, 33.3f, 720.5f, -179.9f, 0.0f}) {
    SCOPED_TRACE(deg);
    p->transform().setLocalRotation(deg);
    c->transform().rotate(7);
    expectFresh(c->transform(), p->transform());
  }
  GameObject* copy = engine->instantiate(p);  // copying writes the rotation without a setter
  expectFresh(copy->children().front()->transform(), copy->transform());
  p->transform().setRotation(45);
  EXPECT_NEAR(c->transform().right().x, std::cos((45 + 56) * kDegToRad), 1e-5);
}

TEST_F(Lookups, ChainVersionTellsRealChangesOnly) {
  GameObject* a = engine->createObject("a");
  GameObject* b = engine->createObject("b");
  GameObject* c = engine->createObject("c", a);
  a->transform().setLocalPosition({1, 0, 0});
  a->transform().setLocalPosition({2, 0, 0});
  b->transform().setLocalPosition({5, 0, 0});
  Transform& t = c->transform();

  // A move to another parent is a change even when neither parent nor child is touched, and
  // whatever the parents' own histories.
  GameObject* d = engine->createObject("d", a);
  uint64_t dv = d->transform().chainVersion();
  d->setParent(b, false);
  EXPECT_NE(d->transform().chainVersion(), dv);

  uint64_t v = t.chainVersion();
  t.setLocalPosition(t.localPosition());
  t.setLocalRotation(t.localRotation());
  t.setLocalScale(t.localScale());
  a->transform().setLocalPosition({2, 0, 0});
  EXPECT_EQ(t.chainVersion(), v) << "setting the values it already has is no change";

  t.setLocalRotation(-0.0f);  // other bits, so a change
  EXPECT_NE(t.chainVersion(), v);
  v = t.chainVersion();
  a->transform().setLocalScale({1, 2, 1});
  EXPECT_NE(t.chainVersion(), v) << "a parent's change is the child's";

  v = t.chainVersion();
  c->setParent(b, false);
  EXPECT_NE(t.chainVersion(), v);
  v = t.chainVersion();
  c->setParent(a, true);
  EXPECT_NE(t.chainVersion(), v);
}

// The kept world map follows every change on the chain: the parent's pose, a grandparent's
// scale, a move to another parent, a copy.
TEST_F(Lookups, KeptWorldMapFollowsTheWholeChain) {
  GameObject* g = engine->createObject("g");
  GameObject* p = engine->createObject("p", g);
  GameObject* q = engine->createObject("q");
  GameObject* c = engine->createObject("c", p);
  c->transform().setLocalPosition({1, 0, 0});
  q->transform().setLocalPosition({0, 10, 0});
  auto fresh = [](const Transform& t) {
    Affine2 m = Affine2::trs(t.localPosition(), t.localRotation(), t.localScale());
    for (const Transform* up = t.parent(); up; up = up->parent())
      m = Affine2::trs(up->localPosition(), up->localRotation(), up->localScale()) * m;
    return m.apply({0, 0});
  };
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const std::vector<Step> steps = {
      {"parent moves", [&] { p->transform().setLocalPosition({2, 3, 0}); }},
      {"parent turns", [&] { p->transform().setLocalRotation(90); }},
      {"grandparent scales", [&] { g->transform().setLocalScale({2, 2, 1}); }},
      {"child moves to another parent", [&] { c->setParent(q, false); }},
      {"the new parent moves", [&] { q->transform().setPosition(Vec2(-4, 1)); }},
      {"back under the first, keeping its place", [&] { c->setParent(p, true); }},
      {"grandparent moves after that", [&] { g->transform().setLocalPosition({0, -5, 0}); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    c->transform().position();  // the map is kept from here
    step.change();
    Vec2 want = fresh(c->transform());
    EXPECT_NEAR(c->transform().position().x, want.x, 1e-5);
    EXPECT_NEAR(c->transform().position().y, want.y, 1e-5);
  }
  GameObject* copy = engine->instantiate(g);
  copy->transform().setLocalPosition({100, 0, 0});
  Vec3 moved = copy->children().front()->children().front()->transform().position();
  EXPECT_NEAR(moved.x, c->transform().position().x + 100, 1e-4) << "a copy's map is its own";
}

// activeInHierarchy is kept between changes; every way an object's own flag or its chain of
// parents changes must show.
TEST_F(Lookups, KeptActivityFollowsFlagsAndParents) {
  GameObject* root = engine->createObject("root");
  GameObject* mid = engine->createObject("mid", root);
  GameObject* leaf = engine->createObject("leaf", mid);
  GameObject* off = engine->createObject("off");
  off->setActive(false);
  struct Step {
    const char* what;
    std::function<void()> change;
    bool leafActive;
  };
  const std::vector<Step> steps = {
      {"all on", [] {}, true},
      {"grandparent off", [&] { root->setActive(false); }, false},
      {"grandparent on", [&] { root->setActive(true); }, true},
      {"moved under an inactive object", [&] { mid->setParent(off); }, false},
      {"that object switched on", [&] { off->setActive(true); }, true},
      {"a loader's flag without hooks", [&] { engine->setActiveFlag(off, false); }, false},
      {"moved back to the root", [&] { mid->setParent(root); }, true},
      {"own flag off", [&] { leaf->setActive(false); }, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    (void)leaf->activeInHierarchy();  // kept from here
    step.change();
    EXPECT_EQ(leaf->activeInHierarchy(), step.leafActive);
    EXPECT_EQ(engine->find("leaf") != nullptr, step.leafActive);
  }
  GameObject* copy = engine->instantiate(root);  // the copy of an inactive leaf is inactive
  EXPECT_FALSE(copy->children().front()->children().front()->activeInHierarchy());
  EXPECT_TRUE(copy->children().front()->activeInHierarchy());
}

// The typed list is brought up to date from the new components alone until one is removed.
TEST_F(Lookups, ComponentsOfTypeAcrossAddsThenRemovals) {
  std::vector<Part*> want;
  for (int i = 0; i < 3; ++i) {
    GameObject* o = engine->createObject("o" + std::to_string(i));
    o->addComponent<Kind<0>>();
    want.push_back(i % 2 ? o->addComponent<Wheel>() : o->addComponent<Part>());
    EXPECT_EQ(engine->componentsOf<Part>(), want);
  }
  engine->destroy(want[1]);
  want.erase(want.begin() + 1);
  GameObject* late = engine->createObject("late");
  want.push_back(late->addComponent<Wheel>());
  EXPECT_EQ(engine->componentsOf<Part>(), want);
  EXPECT_EQ(engine->componentsOf<Wheel>(), (std::vector<Wheel*>{static_cast<Wheel*>(want.back())}));
  engine->destroy(&want.front()->gameObject());
  want.erase(want.begin());
  EXPECT_EQ(engine->componentsOf<Part>(), want);
}

}  // namespace
}  // namespace flail

// The render subsystem over a recording back end: the main camera, screen and world
// coordinates, drawing order, missing sprites, and particle effects.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/components.h"
#include "engine/render/render_system.h"

namespace flail {
namespace {

// Remembers what was drawn, in order, by the tint or text it was drawn with.
class RecordingRenderer : public NullRenderer {
 public:
  using NullRenderer::NullRenderer;
  std::vector<std::string> drawn;
  std::vector<std::pair<Vec2, Vec2>> segments;  // the ends of every line drawn
  Color cleared;
  // Forgets the previous frame, so after several draws the lists hold only what the last one
  // produced, and the tests can compare them whole without clearing anything.
  void beginFrame(Color c) override {
    NullRenderer::beginFrame(c);
    cleared = c;
    drawn.clear();
    segments.clear();
  }
  void drawMesh(const Mesh& m, const Xform2D& xf, Color tint, Space s) override {
    NullRenderer::drawMesh(m, xf, tint, s);
    // The half makes the cast round to nearest: a product landing just under a whole number, such
    // as 69.99, still reads 70 instead of truncating to 69.
    drawn.push_back("mesh r=" + std::to_string(int(tint.r * 100 + 0.5f)));
  }
  void drawText(std::string_view text, const TextStyle& st, const Xform2D& xf, Space s) override {
    NullRenderer::drawText(text, st, xf, s);
    drawn.push_back("text " + std::string(text));
  }
  using NullRenderer::drawLine;
  // Only this overload, with a width and a colour for each end, records. The using declaration
  // keeps the base's other drawLine forms visible, which this override would otherwise hide.
  void drawLine(Vec2 a, Vec2 b, float wa, float wb, Color ca, Color cb, Space s) override {
    NullRenderer::drawLine(a, b, wa, wb, ca, cb, s);
    drawn.push_back("line");
    segments.emplace_back(a, b);
  }
};

// Sets up an engine with a recording renderer for each test. The usual path is to create objects
// through the helpers, call rs->draw, then compare rec->drawn with the expected strings.
class RenderScene : public testing::Test {
 protected:
  RenderScene() : engine(types) {
    log::init(true);
    registerRenderComponents(types);
    auto r = std::make_unique<RecordingRenderer>(1280, 720);
    // The plain pointer is taken before the move, which leaves r empty. Ownership goes to install,
    // so rec only observes and must not be deleted.
    rec = r.get();
    rs = &RenderSystem::install(engine, std::move(r));
    // Takes out what setup logged, so a test that counts errors sees only its own.
    log::drain();
  }
  GameObject* camera(Vec2 at, float size, const std::string& tag = "MainCamera") {
    GameObject* o = engine.createObject("Main Camera");
    o->setTag(tag);
    o->transform().setPosition(Vec3(at, -10));
    Camera* c = engine.addComponent<Camera>(o);
    // This is half the height of the view: size 5 shows ten world units from top to bottom.
    c->orthographicSize = size;
    return o;
  }
  // A sprite renderer told apart by its tint's red channel (percent).
  SpriteRenderer* sprite(int redPercent, int order, float z, const std::string& name = "white_square") {
    // The name carries the percentage too, such as "s10", which lets a test find the object in a
    // log message.
    GameObject* o = engine.createObject("s" + std::to_string(redPercent));
    o->transform().setPosition(Vec3(0, 0, z));
    auto* sr = engine.addComponent<SpriteRenderer>(o);
    sr->sprite.name = name;
    sr->color = {float(redPercent) / 100, 0, 0, 1};
    sr->sortingOrder = order;
    return sr;
  }

  // Declared before the engine because members are built in this order: the registry must exist
  // when the engine's constructor receives it, and it is destroyed after the engine.
  TypeRegistry types;
  Engine engine;
  RecordingRenderer* rec = nullptr;
  RenderSystem* rs = nullptr;
};

TEST_F(RenderScene, ScreenAndWorldAtTwoScreenSizes) {
  camera({2, 1}, 5);
  struct Size { int w, h; };
  for (Size s : {Size{1280, 720}, Size{800, 600}}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    rs->setScreenSize(s.w, s.h);
    EXPECT_EQ(rs->screenSize(), Vec2(float(s.w), float(s.h)));
    // 72 pixels a unit at 1280x720 and 60 at 800x600. The point (3, 0), one unit right of and
    // below the camera, lands at (712, 432) and (460, 360).
    float ppu = float(s.h) / 10;  // ten world units fill the height
    Vec2 centre = rs->worldToScreen({2, 1});
    EXPECT_NEAR(centre.x, s.w / 2.0f, 1e-3f);
    EXPECT_NEAR(centre.y, s.h / 2.0f, 1e-3f);
    Vec2 top = rs->worldToScreen({2, 6});  // the camera's top edge, y grows downwards on screen
    EXPECT_NEAR(top.y, 0, 1e-3f);
    Vec2 p = rs->worldToScreen({3, 0});
    EXPECT_NEAR(p.x, s.w / 2.0f + ppu, 1e-3f);
    EXPECT_NEAR(p.y, s.h / 2.0f + ppu, 1e-3f);
    Vec2 corner = rs->screenToWorld({0, float(s.h)});  // bottom-left pixel corner
    // Half the width is 5 times the aspect ratio: 8.89 units at 1280x720, putting the left edge at
    // x -6.89, and 6.67 at 800x600, putting it at -4.67.
    EXPECT_NEAR(corner.x, 2 - 5.0f * float(s.w) / float(s.h), 1e-4f);
    EXPECT_NEAR(corner.y, -4, 1e-4f);
    Vec2 back = rs->worldToScreen(rs->screenToWorld({123, 456}));
    EXPECT_NEAR(back.x, 123, 1e-2f);
    EXPECT_NEAR(back.y, 456, 1e-2f);
  }
}

TEST_F(RenderScene, MainCameraIsTheActiveTaggedOne) {
  EXPECT_EQ(rs->mainCamera(engine), nullptr);
  EXPECT_EQ(rs->worldToScreen({0, 0}), Vec2(640, 360)) << "no camera: a default view at the origin";
  camera({50, 0}, 5, "Untagged");
  GameObject* off = camera({-50, 0}, 5);
  off->setActive(false);
  // Neither camera qualifies: the first is active but lacks the tag, the second has the tag but
  // its object is inactive.
  EXPECT_EQ(rs->mainCamera(engine), nullptr);
  GameObject* on = camera({7, 0}, 2);
  on->getComponent<Camera>()->backgroundColor = {0.25f, 0.5f, 0.75f, 1};
  ASSERT_EQ(rs->mainCamera(engine), on->getComponent<Camera>());
  // The top pixel row is one orthographic size above the camera's centre, so size 2 at y 0 gives
  // 2.
  EXPECT_NEAR(rs->screenToWorld({640, 0}).y, 2, 1e-4f);
  rs->draw(engine);
  EXPECT_EQ(rec->cleared, (Color{0.25f, 0.5f, 0.75f, 1}));
  EXPECT_EQ(rec->view().center, Vec2(7, 0));
}

// Sprites are created out of drawing order, so the expected list can't come from creation order
// alone. Order -1 comes first, then order 0 from z 5 through z 0 to z -1, then order 2.
TEST_F(RenderScene, DrawOrderIsSortingOrderThenFarthestZThenCreation) {
  camera({0, 0}, 5);
  sprite(10, 2, 0);   // top: highest order
  sprite(20, 0, 0);   // same order and z as 30: created first, drawn first
  sprite(30, 0, 0);
  sprite(40, 0, 5);   // same order, farther away: drawn before the z 0 ones
  sprite(50, -1, -9); // lowest order goes first whatever its z
  sprite(60, 0, -1);  // nearer than z 0
  sprite(70, 0, 0)->setEnabled(false);
  // Order 5 would make this the last mesh, so it would show at the end of the list if inactive
  // objects were drawn.
  sprite(80, 5, 0)->gameObject().setActive(false);

  class Overlay : public ScreenLayer {
   public:
    Overlay(std::string n, int o) : name(std::move(n)), order(o) {}
    void drawScreen(Renderer& r) override { r.drawText(name, {}, {}, Space::Screen); }
    int layerOrder() const override { return order; }
    std::string name;
    int order;
  } hud("hud", 10), back("back", -5), gone("gone", 0);
  // Added before "back" although its order is higher, so the result shows sorting by layerOrder.
  // Layers are passed by address and must outlive every draw that uses them.
  rs->addScreenLayer(&hud);
  rs->addScreenLayer(&back);
  rs->addScreenLayer(&gone);
  rs->removeScreenLayer(&gone);

  rs->draw(engine);
  std::vector<std::string> want{"mesh r=50", "mesh r=40", "mesh r=20", "mesh r=30", "mesh r=60", "mesh r=10",
                                "text back", "text hud"};
  EXPECT_EQ(rec->drawn, want);
}

TEST_F(RenderScene, TextAndLinesTakePartInTheSameOrder) {
  camera({0, 0}, 5);
  GameObject* t = engine.createObject("label");
  auto* tm = engine.addComponent<TextMesh>(t);
  tm->text = "hello";
  // The label is created first, so only its high order can bring it to the end.
  tm->sortingOrder = 500;
  GameObject* l = engine.createObject("rope");
  auto* lr = engine.addComponent<LineRenderer>(l);
  lr->setPosition(0, {0, 0});
  lr->setPosition(1, {1, 1});
  sprite(10, 0, 0);
  rs->draw(engine);
  EXPECT_EQ(rec->drawn, (std::vector<std::string>{"line", "mesh r=10", "text hello"}));
  lr->positions = {{0, 0}};  // a single point draws nothing
  // An empty text records no draw at all, so the sprite is left alone in the second frame.
  tm->text.clear();
  rs->draw(engine);
  EXPECT_EQ(rec->drawn, (std::vector<std::string>{"mesh r=10"}));
}

// An outline drawn under a limb takes the limb's points, also when the limb keeps them in its
// own space, and follows them as they change; its own points are not used.
TEST_F(RenderScene, ALineCanDrawThroughAnotherLinesPoints) {
  camera({0, 0}, 5);
  GameObject* limb = engine.createObject("limb");
  limb->transform().setPosition(Vec2{2, 0});
  auto* lr = engine.addComponent<LineRenderer>(limb);
  // Points are now relative to the object at (2, 0), so (0, 0) and (1, 0) come out as (2, 0) and
  // (3, 0).
  lr->useWorldSpace = false;
  lr->positions = {{0, 0}, {1, 0}};
  // Puts the limb above the outline, so segments[0] is the outline's and segments[1] the limb's.
  lr->sortingOrder = 1;
  GameObject* outline = engine.createObject("outline");
  auto* ol = engine.addComponent<LineRenderer>(outline);
  // Decoys far from the limb: they would turn up in the segments if the outline used its own
  // points.
  ol->positions = {{9, 9}, {8, 8}};
  ol->pointsFrom = lr;
  rs->draw(engine);
  ASSERT_EQ(rec->segments.size(), 2u);
  for (const auto& [a, b] : rec->segments) {
    EXPECT_EQ(a, Vec2(2, 0));
    EXPECT_EQ(b, Vec2(3, 0));
  }
  lr->positions[1] = {0, 1};
  rs->draw(engine);
  ASSERT_EQ(rec->segments.size(), 2u);
  EXPECT_EQ(rec->segments[0].second, Vec2(2, 1)) << "the outline, drawn first, follows the change";
}

TEST_F(RenderScene, MissingSpriteIsLoggedOnceAndDrawsNothing) {
  camera({0, 0}, 5);
  sprite(10, 0, 0, "no_such_sprite");
  sprite(20, 0, 0);
  rs->draw(engine);
  // The second draw would log a second error if the report were made per frame rather than once.
  rs->draw(engine);
  EXPECT_EQ(rec->drawn, (std::vector<std::string>{"mesh r=20"}));
  int errors = 0;
  for (const log::Line& line : log::drain()) {
    if (line.level != log::Level::Error) continue;
    ++errors;
    EXPECT_NE(line.text.find("\"s10\""), std::string::npos) << line.text;
    EXPECT_NE(line.text.find("\"no_such_sprite\""), std::string::npos) << line.text;
  }
  EXPECT_EQ(errors, 1);
}

TEST_F(RenderScene, TextMeshFieldsReadFromContentByName) {
  const TypeInfo* info = types.find("TextMesh");
  ASSERT_NE(info, nullptr);
  GameObject* o = engine.createObject("t");
  auto* tm = engine.addComponent<TextMesh>(o);
  // Setting a field takes a resolver for object references. The fields set here are plain values,
  // so one that finds nothing is enough.
  struct NoRefs : RefResolver {
    GameObject* object(const std::string&) override { return nullptr; }
    GameObject* templateRoot(const std::string&) override { return nullptr; }
  } refs;
  info->field("anchor")->set(*tm, "UpperLeft", refs);
  info->field("alignment")->set(*tm, "Right", refs);
  info->field("fontSize")->set(*tm, 40, refs);
  info->field("characterSize")->set(*tm, 0.1, refs);
  EXPECT_EQ(tm->anchor, TextAnchor::UpperLeft);
  EXPECT_EQ(tm->alignment, TextAlign::Right);
  // Font size 40 times character size 0.1 is 4, and the em size here is a tenth of that.
  EXPECT_NEAR(tm->emSize(), 0.4f, 1e-6f);
  EXPECT_THROW(info->field("anchor")->set(*tm, "Middle", refs), FieldError);
  for (const char* type : {"SpriteRenderer", "TextMesh", "LineRenderer", "ParticleSystem"})
    EXPECT_NE(types.find(type)->field("sortingOrder"), nullptr) << type;
}

// ---- particles ----

class Particles : public RenderScene {
 protected:
  // Adding the component runs Awake at once, before any field can be changed, so a quiet effect
  // has to be stopped afterwards. With the rate at 0, particles come only from what a test asks
  // for.
  ParticleSystem* effect(bool playOnAwake) {
    GameObject* o = engine.createObject("fx");
    o->transform().setPosition(Vec2{3, 4});
    auto* ps = engine.addComponent<ParticleSystem>(o);  // Awake ran with the defaults
    if (!playOnAwake) ps->Stop();
    ps->lifetime = 1;
    ps->emissionRate = 0;
    return ps;
  }
  // The tests mostly pass 0.0625, a sixteenth of a second, which binary floats hold exactly: 16
  // frames add up to exactly one second, with no drift at the boundaries checked.
  void run(int frames, float dt) {
    for (int i = 0; i < frames; ++i) engine.frame(dt);
  }
};

TEST_F(Particles, EmittedParticlesLiveTheirLifetimeThenDie) {
  ParticleSystem* ps = effect(false);
  engine.sendMessage(&ps->gameObject(), "Emit", 5);
  ASSERT_EQ(ps->particleCount(), 5);
  for (const auto& p : ps->particles()) EXPECT_EQ(p.pos, Vec2(3, 4)) << "born at the emitter";
  run(15, 0.0625f);  // 0.9375 s
  EXPECT_EQ(ps->particleCount(), 5);
  for (const auto& p : ps->particles()) EXPECT_GT(Vec2::distance(p.pos, {3, 4}), 0.5f) << "they fly off";
  // The sixteenth frame brings the age to exactly the lifetime of 1, which already counts as dead.
  run(1, 0.0625f);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, RateAndBurstWhilePlayingAndNothingAfterStop) {
  ParticleSystem* ps = effect(false);
  // Long enough that nothing dies during the test, so the count is the total ever emitted.
  ps->lifetime = 100;
  ps->emissionRate = 10;
  ps->burstCount = 3;
  ps->loop = true;
  ps->duration = 1;
  engine.sendMessage(&ps->gameObject(), "Play");
  run(8, 0.0625f);  // half a second: the burst plus five
  EXPECT_EQ(ps->particleCount(), 3 + 5);
  run(8, 0.0625f);  // the next cycle starts with another burst
  EXPECT_EQ(ps->particleCount(), 3 + 10 + 3);
  engine.sendMessage(&ps->gameObject(), "Stop");
  // Another second of playing would add more. The count stays at 16 because stopping ends emission
  // but leaves living particles alone.
  run(16, 0.0625f);
  EXPECT_EQ(ps->particleCount(), 16);
  EXPECT_FALSE(ps->isPlaying());
}

TEST_F(Particles, OneShotEndsAfterItsDurationAndPauseFreezesIt) {
  ParticleSystem* ps = effect(false);
  ps->lifetime = 0.5f;
  ps->emissionRate = 8;
  ps->loop = false;
  ps->duration = 1;
  ps->Play();
  engine.time().timeScale = 0;
  run(10, 0.0625f);
  EXPECT_EQ(ps->particleCount(), 0) << "scaled time stands still";
  engine.time().timeScale = 1;
  // Sixteen frames cover the whole duration of 1 and emit 8 particles at rate 8. With a lifetime
  // of 0.5, the 4 from the first half have died by then.
  run(16, 0.0625f);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 4) << "the last half second's particles";
  run(8, 0.0625f);
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(Particles, GravityPullsAndTheSameSeedReplaysTheEffect) {
  // Each call builds its own engine, so the runs share no random state and differ only by seed.
  auto positions = [](uint64_t seed) {
    TypeRegistry types;
    registerRenderComponents(types);
    Engine e(types);
    e.random().setSeed(seed);
    RenderSystem::install(e, std::make_unique<NullRenderer>());
    GameObject* o = e.createObject("fx");
    auto* ps = e.addComponent<ParticleSystem>(o);
    // Ends any playing begun in Awake, so the 20 particles emitted by hand are the only ones.
    ps->Stop();
    ps->gravity = {0, -10};
    ps->Emit(20);
    for (int i = 0; i < 10; ++i) e.frame(0.05f);
    std::vector<Vec2> out;
    for (const auto& p : ps->particles()) out.push_back(p.pos);
    return out;
  };
  std::vector<Vec2> a = positions(7), b = positions(7), c = positions(8);
  ASSERT_EQ(a.size(), 20u);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  float meanY = 0;
  for (Vec2 p : a) meanY += p.y / 20;
  // Falling for 0.5 s under gravity 10 gives about 1.25 units, while starting velocities in all
  // directions roughly cancel in the mean.
  EXPECT_LT(meanY, -1.0f) << "half a second of gravity 10 outweighs speeds of 1..2 spread all round";
}

TEST_F(Particles, EachParticleIsDrawnShrinkingAndFading) {
  camera({0, 0}, 5);
  ParticleSystem* ps = effect(false);
  ps->startColor = {1, 1, 1, 1};
  ps->endColor = {0, 1, 1, 0};
  ps->Emit(3);
  // Eight frames are half the lifetime of 1, so red has gone halfway from 1 to 0 and each of the
  // three particles records "mesh r=50".
  run(8, 0.0625f);
  rs->draw(engine);
  EXPECT_EQ(rec->drawn, (std::vector<std::string>(3, "mesh r=50")));
}

}  // namespace
}  // namespace flail

// Sprite files: what a good one gives, and where a bad one is reported.
#include <gtest/gtest.h>

#include "engine/core/error.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"

namespace flail {
namespace {

// The first sprite takes the file's own scale and pivot, the second overrides both, so one load
// shows the defaults and the overrides side by side.
TEST(SpriteLibrary, ReadsShapesIntoWorldUnitsAroundThePivot) {
  SpriteLibrary lib;
  lib.loadText(R"({
  "ppu": 100,
  "sprites": {
    "disc": {"shapes": [{"shape": "circle", "radius": 50, "color": "#ff0000"}]},
    "bar": {"pivot": [0, 0], "ppu": 50,
            "shapes": [{"shape": "rect", "center": [50, 0], "size": [100, 20], "color": "#00ff00"}]}
  }
})", "mem.json");
  // A radius of 50 file units at 100 per world unit gives 0.5, and the shape is centred on the
  // pivot, so the box runs from -0.5 to 0.5.
  const Sprite& disc = lib.get("disc");
  EXPECT_NEAR(disc.min.x, -0.5f, 1e-3f);
  EXPECT_NEAR(disc.max.y, 0.5f, 1e-3f);
  EXPECT_EQ(disc.file, "mem.json");
  // Lines count from 1 at the opening brace, which shares its line with the start of the raw
  // string: brace, "ppu", "sprites", then "disc" on the fourth.
  EXPECT_EQ(disc.line, 4);
  EXPECT_EQ(disc.mesh.vertices.front().color, (Rgba8{255, 0, 0, 255}));
  const Sprite& bar = lib.get("bar");  // 100 file units at 50 per world unit, pivot at its left end
  EXPECT_NEAR(bar.min.x, 0.0f, 1e-4f);
  // A centre of 50 and a width of 100 span 0 to 100 file units, and 100 / 50 = 2. At the file's
  // scale of 100 it would be 1, so this also shows that the sprite's own "ppu" wins.
  EXPECT_NEAR(bar.max.x, 2.0f, 1e-4f);
  EXPECT_NEAR(bar.pivot().x, 0.0f, 1e-4f);
  // pivot() is a fraction of the sprite's box, not a position: the box runs from -0.2 to 0.2 in y,
  // so the origin lies halfway up it, at 0.5.
  EXPECT_NEAR(bar.pivot().y, 0.5f, 1e-4f);
  // The two lookups differ on an unknown name: find() answers null, get() throws.
  EXPECT_EQ(lib.find("nope"), nullptr);
  EXPECT_THROW(lib.get("nope"), std::out_of_range);
}

// One bad text and the report it must cause. The name becomes part of the test's name, so it may
// hold only letters, digits and underscores.
struct BadFile {
  const char* name;
  const char* text;
  // Counted from 1 within the text, by its \n escapes and not by how the literal is split over
  // source lines.
  int line;
  // A fragment of the message, so the wording around it is free to change.
  const char* message;
};

class BadSpriteFile : public testing::TestWithParam<BadFile> {};

// Only a ContentError is examined here; an exception of another type leaves the body and fails the
// test by itself. FAIL() returns at once, so the size check runs only after a load that threw.
TEST_P(BadSpriteFile, NamesFileLineAndProblem) {
  const BadFile& c = GetParam();
  SpriteLibrary lib;
  try {
    lib.loadText(c.text, "sprites/bad.json");
    FAIL() << "loaded a bad file";
  } catch (const ContentError& e) {
    EXPECT_EQ(e.file(), "sprites/bad.json");
    EXPECT_EQ(e.line(), c.line) << e.what();
    EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
  }
  EXPECT_EQ(lib.size(), 0u) << "a failing file adds none of its sprites";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadSpriteFile,
    testing::Values(
        BadFile{"broken_json", "{\n \"sprites\": {\n  \"a\": {\"shapes\": [}\n }\n}", 3, "bad JSON"},
        BadFile{"unknown_shape",
                "{\"sprites\": {\n \"ok\": {\"shapes\": [{\"shape\": \"circle\", \"radius\": 1, \"color\": \"#fff000\"}]},\n"
                " \"a\": {\"shapes\": [\n  {\"shape\": \"blob\", \"color\": \"#ffffff\"}]}}}",
                4, "unknown shape kind \"blob\""},
        BadFile{"bad_colour", "{\"sprites\": {\"a\": {\"shapes\": [\n {\"shape\": \"circle\", \"radius\": 5,\n  \"color\": \"red\"}]}}}",
                3, "bad colour \"red\""},
        BadFile{"crossing_polygon",
                "{\"sprites\": {\"bow\": {\"shapes\": [{\"shape\": \"polygon\", \"color\": \"#ffffff\", \"points\": [\n"
                "  [0, 0],\n  [10, 10],\n  [10, 0],\n  [0, 10]]}]}}}",
                4, "edges cross"},
        BadFile{"missing_radius", "{\"sprites\": {\"a\": {\"shapes\": [\n\n {\"shape\": \"capsule\", \"from\": [0,0], \"to\": [1,0], \"color\": \"#ffffff\"}]}}}",
                3, "needs \"radius\""},
        BadFile{"unknown_key", "{\"sprites\": {\"a\": {\"shapes\": [{\"shape\": \"circle\", \"radius\": 5, \"color\": \"#ffffff\",\n \"colour\": \"#ffffff\"}]}}}",
                2, "unknown key \"colour\""},
        BadFile{"see_through_ground",
                "{\"sprites\": {\"a\": {\"shapes\": [{\"shape\": \"stroke\", \"points\": [[0, 0], [9, 9]], \"width\": 1,\n"
                " \"color\": \"#ffffff\", \"over\": \"#10203080\"}]}}}",
                2, "\"over\" of shape \"stroke\" must be an opaque colour"},
        BadFile{"no_shapes", "{\"sprites\": {\n \"empty\": {\"shapes\": []}}}", 2, "has no shapes"}),
    [](const testing::TestParamInfo<BadFile>& i) { return std::string(i.param.name); });

TEST(SpriteLibrary, SecondDefinitionNamesTheFirst) {
  SpriteLibrary lib;
  lib.loadText(R"({"sprites": {"dot": {"shapes": [{"shape": "circle", "radius": 5, "color": "#ffffff"}]}}})", "a.json");
  try {
    lib.loadText("{\"sprites\": {\n\"dot\": {\"shapes\": [{\"shape\": \"circle\", \"radius\": 5, \"color\": \"#ffffff\"}]}}}", "b.json");
    FAIL();
  } catch (const ContentError& e) {
    EXPECT_EQ(e.file(), "b.json");
    EXPECT_EQ(e.line(), 2);
    EXPECT_NE(std::string(e.what()).find("already defined at a.json:1"), std::string::npos) << e.what();
  }
}

// The game's own sprite files load and hold the pieces the menus and fights are built from.
TEST(SpriteLibrary, GameSpritesLoad) {
  SpriteLibrary lib;
  lib.loadFolder(RenderSystem::defaultSpriteFolder());
  for (const char* name : {"white_circle", "white_square", "button", "panel", "head_white", "body_red", "hand_blue",
                           "leg_green", "weapon_flail", "weapon_sword", "weapon_mace"}) {
    // find() and not get(), so a missing sprite fails with its name in the message instead of an
    // exception.
    const Sprite* s = lib.find(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_GT(s->mesh.triangleCount(), 0u) << name;
  }
  const Sprite& circle = lib.get("white_circle");
  EXPECT_NEAR(circle.size().x, 1.0f, 1e-3f);
}

}  // namespace
}  // namespace flail

namespace flail {
namespace {

// A software rasterizer walks every triangle's bounding box, so a filled shape should not be cut
// into triangles that each span the whole shape (a fan from one corner does: a rounded panel of
// 40 corners cost 20 times its area).
TEST(SpriteLibrary, LargeFilledShapesAreCutIntoBandsNotFans) {
  SpriteLibrary lib;
  lib.loadText(R"({"sprites": {
    "panel": {"shapes": [{"shape": "rect", "size": [1000, 600], "radius": 60, "color": "#223344"}]},
    "disc": {"shapes": [{"shape": "circle", "radius": 300, "color": "#223344"}]}
  }})", "mem.json");
  for (const char* name : {"panel", "disc"}) {
    const Mesh& m = lib.get(name).mesh;
    // Sums of the triangles' bounding boxes and of their true areas. A right triangle with its
    // legs along the axes has a box of twice its area, so a good cut comes to about 2 and the
    // limit of 3 leaves room for slivers.
    double boxes = 0, area = 0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      Vec2 a = m.vertices[m.indices[t]].pos, b = m.vertices[m.indices[t + 1]].pos, c = m.vertices[m.indices[t + 2]].pos;
      if (m.vertices[m.indices[t]].color.a == 0 || m.vertices[m.indices[t + 1]].color.a == 0 ||
          m.vertices[m.indices[t + 2]].color.a == 0)
        continue;  // the edge fringe
      float w = std::max({a.x, b.x, c.x}) - std::min({a.x, b.x, c.x});
      float h = std::max({a.y, b.y, c.y}) - std::min({a.y, b.y, c.y});
      boxes += double(w) * h;
      // Half the cross product of two sides; the absolute value makes the winding irrelevant.
      area += std::abs(double((b - a).x) * (c - a).y - double((c - a).x) * (b - a).y) / 2;
    }
    // Fails if the fringe test skipped every triangle, which would leave nothing measured.
    EXPECT_GT(area, 0) << name;
    EXPECT_LT(boxes, 3 * area) << name << ": the triangles' boxes cover " << boxes / area << " times the area";
  }
}

}  // namespace
}  // namespace flail

namespace flail {
namespace {

// A pill: a rounded rectangle whose radius is half its width or height (or more, which is
// clamped). The corners' arcs then meet with no straight piece between them.
TEST(SpriteLibrary, RoundedRectanglesWithTheRadiusAtHalfASideLoad) {
  struct Pill {
    float w, h, radius;
  };
  // Radius at half the width, half the height and half of both (a circle), then 8 where half the
  // height is only 5. In the last, the sizes are written as 55.799999 and 27.900000, so rounding
  // puts the radius a hair over half the height.
  for (Pill p : {Pill{13, 42, 6.5f}, Pill{42, 13, 6.5f}, Pill{20, 20, 10}, Pill{30, 10, 8}, Pill{62, 62 * 0.9f, 27.9f}}) {
    SCOPED_TRACE(std::to_string(p.w) + " x " + std::to_string(p.h) + " r " + std::to_string(p.radius));
    std::string text = "{\"sprites\": {\"pill\": {\"shapes\": [{\"shape\": \"rect\", \"center\": [0, -30], \"size\": [" +
                       std::to_string(p.w) + ", " + std::to_string(p.h) + "], \"radius\": " + std::to_string(p.radius) +
                       ", \"color\": \"#ffffff\", \"outline\": {\"width\": 3, \"color\": \"#000000\"}}]}}}";
    SpriteLibrary lib;
    EXPECT_NO_THROW(lib.loadText(text, "sprites/pill.json"));
    // EXPECT_NO_THROW carries on after a failure. The library is then empty and get() would throw,
    // ending the loop before the other pills were tried.
    if (lib.size() == 1) {
      EXPECT_FALSE(lib.get("pill").mesh.empty());
    }
  }
}

}  // namespace
}  // namespace flail

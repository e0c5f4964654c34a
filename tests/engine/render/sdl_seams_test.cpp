// Opaque shapes drawn by SDL's software driver have no holes inside: a rounded button face,
// placed at many fractions of a pixel, lights every pixel well inside its outline. (The driver
// takes two triangles that make an upright rectangle for a rectangle of its own and rounds its
// corners otherwise than its triangles do, which once left a line of the background showing
// through the hub's buttons where a face's straight middle met its rounded ends.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/mesh.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/tessellate.h"

namespace flail {
namespace {

constexpr int kW = 320, kH = 160;
// SDL's triangles themselves leave a lone pixel unlit here and there along a long shared edge;
// what must not happen is a line.
constexpr int kLongestHole = 2;

// How far the point (x, y) lies inside the rounded rectangle (negative outside), in the same units.
float insideBy(Vec2 p, Vec2 c, Vec2 half, float radius) {
  float qx = std::fabs(p.x - c.x) - (half.x - radius), qy = std::fabs(p.y - c.y) - (half.y - radius);
  float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f);
  return radius - outside;
}

TEST(SdlSoftwareShapes, ARoundedFaceHasNoHolesWhereverItSits) {
  auto r = SdlRenderer::offscreen(kW, kH);
  View view;
  view.halfHeight = kH / 2.0f;  // one world unit a pixel, centred
  view.width = kW;
  view.height = kH;
  const Vec2 half{110, 31};
  const float radius = 20;
  Mesh face;
  tess::Builder(face, 0.25f).convex(tess::roundedRect({0, 0}, half, radius, 0.25f), {255, 0, 0, 255});
  ASSERT_FALSE(face.empty());
  std::string holes;
  for (int i = 0; i < 16; ++i)
    for (int j = 0; j < 16; ++j) {
      const Vec2 at{i / 16.0f + 0.013f * j, j / 16.0f + 0.007f * i};
      r->setView(view);
      r->beginFrame({0, 0, 0, 1});
      r->drawMesh(face, {at, 0, {1, 1}});
      r->endFrame();
      Image img = r->readPixels();
      std::string rows;
      for (int y = 0; y < kH; ++y) {
        int run = 0, longest = 0;
        for (int x = 0; x < kW; ++x) {
          Vec2 world = view.screenToWorld({x + 0.5f, y + 0.5f});
          bool unlit = insideBy(world, at, half, radius) >= 1.5f && img.at(x, y).r < 250;
          run = unlit ? run + 1 : 0;
          longest = std::max(longest, run);
        }
        if (longest > kLongestHole) rows += " " + std::to_string(y) + " (" + std::to_string(longest) + " pixels)";
      }
      if (!rows.empty())
        holes += "placed at (" + std::to_string(at.x) + ", " + std::to_string(at.y) + "): unlit in rows" + rows + "\n";
    }
  EXPECT_EQ(holes, "") << "a line of pixels inside the face left unlit";
}

// A long thin shape on a slant (a wire of the cage's mesh, three pixels wide, across the
// screen) is handed to SDL in pieces, since SDL pays for every pixel of a triangle's bounding
// box; the pieces light the pixels the whole stroke lights, give or take a pixel where SDL
// rounds a cut's corners, and leave no hole along it. A see-through shape of one alpha is never
// cut (SDL would show where its pieces meet).
TEST(SdlSoftwareShapes, ALongThinStrokeIsDrawnInPiecesThatLightTheSamePixels) {
  struct Case {
    const char* what;
    Rgba8 color;
    bool soft;  // with a fringe: its alpha runs out across the edge, so it is cut too
  };
  const Case cases[] = {
      {"an opaque stroke", {200, 180, 255, 255}, true},
      {"a see-through stroke of one alpha", {200, 180, 255, 120}, false},
  };
  View view;
  view.halfHeight = kH / 2.0f;
  view.width = kW;
  view.height = kH;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mesh wire;
    const Vec2 ends[2] = {{-150, -70}, {150, 72}};
    tess::StrokeStyle style;
    style.cap = tess::Cap::Butt;
    tess::Builder b(wire, 0.25f);
    if (c.soft) {
      b.stroke(ends, false, 3, c.color, style);
    } else {  // no fringe: one alpha over the whole shape
      const Vec2 n = Vec2{-142, 300}.normalized() * 1.5f;
      const Vec2 quad[4] = {ends[0] - n, ends[1] - n, ends[1] + n, ends[0] + n};
      b.convex(quad, c.color, 0);
    }
    Image pictures[2];
    for (bool cut : {false, true}) {
      auto r = SdlRenderer::offscreen(kW, kH);
      r->setThinTriangleCuts(cut);
      r->setView(view);
      r->beginFrame({0, 0, 0, 1});
      r->drawMesh(wire, {{0.3f, 0.2f}, 0, {1, 1}});
      r->endFrame();
      pictures[cut] = r->readPixels();
    }
    // Pixels by their centre's distance from the stroke's middle line: within half a pixel of
    // it they are lit (if softly: its fringe reaches in), from three pixels on they are dark
    // (the stroke is 1.5 to each side).
    const Vec2 along = (ends[1] - ends[0]).normalized();
    int lit[2] = {0, 0}, holes = 0, spilt = 0, differ = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const Vec2 w = view.screenToWorld({x + 0.5f, y + 0.5f}) - Vec2{0.3f, 0.2f} - ends[0];
        const float t = w.x * along.x + w.y * along.y;
        const float d = std::fabs(w.x * along.y - w.y * along.x);
        const bool alongIt = t > 2 && t < (ends[1] - ends[0]).length() - 2;
        for (int k = 0; k < 2; ++k) lit[k] += pictures[k].at(x, y).r > 20;
        const int r = pictures[1].at(x, y).r;
        holes += alongIt && d <= 0.5f && r < c.color.r * c.color.a / 255 * 3 / 10;
        spilt += d >= 3 && r > 10;
        differ += pictures[0].at(x, y).r != pictures[1].at(x, y).r;
      }
    ASSERT_GT(lit[0], 600) << "the stroke is drawn";
    EXPECT_EQ(holes, 0) << "pixels on the stroke's middle line left unlit";
    EXPECT_EQ(spilt, 0) << "pixels lit off the stroke";
    EXPECT_NEAR(lit[1], lit[0], lit[0] / 10) << "about as many pixels lit";
    if (!c.soft) {
      EXPECT_EQ(differ, 0) << "not cut: the very same pixels";
    }
  }
}

}  // namespace
}  // namespace flail

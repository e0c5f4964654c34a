// Opaque shapes drawn by SDL's software driver have no holes inside: a rounded button face,
// placed at many fractions of a pixel, lights every pixel well inside its outline. (The driver
// takes two triangles that make an upright rectangle for a rectangle of its own and rounds its
// corners otherwise than its triangles do, which once left a line of the background showing
// through the hub's buttons where a face's straight middle met its rounded ends.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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

// Opaque shapes on an offscreen picture are filled row by row instead of by SDL, and must
// light the very same pixels in the very same colours: triangles of one colour and of three,
// either winding, wide, thin and slanted, sharing edges, reaching past the picture's sides.
TEST(SdlSoftwareShapes, OpaqueShapesFilledRowByRowLightWhatSdlLights) {
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  auto between = [&](float lo, float hi) { return lo + (hi - lo) * float(next() % 100000) / 100000.0f; };
  auto colour = [&] { return Rgba8{uint8_t(next()), uint8_t(next()), uint8_t(next()), 255}; };
  Mesh mesh;
  auto corner = [&](Vec2 p, Rgba8 c) {
    mesh.vertices.push_back({p, {0, 0}, c});
    return uint32_t(mesh.vertices.size() - 1);
  };
  for (int t = 0; t < 400; ++t) {
    const bool oneColour = t % 2 == 0;
    const Rgba8 c = colour();
    const Vec2 a{between(-200, 200), between(-100, 100)};
    Vec2 b, d;
    if (t % 4 == 1) {  // thin and slanted, like a wire
      const Vec2 dir = Vec2{between(-1, 1), between(-1, 1)}.normalized();
      const Vec2 side{-dir.y, dir.x};
      b = a + dir * between(40, 300);
      d = a + side * between(0.3f, 3);
    } else {
      b = a + Vec2{between(-80, 80), between(-80, 80)};
      d = a + Vec2{between(-80, 80), between(-80, 80)};
    }
    const uint32_t i = corner(a, c), j = corner(b, oneColour ? c : colour()), k = corner(d, oneColour ? c : colour());
    mesh.indices.insert(mesh.indices.end(), {i, j, k});
    if (t % 8 == 3) mesh.indices.insert(mesh.indices.end(), {k, j, corner(b + d - a, c)});  // a shared edge
  }
  View view;
  view.halfHeight = kH / 2.0f;
  view.width = kW;
  view.height = kH;
  Image pictures[2];
  for (bool rows : {false, true}) {
    auto r = SdlRenderer::offscreen(kW, kH);
    r->setSpanFills(rows);
    r->setThinTriangleCuts(false);
    r->setView(view);
    r->beginFrame({0.1f, 0.1f, 0.1f, 1});
    r->drawMesh(mesh, {{0.37f, -0.21f}, 0.3f, {1, 1}});
    r->endFrame();
    pictures[rows] = r->readPixels();
  }
  int lit = 0, differ = 0;
  std::string first;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const auto &p = pictures[0].at(x, y), &q = pictures[1].at(x, y);
      lit += p.r != 26 || p.g != 26 || p.b != 26;
      if (p.r != q.r || p.g != q.g || p.b != q.b) {
        if (differ++ == 0) first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
      }
    }
  ASSERT_GT(lit, kW * kH / 2) << "the triangles are drawn";
  EXPECT_EQ(differ, 0) << "pixels differ from SDL's, the first at " << first;
}

// A wire on its tile's ground (the cage's mesh) fades into the ground's colour instead of out
// to clear: every corner opaque, so the software renderer fills it straight in, and it looks as
// the soft wire blended over the ground does, but at its ends, which are cut sharp.
TEST(SdlSoftwareShapes, AStrokeOverItsGroundIsOpaqueAndLooksLikeTheSoftOne) {
  const Rgba8 ground{29, 20, 48, 255}, wire{200, 170, 255, 255};
  const Vec2 ends[2] = {{-120, -60}, {110, 65}};
  tess::StrokeStyle style;
  style.cap = tess::Cap::Butt;
  Mesh tiles[2];
  size_t groundCorners = 0;
  for (int over = 0; over < 2; ++over) {
    tess::Builder b(tiles[over], 0.25f);
    b.convex(tess::roundedRect({0, 0}, {150, 75}, 0, 0.25f), ground);
    groundCorners = tiles[over].vertices.size();
    if (over) b.setEdgeOver(ground);
    b.stroke(ends, false, 1.8f, wire, style);
  }
  for (size_t i = groundCorners; i < tiles[1].vertices.size(); ++i) {
    EXPECT_EQ(tiles[1].vertices[i].color.a, 255) << "a corner of the wire is see-through";
  }
  View view;
  view.halfHeight = kH / 2.0f;
  view.width = kW;
  view.height = kH;
  Image pictures[2];
  for (int over = 0; over < 2; ++over) {
    auto r = SdlRenderer::offscreen(kW, kH);
    r->setView(view);
    r->beginFrame({0, 0, 0, 1});
    r->drawMesh(tiles[over], {{0.3f, 0.2f}, 0, {1, 1}});
    r->endFrame();
    pictures[over] = r->readPixels();
  }
  // SDL cuts every corner to a whole pixel, so two meshes of a wire under two pixels wide light
  // its pixels differently one by one (a stretch of the opaque one may show up to two fifths
  // more or less of it); what must agree is how much of the wire it shows: the light above the
  // ground, in all and summed over blocks of 16 x 16 pixels it crosses.
  const Vec2 along = (ends[1] - ends[0]).normalized();
  constexpr int kBlock = 16;
  std::vector<long> ink[2];
  for (int over = 0; over < 2; ++over) ink[over].assign((kW / kBlock) * (kH / kBlock), 0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const Vec2 w = view.screenToWorld({x + 0.5f, y + 0.5f}) - Vec2{0.3f, 0.2f} - ends[0];
      const float t = w.x * along.x + w.y * along.y;
      const float d = std::fabs(w.x * along.y - w.y * along.x);
      if (t < 2 || t > (ends[1] - ends[0]).length() - 2 || d > 4) continue;  // the ends differ
      for (int over = 0; over < 2; ++over)
        ink[over][(y / kBlock) * (kW / kBlock) + x / kBlock] += pictures[over].at(x, y).r - ground.r;
    }
  long total[2] = {0, 0};
  int strays = 0;
  const long wirePixel = wire.r - ground.r;
  for (size_t i = 0; i < ink[0].size(); ++i) {
    for (int over = 0; over < 2; ++over) total[over] += ink[over][i];
    if (ink[0][i] > 16 * wirePixel && std::abs(ink[1][i] - ink[0][i]) * 2 > ink[0][i]) ++strays;
  }
  ASSERT_GT(total[0], 150 * wirePixel) << "the wire is drawn";
  EXPECT_NEAR(double(total[1]), double(total[0]), 0.1 * double(total[0])) << "the opaque wire shows as much as the soft one";
  EXPECT_EQ(strays, 0) << "stretches of the wire showing half as much again or half as little as the soft one";
}

}  // namespace
}  // namespace flail

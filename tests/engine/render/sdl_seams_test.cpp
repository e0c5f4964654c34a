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

}  // namespace
}  // namespace flail

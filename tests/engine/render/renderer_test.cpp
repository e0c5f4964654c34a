// A sprite that lies wholly off the screen is skipped before its triangles reach the back end;
// one that shows even by its edge is drawn.
#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace flail {
namespace {

Sprite unitSquare() {  // bounds -1..1 around its pivot
  Sprite s;
  s.min = {-1, -1};
  s.max = {1, 1};
  s.mesh.vertices = {{{-1, -1}, {}, {}}, {{1, -1}, {}, {}}, {{1, 1}, {}, {}}, {{-1, 1}, {}, {}}};
  s.mesh.indices = {0, 1, 2, 0, 2, 3};
  return s;
}

struct CullCase {
  const char* what;
  Xform2D xf;
  bool drawn;
};

TEST(Renderer, SkipsOnlySpritesWhollyOffTheScreen) {
  // 1280 x 720 with a half height of 5: the screen shows x -8.89..8.89 and y -5..5
  const CullCase cases[] = {
      {"centre", {{0, 0}, 0, {1, 1}}, true},
      {"right of the screen", {{10.5f, 0}, 0, {1, 1}}, false},
      {"its left edge on the screen", {{9.5f, 0}, 0, {1, 1}}, true},
      {"far above", {{0, 7}, 0, {1, 1}}, false},
      {"below, but scaled up to reach in", {{0, -7}, 0, {3, 3}}, true},
      {"right of the screen, turned 45 degrees", {{10.5f, 0}, 45, {1, 1}}, false},
      {"its corner on the screen once turned 45 degrees", {{9.9f, 0}, 45, {1, 1}}, true},
      {"a page away", {{100, 0}, 0, {1, 1}}, false},
  };
  for (const CullCase& c : cases) {
    SCOPED_TRACE(c.what);
    NullRenderer r(1280, 720);
    View v;
    v.halfHeight = 5;
    r.setView(v);
    r.beginFrame({});
    Sprite s = unitSquare();
    r.drawSprite(s, c.xf);
    EXPECT_EQ(r.stats().meshes, c.drawn ? 1 : 0);
    EXPECT_EQ(r.stats().culled, c.drawn ? 0 : 1);
  }
}

}  // namespace
}  // namespace flail

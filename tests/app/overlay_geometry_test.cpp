// The advert bridge measures a native advert's rectangle against the UI canvas it sits on.
#include <gtest/gtest.h>

#include "app/overlay_geometry.h"
#include "engine/ui/components.h"
#include "support/fixture.h"

namespace flail {
namespace {

TEST(OverlayGeometry, MeasuresARectangleAgainstItsCanvasAndScalesToTheScreen) {
  test::GameFixture f;
  Engine& e = f.engine();
  GameObject* canvas = e.createObject("Canvas");
  e.addComponent<Canvas>(canvas);
  GameObject* slot = e.createObject("adRect", canvas);
  auto* r = e.addComponent<UiRect>(slot);
  // Both anchors meet at the canvas's centre, so the rectangle doesn't stretch with the canvas and
  // its size is exactly 200 by 100.
  r->anchorMin = r->anchorMax = {0.5f, 0.5f};
  r->size = {200, 100};
  GameObject* loose = e.createObject("NotOnACanvas");
  f.frames(1);

  auto* g = e.service<Zn::OverlayGeometry>();
  ASSERT_NE(g, nullptr);
  auto b = g->bounds(slot);
  ASSERT_TRUE(b.has_value());
  Zn::NativeAdParam p = Zn::ConvertNativeParam(*b);
  EXPECT_FLOAT_EQ(p.width, 200);
  EXPECT_FLOAT_EQ(p.height, 100);
  // The left edge is half the canvas less half the width, 640 - 100 = 540; the top edge likewise
  // is 360 - 50 = 310.
  EXPECT_FLOAT_EQ(p.x, 540);
  EXPECT_FLOAT_EQ(p.y, 310);  // from the canvas's top
  EXPECT_FLOAT_EQ(p.winWidth, 1280);
  EXPECT_FLOAT_EQ(p.winHeight, 720);
  Vec2 screen = g->screenSize();
  // The pixels expected below equal the canvas units, which holds only while the fixture's screen
  // matches the 1280 by 720 canvas.
  Zn::PixelBox px = Zn::ScaleToScreen(p, screen.x, screen.y);
  EXPECT_EQ(px.width, 200);
  EXPECT_EQ(px.y, 310);

  // With no canvas above the object, or no object, the result is empty rather than a zero-sized
  // rectangle.
  EXPECT_FALSE(g->bounds(loose).has_value());
  EXPECT_FALSE(g->bounds(nullptr).has_value());
}

}  // namespace
}  // namespace flail

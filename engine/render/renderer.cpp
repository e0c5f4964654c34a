/*
 * Maps world and local positions to output pixels and uses that mapping to cull sprites before the
 * back end sees them. drawSprite asks offScreen, which sends the sprite's corners through
 * toPixels; for world space that reads the view stored by setView, so the view must be set first.
 * Both picture exports build on the back end's readPixels, and NullRenderer just adds to the
 * shared stats.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/sprite.h"

namespace flail {

Vec2 View::worldToScreen(Vec2 w) const {
  // With height 720 and halfHeight 5, k is 72: on a 1280-wide screen, a point one unit right of
  // and above the centre lands at (712, 288).
  float k = pixelsPerUnit();
  return {(w.x - center.x) * k + float(width) / 2, float(height) / 2 - (w.y - center.y) * k};
}

Vec2 View::screenToWorld(Vec2 s) const {
  float k = pixelsPerUnit();
  // k is 0 for a view without height, which would divide by zero below.
  if (k <= 0) return center;
  return {center.x + (s.x - float(width) / 2) / k, center.y + (float(height) / 2 - s.y) / k};
}

// The determinant is negative once toPixels flips y, so the root needs its absolute value.
float Affine::scale() const { return std::sqrt(std::fabs(a * d - b * c)); }

void Renderer::setView(const View& view) {
  view_ = view;
  // The size is resolved once, here; after the output is resized the view must be set again.
  if (view_.width <= 0) view_.width = width();
  if (view_.height <= 0) view_.height = height();
}

void Renderer::drawSprite(const Sprite& sprite, const Xform2D& xf, Color tint, Space space) {
  if (offScreen(sprite, xf, space)) {
    ++stats_.culled;
    return;
  }
  drawMesh(sprite.mesh, xf, tint, space);
}

bool Renderer::offScreen(const Sprite& sprite, const Xform2D& xf, Space space) const {
  int w = width(), h = height();
  if (w <= 0 || h <= 0 || sprite.mesh.empty()) return false;
  Affine m = toPixels(xf, space);
  // the fringe reaches one pixel (or the sprite's fixed feather) past the bounds; one more for
  // the back end's rounding
  float margin = 2 + sprite.mesh.feather * m.scale();
  // Rotation can make any corner the extreme one, so all four are mapped.
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (Vec2 corner : {sprite.min, Vec2{sprite.max.x, sprite.min.y}, sprite.max, Vec2{sprite.min.x, sprite.max.y}}) {
    Vec2 p = m.apply(corner);
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return x1 < -margin || y1 < -margin || x0 > float(w) + margin || y0 > float(h) + margin;
}

bool Renderer::saveScreenshot(const std::string& path) {
  Image img = readPixels();
  std::string error;
  if (img.empty()) {
    log::warnf("screenshot {}: this renderer draws nothing", path);
    return false;
  }
  if (!writePng(path, img, &error)) {
    log::warnf("screenshot failed: {}", error);
    return false;
  }
  return true;
}

bool Renderer::readPixelsBgrx(std::vector<uint8_t>& pixels) {
  Image img = readPixels();
  // On failure `pixels` keeps its old contents.
  if (img.empty()) return false;
  pixels.resize(img.rgba.size());
  for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) {
    pixels[i] = img.rgba[i + 2];
    pixels[i + 1] = img.rgba[i + 1];
    pixels[i + 2] = img.rgba[i];
    pixels[i + 3] = 255;
  }
  return true;
}

Affine Renderer::toPixels(const Xform2D& xf, Space space) const {
  float cs = std::cos(xf.rotation * kDegToRad), sn = std::sin(xf.rotation * kDegToRad);
  // Local -> parent: rotation after scale.
  float a = cs * xf.scale.x, b = sn * xf.scale.x, c = -sn * xf.scale.y, d = cs * xf.scale.y;
  Affine m;
  if (space == Space::Screen) {  // pixels, y down: flip local y
    // At 90 degrees and scale 1, local +x maps to (0, -1), up the screen.
    m = {a, -b, c, -d, xf.position.x, xf.position.y};
  } else {
    float k = view_.pixelsPerUnit();
    Vec2 o = view_.worldToScreen(xf.position);
    // Only the linear part takes k, since worldToScreen has already scaled the position.
    m = {a * k, -b * k, c * k, -d * k, o.x, o.y};
  }
  return m;
}

void NullRenderer::drawMesh(const Mesh& mesh, const Xform2D&, Color, Space) {
  ++stats_.draws;
  ++stats_.meshes;
  // Counted even for a transparent tint, where SdlRenderer returns before counting triangles.
  stats_.triangles += long(mesh.triangleCount());
}

void NullRenderer::drawLine(Vec2, Vec2, float, float, Color, Color, Space) {
  ++stats_.draws;
  ++stats_.lines;
}

void NullRenderer::drawText(std::string_view, const TextStyle&, const Xform2D&, Space) {
  ++stats_.draws;
  ++stats_.texts;
}

void NullRenderer::drawTriangles(std::span<const ColorVertex> vertices, Space) {
  ++stats_.draws;
  ++stats_.triangleLists;
  // Leftover vertices are dropped: 7 count as 2 triangles.
  stats_.triangles += long(vertices.size() / 3);
}

}  // namespace flail

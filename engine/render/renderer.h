#pragma once
// The draw back end: what the renderer components draw through. It knows meshes, lines, text
// and raw triangles, in world space (through an orthographic view) or in screen space (pixels,
// origin at the top-left, y down). It knows nothing of scene objects; drawing order is the
// caller's (RenderSystem sorts the scene's renderers).
//
// Implementations: SdlRenderer (a window, or an offscreen surface) and NullRenderer (headless).
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/image.h"
#include "engine/render/mesh.h"
#include "engine/render/text.h"

namespace flail {

struct Sprite;

enum class Space { World, Screen };

// An orthographic camera: what part of the world fills the screen.
struct View {
  Vec2 center;
  float halfHeight = 5;      // world units from the centre to the top edge
  int width = 0, height = 0; // screen size in pixels; 0 = the renderer's output size

  float pixelsPerUnit() const { return halfHeight > 0 && height > 0 ? float(height) / (2 * halfHeight) : 0; }
  float halfWidth() const { return height > 0 ? halfHeight * float(width) / float(height) : 0; }
  // Screen positions are pixels from the top-left corner, y down.
  Vec2 worldToScreen(Vec2 world) const;
  Vec2 screenToWorld(Vec2 screen) const;
};

// Position, rotation (degrees, counter-clockwise) and scale of something drawn; applied as
// scale, then rotation, then translation. In screen space the position is in pixels and local
// +y still points up the screen.
struct Xform2D {
  Vec2 position;
  float rotation = 0;
  Vec2 scale{1, 1};
};

// A 2x3 affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Pixels per local unit, averaged over directions (sqrt of the area scale).
  float scale() const;
};

struct ColorVertex {
  Vec2 pos;
  Color color;
};

// Counts since beginFrame().
struct RenderStats {
  int draws = 0;   // calls to draw*
  int meshes = 0, lines = 0, texts = 0, triangleLists = 0;
  int batches = 0;  // calls into the back end's own API for triangles
  int fills = 0;    // rectangles of one colour filled instead of drawn as two triangles
  long triangles = 0;
  int culled = 0;   // sprites skipped because they lay wholly off the screen
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  // Starts a frame: clears to `clear` and resets the stats.
  virtual void beginFrame(Color clear) = 0;
  // A view with width or height 0 takes the output size.
  void setView(const View& view);
  const View& view() const { return view_; }
  // Output size in pixels.
  virtual int width() const = 0;
  virtual int height() const = 0;

  // A mesh with its vertex colours multiplied by `tint`.
  virtual void drawMesh(const Mesh& mesh, const Xform2D& xf, Color tint = {}, Space space = Space::World) = 0;
  // A sprite whose bounds lie wholly off the screen is skipped (counted in stats().culled): a
  // scene may hold far more pictures than it shows, such as the hub's pages side by side.
  void drawSprite(const Sprite& sprite, const Xform2D& xf, Color tint = {}, Space space = Space::World);
  // Whether a sprite drawn so lies wholly outside the output, fringe and a pixel included.
  bool offScreen(const Sprite& sprite, const Xform2D& xf, Space space) const;
  // A straight line with flat ends; width in world units or pixels. Lines thinner than a pixel
  // are drawn one pixel wide and fainter.
  void drawLine(Vec2 a, Vec2 b, float width, Color color, Space space = Space::World) {
    drawLine(a, b, width, width, color, color, space);
  }
  // The same, tapering from widthA and colorA at `a` to widthB and colorB at `b`.
  virtual void drawLine(Vec2 a, Vec2 b, float widthA, float widthB, Color colorA, Color colorB,
                        Space space = Space::World) = 0;
  // UTF-8 text; "\n" breaks lines. The anchor point of the style sits at xf.position.
  virtual void drawText(std::string_view text, const TextStyle& style, const Xform2D& xf,
                        Space space = Space::World) = 0;
  // Triangles, three vertices each, positions in the given space.
  virtual void drawTriangles(std::span<const ColorVertex> vertices, Space space = Space::Screen) = 0;
  // Finishes the frame and shows it.
  virtual void endFrame() = 0;

  // The picture drawn so far this frame (call before endFrame(); an offscreen renderer also
  // keeps the last frame after it). Opaque RGBA. Empty when the back end draws nothing.
  virtual Image readPixels() = 0;
  // The same picture into `pixels` (resized to width x height x 4 bytes, rows top to bottom) as
  // the back end keeps it: bytes blue, green, red, then one that is not alpha. No conversion and,
  // once `pixels` has its size, no allocation: what the video export reads every frame. False
  // when the back end draws nothing.
  virtual bool readPixelsBgrx(std::vector<uint8_t>& pixels);
  // readPixels() into a PNG file. Returns false (and logs why) on failure.
  bool saveScreenshot(const std::string& path);

  const RenderStats& stats() const { return stats_; }

  // Local-to-pixel map of a transform in a space under the current view.
  Affine toPixels(const Xform2D& xf, Space space) const;

 protected:
  View view_;
  RenderStats stats_;
};

// Headless: counts draw calls, draws nothing.
class NullRenderer : public Renderer {
 public:
  NullRenderer(int width = 1280, int height = 720) : width_(width), height_(height) {}
  void beginFrame(Color) override { stats_ = {}; }
  int width() const override { return width_; }
  int height() const override { return height_; }
  void drawMesh(const Mesh& mesh, const Xform2D&, Color, Space) override;
  using Renderer::drawLine;
  void drawLine(Vec2, Vec2, float, float, Color, Color, Space) override;
  void drawText(std::string_view, const TextStyle&, const Xform2D&, Space) override;
  void drawTriangles(std::span<const ColorVertex> vertices, Space) override;
  void endFrame() override {}
  Image readPixels() override { return {}; }

 private:
  int width_, height_;
};

}  // namespace flail

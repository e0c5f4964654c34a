#pragma once
// The SDL2 back end: every draw becomes triangles for SDL_RenderGeometry, batched while the
// texture stays the same, shapes split into their opaque and their translucent triangles (see
// ShapeBatch). Works with any SDL renderer driver, including "software" (which is what runs
// under Xvfb and in the offscreen mode). Its work is in four files: sdl_renderer.cpp (setup and
// the draw calls), sdl_batch.cpp (the batches), sdl_span_fill.cpp (opaque triangles filled row
// by row) and sdl_recording.cpp (the SDL calls, made or recorded, and SdlPlayback).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/renderer.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;
struct SDL_Rect;
struct SDL_Color;

namespace flail {

// One frame of a recording SdlRenderer: the SDL calls it would have made, with copies of what
// they draw from (vertices, glyph pages), for an SdlPlayback to make on another thread.
struct SdlFrame;
// A glyph page as it stood at one version, which recorded frames draw text from.
struct SdlPageCopy;

class SdlRenderer : public Renderer {
 public:
  struct Options {
    std::string driver;  // SDL render driver name ("software", "opengl", ...); empty: SDL's choice
    bool vsync = false;
    TextEngine* text = nullptr;  // nullptr: TextEngine::shared()
  };

  // Draws into a window the caller created (and destroys after this).
  // Throws FatalError when SDL cannot make a renderer for it.
  explicit SdlRenderer(SDL_Window* window) : SdlRenderer(window, Options()) {}
  SdlRenderer(SDL_Window* window, const Options& options);
  // Draws into its own RGBA surface of the given size; needs no window or video subsystem.
  static std::unique_ptr<SdlRenderer> offscreen(int width, int height, TextEngine* text = nullptr);
  // Draws nothing itself: records each frame's SDL calls, to be taken with takeFrame() and made
  // by an SdlPlayback (the same pixels as offscreen() would draw), so that the dear part of
  // drawing, SDL's, can run on other threads while this one goes on. Text is laid out and
  // rasterized here, on the calling thread. It keeps no picture: readPixels() gives none.
  static std::unique_ptr<SdlRenderer> recording(int width, int height, TextEngine* text = nullptr);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  SDL_Renderer* sdl() const { return renderer_; }
  // Off: every shape goes to SDL as triangles, never as a rectangle fill (which must light the
  // very same pixels: what the tests compare).
  void setRectangleFills(bool on) { fillRectangles_ = on; }
  // Off: a long thin triangle goes to SDL whole, not in pieces (which must light about the same
  // pixels: what the tests compare).
  void setThinTriangleCuts(bool on) { cutThin_ = on; }
  // Off: opaque shapes on an offscreen picture go to SDL; on, they are filled here row by row
  // (the very same pixels: what the tests compare). SDL's software driver tests every pixel of a
  // triangle's box, which for a thin slanted one is mostly outside it.
  void setSpanFills(bool on) { spanFills_ = on; }
  // The name of the SDL driver in use ("software", "opengl", ...).
  std::string driverName() const;

  void beginFrame(Color clear) override;
  int width() const override;
  int height() const override;
  void drawMesh(const Mesh& mesh, const Xform2D& xf, Color tint = {}, Space space = Space::World) override;
  using Renderer::drawLine;
  void drawLine(Vec2 a, Vec2 b, float widthA, float widthB, Color colorA, Color colorB,
                Space space = Space::World) override;
  void drawText(std::string_view text, const TextStyle& style, const Xform2D& xf,
                Space space = Space::World) override;
  void drawTriangles(std::span<const ColorVertex> vertices, Space space = Space::Screen) override;
  void endFrame() override;
  Image readPixels() override;
  bool readPixelsBgrx(std::vector<uint8_t>& pixels) override;
  // What a recording renderer recorded since the last call (beginFrame() to endFrame()); null
  // for one that draws.
  std::shared_ptr<const SdlFrame> takeFrame();

 private:
  struct PageTexture {
    SDL_Texture* texture = nullptr;  // none when recording
    int version = -1;
    bool used = false;  // drawn from since the last beginFrame
  };
  // What a batch draws from: nothing, the white texel, or an atlas page (its id + 1).
  using TextureKey = uint64_t;
  static constexpr TextureKey kUntextured = 0, kWhite = 1;
  SdlRenderer(SDL_Surface* target, TextEngine* text);
  SdlRenderer(int width, int height, TextEngine* text);  // recording
  void setup();
  // Makes the next vertices go to `texture`'s batch; flushes the current one when it differs.
  void use(TextureKey texture);
  void flush();
  // The texture of an atlas page, brought up to date with the page's glyphs.
  TextureKey pageTexture(size_t page);
  // The SDL calls, made at once or recorded.
  void sdlClear(Color clear);
  void sdlBlendMode(int mode);
  void sdlGeometry(TextureKey texture, const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount);
  void sdlFill(const SDL_Rect& rect, const SDL_Color& color, int mode);
  void dropStaleTextures();
  void push(Vec2 p, Color c, Vec2 uv = {});
  const TextLayout& layoutOf(std::string_view text, const TextStyle& style);

  // Shape triangles (meshes, lines, raw triangles) wait in two lists: the opaque ones, drawn
  // without blending, and the translucent ones, drawn after them with a white texel as their
  // texture. Both are for SDL's software driver, whose untextured blended triangle goes through
  // a surface of its own (an allocation and a blit per triangle, which was most of the cost of
  // a frame), while a textured one blends straight into the target.
  // An opaque triangle may only go ahead of waiting translucent ones it does not overlap, or
  // that are all of its own colour (a colour blended over itself stays the same, to within a
  // unit: so the fringe of a shape may go after the shape's next piece). Otherwise both lists
  // go to SDL first. Overlap is judged on a coarse grid of screen cells, each knowing the
  // colour of the waiting translucent triangles over it.
  struct ShapeBatch {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
  };
  ShapeBatch unpaired_;  // a batch as handed to SDL (see submitShapes)
  // A vertex of the mesh being drawn, once copied into a batch: where, and in which generation
  // of the batches (a flush starts a new one).
  struct Slot {
    uint32_t generation = 0;
    int index = 0;
  };
  void flushShapes();
  void flushTextured();
  // Hands a shape batch to SDL as triangles, except that two in a row making an upright
  // rectangle of one colour go as a filled rectangle: SDL's software driver fills a rectangle
  // several times faster than it draws the two triangles (the end screen's shade over the whole
  // picture cost 13 ms as triangles), and lights the same pixels in the same colours.
  void submitShapes(const ShapeBatch& batch, TextureKey texture, bool blended);
  // Queues the triangle v[idx[0]], v[idx[1]], v[idx[2]] (screen pixels, SDL colours) of the
  // mesh being drawn; the slots map the mesh's vertices to their copies in either batch.
  void shapeTriangle(const SDL_Vertex* v, const int* idx, Slot* opaqueSlots, Slot* blendedSlots);
  // Grid cells covered by the bounding box of three points, clamped to the screen.
  struct CellBox {
    int x0, y0, x1, y1;
  };
  CellBox cellsOf(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) const;

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // offscreen target, owned
  bool spanFills_ = true;
  TextEngine* text_;
  SDL_Texture* white_ = nullptr;         // one white texel: translucent triangles are drawn with it
  TextureKey batchTexture_ = kUntextured;  // of the textured batch
  std::vector<SDL_Vertex> vertices_;     // the textured batch
  std::vector<int> indices_;
  ShapeBatch opaque_, blended_;
  uint32_t generation_ = 1;               // of the shape batches
  struct Cell {
    uint32_t generation = 0;  // current (== generation_) when a waiting translucent triangle covers it
    uint32_t color = 0;       // their colour, 0xRRGGBB, or kMixed
  };
  std::vector<Cell> blendedCells_;
  int gridW_ = 0, gridH_ = 0;
  std::vector<SDL_Vertex> meshVertices_;  // the current mesh in pixels
  std::vector<Slot> slots_;               // two per mesh vertex: opaque, translucent
  std::unordered_map<uint64_t, PageTexture> pages_;  // by atlas page id
  // Layouts of the texts drawn lately, by text and style; emptied when it grows large.
  std::unordered_map<std::string, TextLayout> layouts_;
  std::string layoutKey_;
  bool inFrame_ = false;
  bool fillRectangles_ = true;
  bool cutThin_ = true;
  friend class SdlPlayback;
  // Recording: the output's size, the frame being recorded, the last copy of each glyph page,
  // and the vertices last copied into the frame (a batch handed over in pieces is copied once).
  int recordW_ = 0, recordH_ = 0;
  std::shared_ptr<SdlFrame> recorded_;
  std::unordered_map<uint64_t, std::shared_ptr<const SdlPageCopy>> pageCopies_;
  const SDL_Vertex* copiedFrom_ = nullptr;
  int copiedCount_ = 0;
  uint32_t copiedAt_ = 0;
};

// Makes the calls of recorded frames (SdlRenderer::recording) on an ARGB8888 surface of its own,
// on whichever thread plays it (one at a time).
class SdlPlayback {
 public:
  SdlPlayback(int width, int height);
  ~SdlPlayback();
  SdlPlayback(const SdlPlayback&) = delete;
  SdlPlayback& operator=(const SdlPlayback&) = delete;
  void play(const SdlFrame& frame);
  // The picture as SdlRenderer::readPixelsBgrx gives it.
  bool readPixelsBgrx(std::vector<uint8_t>& pixels);

 private:
  struct Page {
    SDL_Texture* texture = nullptr;
    int version = -1;
  };
  std::unique_ptr<SdlRenderer> target_;       // an offscreen one: its surface, SDL renderer, white texel
  std::unordered_map<uint64_t, Page> pages_;  // glyph page textures, by texture key
};

}  // namespace flail

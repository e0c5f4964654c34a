#pragma once
// The SDL2 back end: every draw becomes triangles for SDL_RenderGeometry, batched while the
// texture stays the same. Works with any SDL renderer driver, including "software" (which is
// what runs under Xvfb and in the offscreen mode).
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

namespace flail {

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
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  SDL_Renderer* sdl() const { return renderer_; }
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

 private:
  struct PageTexture {
    SDL_Texture* texture = nullptr;
    int version = -1;
    bool used = false;  // drawn from since the last beginFrame
  };
  SdlRenderer(SDL_Surface* target, TextEngine* text);
  void setup();
  // Makes the next vertices go to `texture`'s batch; flushes the current one when it differs.
  void use(SDL_Texture* texture);
  void flush();
  // The texture of an atlas page, brought up to date with the page's glyphs.
  SDL_Texture* pageTexture(size_t page);
  void dropStaleTextures();
  void push(Vec2 p, Color c, Vec2 uv = {});
  const TextLayout& layoutOf(std::string_view text, const TextStyle& style);

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // offscreen target, owned
  TextEngine* text_;
  SDL_Texture* batchTexture_ = nullptr;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::unordered_map<uint64_t, PageTexture> pages_;  // by atlas page id
  // Layouts of the texts drawn lately, by text and style; emptied when it grows large.
  std::unordered_map<std::string, TextLayout> layouts_;
  std::string layoutKey_;
  bool inFrame_ = false;
};

}  // namespace flail

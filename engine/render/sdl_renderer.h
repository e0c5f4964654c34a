#pragma once
// The SDL2 back end: every draw becomes triangles for SDL_RenderGeometry, batched while the
// texture stays the same. Works with any SDL renderer driver, including "software" (which is
// what runs under Xvfb and in the offscreen mode).
#include <memory>
#include <string>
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
  explicit SdlRenderer(SDL_Window* window, const Options& options = {});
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
  void drawMesh(const Mesh& mesh, const Xform2D& xf, Color tint, Space space) override;
  void drawLine(Vec2 a, Vec2 b, float width, Color color, Space space) override;
  void drawText(std::string_view text, const TextStyle& style, const Xform2D& xf, Space space) override;
  void drawTriangles(std::span<const ColorVertex> vertices, Space space) override;
  void endFrame() override;
  Image readPixels() override;

 private:
  struct PageTexture {
    SDL_Texture* texture = nullptr;
    int version = -1;
  };
  SdlRenderer(SDL_Surface* target, TextEngine* text);
  void setup();
  // Makes the next vertices go to `texture`'s batch; flushes the current one when it differs.
  void use(SDL_Texture* texture);
  void flush();
  SDL_Texture* pageTexture(size_t page);
  void dropStaleTextures();

  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // offscreen target, owned
  TextEngine* text_;
  SDL_Texture* batchTexture_ = nullptr;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  std::unordered_map<uint64_t, PageTexture> pages_;  // by atlas page id
  uint64_t textGeneration_ = 0;
};

}  // namespace flail

#pragma once
// What the files of the SDL back end share: sdl_renderer.cpp draws, sdl_batch.cpp batches the
// shapes, sdl_span_fill.cpp fills opaque triangles row by row, sdl_recording.cpp makes the SDL
// calls or records them, and plays recorded frames. Nothing outside engine/render includes it.
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/sdl_renderer.h"

// Their helpers are in flail::sdl (each file says `using namespace sdl;`).
namespace flail {

namespace sdl {

// A batch is handed to SDL once it holds this many vertices, whatever comes next.
inline constexpr size_t kBatchVertices = 16384;
// Side of a cell of the overlap grid, in pixels (a power of two).
inline constexpr int kCellShift = 4;

inline SDL_Color toSdl(Color c) {
  // Rounds half up, as lround would; exact in double for every float.
  auto ch = [](float v) { return Uint8(double(clampf(v, 0, 1)) * 255.0 + 0.5); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

inline bool sameColor(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// A texture for a glyph page of the TextEngine.
SDL_Texture* pageTextureFor(SDL_Renderer* renderer);

}  // namespace sdl

struct SdlPageCopy {
  int version = 0;
  int pitch = 0;
  std::vector<uint8_t> pixels;
};

struct SdlFrame {
  struct Call {
    enum Kind : uint8_t { Clear, BlendMode, Geometry, Fill };
    explicit Call(Kind k) : kind(k) {}
    Kind kind;
    SDL_Color color{};
    int mode = 0;           // BlendMode, Fill: an SDL_BlendMode
    SDL_Rect rect{};        // Fill
    uint64_t texture = 0;   // Geometry: a texture key
    std::shared_ptr<const SdlPageCopy> page;  // Geometry from a glyph page: the page
    uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
  };
  std::vector<Call> calls;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  std::vector<uint64_t> livePages;  // texture keys of the glyph pages that still exist
};

}  // namespace flail

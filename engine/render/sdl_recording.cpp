// The SDL calls of an SdlRenderer, made at once or recorded into an SdlFrame, and SdlPlayback,
// which makes the calls of recorded frames on a surface of its own.
#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/core/error.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/sdl_shared.h"
#include "engine/render/sdl_span_fill.h"

namespace flail {

using namespace sdl;

namespace {

// Leaves the draw blend mode at BLEND, the state the other drawing code expects to find. The clear
// ignores the alpha of c, so the picture starts out opaque.
void clearTo(SDL_Renderer* renderer, SDL_Color c) {
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
  SDL_RenderClear(renderer);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

// The draw blend mode stays at mode afterwards. submitShapes passes the mode its batch is already
// drawn in, so the triangles that follow a fill are blended as before.
void fillRect(SDL_Renderer* renderer, const SDL_Rect& rect, const SDL_Color& c, int mode) {
  SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BlendMode(mode));
  SDL_RenderFillRect(renderer, &rect);
}

}  // namespace

// Creates no SDL renderer: a non-null recorded_ is what sends each sdl* call into the frame, and
// recordW_ and recordH_ stand in for an output size.
SdlRenderer::SdlRenderer(int width, int height, TextEngine* text)
    : text_(text ? text : &TextEngine::shared()), recordW_(width), recordH_(height) {
  recorded_ = std::make_shared<SdlFrame>();
  vertices_.reserve(kBatchVertices + 64);
  indices_.reserve(kBatchVertices * 2);
}

std::unique_ptr<SdlRenderer> SdlRenderer::recording(int width, int height, TextEngine* text) {
  if (width <= 0 || height <= 0)
    throw FatalError("recording renderer size must be positive, got " + std::to_string(width) + "x" + std::to_string(height));
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(width, height, text));
}

void SdlRenderer::sdlClear(Color clear) {
  SDL_Color c = toSdl(clear);
  if (!recorded_) return clearTo(renderer_, c);
  SdlFrame::Call call(SdlFrame::Call::Clear);
  call.color = c;
  recorded_->calls.push_back(call);
}

void SdlRenderer::sdlBlendMode(int mode) {
  if (!recorded_) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BlendMode(mode));
    return;
  }
  SdlFrame::Call call(SdlFrame::Call::BlendMode);
  call.mode = mode;
  recorded_->calls.push_back(call);
}

// Consecutive calls on one vertex array share a single copy in the frame. When submitShapes breaks
// a batch of 400 vertices around two fills, up to three calls come here, yet the 400 are stored
// once and each call adds only its own indices.
void SdlRenderer::sdlGeometry(TextureKey texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                              int indexCount) {
  ++stats_.batches;
  if (!recorded_) {
    if (texture == kUntextured && spanFills_ && spanFillable(renderer_, surface_))
      return spanFill(renderer_, surface_, vertices, indices, indexCount);
    SDL_Texture* t = texture == kUntextured ? nullptr : texture == kWhite ? white_ : pages_[texture - 1].texture;
    SDL_RenderGeometry(renderer_, t, vertices, vertexCount, indices, indexCount);
    return;
  }
  SdlFrame& f = *recorded_;
  // Address and count alone identify the array, so whoever refills its storage must reset
  // copiedFrom_, or a new batch would be drawn with the old vertices.
  if (vertices != copiedFrom_ || vertexCount != copiedCount_) {
    copiedFrom_ = vertices;
    copiedCount_ = vertexCount;
    copiedAt_ = uint32_t(f.vertices.size());
    f.vertices.insert(f.vertices.end(), vertices, vertices + vertexCount);
  }
  SdlFrame::Call call(SdlFrame::Call::Geometry);
  call.texture = texture;
  // The call shares ownership of the page's pixels as they are now. When pageTexture later stores
  // a newer copy under the same key, this call keeps the older one.
  if (texture > kWhite) call.page = pageCopies_[texture];
  call.firstVertex = copiedAt_;
  call.vertexCount = uint32_t(vertexCount);
  call.firstIndex = uint32_t(f.indices.size());
  call.indexCount = uint32_t(indexCount);
  // Indices stay relative to firstVertex; play offsets the vertex pointer instead.
  f.indices.insert(f.indices.end(), indices, indices + indexCount);
  f.calls.push_back(std::move(call));
}

void SdlRenderer::sdlFill(const SDL_Rect& rect, const SDL_Color& color, int mode) {
  ++stats_.fills;
  if (!recorded_) return fillRect(renderer_, rect, color, mode);
  SdlFrame::Call call(SdlFrame::Call::Fill);
  call.rect = rect;
  call.color = color;
  call.mode = mode;
  recorded_->calls.push_back(call);
}

std::shared_ptr<const SdlFrame> SdlRenderer::takeFrame() {
  if (!recorded_) return nullptr;
  // Must come before the move, since flushing writes the waiting shapes and text into *recorded_.
  flush();
  std::shared_ptr<const SdlFrame> done = std::move(recorded_);
  recorded_ = std::make_shared<SdlFrame>();
  // copiedAt_ is an offset into the frame just handed over, so the next call has to copy its
  // vertices afresh.
  copiedFrom_ = nullptr;
  return done;
}

SdlPlayback::SdlPlayback(int width, int height) : target_(SdlRenderer::offscreen(width, height)) {}

// Runs before the members are destroyed, so the textures go while the renderer they belong to
// still exists.
SdlPlayback::~SdlPlayback() {
  for (auto& [key, p] : pages_)
    if (p.texture) SDL_DestroyTexture(p.texture);
}

// Drops the textures of pages the frame does not list as live, then makes its calls in order. A
// page first used midway through a frame is not in that list, but its calls carry the pixels, so
// its texture is made on demand.
void SdlPlayback::play(const SdlFrame& f) {
  SDL_Renderer* renderer = target_->renderer_;
  for (auto it = pages_.begin(); it != pages_.end();) {
    if (std::find(f.livePages.begin(), f.livePages.end(), it->first) == f.livePages.end()) {
      SDL_DestroyTexture(it->second.texture);
      it = pages_.erase(it);
    } else {
      ++it;
    }
  }
  for (const SdlFrame::Call& c : f.calls) {
    switch (c.kind) {
      case SdlFrame::Call::Clear:
        clearTo(renderer, c.color);
        break;
      case SdlFrame::Call::BlendMode:
        SDL_SetRenderDrawBlendMode(renderer, SDL_BlendMode(c.mode));
        break;
      case SdlFrame::Call::Fill:
        fillRect(renderer, c.rect, c.color, c.mode);
        break;
      case SdlFrame::Call::Geometry: {
        // Chosen here rather than while recording, because it depends on the renderer and surface
        // that do the drawing.
        if (c.texture == SdlRenderer::kUntextured && target_->spanFills_ && spanFillable(renderer, target_->surface_)) {
          spanFill(renderer, target_->surface_, f.vertices.data() + c.firstVertex, f.indices.data() + c.firstIndex,
                   int(c.indexCount));
          break;
        }
        SDL_Texture* t = c.texture == SdlRenderer::kWhite ? target_->white_ : nullptr;
        if (c.page) {  // a glyph page, brought to the version the frame drew from
          Page& p = pages_[c.texture];
          if (!p.texture) p.texture = pageTextureFor(renderer);
          // Calls of one frame may carry different versions of a page, so this is checked per
          // call: the upload happens between the draws that need the old pixels and those that
          // need the new.
          if (p.version != c.page->version) {
            SDL_UpdateTexture(p.texture, nullptr, c.page->pixels.data(), c.page->pitch);
            p.version = c.page->version;
          }
          t = p.texture;
        }
        SDL_RenderGeometry(renderer, t, f.vertices.data() + c.firstVertex, int(c.vertexCount),
                           f.indices.data() + c.firstIndex, int(c.indexCount));
        break;
      }
    }
  }
}

bool SdlPlayback::readPixelsBgrx(std::vector<uint8_t>& pixels) { return target_->readPixelsBgrx(pixels); }

}  // namespace flail

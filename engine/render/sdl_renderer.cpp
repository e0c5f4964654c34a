#include "engine/render/sdl_renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <unordered_set>

#include "engine/core/error.h"
#include "engine/core/log.h"

namespace flail {

namespace {

// A batch is handed to SDL once it holds this many vertices, whatever comes next.
constexpr size_t kBatchVertices = 16384;
// Text layouts kept between frames before the cache starts over.
constexpr size_t kLayoutCacheSize = 1024;
// Side of a cell of the overlap grid, in pixels (a power of two).
constexpr int kCellShift = 4;
// The colour of a cell under translucent triangles of more than one colour.
constexpr uint32_t kMixed = 0xff000000u;

// 0xRRGGBB of a triangle of one colour (whatever its alphas), else kMixed.
uint32_t rgbOf(const SDL_Color& a, const SDL_Color& b, const SDL_Color& c) {
  uint32_t ka = uint32_t(a.r) << 16 | uint32_t(a.g) << 8 | a.b;
  uint32_t kb = uint32_t(b.r) << 16 | uint32_t(b.g) << 8 | b.b;
  uint32_t kc = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
  return ka == kb && kb == kc ? ka : kMixed;
}

SDL_Color toSdl(Color c) {
  // Rounds half up, as lround would; exact in double for every float.
  auto ch = [](float v) { return Uint8(double(clampf(v, 0, 1)) * 255.0 + 0.5); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

SDL_Vertex vertexAt(Vec2 p, SDL_Color c) {
  SDL_Vertex v;
  v.position = {p.x, p.y};
  v.color = c;
  v.tex_coord = {0, 0};
  return v;
}

Color times(Rgba8 v, Color tint) {
  return {v.r / 255.0f * tint.r, v.g / 255.0f * tint.g, v.b / 255.0f * tint.b, v.a / 255.0f * tint.a};
}

}  // namespace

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

namespace {

SDL_Texture* whiteTexel(SDL_Renderer* renderer) {
  SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
  if (!t) throw FatalError(std::string("cannot create a texture: ") + SDL_GetError());
  const Uint32 texel = 0xffffffffu;
  SDL_UpdateTexture(t, nullptr, &texel, 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

SDL_Texture* pageTextureFor(SDL_Renderer* renderer) {
  SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     TextEngine::kPageSize, TextEngine::kPageSize);
  if (!t) throw FatalError(std::string("cannot create a glyph texture: ") + SDL_GetError());
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

// Opaque untextured triangles filled straight into a 32-bit surface, lighting the pixels SDL's
// software driver would: corners cut to whole pixels, pixel centres sampled, the top-left rule
// for shared edges and colours interpolated with the same whole numbers. SDL walks every pixel
// of a triangle's box and tests it; here each row's run of pixels inside is worked out from the
// three edges, and only those pixels are visited.
bool sameColor(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

struct FixedPoint {
  int64_t x, y;
};

int64_t edgeAt(const FixedPoint& a, const FixedPoint& b, int64_t cx, int64_t cy) {
  return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

bool topLeft(const FixedPoint& a, const FixedPoint& b, bool clockwise) {
  if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
  return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// floor(n / d) and ceil(n / d) for d > 0.
int64_t floorDiv(int64_t n, int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }
int64_t ceilDiv(int64_t n, int64_t d) { return -floorDiv(-n, d); }

FixedPoint toFixed(const SDL_FPoint& p) {
  // SDL cuts a position to a whole pixel (toward zero) and keeps it with one bit below it.
  constexpr float kReach = float(1 << 28);
  auto cut = [&](float v) { return int64_t(int(std::clamp(v, -kReach, kReach))) * 2; };
  return {cut(p.x), cut(p.y)};
}

void spanTriangle(SDL_Surface* s, const SDL_Vertex& v0, const SDL_Vertex& v1, const SDL_Vertex& v2) {
  const FixedPoint d0 = toFixed(v0.position), d1 = toFixed(v1.position), d2 = toFixed(v2.position);
  int64_t area = edgeAt(d0, d1, d2.x, d2.y);
  if (area == 0) return;
  // The box, in whole pixels, inside the surface and its clip rectangle.
  const int64_t minX = std::min({d0.x, d1.x, d2.x}), maxX = std::max({d0.x, d1.x, d2.x});
  const int64_t minY = std::min({d0.y, d1.y, d2.y}), maxY = std::max({d0.y, d1.y, d2.y});
  const SDL_Rect& clip = s->clip_rect;
  const int64_t x0 = std::max<int64_t>({minX >> 1, 0, clip.x});
  const int64_t x1 = std::min<int64_t>({(minX >> 1) + ((maxX - minX) >> 1), s->w, int64_t(clip.x) + clip.w});
  const int64_t y0 = std::max<int64_t>({minY >> 1, 0, clip.y});
  const int64_t y1 = std::min<int64_t>({(minY >> 1) + ((maxY - minY) >> 1), s->h, int64_t(clip.y) + clip.h});
  if (x1 <= x0 || y1 <= y0) return;
  const bool clockwise = area > 0;
  area = std::abs(area);
  const int64_t sign = clockwise ? 1 : -1;
  // Each edge's value at the first pixel's centre, and its steps one pixel right and down.
  const int64_t px = x0 * 2 + 1, py = y0 * 2 + 1;
  int64_t row[3] = {sign * edgeAt(d1, d2, px, py), sign * edgeAt(d2, d0, px, py), sign * edgeAt(d0, d1, px, py)};
  const int64_t stepX[3] = {sign * (d1.y - d2.y) * 2, sign * (d2.y - d0.y) * 2, sign * (d0.y - d1.y) * 2};
  const int64_t stepY[3] = {sign * (d2.x - d1.x) * 2, sign * (d0.x - d2.x) * 2, sign * (d1.x - d0.x) * 2};
  const int64_t bias[3] = {topLeft(d1, d2, clockwise) ? 0 : -1, topLeft(d2, d0, clockwise) ? 0 : -1,
                           topLeft(d0, d1, clockwise) ? 0 : -1};
  const SDL_PixelFormat* f = s->format;
  auto map = [f](int64_t r, int64_t g, int64_t b, int64_t a) {
    return Uint32(((Uint32(r) >> f->Rloss) << f->Rshift) | ((Uint32(g) >> f->Gloss) << f->Gshift) |
                  ((Uint32(b) >> f->Bloss) << f->Bshift) | (((Uint32(a) >> f->Aloss) << f->Ashift) & f->Amask));
  };
  const SDL_Color c0 = v0.color, c1 = v1.color, c2 = v2.color;
  const bool uniform = sameColor(c0, c1) && sameColor(c1, c2);
  const Uint32 flat = map(c0.r, c0.g, c0.b, c0.a);
  const int64_t width = x1 - x0;
  for (int64_t y = y0; y < y1; ++y) {
    // The run of pixels where every edge is on the inside (or on a top or left edge).
    int64_t lo = 0, hi = width - 1;
    for (int i = 0; i < 3; ++i) {
      const int64_t at = row[i] + bias[i];
      if (stepX[i] > 0)
        lo = std::max(lo, ceilDiv(-at, stepX[i]));
      else if (stepX[i] < 0)
        hi = std::min(hi, floorDiv(at, -stepX[i]));
      else if (at < 0)
        hi = -1;
    }
    if (lo <= hi) {
      Uint32* out = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch) + x0;
      if (uniform) {
        std::fill(out + lo, out + hi + 1, flat);
      } else {
        int64_t w0 = row[0] + lo * stepX[0], w1 = row[1] + lo * stepX[1], w2 = row[2] + lo * stepX[2];
        for (int64_t x = lo; x <= hi; ++x) {
          out[x] = map((w0 * c0.r + w1 * c1.r + w2 * c2.r) / area, (w0 * c0.g + w1 * c1.g + w2 * c2.g) / area,
                       (w0 * c0.b + w1 * c1.b + w2 * c2.b) / area, (w0 * c0.a + w1 * c1.a + w2 * c2.a) / area);
          w0 += stepX[0];
          w1 += stepX[1];
          w2 += stepX[2];
        }
      }
    }
    for (int i = 0; i < 3; ++i) row[i] += stepY[i];
  }
}

// Whether opaque shapes can be filled by spanTriangle on this renderer's target now: a surface
// of 32-bit pixels, the draw blend mode none.
bool spanFillable(SDL_Renderer* renderer, SDL_Surface* target) {
  if (!target || target->format->BytesPerPixel != 4 || target->format->palette || SDL_MUSTLOCK(target)) return false;
  SDL_BlendMode mode;
  return SDL_GetRenderDrawBlendMode(renderer, &mode) == 0 && mode == SDL_BLENDMODE_NONE;
}

void spanFill(SDL_Renderer* renderer, SDL_Surface* target, const SDL_Vertex* v, const int* idx, int count) {
  SDL_RenderFlush(renderer);  // what SDL still holds goes under these
  for (int t = 0; t + 2 < count; t += 3) spanTriangle(target, v[idx[t]], v[idx[t + 1]], v[idx[t + 2]]);
}

void clearTo(SDL_Renderer* renderer, SDL_Color c) {
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
  SDL_RenderClear(renderer);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

void fillRect(SDL_Renderer* renderer, const SDL_Rect& rect, const SDL_Color& c, int mode) {
  SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BlendMode(mode));
  SDL_RenderFillRect(renderer, &rect);
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Window* window, const Options& options)
    : text_(options.text ? options.text : &TextEngine::shared()) {
  int index = -1;
  Uint32 flags = 0;
  if (!options.driver.empty()) {
    std::string known;
    for (int i = 0, n = SDL_GetNumRenderDrivers(); i < n; ++i) {
      SDL_RendererInfo info;
      if (SDL_GetRenderDriverInfo(i, &info) != 0) continue;
      if (options.driver == info.name) index = i;
      known += (known.empty() ? "" : ", ") + std::string(info.name);
    }
    if (index < 0)
      throw FatalError("no SDL render driver named \"" + options.driver + "\" (available: " + known + ")");
    if (options.driver == "software") flags |= SDL_RENDERER_SOFTWARE;
  }
  if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  renderer_ = SDL_CreateRenderer(window, index, flags);
  if (!renderer_) throw FatalError(std::string("cannot create the SDL renderer: ") + SDL_GetError());
  setup();
}

SdlRenderer::SdlRenderer(SDL_Surface* target, TextEngine* text)
    : surface_(target), text_(text ? text : &TextEngine::shared()) {
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
    throw FatalError(std::string("cannot create the offscreen renderer: ") + SDL_GetError());
  }
  setup();
}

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

std::unique_ptr<SdlRenderer> SdlRenderer::offscreen(int width, int height, TextEngine* text) {
  if (width <= 0 || height <= 0)
    throw FatalError("offscreen renderer size must be positive, got " + std::to_string(width) + "x" + std::to_string(height));
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) throw FatalError(std::string("cannot create the offscreen surface: ") + SDL_GetError());
  return std::unique_ptr<SdlRenderer>(new SdlRenderer(s, text));
}

SdlRenderer::~SdlRenderer() {
  for (auto& [id, p] : pages_)
    if (p.texture) SDL_DestroyTexture(p.texture);
  if (white_) SDL_DestroyTexture(white_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderer::setup() {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  white_ = whiteTexel(renderer_);
  vertices_.reserve(kBatchVertices + 64);
  indices_.reserve(kBatchVertices * 2);
}

std::string SdlRenderer::driverName() const {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) != 0) return "";
  return info.name;
}

int SdlRenderer::width() const {
  if (recorded_) return recordW_;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int SdlRenderer::height() const {
  if (recorded_) return recordH_;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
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
  if (vertices != copiedFrom_ || vertexCount != copiedCount_) {
    copiedFrom_ = vertices;
    copiedCount_ = vertexCount;
    copiedAt_ = uint32_t(f.vertices.size());
    f.vertices.insert(f.vertices.end(), vertices, vertices + vertexCount);
  }
  SdlFrame::Call call(SdlFrame::Call::Geometry);
  call.texture = texture;
  if (texture > kWhite) call.page = pageCopies_[texture];
  call.firstVertex = copiedAt_;
  call.vertexCount = uint32_t(vertexCount);
  call.firstIndex = uint32_t(f.indices.size());
  call.indexCount = uint32_t(indexCount);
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
  flush();
  std::shared_ptr<const SdlFrame> done = std::move(recorded_);
  recorded_ = std::make_shared<SdlFrame>();
  copiedFrom_ = nullptr;
  return done;
}

void SdlRenderer::beginFrame(Color clear) {
  flush();
  stats_ = {};
  dropStaleTextures();
  // The output may have been resized since the view was set.
  int w = width(), h = height();
  if (view_.width != w || view_.height != h) {
    View v = view_;
    v.width = v.height = 0;
    setView(v);
  }
  int gw = std::max(1, (w + (1 << kCellShift) - 1) >> kCellShift);
  int gh = std::max(1, (h + (1 << kCellShift) - 1) >> kCellShift);
  if (gw != gridW_ || gh != gridH_) {
    gridW_ = gw, gridH_ = gh;
    blendedCells_.assign(size_t(gw) * size_t(gh), Cell{});
  }
  if (recorded_) {
    recorded_->livePages.clear();
    for (const auto& [id, p] : pages_) recorded_->livePages.push_back(id + 1);
  }
  sdlClear(clear);
  inFrame_ = true;
}

void SdlRenderer::use(TextureKey texture) {
  flushShapes();
  if (texture != batchTexture_ || vertices_.size() >= kBatchVertices) flushTextured();
  batchTexture_ = texture;
}

void SdlRenderer::flush() {
  flushShapes();
  flushTextured();
}

void SdlRenderer::flushTextured() {
  if (!indices_.empty())
    sdlGeometry(batchTexture_, vertices_.data(), int(vertices_.size()), indices_.data(), int(indices_.size()));
  vertices_.clear();
  indices_.clear();
  copiedFrom_ = nullptr;
}

void SdlRenderer::flushShapes() {
  if (opaque_.indices.empty() && blended_.indices.empty()) return;
  if (!opaque_.indices.empty()) {
    sdlBlendMode(SDL_BLENDMODE_NONE);
    submitShapes(opaque_, kUntextured, false);
    sdlBlendMode(SDL_BLENDMODE_BLEND);
  }
  if (!blended_.indices.empty()) submitShapes(blended_, kWhite, true);
  for (ShapeBatch* b : {&opaque_, &blended_}) {
    b->vertices.clear();
    b->indices.clear();
  }
  copiedFrom_ = nullptr;
  if (++generation_ == 0) {  // wrapped: no cell or slot may look current
    std::fill(blendedCells_.begin(), blendedCells_.end(), Cell{});
    generation_ = 1;
  }
}

namespace {

// A rectangle fill pays for itself (one SDL call more) from about this many pixels.
constexpr int kFillRectPixels = 1024;
// Farther from the origin than this, SDL's fixed-point triangle arithmetic is not trusted to
// match a rectangle fill.
constexpr float kFillRectReach = 16384;
// SDL's software driver tests every pixel of a triangle's bounding box, so a long thin triangle
// (a stroke drawn across the screen on a slant) costs as much as a rectangle of its box. One
// whose box is over kSplitBoxPixels and over kSplitBoxRatio times its own area is handed over
// cut in two across its longest edge, again and again up to kSplitDepth times: each cut about
// halves what the pieces' boxes cover.
constexpr float kSplitBoxPixels = 2048;
constexpr float kSplitBoxRatio = 6;
constexpr int kSplitDepth = 8;


// Whether SDL's software driver may take the triangles v[a[0..2]] and v[b[0..2]], one after the
// other in a call, for a rectangle of its own: they share two corners and are of one colour. It
// then draws an upright rectangle's two halves as one rectangle, truncating its width and height
// rather than its corners (a row of pixels between it and the next shape stays unlit), and leaves
// out part of some other such pairs.
bool sdlMayPair(const SDL_Vertex* v, const int* a, const int* b) {
  int shared = 0;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) shared += a[i] == b[j];
  if (shared < 2) return false;
  const SDL_Color c = v[a[0]].color;
  for (const int* t : {a, b})
    for (int k = 0; k < 3; ++k)
      if (!sameColor(v[t[k]].color, c)) return false;
  return true;
}

// The rectangle that the triangles v[idx[0..2]] and v[idx[3..5]] light as triangles in SDL's
// software driver, when both are of one colour and together make an upright rectangle: false
// otherwise. That driver truncates every position to a whole pixel and lights a pixel whose
// centre lies inside a triangle, the pixels of a shared edge going to one of its two triangles;
// so two triangles on the corners of a rectangle, split along a diagonal, light the pixels
// between the truncated corners, each once.
bool uprightRectangle(const SDL_Vertex* v, const int* idx, SDL_Rect& rect) {
  const SDL_Color c = v[idx[0]].color;
  int xs[6], ys[6];
  for (int k = 0; k < 6; ++k) {
    const SDL_Vertex& p = v[idx[k]];
    if (!sameColor(p.color, c)) return false;
    if (!(std::fabs(p.position.x) < kFillRectReach && std::fabs(p.position.y) < kFillRectReach)) return false;
    xs[k] = int(p.position.x);
    ys[k] = int(p.position.y);
  }
  const int x0 = *std::min_element(xs, xs + 6), x1 = *std::max_element(xs, xs + 6);
  const int y0 = *std::min_element(ys, ys + 6), y1 = *std::max_element(ys, ys + 6);
  if (x1 <= x0 || y1 <= y0) return false;
  // Corners numbered by bit 0 = right, bit 1 = bottom; each triangle takes three different ones.
  int missing[2];
  for (int t = 0; t < 2; ++t) {
    int seen = 0;
    for (int k = 3 * t; k < 3 * t + 3; ++k) {
      if ((xs[k] != x0 && xs[k] != x1) || (ys[k] != y0 && ys[k] != y1)) return false;
      seen |= 1 << ((xs[k] == x1) | (ys[k] == y1) << 1);
    }
    if (std::popcount(unsigned(seen)) != 3) return false;
    missing[t] = std::countr_zero(unsigned(~seen & 0xf));
  }
  // The two left-out corners are opposite: the triangles meet along the other diagonal.
  if ((missing[0] ^ missing[1]) != 3) return false;
  rect = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

// The corner k whose edge to corner k + 1 is the longest of triangle v[idx[0..2]], when the
// triangle is long and thin enough that SDL's software driver pays far more for it than for its
// pixels (see kSplitBoxRatio); -1 otherwise.
int longEdgeToCut(const SDL_Vertex* v, const int* idx) {
  const SDL_FPoint &a = v[idx[0]].position, &b = v[idx[1]].position, &c = v[idx[2]].position;
  const float w = std::max({a.x, b.x, c.x}) - std::min({a.x, b.x, c.x});
  const float h = std::max({a.y, b.y, c.y}) - std::min({a.y, b.y, c.y});
  const float box = w * h;
  if (!(box > kSplitBoxPixels)) return -1;  // also not for positions that are not numbers
  // SDL's driver now and then lights a pixel of an edge two triangles share twice or not at all:
  // inside a see-through shape of one alpha that would show as a dotted seam. An opaque piece
  // hides it, and so does the soft edge of a stroke (its alpha runs out across it).
  const Uint8 alpha = v[idx[0]].color.a;
  if (alpha < 255 && v[idx[1]].color.a == alpha && v[idx[2]].color.a == alpha) return -1;
  const float area = std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  if (box <= kSplitBoxRatio * area) return -1;
  auto len2 = [](const SDL_FPoint& p, const SDL_FPoint& q) { return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y); };
  const float e[3] = {len2(a, b), len2(b, c), len2(c, a)};
  return e[0] >= e[1] && e[0] >= e[2] ? 0 : e[1] >= e[2] ? 1 : 2;
}

}  // namespace

void SdlRenderer::submitShapes(const ShapeBatch& batch, TextureKey texture, bool blended) {
  // No two triangles handed over one after the other may share two corners (SDL would pair them,
  // see sdlMayPair): the second gets a copy of a corner they share. SDL then draws every triangle
  // as a triangle. A long thin triangle is handed over in pieces (see kSplitBoxRatio).
  unpaired_.vertices.assign(batch.vertices.begin(), batch.vertices.end());
  unpaired_.indices.clear();
  unpaired_.indices.reserve(batch.indices.size());
  auto emit = [&](int a, int b, int c) {
    int tri[3] = {a, b, c};
    if (unpaired_.indices.size() >= 3) {
      const int* prev = unpaired_.indices.data() + unpaired_.indices.size() - 3;
      for (int k = 0; k < 3 && sdlMayPair(unpaired_.vertices.data(), prev, tri); ++k) {
        if (tri[k] != prev[0] && tri[k] != prev[1] && tri[k] != prev[2]) continue;
        unpaired_.vertices.push_back(unpaired_.vertices[size_t(tri[k])]);
        tri[k] = int(unpaired_.vertices.size() - 1);
      }
    }
    unpaired_.indices.insert(unpaired_.indices.end(), tri, tri + 3);
  };
  struct Piece {
    int v[3];
    int depth;
  };
  Piece stack[kSplitDepth + 2];
  for (size_t t = 0; t + 3 <= batch.indices.size(); t += 3) {
    int n = 0;
    stack[n++] = {{batch.indices[t], batch.indices[t + 1], batch.indices[t + 2]}, 0};
    while (n > 0) {
      const Piece p = stack[--n];
      int cut = cutThin_ && p.depth < kSplitDepth ? longEdgeToCut(unpaired_.vertices.data(), p.v) : -1;
      if (cut < 0) {
        emit(p.v[0], p.v[1], p.v[2]);
        continue;
      }
      // Cut across the edge from corner `cut` to the next one, at its middle: the first half is
      // handed over first (pushed last).
      const int a = p.v[cut], b = p.v[(cut + 1) % 3], c = p.v[(cut + 2) % 3];
      const SDL_Vertex &va = unpaired_.vertices[size_t(a)], &vb = unpaired_.vertices[size_t(b)];
      SDL_Vertex m;
      m.position = {(va.position.x + vb.position.x) / 2, (va.position.y + vb.position.y) / 2};
      m.tex_coord = {(va.tex_coord.x + vb.tex_coord.x) / 2, (va.tex_coord.y + vb.tex_coord.y) / 2};
      m.color = {Uint8((va.color.r + vb.color.r + 1) / 2), Uint8((va.color.g + vb.color.g + 1) / 2),
                 Uint8((va.color.b + vb.color.b + 1) / 2), Uint8((va.color.a + vb.color.a + 1) / 2)};
      unpaired_.vertices.push_back(m);
      const int mi = int(unpaired_.vertices.size() - 1);
      stack[n++] = {{mi, b, c}, p.depth + 1};
      stack[n++] = {{a, mi, c}, p.depth + 1};
    }
  }
  copiedFrom_ = nullptr;  // the copy's storage is reused for the next batch

  const SDL_Vertex* v = unpaired_.vertices.data();
  const int* idx = unpaired_.indices.data();
  const size_t n = unpaired_.indices.size();
  size_t from = 0;  // the first index not yet handed over
  auto triangles = [&](size_t to) {
    if (to > from) sdlGeometry(texture, v, int(unpaired_.vertices.size()), idx + from, int(to - from));
  };
  SDL_Rect rect;
  for (size_t t = 0; fillRectangles_ && t + 6 <= n; t += 3) {
    if (!uprightRectangle(v, idx + t, rect) || rect.w * rect.h < kFillRectPixels) continue;
    triangles(t);
    sdlFill(rect, v[idx[t]].color, blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    from = t + 6;
    t += 3;
  }
  triangles(n);
}

SdlRenderer::CellBox SdlRenderer::cellsOf(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c) const {
  float x0 = std::min({a.position.x, b.position.x, c.position.x});
  float x1 = std::max({a.position.x, b.position.x, c.position.x});
  float y0 = std::min({a.position.y, b.position.y, c.position.y});
  float y1 = std::max({a.position.y, b.position.y, c.position.y});
  // A pixel of margin on every side, for SDL's rounding of positions; whatever lies off the
  // screen counts as its edge cells.
  auto cell = [](float v, int n) {
    float most = float((n << kCellShift) - 1);
    return int(v > 0 ? (v < most ? v : most) : 0.0f) >> kCellShift;
  };
  return {cell(x0 - 1, gridW_), cell(y0 - 1, gridH_), cell(x1 + 2, gridW_), cell(y1 + 2, gridH_)};
}

void SdlRenderer::shapeTriangle(const SDL_Vertex* v, const int* idx, Slot* opaqueSlots, Slot* blendedSlots) {
  if (batchTexture_ != kUntextured || !indices_.empty()) flushTextured();
  batchTexture_ = kUntextured;
  const SDL_Vertex &a = v[idx[0]], &b = v[idx[1]], &c = v[idx[2]];
  bool opaque = a.color.a == 255 && b.color.a == 255 && c.color.a == 255;
  if (gridW_ == 0) opaque = false;  // drawn outside a frame: keep everything in order
  CellBox box{};
  if (gridW_ > 0) box = cellsOf(a, b, c);
  uint32_t rgb = rgbOf(a.color, b.color, c.color);
  if (opaque && !blended_.indices.empty()) {
    bool conflict = false;
    for (int y = box.y0; y <= box.y1 && !conflict; ++y) {
      const Cell* row = blendedCells_.data() + size_t(y) * size_t(gridW_);
      for (int x = box.x0; x <= box.x1; ++x)
        if (row[x].generation == generation_ && (row[x].color != rgb || rgb == kMixed)) {
          conflict = true;
          break;
        }
    }
    if (conflict) flushShapes();
  }
  ShapeBatch* batch = opaque ? &opaque_ : &blended_;
  if (batch->vertices.size() >= kBatchVertices) flushShapes();
  Slot* slots = opaque ? opaqueSlots : blendedSlots;
  for (int k = 0; k < 3; ++k) {
    Slot& s = slots[idx[k]];
    if (s.generation != generation_) {
      s = {generation_, int(batch->vertices.size())};
      batch->vertices.push_back(v[idx[k]]);
    }
    batch->indices.push_back(s.index);
  }
  if (!opaque && gridW_ > 0) {
    for (int y = box.y0; y <= box.y1; ++y) {
      Cell* row = blendedCells_.data() + size_t(y) * size_t(gridW_);
      for (int x = box.x0; x <= box.x1; ++x) {
        Cell& cell = row[x];
        if (cell.generation != generation_)
          cell = {generation_, rgb};
        else if (cell.color != rgb)
          cell.color = kMixed;
      }
    }
  }
}

void SdlRenderer::push(Vec2 p, Color c, Vec2 uv) {
  SDL_Vertex v;
  v.position = {p.x, p.y};
  v.color = toSdl(c);
  v.tex_coord = {uv.x, uv.y};
  vertices_.push_back(v);
}

void SdlRenderer::drawMesh(const Mesh& mesh, const Xform2D& xf, Color tint, Space space) {
  ++stats_.draws;
  ++stats_.meshes;
  if (mesh.empty() || tint.a <= 0) return;
  Affine m = toPixels(xf, space);
  float k = m.scale();
  if (k <= 0) return;
  float f = mesh.feather > 0 ? mesh.feather : 1.0f / k;  // fringe width in local units
  size_t n = mesh.vertices.size();
  meshVertices_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const MeshVertex& v = mesh.vertices[i];
    meshVertices_[i] = vertexAt(m.apply(v.pos + v.aa * f), toSdl(times(v.color, tint)));
  }
  slots_.assign(2 * n, Slot{});
  int idx[3];
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    for (int j = 0; j < 3; ++j) idx[j] = int(mesh.indices[t + size_t(j)]);
    shapeTriangle(meshVertices_.data(), idx, slots_.data(), slots_.data() + n);
  }
  stats_.triangles += long(mesh.triangleCount());
}

void SdlRenderer::drawLine(Vec2 a, Vec2 b, float widthA, float widthB, Color colorA, Color colorB, Space space) {
  ++stats_.draws;
  ++stats_.lines;
  float k = 1;
  if (space == Space::World) {
    k = view_.pixelsPerUnit();
    a = view_.worldToScreen(a);
    b = view_.worldToScreen(b);
  }
  Vec2 d = b - a;
  float len = d.length();
  if (len < 1e-4f) return;
  d = d / len;
  Vec2 n{-d.y, d.x};
  // A line thinner than a pixel is drawn a pixel wide with its colour thinned instead.
  auto end = [&](float w, Color& c) {
    w *= k;
    if (w < 1) {
      c.a *= std::max(w, 0.0f);
      w = 1;
    }
    return w / 2;
  };
  float ha = end(widthA, colorA), hb = end(widthB, colorB);
  if (colorA.a <= 0 && colorB.a <= 0) return;
  Color clearA = colorA, clearB = colorB;
  clearA.a = clearB.a = 0;
  // An opaque core half a pixel inside the edges and a fringe half a pixel outside them.
  float inset = std::min(0.5f, len / 2);
  Vec2 ia = a + d * inset, ib = b - d * inset, oa = a - d * 0.5f, ob = b + d * 0.5f;
  float ina = std::max(ha - 0.5f, 0.0f), inb = std::max(hb - 0.5f, 0.0f);
  SDL_Color ca = toSdl(colorA), cb = toSdl(colorB), za = toSdl(clearA), zb = toSdl(clearB);
  SDL_Vertex vs[8] = {
      vertexAt(ia + n * ina, ca),           // 0
      vertexAt(ia - n * ina, ca),           // 1
      vertexAt(ib + n * inb, cb),           // 2
      vertexAt(ib - n * inb, cb),           // 3
      vertexAt(oa + n * (ha + 0.5f), za),  // 4
      vertexAt(oa - n * (ha + 0.5f), za),  // 5
      vertexAt(ob + n * (hb + 0.5f), zb),  // 6
      vertexAt(ob - n * (hb + 0.5f), zb),  // 7
  };
  static constexpr int tris[] = {0, 2, 3, 0, 3, 1,   // core
                                 4, 6, 2, 4, 2, 0,   // one side
                                 1, 3, 7, 1, 7, 5,   // other side
                                 4, 0, 1, 4, 1, 5,   // start
                                 2, 6, 7, 2, 7, 3};  // end
  Slot slots[16];
  for (int t = 0; t < 30; t += 3) shapeTriangle(vs, tris + t, slots, slots + 8);
  stats_.triangles += 10;
}

const TextLayout& SdlRenderer::layoutOf(std::string_view text, const TextStyle& style) {
  layoutKey_.assign(text);
  layoutKey_.push_back('\0');
  layoutKey_.push_back(char('a' + int(style.anchor)));
  layoutKey_.push_back(char('a' + int(style.align)));
  layoutKey_.push_back(style.bold ? 'b' : 'r');
  layoutKey_.append(reinterpret_cast<const char*>(&style.lineSpacing), sizeof style.lineSpacing);
  auto it = layouts_.find(layoutKey_);
  if (it != layouts_.end()) return it->second;
  if (layouts_.size() >= kLayoutCacheSize) layouts_.clear();
  TextStyle unit = style;
  unit.size = 1;
  return layouts_.emplace(layoutKey_, text_->layout(text, unit)).first->second;
}

void SdlRenderer::drawText(std::string_view text, const TextStyle& style, const Xform2D& xf, Space space) {
  ++stats_.draws;
  ++stats_.texts;
  if (text.empty() || style.color.a <= 0 || style.size <= 0) return;
  Affine m = toPixels(xf, space);
  // Em units to pixels.
  m.a *= style.size, m.b *= style.size, m.c *= style.size, m.d *= style.size;
  float ppe = m.scale();
  if (ppe < 2) return;  // too small to read
  int raster = TextEngine::rasterSize(ppe);
  float toEm = 1.0f / float(raster);
  // Upright text at about its raster size: glyphs are placed on whole pixels, one texel each.
  // (The raster sizes are within 4% of any size, so that is all upright, evenly scaled text.)
  bool upright = std::fabs(m.b) < 1e-3f * ppe && std::fabs(m.c) < 1e-3f * ppe && m.a > 0 && m.d < 0 &&
                 std::fabs(m.a + m.d) < 0.01f * ppe;
  bool pixelExact = upright && std::fabs(ppe / float(raster) - 1) < 0.05f;

  const TextLayout& layout = layoutOf(text, style);
  struct Quad {
    TextEngine::Glyph g;
    float x, top;  // em
  };
  std::vector<Quad> quads;
  quads.reserve(layout.glyphs.size());
  for (int attempt = 0; attempt < 2; ++attempt) {
    uint64_t generation = text_->generation();
    quads.clear();
    for (const PlacedGlyph& pg : layout.glyphs) {
      TextEngine::Glyph g = text_->glyph(pg.codepoint, style.bold, raster);
      if (g.page < 0) continue;
      // Each quad takes in the empty texel around its glyph, so rounding of its texture
      // coordinates (the software driver turns upright quads into blits) never cuts into ink.
      g.x -= 1, g.y -= 1, g.w += 2, g.h += 2;
      quads.push_back({g, pg.x + (g.left - 1) * toEm, pg.baseline + (g.top + 1) * toEm});
    }
    if (text_->generation() == generation) break;  // the atlas started over midway: place them again
  }

  const float inv = 1.0f / float(TextEngine::kPageSize);
  int lastPage = -1;
  for (const Quad& q : quads) {
    if (q.g.page != lastPage) {
      use(pageTexture(size_t(q.g.page)));
      lastPage = q.g.page;
    }
    float w = float(q.g.w) * toEm, h = float(q.g.h) * toEm;
    Vec2 p0, p1, p2, p3;  // top-left, top-right, bottom-right, bottom-left
    if (pixelExact) {
      Vec2 o = m.apply({q.x, q.top});
      o = {std::round(o.x), std::round(o.y)};
      p0 = o, p1 = o + Vec2(float(q.g.w), 0), p2 = o + Vec2(float(q.g.w), float(q.g.h)), p3 = o + Vec2(0, float(q.g.h));
    } else {
      p0 = m.apply({q.x, q.top}), p1 = m.apply({q.x + w, q.top});
      p2 = m.apply({q.x + w, q.top - h}), p3 = m.apply({q.x, q.top - h});
    }
    float u0 = float(q.g.x) * inv, v0 = float(q.g.y) * inv;
    float u1 = float(q.g.x + q.g.w) * inv, v1 = float(q.g.y + q.g.h) * inv;
    int v = int(vertices_.size());
    push(p0, style.color, {u0, v0});
    push(p1, style.color, {u1, v0});
    push(p2, style.color, {u1, v1});
    push(p3, style.color, {u0, v1});
    if (pixelExact) {
      for (int t : {0, 1, 2, 0, 2, 3}) indices_.push_back(v + t);
      stats_.triangles += 2;
    } else {
      // Four triangles around the middle: SDL's software driver turns a two-triangle rectangle
      // into a scaled blit, which drops the thin strokes of small glyphs.
      push((p0 + p2) * 0.5f, style.color, {(u0 + u1) / 2, (v0 + v1) / 2});
      for (int t : {0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4}) indices_.push_back(v + t);
      stats_.triangles += 4;
    }
  }
}

void SdlRenderer::drawTriangles(std::span<const ColorVertex> vertices, Space space) {
  ++stats_.draws;
  ++stats_.triangleLists;
  size_t n = vertices.size() / 3 * 3;
  SDL_Vertex vs[3];
  static constexpr int idx[3] = {0, 1, 2};
  for (size_t i = 0; i < n; i += 3) {
    for (size_t j = 0; j < 3; ++j) {
      Vec2 p = space == Space::World ? view_.worldToScreen(vertices[i + j].pos) : vertices[i + j].pos;
      vs[j] = vertexAt(p, toSdl(vertices[i + j].color));
    }
    Slot slots[6];
    shapeTriangle(vs, idx, slots, slots + 3);
  }
  stats_.triangles += long(n / 3);
}

SdlRenderer::TextureKey SdlRenderer::pageTexture(size_t page) {
  const TextEngine::Page& p = text_->pages()[page];
  const TextureKey key = p.id + 1;
  PageTexture& t = pages_[p.id];
  if (!recorded_ && !t.texture) t.texture = pageTextureFor(renderer_);
  if (t.version != p.version) {
    if (key == batchTexture_) flushTextured();
    if (recorded_) {
      auto copy = std::make_shared<SdlPageCopy>();
      copy->version = p.version;
      copy->pitch = p.surface->pitch;
      const auto* px = static_cast<const uint8_t*>(p.surface->pixels);
      copy->pixels.assign(px, px + size_t(p.surface->pitch) * size_t(p.surface->h));
      pageCopies_[key] = std::move(copy);
    } else {
      SDL_UpdateTexture(t.texture, nullptr, p.surface->pixels, p.surface->pitch);
    }
    t.version = p.version;
  }
  t.used = true;
  return key;
}

void SdlRenderer::dropStaleTextures() {
  std::unordered_set<uint64_t> live;
  for (const TextEngine::Page& p : text_->pages()) live.insert(p.id);
  for (auto it = pages_.begin(); it != pages_.end();) {
    if (!live.count(it->first)) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      pageCopies_.erase(it->first + 1);
      it = pages_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

void SdlRenderer::endFrame() {
  flush();
  if (!surface_ && !recorded_) SDL_RenderPresent(renderer_);
  inFrame_ = false;
}

Image SdlRenderer::readPixels() {
  flush();
  if (recorded_) return {};
  int w = width(), h = height();
  Image img(w, h);
  if (w <= 0 || h <= 0) return img;
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), w * 4) != 0) {
    log::warnf("cannot read the picture back: {}", SDL_GetError());
    return {};
  }
  for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  return img;
}

bool SdlRenderer::readPixelsBgrx(std::vector<uint8_t>& pixels) {
  flush();
  int w = width(), h = height();
  if (recorded_ || w <= 0 || h <= 0) return false;
  pixels.resize(size_t(w) * size_t(h) * 4);
  // The surfaces' own format (ARGB8888 is B, G, R, A in memory): a copy of rows.
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_BGRA32, pixels.data(), w * 4) != 0) {
    log::warnf("cannot read the picture back: {}", SDL_GetError());
    return false;
  }
  return true;
}

SdlPlayback::SdlPlayback(int width, int height) : target_(SdlRenderer::offscreen(width, height)) {}

SdlPlayback::~SdlPlayback() {
  for (auto& [key, p] : pages_)
    if (p.texture) SDL_DestroyTexture(p.texture);
}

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
        if (c.texture == SdlRenderer::kUntextured && target_->spanFills_ && spanFillable(renderer, target_->surface_)) {
          spanFill(renderer, target_->surface_, f.vertices.data() + c.firstVertex, f.indices.data() + c.firstIndex,
                   int(c.indexCount));
          break;
        }
        SDL_Texture* t = c.texture == SdlRenderer::kWhite ? target_->white_ : nullptr;
        if (c.page) {  // a glyph page, brought to the version the frame drew from
          Page& p = pages_[c.texture];
          if (!p.texture) p.texture = pageTextureFor(renderer);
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

#include "engine/render/sdl_renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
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

SDL_Color toSdl(Color c) {
  auto ch = [](float v) { return Uint8(std::lround(clampf(v, 0, 1) * 255.0f)); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

Color times(Rgba8 v, Color tint) {
  return {v.r / 255.0f * tint.r, v.g / 255.0f * tint.g, v.b / 255.0f * tint.b, v.a / 255.0f * tint.a};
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
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

void SdlRenderer::setup() {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  vertices_.reserve(kBatchVertices + 64);
  indices_.reserve(kBatchVertices * 2);
}

std::string SdlRenderer::driverName() const {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) != 0) return "";
  return info.name;
}

int SdlRenderer::width() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return w;
}

int SdlRenderer::height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return h;
}

void SdlRenderer::beginFrame(Color clear) {
  flush();
  stats_ = {};
  dropStaleTextures();
  // The output may have been resized since the view was set.
  if (view_.width != width() || view_.height != height()) {
    View v = view_;
    v.width = v.height = 0;
    setView(v);
  }
  SDL_Color c = toSdl(clear);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, 255);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  inFrame_ = true;
}

void SdlRenderer::use(SDL_Texture* texture) {
  if (texture != batchTexture_ || vertices_.size() >= kBatchVertices) flush();
  batchTexture_ = texture;
}

void SdlRenderer::flush() {
  if (!indices_.empty()) {
    SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), int(vertices_.size()), indices_.data(),
                       int(indices_.size()));
    ++stats_.batches;
  }
  vertices_.clear();
  indices_.clear();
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
  use(nullptr);
  int base = int(vertices_.size());
  for (const MeshVertex& v : mesh.vertices) push(m.apply(v.pos + v.aa * f), times(v.color, tint));
  for (uint32_t i : mesh.indices) indices_.push_back(base + int(i));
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
  use(nullptr);
  int v = int(vertices_.size());
  push(ia + n * ina, colorA);        // 0
  push(ia - n * ina, colorA);        // 1
  push(ib + n * inb, colorB);        // 2
  push(ib - n * inb, colorB);        // 3
  push(oa + n * (ha + 0.5f), clearA);  // 4
  push(oa - n * (ha + 0.5f), clearA);  // 5
  push(ob + n * (hb + 0.5f), clearB);  // 6
  push(ob - n * (hb + 0.5f), clearB);  // 7
  const int tris[] = {0, 2, 3, 0, 3, 1,   // core
                      4, 6, 2, 4, 2, 0,   // one side
                      1, 3, 7, 1, 7, 5,   // other side
                      4, 0, 1, 4, 1, 5,   // start
                      2, 6, 7, 2, 7, 3};  // end
  for (int t : tris) indices_.push_back(v + t);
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
  use(nullptr);
  int base = int(vertices_.size());
  size_t n = vertices.size() / 3 * 3;
  for (size_t i = 0; i < n; ++i) {
    Vec2 p = space == Space::World ? view_.worldToScreen(vertices[i].pos) : vertices[i].pos;
    push(p, vertices[i].color);
    indices_.push_back(base + int(i));
  }
  stats_.triangles += long(n / 3);
}

SDL_Texture* SdlRenderer::pageTexture(size_t page) {
  const TextEngine::Page& p = text_->pages()[page];
  PageTexture& t = pages_[p.id];
  if (!t.texture) {
    t.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                  TextEngine::kPageSize, TextEngine::kPageSize);
    if (!t.texture) throw FatalError(std::string("cannot create a glyph texture: ") + SDL_GetError());
    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
  }
  if (t.version != p.version) {
    if (t.texture == batchTexture_) flush();
    SDL_UpdateTexture(t.texture, nullptr, p.surface->pixels, p.surface->pitch);
    t.version = p.version;
  }
  t.used = true;
  return t.texture;
}

void SdlRenderer::dropStaleTextures() {
  std::unordered_set<uint64_t> live;
  for (const TextEngine::Page& p : text_->pages()) live.insert(p.id);
  for (auto it = pages_.begin(); it != pages_.end();) {
    if (!live.count(it->first)) {
      SDL_DestroyTexture(it->second.texture);
      it = pages_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

void SdlRenderer::endFrame() {
  flush();
  if (!surface_) SDL_RenderPresent(renderer_);
  inFrame_ = false;
}

Image SdlRenderer::readPixels() {
  flush();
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

}  // namespace flail

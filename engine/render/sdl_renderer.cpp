/*
 * Turns meshes, lines, triangle lists and text into SDL vertices, for a window, a surface in
 * memory or a recorded frame. beginFrame readies the view, the cell grid and the page textures and
 * clears; endFrame sends out what still waits. In between, shapes go through shapeTriangle and
 * glyph quads through use and push, and each of these paths first flushes what waits on the other,
 * so text and shapes keep the order they were drawn in. Glyph pages are uploaded or copied by
 * pageTexture when their version changes.
 */
#include "engine/render/sdl_renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "engine/render/sdl_shared.h"

namespace flail {

using namespace sdl;

namespace {

// Text layouts kept between frames before the cache starts over.
constexpr size_t kLayoutCacheSize = 1024;

// The texture coordinate (0, 0) lands on the single white texel when flushShapes sends translucent
// shapes out with kWhite.
SDL_Vertex vertexAt(Vec2 p, SDL_Color c) {
  SDL_Vertex v;
  v.position = {p.x, p.y};
  v.color = c;
  v.tex_coord = {0, 0};
  return v;
}

// Brings the 8-bit channels to 0..1 before tinting: a channel of 128 under a tint of 0.5 gives
// about 0.25.
Color times(Rgba8 v, Color tint) {
  return {v.r / 255.0f * tint.r, v.g / 255.0f * tint.g, v.b / 255.0f * tint.b, v.a / 255.0f * tint.a};
}

// A one-pixel texture that leaves vertex colours unchanged, as SDL multiplies the two. Textured
// geometry takes its blend mode from the texture and not from the renderer, so BLEND has to be set
// here.
SDL_Texture* whiteTexel(SDL_Renderer* renderer) {
  SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
  if (!t) throw FatalError(std::string("cannot create a texture: ") + SDL_GetError());
  const Uint32 texel = 0xffffffffu;
  SDL_UpdateTexture(t, nullptr, &texel, 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

}  // namespace

// The caller owns the texture and must fill it before drawing from it. Uploads pass the page's
// rows through unconverted, so page surfaces have to be in this same pixel format and size.
SDL_Texture* sdl::pageTextureFor(SDL_Renderer* renderer) {
  SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                     TextEngine::kPageSize, TextEngine::kPageSize);
  if (!t) throw FatalError(std::string("cannot create a glyph texture: ") + SDL_GetError());
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return t;
}

SdlRenderer::SdlRenderer(SDL_Window* window, const Options& options)
    : text_(options.text ? options.text : &TextEngine::shared()) {
  // With -1 SDL picks the driver itself. A name in the options must match one of SDL's exactly;
  // otherwise the error lists those there are.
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

// Takes ownership of target, which the destructor frees after the renderer that draws on it.
SdlRenderer::SdlRenderer(SDL_Surface* target, TextEngine* text)
    : surface_(target), text_(text ? text : &TextEngine::shared()) {
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  // A constructor that throws gets no destructor call, so the surface has to be freed here.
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

// The order matters: SDL_DestroyRenderer also frees the renderer's textures, so they go first, and
// the surface must outlive the renderer. When recording, these pointers are all null and nothing
// is freed.
SdlRenderer::~SdlRenderer() {
  for (auto& [id, p] : pages_)
    if (p.texture) SDL_DestroyTexture(p.texture);
  if (white_) SDL_DestroyTexture(white_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

// The last step of both constructors that have an SDL renderer. BLEND is the resting draw mode;
// flushShapes leaves it only while opaque shapes go out.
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

// Asked of SDL on each call, as a window can be resized at any time. The size is in output pixels,
// which on a high-density display can differ from the window's own units.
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

void SdlRenderer::beginFrame(Color clear) {
  // Leftovers go out first, while the grid and the textures they were queued with still stand, and
  // before the counters are reset, so they do not count towards the new frame.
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
  // Rounds up so that a partly covered cell counts: were kCellShift 4, a width of 1000 would give
  // (1000 + 15) >> 4 = 63 columns. At least one cell is kept even for an empty output, because
  // shapeTriangle takes gridW_ == 0 to mean it is outside a frame.
  int gw = std::max(1, (w + (1 << kCellShift) - 1) >> kCellShift);
  int gh = std::max(1, (h + (1 << kCellShift) - 1) >> kCellShift);
  // With the size unchanged the old cells can stay: flushShapes has moved generation_ on, so none
  // of them looks current.
  if (gw != gridW_ || gh != gridH_) {
    gridW_ = gw, gridH_ = gh;
    blendedCells_.assign(size_t(gw) * size_t(gh), Cell{});
  }
  // Tells SdlPlayback which page textures to keep. Entries are texture keys, hence id + 1, and
  // stale pages have already been dropped above.
  if (recorded_) {
    recorded_->livePages.clear();
    for (const auto& [id, p] : pages_) recorded_->livePages.push_back(id + 1);
  }
  sdlClear(clear);
  inFrame_ = true;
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
  // Also guards the division below. At a scale of 4 pixels per unit the default fringe is 1 / 4
  // unit, which is one pixel on screen.
  if (k <= 0) return;
  float f = mesh.feather > 0 ? mesh.feather : 1.0f / k;  // fringe width in local units
  size_t n = mesh.vertices.size();
  meshVertices_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const MeshVertex& v = mesh.vertices[i];
    meshVertices_[i] = vertexAt(m.apply(v.pos + v.aa * f), toSdl(times(v.color, tint)));
  }
  // Each vertex gets two slots, since a vertex shared by an opaque and a translucent triangle has
  // a separate index in each batch. A flush midway changes generation_, which makes the slots
  // stale and the vertices be added again.
  slots_.assign(2 * n, Slot{});
  int idx[3];
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    for (int j = 0; j < 3; ++j) idx[j] = int(mesh.indices[t + size_t(j)]);
    shapeTriangle(meshVertices_.data(), idx, slots_.data(), slots_.data() + n);
  }
  stats_.triangles += long(mesh.triangleCount());
}

// Works in pixels throughout: world endpoints are converted first and the widths scaled by k. The
// line becomes a core quad and four fringe quads, ten triangles in all.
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
  // Guards the division that makes d a unit vector; a line without length has no direction and is
  // not drawn.
  if (len < 1e-4f) return;
  d = d / len;
  Vec2 n{-d.y, d.x};
  // A line thinner than a pixel is drawn a pixel wide with its colour thinned instead.
  auto end = [&](float w, Color& c) {
    // Returns half the width in pixels. A width of 0.25 becomes 1 with a quarter of the alpha, so
    // the half is 0.5; a width of 3 gives 1.5 and leaves the alpha alone.
    w *= k;
    if (w < 1) {
      c.a *= std::max(w, 0.0f);
      w = 1;
    }
    return w / 2;
  };
  float ha = end(widthA, colorA), hb = end(widthB, colorB);
  if (colorA.a <= 0 && colorB.a <= 0) return;
  // Only the alpha goes to 0. Keeping the RGB stops the fringe from darkening as it fades, and
  // lets a one-colour line stay one colour in the cell grid, so a later opaque shape of that
  // colour forces no flush.
  Color clearA = colorA, clearB = colorB;
  clearA.a = clearB.a = 0;
  // An opaque core half a pixel inside the edges and a fringe half a pixel outside them.
  float inset = std::min(0.5f, len / 2);
  Vec2 ia = a + d * inset, ib = b - d * inset, oa = a - d * 0.5f, ob = b + d * 0.5f;
  // A 3-pixel line has ha = 1.5: its core reaches 1 pixel from the axis and its fringe 2, so the
  // alpha is at half on the true edge. At 1 pixel the core has no width and only fringe is left.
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
  // Eight slots per batch: corners 0 to 3 belong both to the core, which may be opaque, and to the
  // translucent fringe.
  Slot slots[16];
  for (int t = 0; t < 30; t += 3) shapeTriangle(vs, tris + t, slots, slots + 8);
  stats_.triangles += 10;
}

// Lays text out at size 1 and caches it. Size and colour are not in the key because drawText
// applies them itself, so one entry serves a text at every size. What follows the text in the key
// has a fixed length, so different texts cannot share a key. The reference holds until a later
// call clears the cache.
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

// Works in three steps: lay the text out in em units, fetch all its glyphs from the atlas, then
// queue a textured quad for each. Fetching comes first because it can restart the atlas and make
// the places already fetched invalid.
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
  // At 20.6 pixels per em with a raster size of 20 the ratio is 1.03, so glyphs keep their
  // 20-pixel bitmaps while their positions follow the exact scale.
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
      // The quad grew by one texel on each side, so its corner moves one texel left and up; em
      // coordinates have y pointing up, hence the + 1.
      quads.push_back({g, pg.x + (g.left - 1) * toEm, pg.baseline + (g.top + 1) * toEm});
    }
    if (text_->generation() == generation) break;  // the atlas started over midway: place them again
  }

  const float inv = 1.0f / float(TextEngine::kPageSize);
  int lastPage = -1;
  for (const Quad& q : quads) {
    // By now all glyphs of the text are in the atlas, so the upload made here includes their ink.
    // Quads that follow on the same page skip the lookup.
    if (q.g.page != lastPage) {
      use(pageTexture(size_t(q.g.page)));
      lastPage = q.g.page;
    }
    float w = float(q.g.w) * toEm, h = float(q.g.h) * toEm;
    Vec2 p0, p1, p2, p3;  // top-left, top-right, bottom-right, bottom-left
    if (pixelExact) {
      Vec2 o = m.apply({q.x, q.top});
      // Only the corner is rounded; the other corners lie whole texel counts away from it, which
      // keeps one texel to one pixel.
      o = {std::round(o.x), std::round(o.y)};
      p0 = o, p1 = o + Vec2(float(q.g.w), 0), p2 = o + Vec2(float(q.g.w), float(q.g.h)), p3 = o + Vec2(0, float(q.g.h));
    } else {
      p0 = m.apply({q.x, q.top}), p1 = m.apply({q.x + w, q.top});
      p2 = m.apply({q.x + w, q.top - h}), p3 = m.apply({q.x, q.top - h});
    }
    float u0 = float(q.g.x) * inv, v0 = float(q.g.y) * inv;
    float u1 = float(q.g.x + q.g.w) * inv, v1 = float(q.g.y + q.g.h) * inv;
    // Has to be read after use, which may have emptied vertices_.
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

// One or two vertices left over at the end are ignored: of 7, the first 6 are drawn.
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
    // Fresh for each triangle, because vs is refilled: a slot kept from the last one would lead
    // back to that triangle's corners.
    Slot slots[6];
    shapeTriangle(vs, idx, slots, slots + 3);
  }
  stats_.triangles += long(n / 3);
}

// Brings the texture, or the copy when recording, up to the page's version and returns its key.
// Keys come from the page's id and not its index, so a new page at an old index is not mistaken
// for the former one.
SdlRenderer::TextureKey SdlRenderer::pageTexture(size_t page) {
  const TextEngine::Page& p = text_->pages()[page];
  const TextureKey key = p.id + 1;
  PageTexture& t = pages_[p.id];
  if (!recorded_ && !t.texture) t.texture = pageTextureFor(renderer_);
  if (t.version != p.version) {
    // Quads already waiting on this page must go out with the pixels they were queued for.
    if (key == batchTexture_) flushTextured();
    if (recorded_) {
      // A recorded frame may be played after the page has changed again, so it needs pixels of its
      // own. Replacing the map entry leaves earlier copies alive for the calls that hold them.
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

// Called between frames, after a flush, when no waiting quad can still refer to a texture
// destroyed here. Frames already recorded hold their own references to the page copies.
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
  // Only a window is presented; a surface is read with readPixels, and a recording is handed over
  // by takeFrame.
  if (!surface_ && !recorded_) SDL_RenderPresent(renderer_);
  inFrame_ = false;
}

// Returns an empty image when recording or when SDL cannot read. For a window it belongs before
// endFrame, as SDL does not keep the back buffer's contents after presenting.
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
  // Alpha is every fourth byte from index 3; setting it makes the image opaque whatever blending
  // left in the target.
  for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  return img;
}

// Leaves the fourth byte of each pixel as SDL delivers it, unlike readPixels. The caller can pass
// the same vector each frame to reuse its storage; after a false result its contents are not a
// picture.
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

}  // namespace flail

// The batches of an SdlRenderer: shapes wait in an opaque and a translucent list, text in a
// batch of its texture, until something forces them out to SDL (see ShapeBatch).
#include <SDL2/SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/render/sdl_renderer.h"
#include "engine/render/sdl_shared.h"

namespace flail {

using namespace sdl;

namespace {

// The colour of a cell under translucent triangles of more than one colour.
constexpr uint32_t kMixed = 0xff000000u;

// 0xRRGGBB of a triangle of one colour (whatever its alphas), else kMixed.
uint32_t rgbOf(const SDL_Color& a, const SDL_Color& b, const SDL_Color& c) {
  uint32_t ka = uint32_t(a.r) << 16 | uint32_t(a.g) << 8 | a.b;
  uint32_t kb = uint32_t(b.r) << 16 | uint32_t(b.g) << 8 | b.b;
  uint32_t kc = uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
  return ka == kb && kb == kc ? ka : kMixed;
}

}  // namespace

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

}  // namespace flail

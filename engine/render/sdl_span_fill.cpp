#include "engine/render/sdl_span_fill.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/render/sdl_shared.h"

namespace flail::sdl {

namespace {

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

}  // namespace

bool spanFillable(SDL_Renderer* renderer, SDL_Surface* target) {
  if (!target || target->format->BytesPerPixel != 4 || target->format->palette || SDL_MUSTLOCK(target)) return false;
  SDL_BlendMode mode;
  return SDL_GetRenderDrawBlendMode(renderer, &mode) == 0 && mode == SDL_BLENDMODE_NONE;
}

void spanFill(SDL_Renderer* renderer, SDL_Surface* target, const SDL_Vertex* v, const int* idx, int count) {
  SDL_RenderFlush(renderer);  // what SDL still holds goes under these
  for (int t = 0; t + 2 < count; t += 3) spanTriangle(target, v[idx[t]], v[idx[t + 1]], v[idx[t + 2]]);
}

}  // namespace flail::sdl

#include "engine/render/tessellate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace flail {

Rgba8 Rgba8::from(Color c) {
  auto ch = [](float v) { return uint8_t(std::lround(clampf(v, 0, 1) * 255.0f)); };
  return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

void Mesh::append(const Mesh& other) {
  uint32_t base = uint32_t(vertices.size());
  vertices.insert(vertices.end(), other.vertices.begin(), other.vertices.end());
  indices.reserve(indices.size() + other.indices.size());
  for (uint32_t i : other.indices) indices.push_back(base + i);
}

}  // namespace flail

namespace flail::tess {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// The fringe of a sharp corner is clamped to this many half-widths so it never spikes far out.
constexpr float kFringeMiterLimit = 3;
// Bends up to this angle look the same with any join, so they get the cheap miter one.
constexpr float kGentleTurnCos = 0.906f;  // cos 25 degrees

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
Vec2 perpLeft(Vec2 v) { return {-v.y, v.x}; }
// Outward normal of an edge of a counter-clockwise contour.
Vec2 outward(Vec2 from, Vec2 to) { return Vec2(to.y - from.y, from.x - to.x).normalized(); }

// Offset direction at a corner between edges with unit normals n0 and n1, so that both edges
// move by 1; clamped to `limit`. `along` is used when the edges fold back onto each other.
Vec2 miter(Vec2 n0, Vec2 n1, float limit, Vec2 along) {
  float denom = 1 + Vec2::dot(n0, n1);
  Vec2 sum = n0 + n1;
  if (sum.sqrLength() < 1e-10f) return along.normalized() * limit;
  if (denom < 2 / (limit * limit)) return sum.normalized() * limit;
  return sum / denom;
}

float scaleOf(std::span<const Vec2> pts) {
  float lo = 1e30f, hi = -1e30f;
  for (Vec2 p : pts) {
    lo = std::min({lo, p.x, p.y});
    hi = std::max({hi, p.x, p.y});
  }
  return std::max(hi - lo, 1e-6f);
}

// Indices of the points that differ from the point before them (closed: and from the first).
std::vector<uint32_t> distinctIndices(std::span<const Vec2> pts, bool closed) {
  std::vector<uint32_t> keep;
  for (uint32_t i = 0; i < pts.size(); ++i)
    if (keep.empty() || !(pts[i] == pts[keep.back()])) keep.push_back(i);
  while (closed && keep.size() > 1 && pts[keep.back()] == pts[keep.front()]) keep.pop_back();
  return keep;
}

int orientSign(Vec2 a, Vec2 b, Vec2 c, float eps) {
  float v = cross(b - a, c - a);
  return v > eps ? 1 : (v < -eps ? -1 : 0);
}

bool onSegment(Vec2 a, Vec2 b, Vec2 p) {
  return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
         p.y <= std::max(a.y, b.y);
}

// Whether closed segments ab and cd share any point.
bool segmentsMeet(Vec2 a, Vec2 b, Vec2 c, Vec2 d, float eps) {
  int o1 = orientSign(a, b, c, eps), o2 = orientSign(a, b, d, eps);
  int o3 = orientSign(c, d, a, eps), o4 = orientSign(c, d, b, eps);
  if (o1 * o2 < 0 && o3 * o4 < 0) return true;  // a proper crossing
  // Otherwise they meet only where an end point lies on the other segment.
  if (o1 == 0 && onSegment(a, b, c)) return true;
  if (o2 == 0 && onSegment(a, b, d)) return true;
  if (o3 == 0 && onSegment(c, d, a)) return true;
  if (o4 == 0 && onSegment(c, d, b)) return true;
  return false;
}

bool insideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c, float eps) {
  // a, b, c counter-clockwise; points on the edges count as inside.
  return cross(b - a, p - a) >= -eps && cross(c - b, p - b) >= -eps && cross(a - c, p - c) >= -eps;
}

}  // namespace

int segmentsFor(float radius, float sweep, float tolerance) {
  sweep = std::fabs(sweep);
  int least = std::max(1, int(std::ceil(sweep / (kPi / 2) * 3)));
  int most = std::max(least, int(std::ceil(sweep / (2 * kPi) * 256)));
  if (radius <= tolerance || tolerance <= 0) return least;
  float step = 2 * std::acos(1 - tolerance / radius);
  return std::clamp(int(std::ceil(sweep / step)), least, most);
}

std::vector<Vec2> ellipse(Vec2 c, float rx, float ry, float tolerance) {
  int n = segmentsFor(std::max(rx, ry), 2 * kPi, tolerance);
  std::vector<Vec2> out;
  out.reserve(n);
  for (int i = 0; i < n; ++i) {
    float a = 2 * kPi * float(i) / float(n);
    out.push_back({c.x + rx * std::cos(a), c.y + ry * std::sin(a)});
  }
  return out;
}

std::vector<Vec2> arc(Vec2 c, float r, float startDeg, float endDeg, float tolerance) {
  float sweep = (endDeg - startDeg) * kDegToRad;
  int n = segmentsFor(r, sweep, tolerance);
  std::vector<Vec2> out;
  out.reserve(n + 1);
  for (int i = 0; i <= n; ++i) {
    float a = startDeg * kDegToRad + sweep * float(i) / float(n);
    out.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
  }
  return out;
}

std::vector<Vec2> capsule(Vec2 a, Vec2 b, float r, float tolerance) {
  if (Vec2::distance(a, b) < 1e-6f) return ellipse(a, r, r, tolerance);
  Vec2 t = (b - a).normalized();
  float base = std::atan2(t.y, t.x) * kRadToDeg;
  std::vector<Vec2> out = arc(b, r, base - 90, base + 90, tolerance);
  std::vector<Vec2> back = arc(a, r, base + 90, base + 270, tolerance);
  out.insert(out.end(), back.begin(), back.end());
  return out;
}

std::vector<Vec2> roundedRect(Vec2 c, Vec2 half, float radius, float tolerance) {
  radius = clampf(radius, 0, std::min(half.x, half.y));
  Vec2 inner{half.x - radius, half.y - radius};
  const Vec2 corners[4] = {{inner.x, -inner.y}, {inner.x, inner.y}, {-inner.x, inner.y}, {-inner.x, -inner.y}};
  std::vector<Vec2> out;
  for (int k = 0; k < 4; ++k) {
    if (radius <= 0) {
      out.push_back(c + corners[k]);
      continue;
    }
    float start = -90 + 90 * float(k);
    std::vector<Vec2> piece = arc(c + corners[k], radius, start, start + 90, tolerance);
    out.insert(out.end(), piece.begin(), piece.end());
  }
  // With the radius at half a side the straight part between two corners has no length: the
  // next arc starts where the last one ended, give or take a rounding error, and a near-repeat
  // left in would fold the contour back on itself.
  float eps = 1e-5f * std::max({half.x, half.y, 1e-3f});
  std::vector<Vec2> clean;
  for (Vec2 p : out)
    if (clean.empty() || Vec2::distance(p, clean.back()) > eps) clean.push_back(p);
  while (clean.size() > 1 && Vec2::distance(clean.front(), clean.back()) <= eps) clean.pop_back();
  return clean;
}

float signedArea(std::span<const Vec2> c) {
  double sum = 0;
  for (size_t i = 0, n = c.size(); i < n; ++i) {
    Vec2 a = c[i], b = c[(i + 1) % n];
    sum += double(a.x) * b.y - double(b.x) * a.y;
  }
  return float(sum / 2);
}

std::vector<Vec2> withoutRepeats(std::span<const Vec2> points, bool closed) {
  std::vector<Vec2> out;
  for (uint32_t i : distinctIndices(points, closed)) out.push_back(points[i]);
  return out;
}

void checkSimple(std::span<const Vec2> contour) {
  std::vector<uint32_t> keep = distinctIndices(contour, true);
  size_t n = keep.size();
  if (n < 3) throw Error("polygon needs at least 3 distinct points, has " + std::to_string(n));
  std::vector<Vec2> p;
  for (uint32_t i : keep) p.push_back(contour[i]);
  float scale = scaleOf(p);
  float eps = 1e-7f * scale * scale;
  for (size_t i = 0; i < n; ++i) {
    // Adjacent edges only meet at their shared point, unless the outline folds back.
    Vec2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
    if (orientSign(a, b, c, eps) == 0 && Vec2::dot(b - a, c - b) < 0)
      throw Error("polygon folds back on itself at point " + std::to_string(keep[(i + 1) % n]),
                  int(keep[(i + 1) % n]));
  }
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // adjacent through the closing edge
      if (segmentsMeet(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n], eps)) {
        throw Error("polygon edges cross: the edge from point " + std::to_string(keep[i]) +
                        " meets the edge from point " + std::to_string(keep[j]),
                    int(keep[j]));
      }
    }
  }
  // Last, so a crossing outline (whose halves may cancel out) is reported as one.
  if (std::fabs(signedArea(p)) <= eps * float(n)) throw Error("polygon has no area");
}

// A counter-clockwise convex polygon cut into triangles that each span one band between two
// neighbouring vertex heights (a zigzag down both sides from the top vertex). A fan from one
// corner makes every triangle as wide and tall as the whole shape, and a software rasterizer
// walks each triangle's bounding box: for a large rounded panel the fan costs dozens of times
// the panel's area, the zigzag about twice.
std::vector<uint32_t> convexBands(std::span<const Vec2> p) {
  const size_t n = p.size();
  std::vector<uint32_t> out;
  if (n < 3) return out;
  out.reserve((n - 2) * 3);
  size_t top = 0;
  for (size_t i = 1; i < n; ++i)
    if (p[i].y > p[top].y || (p[i].y == p[top].y && p[i].x < p[top].x)) top = i;
  // Walk down both chains from the top: `l` forward (counter-clockwise), `r` backward.
  size_t l = top, r = top;
  size_t used = 1;
  auto emit = [&](size_t a, size_t b, size_t c) {
    if (cross(p[b] - p[a], p[c] - p[b]) < 0) std::swap(b, c);
    out.insert(out.end(), {uint32_t(a), uint32_t(b), uint32_t(c)});
  };
  while (used < n) {
    size_t nl = (l + 1) % n, nr = (r + n - 1) % n;
    if (used + 1 == n || p[nl].y >= p[nr].y) {
      if (l != r) emit(l, nl, r);
      l = nl;
    } else {
      if (l != r) emit(r, l, nr);
      r = nr;
    }
    ++used;
  }
  return out;
}

std::vector<uint32_t> triangulate(std::span<const Vec2> contour) {
  checkSimple(contour);
  std::vector<uint32_t> v = distinctIndices(contour, true);
  std::vector<Vec2> pts;
  for (uint32_t i : v) pts.push_back(contour[i]);
  if (signedArea(pts) < 0) std::reverse(v.begin(), v.end());
  float scale = scaleOf(pts);
  float eps = 1e-9f * scale * scale;

  std::vector<uint32_t> out;
  out.reserve((v.size() - 2) * 3);
  auto P = [&](uint32_t i) { return contour[i]; };
  bool isConvex = true;
  for (size_t k = 0; k < v.size() && isConvex; ++k) {
    Vec2 a = P(v[(k + v.size() - 1) % v.size()]), b = P(v[k]), c = P(v[(k + 1) % v.size()]);
    if (cross(b - a, c - b) < -eps) isConvex = false;
  }
  if (isConvex) {
    std::vector<Vec2> ring;
    for (uint32_t i : v) ring.push_back(P(i));
    for (uint32_t k : convexBands(ring)) out.push_back(v[k]);
    return out;
  }
  while (v.size() > 3) {
    size_t n = v.size();
    bool clipped = false;
    size_t best = 0;
    float bestCross = -1e30f;
    for (size_t k = 0; k < n && !clipped; ++k) {
      uint32_t i0 = v[(k + n - 1) % n], i1 = v[k], i2 = v[(k + 1) % n];
      Vec2 a = P(i0), b = P(i1), c = P(i2);
      float cr = cross(b - a, c - b);
      if (cr > bestCross) bestCross = cr, best = k;
      if (std::fabs(cr) <= eps) {  // collinear: drop the middle point, no triangle
        v.erase(v.begin() + long(k));
        clipped = true;
        break;
      }
      if (cr < 0) continue;  // reflex corner
      bool empty = true;
      for (size_t m = 0; m < n && empty; ++m) {
        uint32_t im = v[m];
        if (im == i0 || im == i1 || im == i2) continue;
        Vec2 q = P(im);
        if (q == a || q == b || q == c) continue;
        if (insideTriangle(q, a, b, c, eps)) empty = false;
      }
      if (!empty) continue;
      out.insert(out.end(), {i0, i1, i2});
      v.erase(v.begin() + long(k));
      clipped = true;
    }
    if (!clipped) {  // rounding left no clean ear; clip the most convex corner anyway
      size_t k = best;
      uint32_t i0 = v[(k + n - 1) % n], i1 = v[k], i2 = v[(k + 1) % n];
      if (bestCross > 0) out.insert(out.end(), {i0, i1, i2});
      v.erase(v.begin() + long(k));
    }
  }
  if (cross(P(v[1]) - P(v[0]), P(v[2]) - P(v[1])) > eps) out.insert(out.end(), {v[0], v[1], v[2]});
  return out;
}

// ---- Builder -------------------------------------------------------------------------------

uint32_t Builder::vertex(Vec2 pos, Vec2 aa, Rgba8 color) {
  mesh_.vertices.push_back({pos, aa, color});
  return uint32_t(mesh_.vertices.size() - 1);
}

Rgba8 Builder::edgeOf(Rgba8 color) const {
  if (over_) return *over_;
  color.a = 0;
  return color;
}

void Builder::tri(uint32_t a, uint32_t b, uint32_t c) { mesh_.indices.insert(mesh_.indices.end(), {a, b, c}); }

void Builder::emitFilled(std::span<const Vec2> p, Rgba8 color, std::span<const uint32_t> interior,
                         uint64_t aaEdges) {
  size_t n = p.size();
  auto hasAA = [&](size_t e) { return e < 64 ? ((aaEdges >> e) & 1) != 0 : aaEdges == ~uint64_t(0); };
  const Rgba8 clear = edgeOf(color);
  std::vector<uint32_t> inner(n), outer(n, UINT32_MAX);
  for (size_t i = 0; i < n; ++i) {
    size_t prev = (i + n - 1) % n;
    Vec2 nPrev = outward(p[prev], p[i]), nNext = outward(p[i], p[(i + 1) % n]);
    bool aPrev = hasAA(prev), aNext = hasAA(i);
    Vec2 aa;
    if (aPrev && aNext)
      aa = miter(nPrev, nNext, kFringeMiterLimit, p[i] - p[prev]);
    else if (aPrev)
      aa = nPrev;
    else if (aNext)
      aa = nNext;
    aa *= 0.5f;
    inner[i] = vertex(p[i], -aa, color);
    if (aPrev || aNext) outer[i] = vertex(p[i], aa, clear);
  }
  for (size_t t = 0; t + 2 < interior.size(); t += 3) tri(inner[interior[t]], inner[interior[t + 1]], inner[interior[t + 2]]);
  for (size_t i = 0; i < n; ++i) {
    if (!hasAA(i)) continue;
    size_t j = (i + 1) % n;
    quad(inner[i], outer[i], outer[j], inner[j]);
  }
}

void Builder::fill(std::span<const Vec2> contour, Rgba8 color, bool fringe) {
  std::vector<uint32_t> tris = triangulate(contour);
  std::vector<uint32_t> keep = distinctIndices(contour, true);
  std::vector<Vec2> pts;
  for (uint32_t i : keep) pts.push_back(contour[i]);
  bool flip = signedArea(pts) < 0;
  if (flip) {
    std::reverse(keep.begin(), keep.end());
    std::reverse(pts.begin(), pts.end());
  }
  std::vector<uint32_t> where(contour.size(), 0);
  for (uint32_t k = 0; k < keep.size(); ++k) where[keep[k]] = k;
  for (uint32_t& i : tris) i = where[i];
  emitFilled(pts, color, tris, fringe ? ~uint64_t(0) : 0);
}

void Builder::convex(std::span<const Vec2> points, Rgba8 color, uint64_t aaEdges) {
  std::vector<Vec2> p(points.begin(), points.end());
  size_t n = p.size();
  if (n < 3) return;
  float area = signedArea(p);
  float scale = scaleOf(p);
  if (std::fabs(area) <= 1e-9f * scale * scale) return;
  if (area < 0) {
    std::reverse(p.begin(), p.end());
    if (aaEdges != ~uint64_t(0)) {
      uint64_t m = 0;
      for (size_t i = 0; i < n && i < 64; ++i) {
        size_t old = (2 * n - 2 - i) % n;
        if (old < 64 && ((aaEdges >> old) & 1)) m |= uint64_t(1) << i;
      }
      aaEdges = m;
    }
  }
  emitFilled(p, color, convexBands(p), aaEdges);
}

void Builder::disc(Vec2 center, float radius, Rgba8 color) {
  std::vector<Vec2> c = ellipse(center, radius, radius, tolerance_);
  convex(c, color);
}

void Builder::stroke(std::span<const Vec2> points, bool closed, float width, Rgba8 color,
                     const StrokeStyle& style) {
  std::vector<Vec2> pts = withoutRepeats(points, closed);
  float half = width / 2;
  if (half <= 0 || pts.empty()) return;
  if (closed && pts.size() < 3) closed = false;
  if (pts.size() == 1) {
    Vec2 p = pts[0];
    if (style.cap == Cap::Round) disc(p, half, color);
    if (style.cap == Cap::Square) {
      const Vec2 sq[4] = {p + Vec2(-half, -half), p + Vec2(half, -half), p + Vec2(half, half), p + Vec2(-half, half)};
      convex(sq, color);
    }
    return;
  }
  // A single strip has no overlaps; it is exact when every bend is gentle or a miter that fits.
  size_t n = pts.size();
  bool stripOk = true;
  for (size_t k = closed ? 0 : 1; k < (closed ? n : n - 1) && stripOk; ++k) {
    Vec2 tIn = (pts[k] - pts[(k + n - 1) % n]).normalized(), tOut = (pts[(k + 1) % n] - pts[k]).normalized();
    float c = Vec2::dot(tIn, tOut);
    if (c >= kGentleTurnCos) continue;
    float miterLen = c > -0.9999f ? std::sqrt(2 / (1 + c)) : 1e9f;
    stripOk = style.join == Join::Miter && miterLen <= style.miterLimit;
  }
  if (stripOk)
    strip(pts, closed, half, color, style.cap);
  else
    pieces(pts, closed, half, color, style);
}

void Builder::strip(std::span<const Vec2> src, bool closed, float h, Rgba8 color, Cap cap) {
  std::vector<Vec2> p(src.begin(), src.end());
  size_t n = p.size();
  size_t segs = closed ? n : n - 1;
  std::vector<Vec2> t(segs), nrm(segs);
  for (size_t k = 0; k < segs; ++k) {
    t[k] = (p[(k + 1) % n] - p[k]).normalized();
    nrm[k] = perpLeft(t[k]);
  }
  if (!closed && cap == Cap::Square) {
    p[0] -= t[0] * h;
    p[n - 1] += t[segs - 1] * h;
  }
  const Rgba8 clear = edgeOf(color);
  const bool sharpEnds = over_.has_value();
  struct Ring { uint32_t lb, lf, rb, rf; };
  std::vector<Ring> v(n);
  for (size_t k = 0; k < n; ++k) {
    Vec2 m;
    if (!closed && k == 0)
      m = nrm[0];
    else if (!closed && k == n - 1)
      m = nrm[segs - 1];
    else {
      size_t in = (k + segs - 1) % segs;
      m = miter(nrm[in], nrm[k % segs], 8, t[in]);
    }
    Vec2 aaL = m * 0.5f, aaR = -m * 0.5f;  // outward on each side
    Vec2 endAA;                            // outward along the line at a butt or square end
    bool flatEnd = !closed && cap != Cap::Round && (k == 0 || k == n - 1);
    if (flatEnd && !sharpEnds) endAA = (k == 0 ? -t[0] : t[segs - 1]) * 0.5f;
    v[k].lb = vertex(p[k] + m * h, -aaL - endAA, color);
    v[k].lf = vertex(p[k] + m * h, aaL + endAA, clear);
    v[k].rb = vertex(p[k] - m * h, -aaR - endAA, color);
    v[k].rf = vertex(p[k] - m * h, aaR + endAA, clear);
  }
  for (size_t k = 0; k < segs; ++k) {
    const Ring &a = v[k], &b = v[(k + 1) % n];
    quad(a.rb, b.rb, b.lb, a.lb);
    quad(a.lb, b.lb, b.lf, a.lf);
    quad(a.rf, b.rf, b.rb, a.rb);
  }
  if (!closed && cap != Cap::Round && !sharpEnds) {
    quad(v[0].lb, v[0].lf, v[0].rf, v[0].rb);
    quad(v[n - 1].rb, v[n - 1].rf, v[n - 1].lf, v[n - 1].lb);
  }
  if (!closed && cap == Cap::Round) {
    disc(p[0], h, color);
    disc(p[n - 1], h, color);
  }
}

void Builder::pieces(std::span<const Vec2> p, bool closed, float h, Rgba8 color, const StrokeStyle& style) {
  size_t n = p.size();
  size_t segs = closed ? n : n - 1;
  bool flatCaps = style.cap != Cap::Round && !over_;  // soft flat ends
  for (size_t k = 0; k < segs; ++k) {
    Vec2 a = p[k], b = p[(k + 1) % n];
    Vec2 t = (b - a).normalized(), nr = perpLeft(t);
    bool first = !closed && k == 0, last = !closed && k == segs - 1;
    if (style.cap == Cap::Square) {
      if (first) a -= t * h;
      if (last) b += t * h;
    }
    const Vec2 q[4] = {a - nr * h, b - nr * h, b + nr * h, a + nr * h};
    uint64_t mask = 0b0101;  // the two long sides
    if (last && flatCaps) mask |= 0b0010;
    if (first && flatCaps) mask |= 0b1000;
    convex(q, color, mask);
  }
  for (size_t k = closed ? 0 : 1; k < (closed ? n : n - 1); ++k) {
    Vec2 P = p[k];
    Vec2 tIn = (P - p[(k + n - 1) % n]).normalized(), tOut = (p[(k + 1) % n] - P).normalized();
    float c = Vec2::dot(tIn, tOut);
    if (c > 0.99985f) continue;  // straight on
    float side = cross(tIn, tOut) > 0 ? -1.0f : 1.0f;  // the outer side of the bend
    Vec2 nIn = perpLeft(tIn) * side, nOut = perpLeft(tOut) * side;
    Vec2 a = P + nIn * h, b = P + nOut * h;
    float miterLen = c > -0.9999f ? std::sqrt(2 / (1 + c)) : 1e9f;
    Join join = c >= kGentleTurnCos ? Join::Miter : style.join;
    if (join == Join::Miter && miterLen > style.miterLimit) join = Join::Bevel;
    if (join == Join::Round) {
      disc(P, h, color);
    } else if (join == Join::Miter) {
      const Vec2 w[4] = {P, a, P + miter(nIn, nOut, style.miterLimit, tIn) * h, b};
      convex(w, color, 0b0110);
    } else {
      const Vec2 w[3] = {P, a, b};
      convex(w, color, 0b010);
    }
  }
  if (!closed && style.cap == Cap::Round) {
    disc(p[0], h, color);
    disc(p[n - 1], h, color);
  }
}


}  // namespace flail::tess

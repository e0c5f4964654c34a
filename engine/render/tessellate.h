#pragma once
// Turning shapes into anti-aliased triangle meshes: contour generators for the curved shapes,
// ear-clipping triangulation for any simple polygon, and a builder that appends filled
// contours and strokes (with caps and joins) to a Mesh. Contours are closed point lists without
// the first point repeated; any winding is accepted.
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/mesh.h"

namespace flail::tess {

// A shape that cannot be tessellated. `point` is the index of the point the problem is at, or -1.
class Error : public std::runtime_error {
 public:
  Error(const std::string& what, int point = -1) : std::runtime_error(what), point_(point) {}
  int point() const { return point_; }

 private:
  int point_;
};

enum class Cap { Butt, Square, Round };
enum class Join { Miter, Bevel, Round };

struct StrokeStyle {
  Cap cap = Cap::Round;
  Join join = Join::Round;
  float miterLimit = 4;  // longest miter, in half widths, before a miter join turns into a bevel
};

// Number of segments that keeps an arc of `radius` over `sweep` radians within `tolerance` of
// the true curve (at least 3 per quarter turn).
int segmentsFor(float radius, float sweep, float tolerance);

// Counter-clockwise contours (y up) and polylines of curved shapes.
std::vector<Vec2> ellipse(Vec2 center, float rx, float ry, float tolerance);
std::vector<Vec2> capsule(Vec2 a, Vec2 b, float radius, float tolerance);
std::vector<Vec2> roundedRect(Vec2 center, Vec2 halfSize, float radius, float tolerance);
// Points along a circular arc from `startDeg` to `endDeg` (either direction), both ends included.
std::vector<Vec2> arc(Vec2 center, float radius, float startDeg, float endDeg, float tolerance);

// Positive for counter-clockwise contours.
float signedArea(std::span<const Vec2> contour);
// Drops points that repeat their predecessor (and a last point equal to the first).
std::vector<Vec2> withoutRepeats(std::span<const Vec2> points, bool closed);
// Throws Error when the contour has fewer than 3 distinct points, no area, or edges that cross
// or touch each other; the error names the first point of an offending edge.
void checkSimple(std::span<const Vec2> contour);
// Ear clipping of a simple contour: three indices into `contour` per triangle, all
// counter-clockwise. Throws Error on contours checkSimple refuses.
std::vector<uint32_t> triangulate(std::span<const Vec2> contour);

// Appends shapes to a mesh. `tolerance` is the largest distance a curved piece (round caps and
// joins) may stray from the true curve, in the mesh's units.
class Builder {
 public:
  Builder(Mesh& mesh, float tolerance) : mesh_(mesh), tolerance_(tolerance) {}

  // A simple polygon, convex or concave, with a fringe on every edge (or none, when something
  // drawn over it covers its edges, such as an outline). Throws Error.
  void fill(std::span<const Vec2> contour, Rgba8 color, bool fringe = true);
  // A convex polygon; `aaEdges` has bit i set when edge i -> i+1 gets a fringe (edges without
  // one must be covered by a neighbouring piece). Skips degenerate input silently.
  void convex(std::span<const Vec2> points, Rgba8 color, uint64_t aaEdges = ~uint64_t(0));
  // A line of `width` through `points`, open or closed, centred on the points. Overlapping
  // pieces of a sharply bent stroke are drawn twice, so a translucent one shows its joins.
  void stroke(std::span<const Vec2> points, bool closed, float width, Rgba8 color,
              const StrokeStyle& style = {});
  // The opaque colour the next shapes lie on, or none. With one, a soft edge fades into that
  // colour instead of out to clear, so the whole shape is opaque (the software renderer draws
  // opaque triangles straight into the picture, see-through ones through a copy of their box),
  // and the flat ends of strokes are cut sharp: a line that goes on in the next tile of a
  // pattern meets it there, and an edge fading into the ground would paint over it.
  void setEdgeOver(std::optional<Rgba8> ground) { over_ = ground; }

 private:
  Rgba8 edgeOf(Rgba8 color) const;
  void emitFilled(std::span<const Vec2> ccw, Rgba8 color, std::span<const uint32_t> interior,
                  uint64_t aaEdges);
  void strip(std::span<const Vec2> pts, bool closed, float half, Rgba8 color, Cap cap);
  void pieces(std::span<const Vec2> pts, bool closed, float half, Rgba8 color,
              const StrokeStyle& style);
  void disc(Vec2 center, float radius, Rgba8 color);
  uint32_t vertex(Vec2 pos, Vec2 aa, Rgba8 color);
  void tri(uint32_t a, uint32_t b, uint32_t c);
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { tri(a, b, c); tri(a, c, d); }

  Mesh& mesh_;
  float tolerance_;
  std::optional<Rgba8> over_;
};

}  // namespace flail::tess

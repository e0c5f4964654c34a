#pragma once
// A triangle mesh with per-vertex colour: what a vector sprite becomes once tessellated.
//
// Every edge of a shape carries an anti-aliasing fringe: a pair of vertices at the same position,
// the inner one opaque and the outer one with alpha 0, pushed apart along `aa` when drawn. The
// renderer picks the fringe width `f` per draw (one screen pixel, or `Mesh::feather` when the
// sprite fixes it) and draws each vertex at `pos + aa * f`. With f = 0 the mesh is the exact
// shape and the fringe triangles have no area.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace flail {

// An 8-bit RGBA colour, the form colours take inside meshes and images.
struct Rgba8 {
  uint8_t r = 255, g = 255, b = 255, a = 255;
  constexpr bool operator==(const Rgba8&) const = default;
  static Rgba8 from(Color c);
  Color toColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
};

struct MeshVertex {
  Vec2 pos;      // local units (a sprite's are world units, origin at its pivot)
  Vec2 aa;       // offset per unit of fringe width; zero inside a shape
  Rgba8 color;
};

struct Mesh {
  std::vector<MeshVertex> vertices;
  std::vector<uint32_t> indices;  // three per triangle
  // Fringe width in local units; 0 means one screen pixel at whatever scale it is drawn.
  float feather = 0;

  bool empty() const { return indices.empty(); }
  size_t triangleCount() const { return indices.size() / 3; }
  void clear() { vertices.clear(); indices.clear(); }
  // Appends another mesh (its triangles draw after this one's).
  void append(const Mesh& other);
  // Where vertex i lands for a fringe width f.
  Vec2 position(size_t i, float f) const { return vertices[i].pos + vertices[i].aa * f; }
};

}  // namespace flail

#pragma once
// Vector sprites: named pictures made of shapes, read from content/sprites/*.json and
// tessellated once at load.
//
// A sprite file:
//   {
//     "ppu": 100,                       // optional: file units per world unit for its sprites
//     "sprites": {
//       "white_circle": {
//         "ppu": 100,                   // optional, overrides the file's (default 100)
//         "pivot": [0, 0],              // optional: the sprite's origin, in file units
//         "feather": 1.5,               // optional: fixed edge softness in file units
//                                       // (default: one screen pixel at any scale)
//         "shapes": [ { "shape": "circle", "radius": 50, "color": "#ffffff" } ]
//       }
//     }
//   }
// Coordinates are file units with y up. Shapes draw in file order. Every shape has "color"
// ("#rrggbb" or "#rrggbbaa") and may have "outline": {"width": w, "color": c, "join": j},
// a line of width w centred on the shape's edge, drawn over it. The kinds:
//   polygon  "points": [[x,y], ...]           simple (may be concave), at least 3 points
//   circle   "center" (default [0,0]), "radius"
//   ellipse  "center", "radii": [rx, ry]
//   capsule  "from", "to", "radius"
//   rect     "center", "size": [w, h], "radius" (corner radius, default 0)
//   stroke   "points", "width", "cap" (round|square|butt), "join" (round|miter|bevel),
//            "closed" (default false); an outline goes under the stroke, w wider in all
//   arc      "center", "radius", "start", "end" (degrees, counter-clockwise from +x),
//            "width", "cap"
// Keys starting with "_" are comments and ignored; any other unknown key is an error.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/mesh.h"

namespace flail {

struct Sprite {
  std::string name;
  std::string file;  // where it was defined
  int line = 0;
  Mesh mesh;         // world units, origin at the pivot
  Vec2 min, max;     // bounds of the mesh around the pivot, fringe excluded

  Vec2 size() const { return max - min; }
  // The pivot as a fraction of the bounds (0,0 = lower left, 1,1 = upper right).
  Vec2 pivot() const;
};

class SpriteLibrary {
 public:
  struct Options {
    // How far a curve may stray from the true shape, in world units (a quarter pixel at 100
    // pixels per world unit by default).
    float tolerance = 0.0025f;
  };

  SpriteLibrary() = default;
  explicit SpriteLibrary(Options options) : options_(options) {}
  SpriteLibrary(const SpriteLibrary&) = delete;
  SpriteLibrary& operator=(const SpriteLibrary&) = delete;

  // Loads every *.json file of the folder, in name order. Throws ContentError(file, line, what)
  // on the first problem; a file that fails adds none of its sprites.
  void loadFolder(const std::string& folder);
  void loadFile(const std::string& path);
  // `file` names the text in error messages.
  void loadText(std::string_view text, const std::string& file);

  // Sprites keep their address for the library's lifetime.
  const Sprite* find(std::string_view name) const;
  // Throws std::out_of_range naming the sprite.
  const Sprite& get(std::string_view name) const;
  bool contains(std::string_view name) const { return find(name) != nullptr; }
  std::vector<std::string> names() const;  // sorted
  size_t size() const { return sprites_.size(); }

 private:
  Options options_;
  std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites_;
};

}  // namespace flail

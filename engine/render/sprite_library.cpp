/*
 * Turns JSON text into finished sprite meshes and keeps them by name. loadText parses the text,
 * gives the root to a FileReader that lives for that one call, and moves the returned sprites into
 * the library's map. For each sprite the reader checks keys and values, draws the shapes through
 * one tess::Builder into the sprite's mesh, and then converts the vertices from file units to
 * world units. Content problems are thrown as ContentError with file and line. The map changes
 * only after the whole text has passed, so a failing text leaves it as it was.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "engine/core/error.h"
#include "engine/core/json_reader.h"
#include "engine/render/sprite.h"
#include "engine/render/tessellate.h"

namespace flail {

using json_reader::Member;
using json_reader::Value;

// The mesh origin is the pivot, so the pivot lies -min from the lower left corner: with min.x =
// -0.25 and max.x = 0.75 the result is 0.25. A side of zero length gives the middle, 0.5, instead
// of dividing by zero.
Vec2 Sprite::pivot() const {
  Vec2 s = size();
  return {s.x > 0 ? -min.x / s.x : 0.5f, s.y > 0 ? -min.y / s.y : 0.5f};
}

namespace {

constexpr float kDefaultPpu = 100;

// Used only in error messages; keep it in step with the kinds that addShape handles.
const char* const kShapeKinds = "polygon, circle, ellipse, capsule, rect, stroke, arc";

class FileReader {
 public:
  // curveTolerance_ starts out for the default ppu; sprite() sets it again for each sprite before
  // a shape is read.
  FileReader(const std::string& file, float tolerance)
      : file_(file), tolerance_(tolerance), curveTolerance_(tolerance * kDefaultPpu) {}

  // The file's ppu is passed down as the fallback for each sprite, so a sprite's own value wins
  // over the file's, and the file's over kDefaultPpu.
  std::vector<std::unique_ptr<Sprite>> read(const Value& root) {
    if (!root.isObject()) fail(root, "a sprite file must be an object with \"sprites\"");
    allowKeys(root, {"ppu", "sprites"}, "the sprite file");
    float filePpu = positive(root, "ppu", "the sprite file", false, kDefaultPpu);
    const Value* sprites = root.find("sprites");
    if (!sprites) fail(root, "a sprite file needs \"sprites\"");
    if (!sprites->isObject()) fail(*sprites, "\"sprites\" must be an object of named sprites, found " + std::string(json_reader::describe(sprites->type)));
    std::vector<std::unique_ptr<Sprite>> out;
    for (const Member& m : sprites->members) out.push_back(sprite(m, filePpu));
    return out;
  }

 private:
  [[noreturn]] void fail(const Value& at, const std::string& what) const { throw ContentError(file_, at.line, what); }
  [[noreturn]] void fail(int line, const std::string& what) const { throw ContentError(file_, line, what); }

  // A key starting with "_" is skipped. The empty check must come before m.key[0]; an empty key
  // then fails as unknown.
  void allowKeys(const Value& obj, std::initializer_list<const char*> keys, const std::string& owner) const {
    for (const Member& m : obj.members) {
      if (!m.key.empty() && m.key[0] == '_') continue;
      bool known = std::any_of(keys.begin(), keys.end(), [&](const char* k) { return m.key == k; });
      if (!known) fail(m.line, "unknown key \"" + m.key + "\" in " + owner);
    }
  }

  const Value& need(const Value& obj, const char* key, const std::string& owner) const {
    const Value* v = obj.find(key);
    if (!v) fail(obj, owner + " needs \"" + key + "\"");
    return *v;
  }

  float number(const Value& v, const std::string& what) const {
    if (!v.isNumber()) fail(v, what + " must be a number, found " + json_reader::describe(v.type));
    return float(v.number);
  }

  float number(const Value& obj, const char* key, const std::string& owner, bool required, float fallback) const {
    const Value* v = obj.find(key);
    if (!v) {
      // Called only for its throw: the key is known to be absent here, so need() does not return.
      if (required) need(obj, key, owner);
      return fallback;
    }
    return number(*v, quoted(key) + " of " + owner);
  }

  // Only a value that is present gets checked, so a caller may pass 0 as the fallback to mean "not
  // given". Writing the test as !(x > 0) refuses NaN along with zero and negatives.
  float positive(const Value& obj, const char* key, const std::string& owner, bool required, float fallback) const {
    float x = number(obj, key, owner, required, fallback);
    if (obj.find(key) && !(x > 0)) fail(*obj.find(key), quoted(key) + " of " + owner + " must be positive");
    return x;
  }

  static std::string quoted(const std::string& s) { return "\"" + s + "\""; }

  Vec2 point(const Value& v, const std::string& what) const {
    if (!v.isArray() || v.items.size() != 2 || !v.items[0].isNumber() || !v.items[1].isNumber())
      fail(v, what + " must be a point [x, y]");
    return {float(v.items[0].number), float(v.items[1].number)};
  }

  Vec2 point(const Value& obj, const char* key, const std::string& owner, bool required, Vec2 fallback) const {
    const Value* v = obj.find(key);
    if (!v) {
      if (required) need(obj, key, owner);
      return fallback;
    }
    return point(*v, quoted(key) + " of " + owner);
  }

  // `least` counts the points as written, repeats included. Each item gives exactly one point, so
  // an index into the result is also an index into the JSON array, which the polygon case relies
  // on to find a line number.
  std::vector<Vec2> points(const Value& obj, const std::string& owner, size_t least) const {
    const Value& v = need(obj, "points", owner);
    if (!v.isArray()) fail(v, "\"points\" of " + owner + " must be an array of points [x, y]");
    std::vector<Vec2> out;
    for (size_t i = 0; i < v.items.size(); ++i) out.push_back(point(v.items[i], "point " + std::to_string(i) + " of " + owner));
    if (out.size() < least)
      fail(v, owner + " needs at least " + std::to_string(least) + " points, has " + std::to_string(out.size()));
    return out;
  }

  Rgba8 color(const Value& v, const std::string& owner) const {
    if (!v.isString()) fail(v, "\"color\" of " + owner + " must be a string \"#rrggbb\" or \"#rrggbbaa\"");
    Color c;
    if (!Color::parseHex(v.string.c_str(), c))
      fail(v, "bad colour \"" + v.string + "\" in " + owner + " (use \"#rrggbb\" or \"#rrggbbaa\")");
    return Rgba8::from(c);
  }

  // The fallback is returned without being checked against `allowed`, so callers must pass one of
  // the listed words. No return is needed at the end because fail() does not return.
  std::string word(const Value& obj, const char* key, const std::string& owner, std::initializer_list<const char*> allowed,
                   const char* fallback) const {
    const Value* v = obj.find(key);
    if (!v) return fallback;
    std::string list;
    for (const char* a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
    if (v->isString())
      for (const char* a : allowed)
        if (v->string == a) return a;
    fail(*v, quoted(key) + " of " + owner + " must be one of " + list);
  }

  tess::Cap cap(const Value& obj, const std::string& owner) const {
    std::string w = word(obj, "cap", owner, {"round", "square", "butt"}, "round");
    return w == "square" ? tess::Cap::Square : w == "butt" ? tess::Cap::Butt : tess::Cap::Round;
  }

  // The fallback differs by use: strokes bend round by default, outlines get a miter so that
  // corners stay sharp.
  tess::Join join(const Value& obj, const std::string& owner, const char* fallback) const {
    std::string w = word(obj, "join", owner, {"round", "miter", "bevel"}, fallback);
    return w == "miter" ? tess::Join::Miter : w == "bevel" ? tess::Join::Bevel : tess::Join::Round;
  }

  struct Outline {
    bool present = false;
    float width = 0;
    Rgba8 color;
    tess::Join join = tess::Join::Miter;
  };

  // Without an "outline" key the result has present == false, and its other fields must not be
  // drawn with.
  Outline outline(const Value& shape, const std::string& owner) const {
    Outline o;
    const Value* v = shape.find("outline");
    if (!v) return o;
    std::string what = "the outline of " + owner;
    if (!v->isObject()) fail(*v, "\"outline\" of " + owner + " must be an object {\"width\": w, \"color\": c}");
    allowKeys(*v, {"width", "color", "join"}, what);
    o.present = true;
    o.width = positive(*v, "width", what, true, 0);
    o.color = color(need(*v, "color", what), what);
    o.join = join(*v, what, "miter");
    return o;
  }

  // Builds one sprite completely before handing it over; a throw on the way destroys the
  // half-built one.
  std::unique_ptr<Sprite> sprite(const Member& m, float filePpu) {
    std::string owner = "sprite " + quoted(m.key);
    if (m.key.empty()) fail(m.line, "a sprite needs a name");
    const Value& def = m.value;
    if (!def.isObject()) fail(def, owner + " must be an object with \"shapes\"");
    allowKeys(def, {"ppu", "pivot", "feather", "shapes"}, owner);
    float ppu = positive(def, "ppu", owner, false, filePpu);
    Vec2 pivot = point(def, "pivot", owner, false, {});
    float feather = positive(def, "feather", owner, false, 0);
    const Value& shapes = need(def, "shapes", owner);
    if (!shapes.isArray()) fail(shapes, "\"shapes\" of " + owner + " must be an array");
    if (shapes.items.empty()) fail(shapes, owner + " has no shapes");

    auto s = std::make_unique<Sprite>();
    s->name = m.key;
    s->file = file_;
    s->line = m.line;
    // The tolerance is given in world units but curves are cut in file units: 0.0025 at 100 ppu is
    // 0.25 file units, at 200 ppu it is 0.5. It must be set before the Builder and addShape use
    // it.
    curveTolerance_ = tolerance_ * ppu;
    tess::Builder b(s->mesh, curveTolerance_);
    for (const Value& shape : shapes.items) addShape(b, shape);

    // File units to world units around the pivot; fringe directions keep their length.
    s->mesh.feather = feather / ppu;
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (MeshVertex& v : s->mesh.vertices) {
      // With the pivot at x = 10 and 100 ppu, a vertex at x = 50 lands at 0.4. Both vertices of a
      // fringe pair share one pos and keep their offset in aa, which is why the bounds leave the
      // fringe out.
      v.pos = (v.pos - pivot) / ppu;
      lo = {std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y)};
      hi = {std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y)};
    }
    // Valid shapes can still produce no geometry: a butt-capped stroke whose two points are equal
    // shrinks to a single point and draws nothing. Failing here also keeps the 1e30 start values
    // out of min and max.
    if (s->mesh.empty()) fail(shapes, owner + " draws nothing");
    s->min = lo;
    s->max = hi;
    return s;
  }

  // Each branch must call common() first, since it checks the keys, sets `fill` and sets the
  // Builder's ground colour, all of which the drawing calls use.
  void addShape(tess::Builder& b, const Value& shape) {
    if (!shape.isObject()) fail(shape, "a shape must be an object with \"shape\", found " + std::string(json_reader::describe(shape.type)));
    const Value* kindValue = shape.find("shape");
    if (!kindValue) fail(shape, "a shape needs \"shape\" (one of " + std::string(kShapeKinds) + ")");
    if (!kindValue->isString()) fail(*kindValue, "\"shape\" must be a string (one of " + std::string(kShapeKinds) + ")");
    const std::string& kind = kindValue->string;
    std::string owner = "shape " + quoted(kind);
    b.setEdgeOver(std::nullopt);
    Rgba8 fill;
    // Does the work of allowKeys with the shared keys added to the kind's own, and reads what all
    // kinds have in common.
    auto common = [&](std::initializer_list<const char*> own) {
      std::vector<const char*> keys{"shape", "color", "outline", "over"};
      keys.insert(keys.end(), own.begin(), own.end());
      for (const Member& mm : shape.members) {
        if (!mm.key.empty() && mm.key[0] == '_') continue;
        bool known = std::any_of(keys.begin(), keys.end(), [&](const char* k) { return mm.key == k; });
        if (!known) fail(mm.line, "unknown key \"" + mm.key + "\" in " + owner);
      }
      fill = color(need(shape, "color", owner), owner);
      // The ground the shape lies on: its soft edges fade into it, drawn opaque.
      std::optional<Rgba8> over;
      // With a ground colour the outer fringe vertices take that colour instead of the shape's own
      // colour at zero alpha. It applies to the outline as well as the fill.
      if (const Value* v = shape.find("over")) {
        Color c;
        if (!v->isString() || !Color::parseHex(v->string.c_str(), c) || c.a < 1)
          fail(*v, "\"over\" of " + owner + " must be an opaque colour \"#rrggbb\"");
        over = Rgba8::from(c);
      }
      // Set even when "over" is absent, because the Builder is shared by all shapes of the sprite
      // and would otherwise keep the previous shape's ground.
      b.setEdgeOver(over);
    };
    // For contours generated from a few numbers: there is no single JSON point to blame, so a
    // tessellation error is reported at the shape's line.
    auto closedShape = [&](const std::vector<Vec2>& contour) {
      Outline o = outline(shape, owner);
      try {
        b.fill(contour, fill, !o.present);  // an outline covers the edge
      } catch (const tess::Error& e) {
        fail(shape.line, owner + ": " + e.what());
      }
      // Drawn after the fill so that it lies on top. The cap has no effect on a closed line. With
      // a miter limit of 4, miter corners sharper than about 29 degrees are bevelled.
      if (o.present) b.stroke(contour, true, o.width, o.color, {tess::Cap::Butt, o.join, 4});
    };

    if (kind == "polygon") {
      common({"points"});
      std::vector<Vec2> pts = points(shape, owner, 3);
      Outline o = outline(shape, owner);
      try {
        b.fill(pts, fill, !o.present);
      } catch (const tess::Error& e) {
        const Value& v = *shape.find("points");
        // A tessellation error may name a point by its index in the contour, which leads to that
        // point's own line; without a usable index the line of "points" is reported.
        int line = e.point() >= 0 && size_t(e.point()) < v.items.size() ? v.items[size_t(e.point())].line : v.line;
        fail(line, owner + ": " + e.what());
      }
      if (o.present) b.stroke(pts, true, o.width, o.color, {tess::Cap::Butt, o.join, 4});
    } else if (kind == "circle") {
      common({"center", "radius"});
      Vec2 c = point(shape, "center", owner, false, {});
      float r = positive(shape, "radius", owner, true, 0);
      closedShape(tess::ellipse(c, r, r, curveTolerance_));
    } else if (kind == "ellipse") {
      common({"center", "radii"});
      Vec2 c = point(shape, "center", owner, false, {});
      Vec2 r = point(shape, "radii", owner, true, {});
      // Both radii are tested together, and find() cannot come back empty here because point() has
      // already required the key.
      if (!(r.x > 0 && r.y > 0)) fail(*shape.find("radii"), "\"radii\" of " + owner + " must be positive");
      closedShape(tess::ellipse(c, r.x, r.y, curveTolerance_));
    } else if (kind == "capsule") {
      common({"from", "to", "radius"});
      Vec2 a = point(shape, "from", owner, true, {});
      Vec2 z = point(shape, "to", owner, true, {});
      float r = positive(shape, "radius", owner, true, 0);
      // When "from" and "to" coincide, tess::capsule returns a circle.
      closedShape(tess::capsule(a, z, r, curveTolerance_));
    } else if (kind == "rect") {
      common({"center", "size", "radius"});
      Vec2 c = point(shape, "center", owner, false, {});
      Vec2 size = point(shape, "size", owner, true, {});
      if (!(size.x > 0 && size.y > 0)) fail(*shape.find("size"), "\"size\" of " + owner + " must be positive");
      float r = number(shape, "radius", owner, false, 0);
      // A negative radius has to be refused here, as roundedRect would quietly clamp it to 0. A
      // radius that is too large is clamped there: size [100, 40] with radius 30 is drawn with 20.
      if (r < 0) fail(*shape.find("radius"), "\"radius\" of " + owner + " must not be negative");
      closedShape(tess::roundedRect(c, size / 2, r, curveTolerance_));
    } else if (kind == "stroke" || kind == "arc") {
      std::vector<Vec2> pts;
      bool closed = false;
      tess::StrokeStyle style;
      if (kind == "stroke") {
        common({"points", "width", "cap", "join", "closed"});
        pts = points(shape, owner, 2);
        style.join = join(shape, owner, "round");
        if (const Value* c = shape.find("closed")) {
          if (!c->isBool()) fail(*c, "\"closed\" of " + owner + " must be true or false");
          closed = c->boolean;
        }
      } else {
        common({"center", "radius", "start", "end", "width", "cap"});
        Vec2 c = point(shape, "center", owner, false, {});
        float r = positive(shape, "radius", owner, true, 0);
        float start = number(shape, "start", owner, true, 0);
        float end = number(shape, "end", owner, true, 0);
        // The sweep is end minus start with its sign kept, so equal angles would give no line at
        // all. From 350 to 10 sweeps -340 degrees, the long way round; the short way is written
        // 350 to 370.
        if (start == end) fail(*shape.find("end"), owner + " has \"start\" equal to \"end\"");
        pts = tess::arc(c, r, start, end, curveTolerance_);
      }
      style.cap = cap(shape, owner);
      float width = positive(shape, "width", owner, true, 0);
      Outline o = outline(shape, owner);
      if (o.present) {
        tess::StrokeStyle under = style;
        // Goes in before the stroke itself so that only its rim shows: width 10 with outline 4
        // draws 14 underneath, leaving 2 on each side. With butt caps both end at the same place,
        // so the ends show no outline.
        b.stroke(pts, closed, width + o.width, o.color, under);
      }
      b.stroke(pts, closed, width, fill, style);
    } else {
      // An unknown kind is reported before any of its keys are checked, as common() has not run.
      fail(*kindValue, "unknown shape kind \"" + kind + "\" (known: " + kShapeKinds + ")");
    }
  }

  // Only a reference: the string given to the constructor must outlive the reader.
  const std::string& file_;
  float tolerance_;        // world units
  float curveTolerance_;   // file units, for the sprite being read
};

}  // namespace

// Looks at the folder itself, not at subfolders, and takes only the exact extension ".json". Files
// loaded before a failing one keep their sprites in the library.
void SpriteLibrary::loadFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // With the error code argument an unreadable path yields false instead of a filesystem
  // exception, so it is reported as a ContentError too.
  if (!fs::is_directory(folder, ec)) throw ContentError(folder, 0, "sprite folder not found");
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path().string());
  // Directory iteration has no fixed order; sorting makes it repeatable which of two files with
  // the same sprite name is reported as the second.
  std::sort(files.begin(), files.end());
  for (const std::string& f : files) loadFile(f);
}

void SpriteLibrary::loadFile(const std::string& path) {
  // Binary mode passes the bytes on unchanged, without line end translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path, 0, "cannot open the sprite file");
  std::stringstream ss;
  ss << in.rdbuf();
  loadText(ss.str(), path);
}

void SpriteLibrary::loadText(std::string_view text, const std::string& file) {
  Value root = json_reader::parse(text, file);
  FileReader reader(file, options_.tolerance);
  std::vector<std::unique_ptr<Sprite>> loaded = reader.read(root);
  // All names are checked before any is inserted: if a file defines "a" and "b" and "b" already
  // exists, "a" is not added either.
  for (const auto& s : loaded) {
    auto it = sprites_.find(s->name);
    if (it != sprites_.end())
      throw ContentError(file, s->line, "sprite \"" + s->name + "\" is already defined at " + it->second->file + ":" +
                                            std::to_string(it->second->line));
  }
  // The key is a copy of the name, and only the pointer moves. The Sprite stays where it was
  // allocated, which keeps addresses stable as the map grows.
  for (auto& s : loaded) sprites_.emplace(s->name, std::move(s));
}

// The map's std::less<> lets a string_view be looked up without building a std::string.
const Sprite* SpriteLibrary::find(std::string_view name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second.get();
}

const Sprite& SpriteLibrary::get(std::string_view name) const {
  const Sprite* s = find(name);
  if (!s) throw std::out_of_range("no sprite named \"" + std::string(name) + "\"");
  return *s;
}

// The order comes from the map, which iterates by key.
std::vector<std::string> SpriteLibrary::names() const {
  std::vector<std::string> out;
  for (const auto& [name, s] : sprites_) out.push_back(name);
  return out;
}

}  // namespace flail

/*
 * Converts field values between JSON and C++ and keeps the table of component types. A codec's set
 * checks one JSON value and stores it, or throws a FieldError whose text quotes the value through
 * shownValue or names the path or template that was not found. Codecs for references ask the
 * caller's RefResolver, so the objects they name must be resolvable when set runs. Component types
 * enter the registry through insert, and its lookups by name or by C++ type answer nullptr when
 * nothing matches.
 */
#include "engine/core/reflect.h"

#include <limits>

#include "engine/core/utf8_check.h"

namespace flail {

namespace {

// Appends j's JSON text to `out` until it is longer than `budget`, going at most `depth` levels in.
void appendShown(const json& j, std::string& out, int depth, size_t budget) {
  if (out.size() > budget) return;
  if (j.is_array() || j.is_object()) {
    const bool array = j.is_array();
    out += array ? '[' : '{';
    // At the last level a filled container shows as [...] or {...}, which also bounds the
    // recursion for deeply nested input; an empty one still shows as [] or {}.
    if (depth == 0 && !j.empty()) {
      out += "...";
    } else {
      bool first = true;
      for (auto it = j.begin(); it != j.end() && out.size() <= budget; ++it) {
        if (!first) out += ',';
        first = false;
        // Only objects have keys; key() on an array iterator throws. The replace handler keeps
        // dump() from throwing on a key that is not valid UTF-8.
        if (!array) out += json(it.key()).dump(-1, ' ', false, json::error_handler_t::replace) + ":";
        appendShown(*it, out, depth - 1, budget);
      }
    }
    out += array ? ']' : '}';
    return;
  }
  if (j.is_string()) {
    // dump() throws on invalid UTF-8, so the bad bytes are escaped first. The string goes in
    // whole, even past the budget; shownValue trims the result.
    out += json(utf8::escapeInvalid(j.get_ref<const std::string&>())).dump();
    return;
  }
  out += j.dump();
}

}  // namespace

std::string shownValue(const json& j) {
  constexpr size_t kShown = 60;
  std::string out;
  appendShown(j, out, 8, kShown);
  if (out.size() > kShown) {
    // Leaves room for the three dots, so the result has at most 60 bytes. If a two-byte character
    // fills bytes 56 and 57, the cut moves back from 57 to 56 and drops it whole.
    size_t cut = kShown - 3;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    out = out.substr(0, cut) + "...";
  }
  return out;
}

float floatValue(const json& j) {
  if (!j.is_number()) throw FieldError("expected a number, got " + shownValue(j));
  const double d = j.get<double>();
  // Checked before the cast, because converting a double outside float's range is undefined.
  if (!fitsFloat(d)) throw FieldError("number beyond float range: " + shownValue(j));
  return float(d);
}

const char* fieldKindName(FieldKind k) {
  switch (k) {
    case FieldKind::Bool: return "bool";
    case FieldKind::Int: return "int";
    case FieldKind::Float: return "float";
    case FieldKind::String: return "string";
    case FieldKind::Vec2: return "vec2";
    case FieldKind::Vec3: return "vec3";
    case FieldKind::Color: return "colour";
    case FieldKind::Object: return "object";
    case FieldKind::Component: return "component";
    case FieldKind::Template: return "template";
    case FieldKind::Sprite: return "sprite";
    case FieldKind::Sound: return "sound";
    case FieldKind::Enum: return "enum";
    case FieldKind::List: return "list";
  }
  return "?";
}

std::string FieldInfo::describeType() const {
  if (kind == FieldKind::List) return std::string("list of ") + fieldKindName(elementKind);
  return fieldKindName(kind);
}

// A linear search where the first match wins. The pointer goes into the fields vector, so adding a
// field afterwards can invalidate it.
const FieldInfo* TypeInfo::field(const std::string& n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const MessageInfo* TypeInfo::message(const std::string& n) const {
  for (auto& m : messages)
    if (m.name == n) return &m;
  return nullptr;
}

void FieldCodec<int>::set(int& v, const json& j, RefResolver&) {
  if (j.is_number_integer()) {
    auto x = j.get<int64_t>();
    if (x < std::numeric_limits<int32_t>::min() || x > std::numeric_limits<int32_t>::max())
      throw FieldError("integer out of 32-bit range: " + shownValue(j));
    v = int(x);
    return;
  }
  if (j.is_number_unsigned()) throw FieldError("integer out of 32-bit range: " + shownValue(j));
  // A float holding a whole number is taken: 3.0 stores 3, while 3.5 falls through to the throw
  // below.
  if (j.is_number_float()) {
    double d = j.get<double>();
    if (d == double(int64_t(d)) && d >= std::numeric_limits<int32_t>::min() && d <= std::numeric_limits<int32_t>::max()) {
      v = int(d);
      return;
    }
  }
  throw FieldError("expected an integer, got " + shownValue(j));
}

static float number(const json& j, const char* what) {
  if (!j.is_number()) throw FieldError(std::string("expected a number in ") + what + ", got " + shownValue(j));
  return floatValue(j);
}

void FieldCodec<Vec2>::set(Vec2& v, const json& j, RefResolver&) {
  if (!j.is_array() || j.size() != 2) throw FieldError("expected [x, y], got " + shownValue(j));
  // Both numbers are converted before v is assigned, so a bad second one leaves v as it was.
  v = {number(j[0], "[x, y]"), number(j[1], "[x, y]")};
}

void FieldCodec<Vec3>::set(Vec3& v, const json& j, RefResolver&) {
  if (!j.is_array() || (j.size() != 2 && j.size() != 3)) throw FieldError("expected [x, y] or [x, y, z], got " + shownValue(j));
  // With two numbers z becomes 0; the z that v had is not kept.
  v = {number(j[0], "[x, y, z]"), number(j[1], "[x, y, z]"), j.size() == 3 ? number(j[2], "[x, y, z]") : 0.0f};
}

json FieldCodec<Color>::get(const Color& c) { return json::array({c.r, c.g, c.b, c.a}); }

void FieldCodec<Color>::set(Color& v, const json& j, RefResolver&) {
  if (j.is_string()) {
    if (!Color::parseHex(j.get<std::string>().c_str(), v))
      throw FieldError("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got " + shownValue(j));
    return;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Starts opaque white, so [r, g, b] gets alpha 1. Collecting here first leaves v untouched
    // when a later channel is bad. Channels are not clamped to 0 .. 1.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) c[i] = number(j[i], "a colour");
    v = {c[0], c[1], c[2], c[3]};
    return;
  }
  throw FieldError("expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a], got " + shownValue(j));
}

// Null gives an empty name, so callers treat null and "" alike as no reference.
static std::string nameOrNull(const json& j, const char* what) {
  if (j.is_null()) return {};
  if (!j.is_string()) throw FieldError(std::string("expected ") + what + " name, got " + shownValue(j));
  return j.get<std::string>();
}

void FieldCodec<SpriteRef>::set(SpriteRef& v, const json& j, RefResolver&) {
  v.name = nameOrNull(j, "a sprite");
  // The cached sprite belongs to the previous name and must not outlive it. A bad value throws
  // before this, leaving name and cache still matched.
  v.cache = nullptr;
}

void FieldCodec<SoundRef>::set(SoundRef& v, const json& j, RefResolver&) { v.name = nameOrNull(j, "a sound"); }

void FieldCodec<TemplateRef>::set(TemplateRef& v, const json& j, RefResolver& r) {
  std::string n = nameOrNull(j, "a template");
  if (n.empty()) {
    v = {};
    return;
  }
  GameObject* root = r.templateRoot(n);
  // Thrown before v changes, so name and root keep belonging together.
  if (!root) throw FieldError("no template named \"" + n + "\"");
  v.name = n;
  v.root = root;
}

json FieldCodec<Ref<GameObject>>::get(const Ref<GameObject>& v) {
  GameObject* o = v.get();
  // A target that has been removed reads as null here, the same as a reference never set.
  return o ? json(o->path()) : json(nullptr);
}

void FieldCodec<Ref<GameObject>>::set(Ref<GameObject>& v, const json& j, RefResolver& r) {
  std::string path = nameOrNull(j, "an object path");
  if (path.empty()) {
    v.reset();
    return;
  }
  GameObject* o = r.object(path);
  if (!o) throw FieldError("no object at path \"" + path + "\"");
  v = o;
}

// Only the holder's path is written, not which component it was. Reading it back takes the first
// component of the type on that object.
json componentRefToJson(const Component* c) { return c ? json(c->gameObject().path()) : json(nullptr); }

// Returns nullptr only for null or an empty path, which the caller takes as "clear the reference";
// a path that finds nothing throws instead.
GameObject* resolveComponentHolder(const json& j, RefResolver& r) {
  std::string path = nameOrNull(j, "an object path");
  if (path.empty()) return nullptr;
  GameObject* o = r.object(path);
  if (!o) throw FieldError("no object at path \"" + path + "\"");
  return o;
}

std::string componentLabel(const std::type_info& type) {
  const TypeInfo* t = TypeRegistry::global().find(std::type_index(type));
  // An unregistered class falls back to the compiler's own type name, whose form varies by
  // platform.
  return t ? t->name : type.name();
}

int parseEnumValue(const json& j, const std::vector<std::pair<std::string, int>>& values) {
  if (j.is_string()) {
    for (auto& [n, v] : values)
      if (n == j.get<std::string>()) return v;
  } else if (j.is_number_integer()) {
    const bool negative = !j.is_number_unsigned();
    // Unsigned values are capped at INT64_MAX before the cast. Otherwise 2^64 - 1 would turn into
    // -1 and could match an enumerator of that value; the capped number is too large to equal an
    // int.
    const int64_t x = negative ? j.get<int64_t>() : int64_t(std::min<uint64_t>(j.get<uint64_t>(), INT64_MAX));
    for (auto& [n, v] : values)
      if (v == x) return v;
  }
  std::string names;
  for (auto& [n, v] : values) names += (names.empty() ? "" : ", ") + n;
  throw FieldError("expected one of " + names + ", got " + shownValue(j));
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index t) const {
  auto it = byType_.find(t);
  return it == byType_.end() ? nullptr : it->second;
}

// Ordered by name, because byName_ is a sorted map.
std::vector<const TypeInfo*> TypeRegistry::all() const {
  std::vector<const TypeInfo*> out;
  for (auto& [n, t] : byName_) out.push_back(t.get());
  return out;
}

TypeInfo& TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
  auto& slot = byName_[info->name];
  if (slot) {
    // Registering twice (two engines in one process) keeps the first table.
    return *slot;
  }
  // Must come before the move, which leaves info null. The TypeInfo itself stays at the same
  // address, so this pointer remains valid while byName_ owns it.
  byType_[info->cppType] = info.get();
  slot = std::move(info);
  return *slot;
}

TypeRegistry& TypeRegistry::global() {
  // Built on the first call, so registration works however early it runs.
  static TypeRegistry r;
  return r;
}

}  // namespace flail

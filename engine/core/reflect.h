#pragma once
// Reflection: every component class declares its fields and its by-name operations once, in a
// static `reflect(TypeBuilder<Self>&)`. That one table drives content loading, copying templates,
// the drive protocol's get/set/call and the validator.
//
//   void Controll::reflect(TypeBuilder<Controll>& t) {
//     t.FLAIL_FIELD(limitVelocity);                    // content name = member name
//     t.FLAIL_FIELD(weapon);                           // Ref<GameObject>: an object path
//     t.field("speed", &Controll::maxSpeed);           // a content name of its own
//     t.FLAIL_MESSAGE(SetWeapon);                      // void SetWeapon(GameObject*)
//   }
//   registry.FLAIL_TYPE(Controll);                     // registered under its class name
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

// A field whose content name is its member's name, in a class's reflect():
//   t.FLAIL_FIELD(limitVelocity).FLAIL_FIELD(weapon);
#define FLAIL_FIELD(member) fieldAt(#member, [](auto* c_) { return &c_->member; })
// A message whose name is its method's name:  t.FLAIL_MESSAGE(SetWeapon);
#define FLAIL_MESSAGE(method) messageOf(#method, [](auto* c_) { return &std::remove_pointer_t<decltype(c_)>::method; })
// A component type registered under its class name:  types.FLAIL_TYPE(Controll);
#define FLAIL_TYPE(Class) add<Class>(#Class)

namespace flail {

using json = nlohmann::json;

// A field value that cannot be taken: wrong JSON type, unknown enum name, an object path that
// does not resolve. The loader adds file and line; the drive protocol answers it.
class FieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A value as an error message shows it: its JSON text, cut short after about 60 characters and
// 8 levels of nesting (a value may be nested thousands deep), with any bytes that are not UTF-8
// written as \xHH.
std::string shownValue(const json& j);

// A JSON number as a float. Throws FieldError for a non-number or one beyond float range.
float floatValue(const json& j);

// Named assets that other modules resolve: sprites (render), sounds (audio).
struct SpriteRef {
  std::string name;
  mutable const void* cache = nullptr;  // the render module's resolved sprite
  bool empty() const { return name.empty(); }
  bool operator==(const SpriteRef& o) const { return name == o.name; }
};
struct SoundRef {
  std::string name;
  bool empty() const { return name.empty(); }
  bool operator==(const SoundRef& o) const { return name == o.name; }
};
// A template (prefab) by name; resolves to the template's root object.
struct TemplateRef {
  std::string name;
  Ref<GameObject> root;
  GameObject* get() const { return root.get(); }
  explicit operator bool() const { return root.get() != nullptr; }
};

// How references in field values are resolved while loading or setting.
class RefResolver {
 public:
  virtual ~RefResolver() = default;
  // An object by path; nullptr when not found (the caller reports it).
  virtual GameObject* object(const std::string& path) = 0;
  // A template by name; nullptr when unknown.
  virtual GameObject* templateRoot(const std::string& name) = 0;
};

// Maps objects of a copied tree to their copies (copying remaps references inside the tree).
class CopyMap {
 public:
  std::unordered_map<const Tracked*, Tracked*> map;
  template <typename T>
  T* remap(T* p) const {
    if (!p) return nullptr;
    auto it = map.find(p);
    return it == map.end() ? p : static_cast<T*>(it->second);
  }
};

enum class FieldKind { Bool, Int, Float, String, Vec2, Vec3, Color, Object, Component, Template, Sprite, Sound, Enum, List };
const char* fieldKindName(FieldKind k);

struct FieldInfo {
  std::string name;
  FieldKind kind;
  FieldKind elementKind = FieldKind::Bool;  // for lists
  std::string refType;                      // component type name of a component reference
  std::vector<std::pair<std::string, int>> enumValues;
  std::function<json(const Component&)> get;
  std::function<void(Component&, const json&, RefResolver&)> set;
  std::function<void(Component& dst, const Component& src, const CopyMap&)> copy;
  // A run-time property (velocity, text of a label): readable and settable by the drive protocol,
  // but neither loaded from content nor copied with templates.
  bool runtimeOnly = false;
  // Names of the object paths / templates / sprites this value refers to (for the validator).
  std::string describeType() const;
};

struct MessageInfo {
  std::string name;
  MessageArg::Kind argKind = MessageArg::Kind::None;
  std::function<void(Component&, const MessageArg&)> invoke;
};

struct TypeInfo {
  std::string name;
  std::type_index cppType = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldInfo> fields;
  std::vector<MessageInfo> messages;
  // Scene objects this component looks up by name; `flail validate` checks every scene that
  // uses the component has them.
  std::vector<std::string> requiredObjects;
  // Whether the class has its own per-frame hooks; a frame calls a hook only on the components
  // whose class has it (the others' are empty).
  bool hasFixedUpdate = true, hasUpdate = true, hasLateUpdate = true;
  // What is wrong with the component's settings taken together (a collider's outline without
  // area), or "" when nothing is; none when the class has no such check. Content loading asks
  // once the fields of a file are set and reports it at the component's line.
  std::function<std::string(const Component&)> check;
  const FieldInfo* field(const std::string& n) const;
  const MessageInfo* message(const std::string& n) const;
};

// ---- value codecs: how each C++ field type reads and writes JSON ----
template <typename T, typename = void>
struct FieldCodec;

template <> struct FieldCodec<bool> {
  static constexpr FieldKind kind = FieldKind::Bool;
  static json get(const bool& v) { return v; }
  static void set(bool& v, const json& j, RefResolver&) {
    if (!j.is_boolean()) throw FieldError("expected true or false, got " + shownValue(j));
    v = j.get<bool>();
  }
  static void copy(bool& d, const bool& s, const CopyMap&) { d = s; }
};
template <> struct FieldCodec<int> {
  static constexpr FieldKind kind = FieldKind::Int;
  static json get(const int& v) { return v; }
  static void set(int& v, const json& j, RefResolver&);
  static void copy(int& d, const int& s, const CopyMap&) { d = s; }
};
template <> struct FieldCodec<float> {
  static constexpr FieldKind kind = FieldKind::Float;
  static json get(const float& v) { return v; }
  static void set(float& v, const json& j, RefResolver&) { v = floatValue(j); }
  static void copy(float& d, const float& s, const CopyMap&) { d = s; }
};
template <> struct FieldCodec<std::string> {
  static constexpr FieldKind kind = FieldKind::String;
  static json get(const std::string& v) { return v; }
  static void set(std::string& v, const json& j, RefResolver&) {
    if (!j.is_string()) throw FieldError("expected a string, got " + shownValue(j));
    v = j.get<std::string>();
  }
  static void copy(std::string& d, const std::string& s, const CopyMap&) { d = s; }
};
template <> struct FieldCodec<Vec2> {
  static constexpr FieldKind kind = FieldKind::Vec2;
  static json get(const Vec2& v) { return json::array({v.x, v.y}); }
  static void set(Vec2& v, const json& j, RefResolver&);
  static void copy(Vec2& d, const Vec2& s, const CopyMap&) { d = s; }
};
template <> struct FieldCodec<Vec3> {
  static constexpr FieldKind kind = FieldKind::Vec3;
  static json get(const Vec3& v) { return json::array({v.x, v.y, v.z}); }
  static void set(Vec3& v, const json& j, RefResolver&);
  static void copy(Vec3& d, const Vec3& s, const CopyMap&) { d = s; }
};
template <> struct FieldCodec<Color> {
  static constexpr FieldKind kind = FieldKind::Color;
  static json get(const Color& v);
  static void set(Color& v, const json& j, RefResolver&);
  static void copy(Color& d, const Color& s, const CopyMap&) { d = s; }
};
template <> struct FieldCodec<SpriteRef> {
  static constexpr FieldKind kind = FieldKind::Sprite;
  static json get(const SpriteRef& v) { return v.name.empty() ? json(nullptr) : json(v.name); }
  static void set(SpriteRef& v, const json& j, RefResolver&);
  static void copy(SpriteRef& d, const SpriteRef& s, const CopyMap&) { d = s; }
};
template <> struct FieldCodec<SoundRef> {
  static constexpr FieldKind kind = FieldKind::Sound;
  static json get(const SoundRef& v) { return v.name.empty() ? json(nullptr) : json(v.name); }
  static void set(SoundRef& v, const json& j, RefResolver&);
  static void copy(SoundRef& d, const SoundRef& s, const CopyMap&) { d = s; }
};
template <> struct FieldCodec<TemplateRef> {
  static constexpr FieldKind kind = FieldKind::Template;
  static json get(const TemplateRef& v) { return v.name.empty() ? json(nullptr) : json(v.name); }
  static void set(TemplateRef& v, const json& j, RefResolver& r);
  static void copy(TemplateRef& d, const TemplateRef& s, const CopyMap&) { d = s; }
};
template <> struct FieldCodec<Ref<GameObject>> {
  static constexpr FieldKind kind = FieldKind::Object;
  static json get(const Ref<GameObject>& v);
  static void set(Ref<GameObject>& v, const json& j, RefResolver& r);
  static void copy(Ref<GameObject>& d, const Ref<GameObject>& s, const CopyMap& m) { d = m.remap(s.get()); }
};

// Component references are written as the path of the object that carries the component.
json componentRefToJson(const Component* c);
GameObject* resolveComponentHolder(const json& j, RefResolver& r);  // nullptr for null
std::string componentLabel(const std::type_info& type);

template <typename C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static constexpr FieldKind kind = FieldKind::Component;
  static json get(const Ref<C>& v) { return componentRefToJson(v.get()); }
  static void set(Ref<C>& v, const json& j, RefResolver& r) {
    GameObject* o = resolveComponentHolder(j, r);
    if (!o) {
      v.reset();
      return;
    }
    C* c = o->getComponent<C>();
    if (!c) throw FieldError("object \"" + o->path() + "\" has no " + componentLabel(typeid(C)));
    v = c;
  }
  static void copy(Ref<C>& d, const Ref<C>& s, const CopyMap& m) { d = m.remap(s.get()); }
};

template <typename E>
struct FieldCodec<std::vector<E>> {
  static constexpr FieldKind kind = FieldKind::List;
  static json get(const std::vector<E>& v) {
    json a = json::array();
    for (const E& e : v) a.push_back(FieldCodec<E>::get(e));
    return a;
  }
  static void set(std::vector<E>& v, const json& j, RefResolver& r) {
    if (!j.is_array()) throw FieldError("expected a list, got " + shownValue(j));
    std::vector<E> out(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      try {
        FieldCodec<E>::set(out[i], j[i], r);
      } catch (const FieldError& e) {
        throw FieldError("item " + std::to_string(i) + ": " + e.what());
      }
    }
    v = std::move(out);
  }
  static void copy(std::vector<E>& d, const std::vector<E>& s, const CopyMap& m) {
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldCodec<E>::copy(d[i], s[i], m);
  }
};

// Vectors of bool are bit-packed in C++; game code uses std::vector<int> flags instead.
template <> struct FieldCodec<std::vector<bool>>;

template <typename C>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // `member` may belong to a base class of C (shared fields of a family of components).
  template <typename T, typename B>
  TypeBuilder& field(const std::string& name, T B::*member) {
    static_assert(std::is_base_of_v<B, C>);
    return fieldAt(name, [member](auto* c) { return &(c->*member); });
  }

  // A field reached through `access`, a generic lambda that takes a C* (or a const C*) and
  // gives a pointer to the member. FLAIL_FIELD writes one, so the member is named only once.
  template <typename A>
  TypeBuilder& fieldAt(const std::string& name, A access) {
    using T = std::remove_cvref_t<decltype(*access(static_cast<C*>(nullptr)))>;
    FieldInfo f;
    f.name = name;
    f.kind = FieldCodec<T>::kind;
    if constexpr (FieldCodec<T>::kind == FieldKind::List) {
      using E = typename T::value_type;
      f.elementKind = FieldCodec<E>::kind;
    }
    f.get = [access](const Component& c) { return FieldCodec<T>::get(*access(static_cast<const C*>(&c))); };
    f.set = [access](Component& c, const json& j, RefResolver& r) { FieldCodec<T>::set(*access(static_cast<C*>(&c)), j, r); };
    f.copy = [access](Component& d, const Component& s, const CopyMap& m) {
      FieldCodec<T>::copy(*access(static_cast<C*>(&d)), *access(static_cast<const C*>(&s)), m);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // A run-time property through a getter and a setter (no setter: read-only).
  template <typename T, typename B>
  TypeBuilder& property(const std::string& name, T (B::*getter)() const, void (B::*setter)(T) = nullptr) {
    static_assert(std::is_base_of_v<B, C>);
    using V = std::remove_cvref_t<T>;
    FieldInfo f;
    f.name = name;
    f.kind = FieldCodec<V>::kind;
    f.runtimeOnly = true;
    f.get = [getter](const Component& c) { return FieldCodec<V>::get((static_cast<const C&>(c).*getter)()); };
    f.set = [setter, name](Component& c, const json& j, RefResolver& r) {
      if (!setter) throw FieldError("property \"" + name + "\" is read-only");
      V v{};
      FieldCodec<V>::set(v, j, r);
      (static_cast<C&>(c).*setter)(v);
    };
    f.copy = [](Component&, const Component&, const CopyMap&) {};
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // An enum field, written in content by its enumerator names (numbers are accepted too).
  template <typename E, typename B>
  TypeBuilder& enumField(const std::string& name, E B::*member, std::vector<std::pair<std::string, int>> values) {
    static_assert(std::is_base_of_v<B, C>);
    static_assert(std::is_enum_v<E>);
    FieldInfo f;
    f.name = name;
    f.kind = FieldKind::Enum;
    f.enumValues = values;
    f.get = [member, values](const Component& c) -> json {
      int v = int(static_cast<const C&>(c).*member);
      for (auto& [n, x] : values) if (x == v) return n;
      return v;
    };
    f.set = [member, values](Component& c, const json& j, RefResolver&) {
      static_cast<C&>(c).*member = E(parseEnum(j, values));
    };
    f.copy = [member](Component& d, const Component& s, const CopyMap&) {
      static_cast<C&>(d).*member = static_cast<const C&>(s).*member;
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  TypeBuilder& message(const std::string& name, void (C::*fn)()) {
    return add(name, MessageArg::Kind::None, [fn](Component& c, const MessageArg&) { (static_cast<C&>(c).*fn)(); });
  }
  TypeBuilder& message(const std::string& name, void (C::*fn)(int)) {
    return add(name, MessageArg::Kind::Int, [fn](Component& c, const MessageArg& a) { (static_cast<C&>(c).*fn)(a.i); });
  }
  TypeBuilder& message(const std::string& name, void (C::*fn)(float)) {
    return add(name, MessageArg::Kind::Float, [fn](Component& c, const MessageArg& a) { (static_cast<C&>(c).*fn)(a.f); });
  }
  TypeBuilder& message(const std::string& name, void (C::*fn)(bool)) {
    return add(name, MessageArg::Kind::Bool, [fn](Component& c, const MessageArg& a) { (static_cast<C&>(c).*fn)(a.b); });
  }
  TypeBuilder& message(const std::string& name, void (C::*fn)(const std::string&)) {
    return add(name, MessageArg::Kind::String, [fn](Component& c, const MessageArg& a) { (static_cast<C&>(c).*fn)(a.s); });
  }
  TypeBuilder& message(const std::string& name, void (C::*fn)(std::string)) {
    return add(name, MessageArg::Kind::String, [fn](Component& c, const MessageArg& a) { (static_cast<C&>(c).*fn)(a.s); });
  }
  TypeBuilder& message(const std::string& name, void (C::*fn)(GameObject*)) {
    return add(name, MessageArg::Kind::Object, [fn](Component& c, const MessageArg& a) { (static_cast<C&>(c).*fn)(a.obj.get()); });
  }

  // The method `of` names when given a C* (FLAIL_MESSAGE writes it, naming the method once).
  template <typename A>
  TypeBuilder& messageOf(const std::string& name, A of) {
    return message(name, of(static_cast<C*>(nullptr)));
  }

  // Declares the settings check of the class (TypeInfo::check).
  TypeBuilder& check(std::function<std::string(const C&)> fn) {
    info_.check = [fn = std::move(fn)](const Component& c) { return fn(static_cast<const C&>(c)); };
    return *this;
  }

  // Declares a scene object the component finds by name (checked by the validator).
  TypeBuilder& needsObject(const std::string& name) {
    info_.requiredObjects.push_back(name);
    return *this;
  }

  static int parseEnum(const json& j, const std::vector<std::pair<std::string, int>>& values);

 private:
  TypeBuilder& add(const std::string& name, MessageArg::Kind kind, std::function<void(Component&, const MessageArg&)> fn) {
    info_.messages.push_back({name, kind, std::move(fn)});
    return *this;
  }
  TypeInfo& info_;
};

int parseEnumValue(const json& j, const std::vector<std::pair<std::string, int>>& values);
template <typename C>
int TypeBuilder<C>::parseEnum(const json& j, const std::vector<std::pair<std::string, int>>& values) {
  return parseEnumValue(j, values);
}

// All component types by name. Types register explicitly (engine modules and game subsystems
// each have a register function the executable calls), so nothing depends on link order.
class TypeRegistry {
 public:
  template <typename C>
  TypeInfo& add(const std::string& name) {
    static_assert(std::is_base_of_v<Component, C>);
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->cppType = typeid(C);
    info->create = [] { return std::unique_ptr<Component>(new C()); };
    // A class that declares no hook of its own names Component's: the empty one.
    info->hasFixedUpdate = !std::is_same_v<decltype(&C::FixedUpdate), void (Component::*)()>;
    info->hasUpdate = !std::is_same_v<decltype(&C::Update), void (Component::*)()>;
    info->hasLateUpdate = !std::is_same_v<decltype(&C::LateUpdate), void (Component::*)()>;
    TypeBuilder<C> builder(*info);
    if constexpr (requires { C::reflect(builder); }) C::reflect(builder);
    return insert(std::move(info));
  }
  const TypeInfo* find(const std::string& name) const;
  const TypeInfo* find(std::type_index t) const;
  std::vector<const TypeInfo*> all() const;

  static TypeRegistry& global();

 private:
  TypeInfo& insert(std::unique_ptr<TypeInfo> info);
  std::map<std::string, std::unique_ptr<TypeInfo>> byName_;
  std::unordered_map<std::type_index, const TypeInfo*> byType_;
};

}  // namespace flail

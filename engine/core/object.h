#pragma once
// The scene graph: GameObject, its Transform, and Component with its hooks.
//
// Conventions of the 2D world: positions are (x, y, z) with z ordering drawing only; rotation is
// degrees counter-clockwise about z; an object's "forward" is its local +x and "up" its local +y.
// World rotation is the sum of the rotations up the parent chain (scale does not skew it), and
// world position composes translation, rotation and scale of every parent.
#include "engine/core/bits.h"
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace flail {

class Engine;
class GameObject;

namespace detail {
// One address per C++ type: the key of the per-object lookup cache of getComponent<T>.
template <typename T>
struct TypeKey {
  static constexpr char id = 0;
};
}  // namespace detail

class Component;
struct TypeInfo;
struct Collision2D;
class Collider2D;

// A 2D affine map: p' = m * p + t, with z carried separately.
struct Affine2 {
  float m00 = 1, m01 = 0, m10 = 0, m11 = 1;
  float tx = 0, ty = 0, z = 0;
  Vec2 apply(Vec2 p) const { return {m00 * p.x + m01 * p.y + tx, m10 * p.x + m11 * p.y + ty}; }
  Vec2 applyVector(Vec2 v) const { return {m00 * v.x + m01 * v.y, m10 * v.x + m11 * v.y}; }
  Affine2 operator*(const Affine2& o) const;
  Affine2 inverse() const;
  static Affine2 trs(Vec3 t, float rotDeg, Vec3 s);
  // The same from the cosine and sine of the rotation.
  static Affine2 trsCosSin(Vec3 t, float c, float sn, Vec3 s);
};

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  Vec3 localPosition() const { return localPos_; }
  float localRotation() const { return localRot_; }
  Vec3 localScale() const { return localScale_; }
  // Setting the value a transform already has (bit for bit) is not a change: physics does not
  // take it for a pose set by code.
  void setLocalPosition(Vec3 p) {
    if (sameBits(p, localPos_)) return;
    localPos_ = p;
    changed();
  }
  void setLocalRotation(float deg) {
    if (bitCast<uint32_t>(deg) == bitCast<uint32_t>(localRot_)) return;
    localRot_ = deg;
    changed();
  }
  void setLocalScale(Vec3 s) {
    if (sameBits(s, localScale_)) return;
    localScale_ = s;
    changed();
  }

  Vec3 position() const;
  void setPosition(Vec3 world);
  void setPosition(Vec2 world) { setPosition(Vec3(world, position().z)); }
  float rotation() const;
  void setRotation(float worldDeg);
  Vec3 lossyScale() const;
  // Unit vectors of the local axes in world space.
  Vec2 right() const;
  Vec2 up() const;
  void translate(Vec3 d) { setPosition(position() + d); }
  void rotate(float deg) { setLocalRotation(localRot_ + deg); }

  Affine2 localToWorld() const;
  Vec2 transformPoint(Vec2 local) const { return localToWorld().apply(local); }
  Vec2 inverseTransformPoint(Vec2 world) const { return localToWorld().inverse().apply(world); }

  // Changes whenever this transform or one of its parents' changes; lets physics tell a
  // position set by code from its own write-back.
  uint64_t chainVersion() const;

  GameObject& gameObject() const { return owner_; }
  Transform* parent() const;

 private:
  friend class GameObject;
  friend class Engine;
  // Stamps this transform with its engine's next transform stamp: stamps only grow, so the
  // newest stamp along a parent chain tells whether anything on it changed.
  void changed();
  static bool sameBits(Vec3 a, Vec3 b) {
    return bitCast<uint32_t>(a.x) == bitCast<uint32_t>(b.x) &&
           bitCast<uint32_t>(a.y) == bitCast<uint32_t>(b.y) &&
           bitCast<uint32_t>(a.z) == bitCast<uint32_t>(b.z);
  }
  // The local map; sin and cos of the rotation are kept until the rotation changes.
  Affine2 localMatrix() const;

  GameObject& owner_;
  Vec3 localPos_{};
  float localRot_ = 0;
  Vec3 localScale_{1, 1, 1};
  uint64_t version_ = 0;  // the stamp of the last change
  mutable uint32_t trigRotBits_ = 0;  // the bits of the rotation cos_ and sin_ belong to
  mutable float cos_ = 1, sin_ = 0;
  // localToWorld as last worked out, for the chainVersion it had then (none yet: ~0).
  mutable Affine2 world_;
  mutable uint64_t worldAt_ = ~uint64_t(0);
};

// The argument of a message sent by name: none, int, float, bool, string or an object.
struct MessageArg {
  enum class Kind { None, Int, Float, Bool, String, Object } kind = Kind::None;
  int i = 0;
  float f = 0;
  bool b = false;
  std::string s;
  Ref<GameObject> obj;

  MessageArg() = default;
  MessageArg(int v) : kind(Kind::Int), i(v) {}
  MessageArg(float v) : kind(Kind::Float), f(v) {}
  MessageArg(double v) : kind(Kind::Float), f(float(v)) {}
  MessageArg(bool v) : kind(Kind::Bool), b(v) {}
  MessageArg(const char* v) : kind(Kind::String), s(v) {}
  MessageArg(std::string v) : kind(Kind::String), s(std::move(v)) {}
  MessageArg(GameObject* v);
  static const char* kindName(Kind k);
};

class Component : public Tracked {
 public:
  Component() = default;
  ~Component() override = default;

  // ---- hooks, in the order a frame calls them ----
  virtual void Awake() {}        // at creation (or first activation of an inactive object)
  virtual void OnEnable() {}     // the component became active and enabled
  virtual void Start() {}        // once, before the component's first Update
  virtual void FixedUpdate() {}  // every physics step, before the world steps
  virtual void Update() {}       // every frame
  virtual void LateUpdate() {}   // after all Updates of the frame
  virtual void OnCollisionEnter2D(const Collision2D& c) {}  // bodies started touching
  virtual void OnCollisionExit2D(const Collision2D& c) {}   // bodies stopped touching
  virtual void OnTriggerEnter2D(Collider2D* other) {}       // something entered a trigger area
  virtual void OnTriggerExit2D(Collider2D* other) {}        // something left a trigger area
  virtual void OnDisable() {}    // the component became inactive or disabled
  virtual void OnDestroy() {}    // removal, at the end of the frame it was asked for

  // Engine-internal: runs for every component of a new tree before any Awake, after the fields
  // are set (physics builds its bodies here, so Awake and Start find them).
  virtual void OnAttach() {}

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool compareTag(const std::string& t) const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  // Active in the hierarchy and enabled.
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }
  const TypeInfo& type() const { return *type_; }
  const std::string& typeName() const;

  template <typename T> T* getComponent() const;

 private:
  friend class Engine;
  friend class GameObject;
  GameObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered and not yet followed by OnDisable
  bool removing_ = false;
};

class GameObject : public Tracked {
 public:
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(const std::string& n);
  const std::string& tag() const { return tag_; }
  void setTag(const std::string& t);
  bool compareTag(const std::string& t) const { return tag_ == t; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const {
    return activeStamp_ == *hierarchyStamp_ ? activeCached_ : refreshActive();
  }
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  // Re-parents; keeps the world position when `keepWorld` is true.
  void setParent(GameObject* parent, bool keepWorld = true);
  GameObject& root();
  // Direct child by name (first match), or nullptr.
  GameObject* child(const std::string& name) const;
  // Descendant by a "/"-separated path of names, e.g. "HAND/hand1".
  GameObject* findPath(const std::string& path) const;
  // "root/child/..." from the top of its tree.
  std::string path() const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <typename T> T* getComponent() const;
  template <typename T> std::vector<T*> getComponents() const;
  template <typename T> T* getComponentInChildren(bool includeInactive = false) const;
  template <typename T> T* getComponentInParent() const;
  Component* getComponent(const std::string& typeName) const;
  template <typename T> T* addComponent();
  Component* addComponent(const std::string& typeName);

  Engine& engine() const { return *engine_; }
  bool isTemplate() const { return isTemplate_; }
  bool persistent() const;
  bool removing() const { return removing_; }
  uint64_t serial() const { return serial_; }

 private:
  friend class Engine;
  friend class Transform;
  GameObject(Engine& engine, std::string name, bool isTemplate);
  Component* attach(std::unique_ptr<Component> c, const TypeInfo& type);
  void propagateActive(bool wasActive);

  Engine* engine_;
  std::string name_;
  std::string tag_ = "Untagged";
  bool active_ = true;
  bool isTemplate_ = false;
  bool persistent_ = false;
  bool removing_ = false;
  uint64_t serial_ = 0;  // creation order
  Transform transform_{*this};
  GameObject* parent_ = nullptr;
  // activeInHierarchy as last worked out, valid while the engine's hierarchy stamp is the same.
  const uint64_t* hierarchyStamp_;
  mutable uint64_t activeStamp_ = 0;
  mutable bool activeCached_ = true;
  bool refreshActive() const;
  std::vector<GameObject*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  // Answers of getComponent<T> by type, until a component is added or removed.
  struct Lookup {
    const void* key;
    void* found;
  };
  static constexpr size_t kMaxLookups = 8;
  mutable std::vector<Lookup> lookups_;
  mutable size_t nextLookup_ = 0;
  void forgetLookups() {
    lookups_.clear();
    nextLookup_ = 0;
  }
};

inline Transform* Transform::parent() const {
  GameObject* p = owner_.parent_;
  return p ? &p->transform_ : nullptr;
}

inline uint64_t Transform::chainVersion() const {
  uint64_t v = version_;
  for (const GameObject* p = owner_.parent_; p; p = p->parent_) v = std::max(v, p->transform_.version_);
  return v;
}

template <typename T>
T* GameObject::getComponent() const {
  const void* key = &detail::TypeKey<T>::id;
  for (const Lookup& l : lookups_)
    if (l.key == key) return static_cast<T*>(l.found);
  T* found = nullptr;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) {
      found = t;
      break;
    }
  if (lookups_.size() < kMaxLookups) {
    lookups_.push_back({key, const_cast<void*>(static_cast<const void*>(found))});
  } else {
    lookups_[nextLookup_] = {key, const_cast<void*>(static_cast<const void*>(found))};
    nextLookup_ = (nextLookup_ + 1) % kMaxLookups;
  }
  return found;
}

template <typename T>
std::vector<T*> GameObject::getComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <typename T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* t = getComponent<T>()) return t;
  for (GameObject* ch : children_)
    if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <typename T>
T* GameObject::getComponentInParent() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (auto* t = o->getComponent<T>()) return t;
  return nullptr;
}

template <typename T>
T* Component::getComponent() const {
  return object_->getComponent<T>();
}

}  // namespace flail

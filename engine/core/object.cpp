/*
 * Works out world poses from chains of local ones, and keeps the object tree, active states and
 * component lists in step with the engine. Pose changes stamp their transform, and a stored world
 * map is reused while the newest stamp on its parent chain stays the same; cached active states
 * are checked against a separate hierarchy stamp. Code that alters a pose, parent link or active
 * flag must therefore move the matching stamp, or readers get old answers. Templates stay out of
 * the engine's indexes, root list and activation callbacks.
 */
#include "engine/core/object.h"
#include "engine/core/bits.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace flail {

// ---- Affine2 ----
Affine2 Affine2::operator*(const Affine2& o) const {
  Affine2 r;
  r.m00 = m00 * o.m00 + m01 * o.m10;
  r.m01 = m00 * o.m01 + m01 * o.m11;
  r.m10 = m10 * o.m00 + m11 * o.m10;
  r.m11 = m10 * o.m01 + m11 * o.m11;
  // The right-hand map acts first, so its offset passes through this map's linear part before this
  // offset is added.
  r.tx = m00 * o.tx + m01 * o.ty + tx;
  r.ty = m10 * o.tx + m11 * o.ty + ty;
  r.z = z + o.z;
  return r;
}

Affine2 Affine2::inverse() const {
  float det = m00 * m11 - m01 * m10;
  Affine2 r;
  // A zero scale makes the determinant 0; it is nudged to 1e-12, keeping a negative sign, so the
  // division below never meets zero.
  if (std::fabs(det) < 1e-12f) det = det < 0 ? -1e-12f : 1e-12f;
  float id = 1.0f / det;
  r.m00 = m11 * id;
  r.m01 = -m01 * id;
  r.m10 = -m10 * id;
  r.m11 = m00 * id;
  r.tx = -(r.m00 * tx + r.m01 * ty);
  r.ty = -(r.m10 * tx + r.m11 * ty);
  r.z = -z;
  return r;
}

Affine2 Affine2::trs(Vec3 t, float rotDeg, Vec3 s) {
  return trsCosSin(t, std::cos(rotDeg * kDegToRad), std::sin(rotDeg * kDegToRad), s);
}

Affine2 Affine2::trsCosSin(Vec3 t, float c, float sn, Vec3 s) {
  Affine2 a;
  a.m00 = c * s.x;
  a.m01 = -sn * s.y;
  a.m10 = sn * s.x;
  a.m11 = c * s.y;
  a.tx = t.x;
  a.ty = t.y;
  a.z = t.z;
  return a;
}

// ---- Transform ----
Affine2 Transform::localMatrix() const {
  // The starting bits 0 stand for rotation 0, which the initial cosine 1 and sine 0 already fit.
  uint32_t bits = bitCast<uint32_t>(localRot_);
  if (bits != trigRotBits_) {
    cos_ = std::cos(localRot_ * kDegToRad);
    sin_ = std::sin(localRot_ * kDegToRad);
    trigRotBits_ = bits;
  }
  return Affine2::trsCosSin(localPos_, cos_, sin_, localScale_);
}

// Stamps only grow, so an unchanged chainVersion means nothing on the chain (this transform,
// its parents, the parent links themselves) changed since the map was worked out.
Affine2 Transform::localToWorld() const {
  uint64_t v = chainVersion();
  if (v != worldAt_) {
    const Transform* p = parent();
    world_ = p ? p->localToWorld() * localMatrix() : localMatrix();
    worldAt_ = v;
  }
  return world_;
}

Vec3 Transform::position() const {
  const Transform* p = parent();
  if (!p) return localPos_;
  Affine2 pw = p->localToWorld();
  Vec2 xy = pw.apply(localPos_.xy());
  return {xy.x, xy.y, pw.z + localPos_.z};
}

void Transform::setPosition(Vec3 world) {
  const Transform* p = parent();
  if (!p) {
    setLocalPosition(world);
    return;
  }
  // Goes back through the parent's map, while z is a plain difference: world z 5 under a parent at
  // z 2 is stored as 3.
  Affine2 pw = p->localToWorld();
  Vec2 xy = pw.inverse().apply(world.xy());
  setLocalPosition({xy.x, xy.y, world.z - pw.z});
}

float Transform::rotation() const {
  float r = localRot_;
  // Angles are summed without wrapping, so 270 under a parent at 180 reads as 450.
  for (const Transform* p = parent(); p; p = p->parent()) r += p->localRot_;
  return r;
}

void Transform::setRotation(float worldDeg) {
  const Transform* p = parent();
  setLocalRotation(p ? worldDeg - p->rotation() : worldDeg);
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const Transform* p = parent(); p; p = p->parent()) s = {s.x * p->localScale_.x, s.y * p->localScale_.y, s.z * p->localScale_.z};
  return s;
}

Vec2 Transform::right() const { return Vec2(1, 0).rotated(rotation()); }
Vec2 Transform::up() const { return Vec2(0, 1).rotated(rotation()); }

void Transform::changed() { version_ = ++owner_.engine_->transformStamp_; }


// ---- MessageArg ----
MessageArg::MessageArg(GameObject* v) : kind(Kind::Object), obj(v) {}

const char* MessageArg::kindName(Kind k) {
  switch (k) {
    case Kind::None: return "nothing";
    case Kind::Int: return "int";
    case Kind::Float: return "float";
    case Kind::Bool: return "bool";
    case Kind::String: return "string";
    case Kind::Object: return "object";
  }
  return "?";
}

// ---- Component ----
Transform& Component::transform() const { return object_->transform(); }
Engine& Component::engine() const { return object_->engine(); }
const std::string& Component::name() const { return object_->name(); }
const std::string& Component::tag() const { return object_->tag(); }
bool Component::compareTag(const std::string& t) const { return object_->tag() == t; }
const std::string& Component::typeName() const { return type_->name; }

bool Component::isActiveAndEnabled() const {
  return enabled_ && object_ && !object_->isTemplate() && object_->activeInHierarchy();
}

void Component::setEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // Templates and components not yet awoken only record the flag. Past this point, enabling under
  // an inactive object calls nothing, whereas disabling is passed on even there.
  if (!object_ || object_->isTemplate() || !awoken_) return;
  if (e && object_->activeInHierarchy())
    object_->engine().activate(this);
  else if (!e)
    object_->engine().deactivate(this);
}

// ---- GameObject ----
GameObject::GameObject(Engine& engine, std::string name, bool isTemplate)
    : engine_(&engine), name_(std::move(name)), isTemplate_(isTemplate), hierarchyStamp_(&engine.hierarchyStamp_) {}

GameObject::~GameObject() = default;

void GameObject::setName(const std::string& n) {
  if (n == name_) return;
  // The index call receives only the object, so it has to run while name_ still holds the old
  // name.
  if (!isTemplate_) engine_->unindexName(this);
  name_ = n;
  if (!isTemplate_) engine_->indexName(this);
}

void GameObject::setTag(const std::string& t) {
  if (t == tag_) return;
  if (!isTemplate_) engine_->unindexTag(this);
  tag_ = t;
  if (!isTemplate_) engine_->indexTag(this);
}

bool GameObject::refreshActive() const {
  // Asking the parent refreshes its cache too; the climb stops early at an ancestor that is itself
  // switched off or already has the current stamp.
  activeCached_ = active_ && (!parent_ || parent_->activeInHierarchy());
  activeStamp_ = *hierarchyStamp_;
  return activeCached_;
}

void GameObject::setActive(bool active) {
  if (active_ == active) return;
  bool was = activeInHierarchy();
  active_ = active;
  // Must come between the two reads of the active state, or the second would return the cached
  // first. Switching a child under an inactive parent leaves both equal, so no callback is made.
  engine_->hierarchyChanged();
  if (!isTemplate_ && was != activeInHierarchy()) engine_->onActiveChanged(this, !was);
}

void GameObject::setParent(GameObject* parent, bool keepWorld) {
  if (parent == parent_) return;
  // Starts at the new parent itself, so an object cannot become its own parent either; a null
  // parent skips the loop.
  for (GameObject* p = parent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // World pose and active state are read while the old links still stand. Local scale is left
  // alone, so world scale may change under the new parent.
  Vec3 pos = transform_.position();
  float rot = transform_.rotation();
  bool was = activeInHierarchy();
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  } else if (!isTemplate_) {
    auto& roots = engine_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), this), roots.end());
  }
  parent_ = parent;
  engine_->hierarchyChanged();
  if (parent_)
    parent_->children_.push_back(this);
  else if (!isTemplate_)
    engine_->roots_.push_back(this);
  transform_.changed();  // a new parent chain, whatever the local values
  if (keepWorld) {
    transform_.setPosition(pos);
    transform_.setRotation(rot);
  }
  if (!isTemplate_ && was != activeInHierarchy()) engine_->onActiveChanged(this, !was);
}

GameObject& GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

bool GameObject::persistent() const {
  const GameObject* o = this;
  while (o->parent_) o = o->parent_;
  // Only the flag on the top object counts; one set lower down has no effect here.
  return o->persistent_;
}

GameObject* GameObject::child(const std::string& name) const {
  for (GameObject* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

GameObject* GameObject::findPath(const std::string& path) const {
  const GameObject* o = this;
  size_t start = 0;
  // Empty parts and "." stay at the current object, so "HAND//hand1" equals "HAND/hand1" and an
  // empty path gives this object. A missing child makes o null and ends the walk.
  while (o && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty() && part != ".") o = o->child(part);
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<GameObject*>(o);
}

std::string GameObject::path() const {
  std::string p = name_;
  for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

// Matches the exact type name, unlike the template version, whose dynamic_cast also finds derived
// types.
Component* GameObject::getComponent(const std::string& typeName) const {
  for (auto& c : components_)
    if (c->type_->name == typeName) return c.get();
  return nullptr;
}

Component* GameObject::addComponent(const std::string& typeName) {
  const TypeInfo* t = engine_->types().find(typeName);
  return t ? engine_->addComponent(this, *t) : nullptr;
}

Component* GameObject::attach(std::unique_ptr<Component> c, const TypeInfo& type) {
  c->object_ = this;
  c->type_ = &type;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  // A cached null for this type would otherwise keep hiding the new component.
  forgetLookups();
  if (!isTemplate_) {
    engine_->components_.push_back(raw);
    engine_->listHooks(raw);
    ++engine_->componentsVersion_;
  }
  return raw;
}

}  // namespace flail

/*
 * Builds Box2D hinge and distance joints from component fields, keeps them in step with those
 * fields, and registers the physics component types. Attaching, enabling, setConnectedBody and
 * syncIn all lead to build, which finds both bodies, converts the anchors to body frames and calls
 * the subclass's create. While a joint exists, syncIn rebuilds it if its target or anchors changed
 * and otherwise calls applyLive, which compares the settings with those last sent. A null joint_
 * means there is nothing to destroy, broken_ holds back rebuilding, and released_ ends it for
 * good.
 */
#include "engine/physics/joints.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics.h"

namespace flail {

// A point in an object's local space (scaled with it) in the frame of the body on that object.
static b2Vec2 bodyLocal(const Transform& t, Vec2 local) {
  // A Box2D body has no scale, so scale must already be in the anchor. Going to world space and
  // then undoing only position and rotation leaves it in: anchor (1, 0) on an object scaled by 2
  // gives (2, 0) at any angle.
  Vec2 w = t.transformPoint(local);
  Vec2 d = (w - t.position().xy()).rotated(-t.rotation());
  return b2Vec2(d.x, d.y);
}

// ---- Joint2D ----
Rigidbody2D* Joint2D::ownBody() const { return getComponent<Rigidbody2D>(); }

Vec2 Joint2D::ownAnchorWorld() const { return transform().transformPoint(anchor); }

Vec2 Joint2D::connectedAnchorWorld() const {
  Rigidbody2D* target = connectedBody.get();
  return target ? target->transform().transformPoint(connectedAnchor) : connectedAnchor;
}

void Joint2D::OnAttach() {
  world_ = &PhysicsWorld::install(engine());
  world_->addJoint(this);
  build();
}

void Joint2D::OnEnable() {
  broken_ = false;
  build();
}

void Joint2D::OnDisable() { destroyJoint(); }
void Joint2D::OnDestroy() { release(); }
Joint2D::~Joint2D() { release(); }

void Joint2D::release() {
  if (released_) return;
  released_ = true;
  destroyJoint();
  if (world_) world_->removeJoint(this);
}

void Joint2D::setConnectedBody(Rigidbody2D* body) {
  connectedBody = body;
  broken_ = false;
  // build does nothing while a joint exists, so the old one has to go first.
  destroyJoint();
  build();
}

void Joint2D::destroyJoint() {
  if (joint_ && world_) world_->world_->DestroyJoint(joint_);
  joint_ = nullptr;
}

// Box2D has already destroyed the joint along with a body, so the pointer is only dropped;
// destroying it again would touch freed memory.
void Joint2D::lost() {
  joint_ = nullptr;
  broken_ = true;
}

void Joint2D::build() {
  // Callers need not check anything first: a call that comes too early, too late or twice simply
  // returns.
  if (released_ || !world_ || joint_ || !isActiveAndEnabled()) return;
  Rigidbody2D* rb = ownBody();
  if (!rb) {
    // syncIn tries again while the joint is missing, so the flag keeps one mistake from filling
    // the log.
    if (!complained_) log::errorf("{} on \"{}\" needs a Rigidbody2D on the same object", typeName(), gameObject().path());
    complained_ = true;
    return;
  }
  Rigidbody2D* target = connectedBody.get();
  if (target == rb) {
    if (!complained_) log::errorf("{} on \"{}\" is connected to its own body", typeName(), gameObject().path());
    complained_ = true;
    return;
  }
  b2Body* own = rb->ensureBody();
  b2Body* other = target ? target->ensureBody() : world_->ground_;
  if (!own || !other) return;
  // True for the first build and for a new target. A joint enabled again with the same target
  // keeps its measured values, even if the bodies have moved apart meanwhile.
  bool configure = !configured_ || configuredFor_.get() != target;
  if (configure && autoConfigureConnectedAnchor) {
    // This must come before the frames are computed and before create, which both read
    // connectedAnchor.
    Vec2 w = ownAnchorWorld();
    connectedAnchor = target ? target->transform().inverseTransformPoint(w) : w;
  }
  Frames f{own, other, bodyLocal(transform(), anchor),
           target ? bodyLocal(target->transform(), connectedAnchor) : b2Vec2(connectedAnchor.x, connectedAnchor.y)};
  joint_ = create(*world_->world_, f, configure);
  if (!joint_) return;
  joint_->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
  // Marked only once the joint exists, so a failed attempt measures again next time.
  if (configure) {
    configured_ = true;
    configuredFor_ = target;
  }
  builtWith_ = target;
  builtAnchor_ = anchor;
  builtConnectedAnchor_ = connectedAnchor;
}

void Joint2D::syncIn() {
  if (released_) return;
  Rigidbody2D* target = connectedBody.get();
  if (joint_) {
    if (target != builtWith_.get() || !(anchor == builtAnchor_) || !(connectedAnchor == builtConnectedAnchor_)) {
      destroyJoint();
      build();
    } else {
      applyLive();
    }
    return;
  }
  if (!isActiveAndEnabled()) return;
  if (broken_) {
    // Null does not count as a new target here; otherwise a joint that lost its body would pin
    // itself to the world.
    if (!target || target == builtWith_.get()) return;
    broken_ = false;
  }
  build();
}

// ---- HingeJoint2D ----
void HingeJoint2D::reflect(TypeBuilder<HingeJoint2D>& t) {
  reflectBase(t);
  t.FLAIL_FIELD(useLimits)
      .FLAIL_FIELD(lowerAngle)
      .FLAIL_FIELD(upperAngle)
      .FLAIL_FIELD(useMotor)
      .FLAIL_FIELD(motorSpeed)
      .FLAIL_FIELD(maxMotorTorque)
      .property("jointAngle", &HingeJoint2D::jointAngle)
      .property("jointSpeed", &HingeJoint2D::jointSpeed);
}

void HingeJoint2D::limitsInRadians(float& lo, float& hi) const {
  lo = lowerAngle;
  hi = upperAngle;
  // Box2D requires lower <= upper. Limits of 30 and -10 are used as -10 and 30, about -0.17 and
  // 0.52 radians; the fields keep their values.
  if (lo > hi) {
    log::errorf("HingeJoint2D on \"{}\": lowerAngle {} is above upperAngle {}; using them swapped",
                gameObject().path(), lowerAngle, upperAngle);
    std::swap(lo, hi);
  }
  lo *= kDegToRad;
  hi *= kDegToRad;
}

b2Joint* HingeJoint2D::create(b2World& world, const Frames& f, bool configure) {
  if (configure) {
    Rigidbody2D* target = connectedBody.get();
    // Box2D measures the other body's angle minus this one's, less this reference. With this body
    // at 30 degrees and the target at 50 the reference is 20, so jointAngle starts at 0.
    referenceAngle_ = ((target ? target->transform().rotation() : 0.0f) - transform().rotation()) * kDegToRad;
  }
  b2RevoluteJointDef def;
  f.into(def, enableCollision);
  def.referenceAngle = referenceAngle_;
  def.enableLimit = useLimits;
  limitsInRadians(def.lowerAngle, def.upperAngle);
  def.enableMotor = useMotor;
  def.motorSpeed = motorSpeed * kDegToRad;
  def.maxMotorTorque = maxMotorTorque;
  live_ = current();
  return world.CreateJoint(&def);
}

void HingeJoint2D::applyLive() {
  Live now = current();
  // Returning early while nothing has changed also keeps swapped limits from being logged at every
  // step.
  if (now == live_ || !joint()) return;
  auto* j = static_cast<b2RevoluteJoint*>(joint());
  float lo, hi;
  limitsInRadians(lo, hi);
  j->EnableLimit(useLimits);
  j->SetLimits(lo, hi);
  j->EnableMotor(useMotor);
  j->SetMotorSpeed(motorSpeed * kDegToRad);
  j->SetMaxMotorTorque(maxMotorTorque);
  live_ = now;
}

float HingeJoint2D::jointAngle() const {
  return joint() ? static_cast<b2RevoluteJoint*>(joint())->GetJointAngle() * kRadToDeg : 0;
}
float HingeJoint2D::jointSpeed() const {
  return joint() ? static_cast<b2RevoluteJoint*>(joint())->GetJointSpeed() * kRadToDeg : 0;
}

// ---- DistanceJoint2D ----
void DistanceJoint2D::reflect(TypeBuilder<DistanceJoint2D>& t) {
  reflectBase(t);
  t.FLAIL_FIELD(distance)
      .FLAIL_FIELD(autoConfigureDistance)
      .FLAIL_FIELD(maxDistanceOnly);
}

b2Joint* DistanceJoint2D::create(b2World& world, const Frames& f, bool configure) {
  // The measured length is written to the field itself, so it shows up as the setting and is used
  // by later builds.
  if (configure && autoConfigureDistance) distance = Vec2::distance(ownAnchorWorld(), connectedAnchorWorld());
  if (distance < 0) {
    log::errorf("DistanceJoint2D on \"{}\": distance must not be negative, is {}; using 0", gameObject().path(), distance);
    distance = 0;
  }
  // Box2D needs a length above zero, so a distance of 0 becomes the slop, while the field stays 0.
  float len = std::max(distance, b2_linearSlop);
  b2DistanceJointDef def;
  f.into(def, enableCollision);
  def.length = len;
  // A rope of distance 3 allows any length up to 3. Otherwise the shortest and longest lengths are
  // equal, which makes a rigid rod.
  def.minLength = maxDistanceOnly ? 0.0f : len;
  def.maxLength = len;
  def.stiffness = 0;
  def.damping = 0;
  // Recorded after the corrections above, so the next applyLive sees no difference.
  appliedDistance_ = distance;
  appliedMaxOnly_ = maxDistanceOnly;
  return world.CreateJoint(&def);
}

void DistanceJoint2D::applyLive() {
  if (distance == appliedDistance_ && maxDistanceOnly == appliedMaxOnly_) return;
  if (distance < 0) distance = 0;
  auto* j = static_cast<b2DistanceJoint*>(joint());
  float len = std::max(distance, b2_linearSlop);
  j->SetLength(len);
  j->SetMaxLength(len);
  j->SetMinLength(maxDistanceOnly ? 0.0f : len);
  appliedDistance_ = distance;
  appliedMaxOnly_ = maxDistanceOnly;
}

// ---- registration ----
void registerPhysicsComponents(TypeRegistry& types) {
  // Rigidbody2D is registered first and stands for the whole set, so a second call changes
  // nothing.
  if (types.find("Rigidbody2D")) return;
  types.FLAIL_TYPE(Rigidbody2D);
  types.FLAIL_TYPE(BoxCollider2D);
  types.FLAIL_TYPE(CircleCollider2D);
  types.FLAIL_TYPE(PolygonCollider2D);
  types.FLAIL_TYPE(EdgeCollider2D);
  types.FLAIL_TYPE(HingeJoint2D);
  types.FLAIL_TYPE(DistanceJoint2D);
}

}  // namespace flail

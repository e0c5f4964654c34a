/*
 * Keeps a Box2D body in line with its component's fields and its object's transform. ensureBody()
 * creates the body and records what was applied. From then on syncIn(), run before a step or
 * query, pushes over only what differs from that record, and PhysicsWorld::writeBack() carries the
 * simulated pose the other way. The chain version stored by both directions is what tells a move
 * made by code from one made by the simulation. release() undoes it all once, handing the
 * colliders on to other bodies.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/physics.h"

namespace flail {

static b2BodyType toB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}

void Rigidbody2D::reflect(TypeBuilder<Rigidbody2D>& t) {
  // The numbers must match the values of RigidbodyType2D. position has no setter here, so it can
  // be read but not written through reflection.
  t.enumField("bodyType", &Rigidbody2D::bodyType, {{"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2}})
      .FLAIL_FIELD(mass)
      .FLAIL_FIELD(linearDrag)
      .FLAIL_FIELD(angularDrag)
      .FLAIL_FIELD(gravityScale)
      .FLAIL_FIELD(fixedRotation)
      .FLAIL_FIELD(simulated)
      .FLAIL_FIELD(continuous)
      .property("velocity", &Rigidbody2D::velocity, &Rigidbody2D::setVelocity)
      .property("angularVelocity", &Rigidbody2D::angularVelocity, &Rigidbody2D::setAngularVelocity)
      .property("position", &Rigidbody2D::position);
}

// ---- life ----
b2Body* Rigidbody2D::ensureBody() {
  // A template gets no body, and neither does a component being released: releasing_ is never
  // reset, so a late call cannot bring the body back.
  if (body_ || releasing_ || gameObject().isTemplate()) return body_;
  world_ = &PhysicsWorld::install(engine());
  Transform& t = transform();
  Vec3 p = t.position();
  b2BodyDef def;
  def.type = toB2(bodyType);
  def.position.Set(p.x, p.y);
  def.angle = t.rotation() * kDegToRad;
  def.linearDamping = linearDrag;
  def.angularDamping = angularDrag;
  def.gravityScale = gravityScale;
  def.fixedRotation = fixedRotation;
  def.bullet = continuous;
  enabledWanted_ = isActiveAndEnabled();
  def.enabled = enabledWanted_ && simulated;
  body_ = world_->world_->CreateBody(&def);
  // These records match what was just created, so the first syncIn() finds nothing to apply unless
  // something changes in between.
  applied_ = current();
  writtenPos_ = def.position;
  writtenAngle_ = def.angle;
  syncedVersion_ = t.chainVersion();
  world_->addBody(this);
  refreshMass();
  return body_;
}

void Rigidbody2D::OnAttach() {
  if (!ensureBody()) return;
  // Colliders on this object and below (down to the next body) ride on this body now.
  std::vector<GameObject*> stack{&gameObject()};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // A child with a Rigidbody2D keeps its own colliders, so the walk skips it and everything
    // below it.
    if (o != &gameObject() && o->getComponent<Rigidbody2D>()) continue;
    for (Collider2D* c : o->getComponents<Collider2D>())
      if (c->world_ && c->rb_ != this) c->rebuild();
    for (GameObject* ch : o->children()) stack.push_back(ch);
  }
}

void Rigidbody2D::OnEnable() {
  // Remembered apart from simulated, so that switching simulated on while the component is
  // disabled does not enable the body.
  enabledWanted_ = true;
  setBodyEnabled(simulated);
}

void Rigidbody2D::OnDisable() {
  enabledWanted_ = false;
  setBodyEnabled(false);
}

void Rigidbody2D::OnDestroy() { release(); }
Rigidbody2D::~Rigidbody2D() { release(); }

void Rigidbody2D::setBodyEnabled(bool on) {
  if (!body_ || body_->IsEnabled() == on) return;
  // Moved before enabling, so the body enters the world where its object is now and not where it
  // was switched off.
  if (on) teleportFromTransform();
  body_->SetEnabled(on);
}

void Rigidbody2D::release() {
  if (releasing_) return;
  // Set before anything else: both OnDestroy() and the destructor come here, and ensureBody() must
  // refuse while the colliders are rebuilt below.
  releasing_ = true;
  if (!world_ || !body_) return;
  // Joints first, then the body; its colliders move to a body above or to bodies of their own.
  world_->destroyJointsOf(body_);
  std::vector<Collider2D*> riders;
  // Taken out of the member first, so the loops do not depend on colliders_ while riders find new
  // bodies.
  riders.swap(colliders_);
  for (Collider2D* c : riders) {
    // DestroyBody() frees the fixtures, so the colliders have to drop their pointers to them
    // beforehand.
    c->fixtures_.clear();
    c->rb_ = nullptr;
  }
  world_->removeBody(this);
  world_->world_->DestroyBody(body_);
  body_ = nullptr;
  // Waits until body_ is null, so that no rider can settle on the dead body again. Riders that are
  // going away themselves are left alone.
  for (Collider2D* c : riders)
    if (c->alive() && !c->gameObject().removing()) c->rebuild();
}

// ---- settings ----
void Rigidbody2D::applySettings() {
  Applied now = current();
  if (now == applied_) return;
  // Needs a body; syncIn() checks for one before calling. Only changed fields are passed on, as
  // some of these setters do more than store a value.
  if (now.bodyType != applied_.bodyType) body_->SetType(toB2(now.bodyType));
  if (now.linearDrag != applied_.linearDrag) body_->SetLinearDamping(now.linearDrag);
  if (now.angularDrag != applied_.angularDrag) body_->SetAngularDamping(now.angularDrag);
  if (now.gravityScale != applied_.gravityScale) body_->SetGravityScale(now.gravityScale);
  if (now.fixedRotation != applied_.fixedRotation) body_->SetFixedRotation(now.fixedRotation);
  if (now.continuous != applied_.continuous) body_->SetBullet(now.continuous);
  // Box2D recomputes mass from densities when the type or fixed rotation changes, which would
  // overwrite ours, so these count as mass changes too.
  bool massChanged = now.mass != applied_.mass || now.bodyType != applied_.bodyType || now.fixedRotation != applied_.fixedRotation;
  bool simChanged = now.simulated != applied_.simulated;
  applied_ = now;
  if (massChanged) refreshMass();
  if (simChanged) setBodyEnabled(enabledWanted_ && simulated);
}

// Box2D computes mass from densities; ours is set outright. The colliders' shapes keep deciding
// the centre of mass and how the rotational inertia is spread.
void Rigidbody2D::refreshMass() {
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  // The negated test also catches NaN.
  if (!(mass > 0)) {
    log::errorf("Rigidbody2D on \"{}\": mass must be above 0, is {}; using 0.0001", gameObject().path(), mass);
    mass = 1e-4f;
  }
  body_->ResetMassData();
  b2MassData md;
  body_->GetMassData(&md);
  bool hasShapes = false;
  for (b2Fixture* f = body_->GetFixtureList(); f; f = f->GetNext())
    if (f->GetDensity() > 0) hasShapes = true;
  if (hasShapes && md.I > 0) {
    float c2 = b2Dot(md.center, md.center);
    float iCentre = md.I - md.mass * c2;
    iCentre *= mass / md.mass;
    md.I = iCentre + mass * c2;
  } else {
    md.center.SetZero();
    md.I = mass * 0.1f;  // a small disc, so a body without shapes still turns
  }
  md.mass = mass;
  body_->SetMassData(&md);
}

// ---- sync with the transform ----
void Rigidbody2D::teleportFromTransform() {
  Transform& t = transform();
  Vec3 p = t.position();
  float a = t.rotation() * kDegToRad;
  body_->SetTransform(b2Vec2(p.x, p.y), a);
  if (body_->GetType() != b2_staticBody) body_->SetAwake(true);  // its contacts must be looked at again
  // Recorded as already written, so writeBack() does not send the same pose back to the transform.
  writtenPos_ = body_->GetPosition();
  writtenAngle_ = a;
  syncedVersion_ = t.chainVersion();
}

void Rigidbody2D::syncIn() {
  if (!body_) return;
  applySettings();
  uint64_t v = transform().chainVersion();
  // writeBack() stores the version after its own writes, so a difference here means that something
  // else moved the object or an ancestor.
  if (v == syncedVersion_) return;
  teleportFromTransform();
  if (gameObject().parent() != sortedParent_) world_->bodiesDirty_ = true;  // re-parented
  for (size_t i = 0; i < colliders_.size(); ++i) {
    Collider2D* c = colliders_[i];
    Vec3 s = c->transform().lossyScale();
    // Scale is built into the fixtures and a body pose cannot carry it, so a changed world scale
    // means new fixtures.
    if (s.x != c->builtScale_.x || s.y != c->builtScale_.y) c->rebuild();
  }
}

// ---- run-time state ----
Vec2 Rigidbody2D::velocity() const {
  if (!body_) return {};
  b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}
void Rigidbody2D::setVelocity(Vec2 v) {
  if (body_) body_->SetLinearVelocity(b2Vec2(v.x, v.y));
}
float Rigidbody2D::angularVelocity() const { return body_ ? body_->GetAngularVelocity() * kRadToDeg : 0; }
void Rigidbody2D::setAngularVelocity(float d) {
  // Degrees outside, radians inside: 180 is passed on as about 3.14.
  if (body_) body_->SetAngularVelocity(d * kDegToRad);
}
Vec2 Rigidbody2D::position() const {
  // Without a body the transform is the only pose there is.
  if (!body_) return transform().position().xy();
  return {body_->GetPosition().x, body_->GetPosition().y};
}
float Rigidbody2D::rotation() const { return body_ ? body_->GetAngle() * kRadToDeg : transform().rotation(); }
bool Rigidbody2D::isAwake() const { return body_ && body_->IsAwake(); }
void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}

void Rigidbody2D::AddForce(Vec2 f, ForceMode2D mode) {
  if (!body_) return;
  // An impulse changes velocity at once, a force acts over the next step: 10 on a mass of 2 adds 5
  // as an impulse, but 0.1 as a force with dt = 0.02. The final true wakes a sleeping body.
  if (mode == ForceMode2D::Impulse) body_->ApplyLinearImpulseToCenter(b2Vec2(f.x, f.y), true);
  else body_->ApplyForceToCenter(b2Vec2(f.x, f.y), true);
}
void Rigidbody2D::AddForceAtPosition(Vec2 f, Vec2 p, ForceMode2D mode) {
  if (!body_) return;
  if (mode == ForceMode2D::Impulse) body_->ApplyLinearImpulse(b2Vec2(f.x, f.y), b2Vec2(p.x, p.y), true);
  else body_->ApplyForce(b2Vec2(f.x, f.y), b2Vec2(p.x, p.y), true);
}
void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
  if (!body_) return;
  // Torque goes through unconverted, unlike the angular velocity, which is in degrees.
  if (mode == ForceMode2D::Impulse) body_->ApplyAngularImpulse(torque, true);
  else body_->ApplyTorque(torque, true);
}
void Rigidbody2D::MovePosition(Vec2 p) {
  // Only notes the target; physicsStep() acts on it and clears the flag. A second call before that
  // step replaces the first.
  hasMove_ = true;
  moveTarget_ = p;
  if (body_) body_->SetAwake(true);
}

}  // namespace flail

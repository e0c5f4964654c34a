/*
 * Runs the Box2D world behind the engine's bodies, colliders and joints, and turns its contact
 * callbacks into component hooks. A step first pulls settings and transforms in, lets Box2D
 * advance, then writes the body poses back. Contacts found on the way are queued as events and
 * handed out in afterPhysicsStep(), once Box2D has left its step and hooks may change the world
 * again. Point and ray queries sync the same way before they look. The component lists hold plain
 * pointers, so a component has to come off them before it dies.
 */
#include <algorithm>
#include <cmath>

#include "engine/physics/physics.h"

namespace flail {

const std::string& Collision2D::tag() const {
  // Static because tag() returns a reference, which must outlive the call.
  static const std::string none;
  return gameObject ? gameObject->tag() : none;
}

// The stored integer is cast back as it is, so a fixture's user data must hold a Collider2D
// pointer, or 0, which comes out as null.
static Collider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }
static Vec2 toVec(const b2Vec2& v) { return {v.x, v.y}; }

// Box2D calls back while it steps; we only take notes here.
class PhysicsWorld::Listener : public b2ContactListener, public b2DestructionListener {
 public:
  explicit Listener(PhysicsWorld& w) : w_(w) {}
  void BeginContact(b2Contact* c) override { w_.contactChanged(c, true); }
  void EndContact(b2Contact* c) override { w_.contactChanged(c, false); }
  void SayGoodbye(b2Joint* j) override { w_.jointGone(j); }
  void SayGoodbye(b2Fixture*) override {}

 private:
  PhysicsWorld& w_;
};

PhysicsWorld& PhysicsWorld::install(Engine& engine) {
  // Asking again gives the same world; Rigidbody2D::ensureBody() relies on this and calls
  // install() for each body it makes.
  if (PhysicsWorld* w = engine.service<PhysicsWorld>()) return *w;
  return engine.installSubsystem(std::make_shared<PhysicsWorld>(engine));
}

PhysicsWorld* PhysicsWorld::of(Engine& engine) { return engine.service<PhysicsWorld>(); }

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine) {
  // Must exist before newWorld(), which registers it with the world.
  listener_ = std::make_unique<Listener>(*this);
  newWorld(b2Vec2(0, -9.81f));
  events_.reserve(64);
  delivering_.reserve(64);
}

void PhysicsWorld::newWorld(b2Vec2 gravity) {
  if (world_) {
    world_->SetContactListener(nullptr);
    world_->SetDestructionListener(nullptr);
  }
  // Replacing the world frees what the old one still owned, its ground body included, so ground_
  // is made anew below. A body pointer kept from before would dangle.
  world_ = std::make_unique<b2World>(gravity);
  world_->SetContactListener(listener_.get());
  world_->SetDestructionListener(listener_.get());
  b2BodyDef def;
  def.type = b2_staticBody;
  ground_ = world_->CreateBody(&def);
}

// Box2D's broad-phase hands out proxy ids from a free list, and the order it finds and solves
// contacts in follows those ids: in a world that held another scene's colliders a fight plays
// differently than it does on its own (or in its replay). So each scene starts a fresh world.
void PhysicsWorld::sceneUnloaded(Engine&) {
  // The one body allowed is ground_. A higher count means something still lives in this world, and
  // swapping it would leave that with dead pointers.
  if (!bodies_.empty() || !colliders_.empty() || !joints_.empty() || world_->GetBodyCount() != 1) return;
  events_.clear();
  touching_.clear();
  // Gravity is passed by value, so the setting survives the world it is read from.
  newWorld(world_->GetGravity());
}

PhysicsWorld::~PhysicsWorld() {
  // Components normally go first (the engine removes its objects before its services); any that
  // remain forget the world so they do not touch it later.
  for (Joint2D* j : joints_) { j->joint_ = nullptr; j->world_ = nullptr; }
  for (Collider2D* c : colliders_) { c->fixtures_.clear(); c->ownBody_ = nullptr; c->world_ = nullptr; c->rb_ = nullptr; }
  for (Rigidbody2D* rb : bodies_) {
    for (Collider2D* c : rb->colliders_) { c->fixtures_.clear(); c->world_ = nullptr; c->rb_ = nullptr; }
    // With body_ and world_ null, a later Rigidbody2D::release() returns early instead of calling
    // into a destroyed world.
    rb->body_ = nullptr;
    rb->world_ = nullptr;
  }
  world_->SetContactListener(nullptr);
  world_->SetDestructionListener(nullptr);
}

Vec2 PhysicsWorld::gravity() const { return toVec(world_->GetGravity()); }
void PhysicsWorld::setGravity(Vec2 g) { world_->SetGravity(b2Vec2(g.x, g.y)); }

// ---- registration ----
void PhysicsWorld::addBody(Rigidbody2D* rb) {
  bodies_.push_back(rb);
  // The newcomer's depth is unknown until sortBodies() runs. Removal keeps the others in order, so
  // removeBody() needs no flag.
  bodiesDirty_ = true;
}
void PhysicsWorld::removeBody(Rigidbody2D* rb) {
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), rb), bodies_.end());
}
void PhysicsWorld::addCollider(Collider2D* c) { colliders_.push_back(c); }
void PhysicsWorld::removeCollider(Collider2D* c) {
  colliders_.erase(std::remove(colliders_.begin(), colliders_.end(), c), colliders_.end());
}
void PhysicsWorld::addJoint(Joint2D* j) { joints_.push_back(j); }
void PhysicsWorld::removeJoint(Joint2D* j) { joints_.erase(std::remove(joints_.begin(), joints_.end(), j), joints_.end()); }

void PhysicsWorld::forgetCollider(Collider2D* c) {
  // Entries are blanked, not erased, because deliver() may be walking delivering_ by index at this
  // moment. Both ends are cleared, so the other collider gets no report from them either.
  for (auto* list : {&events_, &delivering_})
    for (ContactEvent& e : *list)
      if (e.a == c || e.b == c) e.a = e.b = nullptr;
  // The keys are addresses: a later collider at the same address would inherit the old count, and
  // its first touch would go unreported.
  for (auto it = touching_.begin(); it != touching_.end();)
    it = (it->first.first == c || it->first.second == c) ? touching_.erase(it) : std::next(it);
}

void PhysicsWorld::jointGone(b2Joint* j) {
  // Box2D says goodbye to joints that die along with a body, so the component learns here that its
  // joint is gone.
  if (auto* comp = reinterpret_cast<Joint2D*>(j->GetUserData().pointer)) comp->lost();
}

void PhysicsWorld::destroyJointsOf(b2Body* body) {
  // DestroyJoint() unlinks the joint, so the list head is read afresh each time. Box2D sends no
  // goodbye for a joint destroyed by an explicit call, hence the lost() here.
  while (b2JointEdge* je = body->GetJointList()) {
    b2Joint* j = je->joint;
    if (auto* comp = reinterpret_cast<Joint2D*>(j->GetUserData().pointer)) comp->lost();
    world_->DestroyJoint(j);
  }
}

// Depth is the number of ancestors: 0 for a root object, 2 for a grandchild. writeBack() needs
// this order, since a child's local pose is worked out from its parent's new one. The stable sort
// keeps bodies of equal depth in their previous order.
void PhysicsWorld::sortBodies() {
  for (Rigidbody2D* rb : bodies_) {
    int d = 0;
    bool above = false;
    for (GameObject* p = rb->gameObject().parent(); p; p = p->parent()) {
      ++d;
      if (!above)
        if (auto* prb = p->getComponent<Rigidbody2D>(); prb && prb->body_) above = true;
    }
    rb->depth_ = d;
    rb->sortedParent_ = rb->gameObject().parent();
    rb->hasBodyAbove_ = above;
  }
  std::stable_sort(bodies_.begin(), bodies_.end(), [](Rigidbody2D* a, Rigidbody2D* b) { return a->depth_ < b->depth_; });
  bodiesDirty_ = false;
}

// ---- the step ----
void PhysicsWorld::syncTransforms() {
  for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->syncIn();
  for (size_t i = 0; i < colliders_.size(); ++i) colliders_[i]->syncIn();
  for (size_t i = 0; i < joints_.size(); ++i) joints_[i]->syncIn();
  // Comes last because a body's syncIn() raises the flag when it finds a new parent.
  if (bodiesDirty_) sortBodies();
}

void PhysicsWorld::physicsStep(Engine&, float dt) {
  lastDt_ = dt;
  syncTransforms();
  // A MovePosition() target becomes the velocity that covers the gap in one step: from x = 2 to x
  // = 3 with dt = 0.02 that is 50 units per second. The body's own velocity is set aside first.
  for (Rigidbody2D* rb : bodies_) {
    if (!rb->hasMove_ || !rb->body_) continue;
    b2Body* b = rb->body_;
    rb->velocityBeforeMove_ = b->GetLinearVelocity();
    b2Vec2 d(rb->moveTarget_.x - b->GetPosition().x, rb->moveTarget_.y - b->GetPosition().y);
    b->SetLinearVelocity(b2Vec2(d.x / dt, d.y / dt));
  }
  world_->Step(dt, velocityIterations, positionIterations);
  ++steps_;
  for (Rigidbody2D* rb : bodies_) {
    if (!rb->hasMove_) continue;
    // Cleared even when there is no body, so a request never lasts beyond one step.
    rb->hasMove_ = false;
    if (rb->body_) rb->body_->SetLinearVelocity(rb->velocityBeforeMove_);
  }
  writeBack();
}

// Body poses back into transforms, parents first. A body that did not move is skipped unless a
// body above it moved (that carried its transform along, so it is put back).
void PhysicsWorld::writeBack() {
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->body_;
    if (!b || !b->IsEnabled() || b->GetType() == b2_staticBody) continue;
    const b2Vec2& p = b->GetPosition();
    float angle = b->GetAngle();
    Transform& t = rb->transform();
    // The written values are what the body itself last held, so exact equality is the right test
    // for "did not move".
    if (p.x == rb->writtenPos_.x && p.y == rb->writtenPos_.y && angle == rb->writtenAngle_ &&
        !(rb->hasBodyAbove_ && t.chainVersion() != rb->syncedVersion_))
      continue;
    float deg = angle * kRadToDeg;
    Transform* parent = t.parent();
    if (!parent) {
      t.setLocalPosition({p.x, p.y, t.localPosition().z});
      t.setLocalRotation(deg);
    } else {
      // A fighter's parts hang under group objects that never move: their map is kept.
      uint64_t v = parent->chainVersion(), serial = parent->gameObject().serial();
      // The version alone is not enough, as a new parent could happen to have the same number; the
      // serial tells them apart. parentMapAt_ starts with all bits set so that the first pass
      // computes the map.
      if (v != rb->parentMapAt_ || serial != rb->mappedParent_) {
        rb->parentInverse_ = parent->localToWorld().inverse();
        rb->parentRotation_ = parent->rotation();
        rb->parentMapAt_ = v;
        rb->mappedParent_ = serial;
      }
      Vec2 local = rb->parentInverse_.apply({p.x, p.y});
      t.setLocalPosition({local.x, local.y, t.localPosition().z});
      // World angle less the parent's: a body at 90 degrees under a parent turned by 30 gets a
      // local 60.
      t.setLocalRotation(deg - rb->parentRotation_);
    }
    rb->writtenPos_ = p;
    rb->writtenAngle_ = angle;
    // Read after the writes above, so that the next syncIn() does not take them for a move made by
    // code and teleport the body.
    rb->syncedVersion_ = t.chainVersion();
  }
}

// ---- contacts ----
void PhysicsWorld::contactChanged(b2Contact* contact, bool begin) {
  Collider2D* a = colliderOf(contact->GetFixtureA());
  Collider2D* b = colliderOf(contact->GetFixtureB());
  if (!a || !b || a == b) return;
  // One report per pair of colliders, however many fixtures (segments, triangles) touch.
  using Key = std::pair<const Collider2D*, const Collider2D*>;
  // Ordering by address gives the pair one key whichever way round Box2D names it. The event
  // itself keeps A and B as given, because the normal runs from A to B.
  Key key = a < b ? Key(a, b) : Key(b, a);
  if (begin) {
    // A box resting on two triangles of one polygon counts 1, then 2, and only the first is
    // reported. On parting, the count of 1 stays silent and 0 sends the exit.
    if (touching_[key]++ > 0) return;
  } else {
    auto it = touching_.find(key);
    // No count is left when forgetCollider() has already dropped the pair.
    if (it == touching_.end()) return;
    if (--it->second > 0) return;
    touching_.erase(it);
  }
  ContactEvent e{a, b, begin, contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor(), {}, {}, {}};
  // Triggers and exits carry no point, normal or velocity; those fields keep their defaults.
  if (begin && !e.trigger) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    int n = contact->GetManifold()->pointCount;
    // Several contact points are averaged: (1, 0) and (3, 0) report (2, 0).
    b2Vec2 p(0, 0);
    for (int i = 0; i < n; ++i) p += wm.points[i];
    if (n > 0) p *= 1.0f / float(n);
    else p = 0.5f * (contact->GetFixtureA()->GetBody()->GetPosition() + contact->GetFixtureB()->GetBody()->GetPosition());
    // Taken at the contact point, so a body's spin counts as well as its travel.
    b2Vec2 va = contact->GetFixtureA()->GetBody()->GetLinearVelocityFromWorldPoint(p);
    b2Vec2 vb = contact->GetFixtureB()->GetBody()->GetLinearVelocityFromWorldPoint(p);
    e.point = toVec(p);
    e.normal = toVec(wm.normal);
    e.relVelocity = toVec(vb - va);
  }
  events_.push_back(e);
}

void PhysicsWorld::afterPhysicsStep(Engine&) { deliver(); }

void PhysicsWorld::deliver() {
  // Reports raised by the callbacks themselves (a collider switched off) go out in a later round.
  for (int round = 0; round < 8 && !events_.empty(); ++round) {
    // After the swap new reports land in the other vector, so the one being walked does not grow,
    // and both keep their capacity.
    delivering_.swap(events_);
    events_.clear();
    for (size_t i = 0; i < delivering_.size(); ++i) {
      ContactEvent e = delivering_[i];
      if (!e.a || !e.b) continue;
      if (e.trigger) {
        deliverTrigger(e.a, e.b, e.begin);
        // The first side's hooks may have removed a collider. forgetCollider() blanks the queued
        // entry, not the copy in e, and clears both ends, so testing one is enough.
        if (!delivering_[i].a) continue;
        deliverTrigger(e.b, e.a, e.begin);
      } else {
        deliverCollision(e.a, e.b, e, true);
        if (!delivering_[i].a) continue;
        deliverCollision(e.b, e.a, e, false);
      }
    }
    delivering_.clear();
  }
}

// The objects that hear about a collider: its own, and its body's when it sits on a child.
template <typename F>
static void eachReceiver(Collider2D* ours, std::vector<Component*>& targets, F&& call) {
  // The second slot is filled only when the body sits on another object, so no component is called
  // twice for one report.
  GameObject* objs[2] = {&ours->gameObject(), nullptr};
  if (Rigidbody2D* rb = ours->attachedRigidbody(); rb && &rb->gameObject() != objs[0]) objs[1] = &rb->gameObject();
  for (GameObject* o : objs) {
    if (!o || o->removing() || !o->activeInHierarchy()) continue;
    targets.clear();
    // Hooks may add or remove components, so the calls go over a copy of the list.
    for (auto& c : o->components()) targets.push_back(c.get());
    for (Component* c : targets)
      if (c->alive() && c->isActiveAndEnabled() && !o->removing()) call(c);
  }
}

void PhysicsWorld::deliverCollision(Collider2D* ours, Collider2D* other, const ContactEvent& e, bool oursIsA) {
  Collision2D col;
  col.gameObject = &other->gameObject();
  col.collider = other;
  col.otherCollider = ours;
  col.rigidbody = other->attachedRigidbody();
  col.otherRigidbody = ours->attachedRigidbody();
  col.point = e.point;
  // relVelocity is B's minus A's, so A gets it as is and B gets it negated: each sees the other's
  // motion relative to itself. The normal is turned to point from the other collider to ours: for
  // a ball A on a floor B the stored (0, -1) reaches the ball as (0, 1).
  col.relativeVelocity = oursIsA ? e.relVelocity : -e.relVelocity;
  col.normal = oursIsA ? -e.normal : e.normal;
  std::vector<Component*> targets;
  // Borrows the shared buffer to reuse its capacity. A nested delivery would find the member empty
  // and fill a list of its own.
  targets.swap(hookTargets_);
  eachReceiver(ours, targets, [&](Component* c) {
    if (e.begin) c->OnCollisionEnter2D(col);
    else c->OnCollisionExit2D(col);
  });
  targets.swap(hookTargets_);
}

void PhysicsWorld::deliverTrigger(Collider2D* ours, Collider2D* other, bool begin) {
  std::vector<Component*> targets;
  targets.swap(hookTargets_);
  eachReceiver(ours, targets, [&](Component* c) {
    if (begin) c->OnTriggerEnter2D(other);
    else c->OnTriggerExit2D(other);
  });
  targets.swap(hookTargets_);
}

// ---- queries ----
std::vector<Collider2D*> PhysicsWorld::overlapPointAll(Vec2 world) {
  syncTransforms();
  struct Query : b2QueryCallback {
    b2Vec2 p;
    std::vector<Collider2D*> found;
    bool ReportFixture(b2Fixture* f) override {
      Collider2D* c = colliderOf(f);
      // A collider made of several fixtures is listed once. The query goes by bounding boxes, so
      // TestPoint() decides whether the point is really inside.
      if (c && f->TestPoint(p) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
      return true;
    }
  } q;
  q.p = b2Vec2(world.x, world.y);
  b2AABB box;
  box.lowerBound = q.p - b2Vec2(1e-4f, 1e-4f);
  box.upperBound = q.p + b2Vec2(1e-4f, 1e-4f);
  world_->QueryAABB(&q, box);
  std::vector<std::pair<float, Collider2D*>> keyed;
  keyed.reserve(q.found.size());
  for (Collider2D* c : q.found) keyed.emplace_back(c->transform().position().z, c);
  // Lowest z first; on equal z the higher serial wins. overlapPoint() returns the front of this
  // order.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) {
    if (x.first != y.first) return x.first < y.first;
    return x.second->gameObject().serial() > y.second->gameObject().serial();
  });
  std::vector<Collider2D*> out;
  out.reserve(keyed.size());
  for (auto& k : keyed) out.push_back(k.second);
  return out;
}

Collider2D* PhysicsWorld::overlapPoint(Vec2 world) {
  auto all = overlapPointAll(world);
  return all.empty() ? nullptr : all.front();
}

std::optional<RaycastHit2D> PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float distance) {
  Vec2 dir = direction.normalized();
  // Written as a negation so that a NaN distance is turned away too.
  if (dir.sqrLength() == 0 || !(distance > 0)) return std::nullopt;
  // An infinite length would give the ray an endpoint that is not finite.
  if (!std::isfinite(distance)) distance = 1e6f;
  syncTransforms();
  struct Cast : b2RayCastCallback {
    std::optional<RaycastHit2D> hit;
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
      Collider2D* c = colliderOf(f);
      // -1 tells Box2D to ignore this fixture and carry on with the ray unchanged.
      if (!c) return -1;
      hit = RaycastHit2D{c, toVec(point), toVec(normal), fraction};
      // Returning the fraction cuts the ray off at this hit, so later reports can only be nearer
      // and the last one stored is the nearest.
      return fraction;
    }
  } cast;
  b2Vec2 p1(origin.x, origin.y), p2(origin.x + dir.x * distance, origin.y + dir.y * distance);
  world_->RayCast(&cast, p1, p2);
  // Until here the field holds a fraction of the ray: 0.25 of a ray 8 long becomes 2.
  if (cast.hit) cast.hit->distance *= distance;
  return cast.hit;
}

}  // namespace flail

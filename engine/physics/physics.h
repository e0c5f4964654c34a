#pragma once
// 2D physics over Box2D: the world subsystem, contact reports and queries. Including this header
// gives the components too (rigidbody.h, colliders, joints.h).
//
// How the world meets the object model:
//   - a Rigidbody2D owns one Box2D body placed at its object's world pose; the body moves in world
//     space whatever its parent does, and after every step its pose is written back to the
//     object's transform (parents before children, so nested bodies stay where they are);
//   - a pose set by code (the transform, or one of its parents, changed since the last write-back)
//     teleports the body before the next step or query; velocity is kept;
//   - a collider attaches to the nearest Rigidbody2D on its object or above it; without one it gets
//     a static body of its own that follows its transform;
//   - contacts and triggers are collected while the world steps and delivered after it, once per
//     begin and once per end for each pair of colliders, to the active components of the
//     collider's object and also of its body's object when the collider sits on a child.
//     An object marked for removal gets no more reports, and a contact that ends because an
//     object was removed is reported to no one.
//   - fields are the truth: a change of a Rigidbody2D's or joint's settings (mass, drag, motor,
//     limits, distance, connected body) takes effect at the next step.
#include <box2d/box2d.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"

namespace flail {

class Rigidbody2D;
class Collider2D;
class Joint2D;

// What a component hears when its object starts or stops touching another body. Seen from the
// receiver: `gameObject`, `collider` and `rigidbody` are the other side's, `otherCollider` and
// `otherRigidbody` the receiver's own.
struct Collision2D {
  GameObject* gameObject = nullptr;      // the other collider's object
  Collider2D* collider = nullptr;        // the other collider
  Collider2D* otherCollider = nullptr;   // our collider
  Rigidbody2D* rigidbody = nullptr;      // the other's body, or null for a plain static collider
  Rigidbody2D* otherRigidbody = nullptr; // ours, or null
  Vec2 relativeVelocity;  // the other's velocity minus ours, at the contact point, as the touch began
  Vec2 point;             // world contact point (the mean of the manifold's points)
  Vec2 normal;            // unit vector from the other collider toward ours
  const std::string& tag() const;  // the other object's tag
};

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  Vec2 point;
  Vec2 normal;
  float distance = 0;
};

class PhysicsWorld : public Subsystem {
 public:
  // Creates the world for this engine, registers it as a subsystem and as a service; a second
  // call answers the same world. Components call it themselves, so a scene with physics works
  // without anyone installing it first.
  static PhysicsWorld& install(Engine& engine);
  static PhysicsWorld* of(Engine& engine);

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Vec2 gravity() const;
  void setGravity(Vec2 g);  // default (0, -9.81)
  int velocityIterations = 8;
  int positionIterations = 3;

  // ---- queries (they see poses set by code this frame) ----
  // The collider under a world point nearest to the camera: the camera looks from -z toward +z,
  // so the lowest world z wins; among equal z the newer object (created later) wins. Triggers
  // count. Null when there is none.
  Collider2D* overlapPoint(Vec2 world);
  // All colliders under the point in that order.
  std::vector<Collider2D*> overlapPointAll(Vec2 world);
  // The first collider hit by a ray from `origin` along `direction` within `distance`.
  std::optional<RaycastHit2D> raycast(Vec2 origin, Vec2 direction,
                                      float distance = std::numeric_limits<float>::infinity());
  // Moves bodies and static colliders whose transforms were set by code; applies changed settings.
  void syncTransforms();

  // ---- the frame ----
  void physicsStep(Engine&, float dt) override;
  void afterPhysicsStep(Engine&) override;
  // A scene that leaves no body, collider or joint behind gets a fresh Box2D world for the next.
  void sceneUnloaded(Engine&) override;
  int64_t stepCount() const { return steps_; }

  b2World* raw() { return world_.get(); }
  b2Body* groundBody() const { return ground_; }
  Engine& engine() const { return engine_; }

 private:
  friend class Rigidbody2D;
  friend class Collider2D;
  friend class Joint2D;
  class Listener;

  struct ContactEvent {
    Collider2D* a;
    Collider2D* b;
    bool begin;
    bool trigger;
    Vec2 point;
    Vec2 normal;        // from a toward b
    Vec2 relVelocity;   // b's point velocity minus a's
  };
  struct PairHash {
    size_t operator()(const std::pair<const Collider2D*, const Collider2D*>& p) const {
      return std::hash<const void*>()(p.first) * 31 + std::hash<const void*>()(p.second);
    }
  };

  void addBody(Rigidbody2D* rb);
  void removeBody(Rigidbody2D* rb);
  void addCollider(Collider2D* c);
  void removeCollider(Collider2D* c);
  void addJoint(Joint2D* j);
  void removeJoint(Joint2D* j);
  // Drops every pending report about `c` (it is going away).
  void forgetCollider(Collider2D* c);
  // Destroys the joints attached to a body before the body itself goes.
  void destroyJointsOf(b2Body* body);
  void jointGone(b2Joint* j);
  void sortBodies();
  void writeBack();
  void deliver();
  void deliverCollision(Collider2D* ours, Collider2D* other, const ContactEvent& e, bool oursIsA);
  void deliverTrigger(Collider2D* ours, Collider2D* other, bool begin);
  void contactChanged(b2Contact* contact, bool begin);
  void newWorld(b2Vec2 gravity);

  Engine& engine_;
  std::unique_ptr<b2World> world_;
  b2Body* ground_ = nullptr;
  std::unique_ptr<Listener> listener_;
  std::vector<Rigidbody2D*> bodies_;  // parents before children
  std::vector<Collider2D*> colliders_;        // all of them
  std::vector<Joint2D*> joints_;
  bool bodiesDirty_ = false;
  std::vector<ContactEvent> events_;
  std::vector<ContactEvent> delivering_;
  std::unordered_map<std::pair<const Collider2D*, const Collider2D*>, int, PairHash> touching_;
  std::vector<Component*> hookTargets_;
  int64_t steps_ = 0;
  float lastDt_ = 0.02f;
};

// Registers Rigidbody2D, BoxCollider2D, CircleCollider2D, PolygonCollider2D, EdgeCollider2D,
// HingeJoint2D and DistanceJoint2D with their fields.
void registerPhysicsComponents(TypeRegistry& types);

}  // namespace flail

#include "engine/physics/rigidbody.h"
#include "engine/physics/joints.h"

#pragma once
// Bodies and colliders. Units are the scene's units; angles are degrees (angular velocity in
// degrees per second), counter-clockwise about z.
#include <box2d/box2d.h>

#include <vector>

#include "engine/core/engine.h"

namespace flail {

class PhysicsWorld;
class Collider2D;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };
enum class ForceMode2D { Force = 0, Impulse = 1 };

class Rigidbody2D : public Component {
 public:
  // ---- settings (content fields; changes take effect at the next step) ----
  RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
  float mass = 1;            // total mass, > 0; colliders' densities only spread it
  float linearDrag = 0;      // velocity damping per second
  float angularDrag = 0.05f;
  float gravityScale = 1;
  bool fixedRotation = false;
  bool simulated = true;     // false: the body takes no part in the world
  bool continuous = false;   // swept collision against other moving bodies (fast weapons)

  // ---- run-time state ----
  Vec2 velocity() const;
  void setVelocity(Vec2 v);
  float angularVelocity() const;  // degrees per second
  void setAngularVelocity(float degPerSec);
  Vec2 position() const;   // the body's world position (the transform follows it after a step)
  float rotation() const;  // degrees
  bool isAwake() const;
  void WakeUp();

  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
  void AddImpulse(Vec2 impulse) { AddForce(impulse, ForceMode2D::Impulse); }
  void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);
  // Reaches `worldPosition` during the next step by velocity (it pushes what is in the way), then
  // takes back the velocity it had.
  void MovePosition(Vec2 worldPosition);

  // The Box2D body; null only on templates.
  b2Body* body() const { return body_; }

  static void reflect(TypeBuilder<Rigidbody2D>& t);

  void OnAttach() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~Rigidbody2D() override;

 private:
  friend class PhysicsWorld;
  friend class Collider2D;
  friend class Joint2D;
  struct Applied {
    RigidbodyType2D bodyType;
    float mass, linearDrag, angularDrag, gravityScale;
    bool fixedRotation, simulated, continuous;
    bool operator==(const Applied&) const = default;
  };
  Applied current() const {
    return {bodyType, mass, linearDrag, angularDrag, gravityScale, fixedRotation, simulated, continuous};
  }
  b2Body* ensureBody();
  void applySettings();
  void refreshMass();
  void setBodyEnabled(bool on);
  void release();
  // Before a step or a query: settings, poses set by code, scale changes.
  void syncIn();
  void teleportFromTransform();

  PhysicsWorld* world_ = nullptr;
  b2Body* body_ = nullptr;
  Applied applied_{};
  std::vector<Collider2D*> colliders_;
  uint64_t syncedVersion_ = 0;
  b2Vec2 writtenPos_{0, 0};
  float writtenAngle_ = 0;
  // The parent's world-to-local map and world rotation, for that parent (by serial) and its
  // chainVersion then.
  uint64_t mappedParent_ = 0;
  uint64_t parentMapAt_ = ~uint64_t(0);
  Affine2 parentInverse_;
  float parentRotation_ = 0;
  int depth_ = 0;
  GameObject* sortedParent_ = nullptr;
  bool hasBodyAbove_ = false;  // an ancestor has a body (its write-back moves this transform)
  bool releasing_ = false;
  bool enabledWanted_ = false;
  bool hasMove_ = false;
  Vec2 moveTarget_;
  b2Vec2 velocityBeforeMove_{0, 0};
};

// Shape builders hand their outlines to this, in the collider object's local units (before the
// object's scale); it places them on the body and makes the fixtures.
class ShapeSink;

class Collider2D : public Component {
 public:
  bool isTrigger = false;  // a trigger area: reports overlaps, pushes nothing
  Vec2 offset;             // in the object's local space
  float friction = 0.4f;
  float bounciness = 0;    // restitution, 0..1
  float density = 1;       // how the body's mass is spread among its colliders
  int collisionCategory = 0x0001;  // bits this collider is
  int collisionMask = 0xFFFF;      // bits it collides with
  int collisionGroup = 0;          // same negative group: never collide; same positive: always

  // The body it rides on, or null when it has a static body of its own.
  Rigidbody2D* attachedRigidbody() const { return rb_; }
  bool OverlapPoint(Vec2 world) const;
  const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }
  // Rebuilds the fixtures now. Not needed after changing fields: a changed shape or setting is
  // picked up at the next step or query.
  void rebuild();
  // What makes the shape unbuildable (a size or radius not above 0, an outline without area or
  // crossing itself), or "" when it is fine. Content loading reports it with the file and line.
  std::string shapeProblem() const;

  void OnAttach() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~Collider2D() override;

  template <typename C>
  static void reflectBase(TypeBuilder<C>& t) {
    t.FLAIL_FIELD(isTrigger)
        .FLAIL_FIELD(offset)
        .FLAIL_FIELD(friction)
        .FLAIL_FIELD(bounciness)
        .FLAIL_FIELD(density)
        .FLAIL_FIELD(collisionCategory)
        .FLAIL_FIELD(collisionMask)
        .FLAIL_FIELD(collisionGroup)
        .check([](const C& c) { return c.shapeProblem(); });
  }

 protected:
  virtual void makeShapes(ShapeSink& sink) const = 0;
  // The shape fields as last built, to see changes made by code.
  virtual bool shapeChanged() const = 0;
  virtual void rememberShape() = 0;

 private:
  friend class PhysicsWorld;
  friend class Rigidbody2D;
  friend class ShapeSink;
  struct Common {
    bool isTrigger; Vec2 offset; float friction, bounciness, density; int category, mask, group;
    bool operator==(const Common&) const = default;
  };
  Common common() const {
    return {isTrigger, offset, friction, bounciness, density, collisionCategory, collisionMask, collisionGroup};
  }
  Common built_{};
  Rigidbody2D* findRigidbody() const;
  void destroyFixtures();
  void release();
  void syncIn();  // changed settings; an own static body follows the transform

  PhysicsWorld* world_ = nullptr;
  Rigidbody2D* rb_ = nullptr;
  b2Body* ownBody_ = nullptr;
  std::vector<b2Fixture*> fixtures_;
  Vec2 builtScale_{1, 1};
  uint64_t syncedVersion_ = 0;
  bool released_ = false;
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};
  static void reflect(TypeBuilder<BoxCollider2D>& t);

 protected:
  void makeShapes(ShapeSink& sink) const override;
  bool shapeChanged() const override { return !(size == builtSize_); }
  void rememberShape() override { builtSize_ = size; }

 private:
  Vec2 builtSize_;
};

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;
  static void reflect(TypeBuilder<CircleCollider2D>& t);

 protected:
  void makeShapes(ShapeSink& sink) const override;
  bool shapeChanged() const override { return radius != builtRadius_; }
  void rememberShape() override { builtRadius_ = radius; }

 private:
  float builtRadius_ = 0;
};

// A closed outline; a concave one (or one of more than 8 points) is cut into triangles.
class PolygonCollider2D : public Collider2D {
 public:
  std::vector<Vec2> points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  static void reflect(TypeBuilder<PolygonCollider2D>& t);

 protected:
  void makeShapes(ShapeSink& sink) const override;
  bool shapeChanged() const override { return points != builtPoints_; }
  void rememberShape() override { builtPoints_ = points; }

 private:
  std::vector<Vec2> builtPoints_;
};

// An open chain of segments (ground lines, walls). With `thickness` 0 each segment is a bare
// two-sided line: a body whose centre gets pushed past it (squeezed by a heavier one, pulled by a
// joint) is pushed out on the far side. With a thickness the chain is solid on the right of the
// way its points run (below a floor drawn left to right, outside a wall drawn clockwise round an
// arena), that deep: such a body is pushed back over the line.
class EdgeCollider2D : public Collider2D {
 public:
  std::vector<Vec2> points{{-0.5f, 0}, {0.5f, 0}};
  float thickness = 0;
  static void reflect(TypeBuilder<EdgeCollider2D>& t);

 protected:
  void makeShapes(ShapeSink& sink) const override;
  bool shapeChanged() const override { return points != builtPoints_ || thickness != builtThickness_; }
  void rememberShape() override {
    builtPoints_ = points;
    builtThickness_ = thickness;
  }

 private:
  std::vector<Vec2> builtPoints_;
  float builtThickness_ = 0;
};

}  // namespace flail

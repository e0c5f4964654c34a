#pragma once
// Joints between the body on the joint's object and a connected body (or a fixed point in the
// world when there is none). Box2D has no disabled joint: disabling the component (or its object)
// destroys the Box2D joint and enabling builds it again from the settings. Changing
// `connectedBody` re-attaches the joint at the next step (or at once through setConnectedBody).
// A joint whose connected body is removed breaks and stays broken until it is given a new
// connected body or is disabled and enabled again.
//
// Anchors are in the local space of their objects (scaled with them); with no connected body the
// connected anchor is a world point. A hinge auto-configures its connected anchor by default
// (the bodies turn about where the anchor is now); a distance joint does not (it keeps its
// anchors `distance` apart). Auto-configured values (the connected anchor, the distance,
// the hinge's reference angle) are measured when the joint is first built for a connected body
// and kept, so a joint enabled again returns to its original length and angle.
#include <box2d/box2d.h>

#include "engine/core/engine.h"

namespace flail {

class PhysicsWorld;
class Rigidbody2D;

class Joint2D : public Component {
 public:
  Ref<Rigidbody2D> connectedBody;
  Vec2 anchor;
  Vec2 connectedAnchor;
  bool autoConfigureConnectedAnchor = true;
  bool enableCollision = false;  // may the two bodies collide with each other

  // Re-attaches now (null: to the world).
  void setConnectedBody(Rigidbody2D* body);
  b2Joint* joint() const { return joint_; }
  // True while a Box2D joint exists (enabled, active, both bodies present).
  bool attached() const { return joint_ != nullptr; }

  void OnAttach() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~Joint2D() override;

  template <typename C>
  static void reflectBase(TypeBuilder<C>& t) {
    t.FLAIL_FIELD(connectedBody)
        .FLAIL_FIELD(anchor)
        .FLAIL_FIELD(connectedAnchor)
        .FLAIL_FIELD(autoConfigureConnectedAnchor)
        .FLAIL_FIELD(enableCollision);
  }

 protected:
  // Local anchors on each Box2D body.
  struct Frames {
    b2Body* own;
    b2Body* other;
    b2Vec2 localOwn;
    b2Vec2 localOther;
    // Writes the two bodies, their anchors and whether they collide into a Box2D joint def.
    template <typename Def> void into(Def& def, bool collideConnected) const {
      def.bodyA = own;
      def.bodyB = other;
      def.localAnchorA = localOwn;
      def.localAnchorB = localOther;
      def.collideConnected = collideConnected;
    }
  };
  virtual b2Joint* create(b2World& world, const Frames& f, bool configure) = 0;
  // Settings changed at run time that Box2D can take without a rebuild.
  virtual void applyLive() {}
  Vec2 ownAnchorWorld() const;
  Vec2 connectedAnchorWorld() const;
  Rigidbody2D* ownBody() const;

 private:
  friend class PhysicsWorld;
  void build();
  void destroyJoint();
  void lost();  // the Box2D joint went with a body
  void syncIn();
  void release();

  PhysicsWorld* world_ = nullptr;
  b2Joint* joint_ = nullptr;
  Ref<Rigidbody2D> builtWith_;
  Ref<Rigidbody2D> configuredFor_;
  bool configured_ = false;
  bool broken_ = false;
  bool released_ = false;
  bool complained_ = false;
  Vec2 builtAnchor_, builtConnectedAnchor_;
};

// A revolute joint: the bodies share the anchor point and turn freely about it, within limits
// and driven by a motor if asked. Angles in degrees, speeds in degrees per second. The joint
// angle is the connected body's rotation minus this body's, relative to when it was configured.
class HingeJoint2D : public Joint2D {
 public:
  bool useLimits = false;
  float lowerAngle = 0;
  float upperAngle = 0;
  bool useMotor = false;
  float motorSpeed = 0;
  float maxMotorTorque = 10000;

  float jointAngle() const;  // degrees
  float jointSpeed() const;  // degrees per second

  static void reflect(TypeBuilder<HingeJoint2D>& t);

 protected:
  b2Joint* create(b2World& world, const Frames& f, bool configure) override;
  void applyLive() override;

 private:
  float referenceAngle_ = 0;  // radians, measured when configured
  struct Live {
    bool useLimits; float lower, upper; bool useMotor; float speed, torque;
    bool operator==(const Live&) const = default;
  } live_{};
  Live current() const { return {useLimits, lowerAngle, upperAngle, useMotor, motorSpeed, maxMotorTorque}; }
  void limitsInRadians(float& lo, float& hi) const;
};

// Keeps the anchors `distance` apart (or at most that far, with maxDistanceOnly: a rope).
class DistanceJoint2D : public Joint2D {
 public:
  DistanceJoint2D() { autoConfigureConnectedAnchor = false; }  // the distance is the point
  float distance = 1;
  bool autoConfigureDistance = true;
  bool maxDistanceOnly = false;

  static void reflect(TypeBuilder<DistanceJoint2D>& t);

 protected:
  b2Joint* create(b2World& world, const Frames& f, bool configure) override;
  void applyLive() override;

 private:
  float appliedDistance_ = -1;
  bool appliedMaxOnly_ = false;
};

}  // namespace flail

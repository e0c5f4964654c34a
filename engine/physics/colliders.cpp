// Colliders: each turns its outline into Box2D fixtures on the body it rides on.
#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics.h"

namespace flail {

// Places outlines given in the collider object's local space onto the body and makes fixtures.
// Without a body it only checks: the first problem is kept in `problem` instead of logged.
class ShapeSink {
 public:
  ShapeSink(const Collider2D& c, b2Body* body, const Affine2& m) : c_(c), body_(body), m_(m) {}

  std::string problem;

  void error(const std::string& what) {
    if (!body_) {
      if (problem.empty()) problem = what;
      return;
    }
    log::errorf("{} on \"{}\": {}", c_.typeName(), c_.gameObject().path(), what);
  }

  // The offset is added before the matrix, so it scales and turns with the object: offset (1, 0)
  // on an object scaled by 2 moves the shape 2 units.
  Vec2 place(Vec2 local) const { return m_.apply(local + c_.offset); }
  bool mirrored() const { return m_.m00 * m_.m11 - m_.m01 * m_.m10 < 0; }
  // Box2D has no ellipse, so a circle takes the longer of the two transformed axes. Under scale
  // (2, 3), radius 0.5 becomes 1.5.
  float radiusScale() const {
    return std::max(std::sqrt(m_.m00 * m_.m00 + m_.m10 * m_.m10), std::sqrt(m_.m01 * m_.m01 + m_.m11 * m_.m11));
  }

  void circle(Vec2 centre, float radius) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(radius > 0)) return error(fmt::format("radius must be above 0, is {}", radius));
    b2CircleShape s;
    Vec2 p = place(centre);
    s.m_p.Set(p.x, p.y);
    s.m_radius = radius * radiusScale();
    add(s);
  }

  // A closed outline in any winding; concave or long ones are cut into triangles.
  void polygon(const std::vector<Vec2>& local) {
    std::vector<Vec2> pts;
    pts.reserve(local.size());
    // Distances are compared after placing, so a detailed outline on a small object can lose
    // points here. With Box2D's default slop of 0.005, points closer than 0.01 merge.
    const float weld = 2 * b2_linearSlop;
    for (Vec2 l : local) {
      Vec2 p = place(l);
      if (!pts.empty() && (p - pts.back()).sqrLength() < weld * weld) continue;
      pts.push_back(p);
    }
    while (pts.size() > 1 && (pts.front() - pts.back()).sqrLength() < weld * weld) pts.pop_back();
    // Repeats are gone by now, including a last point that closes the outline onto its first, so a
    // square listed with 5 points counts as 4.
    if (pts.size() < 3)
      return error("an outline needs at least 3 distinct points, has " + std::to_string(pts.size()));
    float area = signedArea(pts);
    if (std::fabs(area) < kMinArea) return error("the outline has no area (its points are in a line)");
    // Box2D and the helpers below expect counter-clockwise order. The sign is taken after placing,
    // so a mirroring scale, which flips the winding, is corrected here too.
    if (area < 0) std::reverse(pts.begin(), pts.end());
    if (pts.size() <= b2_maxPolygonVertices && convex(pts)) {
      convexPiece(pts.data(), int(pts.size()));
      return;
    }
    if (!triangulate(pts)) error("the outline crosses itself");
  }

  // Solid ground behind a line: for each segment, a block `depth` deep on the right of the way
  // the points run (below a floor drawn left to right). A body pushed past the line is still
  // inside the block and goes back out over the line; a bare line would push it out behind.
  void slab(const std::vector<Vec2>& local, float depth) {
    if (!(depth > 0) || !std::isfinite(depth))
      return error("thickness must be above 0 (or 0 for a bare line), is " + std::to_string(depth));
    std::vector<Vec2> pts;
    for (Vec2 l : local) {
      // These points stay in local space because polygon places each block's corners; placing them
      // here as well would apply the transform twice. Dropping near repeats also keeps len below
      // from being zero.
      if (!pts.empty() && (l - pts.back()).sqrLength() < 4 * b2_linearSlop * b2_linearSlop) continue;
      pts.push_back(l);
    }
    if (pts.size() < 2) return error("an edge needs at least 2 distinct points, has " + std::to_string(pts.size()));
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      Vec2 a = pts[i], b = pts[i + 1], d = b - a;
      float len = std::sqrt(d.sqrLength());
      // A floor from (0, 0) to (4, 0) with depth 1 gives along (1, 0) and right (0, -1). As its
      // only segment is both first and last, the block runs from x = -1 to 5 and from y = 0 down
      // to -1.
      Vec2 along = d / len * depth, right{along.y, -along.x};
      // The chain's two ends reach on past their points, so two chains meeting at a corner (a
      // wall and the ceiling) leave no gap behind the corner.
      if (i == 0) a = a - along;
      if (i + 2 == pts.size()) b = b + along;
      polygon({a, b, b + right, a + right});
    }
  }

  // Two-sided segments between consecutive points.
  void chain(const std::vector<Vec2>& local) {
    std::vector<Vec2> pts;
    for (Vec2 l : local) {
      Vec2 p = place(l);
      if (!pts.empty() && (p - pts.back()).sqrLength() < 4 * b2_linearSlop * b2_linearSlop) continue;
      pts.push_back(p);
    }
    if (pts.size() < 2) return error("an edge needs at least 2 distinct points, has " + std::to_string(pts.size()));
    // The last point is not joined to the first: n points give n - 1 segments, and a closed loop
    // must repeat its first point.
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      b2EdgeShape s;
      s.SetTwoSided(b2Vec2(pts[i].x, pts[i].y), b2Vec2(pts[i + 1].x, pts[i + 1].y));
      add(s);
    }
  }

 private:
  static constexpr float kMinArea = 1e-5f;

  // Shoelace sum: positive for counter-clockwise outlines, negative for clockwise ones. The unit
  // square gives 1 or -1.
  static float signedArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
      Vec2 u = p[i], v = p[(i + 1) % n];
      a += u.x * v.y - v.x * u.y;
    }
    return a * 0.5f;
  }
  // Twice the signed area of the triangle o, a, b: positive when b lies to the left of the line
  // from o to a, zero when all three are in line.
  static float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
  // Only meaningful for counter-clockwise points, where a right turn marks a dent. The small
  // tolerance lets points along a straight side pass.
  static bool convex(const std::vector<Vec2>& p) {
    for (size_t i = 0, n = p.size(); i < n; ++i)
      if (cross(p[i], p[(i + 1) % n], p[(i + 2) % n]) < -1e-7f) return false;
    return true;
  }
  // Expects a counter-clockwise triangle and counts its border as inside, so an ear is not cut
  // while another point of the outline touches it.
  static bool inside(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
  }

  // Ear clipping of a counter-clockwise outline.
  bool triangulate(std::vector<Vec2> p) {
    size_t guard = p.size() * p.size() + 8;
    while (p.size() > 3 && guard-- > 0) {
      bool cut = false;
      for (size_t i = 0, n = p.size(); i < n && !cut; ++i) {
        Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
        // A corner that turns right or runs straight on cannot be the tip of an ear.
        if (cross(a, b, c) <= 0) continue;
        bool empty = true;
        for (size_t j = 0; j < n && empty; ++j) {
          // The ear's own corners lie on its border, which inside() accepts, so without this skip
          // no ear would ever count as empty.
          if (j == i || j == (i + 1) % n || j == (i + n - 1) % n) continue;
          if (inside(p[j], a, b, c)) empty = false;
        }
        if (!empty) continue;
        Vec2 tri[3] = {a, b, c};
        convexPiece(tri, 3);
        // Removing the tip makes a and c neighbours. The search then starts again, because n and
        // the indices no longer fit the shorter outline.
        p.erase(p.begin() + long(i));
        cut = true;
      }
      if (!cut) return false;
    }
    if (p.size() == 3) convexPiece(p.data(), 3);
    return true;
  }

  void convexPiece(const Vec2* pts, int n) {
    std::vector<Vec2> v(pts, pts + n);
    if (std::fabs(signedArea(v)) < kMinArea) return;  // a sliver left by the cutting
    // The buffer is large enough because callers pass either a triangle or an outline already
    // checked against b2_maxPolygonVertices.
    b2Vec2 bv[b2_maxPolygonVertices];
    for (int i = 0; i < n; ++i) bv[i].Set(pts[i].x, pts[i].y);
    b2PolygonShape s;
    s.Set(bv, n);
    add(s);
  }

  void add(const b2Shape& shape) {
    // In a check without a body the outline still goes through all the tests above; just the
    // fixture is left out.
    if (!body_) return;
    b2FixtureDef def;
    def.shape = &shape;
    def.friction = c_.friction;
    def.restitution = c_.bounciness;
    def.density = std::max(0.0f, c_.density);
    def.isSensor = c_.isTrigger;
    def.filter.categoryBits = uint16_t(c_.collisionCategory);
    def.filter.maskBits = uint16_t(c_.collisionMask);
    def.filter.groupIndex = int16_t(c_.collisionGroup);
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c_);
    // makeShapes is const so that shapeProblem can share it. The collider is changed only here,
    // where a body exists, and destroyFixtures relies on this list being complete.
    const_cast<Collider2D&>(c_).fixtures_.push_back(body_->CreateFixture(&def));
  }

  const Collider2D& c_;
  b2Body* body_;
  Affine2 m_;
};

// ---- Collider2D ----
Rigidbody2D* Collider2D::findRigidbody() const {
  // The search starts at the collider's own object. A body being released is passed over, so its
  // colliders can move to one further up or become static.
  for (GameObject* o = &gameObject(); o; o = o->parent())
    if (auto* rb = o->getComponent<Rigidbody2D>(); rb && !rb->releasing_) return rb;
  return nullptr;
}

void Collider2D::OnAttach() {
  world_ = &PhysicsWorld::install(engine());
  world_->addCollider(this);
  rebuild();
}
void Collider2D::OnEnable() {
  // OnAttach may have built the fixtures already; building again would only repeat the work.
  if (fixtures_.empty()) rebuild();
}
void Collider2D::OnDisable() { destroyFixtures(); }
void Collider2D::OnDestroy() { release(); }
Collider2D::~Collider2D() { release(); }

void Collider2D::destroyFixtures() {
  if (fixtures_.empty()) return;
  // The fixtures sit on the body that rb_ or ownBody_ names now, so this has to run before either
  // of them is changed.
  b2Body* body = rb_ ? rb_->body_ : ownBody_;
  if (body)
    for (b2Fixture* f : fixtures_) body->DestroyFixture(f);
  fixtures_.clear();
  if (rb_ && !rb_->releasing_) rb_->refreshMass();
}

void Collider2D::rebuild() {
  if (!world_ || released_) return;
  // The settings are recorded even if the collider turns out to be inactive; otherwise syncIn
  // would find a difference and rebuild at every call.
  built_ = common();
  rememberShape();
  destroyFixtures();
  // An inactive collider ends here without fixtures but keeps its body link. OnEnable builds it
  // again.
  if (!isActiveAndEnabled()) return;
  Rigidbody2D* rb = findRigidbody();
  b2Body* body = rb ? rb->ensureBody() : nullptr;
  if (!body) rb = nullptr;
  if (rb_ && rb_ != rb) {
    auto& list = rb_->colliders_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    rb_ = nullptr;
  }
  Transform& t = transform();
  if (rb) {
    // A collider that has come under a Rigidbody2D no longer needs its static body. The fixtures
    // on it were destroyed above.
    if (ownBody_) {
      world_->world_->DestroyBody(ownBody_);
      ownBody_ = nullptr;
    }
    if (rb_ != rb) {
      rb_ = rb;
      rb->colliders_.push_back(this);
    }
  } else {
    Vec3 p = t.position();
    if (!ownBody_) {
      b2BodyDef def;
      def.type = b2_staticBody;
      def.position.Set(p.x, p.y);
      def.angle = t.rotation() * kDegToRad;
      ownBody_ = world_->world_->CreateBody(&def);
    } else {
      ownBody_->SetTransform(b2Vec2(p.x, p.y), t.rotation() * kDegToRad);
    }
    body = ownBody_;
  }
  syncedVersion_ = t.chainVersion();
  // From this object's local space to the body's (the body frame has no scale).
  Transform& bt = rb ? rb->transform() : t;
  // Points go from collider to world to body. With the body at (3, 0) and this object at (5, 1),
  // scaled by 2 and unrotated, local (1, 0) is world (7, 1) and body (4, 1).
  Affine2 pose = Affine2::trs(Vec3(bt.position().xy(), 0), bt.rotation(), Vec3(1, 1, 1));
  Affine2 m = pose.inverse() * t.localToWorld();
  // Taking one world position from an equal one can leave a rounding remainder; it is snapped to 0
  // so a collider on the body's own object is not shifted.
  m.tx = std::fabs(m.tx) < 1e-5f ? 0 : m.tx;
  m.ty = std::fabs(m.ty) < 1e-5f ? 0 : m.ty;
  ShapeSink sink(*this, body, m);
  makeShapes(sink);
  Vec3 s = t.lossyScale();
  builtScale_ = {s.x, s.y};
  if (rb_) rb_->refreshMass();
}

// Runs from both OnDestroy and the destructor, and the flag makes the second call do nothing. It
// also stops rebuild from creating new fixtures afterwards.
void Collider2D::release() {
  if (released_) return;
  released_ = true;
  if (!world_) return;
  destroyFixtures();
  if (ownBody_) {
    world_->world_->DestroyBody(ownBody_);
    ownBody_ = nullptr;
  }
  if (rb_) {
    auto& list = rb_->colliders_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    rb_ = nullptr;
  }
  world_->removeCollider(this);
  // Contact events hold plain collider pointers, so pending ones must be dropped before this
  // object goes.
  world_->forgetCollider(this);
}

void Collider2D::syncIn() {
  if (!(common() == built_) || shapeChanged()) {
    rebuild();
    return;
  }
  // On a Rigidbody2D the fixtures ride along with the body, so only a collider with its own static
  // body has to follow the transform.
  if (!ownBody_) return;
  Transform& t = transform();
  uint64_t v = t.chainVersion();
  if (v == syncedVersion_) return;
  syncedVersion_ = v;
  Vec3 s = t.lossyScale();
  // Scale is baked into the fixtures' points and needs a rebuild, while a new position or angle
  // only moves the body.
  if (s.x != builtScale_.x || s.y != builtScale_.y) {
    rebuild();
    return;
  }
  Vec3 p = t.position();
  ownBody_->SetTransform(b2Vec2(p.x, p.y), t.rotation() * kDegToRad);
  // Sleeping bodies it was touching must notice it moved.
  for (b2ContactEdge* ce = ownBody_->GetContactList(); ce; ce = ce->next) ce->other->SetAwake(true);
}

// Runs the same makeShapes as a real build but without a body, so nothing is created. An empty
// result means no problem was found.
std::string Collider2D::shapeProblem() const {
  // Scaled as the object is (a tiny outline on a big object is fine); where it sits does not matter.
  ShapeSink sink(*this, nullptr, Affine2::trs(Vec3(0, 0, 0), 0, transform().lossyScale()));
  makeShapes(sink);
  return sink.problem;
}

bool Collider2D::OverlapPoint(Vec2 world) const {
  auto* self = const_cast<Collider2D*>(this);
  // The body is brought up to date before the collider, so the test sees poses and settings
  // changed by code since the last step.
  if (rb_) rb_->syncIn();
  self->syncIn();
  // Box2D edges have no inside, so an edge collider with thickness 0 never contains a point.
  for (b2Fixture* f : fixtures_)
    if (f->TestPoint(b2Vec2(world.x, world.y))) return true;
  return false;
}

// ---- shapes ----
void BoxCollider2D::reflect(TypeBuilder<BoxCollider2D>& t) {
  reflectBase(t);
  t.FLAIL_FIELD(size);
}
void BoxCollider2D::makeShapes(ShapeSink& sink) const {
  if (!(size.x > 0 && size.y > 0))
    return sink.error(fmt::format("size must be above 0 in both directions, is ({}, {})", size.x, size.y));
  float hx = size.x / 2, hy = size.y / 2;
  sink.polygon({{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}});
}

void CircleCollider2D::reflect(TypeBuilder<CircleCollider2D>& t) {
  reflectBase(t);
  t.FLAIL_FIELD(radius);
}
void CircleCollider2D::makeShapes(ShapeSink& sink) const { sink.circle({0, 0}, radius); }

void PolygonCollider2D::reflect(TypeBuilder<PolygonCollider2D>& t) {
  reflectBase(t);
  t.FLAIL_FIELD(points);
}
void PolygonCollider2D::makeShapes(ShapeSink& sink) const { sink.polygon(points); }

void EdgeCollider2D::reflect(TypeBuilder<EdgeCollider2D>& t) {
  reflectBase(t);
  t.FLAIL_FIELD(points);
  t.FLAIL_FIELD(thickness);
}
void EdgeCollider2D::makeShapes(ShapeSink& sink) const {
  // Exactly 0 asks for a bare two-sided line. A negative thickness goes to slab, which reports it.
  if (thickness == 0)
    sink.chain(points);
  else
    sink.slab(points, thickness);
}

}  // namespace flail

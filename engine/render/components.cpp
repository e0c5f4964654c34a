/*
 * Turns components of scene objects into draw calls: sprites, text, lines and particles, plus the
 * camera's conversion between screen and world. Each draw reads the component's fields and its
 * transform and hands the result to the Renderer; sprites are first resolved through the
 * RenderSystem. Only ParticleSystem carries a simulation from frame to frame: Play arms it,
 * simulate moves, removes and emits particles, and draw shows what is left. The reflect functions
 * publish fields, properties and messages by name, and registerRenderComponents enters the types
 * in the registry.
 */
#include "engine/render/components.h"

#include <algorithm>
#include <cmath>

#include "engine/render/render_system.h"
#include "engine/render/sprite.h"

namespace flail {

Xform2D RenderComponent::worldXform() const {
  const Transform& t = transform();
  Vec3 s = t.lossyScale();
  return {t.position().xy(), t.rotation(), {s.x, s.y}};
}

// ---- Camera ----

View Camera::view(Vec2 screenSize) const {
  View v;
  v.center = transform().position().xy();
  // orthographicSize is passed on as half the view's height. The camera's rotation and scale are
  // not used.
  v.halfHeight = orthographicSize;
  v.width = int(screenSize.x);
  v.height = int(screenSize.y);
  return v;
}

Vec2 Camera::worldToScreen(Vec2 world) const {
  // Without a render system a 1280 by 720 screen stands in; screenToWorld uses the same size, so
  // the two conversions match.
  RenderSystem* rs = RenderSystem::of(engine());
  return view(rs ? rs->screenSize() : Vec2{1280, 720}).worldToScreen(world);
}

Vec2 Camera::screenToWorld(Vec2 screen) const {
  RenderSystem* rs = RenderSystem::of(engine());
  return view(rs ? rs->screenSize() : Vec2{1280, 720}).screenToWorld(screen);
}

void Camera::reflect(TypeBuilder<Camera>& t) {
  t.FLAIL_FIELD(orthographicSize);
  t.FLAIL_FIELD(backgroundColor);
}

// ---- SpriteRenderer ----

void SpriteRenderer::draw(RenderSystem& system, Renderer& renderer) {
  const Sprite* s = system.resolve(sprite, *this);
  if (!s || color.a <= 0) return;
  Xform2D xf = worldXform();
  // Flipping negates the scale of a local copy, so it combines with an object that is already
  // mirrored: a scale of -2 with flipX draws at 2.
  if (flipX) xf.scale.x = -xf.scale.x;
  if (flipY) xf.scale.y = -xf.scale.y;
  renderer.drawSprite(*s, xf, color);
}

void SpriteRenderer::reflect(TypeBuilder<SpriteRenderer>& t) {
  t.FLAIL_FIELD(sprite);
  t.FLAIL_FIELD(color);
  t.FLAIL_FIELD(sortingOrder);
  t.FLAIL_FIELD(flipX);
  t.FLAIL_FIELD(flipY);
  t.property("enabled", &Component::enabled, &Component::setEnabled);
}

// ---- TextMesh ----

TextStyle TextMesh::style() const {
  TextStyle s;
  s.size = emSize();
  s.color = color;
  s.anchor = anchor;
  s.align = alignment;
  s.lineSpacing = lineSpacing;
  s.bold = bold;
  return s;
}

void TextMesh::draw(RenderSystem&, Renderer& renderer) {
  if (text.empty() || color.a <= 0) return;
  renderer.drawText(text, style(), worldXform());
}

void TextMesh::reflect(TypeBuilder<TextMesh>& t) {
  t.FLAIL_FIELD(text);
  t.FLAIL_FIELD(color);
  t.FLAIL_FIELD(characterSize);
  t.FLAIL_FIELD(fontSize);
  // Each pair ties a spelled name to its enum value; a new TextAnchor value needs a pair of its
  // own.
  t.enumField("anchor", &TextMesh::anchor,
              {{"UpperLeft", int(TextAnchor::UpperLeft)}, {"UpperCenter", int(TextAnchor::UpperCenter)},
               {"UpperRight", int(TextAnchor::UpperRight)}, {"MiddleLeft", int(TextAnchor::MiddleLeft)},
               {"MiddleCenter", int(TextAnchor::MiddleCenter)}, {"MiddleRight", int(TextAnchor::MiddleRight)},
               {"LowerLeft", int(TextAnchor::LowerLeft)}, {"LowerCenter", int(TextAnchor::LowerCenter)},
               {"LowerRight", int(TextAnchor::LowerRight)}});
  t.enumField("alignment", &TextMesh::alignment,
              {{"Left", int(TextAlign::Left)}, {"Center", int(TextAlign::Center)}, {"Right", int(TextAlign::Right)}});
  t.FLAIL_FIELD(lineSpacing);
  t.FLAIL_FIELD(bold);
  t.FLAIL_FIELD(sortingOrder);
  t.property("enabled", &Component::enabled, &Component::setEnabled);
}

// ---- LineRenderer ----

void LineRenderer::setPosition(int i, Vec2 p) {
  // Tested before the cast to size_t, which would turn -1 into a huge index. An index past the end
  // grows the list: with 2 points, setting number 4 makes 5, and numbers 2 and 3 are default
  // points.
  if (i < 0) return;
  if (size_t(i) >= positions.size()) positions.resize(size_t(i) + 1);
  positions[size_t(i)] = p;
}

void LineRenderer::draw(RenderSystem&, Renderer& renderer) {
  // Points, their space and the transform come from the other line when one is set, while widths
  // and colours stay this line's own. Only one step is followed: the other line's own pointsFrom
  // is not consulted.
  const LineRenderer* from = pointsFrom.get();
  if (!from || from == this) from = this;
  const std::vector<Vec2>& pts = from->positions;
  const bool worldPoints = from->useWorldSpace;
  const Transform& space = from->transform();
  size_t n = pts.size();
  // One point makes no segment, and the fractions below divide by n - 1.
  if (n < 2) return;
  auto world = [&](size_t i) { return worldPoints ? pts[i] : space.transformPoint(pts[i]); };
  // Local widths follow the object's scale like its points do.
  float k = 1;
  if (!worldPoints) {
    Vec3 s = space.lossyScale();
    // The geometric mean of both scales: 4 and 1 give 2, so a width of 0.5 is drawn as 1. fabs
    // keeps a mirrored object from giving the root of a negative number.
    k = std::sqrt(std::fabs(s.x * s.y));
  }
  Vec2 a = world(0);
  for (size_t i = 1; i < n; ++i) {
    Vec2 b = world(i);
    // Fractions go by index, not by length: three points give 0 to 0.5 and 0.5 to 1, however long
    // each segment is.
    float t0 = float(i - 1) / float(n - 1), t1 = float(i) / float(n - 1);
    renderer.drawLine(a, b, lerpf(startWidth, endWidth, t0) * k, lerpf(startWidth, endWidth, t1) * k,
                      Color::lerp(startColor, endColor, t0), Color::lerp(startColor, endColor, t1));
    a = b;
  }
}

void LineRenderer::reflect(TypeBuilder<LineRenderer>& t) {
  t.FLAIL_FIELD(positions);
  t.FLAIL_FIELD(useWorldSpace);
  t.FLAIL_FIELD(startWidth);
  t.FLAIL_FIELD(endWidth);
  t.FLAIL_FIELD(startColor);
  t.FLAIL_FIELD(endColor);
  t.FLAIL_FIELD(pointsFrom);
  t.FLAIL_FIELD(sortingOrder);
  t.property("enabled", &Component::enabled, &Component::setEnabled);
}

// ---- ParticleSystem ----

void ParticleSystem::Awake() {
  if (playOnAwake) Play();
}

// Restarts the cycle even when already playing and leaves living particles alone. The first burst
// is only marked as due; simulate emits it.
void ParticleSystem::Play() {
  playing_ = true;
  cycleTime_ = 0;
  pending_ = 0;
  burstDue_ = true;
}

// Stops new births only; simulate goes on ageing and moving the living particles.
void ParticleSystem::Stop() { playing_ = false; }

// Works whether or not the system is playing. Particles beyond maxParticles are dropped without
// notice.
void ParticleSystem::Emit(int n) {
  Random& r = engine().random();
  for (int i = 0; i < n; ++i) emitOne(r);
}

void ParticleSystem::emitOne(Random& random) {
  if (int(particles_.size()) >= maxParticles) return;
  Particle p;
  // Taken in world space at birth, so moving the emitter later does not drag the particle along.
  p.pos = transform().position().xy();
  // The spread is centred on the angle: 90 with a spread of 30 gives directions between 75 and
  // 105, plus the object's rotation.
  float dir = transform().rotation() + angle + random.range(-spread / 2, spread / 2);
  // The two speeds may be given in either order.
  float speed = random.range(std::min(speedMin, speedMax), std::max(speedMin, speedMax));
  p.vel = Vec2{1, 0}.rotated(dir) * speed;
  // Kept above zero because draw divides the age by it.
  p.life = std::max(lifetime, 1e-3f);
  p.spin = random.range(0.0f, 360.0f);
  particles_.push_back(p);
}

void ParticleSystem::simulate(float dt, Random& random) {
  if (dt < 0) dt = 0;
  // Age and move the living ones first, so a particle born this frame starts at the emitter.
  for (Particle& p : particles_) {
    p.age += dt;
    // Velocity changes before position, so gravity acts within the same step: from rest, -10 over
    // 0.1 gives a speed of -1 and a move of -0.1.
    p.vel += gravity * dt;
    p.pos += p.vel * dt;
  }
  // Removing the dead before emitting frees their places under maxParticles.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
                   particles_.end());
  if (!playing_) return;
  if (burstDue_) {
    burstDue_ = false;
    for (int i = 0; i < burstCount; ++i) emitOne(random);
  }
  // A cycle of zero length would make each step 0, and a looping system would never leave the loop
  // below.
  float cycle = std::max(duration, 1e-3f);
  float left = dt;
  while (playing_ && left > 0) {
    // A step stops at the end of the cycle, so a long frame is split: at 0.9 of a 1 second cycle,
    // 0.3 runs as 0.1, a new burst, then 0.2.
    float step = std::min(left, cycle - cycleTime_);
    // The fraction is carried over: a rate of 10 over 0.25 adds 2.5, so two particles are born and
    // 0.5 waits. Births refused at the cap are still subtracted, so no backlog builds up.
    pending_ += emissionRate * step;
    while (pending_ >= 1) {
      pending_ -= 1;
      emitOne(random);
    }
    cycleTime_ += step;
    left -= step;
    if (cycleTime_ >= cycle) {
      if (!loop) {
        playing_ = false;
        break;
      }
      cycleTime_ = 0;
      for (int i = 0; i < burstCount; ++i) emitOne(random);
    }
  }
}

void ParticleSystem::draw(RenderSystem& system, Renderer& renderer) {
  if (particles_.empty()) return;
  const Sprite* s = system.resolve(sprite, *this);
  const Mesh& mesh = s ? s->mesh : system.dot();
  float unit = 1;  // the mesh's own size
  // Dividing by the longer side makes the particle size that side's length: a 2 by 1 sprite at
  // size 3 is scaled by 1.5 and drawn 3 by 1.5. The floor avoids a division by zero.
  if (s) unit = std::max({s->size().x, s->size().y, 1e-4f});
  for (const Particle& p : particles_) {
    float t = p.age / p.life;
    float size = lerpf(startSize, endSize, t) / unit;
    if (size <= 0) continue;
    Color c = Color::lerp(startColor, endColor, t);
    // The spin is used only with a sprite; the dot is drawn unrotated.
    renderer.drawMesh(mesh, {p.pos, s ? p.spin : 0, {size, size}}, c);
  }
}

void ParticleSystem::reflect(TypeBuilder<ParticleSystem>& t) {
  t.FLAIL_FIELD(playOnAwake);
  t.FLAIL_FIELD(loop);
  t.FLAIL_FIELD(duration);
  t.FLAIL_FIELD(emissionRate);
  t.FLAIL_FIELD(burstCount);
  t.FLAIL_FIELD(lifetime);
  t.FLAIL_FIELD(speedMin);
  t.FLAIL_FIELD(speedMax);
  t.FLAIL_FIELD(angle);
  t.FLAIL_FIELD(spread);
  t.FLAIL_FIELD(startSize);
  t.FLAIL_FIELD(endSize);
  t.FLAIL_FIELD(startColor);
  t.FLAIL_FIELD(endColor);
  t.FLAIL_FIELD(gravity);
  t.FLAIL_FIELD(sprite);
  t.FLAIL_FIELD(maxParticles);
  t.FLAIL_FIELD(sortingOrder);
  t.property("enabled", &Component::enabled, &Component::setEnabled);
  // These two properties are given a getter and no setter.
  t.property("isPlaying", &ParticleSystem::isPlaying);
  t.property("particleCount", &ParticleSystem::particleCount);
  t.FLAIL_MESSAGE(Play);
  t.FLAIL_MESSAGE(Stop);
  t.FLAIL_MESSAGE(Emit);
  t.FLAIL_MESSAGE(Clear);
}

void registerRenderComponents(TypeRegistry& registry) {
  // Camera stands for the whole group, so a second call changes nothing. Keep all five
  // registrations together behind this test.
  if (registry.find("Camera")) return;  // already registered
  registry.FLAIL_TYPE(Camera);
  registry.FLAIL_TYPE(SpriteRenderer);
  registry.FLAIL_TYPE(TextMesh);
  registry.FLAIL_TYPE(LineRenderer);
  registry.FLAIL_TYPE(ParticleSystem);
}

}  // namespace flail

#pragma once
// The renderer components of scene objects: the orthographic Camera, SpriteRenderer, TextMesh,
// LineRenderer and a small ParticleSystem. RenderSystem (render_system.h) draws them.
//
// Drawing order: sortingOrder first (higher draws later, on top); among equal orders the larger
// z is farther away and draws first, so a lower z is nearer and drawn over it; among equal z
// the renderer created first draws first.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"
#include "engine/render/renderer.h"

namespace flail {

class RenderSystem;
struct Sprite;

// What every drawn component shares.
class RenderComponent : public Component {
 public:
  int sortingOrder = 0;

  // Draws itself; called only while active and enabled, in drawing order.
  virtual void draw(RenderSystem& system, Renderer& renderer) = 0;

 protected:
  // The object's world placement for drawing: position, rotation, lossy scale.
  Xform2D worldXform() const;
};

// An orthographic camera looking down -z at the plane. The main camera is the first active
// Camera on an object tagged "MainCamera"; it shows `orthographicSize` world units from the
// centre of the screen to its top edge, centred on its object's world position (its rotation
// and scale are not used).
class Camera : public Component {
 public:
  float orthographicSize = 5;
  Color backgroundColor{0.16f, 0.18f, 0.23f, 1};

  // This camera's view of a screen of the given size in pixels.
  View view(Vec2 screenSize) const;
  // Through this camera, on the current screen (RenderSystem's screen size).
  Vec2 worldToScreen(Vec2 world) const;
  Vec2 screenToWorld(Vec2 screen) const;

  static void reflect(TypeBuilder<Camera>& t);
};

class SpriteRenderer : public RenderComponent {
 public:
  SpriteRef sprite;
  Color color;  // multiplies the sprite's own colours; alpha fades it
  bool flipX = false, flipY = false;

  void draw(RenderSystem& system, Renderer& renderer) override;
  static void reflect(TypeBuilder<SpriteRenderer>& t);
};

// World-space text. One em (the font's size) is characterSize × fontSize / 10 world units, and
// fontSize 0 counts as 10, so characterSize alone sets the size.
class TextMesh : public RenderComponent {
 public:
  std::string text;
  Color color;
  float characterSize = 1;
  int fontSize = 0;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  TextAlign alignment = TextAlign::Center;
  float lineSpacing = 1;
  bool bold = false;

  float emSize() const { return characterSize * float(fontSize > 0 ? fontSize : 10) / 10.0f; }
  TextStyle style() const;
  void draw(RenderSystem& system, Renderer& renderer) override;
  static void reflect(TypeBuilder<TextMesh>& t);
};

// A line through `positions` (two points as a rule), in world units, or in the object's local
// units when useWorldSpace is false. Width and colour run from the start values at the first
// point to the end values at the last.
class LineRenderer : public RenderComponent {
 public:
  std::vector<Vec2> positions{{0, 0}, {0, 0}};
  bool useWorldSpace = true;
  float startWidth = 0.1f, endWidth = 0.1f;
  Color startColor, endColor;
  // Draw through the points of another line instead of this one's own (an outline drawn
  // under a limb at another sorting order follows the limb without keeping points itself).
  Ref<LineRenderer> pointsFrom;

  // Grows the list when i is past its end.
  void setPosition(int i, Vec2 p);
  Vec2 position(int i) const { return i >= 0 && size_t(i) < positions.size() ? positions[size_t(i)] : Vec2{}; }
  void setWidth(float w) { startWidth = endWidth = w; }
  void setColor(Color c) { startColor = endColor = c; }

  void draw(RenderSystem& system, Renderer& renderer) override;
  static void reflect(TypeBuilder<LineRenderer>& t);
};

// A small particle effect: particles leave the object's world position, fly in world space
// under `gravity`, and shrink and fade from the start to the end values over their lifetime.
// Simulated on scaled time (paused with the game) at the end of every frame, with the engine's
// Random, so a seed replays the same effect. Messages: "Play", "Stop" (emission ends, living
// particles finish), "Emit" (n particles at once), "Clear".
class ParticleSystem : public RenderComponent {
 public:
  bool playOnAwake = true;
  bool loop = true;
  float duration = 1;        // seconds of one emission cycle; without loop emission ends after it
  float emissionRate = 10;   // particles per second while playing
  int burstCount = 0;        // particles emitted at once at the start of every cycle
  float lifetime = 1;        // seconds
  float speedMin = 1, speedMax = 2;  // world units per second
  float angle = 90;          // emission direction, degrees from the object's +x
  float spread = 360;        // degrees around `angle` a particle may leave in
  float startSize = 0.2f, endSize = 0.05f;  // diameter in world units
  Color startColor, endColor{1, 1, 1, 0};
  Vec2 gravity{0, 0};        // world units per second squared
  SpriteRef sprite;          // drawn at each particle; none: a round dot
  int maxParticles = 256;

  struct Particle {
    Vec2 pos, vel;
    float age = 0, life = 1;
    float spin = 0;  // degrees
  };

  void Awake() override;
  void Play();
  void Stop();
  void Emit(int n);
  void Clear() { particles_.clear(); }
  bool isPlaying() const { return playing_; }
  int particleCount() const { return int(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }

  // Nothing alive and not emitting: simulating it would change nothing and draw no random
  // numbers, so the frame passes it by.
  bool idle() const { return !playing_ && particles_.empty(); }
  // Advances by dt seconds of scaled time.
  void simulate(float dt, Random& random);
  void draw(RenderSystem& system, Renderer& renderer) override;
  static void reflect(TypeBuilder<ParticleSystem>& t);

 private:
  void emitOne(Random& random);
  std::vector<Particle> particles_;
  bool playing_ = false;
  float cycleTime_ = 0;
  float pending_ = 0;  // fractional particles owed by the emission rate
  bool burstDue_ = false;
};

void registerRenderComponents(TypeRegistry& registry);

}  // namespace flail

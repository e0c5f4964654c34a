/*
 * Turns the scene's render components into one ordered frame and steps the particle systems when
 * the engine's frame ends. install() sets up the single system with its sprite library and
 * renderer; draw() then takes the view from the main camera, sorts the active components, lets
 * them draw themselves and finishes with the screen layers. Sprite names become sprites through
 * resolve(), which caches the result in the reference itself.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/content_root.h"
#include "engine/core/log.h"
#include "engine/render/tessellate.h"

namespace flail {

std::string RenderSystem::defaultSpriteFolder() { return contentRoot() + "/sprites"; }

std::shared_ptr<SpriteLibrary> RenderSystem::loadSprites(const std::string& folder) {
  auto lib = std::make_shared<SpriteLibrary>();
  if (std::filesystem::is_directory(folder)) lib->loadFolder(folder);
  return lib;
}

std::shared_ptr<SpriteLibrary> RenderSystem::loadDefaultSprites() { return loadSprites(defaultSpriteFolder()); }

RenderSystem& RenderSystem::install(Engine& engine, std::unique_ptr<Renderer> renderer) {
  if (RenderSystem* rs = of(engine)) {
    rs->setRenderer(std::move(renderer));
    return *rs;
  }
  SpriteLibrary* sprites = engine.service<SpriteLibrary>();
  if (!sprites) {
    std::shared_ptr<SpriteLibrary> lib = loadDefaultSprites();
    engine.setService<SpriteLibrary>(lib);
    // Only a bare pointer is kept in sprites_, so the library must live as long as this system
    // uses it.
    sprites = lib.get();
  }
  auto rs = std::make_shared<RenderSystem>(engine);
  rs->sprites_ = sprites;
  rs->setRenderer(std::move(renderer));
  {
    tess::Builder b(rs->dot_, 0.001f);
    b.convex(tess::ellipse({0, 0}, 0.5f, 0.5f, 0.02f), Rgba8{});  // particles are small: a dozen sides
  }
  return engine.installSubsystem(std::move(rs));
}

// The world z of a transform, summed from the top of its tree down as Transform::position does,
// without the rest of the world map.
static float worldZ(const Transform& t) {
  // A child at local z 3 under a root at z 2 gives 5; the parents' rotation and scale play no
  // part. Float sums depend on their order, so adding from the root down matters for ties in z.
  const Transform* p = t.parent();
  return p ? worldZ(*p) + t.localPosition().z : t.localPosition().z;
}

RenderSystem* RenderSystem::of(Engine& engine) { return engine.service<RenderSystem>(); }

void RenderSystem::setRenderer(std::unique_ptr<Renderer> renderer) {
  // A null renderer becomes a NullRenderer, because renderer(), screenSize() and draw()
  // dereference renderer_ unchecked.
  renderer_ = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
}

Camera* RenderSystem::mainCamera(Engine& engine) {
  // Searched afresh on every call, so disabling one tagged camera lets the next active one take
  // over at once.
  for (GameObject* o : engine.findAllWithTag("MainCamera"))
    for (Camera* c : o->getComponents<Camera>())
      if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

Vec2 RenderSystem::screenSize() const {
  // Both sides must be positive to count: 800 x 0 falls back to the renderer's output, and setting
  // 0 x 0 undoes an earlier size.
  if (screenW_ > 0 && screenH_ > 0) return {float(screenW_), float(screenH_)};
  return {float(renderer_->width()), float(renderer_->height())};
}

void RenderSystem::setScreenSize(int width, int height) {
  screenW_ = width;
  screenH_ = height;
}

View RenderSystem::view() {
  Vec2 size = screenSize();
  if (Camera* cam = mainCamera(engine_)) return cam->view(size);
  // Without a camera the default half height of 5 stays, so a screen 720 pixels high shows 72
  // pixels per unit.
  View v;
  v.width = int(size.x);
  v.height = int(size.y);
  return v;
}

Vec2 RenderSystem::worldToScreen(Vec2 world) { return view().worldToScreen(world); }
Vec2 RenderSystem::screenToWorld(Vec2 screen) { return view().screenToWorld(screen); }

void RenderSystem::addScreenLayer(ScreenLayer* layer) {
  // Null and repeated layers are ignored, so no layer draws twice. The list does not own its
  // layers: remove one before destroying it.
  if (!layer || std::find(layers_.begin(), layers_.end(), layer) != layers_.end()) return;
  layers_.push_back(layer);
}

void RenderSystem::removeScreenLayer(ScreenLayer* layer) {
  layers_.erase(std::remove(layers_.begin(), layers_.end(), layer), layers_.end());
}

const Sprite* RenderSystem::resolve(const SpriteRef& ref, const Component& owner) {
  if (ref.name.empty()) return nullptr;
  auto* cached = static_cast<const Sprite*>(ref.cache);
  // Comparing names catches a reference that was given another name after its sprite was cached.
  if (cached && cached->name == ref.name) return cached;
  const Sprite* s = sprites_ ? sprites_->find(ref.name) : nullptr;
  // A miss stores null, which never counts as cached, so a missing name is looked up again on each
  // call; reported_ keeps the log to one line.
  ref.cache = s;
  if (!s) {
    std::string path = owner.gameObject().path();
    if (reported_.emplace(path, ref.name).second)
      log::errorf("object \"{}\": {} names sprite \"{}\", which no sprite file defines", path, owner.typeName(), ref.name);
  }
  return s;
}

void RenderSystem::draw(Engine& engine, bool present) {
  Renderer& r = *renderer_;
  Camera* cam = mainCamera(engine);
  View v;
  if (cam) v = cam->view({0, 0});  // the renderer fills in its own output size
  r.setView(v);
  r.beginFrame(cam ? cam->backgroundColor : Color{0, 0, 0, 1});

  items_.clear();
  const std::vector<RenderComponent*>& renderers = engine.componentsOf<RenderComponent>();
  for (size_t i = 0; i < renderers.size(); ++i) {
    RenderComponent* rc = renderers[i];
    if (!rc->isActiveAndEnabled()) continue;
    items_.push_back({rc, rc->sortingOrder, worldZ(rc->transform())});
  }
  auto before = [](const Item& a, const Item& b) {
    // For example, order 0 at z 5 draws first, then order 0 at z 2, then order 1 at z 9.
    if (a.order != b.order) return a.order < b.order;
    return a.z > b.z;  // farther first
  };
  // A list already in drawing order is left as it is.
  if (!std::is_sorted(items_.begin(), items_.end(), before)) std::stable_sort(items_.begin(), items_.end(), before);
  for (const Item& it : items_) it.component->draw(*this, r);

  static thread_local std::vector<ScreenLayer*> layers;
  // Sorting a copy leaves layers_ in the order of adding, which settles ties, and lets drawScreen
  // add a layer without disturbing this loop. The static vector keeps its memory between frames.
  layers.assign(layers_.begin(), layers_.end());
  auto layerBefore = [](const ScreenLayer* a, const ScreenLayer* b) { return a->layerOrder() < b->layerOrder(); };
  if (!std::is_sorted(layers.begin(), layers.end(), layerBefore)) std::stable_sort(layers.begin(), layers.end(), layerBefore);
  for (size_t i = 0; i < layers.size(); ++i) layers[i]->drawScreen(r);
  if (present) r.endFrame();
}

void RenderSystem::endFrame(Engine& engine) {
  float dt = engine.time().deltaTime;
  // One random stream serves all the systems, so the order of this loop decides which numbers each
  // gets, and a replay depends on it.
  Random& random = engine.random();
  const std::vector<ParticleSystem*>& systems = engine.componentsOf<ParticleSystem>();
  for (size_t i = 0; i < systems.size(); ++i) {
    ParticleSystem* ps = systems[i];
    // Idle systems are passed by; the busy ones draw their random numbers in the same order.
    if (!ps->idle() && ps->isActiveAndEnabled()) ps->simulate(dt, random);
  }
}

}  // namespace flail

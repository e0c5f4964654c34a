#pragma once
// The render subsystem: owns the draw back end, finds the main camera, draws the scene's
// renderer components in order, then the screen-space layers (the UI draws through those), and
// runs the particle effects at the end of every frame.
//
//   RenderSystem& rs = RenderSystem::install(engine, std::make_unique<NullRenderer>());
//   ... engine.frame(dt); rs.draw(engine);
//
// Sprites are looked up by name in the SpriteLibrary service (loaded from content/sprites/ at
// install unless the engine already has one). A sprite name that is not in the library is
// logged once per object and sprite and draws nothing.
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/components.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace flail {

// Something drawn over the world in screen pixels (origin top-left, y down), after every
// world renderer; layers draw in ascending layerOrder, equal orders in the order they were added.
class ScreenLayer {
 public:
  virtual ~ScreenLayer() = default;
  virtual void drawScreen(Renderer& renderer) = 0;
  virtual int layerOrder() const { return 0; }
};

class RenderSystem : public Subsystem {
 public:
  // Installs the subsystem once (a second call swaps in the new renderer and returns the same
  // system). Throws ContentError when the sprite files are bad.
  static RenderSystem& install(Engine& engine, std::unique_ptr<Renderer> renderer);
  static RenderSystem* of(Engine& engine);
  // Where the game's sprite files are: sprites/ under the content root (engine/core/content_root.h).
  static std::string defaultSpriteFolder();
  // The sprites of a folder (none when it is missing); several games may share one.
  static std::shared_ptr<SpriteLibrary> loadSprites(const std::string& folder);
  // Those of the default folder, as install loads them when the engine has no SpriteLibrary
  // service yet.
  static std::shared_ptr<SpriteLibrary> loadDefaultSprites();

  explicit RenderSystem(Engine& engine) : engine_(engine) {}
  Renderer& renderer() { return *renderer_; }
  void setRenderer(std::unique_ptr<Renderer> renderer);
  SpriteLibrary& sprites() { return *sprites_; }

  // Draws a frame: clears to the main camera's background, draws every active renderer in
  // drawing order (see components.h), then the screen layers; shows it when `present` (pass
  // false to read the pixels back before showing).
  void draw(Engine& engine, bool present = true);

  // The first active, enabled Camera on an object tagged "MainCamera", or nullptr.
  static Camera* mainCamera(Engine& engine);
  // The main camera's view of the screen (a default view at the origin when there is none).
  View view();
  Vec2 worldToScreen(Vec2 world);
  Vec2 screenToWorld(Vec2 screen);
  // The screen in pixels: the size set by setScreenSize, or else the renderer's output.
  Vec2 screenSize() const;
  void setScreenSize(int width, int height);
  // What setScreenSize set: {0, 0} while the renderer's output gives the size.
  std::pair<int, int> screenSizeSet() const { return {screenW_, screenH_}; }

  void addScreenLayer(ScreenLayer* layer);
  void removeScreenLayer(ScreenLayer* layer);

  // The sprite a renderer names, or nullptr (logged once per object and name) when there is
  // none. Empty names are not an error: they draw nothing.
  const Sprite* resolve(const SpriteRef& ref, const Component& owner);
  // A round dot of diameter 1 (particles without a sprite).
  const Mesh& dot() const { return dot_; }

  void endFrame(Engine& engine) override;

 private:
  struct Item {
    RenderComponent* component;
    int order;
    float z;
  };
  Engine& engine_;
  std::unique_ptr<Renderer> renderer_;
  SpriteLibrary* sprites_ = nullptr;
  std::vector<ScreenLayer*> layers_;
  std::vector<Item> items_;
  std::set<std::pair<std::string, std::string>> reported_;  // (object path, sprite name)
  int screenW_ = 0, screenH_ = 0;
  Mesh dot_;
};

}  // namespace flail

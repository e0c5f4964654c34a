#pragma once
// The UI subsystem: lays out every canvas from the screen's size, gives the pointer and the
// keyboard to the controls at the start of each frame (after Input has read its events, before
// any component runs, so FixedUpdate already sees the joystick), and draws the canvases and
// joysticks over the world as a screen layer of the RenderSystem (when there is one).
//
//   UiSystem& ui = UiSystem::install(engine);   // installs Input first when it is missing
//   if (isPointerOverUi(engine)) ...            // ui.h
//
// Hit tests are in screen pixels (origin top-left, y down), like the pointer.
#include <optional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/render_system.h"
#include "engine/ui/components.h"

namespace flail {

class Input;

// One laid-out object below a canvas.
struct UiNode {
  GameObject* object = nullptr;
  Canvas* canvas = nullptr;  // its root canvas
  UiBox canvasRect;          // canvas units (lower-left origin, y up)
  UiBox screenRect;          // pixels (top-left origin, y down)
  Vec2 canvasSize;           // the root canvas's size in canvas units
  float scale = 1;           // pixels per canvas unit
};

class UiSystem : public Subsystem, public ScreenLayer {
 public:
  static constexpr int kLayerOrder = 100;  // over other screen layers

  static UiSystem& install(Engine& engine);
  static UiSystem* of(Engine& engine);
  // The installed system, or one installed now.
  static UiSystem& get(Engine& engine);

  explicit UiSystem(Engine& engine) : engine_(engine) {}
  ~UiSystem() override;

  // The screen in pixels: the RenderSystem's when there is one, else the size set here
  // (default 1280 x 720, the size of a headless run).
  Vec2 screenSize() const;
  void setScreenSize(Vec2 size) { fallbackScreen_ = size; }

  // Every laid-out object of every active root canvas, in drawing order.
  std::vector<UiNode> layout() const;
  // The layout of one object (nullopt when it is not below an active canvas or is inactive).
  std::optional<UiNode> nodeOf(const GameObject* object) const;

  // The topmost raycast target under a screen point, or nullptr.
  GameObject* targetAt(Vec2 screen) const;
  // Whether a screen point is over a control: a raycast target or a drawn joystick's base.
  bool overUi(Vec2 screen) const;
  // overUi at the pointer's position, or a joystick dragged by the pointer.
  bool pointerOverUi() const;

  InputField* focused() const { return focused_.get(); }
  // Gives the focus to a field (nullptr: none). Moving it away ends the edit of the old one.
  void focus(InputField* field);
  // Ends a field's edit; `notify` sends its end-of-edit message.
  void endEdit(InputField& f, bool notify);

  void beginFrame(Engine& engine) override;
  void drawScreen(Renderer& renderer) override;
  int layerOrder() const override { return kLayerOrder; }

 private:
  friend class Canvas;
  friend class Joystick;
  void addCanvas(Canvas* c);
  void addJoystick(Joystick* j);
  void prune();
  std::vector<Canvas*> rootCanvases() const;
  void visit(GameObject* o, const UiBox& parent, const UiNode& base, std::vector<UiNode>& out) const;
  // layout() into `out` (cleared first), so a kept vector is filled without allocating.
  void layoutInto(std::vector<UiNode>& out) const;
  static UiNode canvasNode(Canvas* c, Vec2 screen);
  // What layout() gives one object, worked out along its parent chain alone.
  bool place(const GameObject* object, UiNode& out) const;
  GameObject* targetAt(const std::vector<UiNode>& nodes, Vec2 screen) const;
  struct JoyGeometry {
    UiBox area;       // pixels
    Vec2 rest;        // pixels
    float radius = 1; // pixels
  };
  JoyGeometry geometry(const Joystick& j, const std::vector<UiNode>& nodes) const;
  // The same from the joystick's node (nullptr: it is not laid out).
  JoyGeometry geometry(const Joystick& j, const UiNode* node) const;
  // `taken`: the touches that began this frame and went to a control or a joystick already.
  void updateJoystick(Joystick& j, const Input& in, std::vector<int64_t>& taken, const JoyGeometry& g);
  void attachToRenderer();

  void drawNode(Renderer& r, const UiNode& n);
  void drawJoystick(Renderer& r, const Joystick& j, const std::vector<UiNode>& nodes);

  Engine& engine_;
  Vec2 fallbackScreen_{1280, 720};
  std::vector<Ref<Canvas>> canvases_;
  std::vector<Ref<Joystick>> joysticks_;
  struct Press {
    int64_t touch;
    Ref<Component> control;  // the Button or Toggle the touch began on
  };
  std::vector<Press> pressed_;
  std::vector<int64_t> taken_;
  Ref<InputField> focused_;
  RenderSystem* attached_ = nullptr;
  // Kept between frames so that laying out does not allocate.
  std::vector<UiNode> nodes_;
  std::vector<JoyGeometry> joyGeometry_;
  mutable std::vector<const GameObject*> chain_;
};

}  // namespace flail

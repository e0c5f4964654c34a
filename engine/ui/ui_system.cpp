#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/input/input.h"
#include "engine/render/sprite.h"
#include "engine/render/text.h"

namespace flail {

namespace {

Color mul(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A disabled component is reported as null, so callers treat it exactly like a missing one.
template <typename T>
T* enabledComponent(const GameObject* o) {
  T* c = o->getComponent<T>();
  return c && c->enabled() ? c : nullptr;
}

// Controls are targets even without a visible graphic. An image or text with raycastTarget set
// also catches the hit when no control belongs to it, and so blocks whatever lies beneath.
bool isRaycastTarget(const GameObject* o) {
  if (auto* i = enabledComponent<UiImage>(o); i && i->raycastTarget) return true;
  if (auto* t = enabledComponent<UiText>(o); t && t->raycastTarget) return true;
  return enabledComponent<Button>(o) || enabledComponent<Toggle>(o) || enabledComponent<InputField>(o);
}

// The control a hit on `o` goes to: the first Button, Toggle or InputField from `o` up to its
// canvas.
Component* controlOf(GameObject* o, const GameObject* canvasObject) {
  // The canvas object is examined before the loop stops, so a control placed on it still counts.
  // interactable is not consulted: a non-interactable button keeps the hit instead of passing it
  // to a control further up.
  for (GameObject* g = o; g; g = g->parent()) {
    if (auto* b = enabledComponent<Button>(g)) return b;
    if (auto* t = enabledComponent<Toggle>(g)) return t;
    if (auto* f = enabledComponent<InputField>(g)) return f;
    if (g == canvasObject) break;
  }
  return nullptr;
}

void fillRect(Renderer& r, const UiBox& b, Color c) {
  if (c.a <= 0 || b.size().x <= 0 || b.size().y <= 0) return;
  const ColorVertex v[6] = {{b.min, c}, {{b.max.x, b.min.y}, c}, {b.max, c},
                            {b.min, c}, {b.max, c},              {{b.min.x, b.max.y}, c}};
  r.drawTriangles(v, Space::Screen);
}

// The rim directions of a circle of n segments (n + 1 of them, the last one closing it), kept
// per segment count: the joystick draws the same two circles every frame.
const std::vector<Vec2>& rimDirections(int n) {
  // The returned reference points into this cache, and a later call may erase or move entries. Use
  // it up before asking for another count.
  static thread_local std::vector<std::pair<int, std::vector<Vec2>>> kept;
  for (const auto& [count, dirs] : kept)
    if (count == n) return dirs;
  // At most eight counts are kept; the one added first goes, however recently it was used.
  if (kept.size() >= 8) kept.erase(kept.begin());
  std::vector<Vec2> dirs(size_t(n) + 1);
  for (int i = 0; i <= n; ++i) {
    float a = 2 * float(M_PI) * float(i) / n;
    dirs[size_t(i)] = {std::cos(a), std::sin(a)};
  }
  kept.emplace_back(n, std::move(dirs));
  return kept.back().second;
}

// The segment count follows the circumference within limits: radius 100 gives 209.4, rounded up to
// 210; radius 10 gives 21, raised to 24; beyond a radius of about 172 it stays at 360.
void fillCircle(Renderer& r, Vec2 center, float radius, Color c) {
  if (c.a <= 0 || radius <= 0) return;
  // Edges about 3 px long: a big joystick base stays round, a small dot stays cheap.
  const int kSegments = std::clamp(int(std::ceil(2 * float(M_PI) * radius / 3)), 24, 360);
  const std::vector<Vec2>& rim = rimDirections(kSegments);
  static thread_local std::vector<ColorVertex> v;
  v.clear();
  v.reserve(size_t(kSegments) * 3);
  for (int i = 0; i < kSegments; ++i) {
    v.push_back({center, c});
    v.push_back({center + rim[size_t(i)] * radius, c});
    v.push_back({center + rim[size_t(i) + 1] * radius, c});
  }
  r.drawTriangles(v, Space::Screen);
}

// The point of a box (pixels, y down) that a text anchor names, and the line alignment that
// goes with it.
Vec2 anchorPoint(const UiBox& b, TextAnchor a, TextAlign& align) {
  // Relies on the anchors being numbered three to a row, left to right and top row first. Value 5
  // gives column 2, row 1: the right edge at mid height, with right-aligned lines.
  int col = int(a) % 3, row = int(a) / 3;
  align = col == 0 ? TextAlign::Left : col == 1 ? TextAlign::Center : TextAlign::Right;
  float x = col == 0 ? b.min.x : col == 1 ? b.center().x : b.max.x;
  float y = row == 0 ? b.min.y : row == 1 ? b.center().y : b.max.y;
  return {x, y};
}

}  // namespace

// ---- installation ----

UiSystem& UiSystem::install(Engine& engine) {
  if (UiSystem* ui = of(engine)) return *ui;
  Input::install(engine);  // input reads its events before the UI looks at them
  UiSystem& ui = engine.installSubsystem(std::make_shared<UiSystem>(engine));
  ui.attachToRenderer();
  return ui;
}

UiSystem* UiSystem::of(Engine& engine) { return engine.service<UiSystem>(); }

UiSystem& UiSystem::get(Engine& engine) { return install(engine); }

// Both systems go with the engine; nothing draws once it is being torn down.
UiSystem::~UiSystem() = default;

void UiSystem::attachToRenderer() {
  // Keeps the screen layer from being added twice, which would paint the UI twice.
  if (attached_) return;
  if (RenderSystem* rs = RenderSystem::of(engine_)) {
    rs->addScreenLayer(this);
    attached_ = rs;
  }
}

Vec2 UiSystem::screenSize() const {
  if (attached_) return attached_->screenSize();
  if (RenderSystem* rs = RenderSystem::of(engine_)) return rs->screenSize();
  return fallbackScreen_;
}

void UiSystem::addCanvas(Canvas* c) {
  // Registering the same canvas again has no effect. List order matters, since it settles ties
  // between canvases on one object.
  for (auto& r : canvases_)
    if (r.get() == c) return;
  canvases_.emplace_back(c);
}

void UiSystem::addJoystick(Joystick* j) {
  for (auto& r : joysticks_)
    if (r.get() == j) return;
  joysticks_.emplace_back(j);
}

// Erasing shifts the indices of later entries, so this must not run between filling joyGeometry_
// and reading it by index in beginFrame.
void UiSystem::prune() {
  std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
  std::erase_if(joysticks_, [](const Ref<Joystick>& r) { return !r; });
}

// ---- layout ----

std::vector<Canvas*> UiSystem::rootCanvases() const {
  std::vector<Canvas*> roots;
  for (const Ref<Canvas>& r : canvases_) {
    Canvas* c = r.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    bool nested = false;
    // Any canvas on an ancestor makes this one nested, even a disabled one. A nested canvas is
    // laid out as an ordinary object of the outer tree, so its own sortingOrder and scale go
    // unused.
    for (GameObject* p = c->gameObject().parent(); p && !nested; p = p->parent()) nested = p->getComponent<Canvas>() != nullptr;
    if (!nested) roots.push_back(c);
  }
  // Lower orders come first and so end up behind. Equal orders fall back to the object's serial,
  // and the stable sort keeps list order for canvases that share an object.
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) {
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->gameObject().serial() < b->gameObject().serial();
  });
  return roots;
}

void UiSystem::visit(GameObject* o, const UiBox& parent, const UiNode& base, std::vector<UiNode>& out) const {
  // An inactive object cuts off its whole subtree. A missing or disabled UiRect does not: the
  // object takes its parent's box and its children are still visited.
  if (!o->activeSelf()) return;
  UiBox box = parent;
  if (auto* r = enabledComponent<UiRect>(o)) {
    Vec3 lp = o->transform().localPosition(), ls = o->transform().localScale();
    box = r->place(parent, {lp.x, lp.y}, {ls.x, ls.y});
  }
  UiNode n = base;
  n.object = o;
  n.canvasRect = box;
  // This is the screen height in pixels, used to flip y, so the box's top edge becomes the screen
  // minimum. With scale 2 and canvas height 360 it is 720, and a box from y 10 to 50 lands at 620
  // to 700.
  float h = base.canvasSize.y * base.scale;
  n.screenRect.min = {box.min.x * base.scale, h - box.max.y * base.scale};
  n.screenRect.max = {box.max.x * base.scale, h - box.min.y * base.scale};
  out.push_back(n);
  for (GameObject* ch : o->children()) visit(ch, box, base, out);
}

std::vector<UiNode> UiSystem::layout() const {
  std::vector<UiNode> out;
  layoutInto(out);
  return out;
}

// A root canvas's own node: the whole screen, in the canvas's scaled units.
UiNode UiSystem::canvasNode(Canvas* c, Vec2 screen) {
  UiNode base;
  base.canvas = c;
  base.scale = c->scaleFor(screen);
  // Dividing by the scale means multiplying by it later gives pixels again: a 1280x720 screen at
  // scale 2 is a 640x360 canvas.
  base.canvasSize = screen / base.scale;
  base.object = &c->gameObject();
  base.canvasRect = {{0, 0}, base.canvasSize};
  base.screenRect = {{0, 0}, screen};
  return base;
}

void UiSystem::layoutInto(std::vector<UiNode>& out) const {
  out.clear();
  Vec2 screen = screenSize();
  for (Canvas* c : rootCanvases()) {
    UiNode base = canvasNode(c, screen);
    // The canvas object always gets the full-screen node; a UiRect on it is not applied. place()
    // does the same when asked for a canvas object.
    out.push_back(base);
    for (GameObject* ch : c->gameObject().children()) visit(ch, base.canvasRect, base, out);
  }
}

// An object is laid out when it is active and its topmost canvas is an active, enabled root
// canvas; its rectangle comes from the UiRects on the way down from that canvas, as visit()
// places them.
bool UiSystem::place(const GameObject* object, UiNode& out) const {
  // This covers every ancestor too, so the walk down needs no activity test of its own.
  if (!object || !object->activeInHierarchy()) return false;
  // The chain is a scratch member reused between calls, so place() must not be entered again while
  // it is running.
  chain_.clear();
  size_t top = 0;  // one past the topmost object with a canvas, counted from `object` up
  for (const GameObject* g = object; g; g = g->parent()) {
    chain_.push_back(g);
    if (g->getComponent<Canvas>()) top = chain_.size();
  }
  if (top == 0) return false;
  const GameObject* canvasObject = chain_[top - 1];
  // The canvas layout() would draw that tree for: the first of the lowest sorting order.
  Canvas* canvas = nullptr;
  for (const Ref<Canvas>& r : canvases_) {
    Canvas* c = r.get();
    if (!c || &c->gameObject() != canvasObject || !c->isActiveAndEnabled()) continue;
    if (!canvas || c->sortingOrder < canvas->sortingOrder) canvas = c;
  }
  if (!canvas) return false;
  UiNode base = canvasNode(canvas, screenSize());
  if (top == 1) {
    out = base;
    return true;
  }
  UiBox box = base.canvasRect;
  // Runs from just below the canvas down to the object itself. For button, panel, canvas the chain
  // has top 3, and the body sees index 1 (panel), then 0 (button).
  for (size_t i = top - 1; i-- > 0;) {
    const GameObject* o = chain_[i];
    if (auto* r = enabledComponent<UiRect>(o)) {
      Vec3 lp = o->transform().localPosition(), ls = o->transform().localScale();
      box = r->place(box, {lp.x, lp.y}, {ls.x, ls.y});
    }
  }
  out = base;
  out.object = const_cast<GameObject*>(object);
  out.canvasRect = box;
  // The same flip as in visit(), and the two must stay in step: joystick input uses this result,
  // while joystick drawing uses the full layout.
  float h = base.canvasSize.y * base.scale;
  out.screenRect.min = {box.min.x * base.scale, h - box.max.y * base.scale};
  out.screenRect.max = {box.max.x * base.scale, h - box.min.y * base.scale};
  return true;
}

std::optional<UiNode> UiSystem::nodeOf(const GameObject* object) const {
  UiNode n;
  if (place(object, n)) return n;
  return std::nullopt;
}

// ---- hit tests ----

GameObject* UiSystem::targetAt(const std::vector<UiNode>& nodes, Vec2 p) const {
  // Walks backwards because later nodes are painted over earlier ones, so the first match is the
  // topmost target.
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
    if (it->screenRect.contains(p) && isRaycastTarget(it->object)) return it->object;
  return nullptr;
}

GameObject* UiSystem::targetAt(Vec2 screen) const { return targetAt(layout(), screen); }

bool UiSystem::overUi(Vec2 p) const {
  std::vector<UiNode> nodes = layout();
  if (targetAt(nodes, p)) return true;
  for (const Ref<Joystick>& r : joysticks_) {
    Joystick* j = r.get();
    if (!j || !j->drawn()) continue;
    JoyGeometry g = geometry(*j, nodes);
    // A dragged joystick is tested where its drag started, which for a floating one may be far
    // from its resting place.
    Vec2 center = j->dragging_ ? j->origin_ : g.rest;
    if (Vec2::distance(p, center) <= g.radius) return true;
  }
  return false;
}

bool UiSystem::pointerOverUi() const {
  const Input* in = Input::of(engine_);
  if (!in) return false;
  const bool pointerDown = in->pointerHeld() || in->pointerUp();
  // A finger dragging a joystick counts as over the UI wherever it has wandered, since the disc
  // itself stays at the drag's origin.
  for (const Ref<Joystick>& r : joysticks_)
    if (r && r->dragging() && pointerDown && r->touchId() == in->pointerId()) return true;
  return overUi(in->pointerPosition());
}

// ---- focus ----

void UiSystem::endEdit(InputField& f, bool notify) {
  // Focus is dropped before the message goes out, so the receiver already sees the field as
  // unfocused. Without a target, the field's own object receives the text.
  f.focused_ = false;
  if (focused_.get() == &f) focused_.reset();
  if (notify && !f.onEndEditMessage.empty()) {
    GameObject* to = f.onEndEditTarget ? f.onEndEditTarget.get() : &f.gameObject();
    engine_.sendMessage(to, f.onEndEditMessage, MessageArg(f.text));
  }
}

void UiSystem::focus(InputField* field) {
  InputField* old = focused_.get();
  // Pressing the field that already has focus continues the edit and sends no end message.
  if (old == field) return;
  // The old field's message runs before the new field takes focus.
  if (old) endEdit(*old, true);
  focused_ = field;
  if (field) field->focused_ = true;
}

// ---- the frame's input ----

UiSystem::JoyGeometry UiSystem::geometry(const Joystick& j, const std::vector<UiNode>& nodes) const {
  for (const UiNode& n : nodes)
    if (n.object == &j.gameObject()) return geometry(j, &n);
  return geometry(j, nullptr);
}

UiSystem::JoyGeometry UiSystem::geometry(const Joystick& j, const UiNode* n) const {
  JoyGeometry g;
  if (n) {
    g.area = n->screenRect;
    g.rest = n->screenRect.center();
    g.radius = std::max(1.0f, j.radius * n->scale);
    return g;
  }
  Vec2 s = screenSize();
  float left = Joystick::keySetOf(j.keySet).rightHalf ? s.x * 0.5f : 0;
  g.area = {{left, s.y * 0.25f}, {left + s.x * 0.5f, s.y}};
  g.rest = {j.restPosition.x * s.x, s.y * (1 - j.restPosition.y)};
  g.radius = std::max(1.0f, j.radius * s.y / 720.0f);
  return g;
}

void UiSystem::updateJoystick(Joystick& j, const Input& in, std::vector<int64_t>& taken, const JoyGeometry& g) {
  if (!j.shown()) {
    j.release();
    j.wasShown_ = false;
    return;
  }
  const bool appeared = !j.wasShown_;
  j.wasShown_ = true;
  if (j.dragging_) {
    const Touch* t = in.touch(j.touch_);
    if (!t || t->phase == TouchPhase::Ended) j.release();
  }
  if (!j.dragging_) {
    for (const Touch& t : in.touches()) {
      const bool takes = t.phase == TouchPhase::Began || (appeared && t.phase != TouchPhase::Ended);
      if (!takes || !g.area.contains(t.pos)) continue;
      if (std::find(taken.begin(), taken.end(), t.id) != taken.end()) continue;
      j.dragging_ = true;
      j.touch_ = t.id;
      j.origin_ = j.floating ? t.pos : g.rest;
      taken.push_back(t.id);  // one joystick per touch
      break;
    }
  }
  if (j.dragging_) {
    Vec2 d = (in.touch(j.touch_)->pos - j.origin_) / g.radius;
    d.y = -d.y;  // screen y grows down; the axis points up
    float len = d.length();
    if (len > 1) d = d / len;
    j.knob_ = d;
    j.axes_ = d.length() < j.deadZone ? Vec2{} : d;
    return;
  }
  Vec2 v = Joystick::keyAxes(in, j.keySet);
  j.axes_ = v;
  j.knob_ = v;
}

void UiSystem::beginFrame(Engine& engine) {
  attachToRenderer();
  Input* in = Input::of(engine);
  if (!in) return;
  prune();
  // The joysticks' places as the frame found them, before any control's message runs.
  joyGeometry_.clear();
  for (const Ref<Joystick>& r : joysticks_) {
    UiNode n;
    const Joystick* j = r.get();
    joyGeometry_.push_back(j ? geometry(*j, place(&j->gameObject(), n) ? &n : nullptr) : JoyGeometry{});
  }
  // The whole layout only when a touch asks a control (a press, a release over a pressed
  // control, a button held down); it is worked out before any message of the frame is sent.
  bool laidOut = false;
  auto nodes = [&]() -> const std::vector<UiNode>& {
    if (!laidOut) {
      layoutInto(nodes_);
      laidOut = true;
    }
    return nodes_;
  };

  for (const Press& p : pressed_)
    if (auto* b = dynamic_cast<Button*>(p.control.get())) b->pressed_ = false;
  if (InputField* f = focused_.get(); f && !f->isActiveAndEnabled()) endEdit(*f, false);

  // The control under a point and the canvas it is on.
  auto controlAt = [&](Vec2 at) -> Component* {
    const std::vector<UiNode>& all = nodes();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (it->screenRect.contains(at) && isRaycastTarget(it->object)) return controlOf(it->object, &it->canvas->gameObject());
    return nullptr;
  };
  auto pressOf = [&](int64_t touch) {
    return std::find_if(pressed_.begin(), pressed_.end(), [&](const Press& p) { return p.touch == touch; });
  };

  // A press whose touch is gone without ending here (input played back from a replay) is over.
  std::erase_if(pressed_, [&](const Press& p) { return !in->touch(p.touch); });
  taken_.clear();
  for (const Touch& t : in->touches()) {
    if (t.phase == TouchPhase::Began) {
      const bool hit = targetAt(nodes(), t.pos) != nullptr;
      if (hit) taken_.push_back(t.id);
      Component* ctl = hit ? controlAt(t.pos) : nullptr;
      auto* field = dynamic_cast<InputField*>(ctl);
      focus(field && field->interactable ? field : nullptr);
      if (auto it = pressOf(t.id); it != pressed_.end()) pressed_.erase(it);
      auto* b = dynamic_cast<Button*>(ctl);
      auto* tg = dynamic_cast<Toggle*>(ctl);
      if ((b && b->interactable) || (tg && tg->interactable)) pressed_.push_back({t.id, Ref<Component>(ctl)});
    } else if (t.phase == TouchPhase::Ended) {
      auto it = pressOf(t.id);
      if (it == pressed_.end()) continue;
      Component* c = it->control.get();
      pressed_.erase(it);
      if (c && c->isActiveAndEnabled() && controlAt(t.pos) == c) {
        if (auto* b = dynamic_cast<Button*>(c))
          b->click();
        else if (auto* tg = dynamic_cast<Toggle*>(c); tg && tg->interactable)
          tg->setIsOn(!tg->isOn);
      }
    }
  }
  // A button is drawn pressed while a touch that began on it is over it.
  for (const Press& p : pressed_)
    if (auto* b = dynamic_cast<Button*>(p.control.get()); b && b->isActiveAndEnabled())
      if (const Touch* t = in->touch(p.touch); t && controlAt(t->pos) == b) b->pressed_ = true;

  if (InputField* f = focused_.get()) {
    f->type(in->typedText());
    f->erase(in->backspaces());
    if (in->enterPressed()) endEdit(*f, true);
  }
  in->setTextInputWanted(focused_.get() != nullptr);

  // A touch that presses a control or drags a stick is not for a stick that appears now.
  for (const Press& p : pressed_) taken_.push_back(p.touch);
  for (const Ref<Joystick>& r : joysticks_)
    if (r && r->dragging_) taken_.push_back(r->touch_);
  // A control's message may have added joysticks: those were not laid out at the frame's start.
  for (size_t i = 0; i < joysticks_.size(); ++i) {
    Joystick* j = joysticks_[i].get();
    if (!j) continue;
    updateJoystick(*j, *in, taken_, i < joyGeometry_.size() ? joyGeometry_[i] : geometry(*j, nullptr));
  }
}

// ---- drawing ----

void UiSystem::drawNode(Renderer& r, const UiNode& n) {
  GameObject* o = n.object;
  const UiBox& box = n.screenRect;
  if (auto* img = enabledComponent<UiImage>(o)) {
    Color tint = img->color;
    if (auto* b = enabledComponent<Button>(o)) {
      if (!b->interactable)
        tint = mul(tint, b->disabledColor);
      else if (b->pressed_)
        tint = mul(tint, b->pressedColor);
    }
    if (img->sprite.empty()) {
      fillRect(r, box, tint);
    } else if (const Sprite* s = attached_ ? attached_->resolve(img->sprite, *img) : nullptr) {
      Vec2 ss = s->size(), bs = box.size();
      if (ss.x > 0 && ss.y > 0 && bs.x > 0 && bs.y > 0) {
        Vec2 scale{bs.x / ss.x, bs.y / ss.y};
        Vec2 lowerLeft{box.min.x, box.max.y};
        if (img->preserveAspect) {
          float k = std::min(scale.x, scale.y);
          scale = {k, k};
          lowerLeft = {box.center().x - ss.x * k / 2, box.center().y + ss.y * k / 2};
        }
        Xform2D xf;
        xf.scale = scale;
        xf.position = {lowerLeft.x - s->min.x * scale.x, lowerLeft.y + s->min.y * scale.y};
        r.drawSprite(*s, xf, tint, Space::Screen);
      }
    }
  }
  if (auto* t = enabledComponent<UiText>(o); t && !t->text.empty()) {
    TextStyle st;
    st.size = t->fontSize * n.scale;
    st.color = t->color;
    st.anchor = t->alignment;
    st.bold = t->bold;
    Xform2D xf;
    xf.position = anchorPoint(box, t->alignment, st.align);
    r.drawText(t->text, st, xf, Space::Screen);
  }
  if (auto* f = enabledComponent<InputField>(o)) {
    TextStyle st;
    st.size = f->fontSize * n.scale;
    st.anchor = TextAnchor::MiddleLeft;
    st.align = TextAlign::Left;
    float pad = 10 * n.scale;
    Xform2D xf;
    xf.position = {box.min.x + pad, box.center().y};
    bool empty = f->text.empty();
    // A text wider than the field is drawn smaller until it fits: it never spills over what lies
    // beside the field.
    const std::string& shown = empty ? f->placeholder : f->text;
    if (!shown.empty()) {
      const float room = box.size().x - 2 * pad;
      const float wide = TextEngine::shared().measure(shown, st).x;
      if (room > 0 && wide > room) st.size *= room / wide;
    }
    if (!empty || !f->placeholder.empty()) {
      st.color = empty ? f->placeholderColor : f->textColor;
      r.drawText(empty ? f->placeholder : f->text, st, xf, Space::Screen);
    }
    bool caretOn = std::fmod(engine_.time().unscaledTime, 1.0) < 0.5;
    if (f->isFocused() && caretOn) {
      float w = empty ? 0 : TextEngine::shared().measure(f->text, st).x;
      float x = xf.position.x + w + 2 * n.scale;
      float half = 0.45f * st.size;
      r.drawLine({x, box.center().y - half}, {x, box.center().y + half}, std::max(1.5f, 2 * n.scale), f->textColor,
                 Space::Screen);
    }
  }
  if (auto* tg = enabledComponent<Toggle>(o); tg && !tg->graphic) {
    float side = std::min(box.size().x, box.size().y);
    UiBox check{{box.min.x, box.center().y - side / 2}, {box.min.x + side, box.center().y + side / 2}};
    fillRect(r, check, tg->boxColor);
    if (tg->isOn) {
      float inset = side * 0.22f;
      fillRect(r, {check.min + Vec2(inset, inset), check.max - Vec2(inset, inset)}, tg->checkColor);
    }
  }
}

void UiSystem::drawJoystick(Renderer& r, const Joystick& j, const std::vector<UiNode>& nodes) {
  JoyGeometry g = geometry(j, nodes);
  Vec2 center = j.dragging_ ? j.origin_ : g.rest;
  fillCircle(r, center, g.radius, j.baseColor);
  // knob_ has y up, so it is flipped back for the screen. At full deflection the knob's centre
  // lies on the rim and nearly half a base radius sticks out.
  Vec2 knob = center + Vec2(j.knob_.x, -j.knob_.y) * g.radius;
  fillCircle(r, knob, g.radius * 0.45f, j.knobColor);
}

void UiSystem::drawScreen(Renderer& renderer) {
  prune();
  // Laid out afresh, because objects may have moved or changed since beginFrame filled the same
  // list.
  layoutInto(nodes_);
  for (const UiNode& n : nodes_) drawNode(renderer, n);
  // Joysticks are painted after every canvas, so they lie on top whatever the sorting orders are.
  for (const Ref<Joystick>& r : joysticks_)
    if (Joystick* j = r.get(); j && j->drawn()) drawJoystick(renderer, *j, nodes_);
}

}  // namespace flail

#include "engine/ui/components.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "engine/ui/utf8.h"

namespace flail {

namespace {

Vec2 mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

// Sends `message` (if any) to `target`, or to `self` when no target was set.
void sendTo(Component& self, const Ref<GameObject>& target, const std::string& message, const MessageArg& arg) {
  if (message.empty()) return;
  GameObject* to = target ? target.get() : &self.gameObject();
  self.engine().sendMessage(to, message, arg);
}

}  // namespace

// ---- Canvas ----

float Canvas::scaleFor(Vec2 screen) const {
  float sx = referenceWidth > 0 ? screen.x / referenceWidth : 1;
  float sy = referenceHeight > 0 ? screen.y / referenceHeight : 1;
  float s = scaleMode == CanvasScale::MatchHeight ? sy : scaleMode == CanvasScale::MatchWidth ? sx : std::min(sx, sy);
  return s > 0 ? s : 1;
}

Vec2 Canvas::sizeFor(Vec2 screen) const { return screen / scaleFor(screen); }

void Canvas::Awake() { UiSystem::get(engine()).addCanvas(this); }

void Canvas::reflect(TypeBuilder<Canvas>& t) {
  t.field("referenceWidth", &Canvas::referenceWidth);
  t.field("referenceHeight", &Canvas::referenceHeight);
  t.enumField("scaleMode", &Canvas::scaleMode,
              {{"fit", int(CanvasScale::Fit)}, {"matchHeight", int(CanvasScale::MatchHeight)},
               {"matchWidth", int(CanvasScale::MatchWidth)}});
  t.field("sortingOrder", &Canvas::sortingOrder);
}

// ---- UiRect ----

UiBox UiRect::place(const UiBox& parent, Vec2 offset, Vec2 scale) const {
  Vec2 psize = parent.size();
  Vec2 a0 = parent.min + mul(psize, anchorMin);
  Vec2 a1 = parent.min + mul(psize, anchorMax);
  Vec2 span = a1 - a0;
  Vec2 sz = mul(span + size, {std::abs(scale.x), std::abs(scale.y)});
  Vec2 at = a0 + mul(span, pivot) + offset;  // where the pivot sits
  UiBox b;
  b.min = at - mul(sz, pivot);
  b.max = b.min + sz;
  return b;
}

void UiRect::reflect(TypeBuilder<UiRect>& t) {
  t.field("anchorMin", &UiRect::anchorMin);
  t.field("anchorMax", &UiRect::anchorMax);
  t.field("size", &UiRect::size);
  t.field("pivot", &UiRect::pivot);
}

// ---- UiImage, UiText ----

void UiImage::reflect(TypeBuilder<UiImage>& t) {
  t.field("sprite", &UiImage::sprite);
  t.field("color", &UiImage::color);
  t.field("preserveAspect", &UiImage::preserveAspect);
  t.field("raycastTarget", &UiImage::raycastTarget);
}

void UiText::reflect(TypeBuilder<UiText>& t) {
  t.field("text", &UiText::text);
  t.field("fontSize", &UiText::fontSize);
  t.field("color", &UiText::color);
  t.enumField("alignment", &UiText::alignment,
              {{"UpperLeft", int(TextAnchor::UpperLeft)},
               {"UpperCenter", int(TextAnchor::UpperCenter)},
               {"UpperRight", int(TextAnchor::UpperRight)},
               {"MiddleLeft", int(TextAnchor::MiddleLeft)},
               {"MiddleCenter", int(TextAnchor::MiddleCenter)},
               {"MiddleRight", int(TextAnchor::MiddleRight)},
               {"LowerLeft", int(TextAnchor::LowerLeft)},
               {"LowerCenter", int(TextAnchor::LowerCenter)},
               {"LowerRight", int(TextAnchor::LowerRight)}});
  t.field("bold", &UiText::bold);
  t.field("raycastTarget", &UiText::raycastTarget);
  t.message("SetText", &UiText::SetText);
}

// ---- Button ----

MessageArg Button::argumentValue() const {
  auto bad = [&](const char* what) {
    return FieldError("Button on \"" + gameObject().path() + "\": argument \"" + argument + "\" is not " + what);
  };
  switch (argType) {
    case UiArgType::None: return {};
    case UiArgType::String: return MessageArg(argument);
    case UiArgType::Bool:
      if (argument == "true") return MessageArg(true);
      if (argument == "false") return MessageArg(false);
      throw bad("true or false");
    case UiArgType::Int: {
      errno = 0;
      char* end = nullptr;
      long v = std::strtol(argument.c_str(), &end, 10);
      if (argument.empty() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) throw bad("a 32-bit integer");
      return MessageArg(int(v));
    }
    case UiArgType::Float: {
      char* end = nullptr;
      float v = std::strtof(argument.c_str(), &end);
      if (argument.empty() || *end != '\0' || !std::isfinite(v)) throw bad("a number");
      return MessageArg(v);
    }
  }
  return {};
}

void Button::click() {
  if (!interactable || !isActiveAndEnabled()) return;
  sendTo(*this, target, message, argumentValue());
}

void Button::Awake() { argumentValue(); }

void Button::reflect(TypeBuilder<Button>& t) {
  t.field("target", &Button::target);
  t.field("message", &Button::message);
  t.enumField("argType", &Button::argType,
              {{"none", int(UiArgType::None)}, {"int", int(UiArgType::Int)}, {"float", int(UiArgType::Float)},
               {"bool", int(UiArgType::Bool)}, {"string", int(UiArgType::String)}});
  t.field("argument", &Button::argument);
  t.field("interactable", &Button::interactable);
  t.field("pressedColor", &Button::pressedColor);
  t.field("disabledColor", &Button::disabledColor);
  t.property("pressed", &Button::pressed);
}

// ---- Toggle ----

void Toggle::showGraphic() {
  GameObject* g = graphic.get();
  if (g && g->activeSelf() != isOn) g->setActive(isOn);
}

void Toggle::setIsOn(bool on, bool notify) {
  bool changed = on != isOn;
  isOn = on;
  showGraphic();
  if (changed && notify) sendTo(*this, target, message, MessageArg(isOn));
}

void Toggle::Awake() { showGraphic(); }
void Toggle::LateUpdate() { showGraphic(); }

void Toggle::reflect(TypeBuilder<Toggle>& t) {
  t.field("isOn", &Toggle::isOn);
  t.field("interactable", &Toggle::interactable);
  t.field("graphic", &Toggle::graphic);
  t.field("target", &Toggle::target);
  t.field("message", &Toggle::message);
  t.field("boxColor", &Toggle::boxColor);
  t.field("checkColor", &Toggle::checkColor);
  t.message("SetIsOn", &Toggle::SetIsOn);
}

// ---- KeyboardHint ----

void KeyboardHint::Update() {
  Input* in = Input::of(engine());
  shown_ = in && in->keyboardUsed();
  for (UiText* t : gameObject().getComponents<UiText>())
    if (t->enabled() != shown_) t->setEnabled(shown_);
}

// ---- UiFadeOver ----

void UiFadeOver::collect(GameObject* o) {
  Graphic g{Ref<GameObject>(o)};
  if (auto* i = o->getComponent<UiImage>()) g.imageAlpha = i->color.a;
  if (auto* t = o->getComponent<UiText>()) g.textAlpha = t->color.a;
  if (g.imageAlpha >= 0 || g.textAlpha >= 0) graphics_.push_back(g);
  for (GameObject* c : o->children()) collect(c);
}

void UiFadeOver::Start() {
  graphics_.clear();
  collect(&gameObject());
}

bool UiFadeOver::covering() const {
  UiSystem* ui = UiSystem::of(engine());
  RenderSystem* rs = RenderSystem::of(engine());
  Camera* cam = rs ? rs->mainCamera(engine()) : nullptr;
  if (!ui || !cam) return false;
  std::optional<UiNode> node = ui->nodeOf(&gameObject());
  if (!node) return false;
  const Vec2 grow{margin * node->scale, margin * node->scale};
  const UiBox box{node->screenRect.min - grow, node->screenRect.max + grow};
  auto shows = [&](auto&& self, const GameObject* o) -> bool {
    if (!o->activeInHierarchy()) return false;
    if (box.contains(cam->worldToScreen(o->transform().position().xy()))) return true;
    for (const GameObject* c : o->children())
      if (self(self, c)) return true;
    return false;
  };
  for (const Ref<GameObject>& r : targets)
    if (const GameObject* o = r.get(); o && shows(shows, o)) return true;
  return false;
}

void UiFadeOver::apply() {
  for (const Graphic& g : graphics_) {
    GameObject* o = g.object.get();
    if (!o) continue;
    if (auto* i = o->getComponent<UiImage>(); i && g.imageAlpha >= 0) i->color.a = g.imageAlpha * factor_;
    if (auto* t = o->getComponent<UiText>(); t && g.textAlpha >= 0) t->color.a = g.textAlpha * factor_;
  }
}

void UiFadeOver::LateUpdate() {
  const float want = covering() ? std::clamp(fadedAlpha, 0.0f, 1.0f) : 1.0f;
  const float step = std::max(0.0f, fadeRate) * engine().time().unscaledDeltaTime;
  if (factor_ == want) return;
  factor_ = want < factor_ ? std::max(want, factor_ - step) : std::min(want, factor_ + step);
  apply();
}

void UiFadeOver::reflect(TypeBuilder<UiFadeOver>& t) {
  t.field("targets", &UiFadeOver::targets);
  t.field("margin", &UiFadeOver::margin);
  t.field("fadedAlpha", &UiFadeOver::fadedAlpha);
  t.field("fadeRate", &UiFadeOver::fadeRate);
  t.property("factor", &UiFadeOver::factor);
}

// ---- InputField ----

void InputField::SetText(const std::string& t) {
  text = characterLimit > 0 ? utf8::prefix(t, std::size_t(characterLimit)) : t;
}

void InputField::ShowMessage(const std::string& t) { text = t; }

void InputField::type(const std::string& utf8Text) {
  std::string add = utf8::withoutControls(utf8Text);
  if (add.empty()) return;
  if (characterLimit > 0) {
    std::size_t have = utf8::length(text);
    std::size_t room = have >= std::size_t(characterLimit) ? 0 : std::size_t(characterLimit) - have;
    add = utf8::prefix(add, room);
  }
  text += add;
}

void InputField::erase(int characters) {
  for (int i = 0; i < characters && utf8::popBack(text); ++i) {
  }
}

void InputField::OnDisable() {
  if (UiSystem* ui = UiSystem::of(engine()); ui && ui->focused() == this) ui->endEdit(*this, false);
  focused_ = false;
}

void InputField::reflect(TypeBuilder<InputField>& t) {
  t.field("text", &InputField::text);
  t.field("placeholder", &InputField::placeholder);
  t.field("characterLimit", &InputField::characterLimit);
  t.field("interactable", &InputField::interactable);
  t.field("fontSize", &InputField::fontSize);
  t.field("textColor", &InputField::textColor);
  t.field("placeholderColor", &InputField::placeholderColor);
  t.field("onEndEditTarget", &InputField::onEndEditTarget);
  t.field("onEndEditMessage", &InputField::onEndEditMessage);
  t.property("isFocused", &InputField::isFocused);
  t.message("SetText", &InputField::SetText);
}

// ---- Joystick ----

void Joystick::release() {
  dragging_ = false;
  knob_ = {};
  axes_ = {};
}

Vec2 Joystick::keyAxes(const Input& in, int keySet) {
  const bool wasd = keySet != kArrowKeys, arrows = keySet != kWasdKeys;
  auto held = [&](Key arrow, Key letter) { return (arrows && in.keyHeld(arrow)) || (wasd && in.keyHeld(letter)); };
  Vec2 v{float(held(Key::Right, Key::D)) - float(held(Key::Left, Key::A)),
         float(held(Key::Up, Key::W)) - float(held(Key::Down, Key::S))};
  if (v == Vec2{}) {
    const int pad = padOf(keySet);
    v = in.stick(pad < 0 ? 0 : pad);
    if (v == Vec2{} && pad < 0) v = in.stick(1);
  }
  if (v.length() > 1) v = v.normalized();
  return v;
}

int Joystick::padOf(int keySet) { return keySet == kWasdKeys ? 0 : keySet == kArrowKeys ? 1 : -1; }

void Joystick::Show() { shown_ = true; }

void Joystick::Hide() {
  shown_ = false;
  release();
}

void Joystick::Awake() { UiSystem::get(engine()).addJoystick(this); }
void Joystick::OnDisable() { release(); }

void Joystick::reflect(TypeBuilder<Joystick>& t) {
  t.field("hideOnRelease", &Joystick::hideOnRelease);
  t.field("floating", &Joystick::floating);
  t.field("radius", &Joystick::radius);
  t.field("deadZone", &Joystick::deadZone);
  t.field("restPosition", &Joystick::restPosition);
  t.field("baseColor", &Joystick::baseColor);
  t.field("knobColor", &Joystick::knobColor);
  t.field("keySet", &Joystick::keySet);
  t.property("Horizontal", &Joystick::horizontal);
  t.property("Vertical", &Joystick::vertical);
  t.property("shown", &Joystick::shown);
  t.property("dragging", &Joystick::dragging);
  t.message("Show", &Joystick::Show);
  t.message("Hide", &Joystick::Hide);
}

// ---- registration ----

void registerUiComponents(TypeRegistry& types) {
  if (types.find("Canvas")) return;
  types.add<Canvas>("Canvas");
  types.add<UiRect>("UiRect");
  types.add<UiImage>("UiImage");
  types.add<UiText>("UiText");
  types.add<InputField>("InputField");
  types.add<Toggle>("Toggle");
  types.add<Button>("Button");
  types.add<Joystick>("Joystick");
  types.add<UiFadeOver>("UiFadeOver");
  types.add<KeyboardHint>("KeyboardHint");
}

bool isPointerOverUi(Engine& engine) {
  UiSystem* ui = UiSystem::of(engine);
  return ui && ui->pointerOverUi();
}

}  // namespace flail

/*
 * Gives the UI components their behaviour: canvas and rectangle arithmetic, control messages,
 * fading, text editing and joystick axes. Canvases and joysticks add themselves to the engine's
 * UiSystem when they wake. Buttons and toggles both send through sendTo, which falls back to the
 * control's own object. A fade records alphas in Start, and its LateUpdate then moves one shared
 * factor that is multiplied into them. Joystick key sets live in one process-wide map, so a set
 * has to be defined before a stick or caller asks for it.
 */
#include "engine/ui/components.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>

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
  // A reference dimension of zero or less gives a ratio of 1 instead of a division by zero. With
  // the default 1280x720 reference, a 2400x1080 screen gives 1.875 and 1.5; Fit takes 1.5, so the
  // canvas is 1600x720 units.
  float sx = referenceWidth > 0 ? screen.x / referenceWidth : 1;
  float sy = referenceHeight > 0 ? screen.y / referenceHeight : 1;
  float s = scaleMode == CanvasScale::MatchHeight ? sy : scaleMode == CanvasScale::MatchWidth ? sx : std::min(sx, sy);
  // A screen of zero size would give scale 0, and sizeFor divides by this result.
  return s > 0 ? s : 1;
}

Vec2 Canvas::sizeFor(Vec2 screen) const { return screen / scaleFor(screen); }

void Canvas::Awake() { UiSystem::get(engine()).addCanvas(this); }

void Canvas::reflect(TypeBuilder<Canvas>& t) {
  t.FLAIL_FIELD(referenceWidth);
  t.FLAIL_FIELD(referenceHeight);
  t.enumField("scaleMode", &Canvas::scaleMode,
              {{"fit", int(CanvasScale::Fit)}, {"matchHeight", int(CanvasScale::MatchHeight)},
               {"matchWidth", int(CanvasScale::MatchWidth)}});
  t.FLAIL_FIELD(sortingOrder);
}

// ---- UiRect ----

UiBox UiRect::place(const UiBox& parent, Vec2 offset, Vec2 scale) const {
  Vec2 psize = parent.size();
  Vec2 a0 = parent.min + mul(psize, anchorMin);
  Vec2 a1 = parent.min + mul(psize, anchorMax);
  Vec2 span = a1 - a0;
  // A negative scale gives the same box as its positive counterpart, so mirroring an object does
  // not swap min and max. Scale applies to the stretched span as well as to size.
  Vec2 sz = mul(span + size, {std::abs(scale.x), std::abs(scale.y)});
  // The pivot point is taken from the unscaled span, so scaling grows the box around it. In a
  // 1280x720 parent, anchors (0,0)-(1,1), size (-20,-20) and a centred pivot give a 1260x700 box
  // placed at (640,360), which runs from (10,10) to (1270,710).
  Vec2 at = a0 + mul(span, pivot) + offset;  // where the pivot sits
  UiBox b;
  b.min = at - mul(sz, pivot);
  b.max = b.min + sz;
  return b;
}

void UiRect::reflect(TypeBuilder<UiRect>& t) {
  t.FLAIL_FIELD(anchorMin);
  t.FLAIL_FIELD(anchorMax);
  t.FLAIL_FIELD(size);
  t.FLAIL_FIELD(pivot);
}

// ---- UiImage, UiText ----

void UiImage::reflect(TypeBuilder<UiImage>& t) {
  t.FLAIL_FIELD(sprite);
  t.FLAIL_FIELD(color);
  t.FLAIL_FIELD(preserveAspect);
  t.FLAIL_FIELD(raycastTarget);
}

void UiText::reflect(TypeBuilder<UiText>& t) {
  t.FLAIL_FIELD(text);
  t.FLAIL_FIELD(fontSize);
  t.FLAIL_FIELD(color);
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
  t.FLAIL_FIELD(bold);
  t.FLAIL_FIELD(raycastTarget);
  t.FLAIL_MESSAGE(SetText);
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
      // strtol sets errno on overflow but never clears it, so an older ERANGE would reject a good
      // number.
      errno = 0;
      char* end = nullptr;
      long v = std::strtol(argument.c_str(), &end, 10);
      // Empty text needs its own test because strtol then leaves end on the terminator, as if all
      // had been read. Text such as "12x" stops at the x and fails. The explicit bounds matter
      // where long is 64 bits; where it is 32 bits, ERANGE catches the overflow.
      if (argument.empty() || *end != '\0' || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) throw bad("a 32-bit integer");
      return MessageArg(int(v));
    }
    case UiArgType::Float: {
      char* end = nullptr;
      float v = std::strtof(argument.c_str(), &end);
      // strtof also reads "inf" and "nan" and returns infinity on overflow; isfinite turns these
      // away.
      if (argument.empty() || *end != '\0' || !std::isfinite(v)) throw bad("a number");
      return MessageArg(v);
    }
  }
  return {};
}

void Button::click() {
  if (!interactable || !isActiveAndEnabled()) return;
  // The argument is parsed again on each click, so changes made after Awake take effect, and text
  // that no longer fits argType throws here, even if message is empty.
  sendTo(*this, target, message, argumentValue());
}

// The value is dropped; the call is made for its exception, so a bad argument shows up when the
// button wakes and not at its first click.
void Button::Awake() { argumentValue(); }

void Button::reflect(TypeBuilder<Button>& t) {
  t.FLAIL_FIELD(target);
  t.FLAIL_FIELD(message);
  t.enumField("argType", &Button::argType,
              {{"none", int(UiArgType::None)}, {"int", int(UiArgType::Int)}, {"float", int(UiArgType::Float)},
               {"bool", int(UiArgType::Bool)}, {"string", int(UiArgType::String)}});
  t.FLAIL_FIELD(argument);
  t.FLAIL_FIELD(interactable);
  t.FLAIL_FIELD(pressedColor);
  t.FLAIL_FIELD(disabledColor);
  t.property("pressed", &Button::pressed);
}

// ---- Toggle ----

void Toggle::showGraphic() {
  GameObject* g = graphic.get();
  if (g && g->activeSelf() != isOn) g->setActive(isOn);
}

// The state and the graphic are updated before the message goes out, so a receiver that reads the
// toggle sees the new value. The graphic is refreshed even when the state did not change.
void Toggle::setIsOn(bool on, bool notify) {
  bool changed = on != isOn;
  isOn = on;
  showGraphic();
  if (changed && notify) sendTo(*this, target, message, MessageArg(isOn));
}

void Toggle::Awake() { showGraphic(); }
void Toggle::LateUpdate() { showGraphic(); }

void Toggle::reflect(TypeBuilder<Toggle>& t) {
  t.FLAIL_FIELD(isOn);
  t.FLAIL_FIELD(interactable);
  t.FLAIL_FIELD(graphic);
  t.FLAIL_FIELD(target);
  t.FLAIL_FIELD(message);
  t.FLAIL_FIELD(boxColor);
  t.FLAIL_FIELD(checkColor);
  t.FLAIL_MESSAGE(SetIsOn);
}

// ---- KeyboardHint ----

void KeyboardHint::Update() {
  Input* in = Input::of(engine());
  // Without an Input the hint stays hidden.
  shown_ = in && in->keyboardUsed();
  for (UiText* t : gameObject().getComponents<UiText>())
    if (t->enabled() != shown_) t->setEnabled(shown_);
}

// ---- UiFadeOver ----

void UiFadeOver::collect(GameObject* o) {
  // Both alphas start at -1, meaning no such component. An object with neither is not recorded,
  // but its children are still visited.
  Graphic g{Ref<GameObject>(o)};
  if (auto* i = o->getComponent<UiImage>()) g.imageAlpha = i->color.a;
  if (auto* t = o->getComponent<UiText>()) g.textAlpha = t->color.a;
  if (g.imageAlpha >= 0 || g.textAlpha >= 0) graphics_.push_back(g);
  for (GameObject* c : o->children()) collect(c);
}

// Takes the current alphas as the full-strength values. Objects added below this one later are not
// in the list and do not fade.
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
  // The margin is in canvas units and the rectangle in screen pixels: a margin of 10 at scale 1.5
  // grows the box by 15 pixels on each side.
  const Vec2 grow{margin * node->scale, margin * node->scale};
  const UiBox box{node->screenRect.min - grow, node->screenRect.max + grow};
  // The lambda receives itself as a parameter so that it can recurse. An inactive object rules out
  // its whole subtree. What is tested is an object's position, not its drawn extent, so a large
  // sprite counts only once its own point or a descendant's enters the box.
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
    // The product starts from the recorded alpha, not the current one, so repeated frames do not
    // compound: 0.8 at factor 0.5 is 0.4 every time.
    if (auto* i = o->getComponent<UiImage>(); i && g.imageAlpha >= 0) i->color.a = g.imageAlpha * factor_;
    if (auto* t = o->getComponent<UiText>(); t && g.textAlpha >= 0) t->color.a = g.textAlpha * factor_;
  }
}

void UiFadeOver::LateUpdate() {
  const float want = covering() ? std::clamp(fadedAlpha, 0.0f, 1.0f) : 1.0f;
  const float step = std::max(0.0f, fadeRate) * engine().time().unscaledDeltaTime;
  // At rest no colour is written, so an alpha set elsewhere stays until the next fade overwrites
  // it. The exact comparison works because the step below is clamped to land on want itself.
  if (factor_ == want) return;
  // With fadeRate 6 and a frame of 1/60 second the step is 0.1, so going from 1 to 0.3 takes about
  // seven frames. A rate of zero or less freezes the factor.
  factor_ = want < factor_ ? std::max(want, factor_ - step) : std::min(want, factor_ + step);
  apply();
}

void UiFadeOver::reflect(TypeBuilder<UiFadeOver>& t) {
  t.FLAIL_FIELD(targets);
  t.FLAIL_FIELD(margin);
  t.FLAIL_FIELD(fadedAlpha);
  t.FLAIL_FIELD(fadeRate);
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
    // ShowMessage may have left more characters than the limit. With a limit of 8 and 10
    // characters present, the unsigned subtraction would wrap to a huge room; here it is 0. With 6
    // present, 2 more fit.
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
  // Cleared here too, so the flag drops even when there is no UiSystem or it has another field
  // focused.
  focused_ = false;
}

void InputField::reflect(TypeBuilder<InputField>& t) {
  t.FLAIL_FIELD(text);
  t.FLAIL_FIELD(placeholder);
  t.FLAIL_FIELD(characterLimit);
  t.FLAIL_FIELD(interactable);
  t.FLAIL_FIELD(fontSize);
  t.FLAIL_FIELD(textColor);
  t.FLAIL_FIELD(placeholderColor);
  t.FLAIL_FIELD(onEndEditTarget);
  t.FLAIL_FIELD(onEndEditMessage);
  t.property("isFocused", &InputField::isFocused);
  t.FLAIL_MESSAGE(SetText);
}

// ---- Joystick ----

void Joystick::release() {
  // touch_ and origin_ keep their old values; they mean something only while dragging_ is set.
  dragging_ = false;
  knob_ = {};
  axes_ = {};
}

namespace {
std::map<int, Joystick::KeySet>& keySets() {
  // Built on first use, so a set can be defined even during static initialisation.
  static std::map<int, Joystick::KeySet> sets;
  return sets;
}
}  // namespace

void Joystick::defineKeySet(int number, KeySet keys) { keySets()[number] = std::move(keys); }

const Joystick::KeySet& Joystick::keySetOf(int number) {
  static const KeySet everyKey{{Key::Left, Key::A}, {Key::Right, Key::D}, {Key::Up, Key::W}, {Key::Down, Key::S}};
  auto it = keySets().find(number);
  // The fallback is the built-in set, even if the game has redefined set 0: an undefined set 5
  // still gets every movement key and either gamepad.
  return it == keySets().end() ? everyKey : it->second;
}

Vec2 Joystick::keyAxes(const Input& in, int keySet) {
  const KeySet& set = keySetOf(keySet);
  auto held = [&](const std::vector<Key>& keys) {
    return std::any_of(keys.begin(), keys.end(), [&](Key k) { return in.keyHeld(k); });
  };
  // Opposite keys cancel. If left and right are held and nothing else, the result is zero and the
  // gamepad is asked next.
  Vec2 v{float(held(set.right)) - float(held(set.left)), float(held(set.up)) - float(held(set.down))};
  if (v == Vec2{}) {
    v = in.stick(set.pad < 0 ? 0 : set.pad);
    if (v == Vec2{} && set.pad < 0) v = in.stick(1);
  }
  // Only shortens: right and up together give (1,1), which becomes about (0.71,0.71), while a
  // half-tilted stick keeps its smaller length.
  if (v.length() > 1) v = v.normalized();
  return v;
}

int Joystick::padOf(int keySet) { return keySetOf(keySet).pad; }

void Joystick::Show() { shown_ = true; }

void Joystick::Hide() {
  shown_ = false;
  // Hiding in the middle of a drag must also zero the axes, since horizontal() and vertical()
  // return them without checking shown_.
  release();
}

void Joystick::Awake() { UiSystem::get(engine()).addJoystick(this); }
// shown_ is left alone, so a stick that was not hidden shows again when it is re-enabled.
void Joystick::OnDisable() { release(); }

void Joystick::reflect(TypeBuilder<Joystick>& t) {
  t.FLAIL_FIELD(hideOnRelease);
  t.FLAIL_FIELD(floating);
  t.FLAIL_FIELD(radius);
  t.FLAIL_FIELD(deadZone);
  t.FLAIL_FIELD(restPosition);
  t.FLAIL_FIELD(baseColor);
  t.FLAIL_FIELD(knobColor);
  t.FLAIL_FIELD(keySet);
  t.property("Horizontal", &Joystick::horizontal);
  t.property("Vertical", &Joystick::vertical);
  t.property("shown", &Joystick::shown);
  t.property("dragging", &Joystick::dragging);
  t.FLAIL_MESSAGE(Show);
  t.FLAIL_MESSAGE(Hide);
}

// ---- registration ----

void registerUiComponents(TypeRegistry& types) {
  // Canvas stands for the whole group: once it is registered, a repeated call does nothing.
  if (types.find("Canvas")) return;
  types.FLAIL_TYPE(Canvas);
  types.FLAIL_TYPE(UiRect);
  types.FLAIL_TYPE(UiImage);
  types.FLAIL_TYPE(UiText);
  types.FLAIL_TYPE(InputField);
  types.FLAIL_TYPE(Toggle);
  types.FLAIL_TYPE(Button);
  types.FLAIL_TYPE(Joystick);
  types.FLAIL_TYPE(UiFadeOver);
  types.FLAIL_TYPE(KeyboardHint);
}

bool isPointerOverUi(Engine& engine) {
  UiSystem* ui = UiSystem::of(engine);
  return ui && ui->pointerOverUi();
}

}  // namespace flail

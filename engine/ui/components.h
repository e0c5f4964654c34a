#pragma once
// Screen-space UI components. UiSystem (ui_system.h) lays them out, hands them the pointer and
// the keyboard, and draws them over the world.
//
// Layout. A root `Canvas` covers the whole screen. Its size in canvas units is the screen's size
// divided by its scale (see CanvasScale), so a canvas is always at least its reference size in
// the dimensions the scale mode keeps. Canvas units have their origin at the lower-left corner
// of the canvas and y up. Below a canvas, an object with a `UiRect` is placed inside its
// parent's rectangle; an object without one takes its parent's rectangle whole. The canvas
// object's own transform is not used; below it, an object's local position is the UiRect's
// offset (so moving an overlay object by its transform moves it, and moving it 999 units away
// hides it) and its local scale scales its own size about its pivot. Rotation is not used.
//
// Drawing: canvases in ascending sortingOrder (equal orders in creation order), each tree
// depth-first in child order, so later siblings draw over earlier ones. Inactive objects and
// disabled components draw nothing and take no input. Joysticks draw last, over every canvas.
//
// Input: every touch (the mouse's left button is one) is a press of its own. A touch that begins
// goes to the topmost object under it that is a raycast target (an image or text with
// `raycastTarget`, a button, a toggle, a text field) and from there to the first Button, Toggle
// or InputField up its parents. Buttons and toggles act when that touch lifts over them, while
// other touches do what they do (a thumb on a stick, another on a button); text fields take the
// focus on press. A touch that hits no control and begins in a joystick's area drags the
// joystick.
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/reflect.h"
#include "engine/render/text.h"

namespace flail {

class Input;
enum class Key;

class UiSystem;

// How a canvas follows the screen's size.
enum class CanvasScale {
  Fit,          // scale = min(screenW / referenceW, screenH / referenceH): the reference
                // rectangle always fits whole; the other direction gets extra room (default)
  MatchHeight,  // scale = screenH / referenceH: the height is always the reference height
  MatchWidth,   // scale = screenW / referenceW
};

// An axis-aligned rectangle. In canvas units: min is the lower-left corner (y up). In screen
// pixels: min is the top-left corner (y down).
struct UiBox {
  Vec2 min, max;
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class Canvas : public Component {
 public:
  float referenceWidth = 1280;
  float referenceHeight = 720;
  CanvasScale scaleMode = CanvasScale::Fit;
  int sortingOrder = 0;  // higher draws later, on top, and is hit first

  // Pixels per canvas unit on a screen of that size.
  float scaleFor(Vec2 screen) const;
  // The canvas's size in canvas units on a screen of that size.
  Vec2 sizeFor(Vec2 screen) const;

  void Awake() override;
  static void reflect(TypeBuilder<Canvas>& t);
};

// Placement inside the parent's rectangle, as fractions of it (0,0 lower left, 1,1 upper
// right). With anchorMin == anchorMax the rectangle is `size` big and its pivot sits at the
// anchor point plus the object's local position. With anchors apart it stretches: its size is
// the anchored span plus `size` (so size (0,0) with anchors (0,0)-(1,1) fills the parent, and
// (-20,-20) leaves a 10-unit margin), and the local position moves it from the point of the span
// its pivot names.
class UiRect : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 size{100, 100};      // canvas units
  Vec2 pivot{0.5f, 0.5f};   // the point of the rectangle the position places (0..1)

  // The rectangle inside `parent` (canvas units), offset by `offset` and scaled by `scale`.
  UiBox place(const UiBox& parent, Vec2 offset, Vec2 scale = {1, 1}) const;

  static void reflect(TypeBuilder<UiRect>& t);
};

// A picture or a plain coloured rectangle filling the object's rectangle.
class UiImage : public Component {
 public:
  SpriteRef sprite;            // none: a rectangle of `color`
  Color color;                 // the tint: multiplies the sprite's colours
  bool preserveAspect = false; // fit the sprite inside the rectangle without stretching it
  bool raycastTarget = true;   // blocks the pointer (counts for isPointerOverUi)

  void SetColor(Color c) { color = c; }
  static void reflect(TypeBuilder<UiImage>& t);
};

// A label.
class UiText : public Component {
 public:
  std::string text;
  float fontSize = 24;  // canvas units
  Color color{0.2f, 0.2f, 0.2f, 1};
  TextAnchor alignment = TextAnchor::MiddleCenter;  // where in the rectangle the text sits
  bool bold = false;
  bool raycastTarget = false;

  void SetText(const std::string& t) { text = t; }
  static void reflect(TypeBuilder<UiText>& t);
};

// The message a button or toggle sends: `message` to every component of `target` (the control's
// own object when no target is set). An empty message sends nothing.
enum class UiArgType { None, Int, Float, Bool, String };

class Button : public Component {
 public:
  Ref<GameObject> target;
  std::string message;
  UiArgType argType = UiArgType::None;
  std::string argument;  // the argument as text: "3", "0.5", "true", "b_shop"
  bool interactable = true;
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};   // multiplies the image while pressed
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};  // while not interactable

  // The argument as a message argument. Throws FieldError naming the object when the text does
  // not read as argType.
  MessageArg argumentValue() const;
  // What a press and release over the button does.
  void click();
  // Pressed and the pointer still over it (drawn with pressedColor).
  bool pressed() const { return pressed_; }

  void Awake() override;  // checks the argument
  static void reflect(TypeBuilder<Button>& t);

 private:
  friend class UiSystem;
  bool pressed_ = false;
};

// An on/off switch. `graphic` (the checkmark object) is shown exactly while isOn; without one
// the toggle draws its own box with a check. A tap flips it and sends `message` with the new
// value (a bool) to `target`.
class Toggle : public Component {
 public:
  bool isOn = false;
  bool interactable = true;
  Ref<GameObject> graphic;
  Ref<GameObject> target;
  std::string message;
  Color boxColor{1, 1, 1, 1};
  Color checkColor{0.15f, 0.15f, 0.15f, 1};

  // Sets the state; sends the message when it changed and `notify` is set.
  void setIsOn(bool on, bool notify = true);
  void SetIsOn(bool on) { setIsOn(on); }

  void Awake() override;
  void LateUpdate() override;  // keeps the graphic in step with isOn written directly
  static void reflect(TypeBuilder<Toggle>& t);

 private:
  void showGraphic();
};

// A single-line text field. A press on it gives it the focus (and starts the keyboard / IME);
// while focused it takes the typed text and erases a character (a code point) per Backspace;
// Enter or a press anywhere else ends the edit, which sends `onEndEditMessage` with the text to
// `onEndEditTarget` (the field's own object when none). Line breaks and other control
// characters are never taken. `characterLimit` counts characters; 0 is no limit.
class InputField : public Component {
 public:
  std::string text;
  std::string placeholder;  // shown, greyed, while the text is empty
  int characterLimit = 0;
  bool interactable = true;
  float fontSize = 28;  // canvas units
  Color textColor{0.1f, 0.1f, 0.1f, 1};
  Color placeholderColor{0.5f, 0.5f, 0.5f, 1};
  Ref<GameObject> onEndEditTarget;
  std::string onEndEditMessage;

  // Replaces the text (cut to the limit). Does not end or start an edit.
  void SetText(const std::string& t);
  // Replaces the text whatever its length: a message the game writes into the field, not the
  // player's typing. A text wider than the field is drawn smaller so that it fits.
  void ShowMessage(const std::string& t);
  bool isFocused() const { return focused_; }
  // What the field does with a frame's keyboard while focused.
  void type(const std::string& utf8);
  void erase(int characters);

  void OnDisable() override;  // loses the focus without ending the edit
  static void reflect(TypeBuilder<InputField>& t);

 private:
  friend class UiSystem;
  bool focused_ = false;
};

// A text that names keyboard keys ("E" over a drop button): its UiText shows only once a key
// of the keyboard has been pressed this session; on a touch screen it stays hidden.
class KeyboardHint : public Component {
 public:
  void Awake() override { Update(); }
  void OnEnable() override { Update(); }
  void Update() override;
  bool shown() const { return shown_; }
  static void reflect(TypeBuilder<KeyboardHint>& t) { t.property("shown", &KeyboardHint::shown); }

 private:
  bool shown_ = false;
};

// Fades a control that lies over the play: while any of `targets` (an object or one of the
// objects below it, seen through the main camera) shows inside the object's rectangle, grown by
// `margin` canvas units each way, the object's UiImage and the UiImages and UiTexts below it fade
// to `fadedAlpha` of their own alpha; once none does they come back. The change eases at
// `fadeRate` of the whole way a second, on unscaled time (a paused fight fades too). Only the
// looks change: the control still takes its presses. A drop button over a fighter pinned at the
// wall behind it lets the fight be seen.
class UiFadeOver : public Component {
 public:
  std::vector<Ref<GameObject>> targets;
  float margin = 0;
  float fadedAlpha = 0.3f;
  float fadeRate = 6;

  // 1 shown in full, fadedAlpha faded: the alpha factor of this frame.
  float factor() const { return factor_; }
  // Whether a target shows inside the grown rectangle now.
  bool covering() const;

  void Start() override;
  void LateUpdate() override;
  static void reflect(TypeBuilder<UiFadeOver>& t);

 private:
  struct Graphic {
    Ref<GameObject> object;
    float imageAlpha = -1, textAlpha = -1;  // their own alphas, taken at start; -1: none
  };
  void collect(GameObject* o);
  void apply();
  std::vector<Graphic> graphics_;
  float factor_ = 1;
};

// The on-screen joystick: a round base and a knob drawn in screen space. Its axes run from -1 to
// 1 (right and up positive) and read 0 while it is hidden, inactive or untouched.
//
// Touch: a touch that begins in its area (and on no other control) drags it, and only that
// touch; so does a touch already down in its area when it appears (shown or made active after it
// was not: a thumb held on the screen through a fight's countdown steers as soon as the stick
// shows), unless that touch presses a control or drags another stick. Then the knob follows it up to the base's edge until it lifts, the axes are the knob's
// offset divided by the radius, and other fingers meanwhile press buttons or drag another stick.
// The area is the object's rectangle when it sits below a canvas, else the lower-left region of
// the screen (the left half, below the top quarter). A `floating` joystick moves its base to
// where the touch began; otherwise the base stays at its rest place (the rectangle's centre,
// or `restPosition` as fractions of the screen from its lower-left corner).
// Keys and gamepads: while not dragged, the keys of its `keySet` give the axes (diagonals have
// length 1), and without keys its gamepad's left stick. The key sets are the game's (two sticks
// on one screen split the keys and the screen between them); set 0, unless the game defines it,
// takes every movement key and the first gamepad (the second while the first rests).
// `hideOnRelease`: the joystick is drawn only while it is dragged. Hide() / Show() take it off
// the screen (and out of play) and back.
class Joystick : public Component {
 public:
  bool hideOnRelease = false;
  bool floating = true;
  float radius = 110;      // the base's radius: canvas units below a canvas, else pixels of a
                           // 720-pixel-high screen (scaled with the screen's height)
  float deadZone = 0.08f;  // fraction of the radius that still reads 0
  Vec2 restPosition{0.16f, 0.28f};
  Color baseColor{1, 1, 1, 0.22f};
  Color knobColor{1, 1, 1, 0.55f};
  // The number of the key set that steers it (defineKeySet).
  int keySet = 0;
  struct KeySet {
    std::vector<Key> left, right, up, down;  // any one of them held steers that way
    int pad = -1;            // the gamepad whose stick steers (0 or 1); -1: the first, or the
                             // second while the first rests
    bool rightHalf = false;  // without a canvas its touch area is the screen's right half (else the left)
  };
  // The game's key sets, by number, for the whole process (before any scene loads).
  static void defineKeySet(int number, KeySet keys);
  // The set of that number; one nobody defined is set 0's default.
  static const KeySet& keySetOf(int number);
  // The axes the keys (and the gamepads) of `keySet` give in this frame's input.
  static Vec2 keyAxes(const Input& in, int keySet);
  // The gamepad of `keySet` (0 or 1), or -1 for either.
  static int padOf(int keySet);

  float horizontal() const { return axes_.x; }
  float vertical() const { return axes_.y; }
  Vec2 direction() const { return axes_; }
  bool dragging() const { return dragging_; }
  // The touch dragging it (while dragging()).
  int64_t touchId() const { return touch_; }
  // Shown (not hidden by Hide()) and active.
  bool shown() const { return shown_ && isActiveAndEnabled(); }
  // Drawn this frame: shown, and dragged or not hiding on release.
  bool drawn() const { return shown() && (dragging_ || !hideOnRelease); }

  void Show();
  void Hide();

  void Awake() override;
  void OnDisable() override;
  static void reflect(TypeBuilder<Joystick>& t);

 private:
  friend class UiSystem;
  void release();
  bool shown_ = true;
  bool wasShown_ = false;  // shown in the last frame's input (a stick that appears takes a held touch)
  bool dragging_ = false;
  int64_t touch_ = 0;  // the touch dragging it
  Vec2 origin_{};  // screen pixels: the base's centre while dragged
  Vec2 knob_{};    // the knob's offset from the base centre, in radii, y up
  Vec2 axes_{};
};

}  // namespace flail

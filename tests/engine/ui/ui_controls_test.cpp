// Canvas layout at several screen sizes, and the controls: buttons, toggles, text fields, the
// pointer-over-UI test, what gets drawn, and a control that fades while the play shows behind it.
#include <functional>
#include <optional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/text.h"
#include "ui_fixture.h"

namespace flail {
namespace {

using test::Receiver;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The tolerance of 0.05 px leaves room for expected corners written to two decimals, such as
// 981.33 for 981.3333. The checks are non-fatal, so one wrong box reports each of its bad edges,
// and an enclosing SCOPED_TRACE names the case.
void expectBox(const UiBox& b, Vec2 min, Vec2 max) {
  EXPECT_NEAR(b.min.x, min.x, 0.05f);
  EXPECT_NEAR(b.min.y, min.y, 0.05f);
  EXPECT_NEAR(b.max.x, max.x, 0.05f);
  EXPECT_NEAR(b.max.y, max.y, 0.05f);
}

// ---- layout ----

class Layout : public test::UiTest {};

// A box in the lower-right corner (10 units in from both edges) and a panel filling the canvas
// less a 10-unit margin, on screens of other sizes and shapes.
TEST_F(Layout, CanvasScalesWithTheScreen) {
  // The expected corners are in screen pixels with y growing downwards, while anchors and offsets
  // count y upwards: anchor {1, 0} is the lower-right corner, and an offset of 10 in y puts the
  // box's lower edge at 720 - 10 = 710.
  struct Case {
    const char* what;
    Vec2 screen;
    CanvasScale mode;
    float scale;
    Vec2 cornerMin, cornerMax;  // pixels
  };
  // Fit takes the smaller of the two screen-to-reference ratios: 1920 x 720 gives min(1.5, 1) = 1.
  // With MatchHeight on 1280 x 1024 the scale is 1024 / 720 = 1.4222, so the box's left edge is
  // 1280 - 210 * 1.4222 = 981.33 and its top is 1024 - 110 * 1.4222 = 867.56.
  const Case cases[] = {
      {"reference size", {1280, 720}, CanvasScale::Fit, 1, {1070, 610}, {1270, 710}},
      {"twice the reference", {2560, 1440}, CanvasScale::Fit, 2, {2140, 1220}, {2540, 1420}},
      {"wider: fit keeps the height", {1920, 720}, CanvasScale::Fit, 1, {1710, 610}, {1910, 710}},
      {"taller: fit keeps the width", {1280, 1024}, CanvasScale::Fit, 1, {1070, 914}, {1270, 1014}},
      {"taller, matching the height", {1280, 1024}, CanvasScale::MatchHeight, 1024.0f / 720, {981.33f, 867.56f}, {1265.78f, 1009.78f}},
      {"half size, matching the width", {640, 480}, CanvasScale::MatchWidth, 0.5f, {535, 425}, {635, 475}},
  };
  GameObject* c = canvas();
  GameObject* corner = rect(c, "corner", {1, 0}, {200, 100}, {-10, 10}, {1, 0});
  GameObject* panel = engine.createObject("panel", c);
  auto* pr = panel->addComponent<UiRect>();
  // With the anchors on opposite corners, size is added to the stretched span instead of being the
  // size itself: -20 leaves 10 units free on each side at whatever size the canvas has.
  pr->anchorMin = {0, 0};
  pr->anchorMax = {1, 1};
  pr->size = {-20, -20};
  // One object tree serves the whole table. Screen size and scale mode change in place and no
  // frame runs before nodeOf, so the node has to be worked out from the current values.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    ui->setScreenSize(k.screen);
    c->getComponent<Canvas>()->scaleMode = k.mode;
    auto n = ui->nodeOf(corner);
    // A fatal check, because the lines below dereference the optional.
    ASSERT_TRUE(n.has_value());
    EXPECT_NEAR(n->scale, k.scale, 1e-4);
    expectBox(n->screenRect, k.cornerMin, k.cornerMax);
    auto p = ui->nodeOf(panel);
    expectBox(p->screenRect, Vec2(10, 10) * k.scale, k.screen - Vec2(10, 10) * k.scale);
    // The canvas size is the screen measured in canvas units, so it changes with the scale: at
    // 1280 x 1024 matching the height it is 1280 / 1.4222 = 900 units wide, not the reference
    // 1280.
    EXPECT_NEAR(p->canvasSize.x * k.scale, k.screen.x, 0.01f);
  }
}

// Children are placed in their parent's rectangle; the object's local position moves it (and
// moving it far away takes it off the screen); its local scale scales its own size.
TEST_F(Layout, ChildrenFollowTheirParentAndTheirTransform) {
  GameObject* c = canvas();
  GameObject* panel = rect(c, "panel", {0.5f, 0.5f}, {400, 200}, {100, 0});  // (540..940, 260..460) px
  GameObject* icon = rect(panel, "icon", {0, 1}, {50, 50}, {0, 0}, {0, 1});  // the panel's top-left corner
  expectBox(ui->nodeOf(panel)->screenRect, {540, 260}, {940, 460});
  expectBox(ui->nodeOf(icon)->screenRect, {540, 260}, {590, 310});
  // The size doubles around the pivot. The icon's pivot is its top-left corner, so (540, 260)
  // stays put and only the far corner moves, from (590, 310) to (640, 360).
  icon->transform().setLocalScale({2, 2, 1});
  expectBox(ui->nodeOf(icon)->screenRect, {540, 260}, {640, 360});
  // Positive y is up, so 999 units puts the panel's centre at 360 - 999 = -639 px. The icon has no
  // position of its own that changed; it leaves the screen because its parent did.
  panel->transform().setLocalPosition({100, 999, 0});
  EXPECT_LT(ui->nodeOf(icon)->screenRect.max.y, 0);
  // Without a UiRect an object takes its parent's rectangle.
  GameObject* group = engine.createObject("group", panel);
  // The offset given to rect() and the local position are the same value: writing {100, 0} back
  // restores the panel's first box instead of adding another 100 to it.
  panel->transform().setLocalPosition({100, 0, 0});
  expectBox(ui->nodeOf(group)->screenRect, {540, 260}, {940, 460});
  // Inactive objects and objects outside any canvas are not laid out.
  panel->setActive(false);
  EXPECT_FALSE(ui->nodeOf(icon).has_value());
  EXPECT_FALSE(ui->nodeOf(engine.createObject("loose")).has_value());
}

// What one object's node says is what the whole layout says about it, in every kind of tree:
// canvases of several orders, a canvas inside a canvas, a disabled canvas, an inactive branch,
// a disabled UiRect, scaled and moved rectangles, the canvas object itself.
TEST_F(Layout, EachObjectsNodeIsItsPlaceInTheWholeLayout) {
  // The tree is built once and then laid out at three screen sizes. Each branch is there for one
  // way in which looking up a single object could differ from walking the whole tree, so a new
  // layout rule deserves a branch here too.
  GameObject* front = canvas("front", 2);
  GameObject* back = canvas("back", -1);
  back->getComponent<Canvas>()->scaleMode = CanvasScale::MatchWidth;
  GameObject* panel = rect(back, "panel", {0.25f, 0.75f}, {300, 120}, {15, -40});
  panel->transform().setLocalScale({1.5f, 0.5f, 1});
  GameObject* inner = rect(panel, "inner", {1, 0}, {40, 40}, {-5, 5}, {1, 0});
  GameObject* stretched = engine.createObject("stretched", panel);
  auto* sr = stretched->addComponent<UiRect>();
  sr->anchorMin = {0, 0};
  sr->anchorMax = {1, 1};
  sr->size = {-10, -30};
  GameObject* plain = engine.createObject("plain", inner);
  GameObject* nested = rect(front, "nested", {0.5f, 0}, {500, 200}, {0, 100});
  nested->addComponent<Canvas>();
  GameObject* inNested = rect(nested, "inNested", {0, 0}, {60, 60}, {}, {0, 0});
  GameObject* offRect = rect(front, "offRect", {1, 1}, {80, 80});
  // Turning off the UiRect component is not the same as deactivating the object: the object stays
  // in the layout with its parent's rectangle, and its child is placed in that.
  offRect->getComponent<UiRect>()->setEnabled(false);
  GameObject* offChild = rect(offRect, "offChild", {0, 0}, {10, 10});
  GameObject* hidden = rect(front, "hidden", {0.5f, 0.5f}, {10, 10});
  GameObject* underHidden = rect(hidden, "underHidden", {0.5f, 0.5f}, {5, 5});
  hidden->setActive(false);
  GameObject* off = canvas("off");
  off->getComponent<Canvas>()->setEnabled(false);
  GameObject* underOff = rect(off, "underOff", {0.5f, 0.5f}, {10, 10});
  // This child has a UiRect but no Canvas above it, so it must be absent from the layout and from
  // nodeOf alike.
  GameObject* loose = rect(engine.createObject("loose"), "looseChild", {0.5f, 0.5f}, {10, 10});
  const GameObject* objects[] = {front, back, panel, inner, stretched, plain, nested, inNested, offRect,
                                 offChild, hidden, underHidden, off, underOff, loose};
  for (Vec2 screen : {Vec2{1280, 720}, Vec2{1000, 1000}, Vec2{2400, 1080}}) {
    ui->setScreenSize(screen);
    std::vector<UiNode> all = ui->layout();
    for (const GameObject* o : objects) {
      SCOPED_TRACE(o->name() + " on " + std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
      // Stays null when the layout does not list the object, which is the expected result for the
      // hidden, switched-off and loose branches. The first entry found is the one compared.
      const UiNode* inLayout = nullptr;
      for (const UiNode& n : all)
        if (n.object == o && !inLayout) inLayout = &n;
      std::optional<UiNode> node = ui->nodeOf(o);
      // Both ways must agree on whether the object is laid out at all. Past this check a missing
      // node means a missing layout entry too, so skipping the object loses nothing and inLayout
      // can be dereferenced.
      ASSERT_EQ(node.has_value(), inLayout != nullptr);
      if (!node) continue;
      EXPECT_EQ(node->canvas, inLayout->canvas);
      // Compared exactly, without a tolerance: both ways have to arrive at the same floats, so a
      // sum done in another order in one of them can already fail here.
      EXPECT_EQ(node->scale, inLayout->scale);
      EXPECT_EQ(node->canvasSize, inLayout->canvasSize);
      for (auto [a, b] : {std::pair{node->canvasRect, inLayout->canvasRect}, {node->screenRect, inLayout->screenRect}}) {
        EXPECT_EQ(a.min, b.min);
        EXPECT_EQ(a.max, b.max);
      }
    }
  }
  // The loop proves agreement, and two ways that are wrong together would still agree. These lines
  // pin down which objects must be left out and which must be in.
  EXPECT_FALSE(ui->nodeOf(underHidden).has_value());
  EXPECT_FALSE(ui->nodeOf(underOff).has_value());
  EXPECT_TRUE(ui->nodeOf(inNested).has_value()) << "a canvas inside a canvas is laid out as part of it";
}

// ---- buttons ----

class Buttons : public test::UiTest {
 protected:
  // A 200 x 100 button in the middle of the screen: (540..740, 310..410) px.
  Button* button(const std::string& message, UiArgType type = UiArgType::None, const std::string& arg = "") {
    GameObject* b = rect(root, "b_button", {0.5f, 0.5f}, {200, 100});
    // The object is inactive while the components are added and their fields filled, so the button
    // does not come alive with an empty message or argument.
    b->setActive(false);
    b->addComponent<UiImage>();
    auto* btn = b->addComponent<Button>();
    btn->target = &target->gameObject();
    btn->message = message;
    btn->argType = type;
    btn->argument = arg;
    // Activation is where the argument is read as its type. A text that does not read makes this
    // call throw FieldError, which the error test below relies on.
    b->setActive(true);
    return btn;
  }
  // These initializers run while the fixture is being constructed, in the order written, so the
  // canvas and the receiver exist before a test body asks for a button.
  GameObject* root = canvas();
  Receiver* target = receiver();
};

TEST_F(Buttons, AReleaseOverTheButtonSendsItsMessageWithItsArgument) {
  struct Case { const char* message; UiArgType type; const char* arg; const char* call; };
  const Case cases[] = {
      {"Hit", UiArgType::None, "", "Hit"},
      {"Pick", UiArgType::String, "b_shop", "Pick:b_shop"},
      {"Count", UiArgType::Int, "-3", "Count:-3"},
      {"Ratio", UiArgType::Float, "0.5", "Ratio:0.500000"},
      {"Flag", UiArgType::Bool, "false", "Flag:false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    target->calls.clear();
    Button* b = button(c.message, c.type, c.arg);
    // Inside the button's box (540..740, 310..410). The checks between press and release show that
    // the press merely arms the button; the message belongs to the release.
    press({600, 350});
    EXPECT_THAT(target->calls, IsEmpty()) << "nothing on the press itself";
    EXPECT_TRUE(b->pressed());
    release();
    EXPECT_THAT(target->calls, ElementsAre(c.call));
    EXPECT_FALSE(b->pressed());
    // The next case puts its button on the same pixels, so the old one is destroyed and a frame is
    // run first; otherwise two buttons would compete for the press.
    engine.destroy(&b->gameObject());
    frame();
  }
}

TEST_F(Buttons, OnlyAPressAndReleaseBothOnTheButtonClick) {
  button("Hit");
  press({600, 350});
  // x = 900 is past the button's right edge at 740. The first gesture starts on the button and
  // ends off it, the second the other way round; neither may send anything.
  moveTo({900, 350});  // slid off
  release();
  press({900, 350});
  moveTo({600, 350});  // slid on
  release();
  EXPECT_THAT(target->calls, IsEmpty());
  press({600, 350});
  moveTo({900, 350});
  // Leaving the button while holding does not cancel the press. What counts is where the pointer
  // is at the release, so coming back still clicks, once.
  moveTo({610, 360});  // and back
  release();
  EXPECT_THAT(target->calls, ElementsAre("Hit"));
}

TEST_F(Buttons, ANonInteractableOrHiddenButtonDoesNothing) {
  Button* b = button("Hit");
  b->interactable = false;
  tap({600, 350});
  b->interactable = true;
  // The press lands on a working button, which is then hidden while still held. The release that
  // follows must not send the message from an inactive object.
  press({600, 350});
  b->gameObject().setActive(false);
  release();
  EXPECT_THAT(target->calls, IsEmpty());
}

// Frames without a press do not lay the screen out; a button moved, resized, hidden or shown
// between them takes the next press where it is then.
TEST_F(Buttons, AButtonChangedBetweenQuietFramesTakesThePressWhereItIsNow) {
  Button* b = button("Hit");
  GameObject* o = &b->gameObject();
  struct Case {
    const char* what;
    std::function<void()> change;
    Vec2 at;
    bool clicks;
  };
  // The cases build on each other and must keep their order. The move to x = 300 puts the button
  // at 840..1040, so 600 misses and 900 hits; widening it to 800 there gives 540..1340, which
  // takes in 600 again.
  const Case cases[] = {
      {"where it stands", [] {}, {600, 350}, true},
      {"moved by its transform: the old place", [&] { o->transform().setLocalPosition({300, 0, 0}); }, {600, 350}, false},
      {"moved by its transform: the new place", [] {}, {900, 350}, true},
      {"grown by its rectangle", [&] { o->getComponent<UiRect>()->size = {800, 100}; }, {600, 350}, true},
      {"hidden", [&] { o->setActive(false); }, {900, 350}, false},
      {"shown again", [&] { o->setActive(true); }, {900, 350}, true},
      {"its rectangle turned off: it fills the canvas", [&] { o->getComponent<UiRect>()->setEnabled(false); }, {50, 50}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    target->calls.clear();
    // Quiet frames run before and after the change, so a layout kept from an earlier frame would
    // be out of date by the time of the tap and would send the press to the old place.
    frame();
    c.change();
    frame();
    frame();
    tap(c.at);
    EXPECT_EQ(target->calls.size(), c.clicks ? 1u : 0u);
  }
}

TEST_F(Buttons, WithoutATargetTheButtonTalksToItsOwnObject) {
  Button* b = button("Hit");
  // The target is cleared after the button became active, so the fallback to the button's own
  // object has to be decided when the message is sent, not once at activation.
  b->target.reset();
  Receiver* own = b->gameObject().addComponent<Receiver>();
  tap({600, 350});
  EXPECT_THAT(own->calls, ElementsAre("Hit"));
  EXPECT_THAT(target->calls, IsEmpty());
}

// The topmost raycast target takes the press: later siblings over earlier ones, a higher canvas
// over a lower one; a picture inside a button passes its press to the button.
TEST_F(Buttons, TheTopmostTargetTakesThePress) {
  Button* b = button("Hit");
  // The icon is itself a raycast target and lies above its parent, so it is what the press hits;
  // the click arrives because the press is handed up the parents to the Button.
  GameObject* icon = rect(&b->gameObject(), "icon", {0.5f, 0.5f}, {40, 40});
  icon->addComponent<UiImage>();
  tap({640, 360});  // on the icon
  EXPECT_THAT(target->calls, ElementsAre("Hit"));

  // The cover spans 590..690, 310..410 and so lies over the tapped point. It is a sibling, not a
  // child, of the button: it takes the press and has no Button above it to pass it to.
  GameObject* cover = rect(root, "cover", {0.5f, 0.5f}, {100, 100});  // a later sibling
  cover->addComponent<UiImage>();
  tap({640, 360});
  EXPECT_THAT(target->calls, ElementsAre("Hit")) << "covered";
  // With raycastTarget off the image is skipped by the hit test and the press reaches what lies
  // beneath it, here the button's icon again.
  cover->getComponent<UiImage>()->raycastTarget = false;
  tap({640, 360});
  EXPECT_THAT(target->calls, ElementsAre("Hit", "Hit"));

  GameObject* top = canvas("Overlay", 5);  // made later, but drawn earlier if its order were lower
  GameObject* shield = rect(top, "shield", {0.5f, 0.5f}, {1280, 720});
  shield->addComponent<UiImage>();
  // The shield fills the reference screen, so its canvas decides alone who gets the tap. At -1 it
  // lies under the button's canvas although it was made later; at 1 it lies above. Sorting order
  // therefore outranks creation order.
  top->getComponent<Canvas>()->sortingOrder = -1;
  tap({640, 360});
  EXPECT_THAT(target->calls, ElementsAre("Hit", "Hit", "Hit")) << "the lower canvas is under the button";
  top->getComponent<Canvas>()->sortingOrder = 1;
  tap({640, 360});
  EXPECT_EQ(target->calls.size(), 3u) << "the higher canvas shields it";
}

TEST_F(Buttons, AnArgumentThatDoesNotReadIsAnErrorNamingTheButton) {
  struct Case { UiArgType type; const char* arg; };
  // Four ways to fail: not a number, a number too large for a 32-bit int, an empty text for a
  // float, and a word that is not a boolean.
  const Case cases[] = {{UiArgType::Int, "x3"}, {UiArgType::Int, "99999999999"}, {UiArgType::Float, ""}, {UiArgType::Bool, "yes"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    try {
      button("Count", c.type, c.arg);
      // Reached when the button was activated without an exception. FAIL ends the test at once.
      FAIL() << "accepted";
    } catch (const FieldError& e) {
      EXPECT_THAT(e.what(), HasSubstr("Canvas/b_button"));
      // The message must quote the argument as it was given, so an empty one shows up as a pair of
      // quotes instead of vanishing from the text.
      EXPECT_THAT(e.what(), HasSubstr(std::string("\"") + c.arg + "\""));
    }
  }
}

// ---- toggles ----

class Toggles : public test::UiTest {
 protected:
  void SetUp() override {
    GameObject* t = rect(root, "isAd", {0.5f, 0.5f}, {60, 60});  // (610..670, 330..390)
    check = rect(t, "Checkmark", {0.5f, 0.5f}, {40, 40});
    check->addComponent<UiImage>();
    // The toggle is filled in while inactive, as with the buttons. The checkmark is an active
    // child until then; activation brings it in line with isOn, which is why the first test finds
    // it hidden without having run a frame.
    t->setActive(false);
    toggle = t->addComponent<Toggle>();
    toggle->graphic = check;
    toggle->target = &target->gameObject();
    toggle->message = "Flag";
    t->setActive(true);
  }
  GameObject* root = canvas();
  Receiver* target = receiver();
  GameObject* check = nullptr;
  Toggle* toggle = nullptr;
};

TEST_F(Toggles, ATapFlipsItShowsTheCheckAndSendsTheNewValue) {
  EXPECT_FALSE(check->activeSelf()) << "off at start: no check";
  tap({640, 360});
  EXPECT_TRUE(toggle->isOn);
  EXPECT_TRUE(check->activeSelf());
  tap({640, 360});  // on the checkmark: it is the toggle's own child
  EXPECT_FALSE(toggle->isOn);
  EXPECT_FALSE(check->activeSelf());
  EXPECT_THAT(target->calls, ElementsAre("Flag:true", "Flag:false"));
}

TEST_F(Toggles, StateSetByCodeShowsWithoutSendingAndNonInteractableIgnoresTaps) {
  // A direct write runs no code of the toggle, so the checkmark catches up on the next frame.
  toggle->isOn = true;  // written directly, as a start-up routine does
  frame();
  EXPECT_TRUE(check->activeSelf());
  // SetIsOn takes effect at once, without a frame, and does send the message. The single
  // "Flag:false" in the list also shows that the direct write above sent nothing.
  engine.sendMessage(&toggle->gameObject(), "SetIsOn", false);
  EXPECT_FALSE(check->activeSelf());
  EXPECT_THAT(target->calls, ElementsAre("Flag:false"));
  toggle->interactable = false;
  tap({640, 360});
  EXPECT_FALSE(toggle->isOn);
}

// ---- text fields ----

class Fields : public test::UiTest {
 protected:
  void SetUp() override {
    GameObject* f = rect(root, "InputField2", {0.5f, 0.5f}, {300, 60});  // (490..790, 330..390)
    field = f->addComponent<InputField>();
    field->onEndEditTarget = &target->gameObject();
    field->onEndEditMessage = "Ended";
  }
  // Hands over text, backspaces and Enter before one single frame, so the field gets them
  // together. It applies the text first, then the erasing, then the end of the edit.
  void type(const std::string& s, int backspaces = 0, bool enter = false) {
    input->typeText(s);
    for (int i = 0; i < backspaces; ++i) input->pressBackspace();
    if (enter) {
      // The key goes down and up again before the frame runs, so the press has to be noticed
      // although the key is no longer held by then.
      input->setKey(Key::Enter, true);
      input->setKey(Key::Enter, false);
    }
    frame();
  }
  GameObject* root = canvas();
  Receiver* target = receiver();
  InputField* field = nullptr;
};

TEST_F(Fields, ATapFocusesAndTheFieldTakesTypedTextAndBackspaces) {
  // Typed before the field has the focus: the text is dropped, not kept for the tap that follows.
  type("ignored");
  EXPECT_EQ(field->text, "");
  tap({640, 360});
  EXPECT_TRUE(field->isFocused());
  EXPECT_TRUE(input->textInputWanted());
  type("名字");
  type("ab\n\tc");
  EXPECT_EQ(field->text, "名字abc") << "no control characters";
  type("", 2);
  EXPECT_EQ(field->text, "名字a");
  // The first backspace takes the letter, the second the character before it, which is three bytes
  // in UTF-8. Erasing by byte would leave a broken sequence behind.
  type("", 2);
  EXPECT_EQ(field->text, "名") << "a backspace removes a whole character";
  // More backspaces than characters: erasing stops at the empty text.
  type("", 5);
  EXPECT_EQ(field->text, "");
  EXPECT_THAT(target->calls, IsEmpty());
}

TEST_F(Fields, EnterOrAPressElsewhereEndsTheEdit) {
  tap({640, 360});
  type("Иван", 0, true);
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(input->textInputWanted());
  EXPECT_THAT(target->calls, ElementsAre("Ended:Иван"));
  // The edit has ended, so this letter goes nowhere and the text stays as it was sent.
  type("x");
  EXPECT_EQ(field->text, "Иван");

  // Taking the focus again keeps the text, so the "!" is added to it and the second message
  // carries the whole text, not just the new part.
  tap({640, 360});
  type("!");
  // The press alone ends the edit; the message is already there before the release.
  press({100, 100});  // outside
  EXPECT_FALSE(field->isFocused());
  EXPECT_THAT(target->calls, ElementsAre("Ended:Иван", "Ended:Иван!"));
  release();
  frame();
  EXPECT_FALSE(input->textInputWanted());
}

TEST_F(Fields, TheLimitCountsCharacters) {
  field->characterLimit = 3;
  tap({640, 360});
  // Four characters of three bytes each: the limit of 3 keeps three whole characters, nine bytes,
  // and drops the fourth.
  type("你好世界");
  EXPECT_EQ(field->text, "你好世");
  type("a", 1);  // full: the letter is refused, then one character erased
  EXPECT_EQ(field->text, "你好");
  // Text set by message is cut to the limit as well, from "abcdef" to "abc", and replaces what was
  // there instead of being appended.
  engine.sendMessage(&field->gameObject(), "SetText", std::string("abcdef"));
  EXPECT_EQ(field->text, "abc");
  EXPECT_TRUE(field->isFocused()) << "SetText does not end the edit";
  EXPECT_THAT(target->calls, IsEmpty());
}

TEST_F(Fields, AFieldThatGoesAwayLosesTheFocusQuietly) {
  tap({640, 360});
  // Deactivation drops the focus without sending the end-edit message, unlike Enter or a press
  // elsewhere. Coming back later does not restore the focus, so the "x" typed then is ignored.
  field->gameObject().setActive(false);
  frame();
  EXPECT_FALSE(field->isFocused());
  EXPECT_FALSE(input->textInputWanted());
  EXPECT_THAT(target->calls, IsEmpty());
  field->gameObject().setActive(true);
  type("x");
  EXPECT_EQ(field->text, "");
}

TEST_F(Fields, NonInteractableDoesNotTakeTheFocus) {
  field->interactable = false;
  tap({640, 360});
  EXPECT_FALSE(field->isFocused());
}

// ---- pointer over UI ----

TEST_F(Layout, PointerOverUiMeansOverAControl) {
  EXPECT_FALSE(isPointerOverUi(engine));
  GameObject* c = canvas();
  GameObject* img = rect(c, "panel", {0.5f, 0.5f}, {200, 100});  // (540..740, 310..410)
  img->addComponent<UiImage>();
  GameObject* label = rect(c, "t_label", {0, 1}, {200, 50}, {}, {0, 1});  // (0..200, 0..50)
  label->addComponent<UiText>()->text = "hi";
  struct Case { Vec2 at; bool over; };
  // The top-left edge belongs to the box, so (540, 310) counts as over it while one pixel further
  // left does not. (100, 25) lies on the label: a text by itself does not count as a control.
  for (Case k : {Case{{640, 360}, true}, Case{{540, 310}, true}, Case{{539, 360}, false}, Case{{100, 25}, false}}) {
    moveTo(k.at);
    EXPECT_EQ(isPointerOverUi(engine), k.over) << k.at.x << "," << k.at.y;
  }
  moveTo({640, 360});
  // The pointer stays still from here on and no frame is run, so each answer has to follow from
  // the present state of the objects and not from the last pointer move.
  img->getComponent<UiImage>()->raycastTarget = false;
  EXPECT_FALSE(isPointerOverUi(engine));
  img->getComponent<UiImage>()->raycastTarget = true;
  c->setActive(false);
  EXPECT_FALSE(isPointerOverUi(engine));
  c->setActive(true);
  EXPECT_TRUE(isPointerOverUi(engine));

  // An engine with an empty type registry and no UI set up: the question must be answered with
  // false instead of needing the UI system.
  TypeRegistry other;
  Engine bare{other};
  EXPECT_FALSE(isPointerOverUi(bare)) << "no UI at all";
}

// ---- drawing ----

struct Recorder : Renderer {
  struct Text { std::string text; TextStyle style; Vec2 at; };
  std::vector<std::vector<ColorVertex>> triangles;
  std::vector<Text> texts;
  struct MeshDraw { const Mesh* mesh; Xform2D xf; Color tint; Space space; };
  std::vector<MeshDraw> meshes;
  void beginFrame(Color) override {}
  // Fixed at 1280 x 720 even where a test gives the UI a screen of 2560 x 1440: the UI's layout
  // follows its own setScreenSize, not these values.
  int width() const override { return 1280; }
  int height() const override { return 720; }
  void drawMesh(const Mesh& m, const Xform2D& xf, Color tint, Space space) override { meshes.push_back({&m, xf, tint, space}); }
  void drawLine(Vec2, Vec2, float, float, Color, Color, Space) override {}
  void drawText(std::string_view t, const TextStyle& s, const Xform2D& xf, Space space) override {
    // UI text must be drawn in screen space. Checked here, so each test that draws through a
    // Recorder checks it as well.
    EXPECT_EQ(space, Space::Screen);
    texts.push_back({std::string(t), s, xf.position});
  }
  void drawTriangles(std::span<const ColorVertex> v, Space space) override {
    EXPECT_EQ(space, Space::Screen);
    triangles.emplace_back(v.begin(), v.end());
  }
  void endFrame() override {}
  Image readPixels() override { return {}; }
};

TEST_F(Layout, ImagesAndLabelsDrawInTheirRectanglesWithTheirTints) {
  // Twice the reference size, so the scale is 2 and a value left in canvas units shows up as half
  // of what is expected.
  ui->setScreenSize({2560, 1440});
  GameObject* c = canvas();
  GameObject* b = rect(c, "b_shop", {0.5f, 0.5f}, {200, 100});  // (1080..1480, 620..820) px
  auto* img = b->addComponent<UiImage>();
  img->color = {1, 0.7f, 0, 1};
  auto* btn = b->addComponent<Button>();
  GameObject* label = rect(b, "label", {0, 1}, {200, 40}, {}, {0, 1});
  auto* t = label->addComponent<UiText>();
  t->text = "商店";
  t->fontSize = 20;
  t->alignment = TextAnchor::UpperLeft;

  Recorder r;
  ui->drawScreen(r);
  ASSERT_EQ(r.triangles.size(), 1u);
  // A plain image is one rectangle made of two triangles, hence six vertices.
  ASSERT_EQ(r.triangles[0].size(), 6u);
  // Starting from an inverted box, the first vertex replaces both corners. The result is the
  // bounding box whatever order the vertices come in.
  Vec2 lo{1e9, 1e9}, hi{-1e9, -1e9};
  for (auto& v : r.triangles[0]) {
    lo = {std::min(lo.x, v.pos.x), std::min(lo.y, v.pos.y)};
    hi = {std::max(hi.x, v.pos.x), std::max(hi.y, v.pos.y)};
    EXPECT_EQ(v.color, Color(1, 0.7f, 0, 1));
  }
  EXPECT_EQ(lo, Vec2(1080, 620));
  EXPECT_EQ(hi, Vec2(1480, 820));
  ASSERT_EQ(r.texts.size(), 1u);
  EXPECT_EQ(r.texts[0].text, "商店");
  EXPECT_FLOAT_EQ(r.texts[0].style.size, 40) << "font size in canvas units, times the scale";
  EXPECT_EQ(r.texts[0].at, Vec2(1080, 620));
  EXPECT_EQ(r.texts[0].style.align, TextAlign::Left);

  // Pressed: the press tint multiplies the image's.
  press({1200, 700});
  // A fresh Recorder for each state, since drawScreen adds to the lists and index 0 would
  // otherwise still be the first drawing. The tint is 0.78 per channel: green becomes 0.7 * 0.78 =
  // 0.546.
  Recorder pressed;
  ui->drawScreen(pressed);
  EXPECT_NEAR(pressed.triangles[0][0].color.r, 0.78f, 1e-5);
  EXPECT_NEAR(pressed.triangles[0][0].color.g, 0.7f * 0.78f, 1e-5);
  release();
  btn->interactable = false;
  Recorder disabled;
  ui->drawScreen(disabled);
  // The image's own alpha is 1, so 0.5 here is the factor for a button that is not interactable.
  EXPECT_NEAR(disabled.triangles[0][0].color.a, 0.5f, 1e-5);
  c->setActive(false);
  Recorder none;
  ui->drawScreen(none);
  EXPECT_TRUE(none.triangles.empty() && none.texts.empty());
}

// A field's text that is wider than the field is drawn smaller until it fits between the field's
// edges; a text that fits keeps the field's size; the caret follows either.
TEST_F(Layout, AFieldsTextNeverSpillsOutOfTheField) {
  GameObject* c = canvas();
  GameObject* f = rect(c, "InputField2", {0.5f, 0.5f}, {104, 50});  // (588..692) px
  auto* field = f->addComponent<InputField>();
  field->fontSize = 26;
  struct Case {
    const char* text;
    bool shrinks;
  };
  for (Case k : {Case{"abc", false}, Case{"CORRECT! RESTART GAME!", true}, Case{"", false}}) {
    SCOPED_TRACE(k.text);
    field->ShowMessage(k.text);
    field->placeholder = "礼包码";
    Recorder r;
    ui->drawScreen(r);
    ASSERT_EQ(r.texts.size(), 1u);
    const Recorder::Text& t = r.texts[0];
    // An empty text is replaced by the placeholder, so something is drawn in each case and the
    // width check applies to the placeholder too.
    EXPECT_EQ(t.text, *k.text ? k.text : "礼包码");
    // Measured with the style that was really drawn, after any shrinking. With the size asked for,
    // 26, the long message would not fit the 104 px between the edges.
    const float wide = TextEngine::shared().measure(t.text, t.style).x;
    EXPECT_GE(t.at.x, 588);
    EXPECT_LE(t.at.x + wide, 692 + 0.5f);
    if (k.shrinks)
      EXPECT_LT(t.style.size, 26);
    else
      EXPECT_FLOAT_EQ(t.style.size, 26);
  }
  // The game's message is not cut by the typing limit; typed text is.
  field->characterLimit = 16;
  field->ShowMessage("CORRECT! RESTART GAME!");
  EXPECT_EQ(field->text, "CORRECT! RESTART GAME!");
  field->SetText("CORRECT! RESTART GAME!");
  EXPECT_EQ(field->text, "CORRECT! RESTART");
}

// A picture is stretched over its rectangle (or fitted, keeping its shape), drawn by the
// RenderSystem as one of its screen layers.
TEST_F(Layout, SpritesFillTheirRectangleThroughTheRenderSystem) {
  auto sprites = std::make_shared<SpriteLibrary>();
  sprites->loadText(R"({"sprites": {"box": {"shapes": [{"shape": "rect", "center": [0, 0], "size": [100, 50], "color": "#ffffff"}]}}})",
                    "test.json");
  engine.setService<SpriteLibrary>(sprites);
  auto rec = std::make_unique<Recorder>();
  // The RenderSystem takes ownership of the recorder on the next line. The raw pointer is kept to
  // read the calls and is valid as long as the system holds it.
  Recorder* r = rec.get();
  RenderSystem& rs = RenderSystem::install(engine, std::move(rec));
  rs.setScreenSize(1280, 720);
  GameObject* c = canvas();
  GameObject* pic = rect(c, "icon", {0.5f, 0.5f}, {200, 200});  // (540..740, 260..460) px
  auto* img = pic->addComponent<UiImage>();
  img->sprite.name = "box";  // 1 x 0.5 world units around its pivot
  img->color = {1, 0, 0, 1};
  frame();
  rs.draw(engine);
  ASSERT_EQ(r->meshes.size(), 1u);
  EXPECT_EQ(r->meshes[0].mesh, &sprites->get("box").mesh);
  EXPECT_EQ(r->meshes[0].space, Space::Screen);
  EXPECT_EQ(r->meshes[0].tint, Color(1, 0, 0, 1));
  EXPECT_EQ(r->meshes[0].xf.position, Vec2(640, 360));
  // The mesh measures 1 x 0.5 units, so filling 200 x 200 px takes a scale of 200 / 1 = 200 across
  // and 200 / 0.5 = 400 down, which distorts the picture.
  EXPECT_EQ(r->meshes[0].xf.scale, Vec2(200, 400));

  img->preserveAspect = true;
  r->meshes.clear();
  rs.draw(engine);
  ASSERT_EQ(r->meshes.size(), 1u);
  EXPECT_EQ(r->meshes[0].xf.position, Vec2(640, 360));
  // Keeping the shape means using the smaller of the two scales, 200, for both axes: the picture
  // is drawn 200 x 100 px, still centred at (640, 360).
  EXPECT_EQ(r->meshes[0].xf.scale, Vec2(200, 200));
}

// ---- fading over the play ----

// A 200 x 200 button in the lower-right corner over a world seen by a camera of size 5 (a
// world unit is 72 pixels, the screen's centre at 0, 0): it fades while a target, or an object
// below one, shows inside it or within its margin, comes back once none does, and eases both
// ways on unscaled time.
class FadeOver : public test::UiTest {
 protected:
  FadeOver() {
    // The render components are registered and the RenderSystem is installed before the camera
    // object is made, so both are in place when the Camera is added.
    registerRenderComponents(types);
    RenderSystem::install(engine, std::make_unique<NullRenderer>()).setScreenSize(1280, 720);
    GameObject* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<Camera>()->orthographicSize = 5;
    button = rect(canvas(), "drop", {1, 0}, {200, 200}, {-20, 20}, {1, 0});  // pixels 1060..1260, 500..700
    image = button->addComponent<UiImage>();
    image->color = Color{1, 0.6f, 0.2f, 0.8f};
    label = engine.createObject("label", button)->addComponent<UiText>();
    label->color = Color{1, 1, 1, 1};
    fighter = engine.createObject("HERO");
    fighter->transform().setPosition({0, 0, 0});
    part = engine.createObject("leg", fighter);
    fade = button->addComponent<UiFadeOver>();
    fade->targets = {Ref<GameObject>(fighter)};
    // The margin widens the tested area from 1060..1260, 500..700 to 1050..1270, 490..710 px. That
    // is why 1055 counts as covered below and 1045 does not.
    fade->margin = 10;
    fade->fadedAlpha = 0.25f;
    fade->fadeRate = 5;
  }
  // World x, y showing at screen pixel px, py.
  static Vec3 at(float px, float py) { return {(px - 640) / 72, (360 - py) / 72, 0}; }
  void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) engine.frame(dt);
  }

  GameObject* button = nullptr;
  UiImage* image = nullptr;
  UiText* label = nullptr;
  GameObject* fighter = nullptr;
  GameObject* part = nullptr;
  UiFadeOver* fade = nullptr;
};

TEST_F(FadeOver, FadesWhileATargetShowsBehindIt) {
  struct Case {
    const char* what;
    Vec3 root, leg;
    bool covered;
  };
  const Case cases[] = {
      {"far away", at(300, 300), at(320, 320), false},
      {"the target itself inside", at(1150, 600), at(300, 300), true},
      {"only a part below it inside", at(900, 600), at(1100, 650), true},
      {"within the margin", at(1055, 600), at(300, 300), true},
      {"just past the margin", at(1045, 600), at(300, 300), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The root moves first: the leg is its child and is carried along, so the leg's world position
    // has to be written afterwards to hold.
    fighter->transform().setPosition(c.root);
    part->transform().setPosition(c.leg);
    // One second of frames. At a rate of 5 a second the 0.75 between full and faded alpha takes
    // 0.15 s, so the easing has settled and the factor can be compared exactly.
    frames(60);
    EXPECT_EQ(fade->covering(), c.covered);
    const float k = c.covered ? 0.25f : 1.0f;
    EXPECT_FLOAT_EQ(fade->factor(), k);
    // The factor multiplies the alpha the image had to begin with: 0.8 * 0.25 = 0.2, not 0.25.
    EXPECT_NEAR(image->color.a, 0.8f * k, 1e-5f) << "the image, of its own alpha";
    EXPECT_NEAR(label->color.a, k, 1e-5f) << "the texts below it";
    EXPECT_FLOAT_EQ(image->color.r, 1) << "only the alpha changes";
  }
}

TEST_F(FadeOver, EasesOnUnscaledTimeAndComesBackWhenTheTargetIsGone) {
  frames(1);
  fighter->transform().setPosition(at(1150, 600));
  engine.time().timeScale = 0;  // a paused fight fades too
  frames(2, 0.05f);              // 5 a second: a quarter of the alpha each 0.05 s
  EXPECT_NEAR(fade->factor(), 0.5f, 1e-4f);
  EXPECT_NEAR(image->color.a, 0.4f, 1e-4f);
  // Three more steps of 0.25 from 0.5 would end at -0.25; the factor stops at fadedAlpha.
  frames(3, 0.05f);
  EXPECT_FLOAT_EQ(fade->factor(), 0.25f) << "and no lower";
  // The target list still names the destroyed object. It must count as no longer there, and two
  // steps then bring the factor from 0.25 to 0.75.
  engine.destroy(fighter);
  frames(2, 0.05f);
  EXPECT_FALSE(fade->covering());
  EXPECT_NEAR(fade->factor(), 0.75f, 1e-4f) << "coming back at the same pace";
  frames(10, 0.05f);
  // Ten more steps go far beyond what is needed, so the factor must stop at 1 and the image must
  // get back its own 0.8, not a full alpha.
  EXPECT_FLOAT_EQ(image->color.a, 0.8f);
  EXPECT_FLOAT_EQ(label->color.a, 1);
}

// A text naming keyboard keys is hidden on a touch screen: it shows once a key of the keyboard
// has been pressed this session (not a touch, a mouse click or a gamepad button), and then also
// on texts made afterwards (the next scene's).
class KeyboardHints : public test::UiTest {};

TEST_F(KeyboardHints, ShowOnlyOnceAKeyWasPressed) {
  GameObject* c = canvas();
  GameObject* label = rect(c, "t_dropKey", {0.5f, 0.5f}, {200, 40});
  auto* text = label->addComponent<UiText>();
  text->text = "E";
  auto* hint = label->addComponent<KeyboardHint>();
  // The hint takes effect by switching off the UiText beside it, and it has done so by the end of
  // the first frame.
  frame();
  EXPECT_FALSE(hint->shown());
  EXPECT_FALSE(text->enabled()) << "drawn before any key";
  struct Step { std::function<void()> act; bool shown; const char* what; };
  // The steps share one session and their order matters: the tap and the gamepad button come first
  // because, once a key has been pressed, the hint stays shown and they could prove nothing.
  const Step steps[] = {
      {[&] { tap({640, 360}); }, false, "a tap"},
      {[&] { input->setPadButton(0, PadButton::A, true); }, false, "a gamepad button"},
      {[&] { input->setKey(Key::Action1, true); }, true, "the drop key"},
      {[&] { input->setKey(Key::Action1, false); }, true, "the key let go: still a keyboard player"},
  };
  for (const Step& s : steps) {
    s.act();
    frame();
    EXPECT_EQ(hint->shown(), s.shown) << s.what;
    EXPECT_EQ(text->enabled(), s.shown) << s.what;
  }
  GameObject* later = rect(c, "t_dropKey2", {0.5f, 0.5f}, {200, 40});
  auto* laterText = later->addComponent<UiText>();
  later->addComponent<KeyboardHint>();
  // No frame has run since the hint was added, so it must look up the earlier key press when it is
  // attached, not wait for its first update.
  EXPECT_TRUE(laterText->enabled()) << "a hint made after a key was pressed shows from the start";
}

}  // namespace
}  // namespace flail

#pragma once
// A headless engine with Input and the UI on a screen of a set size, and helpers to build
// canvases and rectangles and to press the pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/ui.h"

namespace flail::test {

// Records the messages a button, toggle or text field sends.
class Receiver : public Component {
 public:
  std::vector<std::string> calls;  // "Hit", "Pick:b_shop", "Count:3", "Flag:true", "Ended:text"
  void Hit() { calls.push_back("Hit"); }
  void Pick(const std::string& s) { calls.push_back("Pick:" + s); }
  void Count(int n) { calls.push_back("Count:" + std::to_string(n)); }
  void Ratio(float f) { calls.push_back("Ratio:" + std::to_string(f)); }
  void Flag(bool b) { calls.push_back(std::string("Flag:") + (b ? "true" : "false")); }
  void Ended(const std::string& s) { calls.push_back("Ended:" + s); }
  static void reflect(TypeBuilder<Receiver>& t) {
    t.FLAIL_MESSAGE(Hit);
    t.FLAIL_MESSAGE(Pick);
    t.FLAIL_MESSAGE(Count);
    t.FLAIL_MESSAGE(Ratio);
    t.FLAIL_MESSAGE(Flag);
    t.FLAIL_MESSAGE(Ended);
  }
};

class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    registerUiComponents(types);
    types.FLAIL_TYPE(Receiver);
    input = &Input::install(engine);
    ui = &UiSystem::install(engine);
    ui->setScreenSize({1280, 720});
  }

  GameObject* canvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    GameObject* o = engine.createObject(name);
    o->addComponent<Canvas>()->sortingOrder = sortingOrder;
    return o;
  }
  // A rectangle anchored at one point of its parent, its pivot placed `pos` from it.
  GameObject* rect(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 pos = {},
                   Vec2 pivot = {0.5f, 0.5f}) {
    GameObject* o = engine.createObject(name, parent);
    auto* r = o->addComponent<UiRect>();
    r->anchorMin = r->anchorMax = anchor;
    r->size = size;
    r->pivot = pivot;
    o->transform().setLocalPosition({pos.x, pos.y, 0});
    return o;
  }
  Receiver* receiver(const std::string& name = "Target") {
    return engine.createObject(name)->addComponent<Receiver>();
  }

  void frame() { engine.frame(1.0f / 60); }
  void press(Vec2 p) {
    input->pressPointer(p);
    frame();
  }
  void moveTo(Vec2 p) {
    input->movePointer(p);
    frame();
  }
  void release() {
    input->releasePointer();
    frame();
  }
  void tap(Vec2 p) {
    press(p);
    release();
  }

  TypeRegistry types;
  Engine engine{types};
  Input* input = nullptr;
  UiSystem* ui = nullptr;
};

}  // namespace flail::test

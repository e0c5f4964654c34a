#pragma once
// A small hub built in code for the reward screens: a main camera, a stand-in for the hub "Menu"
// (gold and gems into the profile, weapons into the store the way the hub adds them, every call
// recorded), the reward dispatcher "ADS" with adverts off, and helpers for buttons, sprites and
// log lines. The clock is set by each test.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components.h"
#include "engine/render/render_system.h"
#include "engine/store/prefs.h"
#include "game/profile/get_resources.h"
#include "game/profile/inventory_format.h"
#include "game/profile/profile.h"
#include "game/scene/hub_counters.h"
#include "game/services/ads_go.h"
#include "game/services/sdk_controller.h"
#include "support/fixture.h"

namespace flail::test {

// The hub's side of the contract: SetGoldGem adds to the profile; "AddWeaponItem" stores a fresh
// item after reading the store again (as the hub must); the crafting view's refresh is counted.
class StandInMenu : public Component, public GoldGemCounters {
 public:
  std::vector<std::string> calls;
  void SetGoldGem(int gold, int gem) override {
    Prefs& p = profile::store(engine());
    if (gold) profile::addInt(p, "gold", gold);
    if (gem) profile::addInt(p, "gem", gem);
    calls.push_back(fmt::format("SetGoldGem({},{})", gold, gem));
  }
  void AddWeaponItem(int n) {
    inventory::storeNewItem(profile::store(engine()), inventory::ItemRecord::fresh(n));
    calls.push_back(fmt::format("AddWeaponItem({})", n));
  }
  static void reflect(TypeBuilder<StandInMenu>& t) { t.FLAIL_MESSAGE(AddWeaponItem); }
};

class StandInCraft : public Component {
 public:
  int refreshed = 0;
  void UpdateResourceViewSelected() { ++refreshed; }
  static void reflect(TypeBuilder<StandInCraft>& t) {
    t.FLAIL_MESSAGE(UpdateResourceViewSelected);
  }
};

class RewardsScene : public ::testing::Test {
 protected:
  std::unique_ptr<GameFixture> f;
  GameObject* camera = nullptr;
  StandInMenu* menu = nullptr;
  StandInCraft* craft = nullptr;
  std::vector<log::Line> lines;

  static void SetUpTestSuite() {
    TypeRegistry& t = TypeRegistry::global();
    if (!t.find("StandInMenu")) t.FLAIL_TYPE(StandInMenu);
    if (!t.find("StandInCraft")) t.FLAIL_TYPE(StandInCraft);
  }
  void SetUp() override { start("2026-12-23T10:00:00"); }

  // A fresh game on that local date and time, with the hub's stand-ins and the dispatcher.
  void start(const std::string& now, uint64_t seed = 1) {
    f.reset();
    f = std::make_unique<GameFixture>(FixtureOptions{.seed = seed, .now = now, .contentRoot = ""});
    SdkController::isCommon() = true;  // adverts off: every video is granted at once
    Engine& e = engine();
    camera = e.createObject("Main Camera");
    camera->setTag("MainCamera");
    camera->transform().setPosition(Vec3{0, 0, -10});
    e.addComponent<Camera>(camera);
    menu = e.createObject("Menu")->addComponent<StandInMenu>();
    craft = e.createObject("200.Craft")->addComponent<StandInCraft>();
    e.createObject("ADS")->addComponent<ads_go>();
    (void)log::drain();
    lines.clear();
  }
  // The same profile on another date (the hub opened again later).
  void setClock(const std::string& now) { engine().clock().set(*DateTime::parse(now)); }

  Engine& engine() { return f->engine(); }
  Prefs& prefs() { return f->prefs(); }
  void frames(int n, float dt = 1.0f / 60.0f) { f->frames(n, dt); }

  GameObject* sprite(const std::string& name, GameObject* parent = nullptr, Vec2 at = {}) {
    GameObject* o = engine().createObject(name, parent);
    o->transform().setLocalPosition(Vec3(at, 0));
    engine().addComponent<SpriteRenderer>(o);
    return o;
  }
  GameObject* button(const std::string& name, GameObject* parent, Vec2 at, const std::string& tag = "Button") {
    GameObject* b = sprite(name, parent, at);
    b->setTag(tag);
    engine().addComponent<BoxCollider2D>(b);
    return b;
  }
  GameObject* label(const std::string& name, GameObject* parent) {
    GameObject* o = engine().createObject(name, parent);
    engine().addComponent<TextMesh>(o);
    return o;
  }
  void tapWorld(Vec3 at) {
    Vec2 world{at.x, at.y};
    f->input().tap(RenderSystem::of(engine())->worldToScreen(world));
    frames(1);
  }
  Color colorOf(const std::string& name) { return engine().find(name)->getComponent<SpriteRenderer>()->color; }

  bool logged(log::Level level, const std::string& text) {
    for (auto& l : log::drain()) lines.push_back(l);
    for (auto& l : lines)
      if (l.level == level && l.text.find(text) != std::string::npos) return true;
    return false;
  }

  // Every key of the profile with its value, for "nothing else was written".
  std::vector<std::string> profileDump(const std::vector<std::string>& except = {}) {
    std::vector<std::string> out;
    for (const std::string& k : prefs().keys()) {
      if (std::find(except.begin(), except.end(), k) != except.end()) continue;
      out.push_back(k + "=" + std::to_string(prefs().getInt(k)) + "/" + prefs().getString(k));
    }
    return out;
  }

  int resource(const char* key) { return prefs().getInt(key); }
};

}  // namespace flail::test

#pragma once
// A small hub for the spending pages' tests: a camera, a stand-in for the hub "Menu" (its gold and
// gem counters and its inventory operations, as the hub's contract has them), the shipped weapon
// and skin catalogues, the channel UI for tips, and helpers to build templates, read texts, tints
// and tags, and press objects through the pointer.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components.h"
#include "engine/render/render_system.h"
#include "engine/store/prefs.h"
#include "engine/ui/components.h"
#include "game/profile/inventory_format.h"
#include "game/profile/keys.h"
#include "game/profile/skin_collector.h"
#include "game/profile/weapon_collector.h"
#include "game/scene/hub_counters.h"
#include "game/services/sdk_use_ui.h"
#include "support/fixture.h"

namespace flail::test {

// The hub as the pages reach it: SetGoldGem adds to the profile, AddWeaponItem and
// CreateWeaponItem store a new item (ids from "lastItem"), and every call is recorded.
class StandInHub : public Component, public GoldGemCounters {
 public:
  std::vector<std::pair<int, int>> goldGem;
  std::vector<int> added;
  std::vector<std::string> created;

  void SetGoldGem(int gold, int gem) override {
    goldGem.emplace_back(gold, gem);
    Prefs& p = *engine().service<Prefs>();
    if (gold) p.setInt(keys::kGold, p.getInt(keys::kGold) + gold);
    if (gem) p.setInt(keys::kGem, p.getInt(keys::kGem) + gem);
  }
  void AddWeaponItem(int n) {
    added.push_back(n);
    own(n);
  }
  void CreateWeaponItem(const std::string& record) {
    created.push_back(record);
    auto r = inventory::parseRecord(record);
    ASSERT_TRUE(r) << record;
    store(*r);
  }
  // A plain item of weapon n, as the first start or a purchase adds it.
  void own(int n) { store(inventory::ItemRecord::fresh(n)); }
  // Stores the item and rebuilds "HasWearps", as the hub's redraw does.
  void store(const inventory::ItemRecord& r) {
    Prefs& p = *engine().service<Prefs>();
    inventory::storeNewItem(p, r);
    p.setString(keys::kHasWearps, inventory::formatWeaponNumbers(inventory::ownedWeaponNumbers(p)));
  }
  static void reflect(TypeBuilder<StandInHub>& t) {
    t.FLAIL_MESSAGE(AddWeaponItem);
    t.FLAIL_MESSAGE(CreateWeaponItem);
  }
};

class SpendingScene {
 public:
  explicit SpendingScene(const FixtureOptions& o = {}) : f(o) {
    TypeRegistry& t = TypeRegistry::global();
    if (!t.find("TestStandInHub")) t.add<StandInHub>("TestStandInHub");
    Engine& e = f.engine();
    e.setSceneName("MainMenu");
    GameObject* cam = e.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition(Vec3{0, 0, -10});
    e.addComponent<Camera>(cam);
    hub = e.addComponent<StandInHub>(e.createObject("Menu"));
    e.instantiate("_WeaponCollector", Vec3{}, 0)->setName(WeaponCollector::kObjectName);
    e.instantiate("_SkinCollector", Vec3{}, 0)->setName(SkinCollector::kObjectName);
    weapons = WeaponCollector::find(e);
    skins = SkinCollector::find(e);
    e.instantiate("SDKUseUI", Vec3{}, 0);
    (void)log::drain();
  }

  Engine& engine() { return f.engine(); }
  Prefs& prefs() { return f.prefs(); }
  int get(const std::string& key) { return prefs().getInt(key); }
  void set(const std::string& key, int v) { prefs().setInt(key, v); }

  // ---- building ----
  GameObject* object(const std::string& name, GameObject* parent = nullptr, Vec3 at = {}) {
    GameObject* o = engine().createObject(name, parent);
    o->transform().setLocalPosition(at);
    return o;
  }
  GameObject* text(const std::string& name, GameObject* parent = nullptr) {
    GameObject* o = object(name, parent);
    engine().addComponent<TextMesh>(o)->text = "-";
    return o;
  }
  // A sprite with a 1 x 1 collider, pressable at its position.
  GameObject* button(const std::string& name, GameObject* parent = nullptr, Vec3 at = {}, const char* tag = "Button") {
    GameObject* o = object(name, parent, at);
    o->setTag(tag);
    engine().addComponent<SpriteRenderer>(o);
    engine().addComponent<BoxCollider2D>(o);
    return o;
  }
  GameObject* sprite(const std::string& name, GameObject* parent = nullptr) {
    GameObject* o = object(name, parent);
    engine().addComponent<SpriteRenderer>(o);
    return o;
  }
  // Template objects: never woken; copies are.
  GameObject* templateObject(const std::string& name, GameObject* parent = nullptr) {
    return engine().createTemplateObject(name, parent);
  }
  template <typename T> T* templateComponent(GameObject* tpl) {
    return static_cast<T*>(engine().attachComponent(tpl, *engine().types().find(std::type_index(typeid(T)))));
  }
  static TemplateRef ref(GameObject* tpl) {
    TemplateRef r;
    r.name = tpl->name();
    r.root = tpl;
    return r;
  }

  // ---- reading ----
  std::string textOf(const std::string& name) {
    GameObject* o = engine().find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->getComponent<TextMesh>()->text : "";
  }
  static std::string textOf(GameObject* o) { return o->getComponent<TextMesh>()->text; }
  static Color textColor(GameObject* o) { return o->getComponent<TextMesh>()->color; }
  static Color tintOf(GameObject* o) { return o->getComponent<SpriteRenderer>()->color; }
  // Every key of the profile with its value, to show that a refused action changed nothing.
  std::map<std::string, std::string> profile() {
    std::map<std::string, std::string> out;
    for (const std::string& k : prefs().keys()) out[k] = std::to_string(prefs().getInt(k)) + "|" + prefs().getString(k);
    return out;
  }
  std::vector<std::string> tips() {
    std::vector<std::string> out;
    if (SDKUseUI* ui = SDKUseUI::Instance())
      for (GameObject* tip : ui->shownTips()) out.push_back(tip->children().front()->getComponent<UiText>()->text);
    return out;
  }

  // ---- playing ----
  void frames(int n = 1) { f.frames(n); }
  // A press a page must refuse: `press` runs, two frames pass, and neither the profile nor the
  // hub's counters have changed.
  template <typename Press>
  void expectRefused(Press press) {
    const auto before = profile();
    press();
    frames(2);
    EXPECT_EQ(profile(), before);
    EXPECT_TRUE(hub->goldGem.empty());
  }
  // A primary-pointer press where the object shows, then the frame of the release.
  void tap(GameObject* o) {
    Vec3 p = o->transform().position();
    f.input().tap(RenderSystem::of(engine())->worldToScreen(Vec2{p.x, p.y}));
    f.frames(1);
    f.frames(1);
  }

  GameFixture f;
  StandInHub* hub = nullptr;
  WeaponCollector* weapons = nullptr;
  SkinCollector* skins = nullptr;
};

}  // namespace flail::test

#pragma once
// A small fight scene built in code around the match controller: a main camera, the joystick,
// the overlay "Canvas", the drop button "releaseButton", fighters with Controll, world-space
// buttons, an "ADS" that records rewarded-video requests, and scene loads that are recorded
// instead of performed (the scene stays as it is unless a load really happens).
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/content/content_library.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/components.h"
#include "engine/render/render_system.h"
#include "engine/store/prefs.h"
#include "engine/ui/components.h"
#include "game/fight/controll.h"
#include "game/match/main_config.h"
#include "game/services/sdk_controller.h"
#include "support/fixture.h"

namespace flail::test {

// Stands in for the reward dispatcher "ADS": remembers "position|param" of every request.
class RecordingAds : public Component {
 public:
  std::vector<std::string> calls;
  void ShowRewarded(const std::string& param) { calls.push_back(SdkController::VideoParm() + "|" + param); }
  static void reflect(TypeBuilder<RecordingAds>& t) { t.FLAIL_MESSAGE(ShowRewarded); }
};

// Scene loads are recorded; templates still come from the game's content.
class RecordingScenes : public ContentSource {
 public:
  explicit RecordingScenes(ContentSource* inner) : inner_(inner) {}
  std::vector<std::string> loads;
  std::set<std::string> known{"MainMenu", "Arena", "1", "2", "17", "18", "19", "20", "21", "22"};
  void loadScene(Engine&, const std::string& name) override { loads.push_back(name); }
  GameObject* loadTemplate(Engine& e, const std::string& name) override { return inner_->loadTemplate(e, name); }
  bool hasScene(const std::string& name) const override { return known.count(name) > 0; }

 private:
  ContentSource* inner_;
};

class MatchScene : public ::testing::Test {
 protected:
  GameFixture f;
  std::shared_ptr<RecordingScenes> scenes;
  GameObject* camera = nullptr;
  GameObject* joystick = nullptr;
  GameObject* canvas = nullptr;
  GameObject* release = nullptr;
  GameObject* pauseMenu = nullptr;
  GameObject* ads = nullptr;
  GameObject* mcObject = nullptr;
  MainConfig* mc = nullptr;
  std::vector<GameObject*> bodies;  // main bodies; 0 is the player's

  void SetUp() override {
    if (!TypeRegistry::global().find("RecordingAds")) TypeRegistry::global().FLAIL_TYPE(RecordingAds);
    Engine& e = engine();
    scenes = std::make_shared<RecordingScenes>(&f.game().content());
    e.setContent(scenes);
    e.setSceneName("Arena");
    log::drain();

    camera = e.createObject("Main Camera");
    camera->setTag("MainCamera");
    camera->transform().setPosition(Vec3{0, 0, -10});
    e.addComponent<Camera>(camera);
    joystick = e.createObject("Joystick");
    e.addComponent<Joystick>(joystick);
    canvas = e.createObject("Canvas");
    release = e.createObject("releaseButton");
    e.addComponent<Button>(release);
    pauseMenu = e.createObject("pauseMenu");
    pauseMenu->transform().setPosition(Vec3{0, 999, 0});
    ads = e.createObject("ADS");
    e.addComponent<RecordingAds>(ads);
  }

  Engine& engine() { return f.engine(); }
  Prefs& prefs() { return f.prefs(); }

  // Fighters: n main bodies "_BodyMain" under roots "HERO", "Bot1", ... (all bot-driven, so
  // their controllers need no skins).
  void addFighters(int n) {
    for (int i = 0; i < n; ++i) {
      GameObject* root = engine().createObject(i == 0 ? "HERO" : "Bot" + std::to_string(i));
      GameObject* body = engine().createObject("_BodyMain", root);
      engine().addComponent<Controll>(body)->bot = true;
      bodies.push_back(body);
    }
  }

  // The controller, woken after its flags are set; `players` lists the bodies made so far.
  MainConfig* addController(bool story = false, bool multiplayer = false, bool survival = false) {
    mcObject = engine().createObject("_MainConfig");
    mcObject->setActive(false);
    mc = engine().addComponent<MainConfig>(mcObject);
    mc->StoryMode = story;
    mc->multiplayerMode = multiplayer;
    mc->survival = survival;
    for (GameObject* b : bodies) mc->players.emplace_back(b);
    mcObject->setActive(true);
    return mc;
  }

  // A world-space button (a box collider) named `name` under `parent`, tagged "Button".
  GameObject* addButton(const std::string& name, GameObject* parent, Vec2 at, const std::string& tag = "Button") {
    GameObject* b = engine().createObject(name, parent);
    b->setTag(tag);
    b->transform().setPosition(at);
    engine().addComponent<BoxCollider2D>(b);
    return b;
  }

  void frames(int n, float dt = 1.0f / 60.0f) { f.frames(n, dt); }

  // A primary-pointer press at a world point, then one frame (the controller reads the press).
  void tapWorld(Vec2 world) {
    Vec2 screen = RenderSystem::of(engine())->worldToScreen(world);
    f.input().tap(screen);
    frames(1);
    frames(1);  // the release
  }

  float timeScale() { return engine().time().timeScale; }

  // Lines logged since the last call that contain `text`.
  static int logged(const std::vector<log::Line>& lines, const std::string& text) {
    int n = 0;
    for (auto& l : lines)
      if (l.text.find(text) != std::string::npos) ++n;
    return n;
  }
};

}  // namespace flail::test

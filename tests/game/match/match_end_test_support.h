#pragma once
// The match scene with the game's real end screens and a statistics back end that records.
#include <memory>
#include <string>
#include <vector>

#include "game/bridge/managers.h"
#include "game/match/main_config_fixture.h"
#include "game/profile/get_resources.h"
#include "game/profile/keys.h"

namespace flail::test {

class RecordingTj : public Zn::TjBase {
 public:
  std::vector<std::string>* sink = nullptr;
  void TJCustomEvent(const std::string& id, const Zn::TjAttributes& attributes) override {
    std::string line = id;
    for (auto& [k, v] : attributes) line += " " + k + "=" + v;
    sink->push_back(line);
  }
};

class MatchEnd : public MatchScene {
 protected:
  std::vector<std::string> events;

  void SetUp() override {
    MatchScene::SetUp();
    auto tj = std::make_unique<RecordingTj>();
    tj->sink = &events;
    Zn::TjManager::Instance()->mInterface = std::move(tj);
  }

  // A fight of one player and one opponent with the game's end screens.
  MainConfig* fight(bool story, bool multiplayer, bool survival) {
    addFighters(2);
    addController(story, multiplayer, survival);
    setScreens();
    return mc;
  }

  void setScreens() {
    mc->victoryMainPrefab.name = "VictoryScreen";
    mc->victoryMainPrefab.root = engine().templateRoot("VictoryScreen");
    mc->defeatMainPrefab.name = "DefeatScreen";
    mc->defeatMainPrefab.root = engine().templateRoot("DefeatScreen");
    ASSERT_NE(mc->victoryMainPrefab.get(), nullptr);
    ASSERT_NE(mc->defeatMainPrefab.get(), nullptr);
  }

  GetResources* panel() {
    GameObject* p = engine().find("GetResourcesPlayMode");
    return p ? p->getComponent<GetResources>() : nullptr;
  }

  // The sum of every amount the panel has drawn.
  static long drawn(const GetResources& r) {
    long sum = 0;
    for (auto& k : GetResources::kinds()) sum += r.*k.amount;
    return sum;
  }
};

}  // namespace flail::test

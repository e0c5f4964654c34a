// Asking the game to end ends the main loop: the exit panel's confirm and the publisher's
// ApplicationExit both reach the loop through Game::pumpEvents.
#include <gtest/gtest.h>

#include <functional>

#include "engine/ui/components.h"
#include "game/bridge/managers.h"
#include "game/services/sdk_use_ui.h"
#include "support/fixture.h"

namespace flail {
namespace {

TEST(Quit, EveryWayToExitEndsTheMainLoop) {
  struct Case {
    const char* what;
    std::function<void(Engine&)> ask;
  } cases[] = {
      {"the channel UI's exit panel, confirmed",
       [](Engine& e) {
         SDKUseUI* ui = SDKUseUI::Instance();
         ASSERT_NE(ui, nullptr);
         ui->SetexitPanelEnable(true);
         GameObject* sure = ui->panelExit->findPath("Panel/b_exitSure");
         ASSERT_NE(sure, nullptr);
         sure->getComponent<Button>()->click();
         (void)e;
       }},
      {"the publisher's ApplicationExit", [](Engine&) { Zn::ToolManager::Instance()->ApplicationExit(); }},
  };
  for (const Case& c : cases) {
    test::GameFixture f;
    f.load("Loading");
    f.frames(2);
    ASSERT_TRUE(f.game().pumpEvents()) << c.what << ": the loop runs before anyone asks";
    c.ask(f.engine());
    EXPECT_TRUE(f.game().quitRequested()) << c.what;
    EXPECT_FALSE(f.game().pumpEvents()) << c.what << ": the main loop must end";
  }
}

}  // namespace
}  // namespace flail

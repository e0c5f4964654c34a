/*
 * Switches the panels, tints and options of the mode menu and starts the scene held in
 * `sceneName`. A button passes its own name, which is both the key into the layout's rows and the
 * name of the overlay object to tint; the group is first set back to its unchosen look, so one
 * choice stands out at a time. Open and StartGame first ask hubBusy, which refuses with a tip
 * while a reward is under way. Close asks nothing and can be used at such a time.
 */
#include "game/menus/main_menu.h"

#include <array>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/components.h"
#include "game/menus/hub_layout.h"
#include "game/rewards/rewards_support.h"
#include "game/scene/scene_util.h"
#include "game/services/sdk_controller.h"

namespace flail {

namespace {

using namespace hub;  // the mode menu's tabs, options and tints

// The x for an object SingleType finds in the overlay although no row of kModeOptions names it.
constexpr float kUnknownOptionX = 0.01f;


}  // namespace

GameObject* MainMenu::overlayObject(const std::string& name) const { return findIn(&gameObject(), name); }

void MainMenu::tint(const std::string& name, Color c) const {
  GameObject* o = overlayObject(name);
  if (!o) {
    log::error("MainMenu on \"" + gameObject().path() + "\": the overlay has no object \"" + name + "\"");
    return;
  }
  if (auto* image = o->getComponent<UiImage>())
    image->color = c;
  else if (auto* text = o->getComponent<UiText>())
    text->color = c;
  else
    log::error("MainMenu on \"" + gameObject().path() + "\": \"" + o->path() + "\" has no image or text to tint");
}

void MainMenu::showPanel(size_t index) {
  // Exactly one panel ends up active when `index` is in range; an index past the end would switch
  // all of them off. Empty entries are skipped but still hold their place in the numbering.
  for (size_t i = 0; i < GameModes.size(); ++i)
    if (GameObject* p = GameModes[i].get()) p->setActive(i == index);
}

void MainMenu::Start() {
  ScrollViewWeapon = overlayObject("ScrollViewWeapon");
  showPanel(kStoryPanel);
}

void MainMenu::ModeType(const std::string& str) {
  for (const Tab& t : kModeTabs) tint(t.name, kTabNotChosen);
  tint(str, kTabChosen);
  // The story panel is the fallback: a name that is not among kModeTabs opens it instead of
  // leaving the menu without a panel.
  size_t panel = kStoryPanel;
  for (size_t i = 0; i < kModeTabs.size(); ++i)
    if (str == kModeTabs[i].name) panel = i;
  showPanel(panel);
}

void MainMenu::CharacterMode(const std::string& str) {
  for (const Tab& t : kCharacterTabs) tint(t.name, kCharacterNotChosen);
  tint(str, kCharacterChosen);
  GameObject* list = ScrollViewWeapon.get();
  if (!list) return;
  // Any other name leaves the weapon list as it stands.
  if (str == "b_weapon") list->setActive(true);
  if (str == "b_character" || str == "b_craft") list->setActive(false);
}

void MainMenu::SingleType(const std::string& str) {
  float x = kUnknownOptionX;
  // All options go back to the row before the chosen one is lowered, otherwise the previous choice
  // would stay down. For "bb_story" the loop also picks up x = 107, so the option drops from (107,
  // 250) to (107, 140).
  for (const ModeOption& option : kModeOptions) {
    if (GameObject* o = overlayObject(option.name)) o->transform().setLocalPosition({option.x, kOptionRowY, 0});
    tint(option.name, kOptionNotChosen);
    // An option has a second object, named with a trailing "2" ("bb_story2"), that has to carry
    // the same tint.
    tint(std::string(option.name) + "2", kOptionNotChosen);
    if (str == option.name) x = option.x;
  }
  if (str == "bb_training") sceneName = kTrainingScene;
  GameObject* chosen = overlayObject(str);
  if (!chosen) {
    log::error("MainMenu on \"" + gameObject().path() + "\": the overlay has no option \"" + str + "\"");
    return;
  }
  chosen->transform().setLocalPosition({x, kChosenOptionY, 0});
  tint(str, kOptionChosen);
  tint(str + "2", kOptionChosen);
}

bool MainMenu::hubBusy(const char* refused) {
  // The text returned is the reason for refusing, and an empty one means the hub is free.
  // `refused` and the reason go to the log only; the player sees the fixed tip.
  const std::string why = rewards::underWay(engine());
  if (why.empty()) return false;
  log::infof("MainMenu: {} while {}", refused, why);
  ChannelUiShowTip(engine(), kClaimFirstTip);
  return true;
}

void MainMenu::StartGame() {
  // Leaving the hub now would lose what it owes (a bought spin, a chest, the day's bundle).
  if (hubBusy("the fight does not start")) return;
  if (sceneName.empty()) {
    log::error("MainMenu on \"" + gameObject().path() + "\": no scene to start (sceneName is empty)");
    return;
  }
  engine().loadScene(sceneName);
}

void MainMenu::Open() {
  if (hubBusy("the mode menu does not open")) return;
  if (GameObject* o = overlay.get()) o->setActive(true);
}

void MainMenu::Close() {
  if (GameObject* o = overlay.get()) o->setActive(false);
}

void MainMenu::reflect(TypeBuilder<MainMenu>& t) {
  t.FLAIL_FIELD(sceneName);
  t.FLAIL_FIELD(GameModes);
  t.FLAIL_FIELD(overlay);
  t.property("ScrollViewWeapon", &MainMenu::scrollViewWeapon);
  t.FLAIL_MESSAGE(ModeType);
  t.FLAIL_MESSAGE(CharacterMode);
  t.FLAIL_MESSAGE(SingleType);
  t.FLAIL_MESSAGE(StartGame);
  t.FLAIL_MESSAGE(Open);
  t.FLAIL_MESSAGE(Close);
}

void registerModeMenuComponents(TypeRegistry& types) { types.FLAIL_TYPE(MainMenu); }

}  // namespace flail

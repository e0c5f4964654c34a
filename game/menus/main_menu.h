#pragma once
// MainMenu: the mode menu, a screen-space overlay over the hub. Its buttons call its operations
// with their own names: the mode tabs switch the four tab panels (0 shop, 1 story, 2 online,
// 3 items), the character tabs show or hide the weapon list, the single-player options move the
// chosen one down and tint it, and the start button loads `sceneName` (the training option sets
// it to "TrainingRoom"). It writes nothing to the profile: the mode keys and the story and
// survival fights belong to the hub.
//
// The overlay's objects are found by name inside the overlay (the tree of this component's
// object), active or not: several of them are named as the hub's own buttons ("b_shop",
// "b_character", "b_craft"), and the hub's lookups by name must keep finding its world-space
// ones. `overlay` is the part that Open / Close switch on and off; while it is off the hub
// never sees the overlay's objects.
//
// The menu does not open, and its start button does not leave the hub, while the hub owes the
// player something that leaving would lose: the day's bundle or calendar square on screen, a chest
// opening, a spin of the wheel (paid already) and its prize. A tip asks to claim first.
#include <string>
#include <vector>

#include "engine/core/reflect.h"

namespace flail {

class MainMenu : public Component {
 public:
  std::string sceneName;                 // what StartGame loads (a scene setting)
  std::vector<Ref<GameObject>> GameModes;  // the tab panels by index
  Ref<GameObject> ScrollViewWeapon;      // the weapon list, found by name at start
  Ref<GameObject> overlay;               // what Open and Close show and hide

  static constexpr const char* kTrainingScene = "TrainingRoom";
  static constexpr const char* kClaimFirstTip = "请先领取奖励";

  void Start() override;
  void ModeType(const std::string& str);
  void CharacterMode(const std::string& str);
  void SingleType(const std::string& str);
  void StartGame();
  void Open();
  void Close();

  // The overlay object of that name (in this component's tree, active or not), or nullptr.
  GameObject* overlayObject(const std::string& name) const;
  Ref<GameObject> scrollViewWeapon() const { return ScrollViewWeapon; }
  static void reflect(TypeBuilder<MainMenu>& t);

 private:
  // Tints the overlay image of the named object (its label's text when it has no image);
  // a name the overlay does not hold is logged.
  void tint(const std::string& name, Color c) const;
  void showPanel(size_t index);
  // True (logged, with the tip) while the hub has a reward under way; `refused` says what is not done.
  bool hubBusy(const char* refused);
};

void registerModeMenuComponents(TypeRegistry& types);

}  // namespace flail

#pragma once
// The state of the current fight. It lives in the persistent channel UI object (SDKUseUI.gameType)
// because it must outlive the scene: "b_nextLevel" and "b_restart" start the next fight with the
// value the end screen left (Success or Fail), a fight started from the menu finds None.
namespace flail {

enum class GameTypeEnum : int {
  None = 0,     // initial; set again when the player leaves a fight for the menu
  Gaming = 1,   // the player resumed from the pause menu
  Pause = 2,    // the pause menu is open
  Success = 3,  // a victory end screen is shown
  Fail = 4,     // a defeat end screen is shown
};

inline const char* gameTypeName(GameTypeEnum t) {
  switch (t) {
    case GameTypeEnum::None: return "None";
    case GameTypeEnum::Gaming: return "Gaming";
    case GameTypeEnum::Pause: return "Pause";
    case GameTypeEnum::Success: return "Success";
    case GameTypeEnum::Fail: return "Fail";
  }
  return "?";
}

}  // namespace flail

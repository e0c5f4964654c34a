#pragma once
// The info page's list of kept fights: `ReplayList` on "replayList" fills its rows
// ("fight0".."fight9", each a button "b_replay" with its text "label") from the kept fights,
// newest first, when the hub opens. A row names the scene, when the fight began, how long it
// ran and how it ended (victory, defeat, unfinished, or which player took a versus round; a
// file of the first version does not say); a file the replay reader refuses shows as such, and a press on it tells what is wrong (on
// the list's last line, with a short tip); a file of a newer build is not called damaged: its
// row and its press say a newer version wrote it. A press on a good row asks the application to play that fight in the window; the
// game comes back to the hub after it. "t_replayTip" says how the last fight played from here
// ended, else what the list holds.
#include <string>
#include <vector>

#include "game/menus/kept_fights.h"
#include "engine/core/reflect.h"

namespace flail {

class ReplayList : public Component {
 public:
  static constexpr int kRows = 10;
  void Start() override;
  // Reads the kept fights again and redraws the rows.
  void Refresh();
  // A press on a row's button.
  void press(GameObject* button);
  static std::string rowText(const KeptFight& k);
  // What the list's last line says on a press on a file of a newer build (two lines).
  static std::string newerText(const KeptFight& k);
  // The player's word for a kept fight's outcome ("胜利", "失败", "未结束", "玩家1胜", "玩家2胜"),
  // "" for an outcome the file does not give.
  static std::string outcomeText(const std::string& outcome);
  static void reflect(TypeBuilder<ReplayList>& t);

 private:
  std::vector<KeptFight> fights_;
};

}  // namespace flail

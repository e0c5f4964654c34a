#pragma once
// The info page's list of kept fights: `ReplayList` on "replayList" fills its rows
// ("fight0".."fight9", each a button "b_replay" with its text "label") from the kept fights,
// newest first, when the hub opens. A row names the scene, when the fight began and how long it
// ran; a file the replay reader refuses shows as such, and a press on it tells what is wrong (on
// the list's last line, with a short tip). A press on a good row asks the application to play that fight in the window; the
// game comes back to the hub after it. "t_replayTip" says how the last fight played from here
// ended, else what the list holds.
#include <string>
#include <vector>

#include "engine/core/kept_fights.h"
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
  static void reflect(TypeBuilder<ReplayList>& t);

 private:
  std::vector<KeptFight> fights_;
};

}  // namespace flail

#pragma once
// The online page's friend match. `FriendMatch` sits on "friendMatch" on the hub's canvas; its
// child "friendPanel" holds the room code field "t_roomCode", the buttons "b_friendJoin" and
// "b_friendCancel" and the line "t_friendStatus". The page's "好友对战" button opens the panel.
// Join reads the four-digit code and asks the application's online service to join that room,
// in the arena the versus arrows chose (the room's first seat picks it); the line follows the
// service: connecting, waiting for the friend, the room full, and why the last match ended.
// Once both seats are there the application loads the arena itself. Cancel leaves the room.
#include <string>

#include "engine/core/reflect.h"

namespace flail {

class FriendMatch : public Component {
 public:
  void Start() override;
  void Update() override;
  void Open();
  void Join();
  void Cancel();
  // A room code as typed: exactly four digits, "0000" ... "9999".
  static bool parseCode(const std::string& text, int& code);
  static void reflect(TypeBuilder<FriendMatch>& t);

 private:
  void show(const std::string& line);
  std::string shown_;
  std::string seen_;  // the service's line when last looked at
};

}  // namespace flail

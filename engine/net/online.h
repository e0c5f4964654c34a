#pragma once
// The hub's side of an online match: it asks to join a room by its code and reads how it stands.
// The app provides it (app/online.h), which plays the match itself once the room is full.
#include <string>

namespace flail {

class OnlineService {
 public:
  enum class Phase { Idle, Connecting, Waiting, Playing };
  virtual ~OnlineService() = default;
  // Joins room `code` (0 ... 9999); `arena` is the arena digit the room plays in if this device
  // takes its first seat.
  virtual void join(int code, int arena) = 0;
  // Leaves the room (before the match; in a match the back key leaves it).
  virtual void cancel() = 0;
  virtual Phase phase() const = 0;
  // What to tell the player now: the room's state, or why the last match or attempt ended.
  virtual std::string status() const = 0;
  // True once after a match ended (the hub then shows how), false until the next one ends.
  virtual bool takeMatchEnded() = 0;
};

}  // namespace flail

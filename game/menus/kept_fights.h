#pragma once
// The kept fights as the hub shows them: an engine service the application registers (the replay
// files and their reader live in app/, above the game), so the hub lists them and asks for one to
// be played without knowing how a replay is read or run.
#include <cstdint>
#include <string>
#include <vector>

namespace flail {

struct KeptFight {
  std::string file;
  std::string scene;       // "" when the file could not be read
  std::string recordedAt;  // "yyyy-MM-ddTHH:mm:ss", when the fight began
  double seconds = 0;      // the fight's length
  int frames = 0;
  // How the fight stood at its end, as the file says: "victory", "defeat", "unfinished", or a
  // versus round's winner "player 1" / "player 2"; "" when the file does not say (version 1).
  std::string outcome;
  std::string error;       // what is wrong with the file, "" when it reads
  // Not damaged, only from a newer build: the file's version (and `error` says so), else 0.
  uint32_t newerVersion = 0;
  uint32_t readsUpTo = 0;  // then: the newest version this build reads
};

class KeptFights {
 public:
  virtual ~KeptFights() = default;
  // Newest first, at most the number kept.
  virtual std::vector<KeptFight> list() = 0;
  // Plays the fight in the running game once the current frame is over, then the game goes back
  // to its first scene and so to the hub. False (with `error`) when it cannot be played.
  virtual bool play(const std::string& file, std::string& error) = 0;
  // What the last fight played from here came to ("" before any): its outcome, or why it stopped.
  virtual std::string lastPlayed() const = 0;
};

}  // namespace flail

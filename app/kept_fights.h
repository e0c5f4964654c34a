#pragma once
// The application's side of the hub's list of kept fights (game/menus/kept_fights.h): it reads
// the files with the replay reader and plays one in the running game.
#include <cstdint>
#include <map>
#include <string>

#include "game/menus/kept_fights.h"

namespace flail {

class Game;
struct ReplayOutcome;

class AppKeptFights : public KeptFights {
 public:
  // `paced`: a fight played in a window keeps its recorded pace (play); drive runs it at once.
  AppKeptFights(Game& game, std::string folder, bool paced) : game_(game), folder_(std::move(folder)), paced_(paced) {}
  std::vector<KeptFight> list() override;
  bool play(const std::string& file, std::string& error) override;
  std::string lastPlayed() const override { return lastPlayed_; }
  // Game::frame calls it after every frame: plays the fight asked for, if any. The player's
  // profile is not touched (the fight plays on a profile in memory made from the replay's), the
  // objects kept across scene loads are made again by the replay's own first scene, and after it
  // the game starts over from its first scene, which goes on to the hub.
  void runPending();
  // One line for the hub: scene, outcome, length and whether it played as recorded.
  static std::string shortOutcome(const ReplayOutcome& o, bool stopped);

 private:
  Game& game_;
  std::string folder_;
  bool paced_;
  // The files listed last time, as they were then: read again only when they changed.
  struct Listed {
    uint64_t device, inode;
    int64_t size, seconds, nanoseconds;
    KeptFight fight;
    bool sameFile(const Listed& o) const {
      return device == o.device && inode == o.inode && size == o.size && seconds == o.seconds &&
             nanoseconds == o.nanoseconds;
    }
  };
  std::map<std::string, Listed> listed_;
  std::string pending_;
  std::string lastPlayed_;
  bool playing_ = false;
};

}  // namespace flail

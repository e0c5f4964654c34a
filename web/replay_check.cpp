// A kept fight played again by the web build's code under Node.js, checked frame by frame
// against the body hashes it was recorded with (what `flail replay FILE` does on the desktop):
//   node build-web/replay_check.js FILE...     (FLAIL_CONTENT: the content folder)
// A fight recorded by the desktop build and played here, or the other way round, tells whether
// the two builds compute the same fight. Prints, for each file, the outcome and the first frame
// whose bodies differ; and first this build's fingerprint (what its hello to the relay
// carries); exits 1 when any differs, 2 when a file cannot be played.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "app/game.h"
#include "app/replay.h"
#include "engine/core/log.h"
#include "engine/net/fingerprint.h"

using namespace flail;

int main(int argc, char** argv) {
  log::init(true);
  std::cout << "build " << net::describeFingerprint() << "\n";
  int worst = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string file = argv[i];
    try {
      Replay replay = openReplay(file);
      GameOptions o;
      o.profilePath = ":memory:";
      o.seed = 1;
      if (const char* root = std::getenv("FLAIL_CONTENT")) o.contentRoot = root;
      o.width = replay.fight.screenWidth;
      o.height = replay.fight.screenHeight;
      Game game(o);
      if (std::string missing = missingScene(game, replay); !missing.empty()) {
        std::cerr << file << ": the scene \"" << missing << "\" is not in this build's content\n";
        worst = 2;
        continue;
      }
      ReplayOutcome outcome = playReplay(game, replay);
      std::cout << file << ": " << describeOutcome(outcome);
      if (!outcome.prologueMatched) std::cout << "the scenes before the fight played differently from their recording\n";
      if (outcome.firstMismatch >= 0 && worst == 0) worst = 1;
    } catch (const std::exception& e) {
      std::cerr << file << ": " << e.what() << "\n";
      worst = 2;
    }
  }
  return worst;
}

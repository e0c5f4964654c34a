// Fuzzes the replay reader and player: a replay file's bytes decoded, and what decodes played in
// one headless game with the game's own content, as `flail replay FILE` and the hub's kept
// fights do.
//
// Input: a replay file. Its last 8 bytes are taken as the checksum; the input is decoded twice,
// as it is (which mostly tests the checksum) and with the checksum made to match, so the
// mutations reach the values behind it; each time from memory and from a file (read a block at
// a time). Checks: decoding throws nothing but a ReplayError, whose message starts with the
// file's name and holds no control character and no invalid UTF-8; the file gives what the bytes
// give; a replay that decodes encodes to bytes that decode to the same replay; playing it from
// its file, frames streamed (its first 90: a frame of a fight scene is a millisecond), throws
// nothing but a ReplayError.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/game.h"
#include "app/replay.h"
#include "engine/core/log.h"
#include "engine/core/utf8_check.h"

using namespace flail;

namespace {

std::string kName;  // the file each input is written to, which messages name
constexpr int kFramesPlayed = 90;

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "replay: %s: %s\n", what, utf8::forMessage(detail, 2000).c_str());
  std::abort();
}

void checkMessage(const std::string& what) {
  if (what.rfind(kName + ": ", 0) != 0) fail("a refusal that does not start with the name", what);
  if (!utf8::isValid(what)) fail("a refusal that is not valid UTF-8", what);
  for (unsigned char c : what)
    if (c < 0x20 || c == 0x7F) fail("a control character in a refusal", what);
}

// 64-bit FNV-1a, the file's checksum.
uint64_t fnv(const std::string& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
  return h;
}

std::unique_ptr<Game> game;

// What reading gives: the replay encoded again, or the refusal.
std::string outcome(const std::function<Replay()>& read) {
  try {
    return "ok " + encodeReplay(read());
  } catch (const ReplayError& e) {
    checkMessage(e.what());
    return std::string("refused ") + e.what();
  } catch (const std::exception& e) {
    fail("reading threw other than a ReplayError", e.what());
  }
}

void decodeAndPlay(const std::string& bytes) {
  const std::string fromMemory = outcome([&] { return decodeReplay(bytes, kName); });
  std::ofstream(kName, std::ios::binary | std::ios::trunc) << bytes;
  if (outcome([] { return readReplay(kName); }) != fromMemory) fail("the file reads other than its bytes", fromMemory);
  if (fromMemory.rfind("ok ", 0) != 0) return;
  const std::string again = fromMemory.substr(3);
  try {
    if (encodeReplay(decodeReplay(again, kName)) != again) fail("a replay that does not survive its file", kName);
  } catch (const ReplayError& e) {
    fail("a replay that decoded once does not decode again", e.what());
  }
  Replay r = openReplay(kName);  // frames left in the file
  if (!missingScene(*game, r).empty()) return;
  try {
    playReplay(*game, r, [](int i) { return i + 1 < kFramesPlayed; });
  } catch (const ReplayError& e) {
    checkMessage(e.what());
  } catch (const std::exception& e) {
    fail("playing threw other than a ReplayError", e.what());
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  log::init(true);
  kName = (std::filesystem::temp_directory_path() / ("flail-fuzz-replay-" + std::to_string(getpid()) + ".flailreplay")).string();
  GameOptions o;
  o.profilePath = ":memory:";
  o.seed = 1;
  game = std::make_unique<Game>(o);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  decodeAndPlay(bytes);
  if (bytes.size() > 8) {
    const uint64_t sum = fnv(bytes.substr(0, bytes.size() - 8));
    for (int i = 0; i < 8; ++i) bytes[bytes.size() - 8 + size_t(i)] = char(sum >> (8 * i));
    decodeAndPlay(bytes);
  }
  (void)log::drain();
  return 0;
}

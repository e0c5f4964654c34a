// Fuzzes the drive protocol: lines of commands through one headless game, as `flail drive`
// reads them from standard input.
//
// Input: lines of text; each input starts from the scene "Box" loaded again (a dynamic box on a
// static floor, a label). Checks: every line gets one answer that prints as strict JSON (valid
// UTF-8), an object with a boolean "ok", and an "error" string when "ok" is false; nothing
// throws out of the driver. Lines asking for more than 20 frames or a screenshot are skipped
// (they are slow, not wrong).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/drive.h"
#include "app/game.h"
#include "engine/core/log.h"
#include "engine/core/utf8_check.h"

using namespace flail;
namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

[[noreturn]] void fail(const char* what, const std::string& line, const std::string& answer) {
  std::fprintf(stderr, "drive line: %s\n  line: %s\n  answer: %s\n", what, utf8::escapeInvalid(line).c_str(),
               utf8::escapeInvalid(answer).c_str());
  std::abort();
}

constexpr const char* kScene = R"({"objects": [
  {"name": "Floor", "position": [0, -2], "components": [{"type": "BoxCollider2D", "size": [20, 1]}]},
  {"name": "Box", "position": [0, 1], "rotation": 10,
   "components": [{"type": "Rigidbody2D", "continuous": true}, {"type": "BoxCollider2D", "size": [0.5, 0.5]}],
   "children": [{"name": "Arm", "position": [0.5, 0], "components": [{"type": "CircleCollider2D", "radius": 0.2}]}]}
]})";

std::unique_ptr<Game> game;

bool slow(const std::string& line) {
  json cmd;
  try {
    cmd = parseCommand(line);
  } catch (const std::exception&) {
    return false;
  }
  if (!cmd.is_object() || !cmd.contains("cmd") || !cmd["cmd"].is_string()) return false;
  const std::string name = cmd["cmd"].get<std::string>();
  if (name == "screenshot") return true;
  if (name != "frames" || !cmd.contains("n")) return false;
  const json& n = cmd["n"];
  return n.is_number() && n.get<double>() > 20;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  log::init(true);
  const fs::path root = fs::temp_directory_path() / ("flail_fuzz_drive_" + std::to_string(getpid()));
  fs::create_directories(root / "scenes");
  std::ofstream(root / "scenes" / "Box.json") << kScene;
  GameOptions o;
  o.profilePath = ":memory:";
  o.contentRoot = root.string();
  o.seed = 1;
  game = std::make_unique<Game>(o);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Driver driver(*game);
  (void)driver.handleLine(R"({"cmd":"load","scene":"Box"})");
  const std::string input(reinterpret_cast<const char*>(data), size);
  size_t at = 0;
  while (at <= input.size()) {
    size_t end = input.find('\n', at);
    if (end == std::string::npos) end = input.size();
    const std::string line = input.substr(at, end - at);
    at = end + 1;
    if (line.find_first_not_of(" \t\r") == std::string::npos || slow(line)) continue;
    json answer;
    try {
      answer = driver.handleLine(line);
    } catch (const std::exception& e) {
      fail("the driver threw", line, e.what());
    }
    std::string text;
    try {
      text = answer.dump();
    } catch (const std::exception& e) {
      fail("the answer does not print as JSON", line, answer.dump(-1, ' ', false, json::error_handler_t::replace));
    }
    if (!answer.is_object() || !answer.contains("ok") || !answer["ok"].is_boolean())
      fail("the answer has no boolean \"ok\"", line, text);
    if (!answer["ok"].get<bool>() && !(answer.contains("error") && answer["error"].is_string()))
      fail("a refusal without an error", line, text);
  }
  (void)log::drain();
  return 0;
}

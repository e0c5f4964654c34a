#pragma once
// `flail drive`: the automation protocol. One JSON command per line on the input, one JSON
// answer per line on the output. Every failure answers {"ok":false,"error":"..."} and the
// session goes on.
#include <iosfwd>
#include <span>
#include <string>

#include <nlohmann/json.hpp>


namespace flail {

class Game;

class Driver {
 public:
  explicit Driver(Game& game) : game_(game) {}
  // Runs one command; never throws.
  nlohmann::json handle(const nlohmann::json& cmd);
  nlohmann::json handleLine(const std::string& line);

 private:
  nlohmann::json dispatch(const nlohmann::json& cmd);
  Game& game_;
};

// A command of the protocol: its name ("cmd"), what runs it, whether it spoils the scene's
// recording (a replay holds only input: a command that changes the game otherwise leaves a scene
// that replay.save refuses), a line of it and what it does in one line. The README's list of
// commands and the answer to an unknown one come from the table of them.
struct DriveCommand {
  const char* name;
  nlohmann::json (*run)(Game& game, const nlohmann::json& cmd);
  bool spoilsRecording;
  const char* example;
  const char* help;
};
std::span<const DriveCommand> driveCommands();
// The README's list of the commands, one Markdown item a line; `flail drive --commands` prints it.
std::string driveCommandList();

// One line of the protocol as a JSON value. Throws (a std::runtime_error whose text is valid
// UTF-8) when it is not JSON, nests deeper than a command does, or holds a number out of range.
nlohmann::json parseCommand(const std::string& line);

// Reads commands from `in` until it ends, answering on `out`.
int runDrive(Game& game, std::istream& in, std::ostream& out);

// Runs a script whose commands may carry "expect": {...}; every key of it must match the
// answer (numbers within 1e-3, or the command's "tolerance"). Lines starting with "//" and
// blank lines are skipped. Prints each failure with its line number; returns 0 when all match.
int runDriveCheck(Game& game, const std::string& scriptPath, std::ostream& out);

// True when `answer` holds everything in `expect` (recursively; numbers within `tolerance`).
bool matchesExpectation(const nlohmann::json& answer, const nlohmann::json& expect, double tolerance,
                        std::string& why);

}  // namespace flail

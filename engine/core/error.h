#pragma once
// Errors the engine raises. Game logic never catches these; they reach the executable, which
// prints them and stops (or, in `flail drive`, answers the command with the message).
#include <stdexcept>
#include <string>

namespace flail {

// A problem in a content file: says which file, which line and what is wrong.
class ContentError : public std::runtime_error {
 public:
  ContentError(std::string file, int line, const std::string& what)
      : std::runtime_error(file + ":" + std::to_string(line) + ": " + what),
        file_(std::move(file)), line_(line) {}
  const std::string& file() const { return file_; }
  int line() const { return line_; }

 private:
  std::string file_;
  int line_;
};

// Something that stops the game: a damaged profile, a missing device the run needs.
class FatalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace flail

#pragma once
// Named resources that are not scenes or templates: text resources, read from
// <content>/texts/NAME.txt as UTF-8 (a leading byte-order mark is dropped).
//
//   std::optional<std::string> words = Resources::of(engine).text("ForbiddenWords");
//
// The folder is the engine's Resources service when one is installed (tests point it at their
// own files), else the folder of the engine's content library, else the default content root.
// A name is a plain file stem: empty names, path separators, "." and "..", and control
// characters are refused with a warning, so a name never reaches outside texts/.
#include <optional>
#include <string>

namespace flail {

class Engine;

class Resources {
 public:
  explicit Resources(std::string contentRoot) : root_(std::move(contentRoot)) {}

  // The resources of the engine (see above).
  static Resources of(Engine& engine);

  const std::string& root() const { return root_; }
  // "<root>/texts/NAME.txt".
  std::string textPath(const std::string& name) const;
  // The text, or nothing (with a warning naming the file) when the name is refused or the file
  // is missing or unreadable.
  std::optional<std::string> text(const std::string& name) const;

  static bool isValidName(const std::string& name);

 private:
  std::string root_;
};

}  // namespace flail

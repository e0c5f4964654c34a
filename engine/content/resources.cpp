/*
 * Turns a resource name into the contents of a text file under the root folder. The lookup picks
 * that root, then each read checks the name, builds the path and loads the file afresh, since
 * nothing is cached.
 */
#include "engine/content/resources.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/content/content_library.h"
#include "engine/core/content_root.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace flail {

namespace fs = std::filesystem;

Resources Resources::of(Engine& engine) {
  // The result is a copy, so it keeps its root even if the engine's service or content changes
  // later.
  if (auto* r = engine.service<Resources>()) return *r;
  if (auto* lib = dynamic_cast<ContentLibrary*>(engine.content())) return Resources(lib->root());
  return Resources(contentRoot());
}

bool Resources::isValidName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Unsigned, so that UTF-8 bytes from 0x80 up don't compare as negative and get refused as
  // control characters.
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
  return true;
}

std::string Resources::textPath(const std::string& name) const {
  return (fs::path(root_) / "texts" / (name + ".txt")).string();
}

std::optional<std::string> Resources::text(const std::string& name) const {
  if (!isValidName(name)) {
    log::warn("text resource: refused the name \"" + name + "\" (a plain file name is expected)");
    return std::nullopt;
  }
  const std::string path = textPath(name);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    log::warn("text resource \"" + name + "\": no file " + path);
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream buffer;
  if (in.is_open()) buffer << in.rdbuf();
  std::string data = buffer.str();
  // Only the input stream is tested: an empty file sets the fail bit on buffer, yet must still
  // give an empty string.
  if (!in.is_open() || in.bad()) {
    log::warn("text resource \"" + name + "\": cannot read " + path);
    return std::nullopt;
  }
  if (data.rfind("\xEF\xBB\xBF", 0) == 0) data.erase(0, 3);
  return data;
}

}  // namespace flail

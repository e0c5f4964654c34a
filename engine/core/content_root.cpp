/*
 * Takes the first non-empty choice in order, without checking that the folder it names exists.
 */
#include "engine/core/content_root.h"

#include <cstdlib>

namespace flail {

std::string contentRoot(const std::string& given) {
  if (!given.empty()) return given;
  if (const char* env = std::getenv("FLAIL_CONTENT"); env && *env) return env;
  return std::string(FLAIL_SOURCE_DIR) + "/content";
}

}  // namespace flail

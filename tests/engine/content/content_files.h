#pragma once
// Content folders written by a test into a fresh temporary directory, removed afterwards.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "support/temp_dir.h"

namespace flail::test {

class ContentDir {
 public:
  // Writes `text` to `relative` ("scenes/Arena.json"), making folders as needed.
  void write(const std::string& relative, const std::string& text) const {
    std::filesystem::path p = dir_.path() / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  std::string path() const { return dir_.path().string(); }

 private:
  TempDir dir_{"flail-content"};
};

}  // namespace flail::test

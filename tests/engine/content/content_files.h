#pragma once
// Content folders written by a test into a fresh temporary directory, removed afterwards.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/math.h"

namespace flail::test {

class ContentDir {
 public:
  ContentDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "flail_content_XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary directory");
    path_ = tmpl;
  }
  ~ContentDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ContentDir(const ContentDir&) = delete;
  ContentDir& operator=(const ContentDir&) = delete;

  // Writes `text` to `relative` ("scenes/Arena.json"), making folders as needed.
  void write(const std::string& relative, const std::string& text) const {
    std::filesystem::path p = path_ / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  std::string path() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace flail::test

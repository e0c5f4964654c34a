#pragma once
// An RGBA picture in memory (what the renderer reads back) and PNG files through libpng.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/mesh.h"

namespace flail {

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // rows top to bottom, 4 bytes a pixel

  Image() = default;
  Image(int w, int h, Rgba8 fill = {0, 0, 0, 0});
  bool empty() const { return width <= 0 || height <= 0; }
  Rgba8 at(int x, int y) const;  // (0,0) is the top-left pixel; outside gives transparent black
  void set(int x, int y, Rgba8 c);
};

// Writes an 8-bit RGBA PNG. Returns false and fills `error` when the file cannot be written.
bool writePng(const std::string& path, const Image& image, std::string* error = nullptr);
// Reads any PNG as RGBA. Throws std::runtime_error naming the file on failure.
Image readPng(const std::string& path);

}  // namespace flail

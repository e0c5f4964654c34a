/*
 * Keeps RGBA pixels in one tightly packed byte array and moves them to and from PNG files with
 * libpng. The accessors, the writer and the reader all rely on rows following each other without
 * padding. Writing reports failure through its return value, while reading throws.
 */
#include "engine/render/image.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace flail {

// Negative sizes count as 0 for the buffer only; width and height keep the values given, and
// empty() is then true. Widening to size_t before multiplying keeps a large picture from
// overflowing int.
Image::Image(int w, int h, Rgba8 fill) : width(w), height(h), rgba(size_t(std::max(w, 0)) * size_t(std::max(h, 0)) * 4) {
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = fill.r;
    rgba[i + 1] = fill.g;
    rgba[i + 2] = fill.b;
    rgba[i + 3] = fill.a;
  }
}

Rgba8 Image::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  // In a picture 10 wide, (3, 2) is pixel 23 and starts at byte 92.
  const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Image::set(int x, int y, Rgba8 c) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

namespace {
struct FileCloser {
  void operator()(FILE* f) const { if (f) std::fclose(f); }
};

// The libpng part of writing, which reports its failures by longjmp: kept in a function of its
// own with nothing to unwind (WebAssembly cannot mix setjmp and exceptions in one function).
bool writePngRows(FILE* f, const Image& image) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp gives 0 at first; a libpng error in any later call jumps back here with a nonzero
  // value, so this one branch cleans up after every failure.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y)
    png_write_row(png, const_cast<png_bytep>(&image.rgba[size_t(y) * size_t(image.width) * 4]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}
}  // namespace

bool writePng(const std::string& path, const Image& image, std::string* error) {
  auto failWith = [&](const std::string& what) {
    if (error) *error = path + ": " + what;
    return false;
  };
  // Checked before fopen, whose "wb" mode would truncate a file already at the path.
  if (image.empty()) return failWith("the image is empty");
  std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
  if (!f) return failWith(std::string("cannot open for writing: ") + std::strerror(errno));
  if (!writePngRows(f.get(), image)) return failWith("libpng failed while writing");
  // The closer drops fclose's result, so flushing here lets a late write error, such as a full
  // disk, reach the caller.
  if (std::fflush(f.get()) != 0) return failWith("write failed");
  return true;
}

Image readPng(const std::string& path) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str()))
    throw std::runtime_error(path + ": cannot read PNG: " + img.message);
  // Asks libpng to convert whatever the file holds to four 8-bit channels; the row stride of 0
  // below means tightly packed rows.
  img.format = PNG_FORMAT_RGBA;
  Image out(int(img.width), int(img.height));
  if (!png_image_finish_read(&img, nullptr, out.rgba.data(), 0, nullptr)) {
    std::string msg = img.message;
    png_image_free(&img);
    throw std::runtime_error(path + ": cannot read PNG: " + msg);
  }
  return out;
}

}  // namespace flail

/*
 * Decodes a WAV file held in memory into 16-bit samples, or throws a ContentError that gives the
 * byte offset of the problem. parseWav() checks the RIFF header and walks the chunks; readFormat()
 * validates the format chunk, and the first data chunk ends the walk with the result. Reader does
 * the byte access, and its numeric reads do no bounds checks, so each range is checked before it
 * is read.
 */
#include "engine/audio/wav.h"

#include <fstream>
#include <iterator>

#include "engine/core/error.h"

namespace flail {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

class Reader {
 public:
  Reader(std::span<const std::uint8_t> bytes, const std::string& file) : bytes_(bytes), file_(file) {}

  [[noreturn]] void fail(std::size_t at, const std::string& what) const {
    throw ContentError(file_, 0, "at byte " + std::to_string(at) + ": " + what);
  }
  std::size_t size() const { return bytes_.size(); }
  // Compares by subtraction, because `at + n` could wrap around for a huge chunk size. The first
  // test keeps `size() - at` from going below zero.
  bool has(std::size_t at, std::size_t n) const { return at <= bytes_.size() && n <= bytes_.size() - at; }
  std::uint16_t u16(std::size_t at) const { return std::uint16_t(bytes_[at] | (bytes_[at + 1] << 8)); }
  // Bytes are combined lowest first, as WAV stores them. The casts come before the shifts because
  // a plain byte is promoted to int, where shifting by 24 can reach the sign bit.
  std::uint32_t u32(std::size_t at) const {
    return std::uint32_t(bytes_[at]) | (std::uint32_t(bytes_[at + 1]) << 8) |
           (std::uint32_t(bytes_[at + 2]) << 16) | (std::uint32_t(bytes_[at + 3]) << 24);
  }
  std::string tag(std::size_t at) const {
    std::string t;
    for (std::size_t i = 0; i < 4 && at + i < bytes_.size(); ++i) {
      char c = char(bytes_[at + i]);
      t += (c >= 32 && c < 127) ? c : '?';
    }
    return t;
  }
  const std::uint8_t* data(std::size_t at) const { return bytes_.data() + at; }

 private:
  std::span<const std::uint8_t> bytes_;
  const std::string& file_;
};

struct Format {
  int channels = 0;
  int sampleRate = 0;
  int blockAlign = 0;
};

// The caller must have checked that `size` bytes are present at `at`; the size tests here then
// cover the fixed offsets read below.
Format readFormat(const Reader& r, std::size_t at, std::uint32_t size) {
  if (size < 16) r.fail(at, "'fmt ' chunk is " + std::to_string(size) + " bytes, needs at least 16");
  std::uint16_t encoding = r.u16(at);
  Format f;
  f.channels = r.u16(at + 2);
  // A rate above the int range turns negative here and is rejected by the range test below.
  f.sampleRate = int(r.u32(at + 4));
  f.blockAlign = r.u16(at + 12);
  int bits = r.u16(at + 14);
  if (encoding == kFormatExtensible) {
    // The real encoding sits in the first two bytes of the sub-format GUID.
    if (size < 40) r.fail(at, "extensible 'fmt ' chunk is " + std::to_string(size) + " bytes, needs 40");
    encoding = r.u16(at + 24);
  }
  if (encoding != kFormatPcm) {
    std::string name = encoding == 3 ? " (32-bit float)" : encoding == 2 ? " (ADPCM)" : "";
    r.fail(at, "unsupported format: encoding " + std::to_string(encoding) + name +
                   ", only PCM (1) is supported");
  }
  if (bits != 16) r.fail(at + 14, "unsupported format: " + std::to_string(bits) + "-bit samples, only 16-bit");
  if (f.channels != 1 && f.channels != 2)
    r.fail(at + 2, "unsupported format: " + std::to_string(f.channels) + " channels, only mono or stereo");
  if (f.sampleRate < 1000 || f.sampleRate > 192000)
    r.fail(at + 4, "sample rate " + std::to_string(f.sampleRate) + " Hz is outside 1000..192000");
  // Also guarantees a block align of 2 or 4, never zero, which parseWav() relies on when it
  // divides by it.
  if (f.blockAlign != 2 * f.channels)
    r.fail(at + 12, "block align " + std::to_string(f.blockAlign) + " does not match " +
                        std::to_string(f.channels) + " channel(s) of 16-bit samples (" +
                        std::to_string(2 * f.channels) + ")");
  return f;
}

}  // namespace

WavSound parseWav(std::span<const std::uint8_t> bytes, const std::string& file) {
  Reader r(bytes, file);
  if (!r.has(0, 12)) r.fail(0, "not a WAV file: " + std::to_string(r.size()) + " bytes, shorter than a RIFF header");
  if (r.tag(0) != "RIFF") r.fail(0, "not a WAV file: expected 'RIFF', found '" + r.tag(0) + "'");
  if (r.tag(8) != "WAVE") r.fail(8, "not a WAV file: expected 'WAVE', found '" + r.tag(8) + "'");

  // Walk the chunks. The RIFF size field is not trusted (some writers leave it wrong); the chunk
  // sizes are, and a chunk that runs past the end of the file is an error.
  bool haveFormat = false;
  Format format;
  std::size_t at = 12;
  while (r.has(at, 8)) {
    std::string id = r.tag(at);
    std::uint32_t size = r.u32(at + 4);
    std::size_t body = at + 8;
    if (id == "fmt ") {
      if (!r.has(body, size)) {
        r.fail(at, "truncated 'fmt ' chunk: says " + std::to_string(size) + " bytes, " +
                       std::to_string(r.size() - body) + " left in the file");
      }
      format = readFormat(r, body, size);
      haveFormat = true;
    } else if (id == "data") {
      // Without a format chunk blockAlign is still 0, and the remainder below would divide by
      // zero.
      if (!haveFormat) r.fail(at, "'data' chunk comes before the 'fmt ' chunk");
      if (!r.has(body, size)) {
        r.fail(at, "truncated 'data' chunk: says " + std::to_string(size) + " bytes, " +
                       std::to_string(r.size() - body) + " left in the file");
      }
      // Stereo frames take 4 bytes, so a chunk of 10 bytes leaves 2 over and is rejected.
      if (size % format.blockAlign != 0) {
        r.fail(at, "'data' chunk of " + std::to_string(size) + " bytes is not a whole number of " +
                       std::to_string(format.blockAlign) + "-byte frames");
      }
      if (size == 0) r.fail(at, "'data' chunk holds no samples");
      WavSound out;
      out.channels = format.channels;
      out.sampleRate = format.sampleRate;
      // Two bytes make one sample: 8 bytes of stereo data give 4 samples, which is 2 frames.
      out.samples.resize(size / 2);
      const std::uint8_t* p = r.data(body);
      for (std::size_t i = 0; i < out.samples.size(); ++i) {
        out.samples[i] = std::int16_t(std::uint16_t(p[2 * i] | (p[2 * i + 1] << 8)));
      }
      return out;
    } else if (!r.has(body, size)) {
      // Chunks of other kinds are skipped unread, but must still fit, since their size leads to
      // the next chunk.
      r.fail(at, "chunk '" + id + "' says " + std::to_string(size) + " bytes, " +
                     std::to_string(r.size() - body) + " left in the file");
    }
    // Chunks are padded to an even length.
    at = body + size + (size & 1u);
  }
  // Reached when fewer than 8 bytes remain, too few for another chunk header.
  if (!haveFormat) r.fail(at, "no 'fmt ' chunk");
  r.fail(at, "no 'data' chunk");
}

WavSound readWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(path, 0, "cannot open the sound file");
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw ContentError(path, 0, "cannot read the sound file");
  return parseWav(bytes, path);
}

}  // namespace flail

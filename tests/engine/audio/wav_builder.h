/*
 * Turns a description of a WAV file into its bytes. The defaults of WavLayout describe a valid
 * mono 16-bit PCM file, so a test changes only the fields it wants different. buildWav makes the
 * format and data chunks, joins them in the requested order behind the RIFF header and cuts the
 * result last; toneLayout prepares a layout with a steady tone, and writeBytes puts the bytes on
 * disk.
 */
#pragma once
// Builds WAV files byte by byte for the audio tests, good or deliberately broken.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace flail::test {

// The fields are not checked against each other: samples are written as 16-bit values whatever
// bits says.
struct WavLayout {
  std::string riff = "RIFF";
  std::string wave = "WAVE";
  std::uint16_t encoding = 1;  // 1 PCM, 3 float, 0xFFFE extensible
  std::uint16_t subEncoding = 1;  // extensible only
  std::uint16_t channels = 1;
  std::uint32_t rate = 8000;
  std::uint16_t bits = 16;
  int blockAlign = -1;            // -1: the right value
  std::vector<std::int16_t> samples = {0, 1000, -1000, 32767, -32768, 0};
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> before;  // chunks before 'fmt '
  bool dataBeforeFormat = false;
  bool withFormat = true;
  bool withData = true;
  // Changes only the size the chunk declares; the sample bytes written stay the same.
  long dataSize = -1;              // -1: the real size
  long cutTo = -1;                 // -1: keep every byte
};

inline void put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(std::uint8_t(v & 0xFF));
  b.push_back(std::uint8_t(v >> 8));
}
// Low half first, so 0x12345678 becomes 78 56 34 12.
inline void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  put16(b, std::uint16_t(v & 0xFFFF));
  put16(b, std::uint16_t(v >> 16));
}
inline void putTag(std::vector<std::uint8_t>& b, const std::string& tag) {
  for (char c : tag) b.push_back(std::uint8_t(c));
}

inline std::vector<std::uint8_t> buildWav(const WavLayout& s) {
  std::vector<std::uint8_t> fmt;
  bool extensible = s.encoding == 0xFFFE;
  put16(fmt, s.encoding);
  put16(fmt, s.channels);
  put32(fmt, s.rate);
  int align = s.blockAlign >= 0 ? s.blockAlign : s.channels * s.bits / 8;
  // Derived from the alignment, so a wrong blockAlign changes the byte rate as well.
  put32(fmt, s.rate * std::uint32_t(align));
  put16(fmt, std::uint16_t(align));
  put16(fmt, s.bits);
  if (extensible) {
    // The number of bytes that follow in this chunk: 2 + 4 + 2 + 14.
    put16(fmt, 22);
    put16(fmt, s.bits);
    put32(fmt, s.channels == 2 ? 3 : 4);
    put16(fmt, s.subEncoding);
    const std::uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    fmt.insert(fmt.end(), guidTail, guidTail + 14);
  }
  std::vector<std::uint8_t> data;
  for (std::int16_t v : s.samples) put16(data, std::uint16_t(v));

  std::vector<std::uint8_t> body;
  putTag(body, s.wave);
  auto chunk = [&](const std::string& id, const std::vector<std::uint8_t>& bytes, long size = -1) {
    putTag(body, id);
    put32(body, std::uint32_t(size >= 0 ? size : long(bytes.size())));
    body.insert(body.end(), bytes.begin(), bytes.end());
    // Chunks start on even offsets; the padding byte is not counted in the declared size.
    if (bytes.size() % 2) body.push_back(0);
  };
  for (const auto& [id, bytes] : s.before) chunk(id, bytes);
  if (s.dataBeforeFormat && s.withData) chunk("data", data, s.dataSize);
  if (s.withFormat) chunk("fmt ", fmt);
  if (!s.dataBeforeFormat && s.withData) chunk("data", data, s.dataSize);

  std::vector<std::uint8_t> out;
  putTag(out, s.riff);
  put32(out, std::uint32_t(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  // Cutting comes after the header is written, so a cut file still declares its full size.
  if (s.cutTo >= 0 && std::size_t(s.cutTo) < out.size()) out.resize(std::size_t(s.cutTo));
  return out;
}

// A mono sound of `frames` frames of a quiet square wave at `rate`.
inline WavLayout toneLayout(std::size_t frames, std::uint32_t rate = 1000) {
  WavLayout s;
  s.rate = rate;
  s.samples.assign(frames, 0);
  // The sign flips every 4 samples, giving a period of 8 frames: 125 Hz at the default rate.
  for (std::size_t i = 0; i < frames; ++i) s.samples[i] = (i / 4) % 2 ? 2000 : -2000;
  return s;
}

inline void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace flail::test

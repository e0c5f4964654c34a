#pragma once
// Reading WAV files: 16-bit PCM, mono or stereo, any sample rate. That is all our sounds use;
// anything else is rejected with an error that names the file and says what is wrong.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace flail {

struct WavSound {
  int channels = 1;                   // 1 (mono) or 2 (stereo)
  int sampleRate = 44100;             // frames per second
  std::vector<std::int16_t> samples;  // interleaved, channels × frames values

  std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
  double seconds() const { return sampleRate > 0 ? double(frames()) / sampleRate : 0.0; }
};

// Parses a whole WAV file held in memory. `file` is only used to name the file in errors.
// Throws ContentError(file, 0, "at byte N: ...") on a bad header, an unsupported format or
// truncated data.
WavSound parseWav(std::span<const std::uint8_t> bytes, const std::string& file);

// Reads and parses the file at `path`; a missing or unreadable file is a ContentError too.
WavSound readWav(const std::string& path);

}  // namespace flail

// The game's own sound files in content/sounds/: each loads and fits its use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/audio_device.h"
#include "engine/audio/wav.h"

namespace flail {
namespace {

struct SoundCase {
  const char* name;
  double minSeconds, maxSeconds;
  bool loop;
};

const SoundCase kSounds[] = {
    {"hit", 0.1, 0.6, false},     {"clash", 0.2, 1.2, false},   {"click", 0.01, 0.15, false},
    {"whoosh", 0.2, 0.8, false},  {"chest", 0.8, 2.5, false},   {"wheel", 0.4, 2.0, false},
    {"upgrade", 0.5, 2.0, false}, {"dialog", 0.05, 0.4, false}, {"anvil", 0.3, 1.5, false},
    {"ambient_loop", 6.0, 12.0, true}, {"aggressive_loop", 3.0, 8.0, true},
    {"menu_tap", 0.03, 0.2, false}, {"skill_upgrade", 0.5, 2.0, false},
};

std::string soundPath(const char* name) { return std::string(FLAIL_SOURCE_DIR "/content/sounds/") + name + ".wav"; }

TEST(Sounds, EveryGameSoundLoadsOnTheDevice) {
  auto device = AudioDevice::createNull();
  for (const SoundCase& c : kSounds) {
    SCOPED_TRACE(c.name);
    const SoundInfo& info = device->info(device->load(c.name));
    EXPECT_EQ(info.channels, 1);
    EXPECT_GE(info.seconds, c.minSeconds);
    EXPECT_LE(info.seconds, c.maxSeconds);
  }
}

// Level and edges: peaks near -3 dBFS; one-shots start and end in silence (no click when they
// start or are cut by their end); loops join end to start without a jump.
TEST(Sounds, LevelsAndEdgesAreClean) {
  for (const SoundCase& c : kSounds) {
    SCOPED_TRACE(c.name);
    WavSound w = readWav(soundPath(c.name));
    ASSERT_FALSE(w.samples.empty());
    int peak = 0;
    long long biggestStep = 0;
    for (std::size_t i = 0; i < w.samples.size(); ++i) {
      peak = std::max(peak, std::abs(int(w.samples[i])));
      if (i > 0) biggestStep = std::max(biggestStep, std::llabs(w.samples[i] - w.samples[i - 1]));
    }
    double peakDb = 20 * std::log10(peak / 32768.0);
    EXPECT_NEAR(peakDb, -3.0, 0.5);
    int first = std::abs(int(w.samples.front())), last = std::abs(int(w.samples.back()));
    if (c.loop) {
      long long seam = std::llabs(w.samples.front() - w.samples.back());
      EXPECT_LE(seam, std::max<long long>(biggestStep / 4, 200)) << "the loop point jumps";
    } else {
      EXPECT_LE(first, 100);
      EXPECT_LE(last, 100);
    }
  }
}

TEST(Sounds, FilesStaySmall) {
  std::size_t bytes = 0;
  for (const SoundCase& c : kSounds) bytes += readWav(soundPath(c.name)).samples.size() * 2;
  EXPECT_LT(bytes, 2u * 1024 * 1024);
}

}  // namespace
}  // namespace flail

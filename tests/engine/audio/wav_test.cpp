// Reading WAV files: what decodes, and what is rejected with which message.
#include "engine/audio/wav.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/error.h"
#include "wav_builder.h"

namespace flail {
namespace {

using test::WavLayout;
using ::testing::HasSubstr;

// Builds WAV bytes with buildWav(), decodes them with parseWav() and compares the result with the
// layout they came from. Accepted files must give back exactly the samples put in, along with the
// right channel count, rate and length. Rejected files must throw a ContentError that carries the
// name passed to parseWav() and a message describing the fault. The last test goes through
// readWav() and a real folder instead, to cover opening the file.
TEST(Wav, DecodesMonoSamplesExactly) {
  WavLayout layout;  // 0, 1000, -1000, 32767, -32768, 0 at 8 kHz
  WavSound w = parseWav(test::buildWav(layout), "mono.wav");
  EXPECT_EQ(w.channels, 1);
  EXPECT_EQ(w.sampleRate, 8000);
  EXPECT_EQ(w.samples, layout.samples);
  EXPECT_EQ(w.frames(), 6u);
  EXPECT_DOUBLE_EQ(w.seconds(), 6.0 / 8000);
}

TEST(Wav, DecodesStereoAsInterleavedFrames) {
  WavLayout layout;
  layout.channels = 2;
  layout.rate = 44100;
  layout.samples = {1, -1, 2, -2, 3, -3, 4, -4};
  WavSound w = parseWav(test::buildWav(layout), "stereo.wav");
  EXPECT_EQ(w.channels, 2);
  EXPECT_EQ(w.frames(), 4u);
  EXPECT_EQ(w.samples, layout.samples);
  // Length counts frames, not samples: 8 samples in 2 channels are 4 frames.
  EXPECT_DOUBLE_EQ(w.seconds(), 4.0 / 44100);
}

// Files other writers produce that are still plain 16-bit PCM.
TEST(Wav, AcceptsOtherWritersLayouts) {
  struct Case {
    const char* what;
    WavLayout layout;
  };
  WavLayout extensible;
  // subEncoding keeps its default of 1, so the real format is still PCM.
  extensible.encoding = 0xFFFE;
  WavLayout withList;  // a metadata chunk of odd length (padded) before the format
  // The 5-byte chunk is followed by a padding byte. A reader that skipped only 5 would look for
  // the next header one byte early. The empty chunk checks that a size of 0 still moves the reader
  // on past the header.
  withList.before = {{"LIST", {'I', 'N', 'F', 'O', 'x'}}, {"junk", {}}};
  const Case cases[] = {{"extensible header with a PCM sub-format", extensible},
                        {"odd-sized chunks before the format are skipped with their padding", withList}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WavSound w = parseWav(test::buildWav(c.layout), "other.wav");
    EXPECT_EQ(w.samples, c.layout.samples);
  }
}

TEST(Wav, RejectsBrokenOrUnsupportedFilesNamingFileAndFault) {
  struct Case {
    const char* what;
    WavLayout layout;
    const char* message;
  };
  // Starts from a fresh valid layout each time, so a case holds just the changes its own line
  // makes.
  auto with = [](auto change) {
    WavLayout s;
    change(s);
    return s;
  };
  // The offsets come from the default layout: the RIFF header takes bytes 0 to 11, the 'fmt '
  // chunk header starts at 12 and its 16 bytes at 20, the 'data' header starts at 36 and the
  // samples at 44. Cutting at 44 + 5 therefore leaves 5 of the 12 sample bytes. With a 'LIST'
  // chunk in front, that one starts at 12, and cutting at 12 + 8 + 2 leaves 2 of its 4 bytes.
  const Case cases[] = {
      {"bad RIFF magic", with([](WavLayout& s) { s.riff = "RIFX"; }), "at byte 0: not a WAV file: expected 'RIFF', found 'RIFX'"},
      {"bad WAVE magic", with([](WavLayout& s) { s.wave = "AVI "; }), "at byte 8: not a WAV file: expected 'WAVE'"},
      {"shorter than a header", with([](WavLayout& s) { s.cutTo = 7; }), "7 bytes, shorter than a RIFF header"},
      {"8-bit samples", with([](WavLayout& s) { s.bits = 8; }), "unsupported format: 8-bit samples"},
      {"24-bit samples", with([](WavLayout& s) { s.bits = 24; }), "unsupported format: 24-bit samples"},
      {"float samples", with([](WavLayout& s) { s.encoding = 3; s.bits = 32; }), "encoding 3 (32-bit float)"},
      {"extensible but float", with([](WavLayout& s) { s.encoding = 0xFFFE; s.subEncoding = 3; }), "encoding 3"},
      {"three channels", with([](WavLayout& s) { s.channels = 3; s.samples = {1, 2, 3}; }), "3 channels, only mono or stereo"},
      {"block align wrong", with([](WavLayout& s) { s.blockAlign = 4; }), "block align 4 does not match"},
      {"sample rate zero", with([](WavLayout& s) { s.rate = 0; }), "sample rate 0 Hz"},
      {"truncated data chunk", with([](WavLayout& s) { s.cutTo = 44 + 5; }), "at byte 36: truncated 'data' chunk: says 12 bytes, 5 left"},
      {"data size lies", with([](WavLayout& s) { s.dataSize = 1000; }), "truncated 'data' chunk: says 1000 bytes, 12 left"},
      {"half a frame", with([](WavLayout& s) { s.channels = 2; s.samples = {1, 2, 3}; }), "not a whole number of 4-byte frames"},
      {"no samples", with([](WavLayout& s) { s.samples.clear(); }), "'data' chunk holds no samples"},
      {"data before format", with([](WavLayout& s) { s.dataBeforeFormat = true; }), "'data' chunk comes before the 'fmt ' chunk"},
      {"no format", with([](WavLayout& s) { s.withFormat = false; s.withData = false; }), "no 'fmt ' chunk"},
      {"no data", with([](WavLayout& s) { s.withData = false; }), "no 'data' chunk"},
      {"chunk past the end", with([](WavLayout& s) { s.before = {{"LIST", {1, 2, 3, 4}}}; s.cutTo = 12 + 8 + 2; }),
       "at byte 12: chunk 'LIST' says 4 bytes, 2 left"},
      {"format chunk cut", with([](WavLayout& s) { s.cutTo = 12 + 8 + 10; }), "truncated 'fmt ' chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      parseWav(test::buildWav(c.layout), "sounds/broken.wav");
      // Records the failure without leaving the test, so the remaining cases still run. An
      // exception of a type other than ContentError would escape the handler and end the test.
      ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
      EXPECT_EQ(e.file(), "sounds/broken.wav");
      // A binary file has no lines, so the line in the prefix is 0; where a position matters the
      // message gives a byte offset.
      EXPECT_THAT(e.what(), HasSubstr("sounds/broken.wav:0: "));
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

TEST(Wav, ReadsFromDiskAndNamesAMissingFile) {
  test::TempDir dir;
  auto path = dir.path() / "tone.wav";
  test::writeBytes(path, test::buildWav(test::toneLayout(100)));
  EXPECT_EQ(readWav(path.string()).frames(), 100u);

  auto missing = (dir.path() / "nothing.wav").string();
  try {
    readWav(missing);
    FAIL() << "no error";
  } catch (const ContentError& e) {
    // The error names the path exactly as it was passed in.
    EXPECT_EQ(e.file(), missing);
    EXPECT_THAT(e.what(), HasSubstr("cannot open"));
  }
}

}  // namespace
}  // namespace flail

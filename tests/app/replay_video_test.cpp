// A replay's video: as many pictures as the fight lasts at the frame rate, the fight's length in
// the picture and the sound track, and a file that cannot be written is refused by name.
#include "app/replay_video.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <algorithm>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "app/game.h"
#include "app/replay.h"
#include "app/video.h"
#include "engine/core/error.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/input/input.h"
#include "support/temp_dir.h"

namespace flail {
namespace {

namespace fs = std::filesystem;

// Records a short scripted fight, exports it with exportReplayVideo and reads the file back
// through libav to compare its length, size and packet counts with the replay. Further cases feed
// flat-coloured pictures straight to VideoWriter and decode the first one to compare its colour,
// and mix a constant tone through VideoSoundTrack to measure its start, length and level. The
// tests that write files use temporary directories with the process id in their names, so runs
// side by side do not share files. A video is probed or decoded only after the export has returned
// or the writer has finished.
Replay shortFight() {
  GameOptions o;
  o.profilePath = ":memory:";
  o.seed = 3;
  o.recordFights = true;
  Game game(o);
  game.engine().loadSceneNow("TrainingRoom");
  game.input().setKey(Key::D, true);
  // Every third step is 25 ms and the others 1/60 s, so these 150 steps add up to about 2.92 s and
  // do not line up with either video rate.
  for (int i = 0; i < 150; ++i) game.frame(i % 3 ? 1.0f / 60 : 0.025f);  // uneven, as played
  game.input().setKey(Key::D, false);
  game.input().setStick({-1, 0.5f});
  for (int i = 0; i < 60; ++i) game.frame(1.0f / 60);
  return game.recorder()->current();
}

struct Probe {
  int64_t videoPackets = 0, audioPackets = 0;
  double videoSeconds = 0, audioSeconds = 0;
  int width = 0, height = 0;
  std::string codec;
};

// Reads packets without decoding them. A stream that is absent leaves its counts and seconds at
// zero, so a missing sound track shows up as a failed expectation and not as an exception.
Probe probe(const std::string& file) {
  Probe p;
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, file.c_str(), nullptr, nullptr) < 0) throw FatalError("cannot open " + file);
  avformat_find_stream_info(fmt, nullptr);
  // A negative index means there is no such stream; it matches no packet's stream_index, so the
  // loop below needs no extra check.
  int vi = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  int ai = av_find_best_stream(fmt, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (vi >= 0) {
    AVStream* s = fmt->streams[vi];
    p.width = s->codecpar->width;
    p.height = s->codecpar->height;
    p.codec = avcodec_get_name(s->codecpar->codec_id);
  }
  AVPacket* pkt = av_packet_alloc();
  int64_t vEnd = 0, aEnd = 0;
  while (av_read_frame(fmt, pkt) >= 0) {
    if (pkt->stream_index == vi) {
      ++p.videoPackets;
      // Packets come in decoding order, where presentation times may step back, so the end is the
      // largest pts plus duration seen and not that of the last packet.
      vEnd = std::max(vEnd, pkt->pts + pkt->duration);
    } else if (pkt->stream_index == ai) {
      ++p.audioPackets;
      aEnd = std::max(aEnd, pkt->pts + pkt->duration);
    }
    // The same packet is reused for every read, so its data has to be released each time round.
    av_packet_unref(pkt);
  }
  // Packet times are in ticks of the stream's own time base: at 1/15360 s a tick, an end of 30720
  // is 2 s.
  if (vi >= 0) p.videoSeconds = vEnd * av_q2d(fmt->streams[vi]->time_base);
  if (ai >= 0) p.audioSeconds = aEnd * av_q2d(fmt->streams[ai]->time_base);
  av_packet_free(&pkt);
  avformat_close_input(&fmt);
  return p;
}

// The MP4's top-level boxes in file order ("ftyp", "moov", "mdat", ...).
std::vector<std::string> topBoxes(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> out;
  const uint64_t size = fs::file_size(file);
  uint64_t at = 0;
  while (at + 8 <= size && out.size() < 64) {
    unsigned char h[16] = {};
    in.seekg(std::streamoff(at));
    in.read(reinterpret_cast<char*>(h), 16);
    uint64_t box = uint64_t(h[0]) << 24 | uint64_t(h[1]) << 16 | uint64_t(h[2]) << 8 | h[3];
    if (box == 1)
      for (int i = 0; i < 8; ++i) box = i ? box << 8 | h[8 + i] : h[8];
    if (box < 8) break;
    out.emplace_back(reinterpret_cast<char*>(h + 4), 4);
    at += box;
  }
  return out;
}

class ReplayVideo : public ::testing::TestWithParam<int> {
 protected:
  test::TempDir tmp_{"flail-video"};
  const fs::path& dir_ = tmp_.path();
};

TEST_P(ReplayVideo, HasAPictureForEveryFrameTimeOfTheFightAndItsSound) {
  const int fps = GetParam();
  static const Replay replay = shortFight();
  ReplayCommand c;
  c.file = "short";
  c.video = (dir_ / "fight.mp4").string();
  c.fps = fps;
  std::ostringstream out, err;
  ASSERT_EQ(exportReplayVideo(replay, c, out, err), 0) << out.str() << err.str();
  EXPECT_NE(out.str().find("every frame matches the recording"), std::string::npos) << out.str();
  EXPECT_NE(err.str().find("100%"), std::string::npos);  // the progress bar reached its end
  EXPECT_FALSE(fs::exists(c.video + ".part"));

  const double seconds = replay.fight.seconds();
  Probe p = probe(c.video);
  EXPECT_EQ(p.codec, "h264");
  EXPECT_EQ(p.width, 1280);
  EXPECT_EQ(p.height, 720);
  EXPECT_EQ(p.videoPackets, int64_t(seconds * fps + 1e-6));
  EXPECT_NEAR(p.videoSeconds, seconds, 1.0 / fps);
  EXPECT_GT(p.audioPackets, 0);
  EXPECT_NEAR(p.audioSeconds, seconds, 0.05);  // the last sound frame is padded to 1024 samples
  // The index before the pictures: a clip shared on the web starts playing while it downloads.
  const std::vector<std::string> boxes = topBoxes(c.video);
  const auto moov = std::find(boxes.begin(), boxes.end(), "moov"), mdat = std::find(boxes.begin(), boxes.end(), "mdat");
  ASSERT_TRUE(moov != boxes.end() && mdat != boxes.end()) << ::testing::PrintToString(boxes);
  EXPECT_LT(moov - boxes.begin(), mdat - boxes.begin()) << ::testing::PrintToString(boxes);
}

INSTANTIATE_TEST_SUITE_P(Rates, ReplayVideo, ::testing::Values(30, 60));

TEST(ReplayVideoFile, AFileThatCannotBeWrittenIsRefusedByName) {
  ReplayCommand c;
  c.file = "short";
  // Linux does not let directories or files be created under /proc, even by root, so the failure
  // does not depend on who runs the test.
  c.video = "/proc/flail-cannot-write-here/fight.mp4";
  std::ostringstream out, err;
  Replay r;
  r.fight.scene = "TrainingRoom";
  r.fight.frames.resize(3, ReplayFrame{1.0f / 60, {}, 0});
  try {
    exportReplayVideo(r, c, out, err);
    // Reached only if nothing was thrown; an exception of another type is not caught here and
    // fails the test as well.
    ADD_FAILURE() << "wrote " << c.video;
  } catch (const FatalError& e) {
    EXPECT_NE(std::string(e.what()).find(c.video), std::string::npos) << e.what();
  }
}

// ---- the picture ----

// Hands each picture of a video, decoded, to `take` until it answers true.
void decodePictures(const std::string& file, const std::function<bool(const AVFrame&)>& take) {
  AVFormatContext* fmt = nullptr;
  if (avformat_open_input(&fmt, file.c_str(), nullptr, nullptr) < 0) throw FatalError("cannot open " + file);
  avformat_find_stream_info(fmt, nullptr);
  const int vi = av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const AVCodec* codec = avcodec_find_decoder(fmt->streams[vi]->codecpar->codec_id);
  AVCodecContext* dec = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(dec, fmt->streams[vi]->codecpar);
  avcodec_open2(dec, codec, nullptr);
  AVPacket* pkt = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  bool done = false;
  auto receive = [&] {
    while (!done && avcodec_receive_frame(dec, frame) == 0) done = take(*frame);
  };
  while (!done && av_read_frame(fmt, pkt) >= 0) {
    if (pkt->stream_index == vi) avcodec_send_packet(dec, pkt);
    av_packet_unref(pkt);
    receive();
  }
  avcodec_send_packet(dec, nullptr);
  receive();
  av_frame_free(&frame);
  av_packet_free(&pkt);
  avcodec_free_context(&dec);
  avformat_close_input(&fmt);
}

// The middle pixel of the first picture of a video, as the decoder gives it: Y, U, V.
std::array<int, 3> firstPictureMiddle(const std::string& file) {
  std::array<int, 3> yuv{-1, -1, -1};
  decodePictures(file, [&](const AVFrame& f) {
    int x = f.width / 2, y = f.height / 2;
    yuv = {f.data[0][y * f.linesize[0] + x], f.data[1][y / 2 * f.linesize[1] + x / 2],
           f.data[2][y / 2 * f.linesize[2] + x / 2]};
    return true;
  });
  return yuv;
}

// Picture `index` of a video, as RGBA.
Image decodePicture(const std::string& file, int index) {
  Image out;
  int seen = 0;
  decodePictures(file, [&](const AVFrame& f) {
    if (seen++ != index) return false;
    out = Image(f.width, f.height);
    SwsContext* sws = sws_getContext(f.width, f.height, AVPixelFormat(f.format), f.width, f.height, AV_PIX_FMT_RGBA,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
    uint8_t* dst[4] = {out.rgba.data()};
    int lines[4] = {out.width * 4};
    sws_scale(sws, f.data, f.linesize, 0, f.height, dst, lines);
    sws_freeContext(sws);
    return true;
  });
  if (out.empty()) throw FatalError(file + " has no picture " + std::to_string(index));
  return out;
}

// Red, for example, gives Y = 16 + 219 * 0.299 = 81.5, so 82, and V = 128 + 112 = 240. Swapped red
// and blue bytes would give the values of Blue instead, far outside the tolerance of 3.
struct PictureCase {
  const char* name;
  Rgba8 color;
  std::array<int, 3> yuv;  // what it is in the video's colours (limited range, BT.601)
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PictureCase.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class VideoPicture : public ::testing::TestWithParam<PictureCase> {};

// A picture handed over either way (an RGBA image, or the renderer's blue-green-red bytes) is
// the same colour in the video.
TEST_P(VideoPicture, ShowsItsColourWhicheverWayItsBytesCome) {
  const PictureCase& c = GetParam();
  test::TempDir tmp("flail-picture");
  const fs::path& dir = tmp.path();
  VideoWriter::Options o;
  o.width = 64;
  o.height = 48;
  for (auto order : {VideoWriter::Pixels::Rgba, VideoWriter::Pixels::Bgrx}) {
    std::string file = (dir / "picture.mp4").string();
    {
      VideoWriter video(file, o);
      for (int i = 0; i < 5; ++i) {
        if (order == VideoWriter::Pixels::Rgba) {
          video.addFrame(Image(o.width, o.height, c.color));
          continue;
        }
        std::vector<uint8_t> pixels = video.buffer();
        pixels.resize(size_t(o.width) * o.height * 4);
        for (size_t p = 0; p < pixels.size(); p += 4) {
          pixels[p] = c.color.b, pixels[p + 1] = c.color.g, pixels[p + 2] = c.color.r;
          pixels[p + 3] = 0;  // not alpha: whatever it holds is not seen
        }
        video.addFrame(std::move(pixels), order);
      }
      video.finish();
      EXPECT_EQ(video.framesWritten(), 5);
    }
    std::array<int, 3> got = firstPictureMiddle(file);
    for (int k = 0; k < 3; ++k)
      EXPECT_NEAR(got[k], c.yuv[k], 3) << "channel " << "YUV"[k] << (order == VideoWriter::Pixels::Rgba ? " from RGBA" : " from BGRX");
  }
}

INSTANTIATE_TEST_SUITE_P(Colours, VideoPicture,
                         ::testing::Values(PictureCase{"Red", {255, 0, 0, 255}, {82, 90, 240}},
                                           PictureCase{"Blue", {0, 0, 255, 255}, {41, 240, 110}},
                                           PictureCase{"Olive", {128, 128, 0, 255}, {113, 72, 137}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The two pictures in blocks of a 40th of their width and height: the largest difference of a
// block's mean colour (0..255), so that the video's compression and scaling count for little
// and a control drawn in another place counts fully.
double largestBlockDifference(const Image& a, const Image& b) {
  constexpr int kBlocks = 40;
  double worst = 0;
  for (int by = 0; by < kBlocks; ++by)
    for (int bx = 0; bx < kBlocks; ++bx) {
      double mean[2][3] = {};
      const Image* both[2] = {&a, &b};
      for (int k = 0; k < 2; ++k) {
        const Image& im = *both[k];
        const int x0 = bx * im.width / kBlocks, x1 = (bx + 1) * im.width / kBlocks;
        const int y0 = by * im.height / kBlocks, y1 = (by + 1) * im.height / kBlocks;
        for (int y = y0; y < y1; ++y)
          for (int x = x0; x < x1; ++x) {
            Rgba8 c = im.at(x, y);
            mean[k][0] += c.r, mean[k][1] += c.g, mean[k][2] += c.b;
          }
        for (double& m : mean[k]) m /= double((x1 - x0) * (y1 - y0));
      }
      for (int ch = 0; ch < 3; ++ch) worst = std::max(worst, std::fabs(mean[0][ch] - mean[1][ch]));
    }
  return worst;
}

// A fight played on a screen that is not 16:9 (a 4:3 tablet, the 2:1 of most phones) makes a
// video of that shape whose picture is what the screen showed at the same moment: the controls
// (pause, the drop button) where the player saw them, not moved into the picture.
struct ShapeCase {
  const char* name;
  int width, height;            // the screen played on
  int videoWidth, videoHeight;  // the video
};

class VideoShapeOfTheScreen : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(VideoShapeOfTheScreen, APictureIsWhatTheScreenShowed) {
  const ShapeCase& c = GetParam();
  test::TempDir tmp("flail-video-shape");
  const fs::path& dir = tmp.path();
  GameOptions o;
  o.profilePath = ":memory:";
  o.seed = 3;
  o.recordFights = true;
  o.offscreen = true;  // drawn as a window of that size draws
  o.width = c.width;
  o.height = c.height;
  Game game(o);
  game.engine().loadSceneNow("1multiplayer1v1");
  constexpr int kShownAt = 190;  // past the countdown: the stick and the buttons are up
  constexpr float kDt = 1.0f / 30;
  game.input().setKey(Key::D, true);
  Image screen;
  RenderSystem* rs = RenderSystem::of(game.engine());
  for (int i = 1; i <= kShownAt + 5; ++i) {
    game.frame(kDt);
    if (i == kShownAt) {
      rs->draw(game.engine(), false);
      screen = rs->renderer().readPixels();
      rs->renderer().endFrame();
    }
  }
  ASSERT_EQ(screen.width, c.width);
  const Replay replay = game.recorder()->current();
  ASSERT_EQ(replay.fight.screenWidth, c.width);

  ReplayCommand cmd;
  cmd.file = c.name;
  cmd.video = (dir / "shape.mp4").string();
  cmd.fps = 30;
  cmd.sound = false;
  std::ostringstream out, err;
  ASSERT_EQ(exportReplayVideo(replay, cmd, out, err), 0) << out.str() << err.str();
  const std::string size = std::to_string(c.videoWidth) + " x " + std::to_string(c.videoHeight);
  EXPECT_NE(out.str().find(size), std::string::npos) << out.str();
  Probe p = probe(cmd.video);
  EXPECT_EQ(p.width, c.videoWidth);
  EXPECT_EQ(p.height, c.videoHeight);
  // Picture k shows the fight at the end of frame k + 1 (one frame a picture at this rate).
  const Image picture = decodePicture(cmd.video, kShownAt - 1);
  EXPECT_LT(largestBlockDifference(screen, picture), 20.0);
}

INSTANTIATE_TEST_SUITE_P(Screens, VideoShapeOfTheScreen,
                         ::testing::Values(ShapeCase{"FourToThree", 1024, 768, 960, 720},
                                           ShapeCase{"TwoToOne", 1440, 720, 1440, 720}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(VideoPicture, APictureOfAnotherSizeIsRefusedByName) {
  test::TempDir tmp("flail-picture-size");
  const fs::path& dir = tmp.path();
  VideoWriter::Options o;
  o.width = 64;
  o.height = 48;
  std::string file = (dir / "sized.mp4").string();
  {
    VideoWriter video(file, o);
    for (auto add : {std::function<void()>([&] { video.addFrame(Image(32, 48)); }),
                     std::function<void()>([&] { video.addFrame(std::vector<uint8_t>(64 * 47 * 4), VideoWriter::Pixels::Bgrx); })}) {
      try {
        add();
        ADD_FAILURE() << "took a picture of another size";
      } catch (const FatalError& e) {
        EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
      }
    }
    EXPECT_EQ(video.framesWritten(), 0);
  }
  EXPECT_FALSE(fs::exists(file)) << "an unfinished video leaves no file";
  EXPECT_FALSE(fs::exists(file + ".part"));
}

// ---- the sound track ----

// A mono 16-bit WAV of these samples.
void writeWav(const fs::path& file, const std::vector<int16_t>& samples, int rate) {
  const uint32_t bytes = uint32_t(samples.size()) * 2;
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4); u32(36 + bytes); out.write("WAVEfmt ", 8); u32(16); u16(1); u16(1); u32(uint32_t(rate));
  u32(uint32_t(rate) * 2); u16(2); u16(16); out.write("data", 4); u32(bytes);
  for (int16_t v : samples) u16(uint16_t(v));
}

// A mono 16-bit WAV of `seconds` at a constant level.
void writeTone(const fs::path& file, double seconds, int16_t level, int rate = 44100) {
  writeWav(file, std::vector<int16_t>(size_t(seconds * rate), level), rate);
}

// The heard length is the 0.2 s of the file divided by the pitch, so a pitch of 2 gives 0.1 s.
struct MixCase {
  const char* name;
  float pitch, volume;
  double heardSeconds;  // how long the tone lasts in the track
};

class SoundTrackMix : public ::testing::TestWithParam<MixCase> {};

TEST_P(SoundTrackMix, AToneIsHeardFromItsFrameForItsLengthAtItsVolume) {
  const MixCase& c = GetParam();
  test::TempDir tmp("flail-mix");
  const fs::path& dir = tmp.path();
  writeTone(dir / "tone.wav", 0.2, 16384);  // half of full scale
  auto device = AudioDevice::createNull();
  device->setSoundDir(dir.string());
  SourceId voice = device->createSource();
  device->setPitch(voice, c.pitch);
  device->setVolume(voice, c.volume);
  VideoSoundTrack track(*device);
  std::vector<float> mixed;
  const double dt = 1.0 / 60;
  for (int frame = 0; frame < 40; ++frame) {
    if (frame == 5) device->play(voice, device->load("tone"));  // as a component would, mid-frame
    device->update(float(dt));
    const auto& s = track.frame(dt);
    mixed.insert(mixed.end(), s.begin(), s.end());
  }
  ASSERT_EQ(mixed.size(), size_t(std::llround(40 * dt * VideoSoundTrack::kRate)) * 2);
  size_t first = mixed.size(), last = 0, loud = 0;
  for (size_t i = 0; i < mixed.size(); i += 2) {
    if (mixed[i] != 0) {
      first = std::min(first, i / 2);
      last = i / 2;
    }
    if (std::fabs(mixed[i] - 0.5f * c.volume) < 1e-3f && mixed[i] == mixed[i + 1]) ++loud;
  }
  const double rate = VideoSoundTrack::kRate, frameSamples = dt * rate;
  EXPECT_NEAR(double(first), 5 * frameSamples, 1) << "it starts with the frame it was played in, at " << first;
  // To the sample, the end of the sound included (it ends inside a frame).
  EXPECT_NEAR(double(last - first + 1), c.heardSeconds * rate, 4);
  EXPECT_NEAR(double(loud), c.heardSeconds * rate, 4);  // both channels, at its volume
}

INSTANTIATE_TEST_SUITE_P(Voices, SoundTrackMix,
                         ::testing::Values(MixCase{"Plain", 1, 1, 0.2}, MixCase{"Quiet", 1, 0.25f, 0.2},
                                           MixCase{"TwiceAsFast", 2, 1, 0.1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A mono 16-bit WAV of a sine of `amplitude` (of full scale) at `hz`.
void writeSine(const fs::path& file, double seconds, double amplitude, double hz, int rate = 48000) {
  std::vector<int16_t> samples(size_t(seconds * rate));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = int16_t(std::lround(amplitude * 32767 * std::sin(2 * M_PI * hz * double(i) / rate)));
  writeWav(file, samples, rate);
}

// Hits that overlap: two loud voices at once would pass full scale. The track keeps under its
// ceiling by turning the whole mix down (the wave keeps its shape: no sample is cut flat), and
// once they have ended a quiet sound plays at its own level again.
TEST(SoundTrackMix, OverlappingLoudSoundsAreTurnedDownNotCutFlat) {
  test::TempDir tmp("flail-limiter");
  const fs::path& dir = tmp.path();
  writeSine(dir / "hit.wav", 0.3, 0.7, 200);
  writeTone(dir / "quiet.wav", 0.1, 8192, 48000);  // a quarter of full scale
  auto device = AudioDevice::createNull();
  device->setSoundDir(dir.string());
  SourceId a = device->createSource(), b = device->createSource(), c = device->createSource();
  VideoSoundTrack track(*device);
  std::vector<float> mixed;
  const double dt = 1.0 / 60;
  for (int frame = 0; frame < 60; ++frame) {
    if (frame == 2) {
      device->play(a, device->load("hit"));
      device->play(b, device->load("hit"));  // the same moment: 1.4 of full scale together
    }
    if (frame == 45) device->play(c, device->load("quiet"));
    device->update(float(dt));
    const auto& s = track.frame(dt);
    mixed.insert(mixed.end(), s.begin(), s.end());
  }
  const size_t frameSamples = size_t(dt * VideoSoundTrack::kRate);
  const size_t hitFrom = 2 * frameSamples, hitTo = hitFrom + size_t(0.3 * VideoSoundTrack::kRate);
  float loudest = 0;
  size_t flat = 0, longestFlat = 0;  // a run of samples at the ceiling, after the first crest
  double minRatio = 1e9, maxRatio = 0;  // output / mixed input, where the wave is well away from 0
  for (size_t i = hitFrom; i < hitTo; ++i) {
    const float out = mixed[i * 2];
    loudest = std::max(loudest, std::fabs(out));
    const bool afterFirstCrest = i > hitFrom + 480;  // 10 ms: two waves
    flat = std::fabs(out) >= VideoSoundTrack::kCeiling - 1e-6f ? flat + 1 : 0;
    if (afterFirstCrest) longestFlat = std::max(longestFlat, flat);
    const double in = 1.4 * std::sin(2 * M_PI * 200 * double(i - hitFrom) / VideoSoundTrack::kRate);
    if (afterFirstCrest && std::fabs(in) > 0.7) {
      minRatio = std::min(minRatio, out / in);
      maxRatio = std::max(maxRatio, out / in);
    }
  }
  EXPECT_LE(loudest, VideoSoundTrack::kCeiling + 1e-5f);
  EXPECT_GT(loudest, 0.9f) << "turned down no more than it must";
  EXPECT_LE(longestFlat, 2u) << "samples cut flat at the ceiling: a clipped wave";
  ASSERT_GT(maxRatio, 0);
  EXPECT_LT(maxRatio / minRatio, 1.06) << "the gain moved within the wave (" << minRatio << " .. " << maxRatio << ")";
  // The quiet sound after the hits: at its level (the gain is back to 1).
  const size_t quietAt = 45 * frameSamples + frameSamples / 2;
  EXPECT_NEAR(mixed[quietAt * 2], 0.25f, 2e-3f);
}

}  // namespace
}  // namespace flail

#pragma once
// An H.264 MP4 writer over FFmpeg's libraries (libavformat, libavcodec with libx264, libswscale),
// with an optional AAC sound track. Frames are RGBA images of the writer's size; sound is
// interleaved float samples at the writer's sample rate. Every failure throws FatalError naming
// the file and what FFmpeg said.
#include <cstdint>
#include <memory>
#include <string>

namespace flail {

struct Image;

class VideoWriter {
 public:
  struct Options {
    int width = 1280, height = 720;
    int fps = 30;
    int sampleRate = 0;  // 0: no sound track
    int channels = 2;
    int crf = 23;                       // quality of the picture (lower is better)
    std::string preset = "veryfast";    // libx264's speed against size
  };
  VideoWriter(const std::string& file, const Options& options);
  ~VideoWriter();
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;

  // The next picture, shown for 1/fps seconds.
  void addFrame(const Image& rgba);
  // More sound, `frames` sample frames of `channels` interleaved floats in -1..1.
  void addSound(const float* samples, int frames);
  // Flushes the encoders and finishes the file (the destructor of an unfinished writer leaves
  // no half-written file behind).
  void finish();
  int64_t framesWritten() const;
  // The encoder that writes the picture ("libx264", or FFmpeg's H.264 default).
  std::string encoderName() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace flail

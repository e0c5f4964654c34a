#pragma once
// An H.264 MP4 writer over FFmpeg's libraries (libavformat, libavcodec with libx264, libswscale),
// with an optional AAC sound track. Pictures are 4-byte pixels of the writer's picture size
// (the video's, unless another is given: they are scaled to the video's); sound is
// interleaved float samples at the writer's sample rate. Pictures and sound are converted,
// encoded and written on a thread of the writer's own, in the order they were added, while the
// caller goes on (draws the next picture): a few pictures wait at most, then adding one waits.
// Every failure throws FatalError naming the file and what FFmpeg said (a failure on the
// writer's thread from the next call on the caller's).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace flail {

struct Image;

class VideoWriter {
 public:
  struct Options {
    int width = 1280, height = 720;
    // The pictures handed in, when of another size than the video's (0: the video's): each is
    // scaled to the video's size as it is converted.
    int pictureWidth = 0, pictureHeight = 0;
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

  // How the 4 bytes of a pixel are ordered: red, green, blue, alpha (an Image), or blue, green,
  // red and a byte that is not alpha (what Renderer::readPixelsBgrx gives).
  enum class Pixels { Rgba, Bgrx };

  // The next picture, shown for 1/fps seconds.
  void addFrame(const Image& rgba);
  // The same from a buffer of picture width x height x 4 bytes, rows top to bottom; the writer takes it
  // and hands it out again from buffer() once encoded.
  void addFrame(std::vector<uint8_t> pixels, Pixels order);
  // A buffer for the next picture: one the writer is done with, so that a running export
  // allocates no pictures (empty or of another size the first times).
  std::vector<uint8_t> buffer();
  // More sound, `frames` sample frames of `channels` interleaved floats in -1..1.
  void addSound(const float* samples, int frames);
  // Flushes the encoders and finishes the file (the destructor of an unfinished writer leaves
  // no half-written file behind).
  void finish();
  // Pictures added so far.
  int64_t framesWritten() const;
  // The encoder that writes the picture ("libx264", or FFmpeg's H.264 default).
  std::string encoderName() const;

 private:
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace flail

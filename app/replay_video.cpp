// `flail replay FILE --video OUT.mp4`: the replay played offscreen, its pictures and sounds
// encoded as they come.
#include "app/replay_video.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <filesystem>
#include <map>
#include <mutex>
#include <ostream>
#include <thread>

#include "app/game.h"
#include "app/replay.h"
#include "app/video.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/wav.h"
#include "engine/content/content_library.h"
#include "engine/core/error.h"
#include "engine/core/utf8_check.h"
#include "engine/render/render_system.h"
#include "engine/render/sdl_renderer.h"

namespace flail {

namespace {

// Threads that make the SDL calls of the recorded pictures, each on a surface of its own.
constexpr int kPictureThreads = 3;

// Plays the pictures a recording renderer recorded on threads of its own and hands them to the
// video in the order they were drawn (the video's writer converts and encodes them on its own).
class PicturePool {
 public:
  PicturePool(VideoWriter& video, int width, int height, int threads) : video_(video) {
    for (int i = 0; i < threads; ++i) playbacks_.push_back(std::make_unique<SdlPlayback>(width, height));
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this, i] { run(*playbacks_[size_t(i)]); });
  }
  ~PicturePool() { stop(); }
  PicturePool(const PicturePool&) = delete;
  PicturePool& operator=(const PicturePool&) = delete;

  // The next picture; waits while the threads have a picture each waiting already.
  void add(std::shared_ptr<const SdlFrame> frame) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return error_ || waiting_.size() < threads_.size(); });
    if (error_) std::rethrow_exception(error_);
    waiting_.push_back({added_++, std::move(frame)});
    changed_.notify_all();
  }

  // Waits until every picture has gone to the video; rethrows what stopped a thread.
  void finish() {
    stop();
    if (error_) std::rethrow_exception(error_);
  }

 private:
  struct Picture {
    int64_t index;
    std::shared_ptr<const SdlFrame> frame;
  };

  void run(SdlPlayback& playback) {
    try {
      for (;;) {
        Picture p;
        {
          std::unique_lock lock(mutex_);
          changed_.wait(lock, [&] { return error_ || closing_ || !waiting_.empty(); });
          if (error_ || waiting_.empty()) return;
          p = std::move(waiting_.front());
          waiting_.pop_front();
          changed_.notify_all();
        }
        playback.play(*p.frame);
        p.frame.reset();
        std::vector<uint8_t> pixels = video_.buffer();
        if (!playback.readPixelsBgrx(pixels)) throw FatalError("the offscreen renderer gave no picture");
        {
          std::unique_lock lock(mutex_);
          changed_.wait(lock, [&] { return error_ || delivered_ == p.index; });
          if (error_) return;
        }
        video_.addFrame(std::move(pixels), VideoWriter::Pixels::Bgrx);  // in turn: the others wait for it
        std::lock_guard lock(mutex_);
        ++delivered_;
        changed_.notify_all();
      }
    } catch (...) {
      std::lock_guard lock(mutex_);
      if (!error_) error_ = std::current_exception();
      changed_.notify_all();
    }
  }

  void stop() {
    {
      std::lock_guard lock(mutex_);
      closing_ = true;
      changed_.notify_all();
    }
    for (std::thread& t : threads_)
      if (t.joinable()) t.join();
  }

  VideoWriter& video_;
  std::vector<std::unique_ptr<SdlPlayback>> playbacks_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Picture> waiting_;
  int64_t added_ = 0, delivered_ = 0;
  bool closing_ = false;
  std::exception_ptr error_;
};

void progress(std::ostream& err, double done, double total, double wallSeconds) {
  const int width = 40;
  double f = total > 0 ? std::clamp(done / total, 0.0, 1.0) : 1.0;
  int filled = int(f * width + 0.5);
  char line[160];
  std::snprintf(line, sizeof line, "\r[%s%s] %3d%%  %.1f / %.1f s  (%.1fx real time)", std::string(size_t(filled), '#').c_str(),
                std::string(size_t(width - filled), '.').c_str(), int(f * 100 + 0.5), done, total,
                wallSeconds > 0 ? done / wallSeconds : 0.0);
  err << line << std::flush;
}

}  // namespace

VideoShape videoShape(int recordedWidth, int recordedHeight, int height) {
  VideoShape v;
  v.pictureWidth = recordedWidth;
  v.pictureHeight = recordedHeight;
  v.height = std::max(2, height / 2 * 2);
  v.width = std::max(2, int(std::lround(double(v.height) * recordedWidth / std::max(1, recordedHeight) / 2)) * 2);
  return v;
}

int exportReplayVideo(const Replay& replay, const ReplayCommand& c, std::ostream& out, std::ostream& err) {
  // The fight is drawn on the screen it was played on, laid out as the player saw it (the
  // controls where the touches found them), and the pictures are scaled to a video as high as
  // asked, of that screen's shape.
  const int rw = replay.fight.screenWidth, rh = replay.fight.screenHeight;
  if (rw > kMostPictureSide || rh > kMostPictureSide) {
    err << "flail replay: " << c.file << ": the fight was played on a screen of " << rw << " x " << rh
        << "; a video is drawn from screens of up to " << kMostPictureSide << " x " << kMostPictureSide << "\n";
    return 2;
  }
  const VideoShape shape = videoShape(rw, rh, c.height);
  GameOptions o;
  o.profilePath = ":memory:";
  o.seed = 1;
  o.contentRoot = c.contentRoot;
  o.offscreen = true;
  o.width = rw;
  o.height = rh;
  Game game(o);
  if (std::string missing = missingScene(game, replay); !missing.empty()) {
    err << "flail replay: " << utf8::forMessage(c.file, 400) << ": the scene \"" << utf8::forMessage(missing)
        << "\" is not in this build's content\n";
    return 2;
  }
  VideoWriter::Options vo;
  vo.width = shape.width;
  vo.height = shape.height;
  vo.pictureWidth = rw;
  vo.pictureHeight = rh;
  vo.fps = c.fps;
  vo.sampleRate = c.sound ? VideoSoundTrack::kRate : 0;
  VideoWriter video(c.video, vo);
  AudioSystem* audio = AudioSystem::of(game.engine());
  std::unique_ptr<VideoSoundTrack> track;
  if (c.sound && audio) track = std::make_unique<VideoSoundTrack>(audio->device());
  // The pictures are drawn here into recordings that other threads play.
  RenderSystem* rs = RenderSystem::of(game.engine());
  std::unique_ptr<SdlRenderer> recorder = SdlRenderer::recording(rw, rh);
  SdlRenderer& recording = *recorder;
  rs->setRenderer(std::move(recorder));
  PicturePool pool(video, rw, rh, kPictureThreads);
  int64_t pictures = 0;

  const double total = replay.fight.seconds();
  const double frameTime = 1.0 / c.fps;
  double played = 0;
  auto start = std::chrono::steady_clock::now();
  auto wall = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  int lastShown = -1;
  auto after = [&](int) {
    double dt = game.engine().time().unscaledDeltaTime;  // the frame's own time, as recorded
    played += dt;
    if (track) {
      const auto& s = track->frame(dt);
      video.addSound(s.data(), int(s.size() / 2));
    }
    // Picture k shows the fight at the end of its 1/fps: the last frame played by then.
    while ((pictures + 1) * frameTime <= played + 1e-9) {
      rs->draw(game.engine(), false);
      rs->renderer().endFrame();
      pool.add(recording.takeFrame());
      ++pictures;
    }
    int percent = total > 0 ? int(played / total * 100) : 100;
    if (percent != lastShown) {
      lastShown = percent;
      progress(err, played, total, wall());
    }
    return true;
  };
  ReplayOutcome outcome = playReplay(game, replay, after);
  pool.finish();
  video.finish();
  progress(err, played, total, wall());
  err << "\n";
  out << utf8::forMessage(c.file, 400) << ": " << describeOutcome(outcome);
  char line[256];
  std::snprintf(line, sizeof line, "video %s: %lld frames at %d a second (%.2f s), %d x %d, %s%s; %.1f s to make (%.1fx real time)\n",
                c.video.c_str(), (long long)video.framesWritten(), c.fps, video.framesWritten() * frameTime, shape.width,
                shape.height, video.encoderName().c_str(), track ? " with sound" : "", wall(), played / std::max(1e-9, wall()));
  out << line;
  return outcome.firstMismatch < 0 ? 0 : 1;
}

}  // namespace flail

// `flail replay FILE --video OUT.mp4`: the replay played offscreen, its pictures and sounds
// encoded as they come.
#include "app/replay_video.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <ostream>

#include "app/game.h"
#include "app/replay.h"
#include "app/video.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/wav.h"
#include "engine/content/content_library.h"
#include "engine/core/error.h"
#include "engine/render/render_system.h"

namespace flail {

namespace {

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

int exportReplayVideo(const Replay& replay, const ReplayCommand& c, std::ostream& out, std::ostream& err) {
  GameOptions o;
  o.profilePath = ":memory:";
  o.seed = 1;
  o.contentRoot = c.contentRoot;
  o.offscreen = true;
  o.width = c.width;
  o.height = c.height;
  Game game(o);
  if (std::string missing = missingScene(game, replay); !missing.empty()) {
    err << "flail replay: " << c.file << ": the scene \"" << missing << "\" is not in this build's content\n";
    return 2;
  }
  VideoWriter::Options vo;
  vo.width = c.width;
  vo.height = c.height;
  vo.fps = c.fps;
  vo.sampleRate = c.sound ? VideoSoundTrack::kRate : 0;
  VideoWriter video(c.video, vo);
  AudioSystem* audio = AudioSystem::of(game.engine());
  std::unique_ptr<VideoSoundTrack> track;
  if (c.sound && audio) track = std::make_unique<VideoSoundTrack>(audio->device());
  RenderSystem* rs = RenderSystem::of(game.engine());

  const double total = replay.fight.seconds();
  const double frameTime = 1.0 / c.fps;
  double played = 0;
  auto start = std::chrono::steady_clock::now();
  auto wall = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
  int lastShown = -1;
  auto after = [&](int i) {
    double dt = replay.fight.frames[size_t(i)].dt;
    played += dt;
    if (track) {
      const auto& s = track->frame(dt);
      video.addSound(s.data(), int(s.size() / 2));
    }
    // Picture k shows the fight at the end of its 1/fps: the last frame played by then.
    while ((video.framesWritten() + 1) * frameTime <= played + 1e-9) {
      // Drawn here while the writer's thread encodes the pictures before it.
      rs->draw(game.engine(), false);
      std::vector<uint8_t> pixels = video.buffer();
      bool drawn = rs->renderer().readPixelsBgrx(pixels);
      rs->renderer().endFrame();
      if (!drawn) throw FatalError("video " + c.video + ": the offscreen renderer gave no picture");
      video.addFrame(std::move(pixels), VideoWriter::Pixels::Bgrx);
    }
    int percent = total > 0 ? int(played / total * 100) : 100;
    if (percent != lastShown) {
      lastShown = percent;
      progress(err, played, total, wall());
    }
    return true;
  };
  ReplayOutcome outcome = playReplay(game, replay, after);
  video.finish();
  progress(err, played, total, wall());
  err << "\n";
  out << c.file << ": " << describeOutcome(outcome);
  char line[256];
  std::snprintf(line, sizeof line, "video %s: %lld frames at %d a second (%.2f s), %d x %d, %s%s; %.1f s to make (%.1fx real time)\n",
                c.video.c_str(), (long long)video.framesWritten(), c.fps, video.framesWritten() * frameTime, c.width,
                c.height, video.encoderName().c_str(), track ? " with sound" : "", wall(), played / std::max(1e-9, wall()));
  out << line;
  return outcome.firstMismatch < 0 ? 0 : 1;
}

}  // namespace flail

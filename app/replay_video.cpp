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

// Mixes what the game's voices play, frame by frame, from the voices' own positions: each frame
// adds, for every voice heard, the stretch of its sound it moved over in that frame.
class SoundTrack {
 public:
  static constexpr int kRate = 48000;
  explicit SoundTrack(AudioDevice& device) : device_(device) {}

  // After a game frame of `dt` real seconds: the samples of that frame, interleaved stereo.
  const std::vector<float>& frame(double dt) {
    out_.clear();
    endTime_ += dt;
    int64_t end = int64_t(std::llround(endTime_ * kRate));
    int n = int(end - written_);
    written_ = end;
    if (n <= 0) return out_;
    out_.assign(size_t(n) * 2, 0.0f);
    const float master = device_.masterVolume();
    std::map<SourceId, Track> seen;
    for (const AudioDevice::VoiceState& v : device_.voiceStates()) {
      auto it = tracks_.find(v.id);
      if (!v.audible) {  // paused: it goes on from where it stands
        if (it != tracks_.end() && it->second.started == v.started) seen[v.id] = it->second;
        continue;
      }
      double from = 0;
      if (it != tracks_.end() && it->second.started == v.started) from = it->second.position;
      const WavSound* w = sound(v.sound);
      if (w && w->frames() > 0) {
        double length = w->seconds();
        if (v.position >= from) mix(*w, from, v.position, v.volume * master, n);
        else if (v.loop) {  // wrapped round the end of a loop
          double a = length - from;
          int split = int(std::lround(n * a / std::max(1e-9, a + v.position)));
          mix(*w, from, length, v.volume * master, split, 0);
          mix(*w, 0, v.position, v.volume * master, n - split, split);
        }
      }
      seen[v.id] = Track{v.started, v.position, v.sound, v.pitch, v.volume * master};
    }
    // A one-shot that ended during the frame: what was left of it.
    for (const auto& [id, t] : tracks_) {
      if (seen.count(id)) continue;
      const WavSound* w = sound(t.sound);
      if (!w) continue;
      double left = w->seconds() - t.position;
      if (left > 0 && left <= dt * t.pitch + 1e-6) {
        int m = std::min(n, int(std::lround(left / t.pitch * kRate)));
        mix(*w, t.position, w->seconds(), t.volume, m);
      }
    }
    tracks_ = std::move(seen);
    for (float& s : out_) s = std::clamp(s, -1.0f, 1.0f);
    return out_;
  }

 private:
  struct Track {
    uint64_t started = 0;
    double position = 0;
    SoundHandle sound;
    float pitch = 1, volume = 1;
  };

  const WavSound* sound(SoundHandle h) {
    auto it = sounds_.find(h.id);
    if (it != sounds_.end()) return it->second.frames() ? &it->second : nullptr;
    WavSound w;
    try {
      w = readWav((std::filesystem::path(device_.soundDir()) / (device_.info(h).name + ".wav")).string());
    } catch (const std::exception&) {
      w = WavSound{};  // a sound that cannot be read is silent in the video too
    }
    auto& stored = sounds_[h.id] = std::move(w);
    return stored.frames() ? &stored : nullptr;
  }

  // Adds the sound's seconds [from, to] stretched over `count` output frames from `at` on.
  void mix(const WavSound& w, double from, double to, float volume, int count, int at = 0) {
    if (count <= 0 || to <= from) return;
    const size_t frames = w.frames();
    for (int i = 0; i < count; ++i) {
      double t = from + (to - from) * (i + 0.5) / count;
      double pos = t * w.sampleRate;
      size_t i0 = std::min(frames - 1, size_t(std::max(0.0, std::floor(pos))));
      size_t i1 = std::min(frames - 1, i0 + 1);
      float f = float(pos - std::floor(pos));
      for (int c = 0; c < 2; ++c) {
        int src = w.channels == 2 ? c : 0;
        float a = w.samples[i0 * w.channels + src] / 32768.0f, b = w.samples[i1 * w.channels + src] / 32768.0f;
        out_[size_t(at + i) * 2 + c] += (a + (b - a) * f) * volume;
      }
    }
  }

  AudioDevice& device_;
  std::map<SourceId, Track> tracks_;
  std::map<uint32_t, WavSound> sounds_;
  std::vector<float> out_;
  double endTime_ = 0;
  int64_t written_ = 0;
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
  vo.sampleRate = c.sound ? SoundTrack::kRate : 0;
  VideoWriter video(c.video, vo);
  AudioSystem* audio = AudioSystem::of(game.engine());
  std::unique_ptr<SoundTrack> track;
  if (c.sound && audio) track = std::make_unique<SoundTrack>(audio->device());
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
      rs->draw(game.engine(), false);
      Image img = rs->renderer().readPixels();
      rs->renderer().endFrame();
      video.addFrame(img);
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

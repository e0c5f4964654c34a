#pragma once
// A replay rendered offscreen into an H.264 MP4 with its sound track.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/wav.h"

namespace flail {

struct Replay;
struct ReplayCommand;

// The size of a replay's video: `height` high (even), of the shape of the screen the fight was
// played on; its pictures are drawn at that screen's size and scaled to it.
struct VideoShape {
  int width = 0, height = 0;
  int pictureWidth = 0, pictureHeight = 0;
};
VideoShape videoShape(int recordedWidth, int recordedHeight, int height);
// A fight played on a larger screen is not drawn (its pictures would take gigabytes).
constexpr int kMostPictureSide = 4096;

// Writes c.video from the replay (c.height high, of the fight's screen shape, at c.fps, sound unless c.sound is off),
// with a progress bar on `err`; prints the outcome and the video's figures on `out`. Returns as
// runReplayCommand does; a video that cannot be written throws FatalError.
int exportReplayVideo(const Replay& replay, const ReplayCommand& c, std::ostream& out, std::ostream& err);

// Mixes what the game's voices play, frame by frame, from the voices' own positions: each frame
// adds, for every voice heard, the stretch of its sound it moved over in that frame.
class VideoSoundTrack {
 public:
  static constexpr int kRate = 48000;
  explicit VideoSoundTrack(AudioDevice& device) : device_(device) {}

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
      if (!v.playing) continue;  // ended (its rest is mixed below) or never played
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
    limit();
    return out_;
  }

  // The loudest a sample of the track reaches, where sounds that overlap would go over full scale.
  static constexpr float kCeiling = 0.98f;
  static constexpr double kHoldSeconds = 0.03;     // the gain stays down this long after it dropped
  static constexpr double kReleaseSeconds = 0.08;  // then comes back to 1 this fast (1/e)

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

  // A limiter over the mix: where the sum of the voices would pass the ceiling the gain drops at
  // once to what keeps it there, stays there a moment (longer than a low tone's wave, so the next
  // crest does not press against it) and comes back to 1 smoothly: loud hits that overlap are
  // turned down together instead of cut flat at full scale; a mix below the ceiling passes as is.
  void limit() {
    const float release = float(1 - std::exp(-1.0 / (kReleaseSeconds * kRate)));
    const int hold = int(kHoldSeconds * kRate);
    for (size_t i = 0; i + 1 < out_.size(); i += 2) {
      if (held_ > 0) --held_;
      else gain_ += (1 - gain_) * release;
      const float peak = std::max(std::fabs(out_[i]), std::fabs(out_[i + 1]));
      if (!std::isfinite(peak)) {  // silence, never a NaN in the file
        out_[i] = out_[i + 1] = 0;
        continue;
      }
      if (peak * gain_ > kCeiling) {
        gain_ = kCeiling / peak;
        held_ = hold;
      }
      out_[i] *= gain_;
      out_[i + 1] *= gain_;
    }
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
  float gain_ = 1;  // the limiter's
  int held_ = 0;    // samples the gain stays down yet
};

}  // namespace flail

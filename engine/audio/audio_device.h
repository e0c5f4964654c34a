#pragma once
// The sound device: loaded sounds, voices that play them, the master volume and the global pause.
//
// Runs on OpenAL Soft. When no device can be opened (no sound card, headless CI) or when a silent
// device is asked for, it runs as a null device: every voice keeps the same state it would have
// on a real one (playing, looping, paused, its position advancing with update()), but nothing is
// heard. Tests, `drive` and `sim` use the null device so that runs do not depend on a sound card.
//
// A voice (SourceId) is cheap: every object that can make a sound owns one. Only a fixed number
// of channels mix at once; a voice takes a channel when it starts playing and gives it back when
// it stops. When all channels are busy, a new sound takes the channel of the oldest one-shot;
// looping sounds (music, ambience) are never cut for it, and when every channel holds a loop the
// new sound is dropped.
//
// Everything runs on the main loop; nothing here is thread-safe.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace flail {

// A loaded sound. The default value is "no sound".
struct SoundHandle {
  std::uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const SoundHandle&) const = default;
};

// A voice. 0 is "no voice"; ids are never reused within one device.
using SourceId = std::uint32_t;

struct SoundInfo {
  std::string name;         // as passed to load()
  int channels = 1;         // 1 mono, 2 stereo
  int sampleRate = 44100;   // frames per second
  std::size_t frames = 0;   // length in frames
  float seconds = 0;        // length in seconds at pitch 1
};

class AudioDevice {
 public:
  static constexpr int kDefaultChannels = 32;
  static constexpr float kMinPitch = 0.01f;  // pitch is clamped to [kMinPitch, kMaxPitch]
  static constexpr float kMaxPitch = 10.0f;

  struct Options {
    bool wantNull = false;              // silent even when a sound card is there
    std::string deviceName;             // OpenAL device to open; empty is the system default
    int channels = kDefaultChannels;    // sounds that can mix at once (at least 1)
  };

  // Opens the default device, or the null device when `wantNull` or when none can be opened.
  static std::unique_ptr<AudioDevice> create(bool wantNull);
  static std::unique_ptr<AudioDevice> create(const Options& options);
  static std::unique_ptr<AudioDevice> createNull(int channels = kDefaultChannels);

  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  bool isNull() const { return al_ == nullptr; }
  // The OpenAL device's name, or "null".
  const std::string& deviceName() const { return deviceName_; }
  int channelCount() const { return int(channels_.size()); }
  int busyChannels() const;
  // Plays that found every channel holding a loop and were dropped.
  int droppedPlays() const { return droppedPlays_; }

  // Sounds live in `<soundDir>/<name>.wav`; the default is sounds/ under the content root.
  // Changing the folder forgets the name cache (handles already loaded stay valid).
  void setSoundDir(std::string dir);
  const std::string& soundDir() const { return soundDir_; }
  // Loads a sound once and returns the same handle for the same name afterwards. Throws
  // ContentError naming the file when it is missing or not a 16-bit PCM WAV.
  SoundHandle load(const std::string& name);
  // Information about a loaded sound; throws std::out_of_range for an unknown handle.
  const SoundInfo& info(SoundHandle sound) const;

  SourceId createSource();
  // Stops the voice and forgets it. Unknown ids are ignored.
  void destroySource(SourceId id);

  // Starts `sound` from its beginning on the voice (restarting it if it was already playing).
  // While the device is paused the voice starts when the pause ends. An empty handle stops it.
  void play(SourceId id, SoundHandle sound);
  void stop(SourceId id);
  // True from play() until the sound ends (a one-shot), stop(), or its channel is taken by a
  // newer sound. A voice frozen by the global pause still counts as playing; a voice paused on
  // its own (pause()) does not.
  bool isPlaying(SourceId id) const;
  // Freezes one voice where it is; resume() goes on from there, play() starts over. A paused
  // voice keeps its channel. Pausing a voice that is not playing does nothing.
  void pause(SourceId id);
  void resume(SourceId id);
  bool isPaused(SourceId id) const;
  // Seconds into the voice's sound (0 when not playing).
  float position(SourceId id) const;

  // Per-voice settings, kept across plays. Pitch scales speed and frequency (clamped to
  // [kMinPitch, kMaxPitch]); volume is 0..1 (clamped). Unknown ids are ignored.
  void setPitch(SourceId id, float pitch);
  void setVolume(SourceId id, float volume);
  void setLoop(SourceId id, bool loop);
  float pitch(SourceId id) const;
  float volume(SourceId id) const;
  bool loop(SourceId id) const;

  // Scales every voice; clamped to 0..1.
  void setMasterVolume(float volume);
  float masterVolume() const { return masterVolume_; }

  // Global pause: every voice freezes where it is and goes on from there on resume.
  void setPaused(bool paused);
  bool paused() const { return paused_; }

  // What every voice is doing, by id (a video's sound track is mixed from it). `audible`: playing
  // on a channel, neither paused on its own nor by the global pause; `playing` as isPlaying().
  struct VoiceState {
    SourceId id = 0;
    SoundHandle sound;
    float pitch = 1, volume = 1;
    bool loop = false, audible = false, playing = false;
    double position = 0;       // seconds into the sound
    std::uint64_t started = 0; // changes with every play()
  };
  std::vector<VoiceState> voiceStates() const;

  // Once per frame with the unscaled frame time: ends finished one-shots and frees their
  // channels; on the null device it also moves every playing voice on by dt × pitch.
  void update(float dt);

 private:
  struct AlState;
  struct Voice {
    SoundHandle sound;
    float pitch = 1.0f;
    float volume = 1.0f;
    bool loop = false;
    bool playing = false;
    bool paused = false;     // frozen by pause() (not by the global pause)
    double position = 0;     // seconds into the sound (null device)
    int channel = -1;        // index into channels_, or -1
    std::uint64_t started = 0;  // play order, to find the oldest voice
  };
  struct Channel {
    unsigned source = 0;  // OpenAL source name (0 on the null device)
    SourceId owner = 0;
  };
  struct Sound {
    SoundInfo info;
    unsigned buffer = 0;  // OpenAL buffer name (0 on the null device)
  };

  AudioDevice() = default;
  void openChannels(int count);
  Voice* find(SourceId id);
  const Voice* find(SourceId id) const;
  int takeChannel();
  void release(Voice& voice);
  void finish(Voice& voice);
  void applySettings(const Voice& voice);

  std::unique_ptr<AlState> al_;
  std::string deviceName_ = "null";
  std::string soundDir_;
  std::vector<Sound> sounds_;
  std::unordered_map<std::string, SoundHandle> byName_;
  std::unordered_map<SourceId, Voice> voices_;
  std::vector<Channel> channels_;
  SourceId nextSource_ = 1;
  std::uint64_t playCounter_ = 0;
  float masterVolume_ = 1.0f;
  bool paused_ = false;
  int droppedPlays_ = 0;
};

}  // namespace flail

#pragma once
// Sound for scene objects: the AudioSource component and the AudioSystem that owns the device.
//
//   AudioSystem& audio = AudioSystem::install(engine, /*nullDevice=*/true);
//   registerAudioComponents(types);                 // "AudioSource"
//   src->pitch = engine.random().range(0.79f, 1.15f);
//   src->Play();                                    // or sendMessage(obj, "Play")
//   audio.setMasterVolume(0);                       // every sound silent
//   audio.setPaused(true);                          // every sound frozen where it is
//
// A source's clip names content/sounds/NAME.wav; each file is read once per device. Audio runs
// on unscaled time: a time scale of 0 does not stop sounds, the global pause does. On the null
// device every source behaves as on a real one (playing, its time advancing, a one-shot ending
// after its length divided by its pitch), so tests and `drive` can read the state.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_voice.h"
#include "engine/core/engine.h"
#include "engine/core/reflect.h"

namespace flail {

class AudioSource;

class AudioSystem : public Subsystem {
 public:
  // Installs once per engine; a second call returns the system already there. `nullDevice`
  // asks for a silent device; without it a sound card is opened when there is one.
  static AudioSystem& install(Engine& engine, bool nullDevice);
  static AudioSystem& install(Engine& engine, std::unique_ptr<AudioDevice> device);
  static AudioSystem* of(Engine& engine);
  // The installed system, or a silent one installed now (tools and tests that never set up
  // sound still get sources that keep their state).
  static AudioSystem& get(Engine& engine);

  explicit AudioSystem(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {}
  // The device is also the engine's AudioDevice service (engine.service<AudioDevice>()).
  ~AudioSystem() override;

  AudioDevice& device() { return *device_; }
  // Where NAME.wav files are read from (default: sounds/ under the content root).
  void setSoundDir(const std::string& dir) { device_->setSoundDir(dir); }
  // Loads content/sounds/NAME.wav once; the same handle afterwards. Throws ContentError naming
  // the file when it is missing or not a 16-bit PCM WAV.
  SoundHandle sound(const std::string& name) { return device_->load(name); }

  // Scales every sound; 0..1 (clamped). Not saved.
  float masterVolume() const { return device_->masterVolume(); }
  void setMasterVolume(float volume) { device_->setMasterVolume(volume); }
  // Global pause: every sound freezes where it is and goes on when the pause ends. Sources
  // started during the pause begin when it ends.
  bool paused() const { return device_->paused(); }
  void setPaused(bool paused) { device_->setPaused(paused); }

  // Moves the sounds on by the frame's unscaled time and applies settings written straight
  // into the sources' fields.
  void beginFrame(Engine& engine) override;

  // Live sources (awake, not yet removed).
  const std::vector<AudioSource*>& sources() const { return sources_; }

 private:
  friend class AudioSource;
  void add(AudioSource* s);
  void remove(AudioSource* s);

  std::shared_ptr<AudioDevice> device_;
  std::vector<AudioSource*> sources_;
};

// A sound source on a scene object. Settings are plain fields; a change takes effect at the next
// Play() or at the start of the next frame, and at once through the set* calls.
// Activation: the clip starts when the source is enabled (at creation or on re-activation) if
// `playOnAwake` is set, and stops when the object is deactivated or the source disabled.
class AudioSource : public Component {
 public:
  SoundRef clip;            // sound name: content/sounds/<clip>.wav
  float volume = 1;         // 0..1
  float pitch = 1;          // speed and frequency, 1 unchanged (0.01..10)
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;        // plays on, silently

  ~AudioSource() override;

  // Starts the clip from its beginning (restarts it when already playing). Without a clip it
  // warns and does nothing.
  void Play();
  void Stop();
  // Freezes the sound where it is; UnPause goes on from there, Play starts it over.
  void Pause();
  void UnPause();
  // Playing and not paused (a sound frozen by the global pause still counts as playing).
  bool isPlaying() const;
  // Seconds into the clip.
  float time() const;

  void setVolume(float v);
  void setPitch(float p);
  void setLoop(bool l);
  void setMute(bool m);
  void setClip(const std::string& name);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void reflect(TypeBuilder<AudioSource>& t);

 private:
  friend class AudioSystem;
  AudioVoice& voice();
  void sync();
  void detach();

  AudioSystem* system_ = nullptr;
  std::unique_ptr<AudioVoice> voice_;
  // The settings the voice last got, so that sync() sends only what changed (a new voice gets
  // them all). Volume and pitch are compared bit for bit.
  struct Sent {
    std::string clip;
    float volume = 0, pitch = 0;
    bool loop = false, mute = false;
  };
  Sent sent_;
  bool synced_ = false;
};

// Registers "AudioSource".
void registerAudioComponents(TypeRegistry& types);

}  // namespace flail

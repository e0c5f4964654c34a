#pragma once
// One object's sound: the settings a sound-source component exposes (clip, volume, pitch, loop,
// play on awake, mute) and play / stop / isPlaying against the device. Owns one device voice for
// its whole life.
#include <string>

#include "engine/audio/audio_device.h"

namespace flail {

class AudioVoice {
 public:
  explicit AudioVoice(AudioDevice& device);
  ~AudioVoice();
  AudioVoice(const AudioVoice&) = delete;
  AudioVoice& operator=(const AudioVoice&) = delete;

  // The sound's name in the sound folder ("hit" for content/sounds/hit.wav). Changing it stops
  // the voice; the new sound is loaded on the next play().
  const std::string& clip() const { return clip_; }
  void setClip(std::string name);
  // 0..1, clamped. Takes effect at once, also on a sound already playing.
  float volume() const { return volume_; }
  void setVolume(float volume);
  // Playback speed and frequency, 1 is unchanged. Takes effect at once.
  float pitch() const;
  void setPitch(float pitch);
  bool loop() const { return loop_; }
  void setLoop(bool loop);
  // Whether awake() starts the sound.
  bool playOnAwake() const { return playOnAwake_; }
  void setPlayOnAwake(bool on) { playOnAwake_ = on; }
  // A muted voice goes on playing, silently.
  bool mute() const { return mute_; }
  void setMute(bool mute);

  // Loads the clip now, so that a missing or broken sound file shows when the scene loads rather
  // than at the first play. Throws ContentError.
  void preload();
  // Called when the owning object comes to life: plays when playOnAwake is set.
  void awake();
  // Starts the clip from its beginning (restarts it when already playing). Without a clip it
  // warns and does nothing. Throws ContentError when the clip cannot be loaded.
  void play();
  void stop();
  // Freezes the sound where it is; resume() goes on from there (play() starts it over).
  void pause();
  void resume();
  bool isPaused() const;
  bool isPlaying() const;
  // Seconds into the sound (0 when stopped).
  float time() const;

  AudioDevice& device() const { return device_; }
  SourceId source() const { return source_; }

 private:
  void applyVolume();

  AudioDevice& device_;
  SourceId source_ = 0;
  std::string clip_;
  SoundHandle sound_;
  float volume_ = 1.0f;
  bool loop_ = false;
  bool playOnAwake_ = true;
  bool mute_ = false;
};

}  // namespace flail

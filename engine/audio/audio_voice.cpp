/*
 * Forwards one object's playback to a single device voice, while clip, volume, loop and mute are
 * also kept here. The sound handle is filled lazily by preload() or play() and cleared when the
 * clip changes.
 */
#include "engine/audio/audio_voice.h"

#include "engine/core/log.h"

namespace flail {

AudioVoice::AudioVoice(AudioDevice& device) : device_(device), source_(device.createSource()) {}

AudioVoice::~AudioVoice() { device_.destroySource(source_); }

void AudioVoice::setClip(std::string name) {
  if (name == clip_) return;
  device_.stop(source_);
  clip_ = std::move(name);
  // The empty handle is what makes the next preload() load the new name; with the old handle kept,
  // play() would start the previous sound.
  sound_ = {};
}

void AudioVoice::setVolume(float volume) {
  volume_ = volume >= 0 ? (volume > 1 ? 1.0f : volume) : 0.0f;  // NaN becomes 0 too
  applyVolume();
}

float AudioVoice::pitch() const { return device_.pitch(source_); }

void AudioVoice::setPitch(float pitch) { device_.setPitch(source_, pitch); }

void AudioVoice::setLoop(bool loop) {
  loop_ = loop;
  device_.setLoop(source_, loop);
}

void AudioVoice::setMute(bool mute) {
  mute_ = mute;
  applyVolume();
}

// volume_ survives muting: with a volume of 0.6, muting sends 0 to the device and unmuting sends
// 0.6 again.
void AudioVoice::applyVolume() { device_.setVolume(source_, mute_ ? 0.0f : volume_); }

void AudioVoice::preload() {
  if (!sound_ && !clip_.empty()) sound_ = device_.load(clip_);
}

void AudioVoice::awake() {
  if (playOnAwake_ && !clip_.empty()) play();
}

void AudioVoice::play() {
  if (clip_.empty()) {
    log::warn("audio: play() on a sound source with no clip");
    return;
  }
  preload();
  device_.play(source_, sound_);
}

void AudioVoice::stop() { device_.stop(source_); }

void AudioVoice::pause() { device_.pause(source_); }

void AudioVoice::resume() { device_.resume(source_); }

bool AudioVoice::isPaused() const { return device_.isPaused(source_); }

float AudioVoice::time() const { return device_.position(source_); }

bool AudioVoice::isPlaying() const { return device_.isPlaying(source_); }

}  // namespace flail

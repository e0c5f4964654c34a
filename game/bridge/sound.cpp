/*
 * Saves the audio device's pause state at the first mute, forces the pause, and writes the saved
 * state back on opening. The state is static, so the whole program shares one mute.
 */
#include "game/bridge/sound.h"

#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"

namespace flail::Zn {

bool Sound::audioListennerPause = false;
bool Sound::muted_ = false;

namespace {

AudioDevice* device() {
  Engine* e = Engine::current();
  return e ? e->service<AudioDevice>() : nullptr;
}

}  // namespace

void Sound::SoundMute() {
  AudioDevice* d = device();
  if (!muted_) {
    audioListennerPause = d ? d->paused() : false;
    muted_ = true;
  }
  if (d) d->setPaused(true);
}

void Sound::SoundOpen() {
  if (!muted_) return;
  muted_ = false;
  if (AudioDevice* d = device()) d->setPaused(audioListennerPause);
}

bool Sound::muted() { return muted_; }

}  // namespace flail::Zn

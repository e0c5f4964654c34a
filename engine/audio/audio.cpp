/*
 * Connects scene objects to the sound device. A source creates its voice on first need, through
 * voice(), which also enters it in the system's list; each frame beginFrame() advances the device
 * and then has the listed sources send their changed fields to their voices. The source keeps a
 * copy of what was last sent to tell what changed. Voices use the system's device, so they must be
 * gone before it is.
 */
#include "engine/audio/audio.h"
#include "engine/core/bits.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/error.h"
#include "engine/core/log.h"

namespace flail {

// ---- AudioSystem ----

AudioSystem& AudioSystem::install(Engine& engine, bool nullDevice) {
  if (AudioSystem* a = of(engine)) return *a;
  return install(engine, AudioDevice::create(nullDevice));
}

AudioSystem& AudioSystem::install(Engine& engine, std::unique_ptr<AudioDevice> device) {
  // When a system is already there, the device passed in is destroyed unused.
  if (AudioSystem* a = of(engine)) return *a;
  AudioSystem& a = engine.installSubsystem(std::make_shared<AudioSystem>(std::move(device)));
  engine.setService<AudioDevice>(a.device_);
  return a;
}

AudioSystem* AudioSystem::of(Engine& engine) { return engine.service<AudioSystem>(); }

AudioSystem& AudioSystem::get(Engine& engine) {
  // A real device has to be installed before the first call here: a later install(engine, false)
  // just returns the silent system made now.
  if (AudioSystem* a = of(engine)) return *a;
  return install(engine, true);
}

AudioSystem::~AudioSystem() {
  // Sources outliving the system (not the usual order) give their voices back first.
  std::vector<AudioSource*> left;
  // The loop runs over a local list, so a remove() reached meanwhile finds nothing and cannot
  // disturb it.
  left.swap(sources_);
  for (AudioSource* s : left) s->detach();
}

void AudioSystem::add(AudioSource* s) {
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::remove(AudioSource* s) {
  auto it = std::find(sources_.begin(), sources_.end(), s);
  if (it != sources_.end()) sources_.erase(it);
}

void AudioSystem::beginFrame(Engine& engine) {
  // The elapsed time is played out with the settings already sent; a pitch field written since
  // then counts from the next update.
  device_->update(engine.time().unscaledDeltaTime);
  for (AudioSource* s : sources_) s->sync();
}

// ---- AudioSource ----

AudioSource::~AudioSource() {
  if (system_) system_->remove(this);
}

void AudioSource::detach() {
  voice_.reset();  // the device is still alive while the system's destructor runs
  system_ = nullptr;
}

AudioVoice& AudioSource::voice() {
  if (!voice_) {
    system_ = &AudioSystem::get(engine());
    voice_ = std::make_unique<AudioVoice>(system_->device());
    voice_->setPlayOnAwake(false);  // this component decides when to start
    // Forces sync() to send everything. After setVolume(0.5f) without a voice, volume and
    // sent_.volume are both 0.5, so comparing alone would leave the new voice at its default of 1.
    synced_ = false;
    system_->add(this);
    sync();
  }
  return *voice_;
}

// With ==, a NaN would differ from itself and be sent again every frame.
static bool sameBits(float a, float b) { return bitCast<uint32_t>(a) == bitCast<uint32_t>(b); }

void AudioSource::sync() {
  if (!voice_) return;
  bool all = !synced_;
  synced_ = true;
  if (all || clip.name != sent_.clip) {
    voice_->setClip(clip.name);
    sent_.clip = clip.name;
  }
  if (all || !sameBits(volume, sent_.volume)) {
    voice_->setVolume(volume);
    sent_.volume = volume;
  }
  if (all || !sameBits(pitch, sent_.pitch)) {
    voice_->setPitch(pitch);
    sent_.pitch = pitch;
  }
  if (all || loop != sent_.loop) {
    voice_->setLoop(loop);
    sent_.loop = loop;
  }
  if (all || mute != sent_.mute) {
    voice_->setMute(mute);
    sent_.mute = mute;
  }
}

void AudioSource::Awake() {
  AudioVoice& v = voice();
  // A missing or broken sound shows when the scene loads, naming the object.
  try {
    v.preload();
  } catch (const ContentError& e) {
    std::string what = e.what();
    // The rethrown error carries the same file and line, so a leading "hit.wav:0: " is cut to keep
    // it from showing twice.
    std::string prefix = e.file() + ":" + std::to_string(e.line()) + ": ";
    if (what.rfind(prefix, 0) == 0) what = what.substr(prefix.size());
    throw ContentError(e.file(), e.line(), "AudioSource on \"" + gameObject().path() + "\": " + what);
  }
}

void AudioSource::OnEnable() {
  // Testing the clip here spares a source without one the warning in Play().
  if (playOnAwake && !clip.empty()) Play();
}

void AudioSource::OnDisable() {
  if (voice_) voice_->stop();
}

void AudioSource::OnDestroy() {
  if (system_) system_->remove(this);
  // Keeps the destructor from removing the source a second time.
  system_ = nullptr;
  voice_.reset();
}

void AudioSource::Play() {
  AudioVoice& v = voice();
  // Fields written since the last frame must arrive before the start; a new clip sent afterwards
  // would stop the voice.
  sync();
  if (clip.empty()) {
    log::warnf("audio: Play on \"{}\" has no clip", gameObject().path());
    return;
  }
  v.play();
}

void AudioSource::Stop() {
  if (voice_) voice_->stop();
}

void AudioSource::Pause() {
  if (voice_) voice_->pause();
}

void AudioSource::UnPause() {
  if (voice_) voice_->resume();
}

bool AudioSource::isPlaying() const { return voice_ && voice_->isPlaying(); }

float AudioSource::time() const { return voice_ ? voice_->time() : 0.0f; }

void AudioSource::setVolume(float v) {
  volume = v;
  if (voice_) voice_->setVolume(v);
  sent_.volume = v;
}

void AudioSource::setPitch(float p) {
  pitch = p;
  if (voice_) voice_->setPitch(p);
  sent_.pitch = p;
}

void AudioSource::setLoop(bool l) {
  loop = l;
  if (voice_) voice_->setLoop(l);
  sent_.loop = l;
}

void AudioSource::setMute(bool m) {
  mute = m;
  if (voice_) voice_->setMute(m);
  sent_.mute = m;
}

void AudioSource::setClip(const std::string& name) {
  clip.name = name;
  if (voice_) voice_->setClip(name);
  sent_.clip = name;
}

void AudioSource::reflect(TypeBuilder<AudioSource>& t) {
  t.FLAIL_FIELD(clip);
  t.FLAIL_FIELD(volume);
  t.FLAIL_FIELD(pitch);
  t.FLAIL_FIELD(loop);
  t.FLAIL_FIELD(playOnAwake);
  t.FLAIL_FIELD(mute);
  t.property("isPlaying", &AudioSource::isPlaying);
  t.property("time", &AudioSource::time);
  t.FLAIL_MESSAGE(Play);
  t.FLAIL_MESSAGE(Stop);
  t.FLAIL_MESSAGE(Pause);
  t.FLAIL_MESSAGE(UnPause);
}

void registerAudioComponents(TypeRegistry& types) {
  // Registering again does nothing.
  if (!types.find("AudioSource")) types.FLAIL_TYPE(AudioSource);
}

}  // namespace flail

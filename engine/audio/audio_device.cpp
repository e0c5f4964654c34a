/*
 * Plays sounds through OpenAL, or only keeps their state and time when there is no al_ (the null
 * device). load() turns a name into a handle, and a source id stands for a Voice holding settings
 * and play state. A voice borrows one of a fixed set of channels in play() and gives it back
 * through finish(), when it is stopped, destroyed, pushed out or found ended by update().
 * Channel::owner and Voice::channel point at each other and must change together. Ends are noticed
 * in update(), so it has to be called regularly for channels to come free.
 */
#include "engine/audio/audio_device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/audio/wav.h"
#include "engine/core/content_root.h"
#include "engine/core/error.h"
#include "engine/core/log.h"

namespace flail {

// Owns the OpenAL device and context. Either may be null after a failed open, and the destructor
// copes with that, so create() can simply drop a half-opened state.
struct AudioDevice::AlState {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;

  // Several devices may be alive at once (tests do this); OpenAL calls go to the current context.
  void bind() const {
    if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
  }
  ~AlState() {
    // A context must not be current when it is destroyed, and it has to go before the device it
    // was made on is closed.
    if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
    if (context) alcDestroyContext(context);
    if (device) alcCloseDevice(device);
  }
};

namespace {

// Clamps into [lo, hi]; NaN becomes lo.
float clampTo(float v, float lo, float hi) {
  // Written as a negated >= because comparisons with NaN are false: NaN fails the test and gives
  // lo, where a plain v < lo would let it through.
  if (!(v >= lo)) return lo;
  return v > hi ? hi : v;
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::create(bool wantNull) {
  Options options;
  options.wantNull = wantNull;
  return create(options);
}

std::unique_ptr<AudioDevice> AudioDevice::createNull(int channels) {
  Options options;
  options.wantNull = true;
  options.channels = channels;
  return create(options);
}

std::unique_ptr<AudioDevice> AudioDevice::create(const Options& options) {
  std::unique_ptr<AudioDevice> dev(new AudioDevice());
  dev->soundDir_ = contentRoot() + "/sounds";
  // At least one channel, even when zero or a negative count is asked for.
  int channels = std::max(1, options.channels);
  if (!options.wantNull) {
    const char* name = options.deviceName.empty() ? nullptr : options.deviceName.c_str();
    auto al = std::make_unique<AlState>();
    al->device = alcOpenDevice(name);
    if (al->device) al->context = alcCreateContext(al->device, nullptr);
    if (al->context && alcMakeContextCurrent(al->context)) {
      const ALCchar* opened = alcGetString(al->device, ALC_DEVICE_SPECIFIER);
      dev->deviceName_ = opened ? opened : "OpenAL";
      dev->al_ = std::move(al);
    } else {
      log::warnf("audio: could not open the sound device '{}'; running silent",
                 name ? name : "default");
    }
  }
  dev->openChannels(channels);
  // Tested again because openChannels() drops al_ when the device yields no source at all.
  if (dev->al_) {
    // Master volume is the listener's gain, which scales all sources of this context, so the gain
    // of each source can stay the voice's own volume.
    alListenerf(AL_GAIN, dev->masterVolume_);
    log::infof("audio: playing on '{}' with {} channels", dev->deviceName_, dev->channelCount());
  }
  return dev;
}

void AudioDevice::openChannels(int count) {
  if (!al_) {
    // Null channels have no OpenAL source but are limited in number all the same, so running out
    // of channels works as on a real device.
    channels_.assign(count, Channel{});
    return;
  }
  al_->bind();
  // OpenAL keeps an error until it is read; clearing an old one here stops it from being blamed on
  // the first alGenSources.
  alGetError();
  for (int i = 0; i < count; ++i) {
    ALuint source = 0;
    alGenSources(1, &source);
    // Running out of sources is not fatal: the channels made so far are kept.
    if (alGetError() != AL_NO_ERROR) break;
    // No 3D placement: every sound plays at the listener at full level.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0);
    channels_.push_back(Channel{source, 0});
  }
  if (channels_.empty()) {
    log::warn("audio: the sound device gave no sources; running silent");
    al_.reset();
    deviceName_ = "null";
    channels_.assign(count, Channel{});
  } else if (int(channels_.size()) < count) {
    log::warnf("audio: the sound device gave only {} of {} sources", channels_.size(), count);
  }
}

AudioDevice::~AudioDevice() {
  if (!al_) return;
  // The sources and buffers belong to this context, so they are deleted here, while al_ still
  // exists. Sources go first, because OpenAL refuses to delete a buffer that is still attached to
  // one.
  al_->bind();
  for (Channel& c : channels_) {
    alSourceStop(c.source);
    alSourcei(c.source, AL_BUFFER, 0);
    alDeleteSources(1, &c.source);
  }
  for (Sound& s : sounds_) {
    if (s.buffer) alDeleteBuffers(1, &s.buffer);
  }
}

int AudioDevice::busyChannels() const {
  // A paused voice keeps its channel and counts as busy.
  return int(std::count_if(channels_.begin(), channels_.end(), [](const Channel& c) { return c.owner != 0; }));
}

// ---- sounds ----

void AudioDevice::setSoundDir(std::string dir) {
  soundDir_ = std::move(dir);
  // Only the names are forgotten, so the next load() of a name reads from the new directory.
  // sounds_ keeps its entries, and handles given out earlier stay valid.
  byName_.clear();
}

SoundHandle AudioDevice::load(const std::string& name) {
  auto it = byName_.find(name);
  // A name is entered only after its load succeeded, so a failed one is tried again on the next
  // call.
  if (it != byName_.end()) return it->second;
  std::string path = soundDir_ + "/" + name + ".wav";
  if (name.empty()) throw ContentError(path, 0, "no sound name given");
  WavSound wav = readWav(path);

  Sound sound;
  sound.info.name = name;
  sound.info.channels = wav.channels;
  sound.info.sampleRate = wav.sampleRate;
  sound.info.frames = wav.frames();
  sound.info.seconds = float(wav.seconds());
  if (al_) {
    // Each sample set is copied into an OpenAL buffer once, and the voices playing it share that
    // buffer.
    al_->bind();
    alGetError();
    alGenBuffers(1, &sound.buffer);
    alBufferData(sound.buffer, wav.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                 wav.samples.data(), ALsizei(wav.samples.size() * sizeof(std::int16_t)), wav.sampleRate);
    if (ALenum err = alGetError(); err != AL_NO_ERROR) {
      // The sound is not in sounds_ yet, so the destructor would not find this buffer; it has to
      // be deleted before the throw.
      if (sound.buffer) alDeleteBuffers(1, &sound.buffer);
      throw FatalError("audio: the sound device refused " + path + " (OpenAL error " +
                       std::to_string(err) + ")");
    }
  }
  sounds_.push_back(std::move(sound));
  // Handles are the index plus one, which leaves 0 for "no sound": the first sound loaded sits at
  // index 0 and gets id 1. Entries must not be removed or reordered, or handles would name other
  // sounds.
  SoundHandle handle{std::uint32_t(sounds_.size())};
  byName_.emplace(name, handle);
  return handle;
}

const SoundInfo& AudioDevice::info(SoundHandle sound) const {
  if (!sound || sound.id > sounds_.size()) {
    throw std::out_of_range("audio: no loaded sound with handle " + std::to_string(sound.id));
  }
  return sounds_[sound.id - 1].info;
}

// ---- voices ----

AudioDevice::Voice* AudioDevice::find(SourceId id) {
  auto it = voices_.find(id);
  return it == voices_.end() ? nullptr : &it->second;
}

const AudioDevice::Voice* AudioDevice::find(SourceId id) const {
  auto it = voices_.find(id);
  return it == voices_.end() ? nullptr : &it->second;
}

SourceId AudioDevice::createSource() {
  // Ids count up and are not reused, so a stale id finds no voice instead of somebody else's. No
  // source may have id 0, which marks a free channel in Channel::owner.
  SourceId id = nextSource_++;
  voices_.emplace(id, Voice{});
  return id;
}

void AudioDevice::destroySource(SourceId id) {
  Voice* v = find(id);
  if (!v) return;
  // Frees the channel before the voice goes. An owner id left behind would make voices_.at() throw
  // in takeChannel(), setPaused() and update().
  finish(*v);
  voices_.erase(id);
}

void AudioDevice::release(Voice& voice) {
  if (voice.channel < 0) return;
  Channel& c = channels_[voice.channel];
  if (al_) {
    al_->bind();
    alSourceStop(c.source);
    // Detaches the buffer, so an idle channel holds on to no sound.
    alSourcei(c.source, AL_BUFFER, 0);
  }
  c.owner = 0;
  voice.channel = -1;
}

// Ends playback and returns the channel. Pitch, volume and loop stay, so the next play() of this
// voice uses them again.
void AudioDevice::finish(Voice& voice) {
  release(voice);
  voice.playing = false;
  voice.paused = false;
  voice.position = 0;
}

// Returns the index of a channel with no owner, or -1 when looping voices hold them all. Age is
// the play counter, not time: with a loop started 3rd and one-shots started 4th and 5th, the 4th
// is cut. A paused one-shot can be cut too.
int AudioDevice::takeChannel() {
  for (std::size_t i = 0; i < channels_.size(); ++i) {
    if (channels_[i].owner == 0) return int(i);
  }
  // All busy: the oldest one-shot gives way. Loops are never cut.
  Voice* oldest = nullptr;
  for (Channel& c : channels_) {
    Voice& v = voices_.at(c.owner);
    if (!v.loop && (!oldest || v.started < oldest->started)) oldest = &v;
  }
  if (!oldest) return -1;
  // Read before finish(), which resets the voice's channel to -1.
  int index = oldest->channel;
  finish(*oldest);
  return index;
}

void AudioDevice::applySettings(const Voice& voice) {
  // Without a channel the values simply wait in the voice until play() applies them.
  if (!al_ || voice.channel < 0) return;
  al_->bind();
  ALuint source = channels_[voice.channel].source;
  alSourcef(source, AL_PITCH, voice.pitch);
  alSourcef(source, AL_GAIN, voice.volume);
  alSourcei(source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
}

void AudioDevice::play(SourceId id, SoundHandle sound) {
  Voice* v = find(id);
  if (!v) return;
  if (!sound) {
    stop(id);
    return;
  }
  // A handle this device never gave out makes at() throw std::out_of_range.
  const Sound& s = sounds_.at(sound.id - 1);
  // A voice that still has a channel restarts on it, so playing again takes no second channel and
  // cuts no other sound.
  if (v->channel < 0) {
    int channel = takeChannel();
    if (channel < 0) {
      // Only the first dropped play is logged, so a sound asked for each frame can't flood the
      // log; the counter still counts them all.
      if (droppedPlays_++ == 0) {
        log::warnf("audio: all {} channels hold looping sounds; '{}' was not played", channelCount(), s.info.name);
      }
      finish(*v);
      return;
    }
    channels_[channel].owner = id;
    v->channel = channel;
  }
  v->sound = sound;
  v->playing = true;
  v->paused = false;
  v->position = 0;
  // A restart also takes a new number, which makes this voice the last in line to be cut.
  v->started = ++playCounter_;
  if (al_) {
    al_->bind();
    ALuint source = channels_[v->channel].source;
    // OpenAL rejects a change of buffer on a source that is playing or paused, so it is stopped
    // first.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, ALint(s.buffer));
    applySettings(*v);
    if (!paused_) alSourcePlay(source);  // while paused it starts on resume
  }
}

void AudioDevice::stop(SourceId id) {
  if (Voice* v = find(id)) finish(*v);
}

bool AudioDevice::isPlaying(SourceId id) const {
  const Voice* v = find(id);
  if (!v || !v->playing || v->paused) return false;
  // Asks OpenAL itself, because a sound may have run out since the last update(), with v->playing
  // still set. A source frozen by the global pause is not stopped and still counts as playing.
  if (al_ && v->channel >= 0) {
    al_->bind();
    ALint state = 0;
    alGetSourcei(channels_[v->channel].source, AL_SOURCE_STATE, &state);
    return state != AL_STOPPED;
  }
  return true;
}

void AudioDevice::pause(SourceId id) {
  Voice* v = find(id);
  if (!v || !v->playing || v->paused) return;
  v->paused = true;
  if (al_ && v->channel >= 0) {
    al_->bind();
    ALuint source = channels_[v->channel].source;
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // Under the global pause the source is already paused; setting the voice's flag is then
    // enough, because setPaused(false) passes over voices that have it.
    if (state == AL_PLAYING) alSourcePause(source);
  }
}

void AudioDevice::resume(SourceId id) {
  Voice* v = find(id);
  if (!v || !v->paused) return;
  v->paused = false;
  if (al_ && v->channel >= 0 && !paused_) {  // under the global pause it goes on at its end
    al_->bind();
    alSourcePlay(channels_[v->channel].source);
  }
}

bool AudioDevice::isPaused(SourceId id) const {
  const Voice* v = find(id);
  return v && v->paused;
}

float AudioDevice::position(SourceId id) const {
  const Voice* v = find(id);
  if (!v || !v->playing) return 0;
  // On a real device v->position stays 0 and OpenAL knows the offset; on the null device update()
  // keeps the position.
  if (al_ && v->channel >= 0) {
    al_->bind();
    ALfloat offset = 0;
    alGetSourcef(channels_[v->channel].source, AL_SEC_OFFSET, &offset);
    return offset;
  }
  return float(v->position);
}

void AudioDevice::setPitch(SourceId id, float pitch) {
  if (Voice* v = find(id)) {
    // The clamped value is what gets stored, so pitch() returns the value in use, not the one
    // asked for.
    v->pitch = clampTo(pitch, kMinPitch, kMaxPitch);
    applySettings(*v);
  }
}

void AudioDevice::setVolume(SourceId id, float volume) {
  if (Voice* v = find(id)) {
    v->volume = clampTo(volume, 0, 1);
    applySettings(*v);
  }
}

void AudioDevice::setLoop(SourceId id, bool loop) {
  if (Voice* v = find(id)) {
    v->loop = loop;
    applySettings(*v);
  }
}

float AudioDevice::pitch(SourceId id) const {
  const Voice* v = find(id);
  return v ? v->pitch : 1.0f;
}

float AudioDevice::volume(SourceId id) const {
  const Voice* v = find(id);
  return v ? v->volume : 1.0f;
}

bool AudioDevice::loop(SourceId id) const {
  const Voice* v = find(id);
  return v && v->loop;
}

// ---- device-wide ----

void AudioDevice::setMasterVolume(float volume) {
  masterVolume_ = clampTo(volume, 0, 1);
  if (al_) {
    al_->bind();
    alListenerf(AL_GAIN, masterVolume_);
  }
}

void AudioDevice::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  // On the null device the flag is enough: update() doesn't advance positions while it is set.
  if (!al_) return;
  al_->bind();
  for (const Channel& c : channels_) {
    // Voices paused on their own must stay frozen when the global pause ends.
    if (c.owner == 0 || voices_.at(c.owner).paused) continue;
    ALint state = 0;
    alGetSourcei(c.source, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) {
      alSourcePause(c.source);
    } else if (!paused && (state == AL_PAUSED || state == AL_INITIAL)) {
      alSourcePlay(c.source);  // resumes where it was; a sound started during the pause begins now
    }
  }
}

void AudioDevice::update(float dt) {
  // Negative and NaN steps count as 0, so positions never run backwards; ended sources are still
  // collected below.
  if (!(dt > 0)) dt = 0;
  if (al_) al_->bind();
  for (Channel& c : channels_) {
    if (c.owner == 0) continue;
    Voice& v = voices_.at(c.owner);
    if (al_) {
      ALint state = 0;
      alGetSourcei(c.source, AL_SOURCE_STATE, &state);
      // The sound ran to its end by itself; finish() gives the channel back for another voice.
      if (state == AL_STOPPED) finish(v);
      continue;
    }
    if (paused_ || v.paused) continue;
    double length = sounds_[v.sound.id - 1].info.seconds;
    // Pitch scales the speed: a 2 s clip at pitch 2 gains 1 s in a 0.5 s step and ends after 1 s.
    v.position += double(dt) * v.pitch;
    if (v.position >= length) {
      // A loop keeps what ran past the end: a 1.5 s clip reaching 1.6 s goes on at 0.1 s. The
      // length check keeps fmod from dividing by 0, which would give NaN; an empty clip ends even
      // when looping.
      if (v.loop && length > 0) {
        v.position = std::fmod(v.position, length);
      } else {
        finish(v);
      }
    }
  }
}

std::vector<AudioDevice::VoiceState> AudioDevice::voiceStates() const {
  std::vector<VoiceState> out;
  out.reserve(voices_.size());
  for (const auto& [id, v] : voices_)
    out.push_back({id, v.sound, v.pitch, v.volume, v.loop, v.playing && !v.paused && !paused_ && v.channel >= 0,
                   v.playing, double(position(id)), v.started});
  // Sorting by id makes the result independent of the order in which voices_ is walked.
  std::sort(out.begin(), out.end(), [](const VoiceState& a, const VoiceState& b) { return a.id < b.id; });
  return out;
}

}  // namespace flail

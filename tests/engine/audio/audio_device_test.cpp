// The audio device's voices on the null device: what plays, for how long, how the pause and the
// channel pool behave. The same rules hold on a real device (see the OpenAL cases at the end).
#include "engine/audio/audio_device.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <thread>

#include "engine/core/error.h"
#include "wav_builder.h"

namespace flail {
namespace {

using ::testing::HasSubstr;

// Tests never make noise: when OpenAL Soft opens a device in this program, it is its silent
// "null" back end (unless the environment already picks one). Set before any OpenAL call.
const bool kSilentOpenAl = [] {
  // The last argument, 0, keeps a value that is already set. The lambda is there to run this while
  // the program's globals are initialised, before main starts a test; the bool itself carries
  // nothing.
  setenv("ALSOFT_DRIVERS", "null", 0);
  return true;
}();

// A sound folder with "one" (1 s), "half" (0.5 s) and "short" (0.05 s) at 1 kHz.
class NullDevice : public ::testing::Test {
 protected:
  // At 1 kHz a frame is a millisecond, so the number given to toneLayout is the length in ms: 500
  // frames / 1000 per second = 0.5 s.
  void SetUp() override {
    test::writeBytes(dir.path() / "one.wav", test::buildWav(test::toneLayout(1000)));
    test::writeBytes(dir.path() / "half.wav", test::buildWav(test::toneLayout(500)));
    test::writeBytes(dir.path() / "short.wav", test::buildWav(test::toneLayout(50)));
    device = makeDevice(AudioDevice::kDefaultChannels);
  }
  // Builds a further device on the same sound folder, for tests that need a pool small enough to
  // fill. Voice and sound ids belong to the device that gave them out, so don't mix them with
  // those of the fixture's device.
  std::unique_ptr<AudioDevice> makeDevice(int channels) {
    auto d = AudioDevice::createNull(channels);
    d->setSoundDir(dir.path().string());
    return d;
  }
  // Plays `sound` on a new voice.
  SourceId start(AudioDevice& d, const std::string& sound, bool loop = false) {
    // The loop flag goes in before play, so the voice already counts as a loop when it takes its
    // channel. That matters once the pool is full, since loops are not cut.
    SourceId id = d.createSource();
    d.setLoop(id, loop);
    d.play(id, d.load(sound));
    return id;
  }

  // Members are destroyed in reverse order, so the device goes first and the folder it reads from
  // after it.
  test::TempDir dir;
  std::unique_ptr<AudioDevice> device;
};

TEST_F(NullDevice, IsSilentAndNamedNull) {
  EXPECT_TRUE(device->isNull());
  EXPECT_EQ(device->deviceName(), "null");
  EXPECT_EQ(device->channelCount(), AudioDevice::kDefaultChannels);
}

TEST_F(NullDevice, LoadsOnceAndDescribesTheSound) {
  SoundHandle a = device->load("half");
  EXPECT_EQ(device->load("half"), a);
  EXPECT_NE(device->load("one"), a);
  const SoundInfo& info = device->info(a);
  EXPECT_EQ(info.name, "half");
  EXPECT_EQ(info.frames, 500u);
  EXPECT_EQ(info.sampleRate, 1000);
  EXPECT_FLOAT_EQ(info.seconds, 0.5f);
  // A default-made handle stands for no sound, and asking for its info throws instead of returning
  // an empty description.
  EXPECT_THROW(device->info(SoundHandle{}), std::out_of_range);
}

TEST_F(NullDevice, MissingOrBrokenSoundIsAContentErrorNamingTheFile) {
  // Twelve bytes that get past the "RIFF" tag and then fail on the form type, "WAVX" where "WAVE"
  // belongs.
  test::writeBytes(dir.path() / "broken.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'X'});
  struct Case {
    const char* name;
    const char* message;
  };
  const Case cases[] = {{"nope", "cannot open the sound file"}, {"broken", "expected 'WAVE'"}, {"", "no sound name"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      device->load(c.name);
      ADD_FAILURE() << "no error";
    } catch (const ContentError& e) {
      // The error names the full path even for the empty name, where it is the folder plus
      // "/.wav".
      EXPECT_EQ(e.file(), (dir.path() / (std::string(c.name) + ".wav")).string());
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
  // A failed load is not cached: once the file is fixed, it loads.
  test::writeBytes(dir.path() / "broken.wav", test::buildWav(test::toneLayout(10)));
  EXPECT_EQ(device->info(device->load("broken")).frames, 10u);
}

// A change of folder makes names load afresh, but sounds already loaded keep their handles and
// data, so whoever holds an old handle is not affected.
TEST_F(NullDevice, ChangingTheSoundFolderLoadsFromTheNewOne) {
  SoundHandle first = device->load("one");
  test::TempDir other;
  test::writeBytes(other.path() / "one.wav", test::buildWav(test::toneLayout(250)));
  device->setSoundDir(other.path().string());
  SoundHandle second = device->load("one");
  EXPECT_NE(second, first);
  EXPECT_EQ(device->info(second).frames, 250u);
  EXPECT_EQ(device->info(first).frames, 1000u);  // still valid
}

TEST_F(NullDevice, OneShotPlaysForItsLengthScaledByPitch) {
  struct Case {
    float pitch;
    float stillPlayingAt;
    float stoppedAt;
  };
  // The 1 s sound lasts 1 / pitch seconds: 0.5 s at pitch 2 and 2 s at pitch 0.5. Each row checks
  // just before and just after that moment.
  const Case cases[] = {{1.0f, 0.95f, 1.05f}, {2.0f, 0.45f, 0.55f}, {0.5f, 1.9f, 2.1f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    SourceId id = device->createSource();
    device->setPitch(id, c.pitch);
    device->play(id, device->load("one"));
    EXPECT_TRUE(device->isPlaying(id));
    EXPECT_EQ(device->busyChannels(), 1);
    float t = 0;
    // Steps of 0.05 s up to the row's time; at pitch 1 that is 19 steps to 0.95. The 1e-4 absorbs
    // the rounding error that builds up in t, which could otherwise cost the last step.
    while (t + 0.05f <= c.stillPlayingAt + 1e-4f) {
      device->update(0.05f);
      t += 0.05f;
    }
    EXPECT_TRUE(device->isPlaying(id)) << "at " << t;
    // Position counts seconds of the sound, not of the clock: 0.45 s at pitch 2 is position 0.9.
    EXPECT_NEAR(device->position(id), t * c.pitch, 1e-3);
    // One step over the end, for example from 0.95 to 1.05. This update alone must stop the voice,
    // reset its position and free the channel.
    device->update(c.stoppedAt - t);
    EXPECT_FALSE(device->isPlaying(id));
    EXPECT_EQ(device->position(id), 0.0f);
    EXPECT_EQ(device->busyChannels(), 0) << "a finished sound gives its channel back";
    device->destroySource(id);
  }
}

TEST_F(NullDevice, LoopKeepsPlayingAndWrapsUntilLoopIsTurnedOff) {
  SourceId id = start(*device, "half", true);
  // 25 steps of 0.1 s are 2.5 s, a whole number of passes of the 0.5 s sound, so the position is
  // back at the start.
  for (int i = 0; i < 25; ++i) device->update(0.1f);  // five times round
  EXPECT_TRUE(device->isPlaying(id));
  EXPECT_NEAR(device->position(id), 0.0f, 1e-3);
  device->update(0.2f);
  EXPECT_NEAR(device->position(id), 0.2f, 1e-3);
  // Turned off mid-pass: the current pass plays to its end.
  device->setLoop(id, false);
  // The voice stands at 0.2 s. This step takes it to 0.4, still inside the pass; the next would
  // reach 0.6, past the end at 0.5, and with no loop it stops there.
  device->update(0.2f);
  EXPECT_TRUE(device->isPlaying(id));
  device->update(0.2f);
  EXPECT_FALSE(device->isPlaying(id));
}

TEST_F(NullDevice, StopEndsAtOnceAndPlayRestartsFromTheBeginning) {
  SourceId id = start(*device, "one");
  device->update(0.6f);
  device->stop(id);
  EXPECT_FALSE(device->isPlaying(id));
  EXPECT_EQ(device->busyChannels(), 0);
  device->stop(id);  // stopping a stopped voice is harmless

  device->play(id, device->load("one"));
  device->update(0.6f);
  device->play(id, device->load("one"));  // restart while playing
  EXPECT_EQ(device->position(id), 0.0f);
  EXPECT_EQ(device->busyChannels(), 1) << "a restart keeps its channel";
  // Without the restart the voice would be at 0.6 + 0.9 = 1.5 s and long over, so still playing
  // here proves it began again at 0.
  device->update(0.9f);
  EXPECT_TRUE(device->isPlaying(id)) << "the restart plays its whole length";

  device->play(id, SoundHandle{});  // no sound: stops
  EXPECT_FALSE(device->isPlaying(id));
}

TEST_F(NullDevice, GlobalPauseFreezesEveryVoiceAndResumeContinues) {
  SourceId a = start(*device, "one");
  SourceId b = start(*device, "half", true);
  device->update(0.3f);
  device->setPaused(true);
  EXPECT_TRUE(device->paused());
  // Five seconds of updates, many times the length of both sounds; if the pause let any time
  // through, the positions below would show it.
  for (int i = 0; i < 50; ++i) device->update(0.1f);
  EXPECT_TRUE(device->isPlaying(a)) << "paused voices still count as playing";
  EXPECT_NEAR(device->position(a), 0.3f, 1e-4);
  EXPECT_NEAR(device->position(b), 0.3f, 1e-4);

  // Started during the pause: waits at its beginning.
  SourceId c = start(*device, "short");
  device->update(0.1f);
  EXPECT_TRUE(device->isPlaying(c));
  EXPECT_EQ(device->position(c), 0.0f);

  // The pause is a flag and not a count: the single setPaused(false) that follows undoes both
  // calls.
  device->setPaused(true);  // pausing twice changes nothing
  device->setPaused(false);
  // From 0.3 s, a reaches 0.9; b also reaches 0.9 and wraps at 0.5 to 0.4; c, held at 0 until now,
  // runs through its 0.05 s and ends.
  device->update(0.6f);
  EXPECT_NEAR(device->position(a), 0.9f, 1e-4);
  EXPECT_NEAR(device->position(b), 0.4f, 1e-4);
  EXPECT_FALSE(device->isPlaying(c));
  device->update(0.2f);
  EXPECT_FALSE(device->isPlaying(a));
}

// A voice paused on its own stays paused through a global pause and resume, and keeps its
// channel; play() starts it over.
TEST_F(NullDevice, VoicePauseIsSeparateFromTheGlobalPause) {
  SourceId a = start(*device, "one");
  SourceId b = start(*device, "one");
  device->update(0.2f);
  device->pause(a);
  EXPECT_TRUE(device->isPaused(a));
  // The two pauses report differently: a voice paused on its own does not count as playing, while
  // one frozen by the global pause does.
  EXPECT_FALSE(device->isPlaying(a));
  EXPECT_EQ(device->busyChannels(), 2);
  device->setPaused(true);
  device->setPaused(false);
  // Only b moves, from 0.2 to 0.5. A global resume that restarted every voice would have carried a
  // along.
  device->update(0.3f);
  EXPECT_NEAR(device->position(a), 0.2f, 1e-4);
  EXPECT_NEAR(device->position(b), 0.5f, 1e-4);
  device->setPaused(true);
  device->resume(a);  // under the global pause: free of its own pause, still frozen
  EXPECT_TRUE(device->isPlaying(a));
  device->update(0.3f);
  EXPECT_NEAR(device->position(a), 0.2f, 1e-4);
  device->setPaused(false);
  device->update(0.3f);
  EXPECT_NEAR(device->position(a), 0.5f, 1e-4);
  device->pause(a);
  device->play(a, device->load("one"));
  EXPECT_FALSE(device->isPaused(a));
  EXPECT_EQ(device->position(a), 0.0f);
  device->stop(b);
  device->pause(b);  // not playing: nothing to pause
  EXPECT_FALSE(device->isPaused(b));
}

TEST_F(NullDevice, SettingsAreClamped) {
  // NaN is expected to land on the lower limit. It compares false with everything, so a plain
  // clamp would let it through, and the checks below would then fail because NaN does not even
  // equal itself.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float in, master, volume, pitch;
  };
  const Case cases[] = {
      {-1.0f, 0.0f, 0.0f, AudioDevice::kMinPitch},
      {0.0f, 0.0f, 0.0f, AudioDevice::kMinPitch},
      {0.5f, 0.5f, 0.5f, 0.5f},
      {1.0f, 1.0f, 1.0f, 1.0f},
      {2.0f, 1.0f, 1.0f, 2.0f},
      {100.0f, 1.0f, 1.0f, AudioDevice::kMaxPitch},
      {nan, 0.0f, 0.0f, AudioDevice::kMinPitch},
  };
  SourceId id = device->createSource();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    device->setMasterVolume(c.in);
    device->setVolume(id, c.in);
    device->setPitch(id, c.in);
    EXPECT_EQ(device->masterVolume(), c.master);
    EXPECT_EQ(device->volume(id), c.volume);
    EXPECT_EQ(device->pitch(id), c.pitch);
  }
}

// Volume, pitch and loop belong to the voice, not to the sound or the channel: they outlast a stop
// and a change from "short" to "half".
TEST_F(NullDevice, SettingsStayWithTheVoiceAcrossPlays) {
  SourceId id = device->createSource();
  device->setVolume(id, 0.25f);
  device->setPitch(id, 1.5f);
  device->setLoop(id, true);
  device->play(id, device->load("short"));
  device->stop(id);
  device->play(id, device->load("half"));
  EXPECT_EQ(device->volume(id), 0.25f);
  EXPECT_EQ(device->pitch(id), 1.5f);
  EXPECT_TRUE(device->loop(id));
}

TEST_F(NullDevice, UnknownOrDestroyedVoicesAreIgnored) {
  SourceId id = start(*device, "one");
  device->destroySource(id);
  EXPECT_EQ(device->busyChannels(), 0) << "destroying a playing voice frees its channel";
  // A destroyed id, zero and a number never handed out. Calls on them must do nothing: no crash,
  // no channel taken, and false or 0 from the queries checked here.
  for (SourceId bad : {id, SourceId(0), SourceId(9999)}) {
    device->play(bad, device->load("one"));
    device->setPitch(bad, 2);
    device->setVolume(bad, 0.3f);
    device->setLoop(bad, true);
    device->stop(bad);
    EXPECT_FALSE(device->isPlaying(bad));
    EXPECT_EQ(device->position(bad), 0.0f);
    device->destroySource(bad);
  }
  EXPECT_EQ(device->busyChannels(), 0);
  EXPECT_NE(device->createSource(), id) << "ids are not reused";
}

TEST_F(NullDevice, UpdateIgnoresBadFrameTimes) {
  SourceId id = start(*device, "one");
  device->update(0.25f);
  // A negative step would wind the sound back, and a NaN added to the position would stay there
  // for good.
  for (float dt : {-1.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f}) device->update(dt);
  EXPECT_NEAR(device->position(id), 0.25f, 1e-4);
}

// ---- the channel pool ----

TEST_F(NullDevice, NewSoundTakesTheChannelOfTheOldestOneShot) {
  // Three one-shots fill the pool and the fourth takes the first one's channel. No update comes
  // between the later plays, so elapsed time cannot tell them apart; the order of the play calls
  // has to decide.
  auto d = makeDevice(3);
  SourceId a = start(*d, "one");
  d->update(0.1f);
  SourceId b = start(*d, "one");
  SourceId c = start(*d, "one");
  SourceId n = start(*d, "short");
  EXPECT_FALSE(d->isPlaying(a)) << "oldest one-shot is cut";
  EXPECT_TRUE(d->isPlaying(b));
  EXPECT_TRUE(d->isPlaying(c));
  EXPECT_TRUE(d->isPlaying(n));
  EXPECT_EQ(d->busyChannels(), 3);
  // Cutting an older sound is not a dropped play. The counter goes up when a play finds no channel
  // to take, as in the next test.
  EXPECT_EQ(d->droppedPlays(), 0);

  // A restart counts as new: b restarted is younger than c, so c goes next.
  d->play(b, d->load("one"));
  start(*d, "short");
  EXPECT_TRUE(d->isPlaying(b));
  EXPECT_FALSE(d->isPlaying(c));
}

TEST_F(NullDevice, LoopsAreNeverCutAndAPlayWithNoChannelIsDropped) {
  auto d = makeDevice(2);
  // With two channels, the loop and the one-shot fill the pool. The next sound must take the
  // one-shot's channel, although the loop is older.
  SourceId music = start(*d, "one", true);
  SourceId shot = start(*d, "one");
  SourceId next = start(*d, "short");
  EXPECT_TRUE(d->isPlaying(music));
  EXPECT_FALSE(d->isPlaying(shot));
  EXPECT_TRUE(d->isPlaying(next));

  d->stop(next);
  SourceId ambience = start(*d, "half", true);
  SourceId late = start(*d, "short");
  EXPECT_FALSE(d->isPlaying(late)) << "every channel holds a loop";
  EXPECT_EQ(d->droppedPlays(), 1);
  EXPECT_TRUE(d->isPlaying(music));
  EXPECT_TRUE(d->isPlaying(ambience));
  d->update(0.1f);  // the dropped voice must not disturb the others

  d->stop(ambience);
  // A dropped play leaves the voice itself valid, so the same id can be played again once a
  // channel is free.
  d->play(late, d->load("short"));
  EXPECT_TRUE(d->isPlaying(late)) << "a freed channel is used again";
}

// A long mix of starts, cuts, natural ends and destroys, checking one invariant: the voices that
// report playing are as many as the busy channels, and no more than the pool holds.
TEST_F(NullDevice, ManyMoreVoicesThanChannelsStayConsistent) {
  auto d = makeDevice(8);
  std::vector<SourceId> ids;
  std::set<SourceId> loops, gone;
  for (int i = 0; i < 200; ++i) {
    // Loops start at i = 0, 50, 100 and 150. They stay well below the 8 channels, so one-shots
    // always leave room for them.
    bool loop = i % 50 == 0;
    ids.push_back(start(*d, i % 3 == 0 ? "one" : "short", loop));
    if (loop) loops.insert(ids.back());
    if (i % 7 == 0) d->update(0.02f);
    if (i % 11 == 0) {
      // Half of i looks back into the middle of the list, so a victim may be playing, finished or
      // already cut. Of the loops only the first is hit, at i = 0, right after it starts; three
      // are left.
      SourceId victim = ids[std::size_t(i / 2)];
      d->destroySource(victim);
      gone.insert(victim);
    }
  }
  auto countPlaying = [&] {
    int n = 0;
    for (SourceId id : ids) n += d->isPlaying(id) ? 1 : 0;
    return n;
  };
  EXPECT_EQ(countPlaying(), d->busyChannels());
  EXPECT_LE(d->busyChannels(), 8);
  // Two seconds in all, twice the longest sound at pitch 1, so every one-shot has ended.
  for (int i = 0; i < 40; ++i) d->update(0.05f);
  int loopsLeft = 0;
  for (SourceId id : loops) loopsLeft += gone.count(id) ? 0 : 1;
  ASSERT_GT(loopsLeft, 0);
  EXPECT_EQ(countPlaying(), loopsLeft) << "only the loops are left";
  EXPECT_EQ(d->busyChannels(), loopsLeft);
  for (SourceId id : loops) EXPECT_EQ(d->isPlaying(id), !gone.count(id));
}

// A count of zero or less is raised to 1, so a device always has a channel to play on.
TEST(AudioDeviceCreate, AtLeastOneChannel) {
  EXPECT_EQ(AudioDevice::createNull(0)->channelCount(), 1);
  EXPECT_EQ(AudioDevice::createNull(-5)->channelCount(), 1);
}

// ---- opening a real device ----

TEST(AudioDeviceCreate, FallsBackToTheNullDeviceWhenNoDeviceOpens) {
  AudioDevice::Options options;
  options.deviceName = "no such sound card";
  auto d = AudioDevice::create(options);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->isNull());
  SourceId id = d->createSource();
  // The fallback must be usable, not just present. No sound folder is set here, so "click" has to
  // load from the device's default one.
  d->play(id, d->load("click"));
  EXPECT_TRUE(d->isPlaying(id));
}

TEST(AudioDeviceCreate, WantNullNeverOpensADevice) { EXPECT_TRUE(AudioDevice::create(true)->isNull()); }

// Holds with or without sound hardware, so it checks what both outcomes share: a name, which is
// "null" for the fallback, and at least one channel.
TEST(AudioDeviceCreate, DefaultDeviceOpensOrFallsBack) {
  auto d = AudioDevice::create(false);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->deviceName().empty());
  EXPECT_GT(d->channelCount(), 0);
}

// The same voice rules on OpenAL itself (its silent back end here). Skipped when no OpenAL
// device can be opened at all.
class OpenAlDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    device = AudioDevice::create(false);
    // A skip in SetUp returns at once and the test body does not run, so the tests below can rely
    // on a real device.
    if (device->isNull()) GTEST_SKIP() << "no OpenAL device in this environment";
    // 5 s, far longer than the sleeps below, so this sound cannot end in the middle of a test;
    // "blip" is 441 / 44100 = 10 ms.
    test::writeBytes(dir.path() / "long.wav", test::buildWav(test::toneLayout(44100 * 5, 44100)));
    test::writeBytes(dir.path() / "blip.wav", test::buildWav(test::toneLayout(441, 44100)));
    device->setSoundDir(dir.path().string());
  }
  test::TempDir dir;
  std::unique_ptr<AudioDevice> device;
};

TEST_F(OpenAlDevice, PlayStopAndSettings) {
  SourceId id = device->createSource();
  device->setPitch(id, 1.2f);
  device->setVolume(id, 0.5f);
  device->play(id, device->load("long"));
  EXPECT_TRUE(device->isPlaying(id));
  EXPECT_EQ(device->busyChannels(), 1);
  EXPECT_EQ(device->pitch(id), 1.2f);
  device->setMasterVolume(3);
  EXPECT_EQ(device->masterVolume(), 1.0f);
  device->stop(id);
  EXPECT_FALSE(device->isPlaying(id));
  device->update(0.016f);
  EXPECT_EQ(device->busyChannels(), 0);
}

TEST_F(OpenAlDevice, PauseHoldsThePositionAndResumeGoesOn) {
  SourceId id = device->createSource();
  device->play(id, device->load("long"));
  // Real time has to pass here, because OpenAL plays on its own clock and not by the step given to
  // update.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  device->setPaused(true);
  // Read after the pause, when the position no longer moves; that is why it can be compared
  // exactly further down.
  float held = device->position(id);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  device->update(0.1f);
  EXPECT_TRUE(device->isPlaying(id));
  EXPECT_EQ(device->position(id), held);
  SourceId late = device->createSource();
  device->play(late, device->load("long"));
  EXPECT_EQ(device->position(late), 0.0f) << "started during the pause: waits";
  device->setPaused(false);
  EXPECT_TRUE(device->isPlaying(id));
  EXPECT_TRUE(device->isPlaying(late));
}

TEST_F(OpenAlDevice, AVoicePausedOnItsOwnStaysPausedThroughTheGlobalResume) {
  SourceId id = device->createSource();
  device->play(id, device->load("long"));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  device->pause(id);
  float held = device->position(id);
  // A full global pause and resume while the voice has its own pause. A resume that started every
  // voice again would set this one going.
  device->setPaused(true);
  device->setPaused(false);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  device->update(0.05f);
  EXPECT_FALSE(device->isPlaying(id));
  EXPECT_EQ(device->position(id), held);
  device->resume(id);
  EXPECT_TRUE(device->isPlaying(id));
  // At least the held position, not equal to it: the mixer may have moved on between resume and
  // this read.
  EXPECT_GE(device->position(id), held);
}

TEST_F(OpenAlDevice, AOneShotEndsAndFreesItsChannel) {
  SourceId id = device->createSource();
  device->play(id, device->load("blip"));  // 10 ms
  // The mixer runs on its own clock; wait for it, but never for long.
  for (int i = 0; i < 400 && device->isPlaying(id); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    device->update(0.005f);
  }
  EXPECT_FALSE(device->isPlaying(id));
  // The voice may have ended after the loop's last update, so one more gives the device the chance
  // to take the channel back.
  device->update(0.005f);
  EXPECT_EQ(device->busyChannels(), 0);
}

}  // namespace
}  // namespace flail

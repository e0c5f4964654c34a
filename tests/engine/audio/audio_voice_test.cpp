// An object's sound settings against the null device.
#include "engine/audio/audio_voice.h"

#include <gtest/gtest.h>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "wav_builder.h"

namespace flail {
namespace {

// Plays generated clips through a null device, which makes no sound, and asks that device about
// the voice's source to see what reached it. SetUp writes one.wav (1 s) and two.wav (2 s), which
// are 1000 and 2000 frames at toneLayout's default 1000 Hz, then points the device at their
// folder, so a clip's name is its file name without the extension. Time moves only through
// device->update(seconds). SetUp also drains the log, so warned() sees nothing logged before the
// test began.
class Voice : public ::testing::Test {
 protected:
  void SetUp() override {
    log::init(true);
    log::drain();
    test::writeBytes(dir.path() / "one.wav", test::buildWav(test::toneLayout(1000)));
    test::writeBytes(dir.path() / "two.wav", test::buildWav(test::toneLayout(2000)));
    device->setSoundDir(dir.path().string());
  }
  // Reading drains the log, so a second call can't find a warning that an earlier call already
  // took out.
  bool warned(const std::string& fragment) {
    for (const log::Line& l : log::drain()) {
      if (l.level == log::Level::Warning && l.text.find(fragment) != std::string::npos) return true;
    }
    return false;
  }
  test::TempDir dir;
  // Declared after dir, so it is destroyed first, while its sound folder still exists.
  std::unique_ptr<AudioDevice> device = AudioDevice::createNull();
};

TEST_F(Voice, DefaultsMatchAFreshSoundSource) {
  AudioVoice v(*device);
  EXPECT_EQ(v.clip(), "");
  EXPECT_EQ(v.volume(), 1.0f);
  EXPECT_EQ(v.pitch(), 1.0f);
  EXPECT_FALSE(v.loop());
  EXPECT_TRUE(v.playOnAwake());
  EXPECT_FALSE(v.mute());
  EXPECT_FALSE(v.isPlaying());
}

TEST_F(Voice, PlaysItsClipWithItsSettings) {
  AudioVoice v(*device);
  v.setClip("one");
  v.setPitch(2);
  v.setVolume(0.4f);
  v.play();
  EXPECT_TRUE(v.isPlaying());
  EXPECT_EQ(device->volume(v.source()), 0.4f);
  // At pitch 2 the clip lasts 0.5 s of device time: 0.45 s leaves it playing, and 0.1 s more makes
  // 0.55 s, past its end.
  device->update(0.45f);
  EXPECT_TRUE(v.isPlaying());
  device->update(0.1f);
  EXPECT_FALSE(v.isPlaying()) << "pitch 2 halves the 1 s clip";
  v.stop();
  EXPECT_FALSE(v.isPlaying());
}

TEST_F(Voice, ChangesReachASoundAlreadyPlaying) {
  AudioVoice v(*device);
  v.setClip("one");
  v.play();
  v.setPitch(0.5f);
  v.setLoop(true);
  // Above the range, so the voice stores 1 instead.
  v.setVolume(2);
  EXPECT_EQ(v.volume(), 1.0f);
  EXPECT_EQ(device->pitch(v.source()), 0.5f);
  EXPECT_TRUE(device->loop(v.source()));
  // 5 s at pitch 0.5 covers 2.5 s of clip. Without the loop the sound would have ended after 2 s.
  device->update(5);
  EXPECT_TRUE(v.isPlaying());
}

TEST_F(Voice, MuteSilencesWithoutStoppingOrForgettingTheVolume) {
  AudioVoice v(*device);
  v.setClip("one");
  v.setVolume(0.7f);
  v.play();
  v.setMute(true);
  EXPECT_TRUE(v.isPlaying());
  EXPECT_EQ(device->volume(v.source()), 0.0f);
  EXPECT_EQ(v.volume(), 0.7f);
  v.setVolume(0.3f);  // set while muted: remembered, still silent
  EXPECT_EQ(device->volume(v.source()), 0.0f);
  v.setMute(false);
  EXPECT_EQ(device->volume(v.source()), 0.3f);
}

TEST_F(Voice, ChangingTheClipStopsAndTheNextPlayUsesTheNewOne) {
  AudioVoice v(*device);
  v.setClip("one");
  v.play();
  v.setClip("one");  // same clip: no change
  EXPECT_TRUE(v.isPlaying());
  v.setClip("two");
  EXPECT_FALSE(v.isPlaying());
  v.play();
  device->update(1.5f);
  EXPECT_TRUE(v.isPlaying()) << "the 2 s clip plays, not the 1 s one";
}

TEST_F(Voice, AwakePlaysOnlyWhenAsked) {
  struct Case {
    bool playOnAwake;
    const char* clip;
    bool playing;
  };
  // The last case asks for a sound but names no clip: awake() then stays quiet, while play() in
  // the same state warns.
  const Case cases[] = {{true, "one", true}, {false, "one", false}, {true, "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clip) + (c.playOnAwake ? " on awake" : " not on awake"));
    AudioVoice v(*device);
    v.setClip(c.clip);
    v.setPlayOnAwake(c.playOnAwake);
    v.awake();
    EXPECT_EQ(v.isPlaying(), c.playing);
  }
  EXPECT_FALSE(warned("no clip")) << "an awake without a clip is not a mistake";
}

TEST_F(Voice, PlayWithoutAClipWarnsAndDoesNothing) {
  AudioVoice v(*device);
  v.play();
  EXPECT_FALSE(v.isPlaying());
  EXPECT_TRUE(warned("no clip"));
}

TEST_F(Voice, AMissingClipIsAContentError) {
  AudioVoice v(*device);
  v.setClip("nothing");
  // setClip() took the unknown name without an error; the file is looked for only by preload() or
  // play().
  EXPECT_THROW(v.preload(), ContentError);
  EXPECT_THROW(v.play(), ContentError);
  EXPECT_FALSE(v.isPlaying());
}

TEST_F(Voice, DestroyingTheVoiceFreesItsChannel) {
  {
    AudioVoice v(*device);
    v.setClip("one");
    v.play();
    EXPECT_EQ(device->busyChannels(), 1);
  }
  EXPECT_EQ(device->busyChannels(), 0);
}

}  // namespace
}  // namespace flail

// The AudioSource component on the null device, driven by engine frames: what plays, for how
// long, and how activation, messages, the time scale and the global pause act on it.
#include "engine/audio/audio.h"

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/error.h"
#include "engine/core/log.h"
#include "wav_builder.h"

namespace flail {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;

// Sounds: "one" 1 s, "half" 0.5 s. Frames are 0.1 s.
class Source : public ::testing::Test {
 protected:
  void SetUp() override {
    log::init(true);
    log::drain();
    test::writeBytes(dir.path() / "one.wav", test::buildWav(test::toneLayout(1000)));
    test::writeBytes(dir.path() / "half.wav", test::buildWav(test::toneLayout(500)));
    registerAudioComponents(types);
    audio = &AudioSystem::install(engine, AudioDevice::createNull());
    audio->setSoundDir(dir.path().string());
  }
  // A source built the way the loader builds it: fields first, then the object comes to life.
  AudioSource* make(const std::string& clip, bool playOnAwake, bool loop = false, float pitch = 1) {
    GameObject* o = engine.createObject("snd");
    o->setActive(false);
    auto* s = o->addComponent<AudioSource>();
    s->clip.name = clip;
    s->playOnAwake = playOnAwake;
    s->loop = loop;
    s->pitch = pitch;
    o->setActive(true);
    return s;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(0.1f);
  }

  test::TempDir dir;
  TypeRegistry types;
  Engine engine{types};
  AudioSystem* audio = nullptr;
};

TEST_F(Source, PlayOnAwakeStartsOnlyWhenSet) {
  EXPECT_TRUE(make("one", true)->isPlaying());
  EXPECT_FALSE(make("one", false)->isPlaying());
  EXPECT_FALSE(make("", true)->isPlaying());  // nothing to play, no error
}

// A one-shot ends after its length divided by its pitch; a loop never ends.
TEST_F(Source, OneShotEndsByDurationOverPitch) {
  struct Case { const char* clip; float pitch; bool loop; int playingAfter, stoppedAfter; };
  const Case cases[] = {
      {"half", 1, false, 4, 5},   // 0.5 s
      {"half", 2, false, 2, 3},   // 0.25 s
      {"one", 0.5f, false, 19, 21},  // 2 s
      {"half", 1, true, 50, -1},  // loops
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.clip) + " pitch " + std::to_string(c.pitch));
    AudioSource* s = make(c.clip, true, c.loop, c.pitch);
    frames(c.playingAfter);
    EXPECT_TRUE(s->isPlaying());
    if (c.stoppedAfter > 0) {
      frames(c.stoppedAfter - c.playingAfter);
      EXPECT_FALSE(s->isPlaying());
      EXPECT_EQ(s->time(), 0.0f);
    } else {
      EXPECT_LT(s->time(), 0.5f);  // wrapped
    }
    engine.destroy(&s->gameObject());
    engine.frame(0);
  }
}

TEST_F(Source, TimeScaleZeroKeepsSoundsGoingAndTheGlobalPauseFreezesThem) {
  AudioSource* s = make("one", true);
  engine.time().timeScale = 0;
  frames(3);
  EXPECT_NEAR(s->time(), 0.3f, 1e-4);

  audio->setPaused(true);
  frames(20);
  EXPECT_TRUE(s->isPlaying());  // frozen, not stopped
  EXPECT_NEAR(s->time(), 0.3f, 1e-4);
  AudioSource* late = make("half", true);  // started during the pause: waits for its end
  frames(2);
  EXPECT_EQ(late->time(), 0.0f);

  audio->setPaused(false);
  frames(2);
  EXPECT_NEAR(s->time(), 0.5f, 1e-4);
  EXPECT_NEAR(late->time(), 0.2f, 1e-4);
}

TEST_F(Source, MessagesPlayStopPauseAndUnPause) {
  AudioSource* s = make("one", false);
  GameObject* o = &s->gameObject();
  engine.sendMessage(o, "Play");
  frames(3);
  engine.sendMessage(o, "Pause");
  EXPECT_FALSE(s->isPlaying());
  frames(3);
  EXPECT_NEAR(s->time(), 0.3f, 1e-4);
  engine.sendMessage(o, "UnPause");
  EXPECT_TRUE(s->isPlaying());
  frames(2);
  EXPECT_NEAR(s->time(), 0.5f, 1e-4);
  engine.sendMessage(o, "Play");  // starts over
  EXPECT_EQ(s->time(), 0.0f);
  EXPECT_TRUE(s->isPlaying());
  engine.sendMessage(o, "Stop");
  EXPECT_FALSE(s->isPlaying());
  engine.sendMessage(o, "UnPause");  // nothing to resume
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(Source, DeactivationStopsAndReactivationReplaysWithPlayOnAwake) {
  AudioSource* s = make("one", true);
  frames(3);
  s->gameObject().setActive(false);
  EXPECT_FALSE(s->isPlaying());
  s->gameObject().setActive(true);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
}

TEST_F(Source, FieldsWrittenDirectlyReachTheVoiceByTheNextFrame) {
  AudioSource* s = make("one", true);
  SourceId id = 0;
  // The one voice on the device is this source's.
  for (SourceId i = 1; i < 10; ++i)
    if (audio->device().isPlaying(i)) id = i;
  ASSERT_NE(id, 0u);
  s->volume = 0.25f;
  s->pitch = 1.5f;
  s->loop = true;
  engine.frame(0.1f);
  EXPECT_FLOAT_EQ(audio->device().volume(id), 0.25f);
  EXPECT_FLOAT_EQ(audio->device().pitch(id), 1.5f);
  EXPECT_TRUE(audio->device().loop(id));
  s->setMute(true);  // at once
  EXPECT_FLOAT_EQ(audio->device().volume(id), 0.0f);
  EXPECT_TRUE(s->isPlaying());
}

// Only changed settings go to the device each frame; a setting changed after any number of
// quiet frames, or written back to what it was before a setter changed it, still gets there.
TEST_F(Source, EveryLaterChangeReachesTheDeviceWhateverWroteItLast) {
  AudioSource* s = make("one", true, /*loop=*/true);
  SourceId id = 0;
  for (SourceId i = 1; i < 10; ++i)
    if (audio->device().isPlaying(i)) id = i;
  ASSERT_NE(id, 0u);
  AudioDevice& d = audio->device();
  struct Step {
    const char* what;
    std::function<void()> change;
    float volume, pitch;
    bool loop;
  };
  const Step steps[] = {
      {"volume field", [&] { s->volume = 0.25f; }, 0.25f, 1, true},
      {"quiet frames", [] {}, 0.25f, 1, true},
      {"setter, then the field back to its last frame's value",
       [&] { s->setVolume(0.5f); s->volume = 0.25f; }, 0.25f, 1, true},
      {"setter alone", [&] { s->setVolume(0.75f); }, 0.75f, 1, true},
      {"mute field", [&] { s->mute = true; }, 0, 1, true},
      {"volume while muted", [&] { s->volume = 0.1f; }, 0, 1, true},
      {"unmute", [&] { s->mute = false; }, 0.1f, 1, true},
      {"pitch and loop fields", [&] { s->pitch = 2; s->loop = false; }, 0.1f, 2, false},
      {"pitch setter, then the field back", [&] { s->setPitch(3); s->pitch = 2; }, 0.1f, 2, false},
      {"loop setter, then the field back", [&] { s->setLoop(true); s->loop = false; }, 0.1f, 2, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    frames(2);
    EXPECT_FLOAT_EQ(d.volume(id), step.volume);
    EXPECT_FLOAT_EQ(d.pitch(id), step.pitch);
    EXPECT_EQ(d.loop(id), step.loop);
  }
  // A clip written into the field stops the old sound at the next frame; Play starts the new one.
  s->Play();
  ASSERT_TRUE(s->isPlaying());
  s->clip.name = "half";
  frames(1);
  EXPECT_FALSE(s->isPlaying());
  s->Play();
  s->loop = false;
  frames(2);  // 0.2 s of 0.5 s at pitch 2
  EXPECT_TRUE(s->isPlaying());
  frames(1);
  EXPECT_FALSE(s->isPlaying());
}

TEST_F(Source, StateIsReadableByReflectionAndNotSettable) {
  AudioSource* s = make("one", true);
  const FieldInfo* f = s->type().field("isPlaying");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->runtimeOnly);
  EXPECT_EQ(f->get(*s), true);
  s->Stop();
  EXPECT_EQ(f->get(*s), false);
  struct NoRefs : RefResolver {
    GameObject* object(const std::string&) override { return nullptr; }
    GameObject* templateRoot(const std::string&) override { return nullptr; }
  } none;
  EXPECT_THROW(f->set(*s, true, none), FieldError);
}

TEST_F(Source, AMissingSoundIsAContentErrorNamingObjectAndFile) {
  GameObject* o = engine.createObject("HERO");
  o->setActive(false);
  o->addComponent<AudioSource>()->clip.name = "nosuch";
  try {
    o->setActive(true);
    FAIL() << "no error";
  } catch (const ContentError& e) {
    EXPECT_THAT(std::string(e.what()), AllOf(HasSubstr("nosuch.wav"), HasSubstr("\"HERO\""), HasSubstr("AudioSource")));
  }
}

TEST_F(Source, RemovalGivesTheChannelBack) {
  AudioSource* s = make("one", true, true);
  EXPECT_EQ(audio->device().busyChannels(), 1);
  engine.destroy(&s->gameObject());
  engine.frame(0.1f);
  EXPECT_EQ(audio->device().busyChannels(), 0);
  EXPECT_TRUE(audio->sources().empty());
}

TEST_F(Source, MasterVolumeTogglesAndClamps) {
  EXPECT_EQ(engine.service<AudioDevice>(), &audio->device()) << "the device is a service too";
  EXPECT_EQ(audio->masterVolume(), 1.0f);
  audio->setMasterVolume(1 - audio->masterVolume());
  EXPECT_EQ(audio->masterVolume(), 0.0f);
  audio->setMasterVolume(1 - audio->masterVolume());
  EXPECT_EQ(audio->masterVolume(), 1.0f);
  audio->setMasterVolume(3);
  EXPECT_EQ(audio->masterVolume(), 1.0f);
}

// Without an installed system a source still works, silently.
TEST(SourceWithoutSystem, InstallsASilentOne) {
  TypeRegistry types;
  registerAudioComponents(types);
  Engine engine{types};
  GameObject* o = engine.createObject("snd");
  auto* s = o->addComponent<AudioSource>();
  ASSERT_NE(AudioSystem::of(engine), nullptr);
  EXPECT_TRUE(AudioSystem::of(engine)->device().isNull());
  EXPECT_FALSE(s->isPlaying());
}

}  // namespace
}  // namespace flail

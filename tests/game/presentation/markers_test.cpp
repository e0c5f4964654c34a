// In-fight markers and labels: the story level label, markers that vanish with what they watch,
// the marker that leaves its holder's subtree, and the timed effect that follows a fighter.
#include "engine/render/components.h"
#include "engine/ui/components.h"
#include "game/match/main_config.h"
#include "game/presentation/markers.h"
#include "presentation_fixture.h"

namespace flail::test {
namespace {

// Runs marker and label components on hand-built trees and checks where they end up and in which
// frame they vanish. The components destroy their own objects, so the tests watch them through Ref
// handles, which turn false on removal, and avoid raw pointers after that. Objects and fields are
// set up before the first frame, in which the components start their work. Timed cases advance in
// steps of kStep, so an expected removal can be given as an exact frame number.
constexpr float kStep = 0.125f;  // exact in binary: timers land on their thresholds exactly

// ---- the level label ----

class LevelLabelTest : public PresentationTest {
 protected:
  // A camera away from the origin, the match controller, and a label with three texts.
  void build(bool story, const std::string& level) {
    // Camera and label both start away from the origin, so neither a label left in place nor one
    // moved to the origin could pass the position checks.
    camera = make("Main Camera", nullptr, {4, 2, -10});
    camera->setTag("MainCamera");
    camera->addComponent<Camera>();
    GameObject* cfg = make("_MainConfig");
    cfg->addComponent<MainConfig>()->StoryMode = story;
    fx.prefs().setString("StoryLevel", level);
    label = make("levelLabel", nullptr, {1, 1, 0});
    // The "?" placeholder makes an untouched text tell apart from one the component has written.
    for (const char* n : {"t_level", "t_level1", "t_level2"}) make(n, label)->addComponent<TextMesh>()->text = "?";
    GameObject* uiText = make("t_levelUi", label);
    uiText->addComponent<UiText>();
    // The three slots get t_level, t_level1 and the UI text. t_level2 stays out of them, which
    // lets a test show that the component does not search the children by itself.
    auto* c = label->addComponent<levelTextNum>();
    c->texts = label->child("t_level");
    c->texts1 = label->child("t_level1");
    c->texts2 = uiText;  // a screen-space text works too
  }
  // Prefers a TextMesh and falls back to UiText, so the named child must exist and carry one of
  // the two.
  std::string textOf(const char* name) {
    GameObject* o = label->child(name);
    if (auto* tm = o->getComponent<TextMesh>()) return tm->text;
    return o->getComponent<UiText>()->text;
  }
  GameObject* camera = nullptr;
  GameObject* label = nullptr;
};

TEST_F(LevelLabelTest, StoryFightShowsTheLevelOnTheCamera) {
  build(true, "12");
  Ref<GameObject> keep(label);
  frames(1);
  ASSERT_TRUE(keep);
  EXPECT_EQ(label->parent(), camera);
  // The local position is reset on all axes, depth included, so the label sits at the camera's own
  // z of -10.
  EXPECT_EQ(label->transform().localPosition(), (Vec3{0, 0, 0}));
  EXPECT_EQ(label->transform().position(), (Vec3{4, 2, -10}));
  EXPECT_EQ(textOf("t_level"), "关卡 12");
  EXPECT_EQ(textOf("t_level1"), "关卡 12");
  EXPECT_EQ(textOf("t_levelUi"), "关卡 12");
  EXPECT_EQ(textOf("t_level2"), "?");  // not one of the label's texts
  camera->transform().setPosition(Vec3{9, 0, -10});
  EXPECT_EQ(label->transform().position(), (Vec3{9, 0, -10}));  // moves with the camera
}

TEST_F(LevelLabelTest, OtherFightsRemoveTheLabel) {
  // The stored level is the same as in the story test, so the removal can come from StoryMode
  // alone.
  build(false, "12");
  Ref<GameObject> keep(label);
  frames(1);
  EXPECT_FALSE(keep);
}

// ---- redMarker ----

class RedMarkerTest : public PresentationTest {
 protected:
  redMarker* build(float timer, int watched) {
    marker = make("redMarkerX");
    gift = make("gift");
    auto* m = marker->addComponent<redMarker>();
    m->timer = timer;
    m->gift = gift;
    for (int i = 0; i < watched; ++i) {
      GameObject* o = make("watched" + std::to_string(i));
      // Objects are appended here and never cleared, so a test that builds more than once has to
      // empty the list first.
      watchedObjects.push_back(o);
      m->objects.push_back(o);
    }
    return m;
  }
  // The frame (1-based, of kStep seconds) in which the marker was removed, or 0.
  int framesUntilGone(int limit, const std::function<void(int)>& before = {}) {
    Ref<GameObject> m(marker);
    for (int i = 1; i <= limit; ++i) {
      // Runs ahead of the frame, so an object destroyed for frame 33 is already gone when the
      // marker checks in frame 33. The default empty function tests false and is skipped.
      if (before) before(i);
      frames(1, kStep);
      if (!m) return i;
    }
    return 0;
  }
  GameObject* marker = nullptr;
  GameObject* gift = nullptr;
  std::vector<GameObject*> watchedObjects;
};

TEST_F(RedMarkerTest, DisappearsWithItsGiftOnceEveryWatchedObjectIsGone) {
  struct Case {
    const char* what;
    float timer;
    int watched;
    std::vector<int> removeBeforeFrame;  // one entry per watched object
    int goneInFrame;
  };
  // The timer delays the first check but not the later ones: with 3 s and a last removal in frame
  // 33 (4.125 s) the marker goes at once. Frame 1000 lies beyond the limit of 60, so that object
  // is never removed.
  const Case cases[] = {
      // 3 - 20 x 0.125 = 0.5 is not yet below 0.5: the first check is in frame 21 (2.625 s).
      {"both gone early: at the first check", 3, 2, {4, 8}, 21},
      {"last one gone late: in its frame", 3, 2, {4, 33}, 33},
      {"one never gone: stays", 3, 2, {4, 1000}, 0},
      {"empty list: at the first check", 3, 0, {}, 21},
      {"timer already low: first frame", 0, 0, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, index i below would still point at the objects of the first case, which are
    // already destroyed.
    watchedObjects.clear();
    redMarker* m = build(c.timer, c.watched);
    Ref<GameObject> g(gift);
    int gone = framesUntilGone(60, [&](int frame) {
      for (size_t i = 0; i < c.removeBeforeFrame.size(); ++i)
        if (c.removeBeforeFrame[i] == frame) engine().destroy(watchedObjects[i]);
    });
    EXPECT_EQ(gone, c.goneInFrame);
    // The gift must go together with the marker and stay as long as the marker stays.
    EXPECT_EQ(bool(g), gone == 0);
    if (gone == 0) {
      // m may be read here because the marker survived. nullNum is 2, the list's length, although
      // just one of the two objects was destroyed, so it is not a count of those gone.
      EXPECT_EQ(m->nullNum, c.watched);
      engine().destroy(marker);
      engine().destroy(gift);
    }
  }
}

TEST_F(RedMarkerTest, EntriesLeftEmptyInTheSceneCountAsGone) {
  redMarker* m = build(0, 1);
  // A null entry next to a live one: it must neither crash the check nor hold the marker back.
  m->objects.push_back(nullptr);
  EXPECT_EQ(framesUntilGone(5), 0);  // one of two still there
  engine().destroy(watchedObjects[0]);
  // The count starts again with each call, so 1 means the first frame after the removal.
  EXPECT_EQ(framesUntilGone(5), 1);
}

// ---- onRedMarker ----

TEST_F(PresentationTest, MarkerLeavesItsHolderButGoesWithIt) {
  GameObject* page = make("page", nullptr, {10, 0, 0});
  GameObject* holder = make("b_items", page, {5, 5, 0});
  GameObject* marker = make("redMarkerItems", holder, {1, 0.5f, 0});
  auto* m = marker->addComponent<onRedMarker>();
  frames(1);
  EXPECT_EQ(marker->parent(), page);
  EXPECT_EQ(m->prn.get(), holder);
  // 10 + 5 + 1 = 16 and 0 + 5 + 0.5 = 5.5: the world position is kept while the parent changes.
  EXPECT_EQ(marker->transform().position(), (Vec3{16, 5.5f, 0}));  // same place on screen
  // A marker still parented to the holder would now jump to (11, 0.5).
  holder->transform().setLocalPosition({0, 0, 0});
  frames(3);
  EXPECT_EQ(marker->transform().position(), (Vec3{16, 5.5f, 0}));  // no longer moves with it

  Ref<GameObject> keep(marker);
  // The marker is the page's child by now, so destroying the holder does not take it along. It has
  // to notice through prn, which needs a frame.
  engine().destroy(holder);
  frames(1);
  EXPECT_FALSE(keep);
}

TEST_F(PresentationTest, MarkerOfATopLevelHolderBecomesATopLevelObject) {
  GameObject* holder = make("holder", nullptr, {2, 0, 0});
  GameObject* marker = make("marker", holder, {1, 0, 0});
  marker->addComponent<onRedMarker>();
  frames(1);
  EXPECT_EQ(marker->parent(), nullptr);
  EXPECT_EQ(marker->transform().position(), (Vec3{3, 0, 0}));
}

TEST_F(PresentationTest, MarkerWithoutAHolderStays) {
  GameObject* marker = make("marker");
  // Having no holder from the start must not be mistaken for a holder that was destroyed.
  marker->addComponent<onRedMarker>();
  Ref<GameObject> keep(marker);
  frames(5);
  EXPECT_TRUE(keep);
}

// ---- InstantiatePrefab ----

class FollowEffectTest : public PresentationTest {
 protected:
  void SetUp() override {
    burst = engine().createTemplateObject("ReviveBurstT", nullptr);
    // An angle other than 0 shows that the copy keeps the template's own rotation.
    burst->transform().setLocalRotation(30);
    effect = make("effectRevive(Clone)", nullptr, {2, 1, 0});
    follow = effect->addComponent<InstantiatePrefab>();
    follow->prefabs = TemplateRef{"ReviveBurstT", burst};
    body = make("_BodyMain", nullptr, {2, 1, 0});
  }
  GameObject* burst = nullptr;
  GameObject* effect = nullptr;
  GameObject* body = nullptr;
  InstantiatePrefab* follow = nullptr;
};

TEST_F(FollowEffectTest, SpawnsTheEffectUnderItselfAndFollowsTheBodyForFourSeconds) {
  // Goes through the message by name, the other route to the DoScript call that the next test
  // makes directly.
  engine().sendMessage(effect, "DoScript", MessageArg(body));
  ASSERT_EQ(follow->obj.get(), body);
  GameObject* copy = effect->child("ReviveBurstT(Clone)");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform().position(), (Vec3{2, 1, 0}));
  EXPECT_FLOAT_EQ(copy->transform().rotation(), 30);

  Ref<GameObject> e(effect), c(copy);
  for (int i = 1; i < 32; ++i) {  // 31 x 0.125 s
    // The body moves before the frame and the positions are compared right after it, so the effect
    // may not lag by a frame.
    body->transform().setPosition(Vec3{2 + 0.5f * float(i), 1, 0});
    frames(1, kStep);
    ASSERT_TRUE(e) << "frame " << i;
    ASSERT_EQ(effect->transform().position(), body->transform().position());
  }
  EXPECT_EQ(copy->transform().position(), body->transform().position());  // the copy rides along
  frames(1, kStep);  // 4 s
  EXPECT_FALSE(e);
  // The copy is a child of the effect and goes with it.
  EXPECT_FALSE(c);
}

TEST_F(FollowEffectTest, StaysWhereItWasOnceTheBodyIsGone) {
  follow->DoScript(body);
  Ref<GameObject> e(effect);
  body->transform().setPosition(Vec3{7, 3, 0});
  // Gives the effect time to reach (7, 3) before the body disappears; the 4 s have been running
  // since DoScript.
  frames(8, kStep);  // 1 s
  engine().destroy(body);
  frames(16, kStep);  // 3 s
  ASSERT_TRUE(e);
  EXPECT_EQ(effect->transform().position(), (Vec3{7, 3, 0}));
  // Completes 8 + 16 + 8 steps, 4 s in all: losing the body neither shortens nor restarts the
  // countdown.
  frames(8, kStep);
  EXPECT_FALSE(e);
}

TEST_F(FollowEffectTest, IdleUntilToldWhatToFollow) {
  Ref<GameObject> e(effect);
  // Longer than the 4 s lifetime, so a countdown begun without DoScript would show.
  frames(40, kStep);  // 5 s: no timed removal without DoScript
  ASSERT_TRUE(e);
  EXPECT_EQ(effect->transform().position(), (Vec3{2, 1, 0}));
  EXPECT_TRUE(effect->children().empty());
}

}  // namespace
}  // namespace flail::test

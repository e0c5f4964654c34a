// The scene helpers every screen uses: what a press at a point hits when colliders overlap, a
// screen's button table when a row renames or removes its button, which camera is the main one
// and what pinning to it does, and the warnings that say which hub, sound, effect or camera is
// missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/components.h"
#include "engine/render/render_system.h"
#include "engine/ui/components.h"
#include "game/scene/hub_counters.h"
#include "game/scene/scene_util.h"
#include "support/fixture.h"

namespace flail {
namespace {

using test::GameFixture;

// A stand-in for the hub: it keeps what it was asked to pay.
class PayingHub : public Component, public GoldGemCounters {
 public:
  // No message is declared here because the payment reaches the hub through the GoldGemCounters
  // interface, not through a message looked up by name.
  static void reflect(TypeBuilder<PayingHub>&) {}
  void SetGoldGem(int gold, int gem) override { paid.emplace_back(gold, gem); }
  std::vector<std::pair<int, int>> paid;
};

// Each test gets its own engine with one tagged camera, set up in the constructor. That works
// because the member f, though declared last, is built before the constructor's body runs.
class SceneUtil : public ::testing::Test {
 protected:
  SceneUtil() {
    TypeRegistry& t = TypeRegistry::global();
    // The type registry is global and outlives the engine of a single test, so the type is added
    // only when no earlier test of the run has done so.
    if (!t.find("TestPayingHub")) t.add<PayingHub>("TestPayingHub");
    GameObject* cam = e().createObject("Main Camera");
    cam->setTag("MainCamera");
    // The camera stands at z = -10, so of two objects in front of it the one with the smaller z is
    // nearer.
    cam->transform().setPosition(Vec3{0, 0, -10});
    e().addComponent<Camera>(cam);
    (void)log::drain();
  }
  Engine& e() { return f.engine(); }
  // A 1 x 1 collider centred at `at`.
  GameObject* box(const std::string& name, Vec3 at) {
    GameObject* o = e().createObject(name);
    o->transform().setPosition(at);
    e().addComponent<BoxCollider2D>(o);
    return o;
  }
  Vec2 screenOf(Vec2 world) { return RenderSystem::of(e())->worldToScreen(world); }
  // Asking empties the log, even when a match is found early, so one piece of output can be asked
  // about only once. A second question sees only lines written since the first.
  bool errored(const std::string& part) {
    for (const log::Line& l : log::drain())
      if (l.level == log::Level::Error && l.text.find(part) != std::string::npos) return true;
    return false;
  }
  // Works like errored: the log is drained by the call, so a later "no warning" check covers only
  // what was logged after the previous question.
  bool warned(const std::string& part) {
    for (const log::Line& l : log::drain())
      if (l.level == log::Level::Warning && l.text.find(part) != std::string::npos) return true;
    return false;
  }

  GameFixture f;
};

TEST_F(SceneUtil, APressHitsTheNearestEnabledColliderOfAnActiveObject) {
  // Four colliders over the same point; each case changes one thing and names who is hit.
  GameObject* back = box("back", {0, 0, 5});
  GameObject* middle = box("middle", {0, 0, 0});
  GameObject* front = box("front", {0, 0, -1});
  GameObject* hidden = box("hidden", {0, 0, -2});
  front->getComponent<BoxCollider2D>()->setEnabled(false);
  hidden->setActive(false);
  box("aside", {3, 0, -5});  // nearer the camera, but not under the point

  struct Case {
    const char* what;
    void (*change)(GameObject* back, GameObject* middle, GameObject* front, GameObject* hidden);
    const char* hit;  // nullptr: nothing
  };
  // The changes add up: each case starts from the state the one before left. The hit therefore
  // moves from middle (z 0) to front (z -1) to hidden (z -2), then to back (z 5), and at last to
  // nothing.
  const Case cases[] = {
      {"a disabled collider and an inactive object are passed over", [](auto, auto, auto, auto) {}, "middle"},
      {"the front one, enabled, is nearest",
       [](auto, auto, GameObject* fr, auto) { fr->getComponent<BoxCollider2D>()->setEnabled(true); }, "front"},
      {"the inactive one, shown, is nearest", [](auto, auto, auto, GameObject* h) { h->setActive(true); }, "hidden"},
      {"the nearest ones gone, the back one is left",
       [](auto, GameObject* m, GameObject* fr, GameObject* h) {
         for (GameObject* o : {m, fr, h}) o->setActive(false);
       },
       "back"},
      {"none left", [](GameObject* b, auto, auto, auto) { b->setActive(false); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change(back, middle, front, hidden);
    // The point (0.2, -0.3) lies within half a unit of the origin, so it is inside the four
    // stacked boxes. The box "aside" spans x from 2.5 to 3.5 and must not be hit, although its z
    // of -5 makes it the nearest.
    GameObject* got = objectAt(e(), screenOf({0.2f, -0.3f}));
    EXPECT_EQ(got ? got->name() : "(nothing)", c.hit ? c.hit : "(nothing)");
  }
}

TEST_F(SceneUtil, BetweenCollidersAtOneDepthTheOneMadeLastIsHitAndThePointerIsWhereTheInputSaysItIs) {
  // "first" covers x from -0.5 to 0.5 and "second" from 0 to 1. So 0.25 lies in both, where the
  // later one wins, while -0.4 lies only in "first" and 0.9 only in "second".
  box("first", {0, 0, 0});
  box("second", {0.5f, 0, 0});
  auto name = [](GameObject* o) { return o ? o->name() : std::string("(nothing)"); };
  EXPECT_EQ(name(objectAt(e(), screenOf({0.25f, 0}))), "second");
  EXPECT_EQ(name(objectAt(e(), screenOf({-0.4f, 0}))), "first");
  EXPECT_EQ(name(objectAt(e(), screenOf({4, 4}))), "(nothing)");

  f.input().pressPointer(screenOf({-0.4f, 0}));
  // A frame runs after each pointer change, so the lookup reads the position the input has taken
  // up.
  f.frames(1);
  EXPECT_EQ(name(objectUnderPointer(e())), "first");
  f.input().movePointer(screenOf({0.9f, 0}));
  f.frames(1);
  EXPECT_EQ(name(objectUnderPointer(e())), "second");
}

struct Screen {
  std::vector<std::string> seen;  // the button's name as each row saw it
};
void note(Screen& s, GameObject* b) { s.seen.push_back(b->name()); }
void rename(Screen& s, GameObject* b) {
  note(s, b);
  b->setName("renamed");
}
// The name is noted before the destroy, because the pointer may not be used afterwards. A caller
// has to notice that the button is gone before it runs another row.
void remove(Screen& s, GameObject* b) {
  note(s, b);
  b->engine().destroy(b);  // outside a frame: at once
}

TEST_F(SceneUtil, ButtonRowsRunInTableOrderForThePressedNameUntilTheButtonIsGone) {
  // For the button "b_go" the trace is: note sees "b_go", rename sees "b_go" and changes it, the
  // next note sees "renamed", and remove sees "renamed". The row "renamed" is skipped because
  // matching uses the name at the press, and the last row is skipped because no button is left.
  const ButtonRow<Screen> rows[] = {
      {"b_go", note}, {"b_other", note}, {"b_go", rename}, {"b_go", note},
      {"renamed", note},  // the rows answer the name the button had when pressed
      {"b_go", remove}, {"b_go", note},
  };
  Screen screen;
  GameObject* kept = e().createObject("b_go");
  EXPECT_EQ(runButtonRows(screen, kept, rows), nullptr) << "the last row that ran removed it";
  EXPECT_EQ(screen.seen, (std::vector<std::string>{"b_go", "b_go", "renamed", "renamed"}));

  screen.seen.clear();
  GameObject* other = e().createObject("b_other");
  EXPECT_EQ(runButtonRows(screen, other, rows), other);
  EXPECT_EQ(screen.seen, (std::vector<std::string>{"b_other"}));
  // The list is not cleared before this call, so the size of 1 checked next is still the entry of
  // "b_other".
  EXPECT_NE(runButtonRows(screen, e().createObject("b_none"), rows), nullptr);
  EXPECT_EQ(screen.seen.size(), 1u) << "a name of no row runs nothing";
}

TEST_F(SceneUtil, APressedButtonGetsOnePulse) {
  GameObject* b = e().createObject("b_play");
  addPressPulse(b, "test");
  addPressPulse(b, "test");
  int pulses = 0;
  // Each comparison adds 0 or 1, which makes this a count of the pulse components on the button;
  // the second request must not add another.
  for (const auto& c : b->components()) pulses += c->type().name == std::string("ButtonClickEffect");
  EXPECT_EQ(pulses, 1);
  EXPECT_FALSE(warned("gets no pulse"));
}

TEST_F(SceneUtil, PayingAndPlayingSayWhatIsMissing) {
  // No hub at all, then an object "Menu" without counters, then the hub.
  EXPECT_FALSE(payThroughHub(e(), 10, 0, "the test's prize"));
  EXPECT_TRUE(warned("the test's prize: no hub \"Menu\""));
  GameObject* menu = e().createObject("Menu");
  EXPECT_FALSE(payThroughHub(e(), 10, 0, "the test's prize"));
  EXPECT_TRUE(warned("the test's prize: the object \"Menu\" has no hub counters"));
  auto* hub = e().addComponent<PayingHub>(menu);
  // The negative gem amount shows that a payment can also take away, and that both numbers reach
  // the hub unchanged.
  EXPECT_TRUE(payThroughHub(e(), 10, -2, "the test's prize"));
  EXPECT_EQ(hub->paid, (std::vector<std::pair<int, int>>{{10, -2}}));

  EXPECT_FALSE(playSound(e(), "s_click", "the test's page"));
  EXPECT_TRUE(warned("the test's page: no sound \"s_click\""));
  e().createObject("s_click");
  EXPECT_FALSE(playSound(e(), "s_click", "the test's page")) << "an object without an AudioSource is no sound";
  EXPECT_TRUE(warned("no sound \"s_click\""));
  e().addComponent<AudioSource>(e().find("s_click"));
  EXPECT_TRUE(playSound(e(), "s_click", "the test's page"));
  // The earlier questions drained the log, so this covers the successful call alone.
  EXPECT_FALSE(warned("no sound"));
}

TEST_F(SceneUtil, TextsAndSubtreesOfEitherKindOfLabel) {
  GameObject* root = e().createObject("page");
  GameObject* row = e().createObject("row", root);
  GameObject* world = e().createObject("t_price", row);
  e().addComponent<TextMesh>(world);
  GameObject* plain = e().createObject("t_price", root);  // a second of that name, later in the tree
  GameObject* overlay = e().createObject("t_overlay", root);
  e().addComponent<UiText>(overlay);
  row->setActive(false);
  // The row was made before the second "t_price", so the search goes down into it first and finds
  // the deeper label, even though the other one hangs directly under the root.
  EXPECT_EQ(findIn(root, "t_price"), world) << "depth first, inactive ones too";
  // The search includes the object it starts from, but never climbs: the next line finds no "page"
  // from the row below it.
  EXPECT_EQ(findIn(root, "page"), root);
  EXPECT_EQ(findIn(row, "page"), nullptr);
  EXPECT_EQ(findIn(nullptr, "page"), nullptr);

  EXPECT_TRUE(setText(world, "120", Color{1, 0, 0, 1}));
  EXPECT_EQ(textOf(world), "120");
  EXPECT_EQ(world->getComponent<TextMesh>()->color.g, 0);
  EXPECT_TRUE(setText(overlay, "钻石不足", Color{0, 1, 0, 1}));
  EXPECT_EQ(textOf(overlay), "钻石不足");
  EXPECT_EQ(overlay->getComponent<UiText>()->color.r, 0);
  EXPECT_FALSE(setText(plain, "5")) << "an object without a label";
  EXPECT_EQ(textOf(plain), "");
  EXPECT_FALSE(setText(nullptr, "5"));
}

TEST_F(SceneUtil, AMarkerMovesOntoItsTargetInThePlaneAndKeepsItsDepth) {
  GameObject* marker = e().createObject("selectCraft");
  marker->transform().setPosition(Vec3{0, 0, -2});
  GameObject* slot = e().createObject("slot");
  slot->transform().setPosition(Vec3{3, -4, 5});
  // Only x and y are taken from the slot. From (0, 0, -2) onto (3, -4, 5) the marker lands at (3,
  // -4, -2), so its layering is unaffected by the slot's depth.
  moveMarkerOnto(marker, slot);
  EXPECT_EQ(marker->transform().position(), (Vec3{3, -4, -2}));
  // With either side null the call does nothing, so the marker must still be where the previous
  // move put it.
  moveMarkerOnto(marker, nullptr);
  moveMarkerOnto(nullptr, slot);
  EXPECT_EQ(marker->transform().position(), (Vec3{3, -4, -2}));
}

TEST_F(SceneUtil, TheMainCameraIsTheFirstEnabledCameraOfAnActiveTaggedObjectAndPinningPutsAThingAtItsCentre) {
  GameObject* first = e().find("Main Camera");
  // A later tagged camera that is not the first; an untagged one is never the main one.
  GameObject* second = e().createObject("Second Camera");
  second->setTag("MainCamera");
  second->transform().setPosition(Vec3{4, 2, -10});
  e().addComponent<Camera>(second);
  e().addComponent<Camera>(e().createObject("Untagged Camera"));
  EXPECT_EQ(mainCameraObject(e()), first);
  first->getComponent<Camera>()->setEnabled(false);
  EXPECT_EQ(mainCameraObject(e()), second) << "a disabled camera is passed over";
  // The first camera is enabled again before its object is switched off, so each of the two
  // conditions is tested by itself.
  first->getComponent<Camera>()->setEnabled(true);
  first->setActive(false);
  EXPECT_EQ(mainCameraObject(e()), second) << "so is the camera of an inactive object";

  GameObject* dialog = e().createObject("dialog");
  dialog->transform().setPosition(Vec3{30, 30, 0});
  EXPECT_TRUE(pinToMainCamera(e(), dialog, "the test's screen", "\"dialog\""));
  EXPECT_EQ(dialog->parent(), second);
  // The thing takes over the camera's whole position, its z of -10 included, and becomes its
  // child.
  EXPECT_EQ(dialog->transform().position(), (Vec3{4, 2, -10}));
  EXPECT_FALSE(pinToMainCamera(e(), nullptr, "the test's screen", "nothing"));

  // The first camera's object has been inactive since the step above, so no tagged camera is left.
  // The untagged one is still active and enabled, yet must not be taken as a substitute.
  second->setActive(false);
  EXPECT_EQ(mainCameraObject(e()), nullptr);
  GameObject* offer = e().createObject("offer");
  offer->transform().setPosition(Vec3{30, 30, 0});
  (void)log::drain();
  EXPECT_FALSE(pinToMainCamera(e(), offer, "the test's screen", "the offer"));
  EXPECT_TRUE(errored("the test's screen: no main camera (tagged \"MainCamera\") to show the offer on"));
  EXPECT_EQ(offer->parent(), nullptr);
  EXPECT_EQ(offer->transform().position(), (Vec3{30, 30, 0})) << "without a camera it stays where it is";
}

}  // namespace
}  // namespace flail

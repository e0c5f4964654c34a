// The object model's rules: frame order, removal at the end of the frame, Start before the
// first Update, time scale, messages by name, templates and copies, persistence across loads.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace flail {
namespace {

// Runs a real Engine frame by frame and checks which component hooks fired, in which order, and
// which objects are still there. Recorder components append to the vector gTrace points at; the
// fixture owns that vector and take() empties it, so a comparison covers just the steps since the
// last one. Other components keep what they saw in fields of their own, and a Ref turns false once
// its target is gone. A component type declared inside a test is registered in the fixture's
// registry before it is added to an object.
std::vector<std::string>* gTrace = nullptr;
// Drops the entry when no list is set, so a hook that runs after TearDown has cleared gTrace
// writes nowhere.
void trace(const std::string& s) {
  if (gTrace) gTrace->push_back(s);
}

// Records every hook it receives as "<object>.<hook>".
struct Recorder : Component {
  void Awake() override { trace(name() + ".Awake"); }
  void OnEnable() override { trace(name() + ".OnEnable"); }
  void Start() override { trace(name() + ".Start"); }
  void FixedUpdate() override { trace(name() + ".FixedUpdate"); }
  void Update() override { trace(name() + ".Update"); }
  void LateUpdate() override { trace(name() + ".LateUpdate"); }
  void OnDisable() override { trace(name() + ".OnDisable"); }
  void OnDestroy() override { trace(name() + ".OnDestroy"); }
};

// Spawns an object with a Recorder during its first Update.
struct Spawner : Component {
  // Limits the spawning to one object; without it the second frame would spawn again and log
  // another Awake and OnEnable.
  bool done = false;
  void Update() override {
    if (done) return;
    done = true;
    GameObject* o = engine().createObject("spawned");
    o->addComponent<Recorder>();
  }
};

// Takes every kind of message argument and remembers what arrived.
struct Receiver : Component {
  std::vector<std::string> got;
  void Ping() { got.push_back("ping"); }
  void TakeInt(int v) { got.push_back("int " + std::to_string(v)); }
  // std::to_string prints a float with six decimals, so 2.5 is kept as "float 2.500000".
  void TakeFloat(float v) { got.push_back("float " + std::to_string(v)); }
  void TakeBool(bool v) { got.push_back(std::string("bool ") + (v ? "true" : "false")); }
  void TakeString(const std::string& v) { got.push_back("string " + v); }
  void TakeObject(GameObject* o) { got.push_back("object " + (o ? o->name() : std::string("none"))); }
  // Registers the handlers under their own names, the strings the tests pass to sendMessage and
  // broadcastMessage.
  static void reflect(TypeBuilder<Receiver>& t) {
    t.FLAIL_MESSAGE(Ping)
        .FLAIL_MESSAGE(TakeInt)
        .FLAIL_MESSAGE(TakeFloat)
        .FLAIL_MESSAGE(TakeBool)
        .FLAIL_MESSAGE(TakeString)
        .FLAIL_MESSAGE(TakeObject);
  }
};

// Counts down a scaled and an unscaled timer, the way game code keeps its timers.
struct Timers : Component {
  // After 50 frames of 0.02 s at a time scale of 0.5, scaled has gained 0.5 and unscaled 1.0.
  float scaled = 0, unscaled = 0;
  int fixedSteps = 0;
  void Update() override {
    scaled += engine().time().deltaTime;
    unscaled += engine().time().unscaledDeltaTime;
  }
  void FixedUpdate() override { ++fixedSteps; }
};

// A component with references, to check copies remap references inside the copied tree.
struct Holder : Component {
  Ref<GameObject> target;
  Ref<Receiver> receiver;
  int value = 0;
  // The copy test reads these fields back from the clone: value must arrive unchanged, while a
  // reference may be redirected.
  static void reflect(TypeBuilder<Holder>& t) {
    t.FLAIL_FIELD(target).FLAIL_FIELD(receiver).FLAIL_FIELD(value);
  }
};

// Members are destroyed in reverse order: the log first, then the engine, then the registry the
// engine was built from. Keep types declared ahead of engine.
struct Fixture : ::testing::Test {
  TypeRegistry types;
  std::unique_ptr<Engine> engine;
  std::vector<std::string> log;

  void SetUp() override {
    types.FLAIL_TYPE(Recorder);
    types.FLAIL_TYPE(Spawner);
    types.FLAIL_TYPE(Receiver);
    types.FLAIL_TYPE(Timers);
    types.FLAIL_TYPE(Holder);
    engine = std::make_unique<Engine>(types);
    gTrace = &log;
  }
  // The log is destroyed before the engine, so a hook called while the engine goes down would
  // otherwise append to a dead vector.
  void TearDown() override { gTrace = nullptr; }

  // With an active parent or none, the recorder's Awake and OnEnable are in the log by the time
  // this returns, so tests that care about later hooks call take() first. Under an inactive parent
  // nothing is logged yet.
  GameObject* withRecorder(const std::string& name, GameObject* parent = nullptr) {
    GameObject* o = engine->createObject(name, parent);
    o->addComponent<Recorder>();
    return o;
  }
  // std::exchange hands out the old list and leaves an empty one behind, so no hook is compared
  // twice.
  std::vector<std::string> take() { return std::exchange(log, {}); }
};

using ObjectModel = Fixture;

// Start runs once, ahead of the first physics step, and a frame's steps all come before its single
// Update. Time short of a whole 0.02 s step carries over: the last frame alone would give two
// steps, and the 0.01 s left from the frame before makes it three.
TEST_F(ObjectModel, FrameRunsHooksInOrder) {
  withRecorder("a");
  EXPECT_EQ(take(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  engine->frame(0.02f);  // exactly one physics step
  EXPECT_EQ(take(), (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  engine->frame(0.01f);  // half a step: no FixedUpdate
  EXPECT_EQ(take(), (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
  engine->frame(0.05f);  // 0.06 accumulated: three steps
  EXPECT_EQ(take(), (std::vector<std::string>{"a.FixedUpdate", "a.FixedUpdate", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(ObjectModel, ObjectCreatedMidFrameStartsBeforeItsFirstUpdate) {
  engine->createObject("spawner")->addComponent<Spawner>();
  // The two frames add up to 0.01 s, half a physics step, so no FixedUpdate gets into either list.
  engine->frame(0.005f);
  // Created during Update: woken at once, no Update this frame.
  EXPECT_EQ(take(), (std::vector<std::string>{"spawned.Awake", "spawned.OnEnable"}));
  engine->frame(0.005f);
  EXPECT_EQ(take(), (std::vector<std::string>{"spawned.Start", "spawned.Update", "spawned.LateUpdate"}));
}

TEST_F(ObjectModel, RemovedObjectIsFoundUntilTheEndOfTheFrame) {
  struct Remover : Component {
    std::string seenAfterRemove;
    void Update() override {
      GameObject* victim = engine().find("victim");
      // Only the first frame finds a victim; in a later one there would be nothing left to remove.
      if (!victim) return;
      engine().destroy(victim);
      GameObject* again = engine().find("victim");
      seenAfterRemove = again ? "found" : "gone";
    }
  };
  types.FLAIL_TYPE(Remover);
  GameObject* victim = withRecorder("victim");
  withRecorder("child", victim);
  // The raw pointer says nothing about whether the object still exists, so the Ref is what gets
  // checked after the frame.
  Ref<GameObject> ref(victim);
  // Created last, so victim and child have already had their Update when this one removes them;
  // that is why both Updates are in the expected list and neither LateUpdate is.
  auto* remover = engine->createObject("remover")->addComponent<Remover>();
  take();
  engine->frame(0.01f);
  EXPECT_EQ(remover->seenAfterRemove, "found");
  EXPECT_FALSE(ref);
  EXPECT_EQ(engine->find("victim"), nullptr);
  EXPECT_EQ(engine->find("child"), nullptr);
  // Once asked to go, the tree gets no more frame hooks; OnDestroy comes at the end of the frame.
  EXPECT_EQ(take(), (std::vector<std::string>{"victim.Start", "child.Start", "victim.Update", "child.Update",
                                              "victim.OnDisable", "victim.OnDestroy", "child.OnDisable",
                                              "child.OnDestroy"}));
}

TEST_F(ObjectModel, TimedRemovalRunsOnScaledTime) {
  GameObject* o = withRecorder("doomed");
  Ref<GameObject> ref(o);
  // The delay counts scaled seconds, so the object outlives 100 paused frames. Then 19 frames of
  // 0.05 s bring the count to 0.95 s, still short of 1.
  engine->destroy(o, 1.0f);
  engine->time().timeScale = 0;
  for (int i = 0; i < 100; ++i) engine->frame(0.05f);  // 5 s of paused time
  EXPECT_TRUE(ref);
  engine->time().timeScale = 1;
  for (int i = 0; i < 19; ++i) engine->frame(0.05f);
  EXPECT_TRUE(ref) << "0.95 s of scaled time";
  // 0.06 rather than 0.05 takes the total to 1.01 s, so the result does not hang on float rounding
  // at exactly 1.
  engine->frame(0.06f);
  EXPECT_FALSE(ref);
}

TEST_F(ObjectModel, RemovingAComponentKeepsTheObject) {
  GameObject* o = withRecorder("a");
  auto* rec = o->getComponent<Recorder>();
  Ref<Recorder> ref(rec);
  take();
  // Gets Start and the first Update out of the way, so the final list holds only the two removal
  // hooks.
  engine->frame(0.01f);
  take();
  engine->destroy(rec);  // outside a frame: at once
  EXPECT_FALSE(ref);
  EXPECT_EQ(o->getComponent<Recorder>(), nullptr);
  EXPECT_EQ(engine->find("a"), o);
  EXPECT_EQ(take(), (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
}

TEST_F(ObjectModel, TimeScaleZeroStopsStepsAndScaledTimersButNotUnscaledTime) {
  auto* t = engine->createObject("t")->addComponent<Timers>();
  engine->time().timeScale = 0;
  for (int i = 0; i < 50; ++i) engine->frame(0.02f);
  EXPECT_EQ(t->fixedSteps, 0);
  EXPECT_FLOAT_EQ(t->scaled, 0);
  // Fifty float additions leave a small rounding error, hence a tolerance instead of an exact
  // comparison.
  EXPECT_NEAR(t->unscaled, 1.0f, 1e-4);
  // At half speed a 0.02 s frame yields 0.01 s of scaled time, so two frames make one step: 50
  // frames give 25 steps and 0.5 s.
  engine->time().timeScale = 0.5f;
  for (int i = 0; i < 50; ++i) engine->frame(0.02f);
  EXPECT_EQ(t->fixedSteps, 25);
  EXPECT_NEAR(t->scaled, 0.5f, 1e-4);
}

TEST_F(ObjectModel, LongFrameIsCutToTheMaximumDelta) {
  auto* t = engine->createObject("t")->addComponent<Timers>();
  engine->frame(10.0f);
  EXPECT_NEAR(t->scaled, engine->time().maximumDeltaTime, 1e-5);
  // The conversion to int truncates, so the small addition keeps a quotient such as 4.99999 from
  // being counted as 4 steps. The limit is read from the engine, so the test follows it if it
  // changes.
  EXPECT_EQ(t->fixedSteps, int(engine->time().maximumDeltaTime / 0.02f + 1e-4));
}

TEST_F(ObjectModel, MessagesOfEachArgumentType) {
  GameObject* o = engine->createObject("r");
  auto* r = o->addComponent<Receiver>();
  GameObject* other = engine->createObject("other");
  // An empty arg sends the message with no argument at all, which is a different case from an
  // argument the handler ignores.
  struct Case { const char* message; MessageArg arg; const char* expect; };
  const Case cases[] = {
      {"Ping", {}, "ping"},
      {"Ping", MessageArg(5), "ping"},  // a handler without an argument ignores the one sent
      {"TakeInt", MessageArg(7), "int 7"},
      {"TakeFloat", MessageArg(2.5f), "float 2.500000"},
      {"TakeFloat", MessageArg(3), "float 3.000000"},  // ints widen to float
      {"TakeBool", MessageArg(true), "bool true"},
      {"TakeString", MessageArg("钻石不足"), "string 钻石不足"},
      {"TakeObject", MessageArg(other), "object other"},
  };
  for (const Case& c : cases) {
    // One receiver serves all the cases, so its list is cleared to make the count of one below
    // mean this message alone.
    r->got.clear();
    EXPECT_TRUE(engine->sendMessage(o, c.message, c.arg)) << c.message << " was taken";
    // Must stop the test on failure, because the next line reads got[0].
    ASSERT_EQ(r->got.size(), 1u) << c.message;
    EXPECT_EQ(r->got[0], c.expect) << c.message;
  }
}

TEST_F(ObjectModel, UnknownMessagesAndMismatchedArgumentsAreNotDelivered) {
  GameObject* o = engine->createObject("r");
  auto* r = o->addComponent<Receiver>();
  // Throws away lines logged before this point, so the later drains see only what these messages
  // cause.
  log::drain();
  EXPECT_FALSE(engine->sendMessage(o, "NoSuchMessage", MessageArg(1))) << "nobody takes an unknown name";
  EXPECT_TRUE(r->got.empty());
  EXPECT_TRUE(log::drain().empty()) << "unknown names are ignored silently";
  // Unlike an unknown name, a known handler given the wrong type leaves a trace: one Error line
  // that names the message, and the handler is not called.
  EXPECT_FALSE(engine->sendMessage(o, "TakeInt", MessageArg("text"))) << "a mismatched argument is not taken";
  EXPECT_TRUE(r->got.empty());
  auto lines = log::drain();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, log::Level::Error);
  EXPECT_NE(lines[0].text.find("TakeInt"), std::string::npos);
  o->setActive(false);
  EXPECT_FALSE(engine->sendMessage(o, "Ping"));
  EXPECT_TRUE(r->got.empty()) << "an inactive object ignores messages";
  EXPECT_FALSE(engine->sendMessage(nullptr, "Ping"));
  // A tree answers when any object in it takes the message; an unknown name finds nobody.
  GameObject* root = engine->createObject("root");
  // The root has no Receiver itself, so a true answer can only come from the child.
  engine->createObject("kid", root)->addComponent<Receiver>();
  EXPECT_TRUE(engine->broadcastMessage(root, "Ping"));
  EXPECT_FALSE(engine->broadcastMessage(root, "NoSuchMessage"));
  EXPECT_FALSE(engine->broadcastMessage(nullptr, "Ping"));
}

TEST_F(ObjectModel, FindSeesActiveObjectsOnlyAndFollowsRenames) {
  GameObject* a = engine->createObject("same");
  GameObject* b = engine->createObject("same");
  // Of two active objects with one name, the one created first is returned; once it is inactive
  // the search falls to the second.
  EXPECT_EQ(engine->find("same"), a);
  a->setActive(false);
  EXPECT_EQ(engine->find("same"), b);
  GameObject* parent = engine->createObject("parent");
  GameObject* kid = engine->createObject("kid", parent);
  // The kid was not switched off itself, yet it drops out of find() because its parent is
  // inactive. child() and findPath() still reach it.
  parent->setActive(false);
  EXPECT_EQ(engine->find("kid"), nullptr) << "inactive through its parent";
  EXPECT_EQ(parent->child("kid"), kid) << "children by name see inactive ones";
  EXPECT_EQ(engine->findPath("parent/kid"), kid);
  b->setName("renamed");
  // The only object still called "same" is a, which is inactive, so nothing is found.
  EXPECT_EQ(engine->find("same"), nullptr);
  EXPECT_EQ(engine->find("renamed"), b);
  b->setTag("Weapon");
  EXPECT_EQ(engine->findWithTag("Weapon"), b);
  parent->setActive(true);
  // Neither object was given a tag, so both carry the default one. The first two objects are
  // missing from the list because a is inactive and b is now tagged "Weapon".
  EXPECT_EQ(engine->findAllWithTag("Untagged"), (std::vector<GameObject*>{parent, kid})) << "active ones, in creation order";
}

TEST_F(ObjectModel, AwakeWaitsForActivationAndStartForEnabling) {
  GameObject* parent = engine->createObject("parent");
  parent->setActive(false);
  // Adding a component under an inactive parent logs nothing, and the frame below does not change
  // that; Awake is held back until the parent is activated.
  GameObject* o = withRecorder("a", parent);
  EXPECT_TRUE(take().empty());
  engine->frame(0.01f);
  EXPECT_TRUE(take().empty());
  // Both hooks run inside setActive, before any frame.
  parent->setActive(true);
  EXPECT_EQ(take(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  // Disabled before it has seen an active frame, so its Start is still owed and must come after
  // the next OnEnable.
  o->getComponent<Recorder>()->setEnabled(false);
  EXPECT_EQ(take(), (std::vector<std::string>{"a.OnDisable"}));
  engine->frame(0.01f);
  EXPECT_TRUE(take().empty()) << "a disabled component neither starts nor updates";
  o->getComponent<Recorder>()->setEnabled(true);
  // No FixedUpdate is expected here: the first two 0.01 s frames already made up one 0.02 s step,
  // which fell while the component was disabled, and this frame only starts the next one.
  engine->frame(0.01f);
  EXPECT_EQ(take(), (std::vector<std::string>{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(ObjectModel, HooksReachClassesThatHaveThemThroughABase) {
  struct OnlyLate : Component {
    void LateUpdate() override { trace(name() + ".LateUpdate"); }
  };
  // The trace still says "heir" because name() gives the object's name, not the type's.
  struct Inherits : Recorder {};  // every hook comes from Recorder
  types.FLAIL_TYPE(OnlyLate);
  types.FLAIL_TYPE(Inherits);
  engine->createObject("late")->addComponent<OnlyLate>();
  engine->createObject("heir")->addComponent<Inherits>();
  withRecorder("plain");
  take();
  // One full step, so FixedUpdate is covered too. The list goes hook by hook and, within a hook,
  // in creation order: "late" was made first and so leads the LateUpdate calls.
  engine->frame(0.02f);
  EXPECT_EQ(take(), (std::vector<std::string>{"heir.Start", "plain.Start", "heir.FixedUpdate", "plain.FixedUpdate",
                                              "heir.Update", "plain.Update", "late.LateUpdate", "heir.LateUpdate",
                                              "plain.LateUpdate"}));
}

TEST_F(ObjectModel, CopiesAreNamedCloneAndRemapInnerReferences) {
  GameObject* root = engine->createObject("weapon");
  GameObject* inner = engine->createObject("weap2", root);
  auto* recv = inner->addComponent<Receiver>();
  GameObject* outside = engine->createObject("outside");
  auto* h = root->addComponent<Holder>();
  h->target = inner;
  h->receiver = recv;
  h->value = 42;
  auto* h2 = inner->addComponent<Holder>();
  // Points out of the copied tree, the case where the clone must keep the original target rather
  // than look for a counterpart.
  h2->target = outside;

  GameObject* copy = engine->instantiate(root, Vec3(5, 1, 0), 90);
  // Only the root's name gets the suffix; the child is looked up under its old name next.
  EXPECT_EQ(copy->name(), "weapon(Clone)");
  // Stops the test here, since the checks below go through this child.
  ASSERT_NE(copy->child("weap2"), nullptr);
  auto* ch = copy->getComponent<Holder>();
  EXPECT_EQ(ch->value, 42);
  EXPECT_EQ(ch->target.get(), copy->child("weap2")) << "reference inside the tree follows the copy";
  EXPECT_EQ(ch->receiver.get(), copy->child("weap2")->getComponent<Receiver>());
  EXPECT_EQ(copy->child("weap2")->getComponent<Holder>()->target.get(), outside) << "outside reference kept";
  EXPECT_EQ(copy->transform().position(), Vec3(5, 1, 0));
  EXPECT_FLOAT_EQ(copy->transform().rotation(), 90);
  EXPECT_EQ(engine->find("weapon(Clone)"), copy);
}

// A content source that builds scenes in code.
struct CodeScenes : ContentSource {
  std::map<std::string, std::function<void(Engine&)>> scenes;
  // at() throws std::out_of_range for a name that was not entered in the map.
  void loadScene(Engine& e, const std::string& name) override { scenes.at(name)(e); }
  GameObject* loadTemplate(Engine&, const std::string&) override { return nullptr; }
  bool hasScene(const std::string& name) const override { return scenes.count(name) > 0; }
};

TEST_F(ObjectModel, SceneLoadAtTheEndOfTheFrameKeepsPersistentObjects) {
  auto scenes = std::make_shared<CodeScenes>();
  scenes->scenes["one"] = [](Engine& e) { e.createObject("inOne"); };
  scenes->scenes["two"] = [](Engine& e) { e.createObject("inTwo"); };
  engine->setContent(scenes);
  engine->loadSceneNow("one");
  GameObject* keeper = withRecorder("ADS");
  GameObject* keeperChild = engine->createObject("child", keeper);
  engine->dontDestroyOnLoad(keeperChild);  // marks the whole tree
  // Taken before the frame, so it can show that the first scene's object really went away.
  Ref<GameObject> one(engine->find("inOne"));

  // The loader is in scene "one", so the load destroys it: what it saw is kept outside it.
  struct Loader : Component {
    void Update() override {
      engine().loadScene("two");
      *loadedDuringFrame = engine().find("inTwo") != nullptr;
    }
    bool* loadedDuringFrame = nullptr;
  };
  types.FLAIL_TYPE(Loader);
  // Starts as true so that the false expected below also proves the loader's Update ran.
  bool loadedDuringFrame = true;
  Ref<Component> loader(engine->createObject("loader")->addComponent<Loader>());
  static_cast<Loader*>(loader.get())->loadedDuringFrame = &loadedDuringFrame;
  engine->frame(0.01f);
  EXPECT_FALSE(loadedDuringFrame) << "the load waits for the end of the frame";
  EXPECT_FALSE(loader) << "the loader went with its scene";
  EXPECT_EQ(engine->sceneName(), "two");
  EXPECT_FALSE(one);
  EXPECT_NE(engine->find("inTwo"), nullptr);
  EXPECT_EQ(engine->find("ADS"), keeper);
  EXPECT_EQ(engine->find("child"), keeperChild);
  // Discards the keeper's hooks up to now, so the last check covers the reload alone.
  take();
  engine->loadSceneNow("two");  // reloading the active scene is a load of its own name
  EXPECT_EQ(engine->find("ADS"), keeper);
  EXPECT_NE(engine->find("inTwo"), nullptr);
  EXPECT_TRUE(take().empty()) << "the persistent object was not removed or woken again";
}

TEST_F(ObjectModel, SceneLoadOutsideAFrameMayNameItFromTheSceneItEnds) {
  // A menu button keeps the name of the scene it starts; pressed outside a frame, the load is
  // immediate and destroys the menu, and the name with it (read freed memory under ASan).
  auto scenes = std::make_shared<CodeScenes>();
  scenes->scenes["menu"] = [](Engine& e) { e.createObject("inMenu"); };
  scenes->scenes["fightingArenaNumberTwo"] = [](Engine& e) { e.createObject("inFight"); };
  engine->setContent(scenes);
  engine->loadSceneNow("menu");
  struct Starter : Component {
    std::string next = "fightingArenaNumberTwo";  // longer than a short string's inline buffer
    // An ordinary method called by the test, not the Start hook. With no frame running the load
    // finishes before loadScene returns, and this component is gone by then, so nothing may use a
    // member after the call.
    void start() { engine().loadScene(next); }
  };
  types.FLAIL_TYPE(Starter);
  // The component's pointer is not kept, because it dangles once start() returns.
  engine->createObject("button")->addComponent<Starter>()->start();
  EXPECT_EQ(engine->sceneName(), "fightingArenaNumberTwo");
  EXPECT_NE(engine->find("inFight"), nullptr);
  EXPECT_EQ(engine->find("button"), nullptr);
}

TEST(TransformTest, WorldAndLocalCompose) {
  TypeRegistry types;
  Engine e(types);
  GameObject* p = e.createObject("p");
  p->transform().setLocalPosition({10, 0, 0});
  p->transform().setLocalRotation(90);
  p->transform().setLocalScale({2, 2, 1});
  GameObject* c = e.createObject("c", p);
  c->transform().setLocalPosition({1, 0, 0});
  // Scale, then rotation, then offset: local (1, 0) becomes (2, 0), turns by 90 degrees to (0, 2)
  // and lands at (10, 2).
  Vec3 w = c->transform().position();
  EXPECT_NEAR(w.x, 10, 1e-5);
  EXPECT_NEAR(w.y, 2, 1e-5);
  // The same chain backwards: the world offset from the parent is (0, -4), turned back it is (-4,
  // 0), and halved by the scale it is (-2, 0).
  c->transform().setPosition(Vec3(10, -4, 0));
  EXPECT_NEAR(c->transform().localPosition().x, -2, 1e-5);
  EXPECT_NEAR(c->transform().localPosition().y, 0, 1e-5);
  // The child has no rotation of its own; the 90 degrees come from the parent and make its right
  // side point along +y.
  EXPECT_NEAR(c->transform().rotation(), 90, 1e-5);
  EXPECT_NEAR(c->transform().right().y, 1, 1e-5);
  c->setParent(nullptr);  // keeps its world place
  EXPECT_NEAR(c->transform().position().y, -4, 1e-5);
  EXPECT_NEAR(c->transform().rotation(), 90, 1e-5);
}

}  // namespace
}  // namespace flail

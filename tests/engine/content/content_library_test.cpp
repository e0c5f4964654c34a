// Loading scenes and templates from content files: every field kind, references by path (forward
// ones included), copies of templates with overrides, templates built on templates, persistent
// roots, and the errors bad files get, each with its file and line.
#include <gtest/gtest.h>

#include <optional>

#include "engine/content/content_library.h"
#include "engine/content/probe_types.h"
#include "engine/content/content_files.h"

namespace flail {
namespace {

using test::ContentDir;

// Each test writes its files into dir, calls open() and then loads scenes or templates through the
// engine. Members are destroyed in reverse order, so the engine goes first, then the library, the
// folder and the type registry.
struct ContentLoading : ::testing::Test {
  TypeRegistry types;
  ContentDir dir;
  std::shared_ptr<ContentLibrary> lib;
  std::unique_ptr<Engine> engine;

  void SetUp() override {
    test::registerProbeTypes(types);
    // The list of woken objects lives outside the fixture, so entries from an earlier test in the
    // same process have to be dropped before the order of waking can be compared.
    test::awakened().clear();
  }
  // Builds a new library and engine over the folder. The content is attached before the engine is
  // returned, so a caller can chain loadSceneNow directly onto the call.
  Engine& open(ContentLibrary::Options options = {}) {
    lib = std::make_shared<ContentLibrary>(dir.path(), options);
    engine = std::make_unique<Engine>(types);
    engine->setContent(lib);
    return *engine;
  }
  GameObject* at(const std::string& path) {
    GameObject* o = engine->findPath(path);
    // The fatal ASSERT macros work only in functions returning void, so a missing path is recorded
    // as a failure here and null goes back to the caller.
    EXPECT_NE(o, nullptr) << "no object at " << path;
    return o;
  }
  template <typename T>
  T* comp(const std::string& path) {
    GameObject* o = at(path);
    // A missing object is passed on as null instead of being dereferenced; the test then shows two
    // failures, one from at() and one from here.
    T* c = o ? o->getComponent<T>() : nullptr;
    EXPECT_NE(c, nullptr) << path << " has no such component";
    return c;
  }
};

using test::Mode;
using test::Probe;
using test::Target;

TEST_F(ContentLoading, SceneWithEveryFieldKindNestedChildrenAndForwardReferences) {
  // The scene's "tmpl" field names this template, so it has to exist for the scene to load without
  // an error.
  dir.write("templates/Spark.json", R"({"root": {"components": [{"type": "Target", "id": 9}]}})");
  // HERO comes before World so that its references point forward. Three path forms are covered:
  // "/World/Floor" starts at the scene's roots, "Body/Hand" starts at the object's own root, and
  // Floor's "HERO/Body" has no slash but still reaches another root, as nothing under World
  // matches it.
  dir.write("scenes/Arena.json", R"({"objects": [
  {"name": "HERO", "tag": "Player", "position": [1, 2], "rotation": 30, "scale": [2, 3],
   "components": [
     {"type": "Probe", "b": true, "i": -7, "f": 2.5, "s": "hi", "v2": [1, 2], "v3": [4, 5, 6],
      "col": "#ff000080", "obj": "/World/Floor", "comp": "Body/Hand", "tmpl": "Spark",
      "sprite": "hero_body", "sound": "hit1", "mode": "Jump", "ints": [1, 2, 3],
      "objs": ["Body", "/World", null], "sprites": ["a", "b"]}
   ],
   "children": [
     {"name": "Body", "position": [0, 1, -1], "children": [
       {"name": "Hand", "active": false, "components": [
         {"type": "Target", "id": 5},
         {"type": "Probe", "enabled": false, "obj": ".", "mode": 1, "col": [0, 0.5, 1]}
       ]}
     ]}
   ]},
  {"name": "World", "children": [{"name": "Floor", "components": [{"type": "Probe", "obj": "HERO/Body"}]}]}
]})");
  open().loadSceneNow("Arena");
  EXPECT_EQ(engine->sceneName(), "Arena");
  ASSERT_EQ(engine->roots().size(), 2u);

  GameObject* hero = at("HERO");
  EXPECT_EQ(hero->tag(), "Player");
  // A two-element position gets z = 0, whereas a two-element scale gets z = 1, so an object scaled
  // in the plane is not flattened.
  EXPECT_EQ(hero->transform().localPosition(), Vec3(1, 2, 0));
  EXPECT_FLOAT_EQ(hero->transform().localRotation(), 30);
  EXPECT_EQ(hero->transform().localScale(), Vec3(2, 3, 1)) << "a two-element scale keeps z = 1";
  EXPECT_EQ(at("HERO/Body")->transform().localPosition(), Vec3(0, 1, -1));

  Probe* p = comp<Probe>("HERO");
  EXPECT_TRUE(p->b);
  EXPECT_EQ(p->i, -7);
  EXPECT_FLOAT_EQ(p->f, 2.5f);
  EXPECT_EQ(p->s, "hi");
  EXPECT_EQ(p->v2, Vec2(1, 2));
  EXPECT_EQ(p->v3, Vec3(4, 5, 6));
  EXPECT_EQ(p->col.r, 1.0f);
  EXPECT_EQ(p->col.g, 0.0f);
  // The last two hex digits are alpha: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(p->col.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(p->obj.get(), at("World/Floor")) << "forward reference to a later root";
  EXPECT_EQ(p->comp.get(), comp<Target>("HERO/Body/Hand")) << "component reference by the holder's path";
  EXPECT_EQ(p->tmpl.name, "Spark");
  // The field leads to the shared template root itself, not to a copy made for this component.
  EXPECT_EQ(p->tmpl.get(), engine->templateRoot("Spark"));
  EXPECT_TRUE(p->tmpl.get()->isTemplate());
  EXPECT_EQ(p->sprite.name, "hero_body");
  EXPECT_EQ(p->sound.name, "hit1");
  EXPECT_EQ(p->mode, Mode::Jump);
  EXPECT_EQ(p->ints, (std::vector<int>{1, 2, 3}));
  // The null in the file keeps its place as an empty reference, so later items do not shift. The
  // size is asserted because the next lines index the list.
  ASSERT_EQ(p->objs.size(), 3u);
  EXPECT_EQ(p->objs[0].get(), at("HERO/Body")) << "relative to the object's own root";
  EXPECT_EQ(p->objs[1].get(), at("World"));
  EXPECT_EQ(p->objs[2].get(), nullptr);
  EXPECT_EQ(p->sprites.size(), 2u);

  GameObject* hand = at("HERO/Body/Hand");
  EXPECT_FALSE(hand->activeSelf());
  Probe* hp = hand->getComponent<Probe>();
  EXPECT_FALSE(hp->enabled());
  EXPECT_EQ(hp->obj.get(), hero) << "\".\" is the object's own root";
  EXPECT_EQ(hp->mode, Mode::Run) << "an enum by number";
  // A colour given as three numbers is opaque: alpha becomes 1.
  EXPECT_EQ(hp->col, Color(0, 0.5f, 1, 1));
  EXPECT_EQ(comp<Probe>("World/Floor")->obj.get(), at("HERO/Body")) << "a path from a scene root";

  // Awake ran root by root in file order, after every value (forward ones too) was set; the
  // inactive Hand was not woken.
  EXPECT_EQ(test::awakened(), (std::vector<std::string>{"HERO saw World/Floor", "World/Floor saw HERO/Body"}));
  EXPECT_EQ(p->iAtAttach, -7) << "OnAttach runs after the fields are set";
  EXPECT_FALSE(hp->awoken);
}

// Four objects shared by several tests: the root, Body, Arm under Body, and Shield, which starts
// inactive. The root's Probe points at Arm twice, as an object and through its Target, and
// Shield's Probe points at Body. Copies and derived templates must redirect these references to
// their own objects. Changing a name, value or object here changes expectations in the tests
// below, including the object count for Squad and several error messages.
const char* kFighter = R"({"root": {"name": "Fighter", "tag": "Player",
  "components": [{"type": "Probe", "i": 1, "obj": "Body/Arm", "comp": "Body/Arm"}],
  "children": [
    {"name": "Body", "components": [{"type": "Probe", "i": 2, "s": "body"}],
     "children": [{"name": "Arm", "components": [{"type": "Target", "id": 3}]}]},
    {"name": "Shield", "active": false, "components": [{"type": "Probe", "obj": "Body"}]}
  ]}})";

TEST_F(ContentLoading, TemplateCopiesWithOverridesKeepTheTemplateIntact) {
  // The file sits in a subfolder, yet scenes refer to it as plain "Fighter".
  dir.write("templates/fighters/Fighter.json", kFighter);
  // Override keys are paths inside the template as it was written. "Body/Arm" therefore still
  // finds its object although the entry before it renames Body to _BodyMain, and the empty key
  // addresses the root. The second and third roots use the same template without overrides, so
  // anything leaking from HERO's changes would show in them.
  dir.write("scenes/Fight.json", R"({"objects": [
  {"template": "Fighter", "name": "HERO", "position": [-5, 0],
   "overrides": {
     "Body": {"name": "_BodyMain", "Probe": {"i": 20, "obj": "/ENEMY/Body"}},
     "Body/Arm": {"active": false, "Target": {"id": 30}, "+components": [{"type": "Probe", "s": "added"}]},
     "": {"tag": "Hero", "rotation": 90},
     "Shield": {"active": true}
   },
   "children": [{"name": "Hat"}]},
  {"template": "Fighter", "name": "ENEMY", "position": [5, 0]},
  {"template": "Fighter"}
]})");
  open().loadSceneNow("Fight");

  GameObject* hero = at("HERO");
  EXPECT_EQ(hero->tag(), "Hero");
  EXPECT_EQ(hero->transform().localPosition(), Vec3(-5, 0, 0));
  EXPECT_FLOAT_EQ(hero->transform().localRotation(), 90);
  EXPECT_EQ(hero->child("Body"), nullptr) << "renamed by its override";
  Probe* body = comp<Probe>("HERO/_BodyMain");
  EXPECT_EQ(body->i, 20);
  EXPECT_EQ(body->s, "body") << "fields the override leaves alone come from the template";
  EXPECT_EQ(body->obj.get(), at("ENEMY/Body")) << "an override may point at a later root";
  GameObject* arm = at("HERO/_BodyMain/Arm");
  EXPECT_FALSE(arm->activeSelf());
  EXPECT_EQ(arm->getComponent<Target>()->id, 30);
  // The template's Target plus the Probe from "+components": additions join the existing
  // components and do not replace them.
  ASSERT_EQ(arm->components().size(), 2u);
  EXPECT_EQ(arm->getComponent<Probe>()->s, "added");
  EXPECT_FALSE(arm->getComponent<Probe>()->awoken) << "an inactive object is not woken";
  EXPECT_NE(hero->child("Hat"), nullptr);
  // References inside the template follow the copy.
  Probe* heroProbe = hero->getComponent<Probe>();
  // The template says "Body/Arm", and no such path exists under HERO after the renaming. The
  // reference still holds because it leads to the copied object and is not looked up again by its
  // old path.
  EXPECT_EQ(heroProbe->obj.get(), arm);
  EXPECT_EQ(heroProbe->comp.get(), arm->getComponent<Target>());
  EXPECT_TRUE(heroProbe->awoken);
  // Switching on an object the template has off wakes it with the others, its values set.
  EXPECT_EQ(test::awakened(), (std::vector<std::string>{"HERO saw HERO/_BodyMain/Arm", "HERO/_BodyMain saw ENEMY/Body",
                                                        "HERO/Shield saw HERO/_BodyMain", "ENEMY saw ENEMY/Body/Arm",
                                                        "ENEMY/Body saw -", "Fighter saw Fighter/Body/Arm",
                                                        "Fighter/Body saw -"}));

  // ENEMY was built from the same template after HERO, so its values must be the ones in kFighter:
  // i is 2 rather than 20, and id is 3 rather than 30.
  EXPECT_EQ(at("ENEMY")->tag(), "Player");
  EXPECT_EQ(comp<Probe>("ENEMY/Body")->i, 2);
  EXPECT_EQ(comp<Target>("ENEMY/Body/Arm")->id, 3);
  EXPECT_EQ(comp<Probe>("ENEMY")->obj.get(), at("ENEMY/Body/Arm"));
  // The third root gives no name of its own. Since the loaded template carries the same name, the
  // check after this one makes sure that the search returned the scene's copy.
  GameObject* plain = engine->find("Fighter");
  ASSERT_NE(plain, nullptr) << "a copy keeps the template's name, without \"(Clone)\"";
  EXPECT_FALSE(plain->isTemplate());

  // After three copies, one of them heavily overridden, the template must still match kFighter, or
  // later copies would inherit HERO's changes.
  GameObject* t = engine->templateRoot("Fighter");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->isTemplate());
  EXPECT_EQ(t->findPath("Body")->getComponent<Probe>()->i, 2);
  EXPECT_TRUE(t->findPath("Body/Arm")->activeSelf());
  // Still the Target alone; the Probe added to HERO's arm must not appear here.
  EXPECT_EQ(t->findPath("Body/Arm")->components().size(), 1u);
  EXPECT_FALSE(t->getComponent<Probe>()->awoken) << "templates are never woken";
  EXPECT_EQ(t->getComponent<Probe>()->obj.get(), t->findPath("Body/Arm"));

  // A copy made at run time gets the "(Clone)" suffix, unlike one placed by a scene file, and has
  // already been woken when the call returns.
  GameObject* copy = engine->instantiate("Fighter", Vec3(0, 3, 0), 0);
  EXPECT_EQ(copy->name(), "Fighter(Clone)");
  EXPECT_TRUE(copy->getComponent<Probe>()->awoken);
}

TEST_F(ContentLoading, TemplatesBuiltOnTemplates) {
  dir.write("templates/Fighter.json", kFighter);
  // The components listed beside "template" are added to those the base template brings, so
  // BotFighter's root has both the Probe of Fighter and this Target.
  dir.write("templates/BotFighter.json", R"({"root": {"template": "Fighter",
    "overrides": {"Body": {"Probe": {"s": "bot"}}},
    "components": [{"type": "Target", "id": 77}]}})");
  // The Probe's "tmpl" names the very template it is in. That is only a reference, so it must not
  // count as a cycle the way a template containing itself does.
  dir.write("templates/Squad.json", R"({"root": {"name": "Squad",
    "components": [{"type": "Probe", "obj": "B/Body", "tmpl": "Squad"}],
    "children": [
      {"template": "BotFighter", "name": "A"},
      {"template": "BotFighter", "name": "B", "overrides": {"Body": {"Probe": {"i": 9}}}}
    ]}})");
  dir.write("scenes/S.json", R"({"objects": [{"template": "Squad", "position": [0, 4]}]})");
  open().loadSceneNow("S");

  GameObject* bot = engine->templateRoot("BotFighter");
  ASSERT_NE(bot, nullptr);
  EXPECT_EQ(bot->name(), "BotFighter") << "a template's root is named as its template";
  EXPECT_TRUE(bot->isTemplate());
  EXPECT_TRUE(bot->findPath("Body/Arm")->isTemplate());
  EXPECT_EQ(bot->findPath("Body")->getComponent<Probe>()->s, "bot");
  EXPECT_EQ(bot->getComponent<Probe>()->obj.get(), bot->findPath("Body/Arm")) << "remapped into the new template";
  EXPECT_EQ(bot->getComponent<Target>()->id, 77);
  // The override in BotFighter must change its own copy only, leaving the base template as
  // written.
  EXPECT_EQ(engine->templateRoot("Fighter")->findPath("Body")->getComponent<Probe>()->s, "body");

  GameObject* squad = at("Squad");
  EXPECT_EQ(squad->transform().localPosition(), Vec3(0, 4, 0));
  EXPECT_EQ(comp<Probe>("Squad/A/Body")->s, "bot");
  // Values come through in layers. For A, s is "bot" from BotFighter and i is 2 from Fighter; for
  // B, the override in Squad then raises i to 9.
  EXPECT_EQ(comp<Probe>("Squad/A/Body")->i, 2);
  EXPECT_EQ(comp<Probe>("Squad/B/Body")->i, 9);
  EXPECT_EQ(comp<Target>("Squad/B")->id, 77);
  Probe* sp = squad->getComponent<Probe>();
  EXPECT_EQ(sp->obj.get(), at("Squad/B/Body"));
  EXPECT_EQ(sp->tmpl.get(), engine->templateRoot("Squad")) << "a template may name itself";
  EXPECT_TRUE(comp<Probe>("Squad/B/Body")->awoken);
  // Squad itself plus two fighters of four objects each makes 9. The inactive shields are counted,
  // the objects of the three loaded templates are not.
  EXPECT_EQ(engine->objectCount(), 1u + 2 * 4);
}

TEST_F(ContentLoading, PersistentRootsSurviveLaterScenesAndCanBeReferenced) {
  dir.write("scenes/Boot.json", R"({"objects": [
    {"name": "ADS", "persistent": true, "components": [{"type": "Probe"}], "children": [{"name": "inner"}]},
    {"name": "Loading"}]})");
  dir.write("scenes/Menu.json", R"({"objects": [{"name": "Menu", "components": [{"type": "Probe", "obj": "/ADS/inner"}]}]})");
  open().loadSceneNow("Boot");
  // The reference is kept across the scene change so that the same object can be compared by
  // identity; a rebuilt ADS with the same name would not pass.
  Ref<GameObject> ads(at("ADS"));
  EXPECT_TRUE(ads->persistent());
  EXPECT_FALSE(at("Loading")->persistent());

  engine->loadSceneNow("Menu");
  EXPECT_EQ(engine->findPath("ADS"), ads.get());
  EXPECT_EQ(engine->findAny("Loading"), nullptr);
  EXPECT_EQ(comp<Probe>("Menu")->obj.get(), at("ADS/inner")) << "a path may reach an object kept from an earlier scene";
  // Loading the same scene again replaces its Menu root, which leaves two roots, ADS and the new
  // Menu, rather than three.
  engine->loadSceneNow("Menu");
  EXPECT_EQ(engine->roots().size(), 2u);
  EXPECT_EQ(test::awakened().front(), "ADS saw -");
  EXPECT_EQ(std::count(test::awakened().begin(), test::awakened().end(), "ADS saw -"), 1) << "woken once";
}

TEST_F(ContentLoading, IndexListsScenesAndTemplatesAcrossSubfolders) {
  // B is written before A to show that the names come back sorted, not in the order of creation.
  dir.write("scenes/B.json", R"({"objects": []})");
  dir.write("scenes/A.json", R"({"objects": []})");
  // Only .json files count as scenes, so this one must not be listed.
  dir.write("scenes/notes.txt", "not content");
  dir.write("templates/Weapon.json", R"({"root": {}})");
  dir.write("templates/fighters/bots/Bot.json", R"({"root": {}})");
  open();
  EXPECT_EQ(lib->sceneNames(), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(lib->templateNames(), (std::vector<std::string>{"Bot", "Weapon"}));
  EXPECT_TRUE(lib->hasScene("A"));
  EXPECT_FALSE(lib->hasScene("notes"));
  EXPECT_EQ(lib->templateFile("Bot"), "templates/fighters/bots/Bot.json");
  // Asking for an unknown template directly gives null, while a content file naming one is an
  // error.
  EXPECT_EQ(lib->loadTemplate(*engine, "Nope"), nullptr);
  EXPECT_EQ(engine->templateRoot("Bot")->name(), "Bot") << "the root's name defaults to the template's";
  // A missing root folder is refused when the library is constructed, before any engine is
  // involved.
  EXPECT_THROW(ContentLibrary(dir.path() + "/missing"), FatalError);
}

// ---- errors: each names the file, the line and what is wrong ----
struct ErrorCase {
  const char* label;
  // Path and text of each file to write, with paths relative to the content folder.
  std::vector<std::pair<std::string, std::string>> files;
  std::string file;
  // Counted from 1.
  int line;
  // The message without the "file:line: " in front, which the test adds itself.
  std::string what;
};


// The test loads scene "S", so each row supplies one, even when the fault is in a template. Line
// breaks inside the texts put the faulty part on a known line. Columns count bytes from 1: in the
// row with byte C3, two spaces, the brace, the quoted key, the colon, a space, a quote and the A
// fill 13 columns, so the byte is at 14. Unnamed objects are numbered from 1 ("object #2"), list
// items from 0 ("item 1" is the second). A cycle is reported where it closes, in B.json.
std::vector<ErrorCase> errorCases() {
  return {
      {"JSON syntax", {{"scenes/S.json", "{\"objects\": [\n  {\"name\": \"A\",}\n]}"}}, "scenes/S.json", 2,
       "bad JSON: trailing comma before '}'"},
      {"duplicate key", {{"scenes/S.json", "{\"objects\": [\n  {\"name\": \"A\",\n   \"name\": \"B\"}\n]}"}},
       "scenes/S.json", 3, "bad JSON: duplicate key \"name\" (first at line 2)"},
      {"unknown field",
       {{"scenes/S.json", R"({"objects": [
  {"name": "HERO", "children": [
    {"name": "_BodyMain", "components": [
      {"type": "Probe",
       "stunn": 1}
    ]}
  ]}
]})"}},
       "scenes/S.json", 5, "object \"HERO/_BodyMain\", component \"Probe\": unknown field \"stunn\""},
      {"wrong value type", {{"scenes/S.json", "{\"objects\": [\n  {\"name\": \"A\", \"components\": [\n    {\"type\": \"Probe\", \"f\": \"fast\"}]}\n]}"}},
       "scenes/S.json", 3, "object \"A\", component \"Probe\", field \"f\": expected a number, got \"fast\""},
      {"unknown enum", {{"scenes/S.json", "{\"objects\": [{\"name\": \"A\", \"components\": [\n  {\"type\": \"Probe\", \"mode\": \"Fly\"}]}]}"}},
       "scenes/S.json", 2, "object \"A\", component \"Probe\", field \"mode\": expected one of Idle, Run, Jump, got \"Fly\""},
      {"run-time property", {{"scenes/S.json", "{\"objects\": [{\"name\": \"A\", \"components\": [\n  {\"type\": \"Probe\", \"speed\": 3}]}]}"}},
       "scenes/S.json", 2, "object \"A\", component \"Probe\": field \"speed\" is set at run time, not in content"},
      {"unknown component type", {{"scenes/S.json", "{\"objects\": [{\"name\": \"A\", \"components\": [\n  {\"type\": \"Controll\"}]}]}"}},
       "scenes/S.json", 2, "object \"A\": unknown component type \"Controll\""},
      {"unknown template", {{"scenes/S.json", "{\"objects\": [\n  {\"name\": \"A\"},\n  {\"template\": \"Fightr\"}]}"}},
       "scenes/S.json", 3, "object #2: no template named \"Fightr\""},
      {"unknown template in a field", {{"scenes/S.json", "{\"objects\": [{\"name\": \"A\", \"components\": [\n  {\"type\": \"Probe\", \"tmpl\": \"Sprk\"}]}]}"}},
       "scenes/S.json", 2, "object \"A\", component \"Probe\", field \"tmpl\": no template named \"Sprk\""},
      {"missing object path",
       {{"scenes/S.json", "{\"objects\": [\n  {\"name\": \"A\", \"children\": [{\"name\": \"B\", \"components\": [\n    {\"type\": \"Probe\", \"obj\": \"/Nope/X\"}]}]}\n]}"}},
       "scenes/S.json", 3, "object \"A/B\", component \"Probe\", field \"obj\": no object at path \"/Nope/X\""},
      {"missing path in a list, at the item's line",
       {{"scenes/S.json", "{\"objects\": [{\"name\": \"A\", \"children\": [{\"name\": \"Body\"}], \"components\": [\n  {\"type\": \"Probe\", \"objs\": [\"Body\",\n   \"Nope\"]}]}]}"}},
       "scenes/S.json", 3, "object \"A\", component \"Probe\", field \"objs\": item 1: no object at path \"Nope\""},
      {"missing name", {{"scenes/S.json", "{\"objects\": [\n  {\"name\": \"A\", \"children\": [\n    {\"name\": \"B\"}, {\"tag\": \"x\"}]}]}"}},
       "scenes/S.json", 3, "object #2 of \"A\": missing \"name\""},
      {"bad position", {{"scenes/S.json", "{\"objects\": [\n  {\"name\": \"A\", \"position\": [1]}]}"}},
       "scenes/S.json", 2, "object \"A\": \"position\" must be [x, y] or [x, y, z], got [1]"},
      {"unknown object key", {{"scenes/S.json", "{\"objects\": [\n  {\"name\": \"A\",\n   \"Probe\": {}}]}"}},
       "scenes/S.json", 3, "object \"A\": unknown key \"Probe\" (components go in \"components\")"},
      {"persistent child", {{"scenes/S.json", "{\"objects\": [{\"name\": \"A\", \"children\": [\n  {\"name\": \"B\", \"persistent\": true}]}]}"}},
       "scenes/S.json", 2, "object \"A/B\": \"persistent\" applies only to a scene's root objects"},
      {"unknown tag",
       {{"tags.json", R"(["Player", "Button"])"}, {"scenes/S.json", "{\"objects\": [\n  {\"name\": \"A\", \"tag\": \"Buton\"}]}"}},
       "scenes/S.json", 2, "object \"A\": unknown tag \"Buton\" (not in tags.json)"},
      {"duplicate template name",
       {{"templates/a/Fighter.json", kFighter}, {"templates/b/Fighter.json", kFighter}, {"scenes/S.json", "{\"objects\": []}"}},
       "templates/b/Fighter.json", 1,
       "template name \"Fighter\" is used by two files: templates/a/Fighter.json and templates/b/Fighter.json"},
      {"template cycle",
       {{"templates/A.json", "{\"root\": {\"name\": \"A\", \"children\": [\n  {\"template\": \"B\"}]}}"},
        {"templates/B.json", "{\"root\": {\"name\": \"B\", \"children\": [\n\n  {\"template\": \"A\"}]}}"},
        {"scenes/S.json", "{\"objects\": [{\"template\": \"A\"}]}"}},
       "templates/B.json", 3, "template \"A\" contains itself: A -> B -> A"},
      {"bad override path",
       {{"templates/Fighter.json", kFighter},
        {"scenes/S.json", "{\"objects\": [{\"template\": \"Fighter\", \"overrides\": {\n  \"Bdy\": {\"active\": false}}}]}"}},
       "scenes/S.json", 2, "object \"Fighter\": override \"Bdy\": template \"Fighter\" has no object at that path"},
      {"override of a component the object lacks",
       {{"templates/Fighter.json", kFighter},
        {"scenes/S.json", "{\"objects\": [{\"template\": \"Fighter\", \"overrides\": {\"Body\": {\n  \"Target\": {\"id\": 1}}}}]}"}},
       "scenes/S.json", 2, "object \"Fighter/Body\" has no component \"Target\" to override (add one with \"+components\")"},
      {"error inside a template a scene uses",
       {{"templates/Fighter.json", "{\"root\": {\"name\": \"Fighter\", \"components\": [\n  {\"type\": \"Probe\", \"i\": 1.5}]}}"},
        {"scenes/S.json", "{\"objects\": [{\"template\": \"Fighter\"}]}"}},
       "templates/Fighter.json", 2, "object \"Fighter\", component \"Probe\", field \"i\": expected an integer, got 1.5"},
      {"template root named otherwise",
       {{"templates/Fighter.json", "{\"root\": {\n  \"name\": \"Fightr\"}}"}, {"scenes/S.json", "{\"objects\": [{\"template\": \"Fighter\"}]}"}},
       "templates/Fighter.json", 2, "the root object: a template's root is named as its template, \"Fighter\", not \"Fightr\""},
      {"a string that is not UTF-8", {{"scenes/S.json", "{\"objects\": [\n  {\"name\": \"A\xC3(\"}]}"}}, "scenes/S.json", 2,
       "bad JSON: invalid UTF-8 in a string at column 14: byte \\xC3"},
      {"a key holding a surrogate as bytes", {{"scenes/S.json", "{\"objects\": [\n  {\"\xED\xA0\x80\": 1}]}"}},
       "scenes/S.json", 2, "bad JSON: invalid UTF-8 in a string at column 5: byte \\xED"},
      {"an overlong form", {{"scenes/S.json", "{\"objects\": [\n  {\"name\": \"\xC0\xAF\"}]}"}}, "scenes/S.json", 2,
       "bad JSON: invalid UTF-8 in a string at column 13: byte \\xC0"},
      {"a byte that is not UTF-8 between values", {{"scenes/S.json", "{\"objects\": [\n  \xFF]}"}}, "scenes/S.json", 2,
       "bad JSON: unexpected byte \\xFF (not UTF-8), expected a value"},
      {"a number beyond a double", {{"scenes/S.json", "{\"objects\": [\n  {\"name\": \"A\", \"rotation\": -1e400}]}"}},
       "scenes/S.json", 2, "bad JSON: number out of range: -1e400"},
      {"a position beyond float", {{"scenes/S.json", "{\"objects\": [\n  {\"name\": \"A\", \"position\": [1e39, 0]}]}"}},
       "scenes/S.json", 2, "object \"A\": \"position\" is beyond float range: [1e+39,0]"},
      {"a rotation beyond float", {{"scenes/S.json", "{\"objects\": [\n  {\"name\": \"A\", \"rotation\": 1e300}]}"}},
       "scenes/S.json", 2, "object \"A\": \"rotation\" is beyond float range: 1e+300"},
      {"a float field beyond float", {{"scenes/S.json", "{\"objects\": [{\"name\": \"A\", \"components\": [\n  {\"type\": \"Probe\", \"f\": -4e38}]}]}"}},
       "scenes/S.json", 2, "object \"A\", component \"Probe\", field \"f\": number beyond float range: -4e+38"},
      {"component reference to an object without it",
       {{"scenes/S.json", "{\"objects\": [{\"name\": \"A\", \"components\": [\n  {\"type\": \"Probe\", \"comp\": \".\"}]}]}"}},
       "scenes/S.json", 2, "object \"A\", component \"Probe\", field \"comp\": object \"A\" has no Target"},
  };
}

TEST_F(ContentLoading, BadContentIsReportedWithFileLineAndWhat) {
  TypeRegistry::global().FLAIL_TYPE(Target);  // component references name their type from here
  for (const ErrorCase& c : errorCases()) {
    SCOPED_TRACE(c.label);
    // Each case gets its own folder and engine, so files and objects of one row cannot affect the
    // next.
    ContentDir d;
    for (auto& [f, text] : c.files) d.write(f, text);
    // The error is copied out of the handler, because the exception object is gone once the
    // handler ends; an empty value afterwards means that nothing was thrown.
    std::optional<ContentError> got;
    Engine e(types);
    try {
      // Construction belongs inside the try block, since a fault in the folder as a whole, such as
      // two templates of one name, need not wait for a scene to be loaded.
      auto library = std::make_shared<ContentLibrary>(d.path());
      e.setContent(library);
      e.loadSceneNow("S");
    } catch (const ContentError& err) {
      got = err;
    }
    ASSERT_TRUE(got.has_value()) << "no error";
    EXPECT_EQ(got->file(), c.file);
    EXPECT_EQ(got->line(), c.line);
    // Checks the full text as a user would see it, for example "scenes/S.json:3: object #2: no
    // template named ...".
    EXPECT_EQ(std::string(got->what()), c.file + ":" + std::to_string(c.line) + ": " + c.what);
    // This matters most where good objects come before the bad one: in the "unknown template" row,
    // A is valid and must still not remain in the engine.
    EXPECT_TRUE(e.roots().empty()) << "a scene that fails leaves nothing behind";
  }
}

// With an onError callback, problems are handed over one by one and loading carries on; without
// one, as in the test above, the first problem is thrown as a ContentError.
TEST_F(ContentLoading, ReportedProblemsLetTheRestOfTheFileLoad) {
  dir.write("scenes/S.json", R"({"objects": [
  {"name": "A", "components": [{"type": "Probe", "i": "x", "s": "kept", "nope": 1}, {"type": "Nope"}]},
  {"name": "B", "components": [{"type": "Probe", "obj": "/A", "sprite": "ghost", "sound": "boom"}]}
]})");
  std::vector<std::string> errors;
  ContentLibrary::Options o;
  o.onError = [&](const ContentError& e) { errors.push_back(e.what()); };
  // The two checks stand in for the real sprite and sound lists: every sprite but "ghost" exists,
  // and no sound but "boom" does, so B should give one error for its sprite and none for its
  // sound.
  o.spriteExists = [](const std::string& n) { return n != "ghost"; };
  o.soundExists = [](const std::string& n) { return n == "boom"; };
  open(o).loadSceneNow("S");
  // The order shows two passes. The unknown field and the unknown component type are reported
  // first, while the wrong value for "i" comes after them although it stands earlier on the line,
  // because values are set only once the objects exist.
  EXPECT_EQ(errors, (std::vector<std::string>{
                        "scenes/S.json:2: object \"A\", component \"Probe\": unknown field \"nope\"",
                        "scenes/S.json:2: object \"A\": unknown component type \"Nope\"",
                        "scenes/S.json:2: object \"A\", component \"Probe\", field \"i\": expected an integer, got \"x\"",
                        "scenes/S.json:3: object \"B\", component \"Probe\", field \"sprite\": no sprite named \"ghost\"",
                    }));
  // One bad field does not cost the component its other values.
  EXPECT_EQ(comp<Probe>("A")->s, "kept");
  // A had three errors but was still created, so a reference to it from another object resolves.
  EXPECT_EQ(comp<Probe>("B")->obj.get(), at("A"));
}

}  // namespace
}  // namespace flail

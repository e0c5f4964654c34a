// `flail validate`: every file is checked and every problem reported once, with file and line;
// objects components look up by name, sprites and sounds are checked too; nothing is woken.
#include <gtest/gtest.h>

#include "engine/content/content_files.h"
#include "engine/content/probe_types.h"
#include "engine/content/validate.h"
#include "engine/physics/physics.h"

namespace flail {
namespace {

using test::ContentDir;

// Each test gets its own registry and content folder, but the log behind awakened() is one
// function-local static shared by the whole process. SetUp clears it, otherwise a Probe woken by
// an earlier test would fail the check that validation wakes nothing. The probe types must be
// registered before validateContent is given the registry.
struct Validation : ::testing::Test {
  TypeRegistry types;
  ContentDir dir;
  void SetUp() override {
    test::registerProbeTypes(types);
    test::awakened().clear();
  }
};

TEST_F(Validation, CollectsEveryProblemOfEveryFileOnce) {
  dir.write("templates/Good.json", R"({"root": {"components": [{"type": "Probe", "sprite": "hero"}]}})");
  dir.write("templates/BadT.json", "{\"root\": {\"components\": [\n  {\"type\": \"Probe\", \"nope\": 1}]}}");
  dir.write("templates/more/Good.json", R"({"root": {}})");
  dir.write("scenes/A.json", "{\"objects\": [\n  {\"name\": \"A\", \"components\": [{\"type\": \"Probe\", \"x\": 1,\n    \"f\": true}]}]}");
  // The bracket closes while the object is still open, so the file fails to parse and gives one
  // error. It still counts among the five scenes.
  dir.write("scenes/B.json", "{\"objects\": [\n  {\"name\": \"B\"]}");
  dir.write("scenes/Boot.json", R"({"objects": [
    {"name": "ADS", "persistent": true},
    {"name": "_MainConfig", "components": [{"type": "Needy"}]}]})");
  dir.write("scenes/C.json", "{\"objects\": [\n  {\"name\": \"Menu\", \"components\": [\n    {\"type\": \"Needy\"}]}]}");
  dir.write("scenes/F.json", R"({"objects": [
    {"template": "BadT", "name": "one"},
    {"template": "BadT", "name": "two"},
    {"name": "Art", "components": [{"type": "Probe", "sprite": "missing", "sound": "boom",
      "sprites": ["hero",
                  "gone"]}]}]})");

  ValidationReport r = validateContent(
      dir.path(), types, [](const std::string& s) { return s == "hero"; }, [](const std::string& s) { return s == "boom"; });
  EXPECT_EQ(r.templates, 2) << "the duplicate is reported, not counted";
  EXPECT_EQ(r.scenes, 5);
  // Comparing whole vectors makes the order part of the check: the duplicate name, then faults
  // inside files, then failed look-ups by name. That is why C comes after F.
  EXPECT_EQ(r.errors, (std::vector<std::string>{
                          "templates/more/Good.json:1: template name \"Good\" is used by two files: templates/Good.json "
                          "and templates/more/Good.json",
                          "templates/BadT.json:2: object \"BadT\", component \"Probe\": unknown field \"nope\"",
                          "scenes/A.json:2: object \"A\", component \"Probe\": unknown field \"x\"",
                          "scenes/A.json:3: object \"A\", component \"Probe\", field \"f\": expected a number, got true",
                          "scenes/B.json:2: bad JSON: expected ',' or '}' in an object, found ']'",
                          "scenes/F.json:4: object \"Art\", component \"Probe\", field \"sprite\": no sprite named \"missing\"",
                          "scenes/F.json:6: object \"Art\", component \"Probe\", field \"sprites\": no sprite named \"gone\"",
                          "scenes/C.json:3: object \"Menu\", component \"Needy\" looks up an object named \"_MainConfig\", "
                          "which is not in the scene",
                      }))
      << "ADS is kept from Boot, so C does not miss it";
  EXPECT_FALSE(r.ok());
  EXPECT_TRUE(test::awakened().empty()) << "validation wakes nothing";
}

// Each reference has something to resolve to: the tag is listed in tags.json, "Body" is a child in
// the same template, and the Needy added to the HERO copy finds both of its names among the
// scene's own objects.
TEST_F(Validation, CleanContentPasses) {
  dir.write("tags.json", R"(["Player"])");
  dir.write("templates/Fighter.json", R"({"root": {"tag": "Player", "components": [{"type": "Probe", "obj": "Body"}],
    "children": [{"name": "Body"}]}})");
  dir.write("scenes/Fight.json", R"({"objects": [
    {"name": "_MainConfig"}, {"name": "ADS", "children": [{"name": "x"}]},
    {"template": "Fighter", "name": "HERO", "components": [{"type": "Needy"}]}]})");
  ValidationReport r = validateContent(dir.path(), types);
  EXPECT_TRUE(r.ok()) << testing::PrintToString(r.errors);
  EXPECT_EQ(r.scenes, 1);
  EXPECT_EQ(r.templates, 1);
}

TEST_F(Validation, CollidersThatCannotBeBuiltAreReportedWhereTheyAre) {
  registerPhysicsComponents(types);
  dir.write("templates/Crate.json", "{\"root\": {\"components\": [\n  {\"type\": \"BoxCollider2D\", \"size\": [-1, 1]}]}}");
  // Size is judged after scale. Speck's corners lie 0.001 apart and merge into 1 point, while
  // BigSpeck's scale of 100 makes the same box 0.1 wide and it passes. The "fixed" copy overrides
  // the bad size with [1, 1], and "asIs" inherits it without a second report.
  dir.write("scenes/S.json", R"({"objects": [
    {"name": "Ball", "components": [{"type": "CircleCollider2D", "radius": 0}]},
    {"name": "Line", "components": [{"type": "PolygonCollider2D", "points": [[0, 0], [1, 1], [2, 2]]}]},
    {"name": "Dot", "components": [{"type": "EdgeCollider2D", "points": [[0, 0], [0.001, 0]]}]},
    {"name": "Speck", "components": [{"type": "BoxCollider2D", "size": [0.001, 0.001]}]},
    {"name": "BigSpeck", "scale": [100, 100], "components": [{"type": "BoxCollider2D", "size": [0.001, 0.001]}]},
    {"template": "Crate", "name": "fixed", "overrides": {"": {"BoxCollider2D": {"size": [1, 1]}}}},
    {"template": "Crate", "name": "asIs"},
    {"name": "Fine", "components": [{"type": "BoxCollider2D"}, {"type": "CircleCollider2D", "offset": [0, 1]}]}]})");
  ValidationReport r = validateContent(dir.path(), types);
  EXPECT_EQ(r.errors,
            (std::vector<std::string>{
                "templates/Crate.json:2: object \"Crate\", component \"BoxCollider2D\": size must be above 0 in both "
                "directions, is (-1, 1)",
                "scenes/S.json:2: object \"Ball\", component \"CircleCollider2D\": radius must be above 0, is 0",
                "scenes/S.json:3: object \"Line\", component \"PolygonCollider2D\": the outline has no area (its points "
                "are in a line)",
                "scenes/S.json:4: object \"Dot\", component \"EdgeCollider2D\": an edge needs at least 2 distinct points, "
                "has 1",
                "scenes/S.json:5: object \"Speck\", component \"BoxCollider2D\": an outline needs at least 3 distinct "
                "points, has 1",
            }))
      << "a copy of a bad template is the template's error, once; a small box on a big object is fine";
}

TEST_F(Validation, MissingFolderIsOneError) {
  ValidationReport r = validateContent(dir.path() + "/nothing", types);
  // This has to be an ASSERT: with an empty list the next line would read past the end of the
  // vector.
  ASSERT_EQ(r.errors.size(), 1u);
  EXPECT_EQ(r.errors[0], "content folder not found: " + dir.path() + "/nothing");
}

}  // namespace
}  // namespace flail

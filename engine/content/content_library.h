#pragma once
// The content library: scenes and templates read from a content folder (content/FORMAT.md
// describes the files).
//
//   content/scenes/NAME.json         one scene per file, loaded by NAME
//   content/templates/**/NAME.json   one template per file, named by the file's stem; subfolders
//                                    only sort files, the name must be unique across all of them
//   content/tags.json                optional: the tags objects may carry
//
// A scene is built in two passes: first every object, component and template copy of the file,
// then every field value, so an object path may point anywhere in the scene, forward included.
// Only then does each root's Awake run. Templates are built as template objects (never awoken)
// and cached by the engine (Engine::templateRoot).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/error.h"

namespace flail {

// How a ContentLibrary loads (ContentLibrary::Options).
struct ContentLibraryOptions {
  using NameCheck = std::function<bool(const std::string&)>;

  // Runs Engine::awakeTree on each root of a loaded scene (the validator turns it off: it
  // builds scenes without the subsystems their components would need).
  bool awaken = true;
  // When set, problems that leave the rest of the file readable (a bad field value, an unknown
  // field, component type or tag, a duplicate template name) are reported here and loading
  // goes on; otherwise the first problem is thrown. Structural problems always throw.
  std::function<void(const ContentError&)> onError;
  // When set, every sprite or sound name a field is given must pass these checks.
  NameCheck spriteExists;
  NameCheck soundExists;
  // Called once a scene's fields are set, for every component the scene file placed (template
  // copies included), with the file and line that placed it.
  std::function<void(Component&, const std::string& file, int line)> onSceneComponent;
};

class ContentLibrary : public ContentSource {
 public:
  using Options = ContentLibraryOptions;
  using NameCheck = ContentLibraryOptions::NameCheck;

  // Indexes the folder's files (reads none of them but tags.json). Throws FatalError when the
  // folder does not exist, ContentError for a duplicate template name or a bad tags.json.
  explicit ContentLibrary(std::string root, Options options = {});

  // ContentSource
  void loadScene(Engine& engine, const std::string& name) override;
  GameObject* loadTemplate(Engine& engine, const std::string& name) override;
  bool hasScene(const std::string& name) const override { return scenes_.count(name) > 0; }

  bool hasTemplate(const std::string& name) const { return templates_.count(name) > 0; }
  std::vector<std::string> sceneNames() const;     // sorted
  std::vector<std::string> templateNames() const;  // sorted
  // The file of a scene or template relative to the content folder ("scenes/Arena.json"), as
  // errors name it; empty when there is none.
  std::string sceneFile(const std::string& name) const;
  std::string templateFile(const std::string& name) const;
  const std::string& root() const { return root_; }
  // The tags of tags.json, or nothing when the folder has no tags.json (then any tag goes).
  const std::optional<std::set<std::string>>& allowedTags() const { return tags_; }
  const Options& options() const { return options_; }

 private:
  struct Load;
  // A template being built on an engine: structural copies of it are a cycle; field references
  // to it get its root as soon as the root exists.
  struct Building {
    Engine* engine;
    std::string name;
    GameObject* root;
  };
  GameObject* templateForCopy(Engine& engine, const std::string& name, const std::string& file, int line);
  GameObject* templateForField(Engine& engine, const std::string& name);
  GameObject* fetchTemplate(Engine& engine, const std::string& name);
  std::string readFile(const std::string& relative) const;
  void problem(const ContentError& e) const;

  std::string root_;
  Options options_;
  std::map<std::string, std::string> scenes_;     // name -> relative file
  std::map<std::string, std::string> templates_;  // name -> relative file
  std::optional<std::set<std::string>> tags_;
  std::vector<Building> building_;
};

}  // namespace flail

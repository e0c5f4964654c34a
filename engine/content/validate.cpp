#include "engine/content/validate.h"

#include <memory>
#include <set>

#include "engine/content/content_library.h"

namespace flail {

namespace {

// An object a scene component looks up by name, to be checked once every scene is known.
struct Need {
  std::string file;
  int line;
  std::string who;
  std::string name;
};

void collectNames(GameObject* o, std::set<std::string>& names) {
  names.insert(o->name());
  for (GameObject* c : o->children()) collectNames(c, names);
}

}  // namespace

ValidationReport validateContent(const std::string& root, TypeRegistry& types,
                                 const std::function<bool(const std::string&)>& spriteExists,
                                 const std::function<bool(const std::string&)>& soundExists) {
  ValidationReport report;
  // The throwaway engines become the thread's current engine while they live; give it back.
  Engine* previous = Engine::current();
  struct Restore {
    Engine* e;
    ~Restore() {
      if (e) e->makeCurrent();
    }
  } restore{previous};
  std::set<std::string> seen;
  // A template with a problem is loaded again by every engine that uses it; say it once.
  auto add = [&](const std::string& e) {
    if (seen.insert(e).second) report.errors.push_back(e);
  };

  struct Placed {
    Ref<Component> c;
    std::string file;
    int line;
  };
  std::vector<Placed> placed;

  ContentLibrary::Options options;
  options.awaken = false;
  options.onError = [&](const ContentError& e) { add(e.what()); };
  options.spriteExists = spriteExists;
  options.soundExists = soundExists;
  options.onSceneComponent = [&](Component& c, const std::string& file, int line) { placed.push_back({&c, file, line}); };

  std::shared_ptr<ContentLibrary> lib;
  try {
    lib = std::make_shared<ContentLibrary>(root, options);
  } catch (const std::exception& e) {
    add(e.what());
    return report;
  }

  {
    Engine engine(types);
    engine.setContent(lib);
    for (const std::string& name : lib->templateNames()) {
      ++report.templates;
      try {
        engine.templateRoot(name);
      } catch (const ContentError& e) {
        add(e.what());
      } catch (const std::exception& e) {
        add(lib->templateFile(name) + ":0: " + e.what());
      }
    }
  }

  std::vector<Need> needs;
  std::set<std::string> persistentNames;
  for (const std::string& name : lib->sceneNames()) {
    ++report.scenes;
    Engine engine(types);
    engine.setContent(lib);
    placed.clear();
    try {
      engine.loadSceneNow(name);
    } catch (const ContentError& e) {
      add(e.what());
      continue;
    } catch (const std::exception& e) {
      add(lib->sceneFile(name) + ":0: " + e.what());
      continue;
    }
    for (GameObject* r : engine.roots())
      if (r->persistent()) collectNames(r, persistentNames);
    for (const Placed& p : placed) {
      Component* c = p.c.get();
      if (!c) continue;
      for (const std::string& n : c->type().requiredObjects) {
        bool found = n.find('/') != std::string::npos ? engine.findPath(n) != nullptr : engine.findAny(n) != nullptr;
        if (!found)
          needs.push_back({p.file, p.line,
                           "object \"" + c->gameObject().path() + "\", component \"" + c->typeName() + "\"", n});
      }
    }
  }
  // An object kept from another scene counts only by its name: paths into it are not followed.
  for (const Need& n : needs)
    if (!persistentNames.count(n.name))
      add(n.file + ":" + std::to_string(n.line) + ": " + n.who + " looks up an object named \"" + n.name +
          "\", which is not in the scene");
  return report;
}

}  // namespace flail

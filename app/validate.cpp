/*
 * Checks a content folder in dependency order: component types are registered, the build settings
 * are read, the sprite files are loaded, and then templates and scenes are validated against those
 * types, sprites and the sound files on disk. Each stage prints its problems and adds to a count
 * rather than stopping at the first, so one run shows as many errors as it can. Errors other than
 * ContentError pass through to the caller.
 */
#include "app/validate.h"

#include <filesystem>

#include "app/game.h"
#include "engine/content/validate.h"
#include "engine/core/content_root.h"
#include "engine/core/error.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite.h"

namespace flail {

namespace fs = std::filesystem;

int runValidate(const std::string& contentRootIn, const std::string& settingsFile, std::ostream& out) {
  const std::string root = contentRoot(contentRootIn);
  registerAllComponents(TypeRegistry::global());

  // The build settings, as a start reads them; the first scene they name must exist.
  int settingsErrors = 0;
  try {
    BuildSettings settings = readBuildSettings(root, settingsFile);
    // A "firstScene" that is absent, not a string or empty raises no error here; a name such as
    // "Menu" must match the file scenes/Menu.json under the root.
    if (const json_reader::Member* m = settings.doc.findMember("firstScene"); m && m->value.isString() &&
        !m->value.string.empty() && !fs::is_regular_file(fs::path(root) / "scenes" / (m->value.string + ".json"))) {
      out << settings.file << ":" << m->value.line << ": \"firstScene\" names no scene: \"" << m->value.string
          << "\"\n";
      ++settingsErrors;
    }
  } catch (const ContentError& e) {
    out << e.what() << "\n";
    ++settingsErrors;
  }

  // Sprite files are content too: a bad one is reported like a bad scene.
  SpriteLibrary sprites;
  int spriteErrors = 0;
  const std::string spriteFolder = root + "/sprites";
  if (fs::is_directory(spriteFolder)) {
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(spriteFolder))
      if (e.path().extension() == ".json") files.push_back(e.path());
    // Directory iteration has no fixed order, so sorting keeps the error lines in the same order
    // from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
      try {
        sprites.loadFile(f.string());
      } catch (const ContentError& e) {
        out << e.what() << "\n";
        ++spriteErrors;
      }
    }
  }
  // This answers from the sprites loaded above, so the loading has to come before validateContent.
  auto spriteExists = [&](const std::string& name) { return sprites.contains(name); };
  auto soundExists = [&](const std::string& name) { return fs::is_regular_file(root + "/sounds/" + name + ".wav"); };

  ValidationReport report = validateContent(root, TypeRegistry::global(), spriteExists, soundExists);
  for (const auto& e : report.errors) out << e << "\n";
  const size_t errors = report.errors.size() + size_t(spriteErrors) + size_t(settingsErrors);
  out << "validate " << root << ": " << report.scenes << " scenes, " << report.templates << " templates, "
      << sprites.size() << " sprites, " << errors << (errors == 1 ? " error" : " errors") << "\n";
  return errors == 0 ? 0 : 1;
}

}  // namespace flail

// Fuzzes the content reader: the strict JSON reader, then the scene loader with every component
// type of the game, as `flail validate` runs it (reported problems collected, nothing woken).
//
// Input: a scene file, then optionally a 0 byte and a template file (the template "T" the scene
// may copy). Checks: the reader either refuses the text with a ContentError naming the file and
// a line of it, or gives values whose strings are valid UTF-8 and whose numbers are finite, each
// at a line of the text; loading never fails but with a ContentError, and every problem it
// reports names one of the two files, a line of it, and is valid UTF-8.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/game.h"
#include "engine/content/content_library.h"
#include "engine/core/error.h"
#include "engine/core/json_reader.h"
#include "engine/core/log.h"
#include "engine/core/utf8_check.h"

using namespace flail;
namespace jr = json_reader;
namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "content reader: %s: %s\n", what, utf8::escapeInvalid(detail).c_str());
  std::abort();
}

int lineCount(const std::string& text) {
  int n = 1;
  for (char c : text) n += c == '\n';
  return n;
}

void checkValue(const jr::Value& v, int lines) {
  if (v.line < 1 || v.line > lines) fail("a value's line is outside the text", std::to_string(v.line));
  if (v.isString() && !utf8::isValid(v.string)) fail("a string that is not UTF-8", v.string);
  if (v.isNumber() && !std::isfinite(v.number)) fail("a number that is not finite", std::to_string(v.number));
  for (const jr::Value& i : v.items) checkValue(i, lines);
  for (const jr::Member& m : v.members) {
    if (!utf8::isValid(m.key)) fail("a key that is not UTF-8", m.key);
    checkValue(m.value, lines);
  }
}

// A problem must name a file it was given and a line of it (0: the file as a whole).
void checkProblem(const ContentError& e, int sceneLines, int templateLines) {
  const std::string what = e.what();
  if (!utf8::isValid(what)) fail("a problem that is not UTF-8", what);
  int lines = e.file() == "scenes/S.json" ? sceneLines : e.file() == "templates/T.json" ? templateLines : -1;
  if (lines < 0) fail("a problem names another file", what);
  if (e.line() < 0 || e.line() > lines) fail("a problem names a line outside its file", what);
}

void read(const std::string& text, const std::string& file) {
  try {
    jr::Value v = jr::parse(text, file);
    checkValue(v, lineCount(text));
  } catch (const ContentError& e) {
    if (e.file() != file) fail("the reader names another file", e.what());
    if (e.line() < 1 || e.line() > lineCount(text)) fail("the reader names a line outside the text", e.what());
    if (!utf8::isValid(e.what())) fail("the reader's message is not UTF-8", e.what());
  }
}

std::string root;

void write(const std::string& relative, const std::string& text) {
  std::ofstream(fs::path(root) / relative, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  log::init(true);
  registerAllComponents(TypeRegistry::global());
  root = (fs::temp_directory_path() / ("flail_fuzz_content_" + std::to_string(getpid()))).string();
  fs::create_directories(fs::path(root) / "scenes");
  fs::create_directories(fs::path(root) / "templates");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t zero = input.find('\0');
  const std::string scene = input.substr(0, zero);
  const std::string tmpl = zero == std::string::npos ? std::string("{\"root\": {}}") : input.substr(zero + 1);
  read(scene, "scenes/S.json");
  read(tmpl, "templates/T.json");

  write("scenes/S.json", scene);
  write("templates/T.json", tmpl);
  const int sceneLines = lineCount(scene), templateLines = lineCount(tmpl);
  ContentLibrary::Options options;
  options.awaken = false;
  options.onError = [&](const ContentError& e) { checkProblem(e, sceneLines, templateLines); };
  try {
    auto lib = std::make_shared<ContentLibrary>(root, options);
    Engine engine(TypeRegistry::global());
    engine.setContent(lib);
    engine.loadSceneNow("S");
  } catch (const ContentError& e) {
    checkProblem(e, sceneLines, templateLines);
  }
  (void)log::drain();
  return 0;
}

// The armoury generator's --check: it writes nothing, and names exactly the files that differ.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/content/content_files.h"

namespace flail {
namespace {

namespace fs = std::filesystem;

// rc is the exit code, or -1 when the command could not be started or did not exit normally.
struct ScriptRun {
  int rc;
  std::string out;
};

// Runs from cwd, so a relative path the script creates lands where stamps() can see it. Errors are
// merged into out, and a failing cd also gives a nonzero rc.
ScriptRun run(const std::string& args, const std::string& cwd) {
  const std::string cmd = "cd " + cwd + " && python3 " FLAIL_SOURCE_DIR "/tools/genarmoury/genarmoury.py " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return {-1, "cannot run " + cmd};
  std::string out;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  int status = pclose(p);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

// Two equal maps mean that no file or folder below dir was added, removed or given a new write
// time.
std::map<std::string, fs::file_time_type> stamps(const std::string& dir) {
  std::map<std::string, fs::file_time_type> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) out[e.path().string()] = e.last_write_time();
  return out;
}

TEST(GenArmoury, CheckWritesNothingAndNamesEveryFileThatDiffers) {
  test::ContentDir dir;
  const std::string content = dir.path() + "/content";
  ASSERT_EQ(run(content, dir.path()).rc, 0) << "writing the armoury";
  EXPECT_EQ(run("--check " + content, dir.path()).rc, 0) << "what it wrote is what it would write";

  // A trailing space leaves the JSON's meaning unchanged, so --check has to compare the text and
  // not the parsed values.
  std::ofstream(content + "/templates/profile/_SkinCollector.json", std::ios::app) << " ";
  // A missing file must be reported as differing, just like a changed one.
  fs::remove(content + "/sprites/skins.json");
  // Taken after both edits, so a later difference can come only from --check itself.
  const auto before = stamps(dir.path());
  ScriptRun r = run("--check " + content, dir.path());
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.out.find("templates/profile/_SkinCollector.json: differs"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("sprites/skins.json: differs"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("weapons2.json"), std::string::npos) << "only the files that differ: " << r.out;
  EXPECT_EQ(stamps(dir.path()), before) << "--check writes nothing, and makes no folder named --check";
}

}  // namespace
}  // namespace flail

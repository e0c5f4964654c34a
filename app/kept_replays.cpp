// The kept fights: the files of a folder beside the profile, named by a serial number, the newest
// of them kept and the half-written ones removed.
#include "app/replay.h"

#include <algorithm>
#include <filesystem>

#include "app/replay_shared.h"

namespace flail {

using namespace replay_io;
namespace fs = std::filesystem;

namespace {

constexpr int kMaxEntries = 100'000;  // entries of the replays folder looked at

}  // namespace

int64_t replay_io::serialOf(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  int64_t n = 0;
  for (size_t i = 0; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
    n = std::min<int64_t>(n * 10 + (name[i] - '0'), kMaxSerial);
  return n;
}

std::string replayFolderFor(const std::string& profilePath) {
  if (profilePath.empty() || profilePath == ":memory:") return "";
  fs::path p(profilePath);
  return (p.parent_path() / "replays").string();
}

std::vector<std::string> keptReplays(const std::string& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(folder, ec)) return out;
  // Every name that says it is a replay, whatever it is: the reader says what is wrong with a
  // folder, a pipe or a link that loops, so the hub shows it as damaged.
  fs::directory_iterator it(folder, ec), end;
  for (int seen = 0; !ec && it != end && seen < kMaxEntries; it.increment(ec), ++seen)
    if (it->path().extension() == ".flailreplay") out.push_back(it->path().string());
  // The names start with a serial number: newest first.
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
    int64_t na = serialOf(a), nb = serialOf(b);
    return na != nb ? na > nb : a > b;
  });
  return out;
}

void pruneReplays(const std::string& folder, int keep) {
  auto all = keptReplays(folder);  // newest first: by serial, the rounds of a match together
  std::error_code ec;
  int serials = 0;
  int64_t last = -1;
  for (const std::string& f : all) {
    const int64_t serial = serialOf(f);
    if (serial != last) ++serials, last = serial;
    if (serials > std::max(keep, 0)) fs::remove(f, ec);
  }
}

void removeStaleParts(const std::string& folder) {
  std::error_code ec;
  if (folder.empty()) return;
  fs::directory_iterator it(folder, ec), end;
  for (int seen = 0; !ec && it != end && seen < kMaxEntries; it.increment(ec), ++seen) {
    const std::string name = it->path().filename().string();
    std::error_code typeEc;
    if (name.ends_with(".flailreplay.part") && it->symlink_status(typeEc).type() == fs::file_type::regular) {
      std::error_code removeEc;
      fs::remove(it->path(), removeEc);
    }
  }
}
}  // namespace flail

// Profiles that must not be used: unreadable, not a database, damaged, someone else's, locked,
// or a disk that refuses a write. Each stops with a FatalError naming the file, and the file is
// left exactly as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

#include "engine/core/error.h"
#include "engine/store/prefs.h"
#include "store_test_util.h"

namespace flail {
namespace {

using test::Child;
using test::RawDb;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// Passed to open() as its wait for a lock: short, because the tests that expect a refusal sit
// through all of it.
constexpr int kShortWaitMs = 100;

// The message of the FatalError that opening `path` throws ("" when it opens).
std::string openError(const std::string& path, int busyMs = kShortWaitMs) {
  // Only a FatalError becomes a message; another type of exception goes on to the caller and fails
  // its test.
  try {
    // The returned store is a temporary that closes at the end of this statement, so a successful
    // open leaves no lock behind.
    Prefs::open(path, busyMs);
  } catch (const FatalError& e) {
    return e.what();
  }
  return "";
}

// A real profile spanning many pages, closed cleanly.
void writeProfile(const std::string& path) {
  // The store closes when the function returns. SQLite then folds its write-ahead log into the
  // main file, so callers that read and edit the raw bytes have the whole profile in front of
  // them.
  auto prefs = Prefs::open(path);
  // The values alone are 600 * 80 = 48000 bytes, more than 11 pages of 4096, which leaves a middle
  // to cut or overwrite.
  for (int i = 0; i < 600; ++i)
    prefs->setString("key" + std::to_string(i), std::string(80, static_cast<char>('a' + i % 26)));
  prefs->setInt("gold", 2000);
}

// Asked of the file, since the damage below must fall on page boundaries whatever size the profile
// uses.
int pageSize(const std::string& path) {
  RawDb raw(path);
  return std::stoi(raw.scalar("PRAGMA page_size"));
}

// A fixed seed makes the same bytes on every run, so a failure can be repeated.
std::string randomBytes(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng() & 0xff);
  return s;
}

// A way to spoil a profile and what open() must say about it.
struct BadFile {
  const char* name;
  // An ASSERT inside one of these returns from the lambda only; the test itself carries on with
  // whatever file was made.
  std::function<void(const std::string& path)> make;
  const char* expected;  // what the message must say is wrong
};

// Each case gets a fresh folder. The file is made, its bytes and the folder's entries are
// recorded, and only then is it opened, so any difference afterwards comes from open().
TEST(PrefsOpen, RefusesBadFilesAndLeavesThemUntouched) {
  const BadFile cases[] = {
      {"random bytes", [](const std::string& p) { writeBytes(p, randomBytes(8192, 1)); },
       "is not a SQLite database"},
      {"short text file",
       [](const std::string& p) { writeBytes(p, "gold=2000\ngem=15\n"); },
       "is not a SQLite database"},
      {"text file the size of a page",
       [](const std::string& p) { writeBytes(p, std::string(4096, 'z')); },
       "is not a SQLite database"},
      {"profile cut in half",
       [](const std::string& p) {
         writeProfile(p);
         std::string bytes = readBytes(p);
         int page = pageSize(p);
         ASSERT_GT(bytes.size(), 8u * page);
         // Integer division keeps whole pages: 16 pages of 4096 give 65536 / 4096 / 2 * 4096 =
         // 32768, exactly 8 pages. The header stays valid, so the file is still a database, but
         // one with pages missing.
         bytes.resize(bytes.size() / page / 2 * page);
         writeBytes(p, bytes);
       },
       "is damaged"},
      {"profile with a page overwritten",
       [](const std::string& p) {
         writeProfile(p);
         std::string bytes = readBytes(p);
         int page = pageSize(p);
         // The start of the middle page. Page one, with the header and the schema, stays intact,
         // so the damage lies in the content alone.
         size_t middle = bytes.size() / page / 2 * page;
         bytes.replace(middle, page, randomBytes(page, 2));
         writeBytes(p, bytes);
       },
       "is damaged"},
      {"profile with its root page header garbled",
       [](const std::string& p) {
         writeProfile(p);
         std::string bytes = readBytes(p);
         // SQLite's file header fills the first 100 bytes and the root page's own header follows.
         // Starting at 100 spares the identifying text, so the answer must be "damaged" and not
         // "not a SQLite database".
         bytes.replace(100, 12, std::string(12, '\xff'));
         writeBytes(p, bytes);
       },
       "is damaged"},
      {"profile with a row holding both kinds of value",
       [](const std::string& p) {
         writeProfile(p);
         ASSERT_EQ(RawDb(p).exec("PRAGMA ignore_check_constraints=ON;"
                                 "INSERT INTO prefs VALUES ('both', 1, 'one')"),
                   SQLITE_OK);
       },
       "is damaged"},  // SQLite 3.40+ finds it in quick_check, older ones in our row check
      {"profile with an integer beyond 32 bits",
       [](const std::string& p) {
         writeProfile(p);
         // 4294967296 is 2^32, whose low 32 bits are all zero: read without a range check and cut
         // to 32 bits, the gold would turn into 0.
         ASSERT_EQ(RawDb(p).exec("PRAGMA ignore_check_constraints=ON;"
                                 "UPDATE prefs SET ival = 4294967296 WHERE key = 'gold'"),
                   SQLITE_OK);
       },
       "is damaged"},
      {"database of another program",
       [](const std::string& p) {
         RawDb raw(p);
         ASSERT_EQ(raw.exec("CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT);"
                            "INSERT INTO users(name) VALUES ('x')"),
                   SQLITE_OK);
       },
       "is not a flail profile (foreign schema: table users"},
      {"empty database with another program's version mark",
       [](const std::string& p) { ASSERT_EQ(RawDb(p).exec("PRAGMA user_version=5"), SQLITE_OK); },
       "is not a flail profile"},
      {"profile from a newer game",
       [](const std::string& p) {
         writeProfile(p);
         // The tables are still the right ones, so the version mark is the only ground for
         // refusal.
         ASSERT_EQ(RawDb(p).exec("PRAGMA user_version=7"), SQLITE_OK);
       },
       "was written by a newer version of the game (schema 7"},
      {"profile whose table has other columns",
       [](const std::string& p) {
         writeProfile(p);
         // The table keeps its name but not its columns, so finding a table called prefs is not
         // enough.
         ASSERT_EQ(RawDb(p).exec("DROP TABLE prefs; CREATE TABLE prefs(key TEXT PRIMARY KEY, v)"),
                   SQLITE_OK);
       },
       "has an unexpected schema"},
      {"profile with an extra table",
       [](const std::string& p) {
         writeProfile(p);
         ASSERT_EQ(RawDb(p).exec("CREATE TABLE extra(x)"), SQLITE_OK);
       },
       "has an unexpected schema"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string path = dir.file("profile.db");
    c.make(path);
    std::string before = readBytes(path);
    // Catches journals or other side files that an attempt might leave next to the profile.
    auto entriesBefore = dir.entries();

    std::string message = openError(path);
    EXPECT_NE(message.find("profile " + path + " "), std::string::npos) << message;
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    EXPECT_NE(message.find("left untouched"), std::string::npos) << message;

    // Compared inside EXPECT_TRUE so that a failure prints one line and not pages of binary data.
    EXPECT_TRUE(readBytes(path) == before) << "the file was changed";
    EXPECT_EQ(dir.entries(), entriesBefore);
    // Asking again gives the same answer: the first attempt did not "repair" anything.
    EXPECT_EQ(openError(path), message);
  }
}

TEST(PrefsOpen, RefusesPathsThatCannotHoldAProfile) {
  TempDir dir;
  writeBytes(dir.file("plainfile"), "x");
  test::fs::create_directory(dir.file("adir"));
  struct Case {
    const char* name;
    std::string path;
    const char* expected;
  };
  // The second case asks only for "cannot be", which leaves open which step of opening fails when
  // the parent is no folder.
  const Case cases[] = {
      {"path is a directory", dir.file("adir"), "cannot be opened"},
      {"parent is a file", dir.file("plainfile/profile.db"), "cannot be"},
      {"empty path", "", "profile path is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string message = openError(c.path);
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
    EXPECT_NE(message.find(c.path), std::string::npos) << message;
  }
  // The file standing where a folder was needed has not been replaced or written to.
  EXPECT_EQ(readBytes(dir.file("plainfile")), "x");
}

// Holds a profile the way some other user of the file would, until released.
struct Holder {
  const char* name;
  // Starts holding `path`; the returned function lets go.
  std::function<std::function<void()>(const std::string& path)> hold;
};

// The connection must outlive this call, so the returned function owns it. It is shared because a
// std::function has to be copyable.
std::function<void()> holdWithTransaction(const std::string& path) {
  auto raw = std::make_shared<RawDb>(path);
  EXPECT_EQ(raw->exec("BEGIN EXCLUSIVE"), SQLITE_OK);
  return [raw]() mutable {
    raw->exec("COMMIT");
    raw.reset();  // an idle connection to a WAL database still keeps a shared lock
  };
}

// The profile is created and closed, then held, then opened from here. The refusal must name the
// lock and the wait, and once the holder lets go the same short wait must be enough.
TEST(PrefsOpen, RefusesAProfileSomeoneElseHolds) {
  const Holder holders[] = {
      {"exclusive transaction on the profile", holdWithTransaction},
      {"exclusive transaction on a profile in rollback mode",
       [](const std::string& p) {
         // In WAL mode BEGIN EXCLUSIVE still lets readers in; in rollback mode it shuts them out
         // too, so here even a first read is blocked. The temporary connection closes before the
         // holder opens its own.
         EXPECT_EQ(RawDb(p).scalar("PRAGMA journal_mode=DELETE"), "delete");
         return holdWithTransaction(p);
       }},
      {"another store in this process",
       [](const std::string& p) {
         // Turned from a unique into a shared pointer so that the release function can be copied.
         std::shared_ptr<Prefs> other = Prefs::open(p);
         return [other]() mutable { other.reset(); };
       }},
      {"another store in another process",
       [](const std::string& p) {
         // The child opens the profile itself, since SQLite's connections must not be carried
         // across a fork.
         auto child = std::make_shared<Child>([p](int fd) {
           auto prefs = Prefs::open(p);
           char ready = 'r';
           // Sent only once the store is open; pause() then keeps it open until the kill.
           if (write(fd, &ready, 1) != 1) _exit(4);
           pause();
         });
         char ready = 0;
         // Blocks until the child reports. Without it, this process could reach the profile first
         // and find it free.
         EXPECT_EQ(read(child->readFd(), &ready, 1), 1);
         return [child] {
           child->killNow();
           // A killed process gives up its file locks as it ends, so waiting for that end keeps
           // the next open from racing it.
           child->wait();
         };
       }},
  };
  for (const auto& h : holders) {
    SCOPED_TRACE(h.name);
    TempDir dir;
    std::string path = dir.file("profile.db");
    Prefs::open(path)->setInt("gold", 77);
    auto release = h.hold(path);
    // Taken after the hold, because switching the journal mode changes the file itself.
    std::string before = readBytes(path);
    std::string message = openError(path);
    EXPECT_NE(message.find("profile " + path + " is locked by another process"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find(std::to_string(kShortWaitMs) + " ms"), std::string::npos) << message;
    EXPECT_TRUE(readBytes(path) == before) << "the file was changed";

    release();
    auto prefs = Prefs::open(path, kShortWaitMs);
    EXPECT_EQ(prefs->getInt("gold"), 77);
  }
}

// A holder that lets go while open() is still waiting does not make the open fail.
TEST(PrefsOpen, WaitsForAHolderThatLetsGoInTime) {
  TempDir dir;
  std::string path = dir.file("profile.db");
  Prefs::open(path)->setInt("gold", 1);

  std::mutex m;
  std::condition_variable cv;
  bool holding = false;
  std::thread holder([&] {
    RawDb raw(path);
    raw.exec("BEGIN EXCLUSIVE");
    {
      // Set only after the transaction has begun, so the main thread cannot start its open before
      // the profile is held.
      std::lock_guard<std::mutex> lock(m);
      holding = true;
    }
    cv.notify_one();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    raw.exec("COMMIT");
  });
  {
    std::unique_lock<std::mutex> lock(m);
    // The condition is checked before sleeping, so a notification sent before this point is not
    // missed.
    cv.wait(lock, [&] { return holding; });
  }
  std::unique_ptr<Prefs> prefs;
  // The wait of 5000 ms far outlasts the 200 ms hold. EXPECT and not ASSERT, since returning here
  // would destroy a thread not yet joined and end the whole program.
  EXPECT_NO_THROW(prefs = Prefs::open(path, 5000));
  holder.join();
  ASSERT_TRUE(prefs);
  EXPECT_EQ(prefs->getInt("gold"), 1);
}

// Caps the size of files this process may write, for the life of the object.
class FileSizeCap {
 public:
  explicit FileSizeCap(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    // By default this signal kills the process. Ignored, it lets the oversized write return an
    // error, which is what the store has to cope with. It comes before the lower limit takes
    // effect.
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit cap = old_;
    // Only the soft limit moves: an ordinary process may raise that again up to the hard one,
    // which the destructor relies on.
    cap.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &cap);
  }
  ~FileSizeCap() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  sighandler_t oldHandler_;
};

TEST(PrefsWrite, AWriteTheDiskRefusesThrowsAndChangesNothing) {
  TempDir dir;
  std::string path = dir.file("profile.db");
  auto prefs = Prefs::open(path);
  prefs->setInt("gold", 2000);
  prefs->setString("name", "钻石不足");
  // 4 << 20 is 4194304 bytes, 16 times the cap of 262144, so it cannot fit however the store lays
  // it out.
  const std::string huge(4 << 20, 'h');

  struct Write {
    const char* name;
    const char* key;
    std::function<void()> run;
  };
  const Write writes[] = {
      {"new string", "huge", [&] { prefs->setString("huge", huge); }},
      {"replacing a string", "name", [&] { prefs->setString("name", huge); }},
  };
  for (const auto& w : writes) {
    SCOPED_TRACE(w.name);
    std::string message;
    {
      // The cap lasts for this block alone, so the checks and the small writes that follow run
      // under the normal limit.
      FileSizeCap cap(256 * 1024);
      try {
        w.run();
      } catch (const FatalError& e) {
        message = e.what();
      }
    }
    // The message is still empty if nothing was thrown, so this also fails when the write went
    // through.
    EXPECT_NE(message.find("profile " + path), std::string::npos) << message;
    EXPECT_NE(message.find(std::string("cannot save key \"") + w.key + "\""), std::string::npos)
        << message;

    // Nothing of the failed write is visible, and the store keeps working.
    EXPECT_FALSE(prefs->hasKey("huge"));
    EXPECT_EQ(prefs->getString("name"), "钻石不足");
    EXPECT_EQ(prefs->getInt("gold"), 2000);
    // A changed value shows that the store still accepts writes; 2000 is then put back because the
    // next round checks for it.
    prefs->setInt("gold", 2001);
    EXPECT_EQ(prefs->getInt("gold"), 2001);
    prefs->setInt("gold", 2000);
  }

  // Closed first, because a store still open in this process would lock the profile against the
  // second one.
  prefs.reset();
  prefs = Prefs::open(path);  // opening checks the file again
  // Read back from the file, not from the store that saw the failure: "huge" must be missing here
  // as well.
  EXPECT_EQ(prefs->keys(), (std::vector<std::string>{"gold", "name"}));
  EXPECT_EQ(prefs->getString("name"), "钻石不足");
}

}  // namespace
}  // namespace flail

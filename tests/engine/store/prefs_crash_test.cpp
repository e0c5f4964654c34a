// A game killed in the middle of saving loses nothing it was told was saved: a child process
// writes in a loop and reports each write that returned; it is SIGKILLed at some point, and the
// profile must then open cleanly and hold every reported write.
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <cstdint>
#include <random>

#include "engine/core/error.h"
#include "engine/store/prefs.h"
#include "store_test_util.h"

namespace flail {
namespace {

using test::Child;
using test::RawDb;
using test::TempDir;

std::string stringFor(int64_t i) { return "第" + std::to_string(i) + "-'x'; --" + std::string(i % 50, 's'); }

// Writes keys start, start+1, ... forever, reporting each finished index on the pipe.
void writeForever(const std::string& path, uint32_t start, int fd) {
  auto prefs = Prefs::open(path);
  for (uint32_t i = start;; ++i) {
    std::string n = std::to_string(i);
    prefs->setInt("k" + n, static_cast<int32_t>(i));
    prefs->setString("s" + n, stringFor(i));
    prefs->setInt("counter", static_cast<int32_t>(i));
    if (write(fd, &i, sizeof i) != sizeof i) _exit(5);
  }
}

struct Round {
  const char* name;
  uint32_t acksBeforeKill;  // 0 = kill at once, possibly while the profile is being created
};

TEST(PrefsCrash, KilledWriterLosesNoAcknowledgedWrite) {
  const Round rounds[] = {
      {"killed at once", 0},
      {"killed after the first write", 1},
      {"killed after a few writes", 37},
      {"killed after many writes, across checkpoints", 2000},
      {"killed again after a few writes", 20},
  };
  TempDir dir;
  std::string path = dir.file("profile.db");
  std::mt19937 rng(12345);
  int64_t acked = -1;  // highest index any round got an acknowledgement for

  for (const auto& r : rounds) {
    SCOPED_TRACE(r.name);
    uint32_t start = static_cast<uint32_t>(acked + 1);
    int64_t last = acked;
    {
      Child child([&](int fd) { writeForever(path, start, fd); });
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      auto take = [&](uint32_t i) {
        EXPECT_EQ(int64_t{i}, last + 1) << "acknowledgements out of order";
        last = i;
      };
      while (last - acked < int64_t{r.acksBeforeKill} &&
             std::chrono::steady_clock::now() < deadline) {
        pollfd p{child.readFd(), POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        uint32_t i;
        if (read(child.readFd(), &i, sizeof i) != sizeof i) break;
        take(i);
      }
      // Land the kill at a different point of the write each time.
      usleep(rng() % 3000);
      child.killNow();
      uint32_t i;
      while (read(child.readFd(), &i, sizeof i) == sizeof i) take(i);  // acks already sent
      int status = child.wait();
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
          << "the writer stopped by itself (status " << status << ")";
    }
    if (r.acksBeforeKill > 0) {
      ASSERT_GT(last, acked) << "the writer acknowledged nothing";
    }
    acked = last;

    std::unique_ptr<Prefs> prefs;
    ASSERT_NO_THROW(prefs = Prefs::open(path)) << "after the kill";
    for (int64_t i = 0; i <= acked; ++i) {
      std::string n = std::to_string(i);
      ASSERT_EQ(prefs->getInt("k" + n, -1), i) << "acknowledged write k" << n << " is lost";
      ASSERT_EQ(prefs->getString("s" + n), stringFor(i)) << "acknowledged write s" << n;
    }
    if (acked >= 0) {
      // The last acknowledged counter, or the one the writer was busy with when killed.
      int counter = prefs->getInt("counter", -1);
      EXPECT_GE(counter, acked);
      EXPECT_LE(counter, acked + 1);
    }
    EXPECT_FALSE(prefs->hasKey("k" + std::to_string(acked + 2)));
    prefs.reset();
    EXPECT_EQ(RawDb(path).scalar("PRAGMA integrity_check"), "ok");
  }
  EXPECT_GT(acked, 100) << "too few writes to say anything";
}

}  // namespace
}  // namespace flail

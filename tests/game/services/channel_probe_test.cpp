// The connectivity probe against a loopback server: a 200 with a body means online, a 500, a
// closed port or a refused address mean offline, and frames never wait for the answer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "engine/core/settings.h"
#include "engine/platform/web_request.h"
#include "game/services/check_internet.h"
#include "support/fixture.h"
#include "tests/engine/platform/web_request_test_server.h"

namespace flail::test {
namespace {

using namespace std::chrono_literals;

// Points CheckInternet at a loopback server whose handler reads status and hold anew for each
// request, so a test steers the next answer by setting them beforehand. Both are declared before
// server and are therefore destroyed after it, which keeps them valid for as long as the handler
// can run.
class ProbeTest : public ::testing::Test {
 protected:
  GameFixture f;
  Engine& engine = f.engine();
  std::atomic<int> status{200};
  std::atomic<bool> hold{false};
  // The error reply has a body too, so an offline verdict has to come from the status code and not
  // from an empty page.
  LoopbackHttpServer server{[this](const std::string&) {
    return LoopbackHttpServer::Reply{status.load(), status.load() == 200 ? "<html>在线 online</html>" : "error page", "",
                                     hold.load()};
  }};
  CheckInternet* probe = nullptr;

  void SetUp() override {
    engine.service<Settings>()->set("probeAddress", server.url("/"));
    probe = engine.addComponent<CheckInternet>(engine.createObject("CheckInternet"));
  }
  // Starts a probe now (the timer runs out in the next frame) and runs frames until it answered.
  void probeOnce() {
    probe->timer = 0;
    f.frames(1);
    ASSERT_TRUE(probe->probing());
    // The interval is armed when the probe starts, not when its answer arrives.
    EXPECT_FLOAT_EQ(probe->timer, CheckInternet::kProbeInterval);
    // Bounded at 200 rounds of at most 50 ms, about ten seconds. The wait lets the transfer finish
    // in real time, and the frame after it hands the answer to the probe.
    for (int i = 0; i < 200 && probe->probing(); ++i) {
      WebRequests::of(engine)->waitFinished(50ms);
      f.frames(1);
    }
    ASSERT_FALSE(probe->probing());
  }
};

TEST_F(ProbeTest, StatusFollowsEachAnswer) {
  struct Case {
    const char* what;
    int status;
    bool closedPort;
    bool online;
  } cases[] = {
      {"200 with a page", 200, false, true},
      {"500", 500, false, false},
      {"200 again", 200, false, true},
      {"closed port", 200, true, false},
      {"404", 404, false, false},
  };
  for (const Case& c : cases) {
    status = c.status;
    // Written on each pass because the closed port would otherwise stay set for the 404 case; the
    // probe picks up the current address each time it starts.
    engine.service<Settings>()->set(
        "probeAddress", c.closedPort ? "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/"
                                     : server.url("/"));
    probeOnce();
    EXPECT_EQ(probe->InternetStatus, c.online) << c.what;
  }
}

TEST_F(ProbeTest, FramesRunWhileTheProbeIsOutAndTheResultLandsLater) {
  probeOnce();
  ASSERT_TRUE(probe->InternetStatus);
  hold = true;
  status = 500;
  probe->timer = 0;
  f.frames(1);
  ASSERT_TRUE(probe->probing());
  // The request may not have reached the server yet when this count is taken, which is why one
  // more is allowed below.
  int requests = server.requests();
  f.frames(120);  // two seconds of frames while the server keeps its answer
  EXPECT_TRUE(probe->InternetStatus) << "the last verdict stands until the answer";
  EXPECT_TRUE(probe->probing());
  EXPECT_LE(server.requests(), requests + 1) << "no second probe while one is out";
  server.release();
  for (int i = 0; i < 200 && probe->probing(); ++i) {
    WebRequests::of(engine)->waitFinished(50ms);
    f.frames(1);
  }
  EXPECT_FALSE(probe->InternetStatus);
}

TEST_F(ProbeTest, NextProbeComesFiftySecondsOfGameTimeLater) {
  probeOnce();
  int requests = server.requests();
  // 196 frames of 0.25 s make 49 s, just short of the interval even with the few short frames of
  // probeOnce. The next 8 add 2 s and pass 50.
  f.frames(49 * 4, 0.25f);
  EXPECT_EQ(server.requests(), requests);
  f.frames(8, 0.25f);
  // Waits in real time so that the new request has reached the server before it is counted.
  WebRequests::of(engine)->waitFinished(2s);
  EXPECT_EQ(server.requests(), requests + 1);
}

TEST_F(ProbeTest, MissingOrRefusedAddressOnlyClearsTheStatus) {
  probeOnce();
  ASSERT_TRUE(probe->InternetStatus);
  for (const char* address : {"", "file:///etc/hostname", "ftp://127.0.0.1/"}) {
    engine.service<Settings>()->set("probeAddress", address);
    // Set by hand so that each address has to clear it itself. probeOnce also demands that a
    // refused address starts a probe and gets its failure as an answer in a later frame.
    probe->InternetStatus = true;
    probeOnce();
    EXPECT_FALSE(probe->InternetStatus) << address;
  }
}

TEST_F(ProbeTest, RemovedProbeNeverHearsItsAnswer) {
  hold = true;
  probe->timer = 0;
  f.frames(1);
  engine.destroy(&probe->gameObject());
  // Lets the removal take effect while the server still holds the answer; probe must not be used
  // from here on.
  f.frames(1);
  server.release();
  WebRequests::of(engine)->waitFinished(2s);
  f.frames(2);  // the answer is delivered to a probe that no longer exists
  EXPECT_EQ(WebRequests::of(engine)->pending(), 0u);
}

TEST(ProbeYield, FirstEightyCharactersOfASuccessfulBody) {
  auto answer = [](int status, std::string body, std::string error = "") {
    WebResponse r;
    r.status = status;
    r.body = std::move(body);
    r.error = std::move(error);
    return r;
  };
  std::string chinese;
  for (int i = 0; i < 100; ++i) chinese += "网";
  // The accepted range is 200 to 298, tested on both sides of each end.
  struct Case {
    const char* what;
    WebResponse r;
    std::string yield;
  } cases[] = {
      {"200", answer(200, "ok"), "ok"},
      {"298 is still a success", answer(298, "ok"), "ok"},
      {"299 is not", answer(299, "ok"), ""},
      {"199", answer(199, "ok"), ""},
      {"204 has no body", answer(204, ""), ""},
      {"an error", answer(0, "", "timed out"), ""},
      {"long ASCII", answer(200, std::string(200, 'a')), std::string(80, 'a')},
      {"characters, not bytes", answer(200, chinese), chinese.substr(0, 80 * 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckInternet::yieldOf(c.r), c.yield) << c.what;
}

}  // namespace
}  // namespace flail::test

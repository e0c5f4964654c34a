// The web GET: real requests against a loopback server, answers handed over on the main loop
// only, every kind of failure reported as an error (never thrown, never as success), and no
// callback after the service is gone.
#include "engine/platform/web_request.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "tests/engine/platform/web_request_test_server.h"

namespace flail {
namespace {

using test::LoopbackHttpServer;
using namespace std::chrono_literals;

// Drives WebRequests the way a main loop does: get() starts a request, the transfer proceeds
// outside the frame, and engine.frame() runs the callback once the transfer is finished. fetch()
// wraps these steps into one blocking call for tests that only care about the answer, while tests
// about timing call get(), waitFinished() and frame() themselves. Replies come from a
// LoopbackHttpServer whose handler picks them by path and can hold them back until release(). The
// engine is declared before the service reference because install() needs it.
class WebRequestTest : public ::testing::Test {
 protected:
  Engine engine;
  WebRequests& web = WebRequests::install(engine);

  // Runs frames until the answer arrived (the worker is waited for between frames, never inside one).
  WebResponse fetch(const std::string& address, const WebRequestOptions& options = {}) {
    std::optional<WebResponse> got;
    web.get(address, [&](const WebResponse& r) { got = r; }, options);
    // Both steps are needed, since waitFinished() delivers nothing and only a frame runs the
    // callback. The loop stops at the first answer and otherwise gives up after 100 waits of at
    // most 200 ms, about 20 seconds.
    for (int i = 0; i < 100 && !got; ++i) {
      web.waitFinished(200ms);
      engine.frame(0.016f);
    }
    EXPECT_TRUE(got.has_value()) << "no answer for " << address;
    // The check above has already marked the test as failed, so an empty response lets the caller
    // carry on without reading a missing value.
    return got.value_or(WebResponse{});
  }
};

TEST_F(WebRequestTest, AnswersCarryStatusAndBodyOfEveryStatus) {
  LoopbackHttpServer server([](const std::string& path) -> LoopbackHttpServer::Reply {
    if (path == "/ok") return {200, "hello from loopback"};
    if (path == "/fail") return {500, "server broke"};
    if (path == "/empty") return {204, ""};
    return {404, "no such page"};
  });
  struct Case {
    const char* path;
    int status;
    const char* body;
  } cases[] = {
      {"/ok", 200, "hello from loopback"},
      {"/fail", 500, "server broke"},
      {"/empty", 204, ""},
      {"/missing", 404, "no such page"},
  };
  for (const Case& c : cases) {
    WebResponse r = fetch(server.url(c.path));
    // completed() speaks of the exchange and not of its outcome: a 500 or 404 that arrived whole
    // is completed, and the caller has to look at the status.
    EXPECT_TRUE(r.completed()) << c.path << ": " << r.error;
    EXPECT_EQ(r.status, c.status) << c.path;
    EXPECT_EQ(r.body, c.body) << c.path;
  }
  // One request per case, so none was repeated, not even after the 500.
  EXPECT_EQ(server.requests(), 4);
}

TEST_F(WebRequestTest, ClosedPortIsAnErrorWithoutStatus) {
  WebResponse r = fetch("http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/");
  EXPECT_FALSE(r.completed());
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.body.empty());
  EXPECT_NE(r.error.find("127.0.0.1"), std::string::npos) << r.error;
}

TEST_F(WebRequestTest, FramesRunOnWhileTheServerTakesItsTimeAndTheAnswerLandsOnTheMainLoop) {
  // The last field holds the reply until release(), which makes the slow server independent of
  // timing.
  LoopbackHttpServer server([](const std::string&) { return LoopbackHttpServer::Reply{200, "late", "", true}; });
  // Plain variables suffice, as the callback runs inside engine.frame() on this thread, which the
  // comparison of thread ids confirms.
  int calls = 0;
  std::thread::id where;
  web.get(server.url("/"), [&](const WebResponse& r) {
    ++calls;
    where = std::this_thread::get_id();
    EXPECT_EQ(r.body, "late");
  });
  // The frames go by with no wait between them while the reply is held, so the request must still
  // be pending afterwards.
  for (int i = 0; i < 30; ++i) engine.frame(0.016f);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(web.pending(), 1u);
  server.release();
  ASSERT_TRUE(web.waitFinished(5s));
  EXPECT_EQ(calls, 0) << "a finished request waits for the next frame";
  engine.frame(0.016f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(where, std::this_thread::get_id());
  EXPECT_EQ(web.pending(), 0u);
  engine.frame(0.016f);
  EXPECT_EQ(calls, 1) << "each answer is delivered once";
}

TEST_F(WebRequestTest, OnlyHttpAndHttpsAddressesAreFetched) {
  // Covers other schemes, a missing host, a missing scheme, a space in the host, and a line break
  // that could otherwise add a line to the request.
  const char* refused[] = {"ftp://127.0.0.1/", "file:///etc/passwd", "gopher://x/", "http://", "https:///path",
                           "http://a b/", "", "127.0.0.1/", "http://host/\nGET /"};
  for (const char* a : refused) {
    EXPECT_FALSE(WebRequests::isFetchableAddress(a)) << a;
    int calls = 0;
    WebResponse got;
    web.get(a, [&](const WebResponse& r) { ++calls, got = r; });
    EXPECT_EQ(calls, 0) << "even a refusal is answered on a later frame: " << a;
    // A single frame is enough, without waitFinished(), because a refusal involves no transfer.
    engine.frame(0.016f);
    ASSERT_EQ(calls, 1) << a;
    EXPECT_NE(got.error.find("refused"), std::string::npos) << a << ": " << got.error;
    EXPECT_EQ(got.status, 0);
  }
  EXPECT_TRUE(WebRequests::isFetchableAddress("HTTPS://Example.org"));
  EXPECT_TRUE(WebRequests::isFetchableAddress("http://127.0.0.1:8080/a?b#c"));
}

TEST_F(WebRequestTest, ScriptedRunsReachOnlyThisMachine) {
  struct Case {
    const char* address;
    bool loopback;
  };
  const Case cases[] = {{"http://127.0.0.1:8080/a", true},   {"https://localhost/", true},
                        {"http://LOCALHOST:1/", true},        {"http://127.45.6.7/", true},
                        {"http://[::1]:9/", true},            {"https://www.baidu.com/", false},
                        {"http://127.0.0.1.example.org/", false}, {"http://127.0.0.1@example.org/", false},
                        {"http://10.0.0.1/", false},          {"http://1270.0.0.1/", false},
                        {"http://[::2]/", false},             {"http://localhost.example.org/", false}};
  for (const Case& c : cases) EXPECT_EQ(WebRequests::isLoopbackAddress(c.address), c.loopback) << c.address;

  web.setLoopbackOnly(true);
  WebResponse away = fetch("https://www.baidu.com/");
  EXPECT_NE(away.error.find("reaches only this machine"), std::string::npos) << away.error;
  EXPECT_EQ(away.status, 0);
  // A local server must still be reachable, which shows that the restriction does not simply block
  // everything.
  LoopbackHttpServer server([](const std::string&) -> LoopbackHttpServer::Reply { return {200, "here"}; });
  EXPECT_EQ(fetch(server.url("/")).body, "here");
}

TEST_F(WebRequestTest, RedirectsAreFollowedOnlyToHttp) {
  LoopbackHttpServer server([](const std::string& path) -> LoopbackHttpServer::Reply {
    if (path == "/hop") return {302, "", "Location: /final\r\n"};
    if (path == "/escape") return {302, "", "Location: file:///etc/passwd\r\n"};
    return {200, "arrived"};
  });
  WebResponse hop = fetch(server.url("/hop"));
  // The caller sees the status of the final page and not the 302 that led there.
  EXPECT_EQ(hop.status, 200);
  EXPECT_EQ(hop.body, "arrived");
  WebResponse escape = fetch(server.url("/escape"));
  // The 302 itself arrived, yet a redirect that may not be followed makes the whole request an
  // error.
  EXPECT_FALSE(escape.completed());
  EXPECT_TRUE(escape.body.empty());
}

TEST_F(WebRequestTest, SilentServerRunsIntoTheTimeout) {
  // This reply is never released during the test. The server's destructor releases it, so its
  // connection thread can end and be joined.
  LoopbackHttpServer server([](const std::string&) { return LoopbackHttpServer::Reply{200, "never", "", true}; });
  WebRequestOptions o;
  o.timeoutMs = 300;
  WebResponse r = fetch(server.url("/"), o);
  EXPECT_FALSE(r.completed());
  EXPECT_EQ(r.status, 0);
  // The first letter is left out so that both "Timed out" and "timed out" match.
  EXPECT_NE(r.error.find("imed out"), std::string::npos) << r.error;
}

TEST_F(WebRequestTest, OverlongBodyIsAnErrorNotATruncatedSuccess) {
  LoopbackHttpServer server([](const std::string&) { return LoopbackHttpServer::Reply{200, std::string(5000, 'x')}; });
  WebRequestOptions o;
  o.maxBodyBytes = 4096;
  WebResponse r = fetch(server.url("/"), o);
  EXPECT_FALSE(r.completed());
  EXPECT_TRUE(r.body.empty());
  EXPECT_NE(r.error.find("longer than 4096"), std::string::npos) << r.error;
  // The limit is inclusive: 5000 bytes fail against 4096 but pass against exactly 5000.
  o.maxBodyBytes = 5000;
  EXPECT_EQ(fetch(server.url("/"), o).body.size(), 5000u);
}

TEST_F(WebRequestTest, KeepingOnlyTheStartOfABodyIsAComplete200) {
  LoopbackHttpServer server([](const std::string&) { return LoopbackHttpServer::Reply{200, "0123456789" + std::string(9000, 'y')}; });
  WebRequestOptions o;
  o.maxBodyBytes = 4096;
  // The body has 9010 bytes, more than the 4096 allowed, yet the request succeeds. With
  // keepBodyBytes set, the rest is dropped after the first 10 bytes and the length is no error.
  o.keepBodyBytes = 10;
  WebResponse r = fetch(server.url("/"), o);
  EXPECT_TRUE(r.completed()) << r.error;
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "0123456789");
}

TEST(WebRequestLifetime, EndingTheServiceAbortsRunningRequestsAndDropsTheirCallbacks) {
  LoopbackHttpServer server([](const std::string&) { return LoopbackHttpServer::Reply{200, "too late", "", true}; });
  // Declared outside the block so that it outlives the service and can still be checked
  // afterwards.
  int calls = 0;
  {
    Engine engine;
    WebRequests& web = WebRequests::install(engine);
    // The loop that follows waits until the server has counted the request, so the service ends
    // with a request truly under way and not one still about to start.
    web.get(server.url("/"), [&](const WebResponse&) { ++calls; });
    while (server.requests() == 0) std::this_thread::sleep_for(5ms);
    engine.frame(0.016f);
  }  // the engine and its service end here, with the request still waiting for its answer
  // Released only after the service is gone, so the reply cannot arrive in time to be delivered.
  server.release();
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace flail

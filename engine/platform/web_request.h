#pragma once
// One web GET, without holding up a frame: libcurl runs the request on a worker thread and the
// answer (status and body, or what went wrong) is handed to its callback on the main loop, at
// the start of the first frame after the request finished.
//
//   WebRequests& web = WebRequests::install(engine);
//   web.get("https://example.org/", [](const WebResponse& r) { ... });  // runs in a later frame
//
// Only http and https addresses are fetched, also across redirects. Every request has a
// connection timeout and an overall timeout, and a body larger than the limit is an error rather
// than an unbounded allocation. A refused address never throws: its error reaches the callback
// like any other, in the next frame, so callers have one path for every failure.
//
// Lifetime: the callbacks run only on the main loop, inside WebRequests::beginFrame. When the
// service goes away (the engine ends) running transfers are aborted, their threads joined and
// their callbacks dropped; a callback never runs after its owner is gone. Callers whose callback
// touches a component capture a Ref to it and check it.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"

namespace flail {

struct WebResponse {
  int status = 0;      // the HTTP status of the last response; 0 when none arrived
  std::string body;    // the body of that response (any status)
  std::string error;   // "" when a response arrived; else what went wrong (refused, timeout, DNS ...)
  bool completed() const { return error.empty(); }
};

struct WebRequestOptions {
  long connectTimeoutMs = 5000;        // to reach the server
  long timeoutMs = 15000;              // for the whole transfer
  size_t maxBodyBytes = 1 << 20;       // a longer body is an error
  size_t keepBodyBytes = 0;            // > 0: only the start of the body is wanted; the transfer
                                       // ends once that much arrived and the answer is complete
  int maxRedirects = 5;                // followed, http and https only; 0 = not followed
};

class WebRequests : public Subsystem {
 public:
  using Callback = std::function<void(const WebResponse&)>;

  WebRequests() = default;
  ~WebRequests() override;
  WebRequests(const WebRequests&) = delete;
  WebRequests& operator=(const WebRequests&) = delete;

  // Installs the service and subsystem in the engine once; later calls answer the installed one.
  static WebRequests& install(Engine& engine);
  static WebRequests* of(Engine& engine);

  // Starts a GET; `done` runs on the main loop once it finished. Answers the request's number.
  int get(const std::string& address, Callback done, const WebRequestOptions& options = {});

  // Whether an address may be fetched: http or https with a host, no spaces or control characters.
  static bool isFetchableAddress(const std::string& address);
  // Whether the address's host is this machine: localhost, 127.0.0.0/8 or [::1].
  static bool isLoopbackAddress(const std::string& address);

  // Runs that play the game without a person (tests, drive scripts, sim, benchmarks) reach only
  // this machine: any other address is refused like a malformed one, and redirects are not
  // followed. Play sessions reach the real addresses of the build settings.
  void setLoopbackOnly(bool on) { loopbackOnly_ = on; }
  bool loopbackOnly() const { return loopbackOnly_; }

  // Requests started and not yet handed to their callbacks.
  size_t pending() const;
  // Blocks until every started request has finished on its worker (not yet delivered), or the
  // time is up; answers whether all finished. For tests and shutdown, never for a frame.
  bool waitFinished(std::chrono::milliseconds limit);

  // Hands finished answers to their callbacks, in the order the requests finished.
  void beginFrame(Engine& engine) override;

 private:
  struct Job {
    int id = 0;
    std::string address;
    WebRequestOptions options;
    Callback done;
    WebResponse response;
    bool finished = false;  // guarded by mutex_
    std::thread worker;
  };
  void run(Job* job);

  mutable std::mutex mutex_;
  std::condition_variable finishedCv_;
  std::vector<std::unique_ptr<Job>> jobs_;   // started, not yet delivered
  std::vector<Job*> finishedOrder_;          // guarded by mutex_
  std::atomic<bool> stopping_{false};
  int nextId_ = 1;
  bool loopbackOnly_ = false;
};

}  // namespace flail

/*
 * Carries a GET from the caller to a worker thread and back to the main loop. get stores a Job in
 * jobs_ and starts run on its thread; run drives libcurl without the lock, then stores the
 * response and appends the job to finishedOrder_ under mutex_. beginFrame takes the finished jobs
 * out, joins their threads and calls their callbacks. A refused address needs no worker but enters
 * finishedOrder_ the same way. Jobs are held by unique_ptr, so a worker's raw pointer stays valid
 * while jobs_ grows.
 */
#include "engine/platform/web_request.h"

#include "engine/platform/platform.h"

#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#endif

#include <algorithm>
#include <cctype>

#include "engine/core/log.h"

namespace flail {

namespace {

#ifndef __EMSCRIPTEN__
// libcurl's global state is set up once, before the first worker starts.
void initCurlOnce() {
  // curl_easy_init would otherwise do the global setup itself, possibly from several workers at
  // once.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// State that both libcurl callbacks share for one transfer. It lives on the stack of run, which
// fills it by position, so the order of the fields matters. The two flags tell run which of our
// own stops caused a write error.
struct Transfer {
  std::string* body;
  size_t limit;
  size_t keep;
  bool tooLong = false;
  bool enough = false;
  const std::atomic<bool>* stopping;
};

// Called for each chunk; answering anything but n makes libcurl abort. The wanted start is tested
// before the limit, so a chunk that completes it is never reported as too long.
size_t onBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t->keep > 0 && t->body->size() + n >= t->keep) {
    // With keep at 100, 80 bytes held and 50 arriving, 20 are appended and the body ends at
    // exactly 100.
    t->body->append(data, t->keep - t->body->size());
    t->enough = true;
    return 0;  // the rest is not wanted: libcurl stops here with a write error we expect
  }
  // A body that lands exactly on the limit is still accepted.
  if (t->body->size() + n > t->limit) {
    t->tooLong = true;
    return 0;  // libcurl ends the transfer with a write error
  }
  t->body->append(data, n);
  return n;
}

// Called often while a transfer runs; a non-zero answer aborts it (the engine is ending).
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->stopping->load() ? 1 : 0;
}
#endif

}  // namespace

WebRequests::~WebRequests() {
  // Raised before the joins, so onProgress aborts running transfers instead of letting each join
  // last until its timeout. mutex_ must not be held here: a worker needs it to store its result
  // before it can end.
  stopping_ = true;
  for (auto& job : jobs_)
    if (job->worker.joinable()) job->worker.join();
}

WebRequests& WebRequests::install(Engine& engine) {
  if (WebRequests* w = of(engine)) return *w;
  return engine.installSubsystem(std::make_shared<WebRequests>());
}

WebRequests* WebRequests::of(Engine& engine) { return engine.service<WebRequests>(); }

bool WebRequests::isFetchableAddress(const std::string& address) {
  // The same rule as for addresses opened in the browser: http or https with a host, no spaces.
  return Platform::isOpenableAddress(address);
}

bool WebRequests::isLoopbackAddress(const std::string& address) {
  size_t start = address.find("://");
  if (start == std::string::npos) return false;
  start += 3;
  size_t end = address.find_first_of("/?#", start);
  std::string authority = address.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (authority.find('@') != std::string::npos) return false;  // no user part games
  std::string host;
  if (!authority.empty() && authority[0] == '[') {
    // An IPv6 host contains colons itself, so it ends at its bracket and not at the first colon.
    size_t close = authority.find(']');
    if (close == std::string::npos) return false;
    host = authority.substr(0, close + 1);
  } else {
    host = authority.substr(0, authority.find(':'));
  }
  for (char& c : host) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (host == "localhost" || host == "[::1]") return true;
  // 127.a.b.c with four decimal parts
  if (host.rfind("127.", 0) != 0) return false;
  int parts = 0, digits = 0;
  for (char c : host) {
    if (c == '.') {
      if (digits == 0 || digits > 3) return false;
      ++parts;
      digits = 0;
    } else if (c >= '0' && c <= '9') {
      ++digits;
    } else {
      return false;
    }
  }
  return parts == 3 && digits > 0 && digits <= 3;
}

int WebRequests::get(const std::string& address, Callback done, const WebRequestOptions& options) {
  auto job = std::make_unique<Job>();
  job->id = nextId_++;
  job->address = address;
  job->options = options;
  job->done = std::move(done);
  Job* j = job.get();
  int id = j->id;
  // Held until get returns. A quick worker must wait for it before reporting, so beginFrame cannot
  // take the job away before its worker thread has been assigned.
  std::lock_guard lock(mutex_);
  jobs_.push_back(std::move(job));
  const bool fetchable = isFetchableAddress(address);
  if (!fetchable || (loopbackOnly_ && !isLoopbackAddress(address))) {
    j->response.error = fetchable ? "refused \"" + address + "\": this run reaches only this machine (localhost, 127.0.0.0/8, [::1])"
                                  : "refused \"" + address + "\": only http and https addresses with a host are fetched";
    // With no worker started, the joinable test in beginFrame skips the join.
    j->finished = true;
    finishedOrder_.push_back(j);
    finishedCv_.notify_all();
    return id;
  }
#ifdef __EMSCRIPTEN__
  // A page may not read another site's answer (the browser's same-origin rule), and the web build
  // has no threads for libcurl: the request is answered at once as not made.
  static bool said = false;
  if (!said) log::info("web requests are not made by the web build (a page cannot read another site's answer)");
  said = true;
  j->response.error = "not fetched \"" + address + "\": the web build makes no web requests";
  j->finished = true;
  finishedOrder_.push_back(j);
  finishedCv_.notify_all();
  return id;
#else
  initCurlOnce();
  // The loopback check sees only the first address, and a local server could redirect elsewhere.
  // Only this job's copy of the options changes.
  if (loopbackOnly_) j->options.maxRedirects = 0;
  j->worker = std::thread([this, j] { run(j); });
  return id;
#endif
}

void WebRequests::run(Job* job) {
#ifdef __EMSCRIPTEN__
  (void)job;
#else
  WebResponse r;
  CURL* curl = curl_easy_init();
  if (!curl) {
    r.error = "cannot start a web request (libcurl refused a new handle)";
  } else {
    // Zeroed so that an empty text shows libcurl gave no detail; the general text for the code is
    // used then.
    char errbuf[CURL_ERROR_SIZE] = {};
    Transfer t{&r.body, job->options.maxBodyBytes, job->options.keepBodyBytes, false, false, &stopping_};
    curl_easy_setopt(curl, CURLOPT_URL, job->address.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // With following off, a redirect answer is delivered as the response itself; following with a
    // maximum of 0 would make it an error.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, job->options.maxRedirects > 0 ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, long(job->options.maxRedirects));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, job->options.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, job->options.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM from a worker thread
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // Progress reports are off by default, and without them onProgress would never run to abort a
    // transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "flail");
    CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    r.status = int(status);
    // Tested before rc, which is then only a write error and would hide the real reason.
    if (t.tooLong) {
      r.error = "the answer of " + job->address + " is longer than " + std::to_string(job->options.maxBodyBytes) +
                " bytes";
      r.body.clear();
    } else if (rc != CURLE_OK && !(t.enough && rc == CURLE_WRITE_ERROR)) {
      r.error = job->address + ": " + (errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(rc)));
      r.body.clear();
    }
    curl_easy_cleanup(curl);
  }
  // Response, flag and order change under one lock, so nobody who holds it sees a finished job
  // without its answer.
  std::lock_guard lock(mutex_);
  job->response = std::move(r);
  job->finished = true;
  finishedOrder_.push_back(job);
  finishedCv_.notify_all();
#endif
}

size_t WebRequests::pending() const {
  std::lock_guard lock(mutex_);
  return jobs_.size();
}

bool WebRequests::waitFinished(std::chrono::milliseconds limit) {
  std::unique_lock lock(mutex_);
  // The condition is tested before waiting, so with no requests this answers true at once.
  // Delivery still needs beginFrame.
  return finishedCv_.wait_for(lock, limit, [this] {
    return std::all_of(jobs_.begin(), jobs_.end(), [](const auto& j) { return j->finished; });
  });
}

void WebRequests::beginFrame(Engine&) {
  std::vector<std::unique_ptr<Job>> ready;
  {
    std::lock_guard lock(mutex_);
    if (finishedOrder_.empty()) return;
    // The jobs move to a local list so that callbacks run without the lock; a callback may call
    // get, which takes the same mutex. Every pointer here still has its owner in jobs_, since both
    // entries are removed together.
    for (Job* f : finishedOrder_) {
      auto it = std::find_if(jobs_.begin(), jobs_.end(), [f](const auto& j) { return j.get() == f; });
      ready.push_back(std::move(*it));
      jobs_.erase(it);
    }
    finishedOrder_.clear();
  }
  for (auto& job : ready) {
    // The worker has stored its answer; joining it now waits only for the thread to end.
    if (job->worker.joinable()) job->worker.join();
    if (!job->response.error.empty()) log::info("web request " + std::to_string(job->id) + " failed: " + job->response.error);
    if (job->done) job->done(job->response);
  }
}

}  // namespace flail

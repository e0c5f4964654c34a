#pragma once
// A tiny HTTP/1.1 server on the loopback interface for the web request tests: it answers each
// GET with what the handler returns for its path, and can hold an answer back (to show a frame
// does not wait) or never answer at all (to reach the timeout).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace flail::test {

class LoopbackHttpServer {
 public:
  struct Reply {
    int status = 200;
    std::string body;
    std::string headers;    // extra header lines, each ending in "\r\n"
    bool holdUntilReleased = false;  // answer only after release() (or never, if not called)
    Reply(int s = 200, std::string b = "", std::string h = "", bool hold = false)
        : status(s), body(std::move(b)), headers(std::move(h)), holdUntilReleased(hold) {}
  };
  using Handler = std::function<Reply(const std::string& path)>;

  explicit LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd_ < 0) throw std::runtime_error("test server: no socket");
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 16) != 0)
      throw std::runtime_error("test server: cannot listen on loopback");
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    acceptor_ = std::thread([this] { acceptLoop(); });
  }

  ~LoopbackHttpServer() {
    stop_ = true;
    release();
    acceptor_.join();
    for (std::thread& t : connections_) t.join();
    ::close(fd_);
  }

  int port() const { return port_; }
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int requests() const { return requests_.load(); }
  // Lets held answers go out.
  void release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    cv_.notify_all();
  }

  // A loopback port nobody listens on (bound, then closed again).
  static int closedPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
  }

  static std::string reason(int status) {
    switch (status) {
      case 200: return "OK";
      case 204: return "No Content";
      case 302: return "Found";
      case 404: return "Not Found";
      case 500: return "Internal Server Error";
      default: return "Status";
    }
  }

 private:
  void acceptLoop() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) continue;
      connections_.emplace_back([this, c] { serve(c); });
    }
  }

  void serve(int c) {
    std::string request;
    char buf[2048];
    while (request.find("\r\n\r\n") == std::string::npos && !stop_) {
      pollfd p{c, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, size_t(n));
    }
    ++requests_;
    std::string path = "/";
    if (size_t sp = request.find(' '); sp != std::string::npos) {
      size_t end = request.find(' ', sp + 1);
      path = request.substr(sp + 1, end - sp - 1);
    }
    Reply r = handler_(path);
    if (r.holdUntilReleased) {
      std::unique_lock lock(mutex_);
      cv_.wait(lock, [this] { return released_; });
      if (stop_) {
        ::close(c);
        return;
      }
    }
    std::string out = "HTTP/1.1 " + std::to_string(r.status) + " " + reason(r.status) + "\r\n" +
                      "Content-Length: " + std::to_string(r.body.size()) + "\r\nConnection: close\r\n" + r.headers +
                      "\r\n" + r.body;
    size_t sent = 0;
    while (sent < out.size()) {
      ssize_t n = ::send(c, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += size_t(n);
    }
    ::shutdown(c, SHUT_WR);
    ::close(c);
  }

  Handler handler_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  std::thread acceptor_;
  std::vector<std::thread> connections_;  // only the acceptor adds, joined after it ended
  std::mutex mutex_;
  std::condition_variable cv_;
  bool released_ = false;
};

}  // namespace flail::test

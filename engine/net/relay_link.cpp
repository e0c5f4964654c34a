#include "engine/net/relay_link.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

namespace flail::net {

namespace beast = boost::beast;
namespace asio = boost::asio;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

struct RelayLink::Impl : std::enable_shared_from_this<RelayLink::Impl> {
  asio::io_context ioc{1};
  asio::executor_work_guard<asio::io_context::executor_type> work{ioc.get_executor()};
  tcp::resolver resolver{ioc};
  websocket::stream<beast::tcp_stream> ws{ioc};
  beast::flat_buffer buffer;
  std::deque<std::string> out;
  bool writing = false, ready = false, ended = false, closing = false;

  mutable std::mutex mutex;
  std::condition_variable arrived;
  std::vector<LinkEvent> inbox;
  bool closedFlag = false;

  // Messages the game has sent that this thread has not taken yet. Waking this thread from the
  // game's (it sleeps on another core) would cost the game's frame more than all the rest an
  // online frame adds, so a send does not wake it: this thread takes them whenever it wakes anyway
  // (a message from the relay: in a match the other side's input, once a frame) and at the latest
  // every kDrainEvery by a timer of its own. A game that waits for the other side has them go at
  // once (wait()). They are under the inbox's lock: a frame polls, then sends, and one lock that
  // this thread last held costs the game's thread less than two.
  static constexpr auto kDrainEvery = std::chrono::milliseconds(5);
  std::vector<std::string> sent;
  std::vector<std::string> taking;  // what a drain took (kept, so neither list allocates each frame)
  bool drainPosted = false;  // a drain at once is on its way
  asio::steady_timer drainTimer{ioc};

  void drain() {
    {
      std::lock_guard lock(mutex);
      taking.swap(sent);
      drainPosted = false;
    }
    for (std::string& bytes : taking) queue(std::move(bytes));
    taking.clear();
  }

  void tick() {
    drainTimer.expires_after(kDrainEvery);
    drainTimer.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (ec || self->ended) return;
      self->drain();
      self->tick();
    });
  }

  void push(LinkEvent e) {
    {
      std::lock_guard lock(mutex);
      if (closedFlag) return;
      if (e.kind == LinkEvent::Kind::Closed) closedFlag = true;
      inbox.push_back(std::move(e));
    }
    arrived.notify_all();
  }

  void fail(const std::string& why) {
    if (ended) return;
    ended = true;
    LinkEvent e;
    e.kind = LinkEvent::Kind::Closed;
    e.error = why;
    push(std::move(e));
    beast::error_code ec;
    beast::get_lowest_layer(ws).socket().close(ec);
    drainTimer.cancel();
    work.reset();
  }

  void start(const std::string& host, const std::string& port, std::string first) {
    out.push_back(std::move(first));
    tick();
    beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(5));
    resolver.async_resolve(host, port, [self = shared_from_this(), host](beast::error_code ec, tcp::resolver::results_type r) {
      if (ec) return self->fail("cannot find " + host + ": " + ec.message());
      beast::get_lowest_layer(self->ws).async_connect(r, [self, host](beast::error_code ec, tcp::endpoint at) {
        if (ec) return self->fail("cannot reach the relay: " + ec.message());
        beast::error_code ignored;
        beast::get_lowest_layer(self->ws).socket().set_option(tcp::no_delay(true), ignored);
        beast::get_lowest_layer(self->ws).expires_never();
        self->ws.set_option(websocket::stream_base::timeout::suggested(beast::role_type::client));
        self->ws.read_message_max(size_t(kMaxMessage));
        self->ws.binary(true);
        const std::string hostField = host + ":" + std::to_string(at.port());
        self->ws.async_handshake(hostField, "/", [self](beast::error_code ec) {
          if (ec) return self->fail("the relay did not answer: " + ec.message());
          self->ready = true;
          self->read();
          if (!self->out.empty()) self->write();
        });
      });
    });
  }

  void read() {
    ws.async_read(buffer, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) {
        if (ec == websocket::error::closed) return self->fail("the relay closed the connection");
        return self->fail("connection lost: " + ec.message());
      }
      std::string bytes = beast::buffers_to_string(self->buffer.data());
      self->buffer.consume(self->buffer.size());
      std::string why;
      auto m = self->ws.got_binary() ? decode(bytes, &why) : std::nullopt;
      if (!m) return self->fail("unreadable message from the relay: " + (why.empty() ? std::string("text") : why));
      LinkEvent e;
      e.message = *m;
      self->push(std::move(e));
      self->drain();
      self->read();
    });
  }

  void queue(std::string bytes) {
    if (ended) return;
    if (out.size() > 4096) return fail("the relay does not take what is sent");
    out.push_back(std::move(bytes));
    if (ready && !writing) write();
  }

  void write() {
    writing = true;
    ws.async_write(asio::buffer(out.front()), [self = shared_from_this()](beast::error_code ec, size_t) {
      self->writing = false;
      if (ec && self->closing) return self->drop();
      if (ec) return self->fail("connection lost: " + ec.message());
      self->out.pop_front();
      if (!self->out.empty()) self->write();
      else if (self->closing) self->closeNow();
    });
  }

  // The close handshake once everything queued is written (shut()).
  void closeNow() {
    ws.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) { self->drop(); });
  }

  void drop() {
    beast::error_code ec;
    beast::get_lowest_layer(ws).socket().close(ec);
    work.reset();
  }

  void shut() {
    if (ended) return;
    drain();  // what was sent goes before the close
    ended = true;
    drainTimer.cancel();
    {
      std::lock_guard lock(mutex);
      closedFlag = true;
    }
    arrived.notify_all();
    if (!ready) {
      beast::error_code ec;
      resolver.cancel();
      beast::get_lowest_layer(ws).socket().close(ec);
      work.reset();
      return;
    }
    // What is queued goes first (the last write closes), all within a second.
    beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(1));
    closing = true;
    if (!writing) closeNow();
  }
};

RelayLink::RelayLink() : impl_(std::make_shared<Impl>()) {
  thread_ = std::thread([impl = impl_] { impl->ioc.run(); });
}

RelayLink::~RelayLink() {
  close();
  if (thread_.joinable()) thread_.join();
}

void RelayLink::open(const std::string& address, const Message& first) {
  std::string host, port;
  if (!splitAddress(address, host, port)) {
    asio::post(impl_->ioc, [impl = impl_, address] { impl->fail("\"" + address + "\" is not HOST:PORT"); });
    return;
  }
  asio::post(impl_->ioc, [impl = impl_, host, port, bytes = encode(first)]() mutable { impl->start(host, port, std::move(bytes)); });
}

void RelayLink::send(const Message& m) {
  std::string bytes = encode(m);
  std::lock_guard lock(impl_->mutex);
  // Bounded as the writes are: a link whose thread takes nothing any more has ended (a Closed event).
  if (impl_->sent.size() < 4096) impl_->sent.push_back(std::move(bytes));
}

void RelayLink::poll(std::vector<LinkEvent>& into) {
  into.clear();
  std::lock_guard lock(impl_->mutex);
  into.swap(impl_->inbox);
}

bool RelayLink::wait(std::chrono::microseconds timeout) {
  {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->sent.empty() && !impl_->drainPosted) {
      impl_->drainPosted = true;
      asio::post(impl_->ioc, [impl = impl_] { impl->drain(); });
    }
  }
  std::unique_lock lock(impl_->mutex);
  impl_->arrived.wait_for(lock, timeout, [&] { return !impl_->inbox.empty() || impl_->closedFlag; });
  return !impl_->inbox.empty();
}

void RelayLink::close() {
  asio::post(impl_->ioc, [impl = impl_] { impl->shut(); });
}

bool RelayLink::closed() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->closedFlag;
}

bool RelayLink::splitAddress(const std::string& address, std::string& host, std::string& port) {
  size_t colon = address.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= address.size()) return false;
  host = address.substr(0, colon);
  port = address.substr(colon + 1);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  if (port.size() > 5) return false;
  for (char c : port)
    if (c < '0' || c > '9') return false;
  const int p = std::stoi(port);
  return p > 0 && p < 65536;
}

bool RelayLink::isLoopback(const std::string& address) {
  std::string host, port;
  if (!splitAddress(address, host, port)) return false;
  if (host == "localhost") return true;
  beast::error_code ec;
  auto a = asio::ip::make_address(host, ec);
  return !ec && a.is_loopback();
}

}  // namespace flail::net

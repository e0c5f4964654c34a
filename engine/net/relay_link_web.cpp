// The relay link of the web build: the browser's own WebSocket (binary messages, the relay's
// protocol unchanged). Everything happens on the page's one thread: the socket's events are
// queued by the browser between frames and arrive here through flail_relay_event, so wait()
// never blocks a frame; it only says whether something is there.
#include <emscripten.h>

#include <charconv>
#include <map>
#include <string_view>

#include "engine/net/relay_link.h"

namespace flail::net {

// What a link holds: its socket and what arrived on it.
struct WebLink {
  int socket = 0;  // the page's number for the WebSocket; 0 before open
  std::vector<LinkEvent> inbox;
  bool closedFlag = false;

  void push(LinkEvent e) {
    if (closedFlag) return;
    if (e.kind == LinkEvent::Kind::Closed) closedFlag = true;
    inbox.push_back(std::move(e));
  }
  void fail(const std::string& why) {
    LinkEvent e;
    e.kind = LinkEvent::Kind::Closed;
    e.error = why;
    push(std::move(e));
  }
};

struct RelayLink::Impl : WebLink {};

namespace {

// The open links by the page's socket number (a socket's events after its link is gone are dropped).
std::map<int, WebLink*>& links() {
  static std::map<int, WebLink*> m;
  return m;
}

}  // namespace

}  // namespace flail::net

// Opens ws://ADDRESS/ and sends `first` once it is open; answers the socket's number. A message
// longer than `maxLength` bytes, or a text message, ends the link before any of it is copied in
// (the browser has read it whole by then; the desktop's link refuses it while reading).
EM_JS(int, flail_relay_open, (const char* url, const char* first, int firstLength, int maxLength), {
  const sockets = Module.flailSockets || (Module.flailSockets = { next: 1, open: {} });
  const id = sockets.next++;
  const hello = HEAPU8.slice(first, first + firstLength);
  const event = (kind, text) => {
    const n = lengthBytesUTF8(text) + 1;
    const p = _malloc(n);
    stringToUTF8(text, p, n);
    _flail_relay_event(id, kind, p, n - 1);
    _free(p);
  };
  let ws;
  try {
    ws = new WebSocket(UTF8ToString(url));
  } catch (e) {
    setTimeout(() => event(1, 'cannot reach the relay: ' + e.message), 0);
    return id;
  }
  ws.binaryType = 'arraybuffer';
  sockets.open[id] = ws;
  const drop = (why) => {
    delete sockets.open[id];
    ws.onclose = null;
    ws.onmessage = null;
    ws.close();
    event(1, why);
  };
  ws.onopen = () => ws.send(hello);
  ws.onmessage = (m) => {
    if (!(m.data instanceof ArrayBuffer)) { drop('the relay sent a text message'); return; }
    if (m.data.byteLength > maxLength) { drop('the relay sent a message of ' + m.data.byteLength + ' bytes (at most ' + maxLength + ')'); return; }
    const bytes = new Uint8Array(m.data);
    const p = _malloc(bytes.length || 1);
    HEAPU8.set(bytes, p);
    _flail_relay_event(id, 0, p, bytes.length);
    _free(p);
  };
  ws.onerror = () => {};
  ws.onclose = (c) => {
    delete sockets.open[id];
    event(1, c.wasClean && c.code === 1000 ? 'the relay closed the connection' : 'cannot reach the relay (WebSocket closed, code ' + c.code + ')');
  };
  return id;
});

EM_JS(void, flail_relay_send, (int id, const char* bytes, int length), {
  const ws = Module.flailSockets && Module.flailSockets.open[id];
  if (ws && ws.readyState === 1) ws.send(HEAPU8.slice(bytes, bytes + length));
});

EM_JS(void, flail_relay_close, (int id), {
  const ws = Module.flailSockets && Module.flailSockets.open[id];
  if (!ws) return;
  delete Module.flailSockets.open[id];
  ws.onclose = null;
  ws.close(1000);
});

// A socket's event: kind 0 a message (its bytes), 1 closed (the reason as text).
extern "C" EMSCRIPTEN_KEEPALIVE void flail_relay_event(int id, int kind, const char* data, int length) {
  using namespace flail::net;
  auto it = links().find(id);
  if (it == links().end()) return;
  std::string bytes(data, size_t(length));
  if (kind == 1) {
    it->second->fail(bytes);
    return;
  }
  std::string why;
  std::optional<Message> m = decode(bytes, &why);
  if (!m) {
    it->second->fail("the relay sent a message that cannot be read: " + why);
    flail_relay_close(id);
    return;
  }
  LinkEvent e;
  e.message = std::move(*m);
  it->second->push(std::move(e));
}

namespace flail::net {

RelayLink::RelayLink() : impl_(std::make_shared<Impl>()) {}

RelayLink::~RelayLink() { close(); }

void RelayLink::open(const std::string& address, const Message& first) {
  std::string host, port;
  if (!splitAddress(address, host, port)) {
    impl_->fail("\"" + address + "\" is not HOST:PORT");
    return;
  }
  const std::string bytes = encode(first);
  const std::string url = "ws://" + (host.find(':') != std::string::npos ? "[" + host + "]" : host) + ":" + port + "/";
  impl_->socket = flail_relay_open(url.c_str(), bytes.data(), int(bytes.size()), kMaxMessage);
  links()[impl_->socket] = impl_.get();
}

void RelayLink::send(const Message& m) {
  if (impl_->socket == 0 || impl_->closedFlag) return;
  const std::string bytes = encode(m);
  flail_relay_send(impl_->socket, bytes.data(), int(bytes.size()));
}

void RelayLink::poll(std::vector<LinkEvent>& into) {
  into.clear();
  into.swap(impl_->inbox);
}

bool RelayLink::wait(std::chrono::microseconds) { return !impl_->inbox.empty(); }

void RelayLink::close() {
  if (impl_->socket == 0) return;
  links().erase(impl_->socket);
  flail_relay_close(impl_->socket);
  impl_->socket = 0;
  if (!impl_->closedFlag) impl_->closedFlag = true;
}

bool RelayLink::closed() const { return impl_->closedFlag; }

bool RelayLink::splitAddress(const std::string& address, std::string& host, std::string& port) {
  const std::string_view a(address);
  const size_t colon = a.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  std::string_view h = a.substr(0, colon), p = a.substr(colon + 1);
  if (h.size() > 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  int number = 0;
  auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), number);
  if (p.empty() || p.size() > 5 || p.front() == '+' || p.front() == '-' || ec != std::errc() ||
      end != p.data() + p.size() || number <= 0 || number > 65535)
    return false;
  host.assign(h);
  port.assign(p);
  return true;
}

bool RelayLink::isLoopback(const std::string& address) {
  std::string host, port;
  if (!splitAddress(address, host, port)) return false;
  if (host == "localhost" || host == "::1") return true;
  // 127.a.b.c, each part a number up to 255
  if (host.rfind("127.", 0) != 0) return false;
  int parts = 0;
  for (size_t at = 0; at <= host.size();) {
    size_t dot = std::min(host.find('.', at), host.size());
    int v = -1;
    auto [end, ec] = std::from_chars(host.data() + at, host.data() + dot, v);
    if (ec != std::errc() || end != host.data() + dot || v < 0 || v > 255) return false;
    ++parts;
    at = dot + 1;
  }
  return parts == 4;
}

}  // namespace flail::net

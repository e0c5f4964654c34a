#pragma once
// A game's connection to the relay: a WebSocket client on a thread of its own, so the game's
// frame never blocks on the network. The game sends messages and polls what arrived; the link
// checks every message it receives (net::decode) and ends on one it cannot read.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/relay_protocol.h"

namespace flail::net {

struct LinkEvent {
  enum class Kind { Message, Closed };
  Kind kind = Kind::Message;
  Message message;    // Message
  std::string error;  // Closed: why (empty when this end closed it)
};

class RelayLink {
 public:
  RelayLink();
  ~RelayLink();  // closes and joins the thread
  RelayLink(const RelayLink&) = delete;
  RelayLink& operator=(const RelayLink&) = delete;

  // Connects to "HOST:PORT" (a numeric address or a name) and sends `first` once the WebSocket
  // is open. A failure arrives as a Closed event.
  void open(const std::string& address, const Message& first);
  // Queues `m`; it leaves within a few milliseconds, in the order sent (waking the link's thread
  // for each would cost the game's frame more than the rest of its online work).
  void send(const Message& m);
  // Everything that arrived since the last call, in order.
  std::vector<LinkEvent> poll() {
    std::vector<LinkEvent> got;
    poll(got);
    return got;
  }
  // The same into `into` (cleared first), whose memory a caller that polls every frame keeps.
  void poll(std::vector<LinkEvent>& into);
  // Has what was sent leave at once, then waits until something arrived or `timeout` passed; true
  // when something is there.
  bool wait(std::chrono::microseconds timeout);
  void close();
  bool closed() const;

  // "HOST:PORT" split; false when it is not of that form.
  static bool splitAddress(const std::string& address, std::string& host, std::string& port);
  // Whether the address names this machine (127.0.0.0/8, ::1, "localhost").
  static bool isLoopback(const std::string& address);

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
  std::thread thread_;
};

}  // namespace flail::net

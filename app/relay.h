#pragma once
// `flail relay`: the server two online players meet through. A room is a four-digit code with two
// seats; the relay forwards each seat's input (and body hashes) to the other seat, draws the
// match's seed, and keeps nothing of the game or the players. It speaks WebSocket (Boost.Beast
// over Asio, one thread), so a browser can reach it too. It refuses what it cannot trust: a third
// player, a message that is malformed, out of order or oversized, a flood beyond the
// per-connection rate, a hello from a build that computes fights differently from the room's
// first seat; it closes rooms that fall silent. Rooms are independent, so relays scale sideways.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace flail {

struct RelayOptions {
  std::string bind = "127.0.0.1";
  uint16_t port = 0;           // 0: any free port (port() says which)
  int maxRooms = 4096;         // rooms held at once; a hello for one more is refused
  double idleSeconds = 120;    // a room with no message for this long is closed
  double helloSeconds = 5;     // a connection must have said hello by then
  double ratePerSecond = 120;  // messages a connection may send a second, on average ...
  double burst = 240;          // ... and at once
  std::optional<uint64_t> seed;  // every room's seed (scripted runs); none: drawn per room
  int inputDelay = 4;          // frames between an input's sampling and its frame, told at the start
};

struct RelayStats {
  int64_t connections = 0;  // open now
  int64_t rooms = 0;        // held now
  int64_t forwarded = 0;    // messages passed from one seat to the other, ever
  int64_t refused = 0;      // connections refused, ever
  int64_t matches = 0;      // rooms that filled and started, ever
};

class RelayServer {
 public:
  // Binds at once (throws std::runtime_error naming the address when it cannot).
  explicit RelayServer(const RelayOptions& options);
  ~RelayServer();
  RelayServer(const RelayServer&) = delete;
  RelayServer& operator=(const RelayServer&) = delete;

  uint16_t port() const;
  // Serves until stop() (from any thread), or SIGINT or SIGTERM when `stopOnSignals`.
  void run(bool stopOnSignals = false);
  void stop();
  RelayStats stats() const;  // any thread

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// `flail relay`: prints the address it listens on, serves until SIGINT or SIGTERM.
int runRelayCommand(const RelayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace flail

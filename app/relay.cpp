/*
 * Pairs WebSocket clients by room code and passes their messages on; it never runs the fight
 * itself. A connection is accepted as a Session, whose first message must be a hello; join() seats
 * it, and the second seat starts the match with one seed for both. From then on handle() checks
 * the order of each input and hash and forwards the bytes unchanged. Sessions, rooms and timers
 * are touched only by handlers of one io_context, run by the thread that calls run(), so they need
 * no locks. Each way out of a session goes through leave(), which tells the other seat.
 */
#include "app/relay.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <atomic>
#include <chrono>
#include <deque>
#include <iostream>
#include <list>
#include <random>
#include <stdexcept>
#include <unordered_map>

#include "engine/net/relay_protocol.h"

namespace flail {

namespace beast = boost::beast;
namespace asio = boost::asio;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// A frame bigger than this is cut off by Beast itself (it closes with "message too big"); one
// between net::kMaxMessage and this is read and refused with a message.
constexpr size_t kReadLimit = 4096;
// Messages queued for a seat that does not read them: past this it is dropped.
constexpr size_t kMaxQueued = 512;
// Deadlines are checked only this often, so a late or idle connection can last up to about 0.2 s
// longer than its limit.
constexpr auto kSweep = std::chrono::milliseconds(200);

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace

struct RelayServer::Impl {
  struct Session;
  // Seats are weak pointers: a room does not keep a connection alive, and an expired pointer is a
  // free seat.
  struct Room {
    std::weak_ptr<Session> seats[2];
    uint64_t fingerprint = 0;
    uint8_t arena = 0;
    bool started = false;
    bool broken = false;  // a seat left a started match: nobody joins it again
    Clock::time_point last = Clock::now();
  };

  // A session lives as long as one of its pending operations, since each handler holds a shared
  // pointer to it. The lists in Impl hold only weak ones.
  struct Session : std::enable_shared_from_this<Session> {
    Session(Impl& r, tcp::socket s) : relay(r), ws(std::move(s)) {}
    Impl& relay;
    websocket::stream<beast::tcp_stream> ws;
    beast::flat_buffer buffer;
    // The front string is the one being written. Asio reads it in place, so it must stay there
    // until the write's handler pops it; adding at the back of a deque does not move it.
    std::deque<std::string> out;
    // closing stops further reading and sending while queued messages still go out; closed means
    // finish() has run.
    bool writing = false, open = false, closing = false, closed = false;
    bool hello = false;
    bool saidGoodbye = false;  // it closed its connection itself, or the relay sent it away
    int code = -1, seat = -1;
    uint32_t nextFrame = 0;      // the next input frame this seat must send
    int64_t lastHash = -1;       // the frame of its last hash
    double tokens = 0;
    Clock::time_point refill = Clock::now(), born = Clock::now();
    // This session's place in Impl::sessions, for removal without a search. A list keeps it valid
    // while others come and go.
    std::list<std::weak_ptr<Session>>::iterator self;

    void start() {
      tokens = relay.options.burst;
      // The time limit covers the handshake only. Silence after that is judged by sweep(), so the
      // stream's own idle timeout and pings are off.
      ws.set_option(websocket::stream_base::timeout{
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(relay.options.helloSeconds)),
          websocket::stream_base::none(), false});
      ws.read_message_max(kReadLimit);
      ws.binary(true);
      ws.async_accept([s = shared_from_this()](beast::error_code ec) {
        if (ec) return s->finish();
        s->open = true;
        s->read();
      });
    }

    void read() {
      ws.async_read(buffer, [s = shared_from_this()](beast::error_code ec, size_t) {
        // A peer that leaves closes with the WebSocket's goodbye; a killed one just drops.
        if (ec == websocket::error::closed) s->saidGoodbye = true;
        if (ec) return s->finish();
        s->received();
      });
    }

    // Each message costs a token before it is looked at, then come size, type and content. The
    // next read starts only from here, so a session has one read at a time and a refused one gets
    // no more.
    void received() {
      if (closing) return;
      const bool binary = ws.got_binary();
      std::string bytes = beast::buffers_to_string(buffer.data());
      buffer.consume(buffer.size());
      // The rate: a bucket of `burst` tokens refilled at `ratePerSecond`.
      const Clock::time_point now = Clock::now();
      // With a burst of 10 and a rate of 5 per second, a seat with 2 tokens left that is silent
      // for 1 s has 7; after a long silence it has 10, not more.
      tokens = std::min(relay.options.burst, tokens + seconds(now - refill) * relay.options.ratePerSecond);
      refill = now;
      if (tokens < 1) return refuse(net::Refusal::Flood, "more than the rate allows");
      tokens -= 1;
      if (bytes.size() > size_t(net::kMaxMessage)) return refuse(net::Refusal::Oversized, "message too long");
      if (!binary) return refuse(net::Refusal::Malformed, "text message");
      std::string why;
      std::optional<net::Message> m = net::decode(bytes, &why);
      if (!m) return refuse(net::Refusal::Malformed, why);
      relay.handle(*this, *m, bytes);
      if (!closing) read();
    }

    // A message for a session that is closing is dropped silently. Only one write may be under way
    // on the stream, so while one is, the message just waits its turn in out.
    void send(std::string bytes) {
      if (closing || closed) return;
      if (out.size() >= kMaxQueued) return drop();
      out.push_back(std::move(bytes));
      if (!writing) write();
    }

    void write() {
      writing = true;
      ws.async_write(asio::buffer(out.front()), [s = shared_from_this()](beast::error_code ec, size_t) {
        s->writing = false;
        if (ec) return s->finish();
        // Popped only now that the bytes are written. A closing session first empties its queue,
        // so a refusal reaches the peer ahead of the close.
        s->out.pop_front();
        if (!s->out.empty()) return s->write();
        if (s->closing) s->closeNow();
      });
    }

    // Says why and closes once that is written.
    void refuse(net::Refusal r, const std::string& why) {
      if (closing || closed) return;
      ++relay.refused;
      std::string text = why.substr(0, size_t(net::kMaxRefusalText));
      for (char& c : text)
        if (c < 0x20 || c > 0x7e) c = '?';
      // Must come before closing is set, as send() ignores a closing session.
      send(net::encode(net::refused(r, text)));
      closing = true;
      // Set before leave(), which reads it: the other seat is then told that this one left for
      // good, not that its connection dropped.
      saidGoodbye = true;
      relay.leave(*this);
      if (!writing) closeNow();
    }

    // Without a finished handshake there is no WebSocket to close, so the socket is cut instead.
    // Otherwise the peer must answer the close, and the 2 s keep a silent one from holding the
    // session.
    void closeNow() {
      if (closed) return;
      if (!open) return drop();
      beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(2));
      ws.async_close(websocket::close_code::policy_error, [s = shared_from_this()](beast::error_code) { s->finish(); });
    }

    // Cuts the socket with no goodbye. Operations still pending end with an error and call
    // finish() again, which then does nothing.
    void drop() {
      closing = true;
      beast::error_code ec;
      beast::get_lowest_layer(ws).socket().close(ec);
      finish();
    }

    // Several handlers can arrive here for one session. The closed flag lets only the first
    // through, since erasing self or counting the connection down twice would corrupt the
    // bookkeeping.
    void finish() {
      if (closed) return;
      closed = true;
      closing = true;
      relay.leave(*this);
      beast::error_code ec;
      beast::get_lowest_layer(ws).socket().close(ec);
      relay.sessions.erase(self);
      --relay.connections;
    }
  };

  // Each step runs only if the one before it succeeded, so ec still holds the first error when it
  // is tested. A given seed makes the sequence of match seeds repeatable.
  explicit Impl(const RelayOptions& o) : options(o), acceptor(ioc), sweepTimer(ioc) {
    beast::error_code ec;
    auto address = asio::ip::make_address(o.bind, ec);
    if (ec) throw std::runtime_error("flail relay: \"" + o.bind + "\" is not an IP address");
    tcp::endpoint at(address, o.port);
    acceptor.open(at.protocol(), ec);
    if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(at, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) throw std::runtime_error("flail relay: cannot listen on " + o.bind + ":" + std::to_string(o.port) + ": " + ec.message());
    if (o.seed) random.seed(*o.seed);
    else random.seed(std::random_device{}() ^ uint64_t(Clock::now().time_since_epoch().count()));
  }

  void accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
      if (ec) {
        // A failed accept does not end the loop unless the acceptor itself is closed.
        if (acceptor.is_open()) accept();
        return;
      }
      // Two seats a room and a few greeting: past that, a new connection is closed unread.
      if (connections >= int64_t(options.maxRooms) * 2 + 64) {
        ++refused;
        beast::error_code ignored;
        socket.close(ignored);
      } else {
        // Inputs are tiny and frequent; without this TCP could hold them back to merge them, which
        // would add delay to each frame.
        socket.set_option(tcp::no_delay(true), ec);
        auto s = std::make_shared<Session>(*this, std::move(socket));
        sessions.push_front(s);
        // Needed before start(), because finish() erases the session through it.
        s->self = sessions.begin();
        ++connections;
        s->start();
      }
      accept();
    });
  }

  // The first message must be a hello of the right version. A second hello falls into the default
  // case below and is refused.
  void handle(Session& s, const net::Message& m, const std::string& bytes) {
    if (!s.hello) {
      if (m.type != net::Type::Hello) return s.refuse(net::Refusal::Malformed, "hello first");
      if (m.version != net::kProtocolVersion) return s.refuse(net::Refusal::Version, "protocol version " + std::to_string(m.version));
      return join(s, m);
    }
    auto it = rooms.find(s.code);
    if (it == rooms.end() || s.seat < 0) return s.refuse(net::Refusal::Malformed, "no room");
    Room& room = it->second;
    switch (m.type) {
      case net::Type::Input:
        if (!room.started) return s.refuse(net::Refusal::Malformed, "input before the start");
        // Inputs must come without gaps or repeats. With a delay of 3 the first one accepted is
        // frame 3, then 4; a 5 in place of the 4 is refused.
        if (m.frame != s.nextFrame) return s.refuse(net::Refusal::Malformed, "input for frame " + std::to_string(m.frame) + ", not " + std::to_string(s.nextFrame));
        ++s.nextFrame;
        break;
      case net::Type::Hash:
        if (!room.started) return s.refuse(net::Refusal::Malformed, "hash before the start");
        // A hash must be for the last frame of an interval, newer than the seat's previous hash,
        // and for a frame whose input that seat has already sent.
        if ((m.frame + 1) % net::kHashEvery != 0 || int64_t(m.frame) <= s.lastHash || m.frame >= s.nextFrame)
          return s.refuse(net::Refusal::Malformed, "hash for frame " + std::to_string(m.frame));
        s.lastHash = m.frame;
        break;
      default: return s.refuse(net::Refusal::Malformed, "unexpected message");
    }
    // Only messages that passed the checks count as activity; a refused one does not keep the room
    // from going idle.
    room.last = Clock::now();
    if (auto other = room.seats[1 - s.seat].lock()) {
      other->send(bytes);
      ++forwarded;
    }
  }

  void join(Session& s, const net::Message& m) {
    auto it = rooms.find(m.code);
    if (it == rooms.end()) {
      // The limit applies only to a new code, so a second player can still join when the relay is
      // full of rooms.
      if (int64_t(rooms.size()) >= options.maxRooms) return s.refuse(net::Refusal::Busy, "as many rooms as allowed");
      it = rooms.emplace(m.code, Room{}).first;
      roomCount = int64_t(rooms.size());
      it->second.fingerprint = m.fingerprint;
      it->second.arena = m.arena;
    }
    Room& room = it->second;
    int free = -1;
    for (int i = 0; i < 2 && free < 0; ++i)
      if (room.seats[i].expired()) free = i;
    // A started room is refused even when a seat is free, because a newcomer would lack the frames
    // already played.
    if (free < 0 || room.broken || room.started) return s.refuse(net::Refusal::RoomFull, "room " + std::to_string(m.code) + " is full");
    const bool alone = room.seats[0].expired() && room.seats[1].expired();
    if (alone) {  // the first seat of the room sets its build and arena
      room.fingerprint = m.fingerprint;
      room.arena = m.arena;
    } else if (room.fingerprint != m.fingerprint) {
      return s.refuse(net::Refusal::Mismatch, "the other seat runs another build");
    }
    // Set only after the last refusal above. A session turned away still has code -1, so its
    // leave() cannot disturb the room it asked for.
    s.hello = true;
    s.code = m.code;
    s.seat = free;
    room.seats[free] = s.shared_from_this();
    room.last = Clock::now();
    if (alone) {
      net::Message seated;
      seated.type = net::Type::Seated;
      seated.seat = uint8_t(free);
      s.send(net::encode(seated));
      return;
    }
    room.started = true;
    ++matches;
    // One message serves both seats, so seed, arena and delay are the same for each; only the seat
    // number changes in the loop.
    net::Message start;
    start.type = net::Type::Start;
    start.seed = random();
    start.arena = room.arena;
    start.delay = uint8_t(options.inputDelay);
    for (int i = 0; i < 2; ++i)
      if (auto p = room.seats[i].lock()) {
        p->nextFrame = uint32_t(options.inputDelay);  // the first frames are played with no input
        start.seat = uint8_t(i);
        p->send(net::encode(start));
      }
  }

  // The session leaves its room: the other seat hears of it once a match began.
  void leave(Session& s) {
    if (s.code < 0) return;
    auto it = rooms.find(s.code);
    const int seat = s.seat;
    // Cleared first, so a second call, say from finish() after refuse(), returns at once.
    s.code = -1;
    s.seat = -1;
    if (it == rooms.end() || seat < 0) return;
    Room& room = it->second;
    room.seats[seat].reset();
    auto other = room.seats[1 - seat].lock();
    if (!other) {
      // The last one out removes the room, and its code can then be used for a new match.
      rooms.erase(it);
      roomCount = int64_t(rooms.size());
      return;
    }
    if (room.started) {
      room.broken = true;
      net::Message gone;
      gone.type = net::Type::Gone;
      gone.left = s.saidGoodbye ? 1 : 0;
      // This must stay the last step: send() can drop the other seat, whose own leave() then
      // erases the room that the reference points to.
      other->send(net::encode(gone));
    }
  }

  void sweep() {
    sweepTimer.expires_after(kSweep);
    sweepTimer.async_wait([this](beast::error_code ec) {
      if (ec) return;
      const Clock::time_point now = Clock::now();
      // Collected first and acted on after the loops, because refuse() and drop() change the very
      // lists being walked.
      std::vector<std::shared_ptr<Session>> late, idle;
      for (auto& w : sessions)
        if (auto s = w.lock(); s && !s->hello && !s->closing && seconds(now - s->born) > options.helloSeconds)
          late.push_back(s);
      for (auto& [code, room] : rooms)
        if (seconds(now - room.last) > options.idleSeconds)
          for (auto& w : room.seats)
            if (auto s = w.lock()) idle.push_back(s);
      // A connection still in its handshake cannot be sent a message, so it is cut without one.
      for (auto& s : late) s->open ? s->refuse(net::Refusal::Malformed, "no hello") : s->drop();
      for (auto& s : idle) s->refuse(net::Refusal::Idle, "the room was idle");
      sweep();
    });
  }

  RelayOptions options;
  // Declared ahead of the acceptor and the timer, which are built on it and must be destroyed
  // before it. The 1 tells Asio to expect a single thread.
  asio::io_context ioc{1};
  tcp::acceptor acceptor;
  asio::steady_timer sweepTimer;
  std::list<std::weak_ptr<Session>> sessions;
  std::unordered_map<int, Room> rooms;
  std::mt19937_64 random;
  // Atomic so that stats() can be called from another thread while the relay runs. roomCount
  // mirrors rooms.size(), as the map itself must not be read from outside.
  std::atomic<int64_t> connections{0}, roomCount{0}, forwarded{0}, refused{0}, matches{0};
};

RelayServer::RelayServer(const RelayOptions& options) : impl_(std::make_unique<Impl>(options)) {}

RelayServer::~RelayServer() {
  stop();
}

// Asks the socket and not the options, so with port 0 it gives the port the system picked.
uint16_t RelayServer::port() const { return impl_->acceptor.local_endpoint().port(); }

void RelayServer::run(bool stopOnSignals) {
  // Clears the stopped state an earlier stop() left, without which ioc.run() would return at once.
  impl_->ioc.restart();
  asio::signal_set signals(impl_->ioc);
  if (stopOnSignals) {
    signals.add(SIGINT);
    signals.add(SIGTERM);
    signals.async_wait([this](beast::error_code ec, int) {
      if (!ec) stop();
    });
  }
  impl_->accept();
  impl_->sweep();
  // Blocks until stop(), since accept() and sweep() keep renewing their work.
  impl_->ioc.run();
  // Stopped: every connection goes with the relay.
  for (auto& w : impl_->sessions)
    if (auto s = w.lock()) {
      // Handlers no longer run at this point, so a polite close could not complete and the sockets
      // are closed directly.
      beast::error_code ec;
      beast::get_lowest_layer(s->ws).socket().close(ec);
    }
}

// Makes ioc.run() return as soon as it can, leaving queued messages unsent. Asio allows the call
// from another thread.
void RelayServer::stop() { impl_->ioc.stop(); }

// The counters are read one after another, so while the relay runs they need not belong to the
// same moment.
RelayStats RelayServer::stats() const {
  RelayStats s;
  s.connections = impl_->connections;
  s.rooms = impl_->roomCount;
  s.forwarded = impl_->forwarded;
  s.refused = impl_->refused;
  s.matches = impl_->matches;
  return s;
}

// Returns 0 after a stop by signal and 2 when the relay cannot start or fails. The port is printed
// with a flush, so a program reading the output sees it at once.
int runRelayCommand(const RelayOptions& options, std::ostream& out, std::ostream& err) {
  try {
    RelayServer relay(options);
    out << "flail relay: listening on " << options.bind << ":" << relay.port() << std::endl;
    relay.run(true);
    return 0;
  } catch (const std::exception& e) {
    err << e.what() << "\n";
    return 2;
  }
}

}  // namespace flail

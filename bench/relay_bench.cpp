// The relay on loopback: how many input messages a second one room passes from seat to seat
// (each iteration sends a batch one way and reads it at the other end), and what a room costs
// the relay in memory (resident memory of a relay process, before and after rooms are opened).
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/relay.h"
#include "engine/net/relay_protocol.h"

namespace {

namespace beast = boost::beast;
namespace asio = boost::asio;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace flail;

struct Client {
  Client(asio::io_context& ioc, uint16_t port) : ws(ioc) {
    beast::get_lowest_layer(ws).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port));
    ws.handshake("127.0.0.1", "/");
    ws.binary(true);
  }
  void send(const net::Message& m) { ws.write(asio::buffer(net::encode(m))); }
  net::Message next() {
    beast::flat_buffer b;
    ws.read(b);
    return *net::decode(beast::buffers_to_string(b.data()));
  }
  websocket::stream<beast::tcp_stream> ws;
};

struct Room {
  Room(asio::io_context& ioc, uint16_t port, uint16_t code) : a(ioc, port), b(ioc, port) {
    a.send(net::hello(1, code, 1));
    a.next();
    b.send(net::hello(1, code, 1));
    a.next();
    b.next();
  }
  Client a, b;
};

void BM_RelayForward(benchmark::State& state) {
  RelayOptions o;
  o.ratePerSecond = 1e9;  // the benchmark is the flood
  o.burst = 1e9;
  RelayServer relay(o);
  std::thread serving([&] { relay.run(); });
  {
    asio::io_context ioc;
    Room room(ioc, relay.port(), 1);
    const int batch = int(state.range(0));
    uint32_t frame = net::kInputDelay;
    for (auto _ : state) {
      for (int i = 0; i < batch; ++i) room.a.send(net::input(frame + uint32_t(i), 1, 2, 0));
      for (int i = 0; i < batch; ++i) benchmark::DoNotOptimize(room.b.next());
      frame += uint32_t(batch);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * batch);
  }
  relay.stop();
  serving.join();
}
BENCHMARK(BM_RelayForward)->Arg(1)->Arg(64)->UseRealTime();

long residentKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// A relay process of its own, so its resident memory is its rooms' and nothing of the clients'.
void BM_RelayMemoryPerRoom(benchmark::State& state) {
  const int rooms = int(state.range(0));
  for (auto _ : state) {
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return state.SkipWithError("pipe");
    pid_t child = fork();
    if (child == 0) {
      close(pipeFd[0]);
      RelayOptions o;
      o.maxRooms = rooms;
      RelayServer relay(o);
      uint16_t port = relay.port();
      if (write(pipeFd[1], &port, sizeof port) != sizeof port) _exit(1);
      close(pipeFd[1]);
      relay.run();
      _exit(0);
    }
    close(pipeFd[1]);
    uint16_t port = 0;
    if (read(pipeFd[0], &port, sizeof port) != sizeof port) return state.SkipWithError("no relay");
    close(pipeFd[0]);
    asio::io_context ioc;
    {  // one room first, so what every relay has (the first connection's buffers) is not counted
      Room warm(ioc, port, 9999);
      warm.a.send(net::input(net::kInputDelay, 0, 0, 0));
      warm.b.next();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const long before = residentKiB(child);
      std::vector<std::unique_ptr<Room>> open;
      for (int i = 0; i < rooms - 1; ++i) {
        open.push_back(std::make_unique<Room>(ioc, port, uint16_t(i)));
        open.back()->a.send(net::input(net::kInputDelay, 0, 0, 0));
        open.back()->b.next();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      const long after = residentKiB(child);
      state.counters["bytes_per_room"] = double(after - before) * 1024.0 / double(rooms - 1);
      state.counters["relay_KiB"] = double(after);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
}
BENCHMARK(BM_RelayMemoryPerRoom)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

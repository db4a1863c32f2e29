// Two ENet transports on 127.0.0.1 in one process, host and client, serviced in turn.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/session_transport.h"

namespace {

struct Pair {
  Pair() {
    const uint16_t port = uint16_t(21000 + getpid() % 20000 * 2 % 40000);
    host = MakeEnetTransport(port);
    client = MakeEnetTransport(port);
    CSessionInfo description;
    description.name = "Bench";
    ok = host->Host(description, "Host");
    if (!ok) return;
    client->SetAddress("127.0.0.1");
    std::vector<CSessionInfo> found;
    for (int i = 0; i < 500 && found.empty(); ++i) {
      found = client->FindSessions();
      Drain(*host);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (found.empty()) {
      ok = false;
      return;
    }
    std::atomic<bool> done{false};
    std::thread pump([&] {
      while (!done) {
        Drain(*host);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
    ok = client->Join(found[0], "Client");
    done = true;
    pump.join();
    Drain(*host);
  }
  static size_t Drain(ISessionTransport& transport) {
    size_t messages = 0;
    CSessionPacket packet;
    while (transport.Receive(packet)) messages += packet.kind == CSessionPacket::Message;
    return messages;
  }

  std::unique_ptr<ISessionTransport> host;
  std::unique_ptr<ISessionTransport> client;
  bool ok = false;
};

}  // namespace

// 10,000 messages of 100 bytes from the client to the host, until the last has arrived. Goal: under
// 200 ms.
static void BM_TenThousandMessages(benchmark::State& state) {
  Pair pair;
  if (!pair.ok) {
    state.SkipWithError("no session on the loopback");
    return;
  }
  const std::vector<uint8_t> message(100, 0x5A);
  for (auto _ : state) {
    size_t arrived = 0;
    for (int i = 0; i < 10000; ++i) {
      pair.client->Send(0, message.data(), message.size());
      if (i % 100 != 99) continue;
      arrived += Pair::Drain(*pair.host);
      Pair::Drain(*pair.client);
    }
    while (arrived < 10000) {
      arrived += Pair::Drain(*pair.host);
      Pair::Drain(*pair.client);
    }
  }
}
BENCHMARK(BM_TenThousandMessages)->Unit(benchmark::kMillisecond)->Iterations(5);

// A message of 24 bytes to the host and its answer back. Goal: a median under 1 ms.
static void BM_RoundTrip24(benchmark::State& state) {
  Pair pair;
  if (!pair.ok) {
    state.SkipWithError("no session on the loopback");
    return;
  }
  const std::vector<uint8_t> message(24, 0x24);
  const uint32_t clientId = pair.client->LocalPlayerId();
  for (auto _ : state) {
    pair.client->Send(0, message.data(), message.size());
    while (Pair::Drain(*pair.host) == 0) {
    }
    pair.host->Send(clientId, message.data(), message.size());
    while (Pair::Drain(*pair.client) == 0) {
    }
  }
}
BENCHMARK(BM_RoundTrip24)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

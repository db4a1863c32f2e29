// Two ENet transports on 127.0.0.1 in one process, host and client, serviced in turn.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "events/chat_event.h"
#include "events/event_catalogue.h"
#include "events/event_factory.h"
#include "events/event_hooks.h"
#include "events/net_message.h"
#include "events/net_transport.h"
#include "events/scheduler.h"
#include "net/scenario_transfer.h"
#include "platform/session_transport.h"
#include "ui/chat_window.h"

namespace {

// The constructor hosts a session, finds it from the client and joins it. Test ok before using the
// transports: it is false when any of those steps failed.
struct Pair {
  Pair() {
    // The doubled remainder is even and below 40000, so the port lies from 21000 to 60998 and fits
    // 16 bits. Process 30001 gives 10001 * 2 = 20002, hence port 41002; both ends must be made
    // with the same one.
    const uint16_t port = uint16_t(21000 + getpid() % 20000 * 2 % 40000);
    host = MakeEnetTransport(port);
    client = MakeEnetTransport(port);
    CSessionInfo description;
    description.name = "Bench";
    ok = host->Host(description, "Host");
    if (!ok) return;
    client->SetAddress("127.0.0.1");
    std::vector<CSessionInfo> found;
    // The host is drained between searches because it can answer only while it is serviced, and
    // nothing else services it yet. The search gives up after 500 tries, at least a second of
    // sleeping.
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
    // Join holds this thread until it returns, so a second thread keeps the host serviced
    // meanwhile. That thread has the host to itself until pump.join(), after which this one may
    // touch it again.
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
  // Empties the queue and returns how many packets were messages. Other kinds are taken off
  // uncounted and payloads are discarded, so it suits only callers that need the number.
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
      // Both ends are drained after sends 99, 199 and so on to 9999, a hundred times an iteration,
      // which mixes servicing with sending instead of queueing all 10,000 first.
      if (i % 100 != 99) continue;
      arrived += Pair::Drain(*pair.host);
      Pair::Drain(*pair.client);
    }
    // Waiting for the full count also keeps late messages out of the next iteration, whose own
    // count starts at zero.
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
    // Spins without sleeping, since a pause of a millisecond would swamp the round trip being
    // timed.
    while (Pair::Drain(*pair.host) == 0) {
    }
    pair.host->Send(clientId, message.data(), message.size());
    while (Pair::Drain(*pair.client) == 0) {
    }
  }
}
// The goal is set on the median, which the library works out over repetitions, so five are run and
// only their aggregates reported.
BENCHMARK(BM_RoundTrip24)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

namespace {

// One side of the pair as the event system sees a session: the host in record 0, the client in 1.
class PairSide : public INetTransport {
public:
  PairSide(ISessionTransport& transport, ISessionTransport& host, ISessionTransport& client)
      : transport_(transport) {
    // Both sides fill the same two records, so an index means the same player whichever transport
    // this side sends through.
    players_[0].id = host.LocalPlayerId();
    players_[1].id = client.LocalPlayerId();
  }
  bool SendToAll(const uint8_t* bytes, size_t count) override { return transport_.Send(0, bytes, count); }
  bool SendToPlayer(uint32_t player, const uint8_t* bytes, size_t count) override {
    return transport_.Send(player, bytes, count);
  }
  // Skips packets that are not messages and stops at the first that is. False means the queue ran
  // empty, with message and sender left untouched.
  bool Receive(std::vector<uint8_t>& message, uint32_t& sender) override {
    CSessionPacket packet;
    while (transport_.Receive(packet))
      if (packet.kind == CSessionPacket::Message) {
        message = std::move(packet.bytes);
        sender = packet.player;
        return true;
      }
    return false;
  }
  uint32_t OwnPlayerId() const override { return transport_.LocalPlayerId(); }
  uint32_t HostPlayerId() const override { return players_[0].id; }
  bool IsHost() const override { return transport_.IsHost(); }
  bool IsActive() const override { return true; }
  uint32_t PlayerCount() const override { return 2; }
  CNetPlayer& Player(uint32_t index) override { return players_[index % MaxPlayers]; }
  int32_t FindPlayer(uint32_t id) const override {
    for (uint32_t i = 0; i < 2; ++i)
      if (players_[i].id == id) return int32_t(i);
    return -1;
  }

  // Puts this side in the seat of the event system, in its own folder.
  void Seat(const std::filesystem::path& folder) {
    // The working directory and the hooks belong to the whole process, so seating one side unseats
    // the other. The hooks capture this, so they must be reset or reseated before the object goes.
    std::filesystem::current_path(folder);
    CEventHooks& hooks = EventHooks();
    hooks.sessionExists = [] { return true; };
    hooks.sessionActive = [] { return true; };
    hooks.sessionIsHost = [this] { return IsHost(); };
    hooks.sendToAll = [this](CNetMessage& message) { SendEventMessage(*this, message); };
  }
  // The events rebuilt from what waits.
  std::vector<std::unique_ptr<CQZEvent>> Take() {
    std::vector<std::unique_ptr<CQZEvent>> events;
    std::vector<uint8_t> bytes;
    uint32_t sender = 0;
    // A message that does not attach or yields no event is dropped without ending the loop.
    while (Receive(bytes, sender)) {
      CNetMessage message;
      if (!message.Attach(bytes.data(), bytes.size(), sender)) continue;
      if (auto event = CreateEventFromMessage(message)) events.push_back(std::move(event));
    }
    return events;
  }

private:
  ISessionTransport& transport_;
  CNetPlayer players_[MaxPlayers];
};

}  // namespace

// A 2 MB game file, uncompressed, from the host's sender to the client's receiver, each packet after
// the acknowledgement of the one before, until the sender is done. Goal: under 1 s.
static void BM_GameFileTransfer2MB(benchmark::State& state) {
  Pair pair;
  if (!pair.ok) {
    state.SkipWithError("no session on the loopback");
    return;
  }
  namespace fs = std::filesystem;
  const fs::path previous = fs::current_path();
  const fs::path root = fs::temp_directory_path() / ("vordane_net_bench_" + std::to_string(getpid()));
  for (const char* side : {"host", "client"}) fs::create_directories(root / side / "scenarios");
  std::string bytes(2 << 20, '\0');
  // Keeping bits 13 to 20 of the product gives a varied but repeatable pattern: byte 0 is 0 and
  // byte 1 is 324027 % 256 = 187.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 2654435761u) >> 13);
  // The temporary stream closes at the end of the statement, so the file is written out before the
  // sender is made.
  std::ofstream(root / "host" / "scenarios" / "game.qzg", std::ios::binary) << bytes;
  PairSide host(*pair.host, *pair.host, *pair.client);
  PairSide client(*pair.client, *pair.host, *pair.client);
  for (auto _ : state) {
    CScenarioReceiver receiver(client);
    client.Seat(root / "client");
    receiver.Expect("scenarios\\game");
    host.Seat(root / "host");
    auto sender = std::make_unique<CScenarioSender>(host, "scenarios\\game", 1, false);
    // Both sides share one scheduler, so each flush comes before the seat changes; later,
    // sendToAll in the hooks would be the other side's.
    GetScheduler().FlushNetworkOut();
    while (sender) {
      client.Seat(root / "client");
      for (auto& event : client.Take()) receiver.HandleEvent(*event);
      GetScheduler().FlushNetworkOut();
      host.Seat(root / "host");
      // Dropping the sender when it returns 1 ends the outer loop. The null test covers events
      // left in the same batch.
      for (auto& event : host.Take())
        if (sender && sender->HandleEvent(*event) == 1) sender.reset();
      GetScheduler().FlushNetworkOut();
    }
    GetScheduler().Clear();
    if (fs::file_size(root / "client" / "scenarios" / "game.qzg") != bytes.size()) state.SkipWithError("file differs");
  }
  // Leaves the host's folder before deleting the tree around it, then clears the hooks, whose
  // lambdas point to the two local sides.
  fs::current_path(previous);
  fs::remove_all(root);
  EventHooks() = CEventHooks();
}
BENCHMARK(BM_GameFileTransfer2MB)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1,000 chat lines of 256 characters sent by the client's transport, each rebuilt on the host and shown by
// its chat display, named after the client's record. Goal: under 200 ms.
static void BM_ThousandChatLinesIntoTheDisplay(benchmark::State& state) {
  Pair pair;
  if (!pair.ok) {
    state.SkipWithError("no session on the loopback");
    return;
  }
  PairSide host(*pair.host, *pair.host, *pair.client);
  host.Player(1).name = "Client";
  host.Player(1).country = 1280;
  const std::string text(256, 'c');
  const CChatEvent line(text.c_str(), 1, CObjectId(ObjectKind::Country, 1278));
  // Encoded once outside the timed loop, so the iterations pay for sending, rebuilding and showing
  // only.
  const CNetMessage message(line);
  for (auto _ : state) {
    // A new display for each iteration keeps earlier lines out of the count the wait below depends
    // on.
    CChatDisplay display([&host] { return &host; });
    for (int i = 0; i < 1000; ++i) {
      pair.client->Send(0, message.GetBuffer(), message.GetByteCount());
      if (i % 100 != 99) continue;
      Pair::Drain(*pair.client);
      for (auto& event : host.Take()) display.HandleEvent(*event);
    }
    while (display.GetLines().size() < 1000) {
      Pair::Drain(*pair.client);
      for (auto& event : host.Take()) display.HandleEvent(*event);
    }
  }
}
BENCHMARK(BM_ThousandChatLinesIntoTheDisplay)->Unit(benchmark::kMillisecond)->Iterations(5);

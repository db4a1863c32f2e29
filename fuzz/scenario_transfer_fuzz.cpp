// The game-file transfer fed sizes, packets and acknowledgements from the host and from anyone else:
// a client (player 100, record 0; the host is player 101) that asked for "scenarios\game", and a host's
// sender of a game file to record 2. Only what the sender gate lets through reaches them. The client
// never holds a partial archive outside a transfer, and never counts more than it was told; the host's packets carry 1 to 2,048 bytes
// of its file, in order, and never more than its size.
//
// The input: a 16-bit length and that many bytes of the host's game file, then messages as a sender
// byte (its low 2 bits: player 100 + n), a kind byte (271, 272, 273 and a new request), a record
// index byte, a 32-bit size word (two 16-bit words), a 16-bit count and up to 64 bytes of data.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/net_message.h"
#include "events/net_transport.h"
#include "events/scheduler.h"
#include "events/sender_gate.h"
#include "events/transfer_events.h"
#include "events/value_event.h"
#include "fuzz_support.h"
#include "net/scenario_transfer.h"

namespace {

class FuzzSession : public INetTransport {
public:
  explicit FuzzSession(bool host) : host_(host) {
    for (uint32_t i = 0; i < 4; ++i) players_[i].id = 100 + i;
  }
  bool SendToAll(const uint8_t* bytes, size_t count) override {
    sent.emplace_back(bytes, bytes + count);
    return true;
  }
  bool SendToPlayer(uint32_t, const uint8_t* bytes, size_t count) override { return SendToAll(bytes, count); }
  bool Receive(std::vector<uint8_t>&, uint32_t&) override { return false; }
  uint32_t OwnPlayerId() const override { return host_ ? 101 : 100; }
  uint32_t HostPlayerId() const override { return 101; }
  bool IsHost() const override { return host_; }
  bool IsActive() const override { return true; }
  uint32_t PlayerCount() const override { return 4; }
  CNetPlayer& Player(uint32_t index) override { return players_[index % MaxPlayers]; }
  int32_t FindPlayer(uint32_t id) const override { return id >= 100 && id < 104 ? int32_t(id - 100) : -1; }

  std::vector<std::vector<uint8_t>> sent;

private:
  bool host_;
  CNetPlayer players_[MaxPlayers];
};

void Seat(FuzzSession& session) {
  CEventHooks& hooks = EventHooks();
  hooks = CEventHooks();
  hooks.sessionExists = [] { return true; };
  hooks.sessionActive = [] { return true; };
  hooks.sessionIsHost = [&session] { return session.IsHost(); };
  hooks.sendToAll = [&session](CNetMessage& message) { SendEventMessage(session, message); };
}

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t offset) {
  return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
         uint32_t(bytes[offset + 3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  FuzzBytes input(data, size);
  const std::string game(input.Take(input.Word()));
  const std::string old = "the client's old copy";
  run.Write("scenarios/game.qzg", old);
  run.Write("scenarios/sent.qzg", game);
  GetScheduler().Clear();
  TransferDisplay() = CTransferDisplay();

  FuzzSession client(false);
  FuzzSession host(true);
  CScenarioReceiver receiver(client);
  Seat(client);
  FUZZ_CHECK(receiver.Expect("scenarios\\game"));
  Seat(host);
  auto sender = std::make_unique<CScenarioSender>(host, "scenarios\\sent", 2, false);
  FUZZ_CHECK(sender->GetSize() == game.size());
  GetScheduler().FlushNetworkOut();
  std::string forwarded;

  while (!input.Empty()) {
    const uint32_t from = 100 + (input.Byte() & 3);
    const uint8_t kind = input.Byte() & 3;
    const uint32_t index = input.Byte();
    const uint32_t low = input.Word();
    const uint32_t length = low | uint32_t(input.Word()) << 16;
    const uint16_t count = input.Word();
    const std::string_view bytes = input.Take(64);
    if (kind == 3) {
      Seat(client);
      receiver.Expect("scenarios\\game");
      continue;
    }
    std::unique_ptr<CQZEvent> event;
    if (kind == 0) {
      event = std::make_unique<CInitPacketEvent>(BroadcastObjectId, index, length);
    } else if (kind == 1) {
      auto packet = std::make_unique<CPacketEvent>(
          index, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
      packet->GetData().count = count;
      event = std::move(packet);
    } else {
      auto ack = std::make_unique<CValueEvent>(_CQZEVT_PACKET_RECIVED_, BroadcastObjectId);
      ack->GetData().value = index;
      event = std::move(ack);
    }
    event->senderPlayer = from;

    Seat(client);
    if (from != client.OwnPlayerId() && AcceptFromSender(*event, client)) {
      const uint32_t answer = uint32_t(receiver.HandleEvent(*event));
      FUZZ_CHECK(answer == (kind == 2 ? 0u : 3u));
    }
    FUZZ_CHECK(receiver.GetReceived() <= receiver.GetSize() && receiver.GetSize() <= CScenarioReceiver::MaxSize);
    FUZZ_CHECK(receiver.GetPercent() <= 100);
    FUZZ_CHECK(receiver.IsReceiving() || !run.Exists("scenarios/game.bz2"));
    FUZZ_CHECK(!run.Exists("scenarios/game.qzg.part"));
    GetScheduler().FlushNetworkOut();

    Seat(host);
    if (sender && from != host.OwnPlayerId() && AcceptFromSender(*event, host)) {
      host.sent.clear();
      const int answer = sender->HandleEvent(*event);
      GetScheduler().FlushNetworkOut();
      if (answer == 1) {
        FUZZ_CHECK(sender->GetSent() == sender->GetSize());
        sender.reset();
      }
      for (const std::vector<uint8_t>& message : host.sent) {
        FUZZ_CHECK(message.size() >= 4 + 2076 && U32At(message, 4) == _CQZEVT_PACKET_);
        const uint32_t n = U32At(message, 4 + 2072);
        FUZZ_CHECK(n >= 1 && n <= 2048 && U32At(message, 4 + 2068) == 2);
        forwarded.append(reinterpret_cast<const char*>(message.data()) + 24, n);
      }
      FUZZ_CHECK(forwarded.size() <= game.size() && game.compare(0, forwarded.size(), forwarded) == 0);
    }
    GetScheduler().Clear();
  }
  if (!receiver.IsReceiving() && run.Exists("scenarios/game.qzg")) {
    FUZZ_CHECK(!run.Exists("scenarios/game.bz2"));
  }
  EventHooks() = CEventHooks();
  return 0;
}

// Messages from the other machines of a network game, as the session hands them over: each is taken
// apart by CNetMessage::Attach and rebuilt by CreateEventFromMessage, then ReceiveEventMessages queues
// the whole batch and the scheduler runs what was rebuilt, on a host or a client of a game that runs or
// not. A message is taken exactly when its length word fits the bytes that came; a rebuilt event
// carries its sender and the flags of a received event; whatever this machine sends on is well formed.
// An inheritance is also read back as the share its heir's handler reads: all of its handles, or none
// when its counts do not add up. A player's record that passes is taken into a player table as the
// set-up screens take it, and the table's session answers the loaded and start messages in the
// broadcast chain: it never holds more than 32 records nor a name over 63 bytes. Every rebuilt event is
// also offered to a pause window and a chat display, as the main interface offers them: a chat line
// shows at most its sender's name and 256 bytes of text.
//
// The input: one byte of setup (bit 0 host, bit 1 game running, bit 2 game started), then messages as
// a sender byte, a 16-bit length and that many bytes (fewer at the end of the input).

#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "character/character_summary.h"
#include "core/logs.h"
#include "core/object_id.h"
#include "core/registry.h"
#include "events/event_catalogue.h"
#include "events/event_factory.h"
#include "events/event_header.h"
#include "events/event_hooks.h"
#include "events/event_router.h"
#include "events/game_clock.h"
#include "events/net_message.h"
#include "events/net_transport.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "events/sender_gate.h"
#include "events/session_receiver.h"
#include "events/setup_events.h"
#include "fuzz_support.h"
#include "net/net_session.h"
#include "ui/chat_window.h"
#include "ui/pause_request_window.h"
#include "platform/timer.h"

namespace {

class FuzzSession : public INetTransport {
public:
  explicit FuzzSession(bool host) : host_(host) {}

  bool SendToAll(const uint8_t* bytes, size_t count) override {
    sent.emplace_back(bytes, bytes + count);
    return true;
  }
  bool SendToPlayer(uint32_t, const uint8_t* bytes, size_t count) override { return SendToAll(bytes, count); }
  bool Receive(std::vector<uint8_t>& message, uint32_t& sender) override {
    if (inbox.empty()) return false;
    sender = inbox.front().first;
    message = std::move(inbox.front().second);
    inbox.pop_front();
    return true;
  }
  uint32_t OwnPlayerId() const override { return 100; }
  // On a client the host is player 101, whom the input can speak for.
  uint32_t HostPlayerId() const override { return host_ ? 100 : 101; }
  bool IsHost() const override { return host_; }
  bool IsActive() const override { return true; }
  uint32_t PlayerCount() const override { return 4; }
  CNetPlayer& Player(uint32_t index) override { return players_[index % MaxPlayers]; }
  // Players 100 to 103 hold the records 0 to 3.
  int32_t FindPlayer(uint32_t id) const override { return id >= 100 && id < 104 ? int32_t(id - 100) : -1; }

  std::deque<std::pair<uint32_t, std::vector<uint8_t>>> inbox;
  std::vector<std::vector<uint8_t>> sent;

private:
  bool host_;
  CNetPlayer players_[MaxPlayers];
};

void ResetEventSystem() {
  EventHooks() = CEventHooks();
  GetScheduler().Clear();
  DestroyIdRegistries();
  ObjectTables() = CObjectTables();
  ResetIdRegistries(NullObjectId, 0);
}

// Attach, the factory and the sender gate on one message; answers whether an event came of it that the
// session takes.
bool Rebuild(const std::vector<uint8_t>& bytes, uint32_t sender, const INetTransport& session, CNetSession& table,
             CPauseRequestWindow& pause, CChatDisplay& chat) {
  CNetMessage message;
  const bool attached = message.Attach(bytes.data(), bytes.size(), sender);
  const size_t length = bytes.size() >= 2 ? size_t(bytes[0] | bytes[1] << 8) : 0;
  const bool fits = bytes.size() >= CNetMessage::PayloadOffset + sizeof(CEventHeader) && length + 2 <= bytes.size() &&
                    length + 2 >= CNetMessage::PayloadOffset + sizeof(CEventHeader);
  FUZZ_CHECK(attached == fits);
  if (!attached) {
    FUZZ_CHECK(message.GetBuffer() == nullptr && CreateEventFromMessage(message) == nullptr);
    return false;
  }
  FUZZ_CHECK(message.GetLength() == length && message.GetSize() == length - 2);
  FUZZ_CHECK(message.senderPlayer == sender);
  const std::unique_ptr<CQZEvent> event = CreateEventFromMessage(message);
  if (!event) return false;
  FUZZ_CHECK(event->GetType() == message.GetType());
  FUZZ_CHECK(event->senderPlayer == sender);
  FUZZ_CHECK(event->sendFlag == 0 && event->executeFlag == 1 && event->copyFlag == 1);
  if (event->GetType() == _CQZEVT_INHERIT_) {
    const CCharacterSummary share(*event);
    const uint32_t handles = share.GetTitles().Count() + share.GetClaims().Count() + share.GetWars().Count();
    const uint32_t sent = uint32_t(event->GetPayload()[68] | event->GetPayload()[69] << 8);
    FUZZ_CHECK(handles == 0 || handles == sent);
    FUZZ_CHECK(share.GetPayloadSize() == 8 * handles);
  }
  pause.HandleEvent(*event);
  chat.HandleEvent(*event);
  for (const CChatDisplay::Line& line : chat.GetLines()) FUZZ_CHECK(line.text.size() <= 63 + 300 + CChatDisplay::MaxText);
  if (!AcceptFromSender(*event, session)) return false;
  if (event->GetType() == _CQZEVT_PLAYER_DATA_) {
    table.ApplyPlayerData(static_cast<const CPlayerDataEvent&>(*event).GetData());
    FUZZ_CHECK(table.PlayerCount() <= INetTransport::MaxPlayers);
    for (uint32_t i = 0; i < table.PlayerCount(); ++i)
      FUZZ_CHECK(!table.Player(i).name || table.Player(i).name->size() <= 63);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  FuzzBytes input(data, size);
  const uint8_t setup = input.Byte();
  const bool host = setup & 1;

  ResetEventSystem();
  FuzzSession session(host);
  CEventHooks& hooks = EventHooks();
  hooks.sessionExists = [] { return true; };
  hooks.sessionActive = [] { return true; };
  hooks.sessionIsHost = [host] { return host; };
  hooks.sendToAll = [&session](CNetMessage& message) { SendEventMessage(session, message); };
  hooks.handlePing = [&session](uint32_t index) { HandlePing(session, index); };
  hooks.dropPlayer = [&session](uint32_t index) { DropPlayer(session, index); };
  hooks.isGameRunning = [running = (setup & 2) != 0] { return running; };
  hooks.gameStarted = [started = (setup & 4) != 0] { return started; };
  FUZZ_CHECK(CreateGameClock(15, std::make_unique<NullTimer>()));
  CNetSession table(nullptr);
  hooks.sessionHandler = [&table](CQZEvent& event) { return table.HandleEvent(event); };
  {
    CEventRouter router;
    CSessionReceiver receiver;

    CPauseRequestWindow pause(nullptr);
    CChatDisplay chat([&table] { return &table; });
    uint32_t rebuilt = 0;
    while (!input.Empty()) {
      const uint32_t sender = input.Byte();
      const std::string_view bytes = input.Take(input.Word());
      std::vector<uint8_t> message(bytes.begin(), bytes.end());
      rebuilt += Rebuild(message, sender, session, table, pause, chat);
      session.inbox.emplace_back(sender, std::move(message));
    }
    // What the pause window queued or scheduled for itself is not the batch's.
    GetScheduler().Clear();

    ReceiveEventMessages(session);
    FUZZ_CHECK(session.inbox.empty());
    // The sender gate may refuse some of the rebuilt events; none is queued twice.
    FUZZ_CHECK(GetScheduler().QueueCount() <= rebuilt);
    GetScheduler().Drain();
    GetScheduler().FlushNetworkOut();
    FUZZ_CHECK(GetScheduler().NetworkOutCount() == 0);
    // What goes back on the wire: a length word that fits, padded to whole words.
    for (const std::vector<uint8_t>& bytes : session.sent) {
      FUZZ_CHECK(bytes.size() % 4 == 0 && bytes.size() >= CNetMessage::PayloadOffset + sizeof(CEventHeader));
      FUZZ_CHECK(CNetMessage::ByteCount(uint16_t(bytes[0] | bytes[1] << 8)) == bytes.size());
    }
    GetScheduler().Clear();
  }
  DestroyGameClock();
  ResetEventSystem();
  EventHooks() = CEventHooks();
  return 0;
}

// Messages from the other machines into the host's and the client's game setup screens, as the session
// hands them over: each rebuilt by CreateEventFromMessage, let through by the sender gate or not, then
// given to the screen. Two sessions of one in-process hub stand for the machines: the host Hugo (record
// 0) and the client Carl (record 1). Neither screen ever holds a path the host may not name, a client's
// START is never enabled, a host's only with two players who both have a realm, and no file is written
// outside the game folders.
//
// The input: one byte of setup (bit 0: the client's screen, else the host's), then messages as a kind
// byte (APPMSG_CHATSTRING, APPMSG_LOADGAME, APPMSG_SCENARIO, APPMSG_COUNTRY, APPSET_OPTIONS,
// _CQZEVT_PLAYER_DATA_, _CQZEVT_SESSION_REMOVED_, _CQZEVT_KICKOUT_PLAYER_, _CQZEVT_I_WANT_SCENARIO_ and
// _CQZEVT_SET_OPTIONS_ by its value modulo 10), a sender byte (modulo 3: the host, the client, a
// stranger), a 16-bit length and that many bytes of the payload after the event header.

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/shell_hooks.h"
#include "events/event_catalogue.h"
#include "events/event_factory.h"
#include "events/event_hooks.h"
#include "events/net_message.h"
#include "events/scheduler.h"
#include "events/sender_gate.h"
#include "events/simple_event.h"
#include "fuzz_support.h"
#include "gfx/control.h"
#include "gfx/screen_root.h"
#include "net/front_end.h"
#include "net/net_session.h"
#include "net/scenario_transfer.h"
#include "net/setup_screens.h"
#include "platform/session_transport.h"

namespace {

constexpr uint32_t Kinds[] = {APPMSG_CHATSTRING,         APPMSG_LOADGAME,          APPMSG_SCENARIO,
                              APPMSG_COUNTRY,            APPSET_OPTIONS,           _CQZEVT_PLAYER_DATA_,
                              _CQZEVT_SESSION_REMOVED_,  _CQZEVT_KICKOUT_PLAYER_,  _CQZEVT_I_WANT_SCENARIO_,
                              _CQZEVT_SET_OPTIONS_};

std::unique_ptr<CNetSession> Connected(const std::shared_ptr<CSessionHub>& hub) {
  auto session = std::make_unique<CNetSession>(MakeHubTransport(hub));
  session->EnumConnections();
  session->InitConnection(CNetSession::TcpIpProvider, CNetSession::InitialiseConnection, nullptr);
  return session;
}

void Seat(CNetSession& session) {
  CEventHooks& hooks = EventHooks();
  hooks.sessionExists = [] { return true; };
  hooks.sessionActive = [&session] { return session.IsActive(); };
  hooks.sessionIsHost = [&session] { return session.IsHost(); };
  hooks.sendToAll = [&session](CNetMessage& message) { SendEventMessage(session, message); };
}

// The wire form: the length word, two unused bytes, the header of an event of the type, the body.
std::vector<uint8_t> Wire(uint32_t type, std::string_view body) {
  const CSimpleEvent header(type, BroadcastObjectId);
  std::vector<uint8_t> bytes(CNetMessage::PayloadOffset);
  bytes.insert(bytes.end(), header.GetPayload(), header.GetPayload() + 20);
  bytes.insert(bytes.end(), body.begin(), body.end());
  const size_t length = bytes.size() - 2;
  bytes[0] = uint8_t(length);
  bytes[1] = uint8_t(length >> 8);
  return bytes;
}

bool OnlyGameFolders(const std::string& root) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string path = entry.path().lexically_relative(root).generic_string();
    if (entry.is_regular_file() && path.rfind("scenarios/", 0) != 0 && path.rfind("config/", 0) != 0 &&
        path.rfind("logs/", 0) != 0 && path.find('/') != std::string::npos)
      return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  FuzzBytes input(data, size);
  const bool client = input.Byte() & 1;
  CDate today;
  StartEventRun(today);
  StartDisplayOnce();
  // The ban box joins the root's windows, which outlive the screen.
  FillScreenRootSlots();
  CallHook(ShellHooks().createScreenRoot);

  std::shared_ptr<CSessionHub> hub = MakeSessionHub();
  std::unique_ptr<CNetSession> host = Connected(hub);
  FUZZ_CHECK(host->Host("Hugo"));
  host->ResetPlayers();
  host->EnumPlayers();
  std::unique_ptr<CNetSession> guest = Connected(hub);
  guest->EnumSessions();
  FUZZ_CHECK(guest->Join("Carl", 0) == 0);
  host->EnumPlayers();
  guest->EnumPlayers();
  const uint32_t senders[] = {host->OwnPlayerId(), guest->OwnPlayerId(), 999};

  CNetSession& local = client ? *guest : *host;
  std::unique_ptr<CNetSession> kept = client ? std::move(host) : std::move(guest);
  SetNetSession(client ? std::move(guest) : std::move(host));
  Seat(local);
  GetScheduler().Clear();
  {
    std::unique_ptr<CGameSetupScreen> screen;
    if (client)
      screen = std::make_unique<CClientSetupScreen>();
    else
      screen = std::make_unique<CHostSetupScreen>();
    screen->inputLock = 0;
    while (!input.Empty()) {
      const uint32_t type = Kinds[input.Byte() % std::size(Kinds)];
      const uint32_t sender = senders[input.Byte() % std::size(senders)];
      const std::vector<uint8_t> bytes = Wire(type, input.Take(input.Word()));
      CNetMessage message;
      if (!message.Attach(bytes.data(), bytes.size(), sender)) continue;
      const std::unique_ptr<CQZEvent> event = CreateEventFromMessage(message);
      if (!event || !AcceptFromSender(*event, local)) continue;
      const int answer = screen->Update(*event);
      FUZZ_CHECK(answer >= 0 && answer <= 3);
      screen->Draw(0);
      const char* path = screen->GetStartPath();
      FUZZ_CHECK(path[0] == 0 || IsTransferPath(path, std::strlen(path) + 1));
      const CControl* start = screen->GetButton(CGameSetupScreen::Start);
      if (client) FUZZ_CHECK(start->disabled);
      if (!client && !start->disabled) FUZZ_CHECK(local.PlayerCount() > 1 && screen->GetRulerSelection());
      FUZZ_CHECK(local.PlayerCount() <= CNetSession::MaxPlayers);
      GetScheduler().FlushNetworkOut();
      GetScheduler().Clear();
      // A ban or the session's end closes it: the screen is done.
      if (!local.IsActive() || answer == 1) break;
    }
    screen.reset();
  }
  FUZZ_CHECK(OnlyGameFolders(FuzzRun::GameFolder()));
  CallHook(ShellHooks().deleteScreenRoot);
  SetNetSession(nullptr);
  kept.reset();
  GetScheduler().Clear();
  EventHooks() = CEventHooks();
  CFrontEnd::Instance().Reset();
  return 0;
}

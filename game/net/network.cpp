/*
 * Keeps the program's one network object and passes its calls on to the multiplayer session. The
 * session is held outside the object and looked up at each call, so a replaced session is used
 * from the next call on. FillNetworkSlots puts the hooks in place; createNetwork then makes the
 * object and with it a session, the shell polls and updates that session, and deleteNetwork ends
 * both. Two things are worked out here rather than forwarded: how long other players have been
 * silent, and who plays a country.
 */
#include "net/network.h"

#include <algorithm>
#include <vector>

#include "app/game_hooks.h"
#include "app/shell.h"
#include "app/shell_hooks.h"
#include "core/settings.h"
#include "country/country.h"
#include "gfx/screen_root_hooks.h"
#include "net/net_session.h"
#include "platform/session_transport.h"

namespace {

// A static inside the function is made at first use, so the order in which the program's globals
// are set up does not matter.
std::unique_ptr<CNetwork>& NetworkSlot() {
  static std::unique_ptr<CNetwork> network;
  return network;
}

}  // namespace

CNetwork* GetNetwork() { return NetworkSlot().get(); }

CNetwork::CNetwork(bool noSession) {
  if (!noSession) CreateSession();
}

// Destroying this object leaves the session standing, because it is held elsewhere. Shutdown must
// be called first where both are to go, as deleteNetwork does.
CNetwork::~CNetwork() = default;

// Answers a reference so that a caller can assign another maker. It takes effect for sessions made
// afterwards.
std::function<std::unique_ptr<ISessionTransport>()>& CNetwork::MakeTransport() {
  static std::function<std::unique_ptr<ISessionTransport>()> maker;
  return maker;
}

bool CNetwork::CreateSession(std::unique_ptr<ISessionTransport> transport) {
  // A session that already exists is kept, and a transport passed in is then dropped unused.
  if (GetNetSession()) return true;
  // A transport passed in comes first, then the maker's if one is set, and the ENet one last.
  if (!transport) transport = MakeTransport() ? MakeTransport()() : MakeEnetTransport();
  SetNetSession(std::make_unique<CNetSession>(std::move(transport)));
  return true;
}

void CNetwork::Shutdown() { SetNetSession(nullptr); }

// The old session must be gone before CreateSession runs, or that call would find it and make
// nothing. The new one takes its transport from MakeTransport, even if the old one had been given
// its own.
void CNetwork::ReplaceSession() {
  if (CNetSession* session = GetNetSession()) session->Close();
  SetNetSession(nullptr);
  CreateSession();
  EnumConnections();
}

bool CNetwork::IsHost() const { return GetNetSession() && GetNetSession()->IsHost(); }

bool CNetwork::EnumConnections() { return GetNetSession() && GetNetSession()->EnumConnections(); }

bool CNetwork::InitConnection(uint32_t index, uint32_t operation, const char* address) {
  return GetNetSession() && GetNetSession()->InitConnection(index, operation, address);
}

int32_t CNetwork::EnumSessions() { return GetNetSession() ? GetNetSession()->EnumSessions() : 2; }

void CNetwork::SetSessionCount(int32_t count) {
  if (CNetSession* session = GetNetSession()) session->SetSessionCount(count);
}

int32_t CNetwork::GetSessionCount() const { return GetNetSession() ? GetNetSession()->GetSessionCount() : 0; }

bool CNetwork::HostSession(const char* name) { return GetNetSession() && GetNetSession()->Host(name); }

int32_t CNetwork::JoinSession(const char* name, int32_t index) {
  return GetNetSession() ? GetNetSession()->Join(name, index) : CNetSession::JoinFailed;
}

void CNetwork::ResetPlayers() {
  if (CNetSession* session = GetNetSession()) session->ResetPlayers();
}

bool CNetwork::EnumPlayers() { return GetNetSession() && GetNetSession()->EnumPlayers(); }

void CNetwork::SendCountryChoice() {
  if (CNetSession* session = GetNetSession()) session->SendCountryChoice();
}

void CNetwork::ResendPlayerCountry(uint32_t id) {
  if (CNetSession* session = GetNetSession()) session->ResendPlayerCountry(id);
}

bool CNetwork::AnnounceScenario(const char* name, uint32_t seed) {
  return GetNetSession() && GetNetSession()->AnnounceScenario(name, seed);
}

void CNetwork::SetPlayerTypes() {
  if (CNetSession* session = GetNetSession()) session->SetPlayerTypes();
}

void CNetwork::StartLoading() {
  if (CNetSession* session = GetNetSession()) session->StartLoading();
}

bool CNetwork::DestroyPlayer(uint32_t id) { return GetNetSession() && GetNetSession()->DestroyPlayer(id); }

// The flag is what the session's Update acts on: once it is set, the next update in a session
// broadcasts this machine's boot-up report.
void CNetwork::SetBootupReadyPending() {
  if (CNetSession* session = GetNetSession()) session->bootupReadyPending = 1;
}

void CNetwork::ClearBootupReadyPending() {
  if (CNetSession* session = GetNetSession()) session->bootupReadyPending = 0;
}

void CNetwork::UpdateSession() {
  if (CNetSession* session = GetNetSession()) session->Update();
}

void CNetwork::AcknowledgePing(uint32_t index) {
  if (CNetSession* session = GetNetSession()) HandlePing(*session, index);
}

bool CNetwork::AddElapsedTime(uint32_t previous, uint32_t current) {
  CNetSession* session = GetNetSession();
  if (!session) return false;
  // The unsigned difference stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 gives 32
  // ticks.
  const int32_t elapsed = int32_t(current - previous);
  // The count is held to MaxPlayers so that the index stays within the records.
  const uint32_t count = std::min(session->PlayerCount(), INetTransport::MaxPlayers);
  bool stalled = false;
  for (uint32_t i = 0; i < count; ++i) {
    CNetPlayer& player = session->Player(i);
    if (int32_t(i) == session->GetLocalIndex() || !player.active) continue;
    player.lag += elapsed;
    // The loop goes on after a stall is found, so that the counters of the remaining players grow
    // too. A lag of 980 with 30 ticks added gives 1010 and stalls; 960 gives 990 and does not.
    if (player.lag >= StallTicks) stalled = true;
  }
  return stalled;
}

std::string CNetwork::GetCountryPlayerName(uint32_t country) const {
  std::string name;
  CNetSession* session = GetNetSession();
  if (session && session->IsActive()) {
    const uint32_t count = std::min(session->PlayerCount(), INetTransport::MaxPlayers);
    for (uint32_t i = 0; i < count; ++i) {
      const CNetPlayer& player = session->Player(i);
      // The sign is tested before the cast, because -1 would turn into a very large country
      // number. A record without a name gives an empty string.
      if (player.country >= 0 && uint32_t(player.country) == country) name = player.name.value_or("");
    }
    // In a running session the answer ends here even when it is empty, so the local settings' name
    // is not shown for a country that nobody plays.
    return name;
  }
  const CSettings* settings = GetSettings();
  // The range is tested before PlayerType is indexed, as the country comes from the caller.
  if (settings && country < CountryTagCount && PlayerType[country] == Player::LocalHuman)
    name = settings->record.playerName;
  return name;
}

// The functions stored here capture nothing and look up the network or session when called. They
// can therefore be set before either exists and stay valid when one is deleted or replaced.
void FillNetworkSlots() {
  CShellHooks& shell = ShellHooks();
  shell.createNetwork = [] { NetworkSlot() = std::make_unique<CNetwork>(false); };
  shell.deleteNetwork = [] {
    // Shutdown comes before the reset, since deleting the network object alone would leave the
    // session behind.
    if (CNetwork* network = GetNetwork()) network->Shutdown();
    NetworkSlot().reset();
  };
  shell.networkExists = [] { return GetNetwork() != nullptr; };
  shell.pollSession = [] {
    if (CNetSession* session = GetNetSession()) session->Poll();
  };
  shell.updateSession = [] {
    if (CNetwork* network = GetNetwork()) network->UpdateSession();
  };
  shell.sessionInGame = [] { return GetNetSession() && GetNetSession()->IsActive(); };
  // The local record's index: the ping's value, and the slot of the handles made here.
  shell.localPlayerId = [] { return GetNetSession() ? uint32_t(GetNetSession()->GetLocalIndex()) : 0u; };
  shell.addElapsedTime = [](uint32_t previous, uint32_t current) {
    return GetNetwork() && GetNetwork()->AddElapsedTime(previous, current);
  };
  shell.sessionPlayerCount = [] { return GetNetSession() ? GetNetSession()->PlayerCount() : 0u; };
  shell.sessionPlayer = [](uint32_t index) {
    CSessionPlayerInfo info;
    CNetSession* session = GetNetSession();
    // An index past the records answers the default info, so callers need not check the count
    // first.
    if (!session || index >= session->PlayerCount() || index >= INetTransport::MaxPlayers) return info;
    const CNetPlayer& player = session->Player(index);
    info.name = player.name ? player.name->c_str() : "";
    // A record uses a negative country for no choice, while the shell gets 0 for it: -1 and 0 both
    // become 0, and 12 stays 12.
    info.countryId = player.country > 0 ? uint32_t(player.country) : 0;
    info.ready = player.active != 0;
    return info;
  };

  CGameHooks& game = GameHooks();
  game.setBootupReadyPending = [] {
    if (CNetwork* network = GetNetwork()) network->SetBootupReadyPending();
  };
  game.clearBootupReadyPending = [] {
    if (CNetwork* network = GetNetwork()) network->ClearBootupReadyPending();
  };

  // Builds a fresh list at each call, empty without a session. A peer's number is its record
  // index, so the order of the records matters to the chat.
  ScreenRootHooks().sessionPlayers = [] {
    std::vector<CChatPeer> peers;
    CNetSession* session = GetNetSession();
    if (!session) return peers;
    const uint32_t count = std::min(session->PlayerCount(), INetTransport::MaxPlayers);
    for (uint32_t i = 0; i < count; ++i) {
      const CNetPlayer& player = session->Player(i);
      CChatPeer peer;
      peer.playerNumber = i;
      peer.countryId = player.country > 0 ? uint32_t(player.country) : 0;
      peer.local = int32_t(i) == session->GetLocalIndex();
      peer.chatRecipient = player.chatRecipient != 0;
      peers.push_back(peer);
    }
    return peers;
  };
}

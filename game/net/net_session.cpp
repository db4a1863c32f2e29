/*
 * Holds the single session object and drives the transport for connecting, searching, hosting,
 * joining and keeping the player table. The caller sets an address with InitConnection, then
 * either hosts, or runs EnumSessions and joins by an index into its result. Host and Join set
 * localId_ and inSession_, and sending is refused until inSession_ is set. The host fills players_
 * from the transport in EnumPlayers and sends out each new record. Receive splits incoming packets
 * into notices, handled on the spot, and game messages, handed to the caller. FillSessionSlots
 * offers the current session to the event code through hooks.
 */
#include "net/net_session.h"

#include <algorithm>

#include "app/version.h"
#include "events/event_factory.h"
#include "events/event_hooks.h"
#include "events/net_message.h"
#include "net/connection_screens.h"
#include "net/front_end.h"

namespace {

std::unique_ptr<CNetSession>& SessionSlot() {
  static std::unique_ptr<CNetSession> session;
  return session;
}

constexpr uint32_t KeepAlive = 0x40;  // DPSESSION_KEEPALIVE

}  // namespace

CNetSession* GetNetSession() { return SessionSlot().get(); }

void SetNetSession(std::unique_ptr<CNetSession> session) {
  // The old session is destroyed before the new one is stored; while its destructor runs,
  // GetNetSession already answers null.
  SessionSlot().reset();
  SessionSlot() = std::move(session);
}

CNetSession::CNetSession(std::unique_ptr<ISessionTransport> transport) : transport_(std::move(transport)) {}

CNetSession::~CNetSession() {
  // Groups go first, while the transport they point to still exists. After Close, transport_ is
  // null and the player is not destroyed here.
  for (uint32_t slot = 0; slot < GroupSlots; ++slot) CloseGroup(slot);
  if (transport_ && inSession_) transport_->DestroyPlayer(localId_);
}

void CNetSession::ClearRecords() {
  for (CNetPlayer& player : players_) player = CNetPlayer();
}

bool CNetSession::EnumConnections() {
  providerMask_ = transport_ ? 1u << TcpIpProvider : 0;
  return transport_ != nullptr;
}

bool CNetSession::InitConnection(uint32_t index, uint32_t operation, const char* address) {
  // Happens for a query too, and before any check, so even a refused call empties the player names
  // and countries.
  ResetPlayers();
  if (!transport_) return false;
  // The bound comes first because shifting a 32-bit value by 32 or more is undefined. With only
  // TCP/IP present the mask is 2, so index 1 answers true and index 0 false.
  if (operation == QueryConnection) return index < 32 && (providerMask_ >> index & 1) != 0;
  if (operation != InitialiseConnection) return false;
  // Only TCP/IP is there; any other provider has no address to give, which the service refuses.
  if (index != TcpIpProvider || !(providerMask_ >> TcpIpProvider & 1)) return false;
  return transport_->SetAddress(address ? address : "");
}

int32_t CNetSession::EnumSessions() {
  if (!transport_) return 0;
  // Rebuilt every round, one entry per session, so that a found index names the same session as long as
  // the search keeps answering in the same order.
  sessionCount_ = 0;
  for (const CSessionInfo& found : transport_->FindSessions()) {
    if (sessionCount_ >= MaxSessions) break;
    if (found.JoiningClosed()) continue;
    // Sessions are the same when their whole instance identifiers match; two with equal names but
    // different identifiers both get an entry.
    const bool known = std::any_of(sessions_, sessions_ + sessionCount_, [&](const CSessionInfo& s) {
      return std::equal(std::begin(s.instance), std::end(s.instance), std::begin(found.instance));
    });
    if (!known) sessions_[sessionCount_++] = found;
  }
  // The session list shows what this round found while it is the current screen.
  CFrontEnd& frontEnd = CFrontEnd::Instance();
  if (auto* list = dynamic_cast<CSessionListScreen*>(frontEnd.GetScreen()); list && frontEnd.GetScreenId() == 4)
    for (int32_t i = 0; i < sessionCount_; ++i) {
      // The list is told by name, but an added session also carries its index in sessions_, the
      // number Join expects.
      if (IsCompatible(i))
        list->AddSession(sessions_[i].name.c_str(), i);
      else
        list->RemoveSession(sessions_[i].name.c_str());
    }
  return 0;
}

bool CNetSession::IsCompatible(int32_t index) const {
  if (index < 0 || index >= sessionCount_) return false;
  const CSessionInfo& session = sessions_[index];
  return session.user1 == VersionRecord().dataChecksum && session.user2 == CVersionRecord::Number;
}

bool CNetSession::Host(const char* name) {
  if (!transport_) return false;
  CSessionInfo description;
  description.flags = KeepAlive;
  description.maxPlayers = MaxPlayers;
  description.user1 = VersionRecord().dataChecksum;
  description.user2 = CVersionRecord::Number;
  // The one argument serves twice: as the session's name and as the player's. Without it the
  // session gets the default name and the player an empty one.
  description.name = name ? name : DefaultSessionName;
  if (!transport_->Host(description, name ? name : "")) return false;
  // Done only after the transport has accepted, so a failed attempt leaves the records alone.
  // playerCount_ is not changed here; ResetPlayers sets it.
  ClearRecords();
  localId_ = transport_->LocalPlayerId();
  host_ = 1;
  inSession_ = 1;
  return true;
}

int32_t CNetSession::Join(const char* name, int32_t index) {
  if (!transport_ || index < 0 || index >= sessionCount_) return JoinFailed;
  // Cleared before the attempt, so this machine no longer counts as host even when joining fails.
  host_ = 0;
  if (!transport_->Join(sessions_[index], name ? name : "")) return JoinFailed;
  ClearRecords();
  localId_ = transport_->LocalPlayerId();
  inSession_ = 1;
  playersChanged_ = 0;
  return 0;
}

bool CNetSession::EnumPlayers() {
  if (!host_) {
    FindLocalPlayer();
    return false;
  }
  if (!inSession_ || !transport_) return false;
  for (const CSessionPlayerEntry& entry : transport_->Players()) {
    // Id and name must both match. A record whose name was reset is therefore not recognised, and
    // its player is appended again.
    const bool known = std::any_of(players_, players_ + playerCount_, [&](const CNetPlayer& player) {
      return player.id == entry.id && player.name && *player.name == entry.name;
    });
    if (known || playerCount_ >= int32_t(MaxPlayers)) continue;
    CNetPlayer& record = players_[playerCount_];
    record = CNetPlayer();
    record.id = entry.id;
    record.name = entry.name;
    record.enumFlags = entry.local ? LocalPlayerFlag : RemotePlayerFlag;
    record.chatRecipient = 1;
    ++playerCount_;
    // The count has to be raised first because the message carries it and ApplyPlayerData refuses
    // an index not below it: a new record at index 2 must travel with a count of 3.
    SendPlayerData(uint32_t(playerCount_ - 1));
    playersChanged_ = 1;
  }
  FindLocalPlayer();
  return true;
}

void CNetSession::ResetPlayers() {
  for (CNetPlayer& player : players_) {
    player.name.reset();
    player.country = -1;
    player.active = 0;
    player.started = 0;
  }
  // In a session the table starts empty so that EnumPlayers appends from slot 0; outside one,
  // record 0 stands for this machine and counts as one player.
  playerCount_ = inSession_ ? 0 : 1;
}

void CNetSession::ClearCountries() {
  for (CNetPlayer& player : players_) player.country = -1;
}

void CNetSession::RemovePlayer(uint32_t index, bool resend) {
  if (index >= uint32_t(playerCount_) || index >= MaxPlayers) return;
  --playerCount_;
  // Later records move down one place and the freed last slot is blanked. Removing index 1 of 4
  // turns old records 2 and 3 into 1 and 2, so their indices change; resend tells the other
  // machines about the new places.
  std::move(players_ + index + 1, players_ + MaxPlayers, players_ + index);
  players_[MaxPlayers - 1] = CNetPlayer();
  if (resend)
    for (int32_t i = 0; i < playerCount_; ++i) SendPlayerData(uint32_t(i));
}

bool CNetSession::DestroyPlayer(uint32_t id) { return transport_ && inSession_ && transport_->DestroyPlayer(id); }

void CNetSession::CloseJoining() {
  if (!transport_ || !host_ || !inSession_) return;
  transport_->CloseJoining();
}

void CNetSession::Close() {
  // CloseGroup needs the transport, so the groups must go before it is closed and released. The
  // session object itself remains, and without a transport its operations fail.
  for (uint32_t slot = 0; slot < GroupSlots; ++slot) CloseGroup(slot);
  if (transport_) transport_->Close();
  transport_.reset();
  host_ = 0;
  inSession_ = 0;
  playersChanged_ = 0;
}

int32_t CNetSession::FindPlayer(uint32_t id) const {
  for (int32_t i = 0; i < playerCount_ && i < int32_t(MaxPlayers); ++i)
    if (players_[i].id == id) return i;
  return -1;
}

void CNetSession::FindLocalPlayer() {
  const int32_t index = FindPlayer(localId_);
  // An unknown id falls back to 0, which keeps localIndex_ usable as an index into the table.
  localIndex_ = index < 0 ? 0 : index;
}

uint32_t CNetSession::HostPlayerId() const { return transport_ ? transport_->HostPlayerId() : 0; }

bool CNetSession::SendToAll(const uint8_t* bytes, size_t count) {
  // Player id 0 addresses everyone, which is why SendToPlayer refuses it: a missing id would
  // otherwise turn a private message into a broadcast.
  return transport_ && inSession_ && transport_->Send(0, bytes, count);
}

bool CNetSession::SendToPlayer(uint32_t player, const uint8_t* bytes, size_t count) {
  return transport_ && inSession_ && player != 0 && transport_->Send(player, bytes, count);
}

bool CNetSession::Receive(std::vector<uint8_t>& message, uint32_t& sender) {
  CSessionPacket packet;
  // Loops until a game message turns up or the queue is empty. When it returns false, message and
  // sender keep their earlier contents.
  while (transport_ && transport_->Receive(packet)) {
    if (packet.kind != CSessionPacket::Message) {
      HandleSystemMessage(packet);
      continue;
    }
    // Three bytes or fewer carry nothing.
    if (packet.bytes.size() <= 3) continue;
    message = std::move(packet.bytes);
    sender = packet.player;
    return true;
  }
  return false;
}

void CNetSession::Poll() {
  if (transport_) ReceiveEventMessages(*this);
}

void FillSessionSlots() {
  // The hooks capture nothing and look the session up at each call, so one filling stays valid
  // when SetNetSession replaces or deletes the session. Without a session they answer false, 0 or
  // -1, or do nothing.
  CEventHooks& hooks = EventHooks();
  hooks.sessionExists = [] { return GetNetSession() != nullptr; };
  hooks.sessionActive = [] { return GetNetSession() && GetNetSession()->IsActive(); };
  hooks.sessionIsHost = [] { return GetNetSession() && GetNetSession()->IsHost(); };
  hooks.sendToAll = [](CNetMessage& message) {
    if (CNetSession* session = GetNetSession()) SendEventMessage(*session, message);
  };
  hooks.handlePing = [](uint32_t index) {
    if (CNetSession* session = GetNetSession()) HandlePing(*session, index);
  };
  hooks.dropPlayer = [](uint32_t index) {
    if (CNetSession* session = GetNetSession()) DropPlayer(*session, index);
  };
  hooks.sessionHostPlayer = [] { return GetNetSession() ? GetNetSession()->HostPlayerId() : 0u; };
  hooks.sessionHandler = [](CQZEvent& event) { return GetNetSession() ? GetNetSession()->HandleEvent(event) : 0; };
  hooks.playerCountry = [](uint32_t player) -> int32_t {
    CNetSession* session = GetNetSession();
    const int32_t index = session ? session->FindPlayer(player) : -1;
    // An unknown player gives -1, the same value as a record whose country has been cleared.
    return index < 0 ? -1 : session->Player(uint32_t(index)).country;
  };
}

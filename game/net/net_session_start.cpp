// The start of a multiplayer game: the load order, the game file's announcement, the player types, the
// boot-up handshake and the start handshake; and the session's player groups.

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "country/country.h"
#include "country/globals.h"
#include "events/chat_event.h"
#include "events/event_catalogue.h"
#include "events/event_header.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "events/scenario_event.h"
#include "events/session_receiver.h"
#include "events/simple_event.h"
#include "events/value_event.h"
#include "net/net_session.h"
#include "platform/paths.h"

namespace {

// The word after the header; 0 when the payload is shorter (a peer's message may be).
uint32_t WordAt20(const CQZEvent& event) {
  // A size of 24 is the smallest that holds the four bytes at offset 20. The copy reads them
  // whatever the payload's alignment.
  uint32_t value = 0;
  if (event.GetSize() >= 24) std::memcpy(&value, event.GetPayload() + 20, sizeof value);
  return value;
}

// One byte of the payload's name field is kept for the terminating zero, so a name of exactly this
// length still fits.
constexpr size_t MaxAnnouncedName = sizeof(CScenarioPayload::name) - 1;

}  // namespace

// Takes a member pointer so that one loop serves both handshakes: active for the boot-up, started
// for the start. The second bound keeps it inside the array should playerCount_ be larger, and
// with no records the answer is true.
bool CNetSession::AllPlayers(uint8_t CNetPlayer::*flag) const {
  for (int32_t i = 0; i < playerCount_ && i < int32_t(MaxPlayers); ++i)
    if (!(players_[i].*flag)) return false;
  return true;
}

// The host clears the active flags here so that from now on they count the boot-up answers, which
// Update waits for. Record 0 counts as ready at once.
void CNetSession::StartLoading() {
  if (!host_ || !inSession_) return;
  SendEventOnly(std::make_unique<CSimpleEvent>(APPMSG_LOADGAME, BroadcastObjectId));
  for (CNetPlayer& player : players_) player.active = 0;
  players_[0].active = 1;
}

// Gives the file's length and a wrapping sum of its bytes, by which two copies can be compared.
// When the file does not open, size and sum keep what they held.
bool MeasureGameFile(const char* name, uint32_t& size, uint32_t& sum) {
  std::ifstream file(MapGamePath(std::string(name) + ".qzg"), std::ios::binary);
  if (!file) return false;
  size = 0;
  sum = 0;
  for (std::istreambuf_iterator<char> it(file), end; it != end; ++it) {
    // Bytes are added as signed values, so 0xFF takes one away: the bytes 01 FF give size 2 and
    // sum 0. An unsigned sum would give 256 and match no sum made here.
    sum += uint32_t(int32_t(static_cast<int8_t>(*it)));
    ++size;
  }
  return true;
}

bool CNetSession::AnnounceScenario(const char* name, uint32_t seed) {
  // A name that is too long is refused rather than cut, since a cut name would point to another
  // file.
  if (!inSession_ || !name || std::strlen(name) > MaxAnnouncedName) return false;
  uint32_t size = 0, sum = 0;
  // The file is measured before the event is made, so a file that cannot be opened announces
  // nothing.
  if (!MeasureGameFile(name, size, sum)) return false;
  SendEventOnly(std::make_unique<CScenarioEvent>(seed, name, size, sum));
  return true;
}

void CNetSession::SetPlayerTypes() {
  // The reset comes first so that a country given up since the last call does not keep a human
  // type. If two records hold the same country, the later one decides.
  CGlobals::ResetPlayerTypes();
  for (int32_t i = 0; i < playerCount_ && i < int32_t(MaxPlayers); ++i) {
    const int32_t country = players_[i].country;
    // The record came from another machine: only a country there is takes a type.
    if (country <= 0 || country >= int32_t(CountryTagCount)) continue;
    PlayerType[country] = i == localIndex_ ? Player::LocalHuman : Player::RemoteHuman;
  }
}

// Sends this machine's id while its boot-up report is pending. A client reports once and clears
// the flag. The host keeps it set and reports again at each call until every record is active.
void CNetSession::Update() {
  if (!bootupReadyPending || !inSession_) return;
  auto ready = std::make_unique<CValueEvent>(_CQZEVT_BOOTUP_READY_, BroadcastObjectId);
  ready->GetData().value = localId_;
  BroadcastEvent(std::move(ready));
  if (!host_) {
    bootupReadyPending = 0;
    return;
  }
  // PostGameStarted clears the pending flag, which ends the host's repeats.
  if (AllPlayers(&CNetPlayer::active)) PostGameStarted();
}

// Takes in the two handshake messages and answers 3 for them. Other types, and a player's start on
// a machine that is not the host, answer 0.
int CNetSession::HandleEvent(CQZEvent& event) {
  switch (event.GetType()) {
    case _CQZEVT_BOOTUP_READY_: {
      // This word is a player's id, so the records are searched for it; an id that none of them
      // holds changes nothing.
      const uint32_t id = WordAt20(event);
      for (int32_t i = 0; i < playerCount_ && i < int32_t(MaxPlayers); ++i)
        if (players_[i].id == id) players_[i].active = 1;
      return 3;
    }
    case _CQZEVT_PLAYER_START_: {
      if (!host_) return 0;
      // Here the word is an index into the records, not an id, so it is checked against both
      // bounds before it is used.
      const uint32_t index = WordAt20(event);
      if (index < uint32_t(playerCount_) && index < MaxPlayers) players_[index].started = 1;
      // Tested after each start message, so the one from the last missing player sets off the
      // timer.
      if (AllPlayers(&CNetPlayer::started))
        BroadcastEvent(std::make_unique<CSimpleEvent>(_CQZEVT_START_GAME_TIMER_, BroadcastObjectId));
      return 3;
    }
    default:
      return 0;
  }
}

void CNetSession::PostGameStarted() {
  BroadcastEvent(std::make_unique<CSimpleEvent>(_CQZEVT_GAME_STARTED_, BroadcastObjectId));
  bootupReadyPending = 0;
  CloseJoining();
}

// Only the machine whose own record is the winner sends the notice, so each machine may call this
// with the same index without the notice going out from all of them.
void CNetSession::AnnounceWinner(uint32_t index) {
  // No country, eliminated.
  if (inSession_ && index == uint32_t(localIndex_)) BroadcastEvent(std::make_unique<CWinnerNoticeEvent>(-1, 1));
}

// --- Groups ---

void CNetGroup::SendText(const char* text, uint32_t localIndex) const {
  if (valid) BroadcastEvent(std::make_unique<CChatEvent>(text, localIndex, CObjectId(ObjectKind::ChatTarget, id)));
}

void CNetSession::CreateGroup(const char* name, uint32_t slot) {
  if (slot >= GroupSlots) return;
  // The slot's old group goes first, even when no new one can then be made. An id of 0 means that
  // the transport made none, and the slot stays empty.
  CloseGroup(slot);
  if (!transport_ || !inSession_) return;
  const uint32_t id = transport_->CreateGroup(name ? name : "");
  if (id == 0) return;
  // The group holds a plain pointer to the session's transport and does not own it, so the
  // transport must outlive the group.
  groups_[slot] = std::make_unique<CNetGroup>(CNetGroup{transport_.get(), id, 1});
}

void CNetSession::CloseGroup(uint32_t slot) {
  if (slot >= GroupSlots || !groups_[slot]) return;
  // The transport is told before the record is dropped, because the id needed for it is stored
  // there.
  if (groups_[slot]->valid && groups_[slot]->transport) groups_[slot]->transport->DestroyGroup(groups_[slot]->id);
  groups_[slot].reset();
}

// Callers name a player by record index while the transport wants the id, so the index is checked
// and translated here.
void CNetSession::AddPlayerToGroup(uint32_t index, uint32_t slot) {
  const CNetGroup* group = GetGroup(slot);
  if (group && group->valid && index < uint32_t(playerCount_) && index < MaxPlayers)
    group->transport->AddPlayerToGroup(group->id, players_[index].id);
}

void CNetSession::DeletePlayerFromGroup(uint32_t index, uint32_t slot) {
  const CNetGroup* group = GetGroup(slot);
  if (group && group->valid && index < uint32_t(playerCount_) && index < MaxPlayers)
    group->transport->DeletePlayerFromGroup(group->id, players_[index].id);
}

void CNetSession::MessageGroup(const char* text, uint32_t slot) {
  if (const CNetGroup* group = GetGroup(slot)) group->SendText(text ? text : "", uint32_t(localIndex_));
}

// The session's notices and the messages of the game's set-up that the session itself builds and reads.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "app/shell.h"
#include "app/shell_hooks.h"
#include "core/named_flag_list.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country_tag.h"
#include "events/chat_event.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/set_options_event.h"
#include "events/setup_events.h"
#include "events/simple_event.h"
#include "net/net_hooks.h"
#include "net/net_session.h"

namespace {

constexpr const char* Unknown = "unknown";
constexpr const char* GroupCreatedText = "%707Group Created";

// The result may point into the notice's own string, so it must not be used after the notice is
// gone.
const char* NameOf(const CSessionPacket& notice) { return notice.name.empty() ? Unknown : notice.name.c_str(); }

void OpenHostDropQuestion() {
  if (NetHooks().questionBox) NetHooks().questionBox("HOST_DROP_MSG_CLIENT", 0);
}

// Only an upper limit is needed, since an unsigned value cannot fall below 0.
uint32_t Keep(uint32_t value, uint32_t most) { return std::min(value, most); }

}  // namespace

void CNetSession::QueueChatLine(const char* text) {
  QueueEvent(std::make_unique<CChatEvent>(text, uint32_t(-1), BroadcastObjectId));
}

// A creation notice does not touch the table itself. The host queues _CQZEVT_UPDATE_PLAYERS_ and
// sends its country and its records so that the newcomer can build the same table. A group notice
// brings no new player, so the records are not sent for it. Outside the front end creation notices
// have no effect.
void CNetSession::HandleSystemMessage(const CSessionPacket& notice) {
  switch (notice.kind) {
    case CSessionPacket::PlayerCreated:
    case CSessionPacket::GroupCreated: {
      const bool frontEnd = IsFrontEndShown();
      const bool group = notice.kind == CSessionPacket::GroupCreated;
      // A group's notice is the console's colour escape and its words, whatever the group's name.
      if (frontEnd)
        QueueChatLine(group ? FormatPattern("%s\n", {GroupCreatedText}).c_str()
                            : FormatPattern(TextDatabase().GetText("JOINMPGAME"), {NameOf(notice)}).c_str());
      if (host_ && frontEnd) {
        QueueEvent(std::make_unique<CSimpleEvent>(_CQZEVT_UPDATE_PLAYERS_, BroadcastObjectId));
        if (inSession_) SendCountryChoice();
        if (!group)
          for (int32_t i = 0; i < playerCount_; ++i) SendPlayerData(uint32_t(i));
      }
      break;
    }
    case CSessionPacket::PlayerDestroyed:
      PlayerLeft(notice);
      break;
    case CSessionPacket::SessionLost:
      // To every receiver: the set-up screens take it from the front end's broadcast.
      if (IsFrontEndShown()) QueueEvent(std::make_unique<CSimpleEvent>(_CQZEVT_SESSION_REMOVED_, BroadcastObjectId));
      break;
    default:
      break;
  }
}

// The notice's player id tells whose record it is: names need not differ.
void CNetSession::PlayerLeft(const CSessionPacket& notice) {
  const char* name = NameOf(notice);
  // Before a game the record is taken out and later ones move down. In a running game the records
  // keep their places and are only marked inactive, so indices, localIndex_ among them, stay
  // valid.
  if (!EventHooks().IsGameRunning()) {
    int32_t index = -1;
    for (int32_t i = 0; i < playerCount_ && i < int32_t(MaxPlayers); ++i)
      if (players_[i].id == notice.player) index = i;
    if (index < 0) return;
    // Only the host resends the moved records; a client just closes the gap in its own table.
    RemovePlayer(uint32_t(index), host_ != 0);
    if (IsFrontEndShown()) QueueChatLine(FormatPattern(TextDatabase().GetText("LEFTMPGAME"), {name}).c_str());
    playersChanged_ = 1;
    return;
  }
  for (int32_t i = 0; i < playerCount_ && i < int32_t(MaxPlayers); ++i) {
    CNetPlayer& player = players_[i];
    if (player.id != notice.player) continue;
    // Record 0 is treated as the host's: it gets its own text and the question, and its active
    // flag is left as it is.
    if (i == 0) {
      QueueChatLine(TextDatabase().GetText("HOSTLEFT"));
      OpenHostDropQuestion();
      continue;
    }
    // Both 0 and -1 give an empty country name, so neither reaches the lookup as an index.
    const char* country = player.country > 0 ? GetCountryShortName(uint32_t(player.country)) : "";
    QueueChatLine(FormatPattern(TextDatabase().GetText("CLIENTLEFT"), {name, country}).c_str());
    player.active = 0;
    // The question also opens when the notice names this machine's own player.
    if (i == localIndex_) OpenHostDropQuestion();
  }
}

void CNetSession::SendPlayerData(uint32_t index) {
  if (index >= MaxPlayers || !players_[index].name) return;
  const CNetPlayer& player = players_[index];
  auto event = std::make_unique<CPlayerDataEvent>();
  CPlayerDataPayload& data = event->GetData();
  data.index = index;
  data.id = player.id;
  data.reserved = player.reserved;
  // A longer name is cut to one byte less than the field, leaving room for the NUL that
  // ApplyPlayerData insists on.
  const size_t length = std::min(player.name->size(), sizeof data.name - 1);
  std::memcpy(data.name, player.name->data(), length);
  data.enumFlags = player.enumFlags;
  data.country = player.country;
  data.playerCount = playerCount_;
  SendEventOnly(std::move(event));
}

// All checks come before the first write, so a refused message leaves the table unchanged. A count
// of 40 is cut to 32; index 5 with a count of 4 is refused.
bool CNetSession::ApplyPlayerData(const CPlayerDataPayload& data) {
  const int32_t count = std::min(data.playerCount, int32_t(MaxPlayers));
  if (count <= 0 || data.index >= uint32_t(count)) return false;
  // The search stops at the end of the field, so an unterminated name cannot cause reading beyond
  // it.
  const void* end = std::memchr(data.name, 0, sizeof data.name);
  if (!end) return false;
  CNetPlayer& player = players_[data.index];
  player.id = data.id;
  player.reserved = data.reserved;
  player.name = std::string(data.name, static_cast<const char*>(end));
  player.enumFlags = data.enumFlags;
  player.country = data.country;
  player.active = 0;
  player.started = 0;
  player.chatRecipient = 1;
  // The count can only grow here; it shrinks through RemovePlayer or ResetPlayers. An older
  // message with a smaller count thus hides no records.
  playerCount_ = std::max(playerCount_, count);
  // The record just stored may be this machine's own, so its index is looked up again.
  FindLocalPlayer();
  return true;
}

void CNetSession::SendCountryChoice() {
  if (!inSession_) return;
  const CNetPlayer& local = players_[uint32_t(localIndex_) % MaxPlayers];
  // The last argument tells the two uses apart: from a client this is a request, from the host a
  // decision. ApplyCountryChoice ignores messages without that mark.
  SendEventOnly(std::make_unique<CCountryChoiceEvent>(localId_, local.country, host_ != 0));
}

void CNetSession::ResendPlayerCountry(uint32_t id) {
  if (!host_ || !inSession_) return;
  const int32_t index = FindPlayer(id);
  if (index < 0) return;
  SendEventOnly(std::make_unique<CCountryChoiceEvent>(id, players_[index].country, true));
}

// The host's table decides. If player A holds country 3 and B, still at -1, asks for 3, nothing is
// stored and B's -1 is sent back; if B asks for a free 5, it is stored first and then sent. The
// resend reads the table, so that order matters.
void CNetSession::ArbitrateCountry(const CCountryChoiceEvent& event) {
  const uint32_t id = event.GetData().player;
  const int32_t country = event.GetData().country;
  // Outside a session this machine decides too, though ResendPlayerCountry then sends nothing. A
  // client in a session skips the test and simply stores the country.
  const bool executes = !inSession_ || host_;
  if (executes &&
      std::any_of(players_, players_ + playerCount_, [&](const CNetPlayer& p) { return p.country == country; })) {
    ResendPlayerCountry(id);
    return;
  }
  const int32_t index = FindPlayer(id);
  if (index < 0) return;
  players_[index].country = country;
  ResendPlayerCountry(id);
}

bool CNetSession::ApplyCountryChoice(const CCountryChoiceEvent& event, bool fileAccepted) {
  const CCountryChoicePayload& data = event.GetData();
  if (!fileAccepted || !data.fromHost) return false;
  const int32_t index = FindPlayer(data.player);
  if (index >= 0) players_[index].country = data.country;
  // Compares ids rather than table places, so it can be true even when no record was found to
  // update.
  return data.player == localId_;
}

uint32_t CNetSession::ApplyOptions(const COptionsEvent& event) {
  CSettings* settings = GetSettings();
  if (!settings) return 0;
  CSettingsRecord& record = settings->record;
  const uint32_t* words = event.GetData().words;
  // Kept to the ranges the record allows: the game speed indexes the clock's table.
  const uint32_t values[3] = {Keep(words[COptionsEvent::AiAggressiveness], 4),
                              Keep(words[COptionsEvent::Difficulty], 4), Keep(words[COptionsEvent::GameSpeed], 7)};
  uint32_t* fields[3] = {&record.aiAggressiveness, &record.difficulty, &record.gameSpeed};
  // Differences are measured against the limited values. With 2, 1, 3 stored and 2, 3, 9 received,
  // the values become 2, 3, 7 and the answer is 6: bits 1 and 2.
  uint32_t changed = 0;
  for (int i = 0; i < 3; ++i) {
    if (*fields[i] != values[i]) changed |= 1u << i;
    *fields[i] = values[i];
  }
  return changed;
}

void CNetSession::ApplyNamedOptions(const CSetOptionsEvent& event) {
  CSettings* settings = GetSettings();
  if (!settings || !settings->optionFlags) return;
  const uint16_t count = event.GetData().flagCount;
  const uint8_t* values = event.GetFlags();
  uint16_t i = 0;
  // Flags are matched by position, not by name, so both machines need the same list order. The
  // loop ends at the shorter side: three values for five entries set the first three and leave the
  // rest.
  for (auto it = settings->optionFlags->Entries().Begin(); !it.IsEnd() && i < count;)
    it.PostIncrement().GetElement()->flag = values[i++];
}

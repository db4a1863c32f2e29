#include "events/sender_gate.h"

#include <cstring>

#include "character/character.h"
#include "character/trait_ids.h"
#include "core/logs.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/net_transport.h"
#include "events/qz_event.h"
#include "events/title_receiver.h"
#include "map/province.h"
#include "military/diplomatic_request.h"
#include "military/unit.h"

namespace {

using R = SenderRule;

// One line per rule. Types 0 to 11 and the ping are the session's own; the own-army orders run on every
// machine at once; every other order goes to a fixed receiver, which the host's copy alone runs.
constexpr CSenderRow SenderRows[] = {
    {0, 0, R::OwnIndexFromAnyone, 0, 20},  // chat, shown under the sender's index
    {1, 2, R::HostOnly, 0, 0},       // load order, game file
    {3, 3, R::OwnPlayerAt, 0, 20},   // country choice
    {4, 5, R::Session, 0, 0},
    {6, 6, R::HostOnly, 0, 0},  // options
    {7, 7, R::Session, 0, 0},
    {8, 8, R::HostOnly, 0, 0},  // player data
    {9, 9, R::Session, 0, 0},
    {10, 10, R::HostOnly, 0, 0},               // the session ends
    {11, 11, R::OwnPlayerFromAnyone, 0, 20},   // boot-up ready: its own machine loaded
    {74, 74, R::HostOnly, 0, 0},               // the game started
    {261, 261, R::HostOnly, 0, 0},             // the clocks start
    {262, 262, R::OwnIndexFromAnyone, 0, 20},  // a player pressed start
    {267, 267, R::HostOnly, 0, 0},             // ban
    {270, 270, R::OwnIndexAt, 0, 20},          // a client asks for the game file
    {271, 272, R::HostOnly, 0, 0},             // the game file's size and data
    {273, 273, R::OwnIndexAt, 0, 20},          // a client acknowledges a part of it
    {276, 276, R::HostOnly, 0, 0},             // named options
    {269, 269, R::OwnIndexFromAnyone, 0, 20},  // ping: lowers its sender's lag
    {170, 170, R::OwnIndexFromAnyone, 0, 20},  // pause: only under the sender's own index, which may lift it
    {171, 171, R::Session, 0, 0},              // lifting a pause: each machine judges it itself
    {172, 172, R::LocalOnly, 0, 0},            // the pauser's reminder, scheduled on its own machine
    {100, 100, R::OwnCountry, 0, 0},           // create army
    {104, 107, R::OwnCountry, 0, 0},           // create, add, remove and kill division
    {449, 450, R::OwnCountry, 0, 0},           // mobilise province
    {166, 167, R::OwnCountry, 0, 0},           // god mode on and off
    {222, 222, R::OwnCountryAtFromAnyPeer, 0, 24},  // a gift: the giving country
    {124, 124, R::OwnEventChoiceAt, 0, 28},         // choice of an event-keyword event's action
    {490, 494, R::CountryAt, 9, 20},           // title commands
    {230, 230, R::CountryAt, 9, 24},           // liberate a vassal
    {196, 196, R::CountryAt, 9, 28},           // declare war
    {125, 125, R::CountryAt, 9, 28},           // answer to a diplomatic event
    {473, 481, R::CountryAt, 9, 28},           // diplomatic requests
    {471, 471, R::PendingRecipientAt, 9, 20},  // answer to a request
    {444, 444, R::RulerAt, 10, 20},            // assassination
    {66, 66, R::ObjectAt, 10, 20},             // court position
    {92, 92, R::ObjectAt, 10, 24},             // stability
    {377, 377, R::ObjectOrPapal, 10, 24},      // prestige
    {428, 437, R::ObjectAt, 10, 24},           // attributes, health, fertility, loyalty, badboy, piety, gold
    {442, 443, R::ObjectOrPapal, 10, 24},      // traits
    {380, 383, R::ObjectAt, 10, 20},           // friendship and rivalry
    {489, 489, R::ObjectAt, 10, 20},           // claim lost
    {503, 504, R::ObjectAt, 10, 20},           // leaving court, peace
    {50, 50, R::UnitAt, 3, 20},                // march orders
    {61, 61, R::UnitAt, 1, 20},                // disband an army
    {70, 70, R::UnitPairAt, 1, 20},            // merge armies
    {483, 483, R::ReceiverChecks, 11, 0},      // choice of a scripted event's action: the manager checks it
    {229, 229, R::CountryAt, 6, 20},           // budget
    {467, 467, R::CountryAt, 6, 24},           // law
    {469, 469, R::CountryAt, 6, 24},           // development focus
    {451, 456, R::ProvinceOwnedAt, 6, 20},     // improvements and advances
    {438, 438, R::ProvinceOwnedAt, 6, 24},     // a province's religion
    {440, 440, R::ProvinceOwnedAt, 6, 24},     // a province's culture
    {457, 458, R::ProvinceControlledAt, 6, 20},  // estates' privileges, where the player controls
    {486, 486, R::ProvinceControlledAt, 6, 20},  // a province effect added
    {487, 487, R::ProvinceOwnedAt, 6, 20},     // a province effect removed
    // CREATE_DIVISION to the realm receiver, CREATE_COUNTRY and WIN_SIEGE: the host's own run makes them.
    // No row for the battles' receiver {2, 2} nor for the arrivals of marches: only the host makes them.
};

const CSenderRow* FindRow(uint32_t type) {
  for (const CSenderRow& row : SenderRows)
    if (type >= row.first && type <= row.last) return &row;
  return nullptr;
}

// The country the sender's player plays: 1..1422, or -1 for none (and while nobody can tell).
int32_t SenderCountry(const CQZEvent& event) {
  const auto& playerCountry = EventHooks().playerCountry;
  const int32_t country = playerCountry ? playerCountry(event.senderPlayer) : -1;
  return country >= 1 && country <= 1422 ? country : -1;
}

bool ReadU32(const CQZEvent& event, size_t offset, uint32_t& value) {
  if (event.GetSize() < offset + sizeof value) return false;
  std::memcpy(&value, event.GetPayload() + offset, sizeof value);
  return true;
}

bool ReadId(const CQZEvent& event, size_t offset, CObjectId& id) {
  if (event.GetSize() < offset + sizeof id) return false;
  std::memcpy(&id, event.GetPayload() + offset, sizeof id);
  return true;
}

// A country is its own; a character belongs to the country he is counted in.
bool BelongsTo(const CObjectId& id, int32_t country) {
  if (id.kind == ObjectKind::Country) return id.id == uint32_t(country);
  const CCharacter* character = CCharacter::FromObjectId(id);
  return character && character->GetCountryIndex() == uint32_t(country);
}

bool OwnsArmy(const CObjectId& id, int32_t country) {
  const auto* unit = dynamic_cast<const CUnit*>(FindDynamicObject(id));
  return unit && unit->GetOwner() && unit->GetOwner()->GetCountryId() == uint32_t(country);
}

bool RulesCountry(const CCharacter* character, int32_t country) {
  const CCountry* live = Countries[uint32_t(country)];
  return character && live && live->GetRuler() == character;
}

// An excommunication or its lifting (trait 70), or the pope's prestige that pays for it.
bool IsPapalAct(const CQZEvent& event, const CObjectId& object) {
  const uint32_t type = event.GetType();
  if (type == _CQZEVT_ADD_TRAIT_ || type == _CQZEVT_REMOVE_TRAIT_) {
    uint32_t trait = 0;
    return ReadU32(event, 20, trait) && trait == TRAIT_EXCOMMUNICATED;
  }
  const auto& pope = CountryHooks().pope;
  const CCharacter* current = pope ? pope() : nullptr;
  return type == _CQZEVT_PRESTIGE_ && current && current->GetId() == object;
}

bool SenderRulesPapacy(int32_t country) {
  const CCountry* live = Countries[uint32_t(country)];
  return live && live->GetRuler() && live->GetRuler()->IsPapalController();
}

// The pending request of the handle, sent to this country.
bool IsRecipientOf(const CObjectId& request, int32_t country) {
  const CTitleReceiver* receiver = GetTitleReceiver();
  const CDiplomaticRequest* pending = receiver ? receiver->FindRequest(request) : nullptr;
  return pending && pending->GetRecipientId() == uint32_t(country);
}

// Whether the row lets the sender, who plays the country, send this event.
bool AddressedTo(const CQZEvent& event, const CSenderRow& row) {
  const CObjectId target = event.GetHeader().target;
  return target == CObjectId(ObjectKind::FixedReceiver, row.receiver) || target == AllFixedReceiversId;
}

// The sender's own record, by the index or the player id at the row's offset.
bool SenderOwns(const CQZEvent& event, const CSenderRow& row, const INetTransport& session) {
  uint32_t value = 0;
  if (!ReadU32(event, row.offset, value)) return false;
  if (row.rule == SenderRule::OwnPlayerAt || row.rule == SenderRule::OwnPlayerFromAnyone)
    return value == event.senderPlayer;
  const int32_t index = session.FindPlayer(event.senderPlayer);
  return index >= 0 && value == uint32_t(index);
}

// Whether the row lets the sender, who plays the country (-1: none), send this event.
bool Passes(const CQZEvent& event, const CSenderRow& row, int32_t country) {
  if (row.rule == SenderRule::Session) return true;
  if (row.rule == SenderRule::HostOnly) return false;
  if (row.rule == SenderRule::ReceiverChecks) return AddressedTo(event, row);
  if (country < 0) return false;
  if (row.rule == SenderRule::OwnCountry) return event.GetHeader().target == CObjectId(ObjectKind::Country, country);
  if (row.rule == SenderRule::OwnCountryAtFromAnyPeer) {
    uint32_t giver = 0;
    return ReadU32(event, row.offset, giver) && giver == uint32_t(country);
  }
  if (row.rule == SenderRule::OwnEventChoiceAt) {
    CObjectId chooser;
    return event.GetHeader().target.kind == ObjectKind::DatabaseEvent && ReadId(event, row.offset, chooser) &&
           chooser == CObjectId(ObjectKind::Country, country);
  }
  if (!AddressedTo(event, row)) return false;
  uint32_t value = 0;
  CObjectId id;
  switch (row.rule) {
    case SenderRule::CountryAt:
      return ReadU32(event, row.offset, value) && value == uint32_t(country);
    case SenderRule::ObjectAt:
      return ReadId(event, row.offset, id) && BelongsTo(id, country);
    case SenderRule::ObjectOrPapal:
      if (!ReadId(event, row.offset, id)) return false;
      return IsPapalAct(event, id) ? SenderRulesPapacy(country) : BelongsTo(id, country);
    case SenderRule::RulerAt:
      return ReadId(event, row.offset, id) && RulesCountry(CCharacter::FromObjectId(id), country);
    case SenderRule::PendingRecipientAt:
      return ReadId(event, row.offset, id) && IsRecipientOf(id, country);
    case SenderRule::UnitAt:
      return ReadId(event, row.offset, id) && OwnsArmy(id, country);
    case SenderRule::ProvinceOwnedAt:
    case SenderRule::ProvinceControlledAt: {
      const CProvince* province = ReadU32(event, row.offset, value) && value >= 1 && value <= uint32_t(MaxProvinceId)
                                      ? GetProvince(int32_t(value))
                                      : nullptr;
      const CCountry* holder = !province                                        ? nullptr
                               : row.rule == SenderRule::ProvinceOwnedAt ? province->GetOwner()
                                                                          : province->GetController();
      return holder && holder->GetCountryId() == uint32_t(country);
    }
    case SenderRule::UnitPairAt: {
      CObjectId second;
      return ReadId(event, row.offset, id) && OwnsArmy(id, country) && ReadId(event, row.offset + 8u, second) &&
             OwnsArmy(second, country);
    }
    default:
      return false;
  }
}

bool IsOwnRecordRule(SenderRule rule) { return rule == SenderRule::OwnIndexAt || rule == SenderRule::OwnPlayerAt; }

bool IsFromAnyoneRule(SenderRule rule) {
  return rule == SenderRule::OwnIndexFromAnyone || rule == SenderRule::OwnPlayerFromAnyone;
}

// On the host: an answer whose request is no longer pending. The host let it lapse (or answered it)
// while the answer was on its way; the title receiver would pass it over.
bool AnswersLapsedRequest(const CQZEvent& event, const INetTransport& session) {
  const CSenderRow* row = FindRow(event.GetType());
  CObjectId request;
  return session.IsHost() && row && row->rule == SenderRule::PendingRecipientAt && AddressedTo(event, *row) &&
         ReadId(event, row->offset, request) && GetTitleReceiver() && !GetTitleReceiver()->FindRequest(request);
}

bool Decide(const CQZEvent& event, const INetTransport& session) {
  const CSenderRow* row = FindRow(event.GetType());
  const bool fromHost = event.senderPlayer == session.HostPlayerId();
  if (row && row->rule == SenderRule::LocalOnly) return false;
  if (row && IsFromAnyoneRule(row->rule)) return SenderOwns(event, *row, session);
  if (session.IsHost()) {
    if (row && IsOwnRecordRule(row->rule)) return SenderOwns(event, *row, session);
    return row && Passes(event, *row, SenderCountry(event));
  }
  if (fromHost) return true;
  // Another client: its session traffic, and the orders on its own armies, which run everywhere at once.
  return row &&
         (row->rule == SenderRule::Session || row->rule == SenderRule::OwnCountry ||
          row->rule == SenderRule::OwnCountryAtFromAnyPeer || row->rule == SenderRule::OwnEventChoiceAt) &&
         Passes(event, *row, SenderCountry(event));
}

}  // namespace

bool AcceptFromSender(const CQZEvent& event, const INetTransport& session) {
  if (event.senderPlayer == CQZEvent::NoSender) return true;
  // A keep-alive may come just ahead of the table that lists its sender: it lowers nobody's lag and is
  // nobody's fault, so it goes without a line.
  if (event.GetType() == _CQZEVT_PING_ && session.FindPlayer(event.senderPlayer) < 0) return false;
  if (Decide(event, session)) return true;
  if (AnswersLapsedRequest(event, session)) {
    LogDebug("Event %d (%s) from player %u dropped: the request it answers has lapsed\n", int32_t(event.GetType()),
             event.TypeName(), event.senderPlayer);
    return false;
  }
  LogDebug("Event %d (%s) from player %u refused: not the sender's to send\n", int32_t(event.GetType()),
           event.TypeName(), event.senderPlayer);
  return false;
}

#pragma once

#include <cstdint>

class CQZEvent;
class INetTransport;

// Who may send what. Every event rebuilt from a network message passes this gate before it is queued;
// the host takes from a client only session traffic and orders for the client's own country, a client
// takes changes of game state only from the host. A refusal costs one line in savedebug.txt and nothing
// else: no box, no answer. An answer to a request the host no longer holds (it lapsed while the answer was
// on its way) is no refusal: it is dropped with a line that says so. The rules live in one table (sender_gate.cpp); a
// type without a row is refused from a client.
enum class SenderRule : uint8_t {
  // Session traffic: from anyone.
  Session,
  // What only the host sends during set-up: from the host alone.
  HostOnly,
  // From anyone, when the u32 at offset is the sender's own record index (a chat line, a ping, a start).
  OwnIndexFromAnyone,
  // From anyone, when the u32 at offset is the sender's own player id (boot-up ready).
  OwnPlayerFromAnyone,
  // The u32 at offset is the sender's own record index; the host takes it from a client, a client from
  // the host alone.
  OwnIndexAt,
  // The u32 at offset is the sender's own player id; the host takes it from a client, a client from the
  // host alone.
  OwnPlayerAt,
  // An order on the sender's own armies or god mode: addressed to the sender's country {3, id}. Also
  // taken by a client from another peer.
  OwnCountry,
  // The u32 at offset is the sender's own country (the giver of a gift), whatever country it is
  // addressed to. Also taken by a client from another peer: it runs on every machine at once.
  OwnCountryAtFromAnyPeer,
  // Addressed to an event of the event-keyword engine {7, id}; the handle at offset is the sender's own
  // country {3, id}. Also taken by a client from another peer: it runs on every machine at once. The
  // event itself takes it only while it waits for that country's answer.
  OwnEventChoiceAt,
  // Addressed to its fixed receiver {2, receiver}; the u32 at offset is the sender's country id.
  CountryAt,
  // Addressed to its fixed receiver; the character (its country) or the country at offset belongs to the
  // sender's country.
  ObjectAt,
  // As ObjectAt, except an excommunication (trait 70 gained or lost, the pope's prestige), which only
  // the papal controller's country may send.
  ObjectOrPapal,
  // Addressed to its fixed receiver; the character at offset rules the sender's country.
  RulerAt,
  // Addressed to its fixed receiver; the pending request whose handle is at offset has the sender's
  // country as its recipient.
  PendingRecipientAt,
  // Addressed to its fixed receiver, which itself carries out only what the sender's country may order.
  ReceiverChecks,
  // Addressed to its fixed receiver; the army at offset belongs to the sender's country.
  UnitAt,
  // As UnitAt, for the two armies at offset and 8 bytes after it.
  UnitPairAt,
  // Addressed to its fixed receiver; the province at offset is owned by the sender's country.
  ProvinceOwnedAt,
  // Addressed to its fixed receiver; the province at offset is controlled by the sender's country.
  ProvinceControlledAt,
  // Only ever scheduled on its own machine: refused from everyone, the host included.
  LocalOnly,
};

// One row: the types first..last (both included) and what a client's copy must show.
struct CSenderRow {
  uint16_t first;
  uint16_t last;
  SenderRule rule;
  // The fixed receiver {2, receiver} the order must be addressed to (or all of them, {2, -1}); 0 when
  // unused.
  int8_t receiver;
  uint8_t offset;  // where the rule's country, character or request sits in the payload
};

// True when the event, rebuilt from a message of event.senderPlayer, may be queued on this machine of
// the session. An event made here (no sender) always passes. A refusal is logged.
bool AcceptFromSender(const CQZEvent& event, const INetTransport& session);

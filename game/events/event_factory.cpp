/*
 * Turns the raw messages of a session into events for the scheduler. ReceiveEventMessages drains
 * the transport and has CreateEventFromMessage look each message's type up in the catalogue, check
 * the payload's size against the entry and build the object through the maker found by class name.
 * The size check has to come before the building, because a maker gets only the payload's address
 * and size. A message that fails at one step is dropped and the loop goes on to the next.
 */
#include "events/event_factory.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "core/logs.h"
#include "events/battle_result_event.h"
#include "events/character_events.h"
#include "events/chat_event.h"
#include "events/combat_event.h"
#include "events/create_division_event.h"
#include "events/date_event.h"
#include "events/event_catalogue.h"
#include "events/execute_event_event.h"
#include "events/flag_event.h"
#include "events/inherit_event.h"
#include "events/net_message.h"
#include "events/net_transport.h"
#include "events/peace_offer_event.h"
#include "events/record_event.h"
#include "events/scenario_event.h"
#include "events/scheduler.h"
#include "events/transfer_events.h"
#include "events/sender_gate.h"
#include "events/set_options_event.h"
#include "events/setup_events.h"
#include "events/simple_event.h"
#include "events/typed_event.h"
#include "events/unit_move_add_dest_event.h"
#include "events/unit_path_event.h"
#include "events/value_event.h"

namespace {

using Maker = std::unique_ptr<CQZEvent> (*)(const CReceivedRecord&);

template <typename Event>
std::unique_ptr<CQZEvent> Make(const CReceivedRecord& received) {
  return std::make_unique<Event>(received);
}

// The type classes the game has; the catalogue names the class of each type. Types of any other class
// are rebuilt as a CRecordEvent until their class is added here.
struct CNamedMaker {
  const char* className;
  Maker make;
};
// MakerFor compares these names as text, so a key must match the catalogue's spelling exactly; a
// mismatch raises no error and the type just comes as a CRecordEvent. A class entered here needs a
// constructor that takes a CReceivedRecord, or its Make does not compile.
constexpr CNamedMaker BuiltClasses[] = {
    {"CSimpleEvent", Make<CSimpleEvent>},
    {"CValueEvent", Make<CValueEvent>},
    {"CDateEvent", Make<CDateEvent>},
    {"CChatEvent", Make<CChatEvent>},
    {"CFlagEvent", Make<CFlagEvent>},
    {"CScenarioEvent", Make<CScenarioEvent>},
    {"CUnitPathEvent", Make<CUnitPathEvent>},
    {"CSetOptionsEvent", Make<CSetOptionsEvent>},
    {"CInheritEvent", Make<CInheritEvent>},
    {"CPeaceOfferEvent", Make<CPeaceOfferEvent>},
    {"CCreateDivisionEvent", Make<CCreateDivisionEvent>},
    {"CCharacterValueEvent", Make<CCharacterValueEvent>},
    {"CTraitEvent", Make<CTraitEvent>},
    {"CCharacterCreationEvent", Make<CCharacterCreationEvent>},
    {"CBattleResultEvent", Make<CBattleResultEvent>},
    {"CCombatEvent", Make<CCombatEvent>},
    {"CCombatRetreatEvent", Make<CCombatRetreatEvent>},
    {"CProvBattleWonEvent", Make<CProvBattleWonEvent>},
    {"CUnitMoveAddDestEvent", Make<CUnitMoveAddDestEvent>},
    {"CCountryChoiceEvent", Make<CCountryChoiceEvent>},
    {"COptionsEvent", Make<COptionsEvent>},
    {"CPlayerDataEvent", Make<CPlayerDataEvent>},
    {"CInitPacketEvent", Make<CInitPacketEvent>},
    {"CPacketEvent", Make<CPacketEvent>},
    {"CExecuteEventEvent", Make<CExecuteEventEvent>},
};

// A payload of the smaller size that some code also builds comes in the class that code builds it with.
Maker MakerFor(const CEventTypeInfo& info, uint16_t size) {
  const char* name = info.className;
  // A type without a class of its own borrows that of the type whose layout it shares, so layoutOf
  // must then name a type the catalogue knows.
  if (!name) name = FindEventType(info.layoutOf)->className;
  // Comes after the borrowing so that it overrides a borrowed class too. With no alsoBuiltClass,
  // the smaller record keeps the ordinary class.
  if (info.alsoBuiltSize != 0 && size == info.alsoBuiltSize && info.alsoBuiltClass) name = info.alsoBuiltClass;
  if (name)
    for (const CNamedMaker& built : BuiltClasses)
      if (std::strcmp(name, built.className) == 0) return built.make;
  return Make<CRecordEvent>;
}

// The payload holds its type's record: at least the fixed part, and for a counted record exactly what
// its count says. Some code builds a few types with a smaller record; those come as they are.
bool PayloadFits(const CEventTypeInfo& info, const uint8_t* payload, uint16_t size) {
  if (info.alsoBuiltSize != 0 && size == info.alsoBuiltSize) return true;
  const CEventSizeRule rule = info.size;
  if (!rule.IsKnown() || size < rule.RecordSize()) return false;
  // A counted record must match to the byte, in both directions: a won notice (113) takes 42 + 4 n
  // bytes, so a count of 2 passes with 50 and fails with 46 or 54. An uncounted record may be
  // longer than its fixed part.
  return !rule.IsCounted() || rule.SizeOf(payload, size) == size;
}

}  // namespace

std::unique_ptr<CQZEvent> CreateEventFromMessage(const CNetMessage& message) {
  if (!message.GetBuffer()) return nullptr;
  // Held until the function returns, so the building and the log lines run under it as well.
  std::lock_guard lock(NetlogMutex());
  const uint32_t type = message.GetType();
  const CEventTypeInfo* info = FindEventType(type);
  if (!info || !info->network) {
    LogDebug("Event %d has no network support! Needs fix\n", int32_t(type));
    return nullptr;
  }
  const uint16_t size = message.GetSize();
  if (!PayloadFits(*info, message.GetPayload(), size)) {
    LogDebug("Event %d (%s) from player %u dropped: a record of %u bytes\n", int32_t(type), EventTypeName(type),
             message.senderPlayer, unsigned(size));
    return nullptr;
  }

  std::unique_ptr<CQZEvent> event = MakerFor(*info, size)({message.GetPayload(), size});
  event->sendFlag = 0;
  event->executeFlag = 1;
  event->copyFlag = 1;
  event->senderPlayer = message.senderPlayer;
  DebugTrace("Received event %d (%s) from player %u\n", int32_t(type), event->TypeName(), message.senderPlayer);
  return event;
}

void ReceiveEventMessages(INetTransport& session) {
  std::vector<uint8_t> bytes;
  uint32_t sender = 0;
  while (session.Receive(bytes, sender)) {
    CNetMessage message;
    if (!message.Attach(bytes.data(), bytes.size(), sender)) continue;
    std::unique_ptr<CQZEvent> event = CreateEventFromMessage(message);
    // The Netlog Mutex is free again here, so neither the sender check nor the posting runs under
    // it. A refused event is destroyed at the end of this pass.
    if (event && AcceptFromSender(*event, session)) GetScheduler().PostReceived(std::move(event));
  }
}

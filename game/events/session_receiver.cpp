#include "events/session_receiver.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/object_id.h"
#include "events/date_event.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "events/posting.h"
#include "events/qz_event.h"

namespace {

// A word of the record; 0 when the record ends before it.
uint32_t WordAt(const CQZEvent& event, size_t offset) {
  uint32_t value = 0;
  if (offset + sizeof value <= event.GetSize()) std::memcpy(&value, event.GetPayload() + offset, sizeof value);
  return value;
}

// The days a _CQZEVT_TIMER_DATE_ asks for. It may come from another machine: never more than the
// clock would send.
int32_t DaysToAdvance(const CQZEvent& event) {
  return std::clamp(int32_t(WordAt(event, 20)), 0, int32_t(CGameClock::MaxDaysPerStep));
}

}  // namespace

CSessionReceiver::CSessionReceiver() : CIdentifiedObject(SessionReceiverId) { EventHooks().sessionReceiver = this; }

CSessionReceiver::~CSessionReceiver() {
  CEventHooks& hooks = EventHooks();
  if (hooks.sessionReceiver == this) hooks.sessionReceiver = nullptr;
}

int CSessionReceiver::HandleEvent(CQZEvent& event) {
  CEventHooks& hooks = EventHooks();
  switch (event.GetType()) {
    case _CQZEVT_TIMER_DATE_:
      RunDays(event);
      return 0;
    case _CQZEVT_WE_HAVE_A_WINNER_:
      TakeWinner(event);
      return 0;
    case _CQZEVT_PING_:
      if (hooks.handlePing) hooks.handlePing(WordAt(event, 20));
      return 0;
    case _CQZEVT_DROP_PLAYER_INGAME_:
      if (hooks.dropPlayer) hooks.dropPlayer(WordAt(event, 20));
      return 3;
    case _CQZEVT_EXECUTE_EVENT_:
      // The database acts only on those addressed to {2, 7}.
      OfferEvent(hooks.eventDatabase, event);
      return 0;
    default:
      return 0;
  }
}

void CSessionReceiver::RunDays(CQZEvent& event) {
  for (int32_t day = 0; day < DaysToAdvance(event); ++day) {
    CGameClock* clock = GetGameClock();
    if (!clock) return;
    clock->AdvanceDays(1);
    // Made and run on each machine, never sent.
    RunEvent(std::make_unique<CDateEvent>(_CQZEVT_TIMER_DAY_, BroadcastObjectId, *clock->GetDate()));
  }
}

void CSessionReceiver::TakeWinner(CQZEvent& event) {
  if (CGameClock* clock = GetGameClock()) clock->SetRunning(false);
  const uint32_t winner = WordAt(event, 20);
  gameEndCode_ = WordAt(event, 24);
  CEventHooks& hooks = EventHooks();
  // Without a main interface there is no local country to show the box to.
  if (hooks.localCountry && hooks.showEndOfGameBox) hooks.showEndOfGameBox(hooks.localCountry(), winner);
}

CSessionReceiver* GetSessionReceiver() { return static_cast<CSessionReceiver*>(EventHooks().sessionReceiver); }

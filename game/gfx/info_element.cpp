/*
 * Ends timed screen elements by comparing a stored expiry tick with the game clock whenever an
 * event is handled.
 */
#include "gfx/info_element.h"

#include "events/event_catalogue.h"
#include "events/game_clock.h"
#include "events/qz_event.h"

namespace {

uint32_t GameTicks() {
  const CGameClock* clock = GetGameClock();
  return clock ? clock->GetGameTicks() : 0;
}

}  // namespace

int CInfoElement::HandleEvent(CQZEvent& event) { return HasEnded(event) ? 1 : 0; }

void CInfoElement::SetLifetime(int32_t seconds) {
  unlimited = 0;
  expiryTick = int32_t(GameTicks() + uint32_t(seconds) * TicksPerSecond);
}

bool CInfoElement::HasEnded(const CQZEvent& event) const {
  if (event.GetType() == _CQZEVT_REMOVE_PLAYER_INFO_) return true;
  // Reading the unsigned difference as signed survives counter wrap: expiry 700 gives -1 at tick
  // 699, 0 at 700.
  return !unlimited && int32_t(GameTicks() - uint32_t(expiryTick)) >= 0;
}

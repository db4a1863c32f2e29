#pragma once

#include <cstdint>

#include "core/registry.h"
#include "events/event_catalogue.h"
#include "events/typed_event.h"

class CQZEvent;

// The receiver of the game session's own events, under {8, 1} (Process also hands it {2, 7} and every
// other id of kind 8). On every machine it turns the host's _CQZEVT_TIMER_DATE_ into single days; it
// also takes the end-of-game notice, the players' ping, the dropping of a player and the executions of
// scripted events.
class CSessionReceiver : public CIdentifiedObject {
public:
  // Registers under {8, 1} and becomes the event hooks' session receiver.
  CSessionReceiver();
  ~CSessionReceiver() override;

  // _CQZEVT_DROP_PLAYER_INGAME_ answers 3; everything else 0.
  int HandleEvent(CQZEvent& event) override;

  // Set from _CQZEVT_WE_HAVE_A_WINNER_: the main interface shows "GAME_END_ELIMINATED" for 1 and
  // "GAME_END_WINNER" for 2 when it ends the game.
  uint32_t GetGameEndCode() const { return gameEndCode_; }

private:
  // For each day: the date moves (with its month and year events), then _CQZEVT_TIMER_DAY_ runs.
  void RunDays(CQZEvent& event);
  void TakeWinner(CQZEvent& event);

  uint32_t gameEndCode_ = 0;
};

// The current session receiver; null while none exists.
CSessionReceiver* GetSessionReceiver();

// _CQZEVT_WE_HAVE_A_WINNER_ for the session receiver: the winning country (-1 for none) and the game-end
// code (1 eliminated, 2 winner).
struct CWinnerNoticePayload {
  CEventHeader header;
  int32_t country;
  uint32_t code;
};
static_assert(sizeof(CWinnerNoticePayload) == 28);

class CWinnerNoticeEvent : public CTypedEvent<CWinnerNoticePayload> {
public:
  CWinnerNoticeEvent(int32_t country, uint32_t code) : CTypedEvent(_CQZEVT_WE_HAVE_A_WINNER_, SessionReceiverId) {
    GetData().country = country;
    GetData().code = code;
  }
};

#pragma once

#include <cstdint>

#include "core/date.h"
#include "core/registry.h"
#include "events/family_receiver.h"

class CQZEvent;
class CUnit;

// The fixed receiver {2, 3}: the host's timing of every march and the monthly attrition. It takes new
// destinations, finds the path, tells every machine the path and each leg's dates, and schedules the
// end of each leg as an arrival event to itself that never leaves the host; on arrival the unit moves
// on, or a unit that may not enter is dealt with. It decides on the host (or in single play) only.
// (Its ScheduleStep is also known as ScheduleMoveStep, OnArrival as OnMoveStepDue, ResumeMove as
// ResumeUnitMove, CancelPendingArrival as CancelPendingMoveStep, MonthlyAttrition as
// ApplyMonthlyAttrition.)
class CMovementReceiver : public CFamilyReceiver {
public:
  // Holds {2, 3} and becomes the router's movement family.
  CMovementReceiver();

  // TIMER_MONTH, UNITMOVE_ADD_DEST, GOTO_FRIENDLY_PROVINCE and UNITSERVERUPDATE; answers 0 always.
  int HandleEvent(CQZEvent& event) override;

  // Replace 1: a new route from where the unit stands; 0: the destination after the end of its route.
  // The first leg departs no earlier than the date (zero for none).
  void AddDestination(CUnit* unit, uint32_t destination, uint8_t replace, const CDate& notBefore);
  // Starts one leg: its dates to every machine, the arrival scheduled here.
  void ScheduleStep(CUnit* unit, uint32_t from, uint32_t to, const CDate& notBefore);
  void OnArrival(CQZEvent& event);
  void GotoFriendlyProvince(CQZEvent& event);
  // A unit that may not go on: a retreating one seeks another way or is deleted, another stops.
  void HandleBlockedUnit(CUnit* unit);
  // The leg a battle interrupted starts again, counting the days already marched.
  void ResumeMove(CUnit* unit);
  // The unit finds its arrival in the scheduler by its handle and blanks it; it keeps no pointer.
  void CancelPendingArrival(CUnit* unit);
  // Days between the two provinces for the unit, at least 1.
  int32_t TravelDays(CUnit* unit, uint32_t from, uint32_t to);
  void MonthlyAttrition();
};

// The game's movement receiver; null while no game is set up.
CMovementReceiver* GetMovementReceiver();

// Game initialisation's steps that make and delete the receiver, and the battles' slot through which a
// winner marches on.
void FillMovementReceiverSlots();

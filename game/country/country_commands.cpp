// The commands a country issues for its armies and divisions.
#include <memory>

#include "core/registry.h"
#include "country/country.h"
#include "country/send_army.h"
#include "events/army_command_events.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/unit_events.h"
#include "military/unit.h"

// Turns a country's orders into events instead of changing armies directly, so the effect lies
// with whoever receives the event. Orders about divisions and new armies are addressed to this
// country's own id, while disbanding and merging go to all fixed receivers and name the armies in
// the event.
void CCountry::IssueCreateArmy(uint32_t province, const CObjectId& army) {
  CObjectId second;
  NewDynamicId(second);
  ExecuteEventNow(std::make_unique<CCreateArmyEvent>(GetId(), province, EventHooks().Today(), army, second));
}

void CCountry::IssueAddDivision(CObjectId army, const CDynamicObject& division) {
  ExecuteEventNow(std::make_unique<CDivisionCommandEvent>(_CQZEVT_ADD_DIVISION_, GetId(), army, division.GetId()));
}

void CCountry::IssueAddDivisionTo(const CDynamicObject& army, const CDynamicObject& division) {
  IssueAddDivision(army.GetId(), division);
}

void CCountry::IssueKillDivision(const CDynamicObject& division, uint8_t ordered, uint8_t notify) {
  ExecuteEventNow(std::make_unique<CKillDivisionEvent>(GetId(), division.GetId(), ordered, notify));
}

void CCountry::IssueDisbandUnit(const CDynamicObject& army) {
  BroadcastEvent(std::make_unique<CUnitEvent>(_CQZEVT_REQUEST_DISBAND_UNIT_, AllFixedReceiversId, army.GetId(), 1));
}

void IssueSendArmy(CCountry&, CUnit*, CCountry*) {}

void CCountry::IssueRemoveDivision(const CDynamicObject& division) {
  // The place that holds the army in an add order repeats the division's id here, so a removal
  // names no army.
  ExecuteEventNow(std::make_unique<CDivisionCommandEvent>(_CQZEVT_REMOVE_DIVISION_, GetId(), division.GetId(),
                                                          division.GetId()));
}

// The first army is paired with each later one: A, B, C gives the requests A-B and A-C. An empty
// list or a single army sends nothing.
void CCountry::IssueMergeUnits(const CList<CUnit*>& armies) {
  const CUnit* first = nullptr;
  for (auto it = armies.Begin(); !it.IsEnd(); it.PostIncrement()) {
    const CUnit* army = it.GetElement();
    if (!first)
      first = army;
    else
      SubmitEventNow(std::make_unique<CMergeRequestEvent>(AllFixedReceiversId, first->GetId(), army->GetId()));
  }
}

#include "military/movement_receiver.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "app/game_hooks.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "events/create_division_event.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "events/unit_events.h"
#include "events/unit_move_add_dest_event.h"
#include "events/unit_path_event.h"
#include "events/value_event.h"
#include "map/path_search.h"
#include "map/province.h"
#include "map/terrain.h"
#include "military/combat.h"
#include "military/combat_hooks.h"
#include "military/combat_side.h"
#include "military/division.h"
#include "military/receiver_support.h"
#include "military/unit.h"
#include "military/unit_list.h"

namespace {

std::unique_ptr<CMovementReceiver> g_movementReceiver;

// GOTO_FRIENDLY_PROVINCE is catalogued header-only; its sender puts the unit's handle after the header.
constexpr size_t kGotoUnitAt = 20;
constexpr uint16_t kGotoRecordSize = 28;

bool IsMovementHost() { return EventHooks().IsHostOrSinglePlayer(); }

// A province of this map: within the ids and with its record read. A record no row filled holds no
// list of units, so a unit sent there would stand where no list has it.
bool IsMapProvince(uint32_t id) {
  if (id < 1 || id > uint32_t(MaxProvinceId)) return false;
  const CProvince* province = GetProvince(int32_t(id));
  return province && province->GetId() == id;
}

// The provinces after the start up to the goal; empty when there is no way.
std::vector<uint16_t> FindPath(CUnit* unit, uint32_t from, uint32_t to) {
  std::vector<uint16_t> path;
  CProvince* start = GetProvince(int32_t(from));
  CProvince* goal = GetProvince(int32_t(to));
  if (!start || !goal) return path;
  CLandPathSearch search;
  if (!search.FindPath(unit, start, goal)) return path;
  for (auto it = search.Begin(); !it.IsEnd(); it.PostIncrement()) path.push_back(uint16_t(it.GetElement()->GetId()));
  return path;
}

// The dates of the leg to every other machine (this one has stored them), then its arrival, which runs
// here alone.
void PostLeg(CUnit* unit, uint32_t to, const CDate& departure, const CDate& arrival) {
  unit->SetStepDates(departure, arrival);
  SendEventOnly(std::make_unique<CMoveDatesEvent>(unit->GetId(), departure, arrival));
  unit->SetPendingArrival(true);
  ScheduleLocalEvent(std::make_unique<CArrivalEvent>(unit->GetId(), uint16_t(to)), arrival);
}

}  // namespace

CMovementReceiver* GetMovementReceiver() { return g_movementReceiver.get(); }

CMovementReceiver::CMovementReceiver() : CFamilyReceiver(MovementReceiverId, &CEventHooks::movementReceiver) {}

int CMovementReceiver::HandleEvent(CQZEvent& event) {
  if (!IsMovementHost()) return HandlerAnswer::NotHandled;
  switch (event.GetType()) {
    case _CQZEVT_TIMER_MONTH_:
      MonthlyAttrition();
      break;
    case CUnitMoveAddDestEvent::Type: {
      CUnitMoveAddDestPayload data;
      if (!PayloadValue(event, 0, data)) break;
      // A destination off the map or a replace flag other than 0 and 1 is a damaged order.
      if (!IsMapProvince(data.destination) || data.replace > 1) break;
      if (CUnit* unit = FindUnit(data.unit)) AddDestination(unit, data.destination, data.replace, data.notBefore);
      break;
    }
    case _CQZEVT_GOTO_FRIENDLY_PROVINCE_:
      GotoFriendlyProvince(event);
      break;
    case CArrivalEvent::Type:
      OnArrival(event);
      break;
    default:
      break;
  }
  return HandlerAnswer::NotHandled;
}

void CMovementReceiver::AddDestination(CUnit* unit, uint32_t destination, uint8_t replace, const CDate& notBefore) {
  if (!unit) return;
  const uint32_t location = unit->GetLocationId();
  // Ordered to stay where it stands.
  if (replace == 1 && destination == location && unit->IsMoving()) {
    HandleBlockedUnit(unit);
    return;
  }
  // In battle an order is a retreat, wherever the unit itself would go.
  if (unit->IsInCombat()) {
    if (CCombat* combat = CombatOf(unit))
      combat->GetSide(unit->IsAttacker()).RequestRetreat(unit, unit->ChooseRetreatProvince());
    return;
  }
  // An army takes no open water; a river it may.
  CProvince* goal = GetProvince(int32_t(destination));
  if (!goal || goal->GetTerrain() == TERRAIN_OCEAN || goal->GetTerrain() == TERRAIN_SEA) return;
  // A unit standing nowhere must be allowed where it would be placed (MayMoveTo, also MayBePlacedIn).
  if (location == 0 && !unit->MayMoveTo(destination)) return;
  // Appended orders go on from the end of the route.
  const uint32_t start = unit->IsMoving() && replace == 0 ? unit->GetDestination() : location;
  const std::vector<uint16_t> path = FindPath(unit, start, destination);
  if (path.empty()) return;
  // A new first leg: none under way, or a new route whose first step differs.
  bool newLeg = !unit->IsMoving();
  if (!newLeg && replace == 1 && path.front() != unit->GetNextProvince()) {
    newLeg = true;
    unit->CancelPendingArrival();
  }
  ExecuteEventNow(std::make_unique<CUnitPathEvent>(unit->GetId(), replace, path));
  if (newLeg) ScheduleStep(unit, unit->GetLocationId(), unit->GetNextProvince(), notBefore);
  if (CCombat* combat = CombatOf(unit)) RemoveUnitFromCombat(combat, unit, unit->IsAttacker());
}

void CMovementReceiver::ScheduleStep(CUnit* unit, uint32_t from, uint32_t to, const CDate& notBefore) {
  if (!unit) return;
  const int32_t days = TravelDays(unit, from, to);
  const CDate today = EventHooks().Today();
  CDate departure = notBefore.IsAfter(today) ? notBefore : today;
  CDate arrival = departure;
  arrival.AddDays(days);
  PostLeg(unit, to, departure, arrival);
}

void CMovementReceiver::OnArrival(CQZEvent& event) {
  CArrivalPayload data;
  if (!PayloadValue(event, 0, data) || !IsMapProvince(data.province)) return;
  CUnit* unit = FindUnit(data.unit);
  if (!unit) return;
  unit->SetPendingArrival(false);
  const uint32_t to = data.province;
  if (!unit->MayEnter(GetProvince(int32_t(to)))) {
    HandleBlockedUnit(unit);
    return;
  }
  // The next leg is on its way before the unit steps in, so it leaves again today.
  const std::deque<uint32_t>& path = unit->GetPath();
  if (path.size() > 1) ScheduleStep(unit, to, path[1], CDate());
  ExecuteEventNow(std::make_unique<CUnitMoveEvent>(unit->GetId(), uint16_t(to)));
}

void CMovementReceiver::HandleBlockedUnit(CUnit* unit) {
  if (!unit) return;
  if (unit->IsRetreating()) {
    if (const uint32_t retreat = unit->ChooseRetreatProvince()) {
      AddDestination(unit, retreat, 1, CDate());
      return;
    }
    // Nowhere to go: the unit is lost.
    if (CCountry* owner = unit->GetOwner())
      ExecuteEventNow(std::make_unique<CUnitEvent>(_CQZEVT_UNITDELETE_, owner->GetId(), unit->GetId(), 1));
    return;
  }
  if (unit->IsMoving())
    ExecuteEventNow(std::make_unique<CUnitEvent>(_CQZEVT_UNITMOVECANCEL_, unit->GetId(), unit->GetId(), 1));
}

void CMovementReceiver::GotoFriendlyProvince(CQZEvent& event) {
  // The catalogue's record is the header alone: without the handle behind it there is no unit.
  if (event.GetSize() < kGotoRecordSize) return;
  CObjectId id;
  if (!PayloadValue(event, kGotoUnitAt, id)) return;
  CUnit* unit = FindUnit(id);
  if (!unit || unit->MayEnter(unit->GetLocation())) return;
  const CCountry* owner = unit->GetOwner();
  const CProvince* capital = owner ? owner->GetCapitalProvince() : nullptr;
  // SET_IN_PROVINCE: the province as a word after the header. Every machine puts the unit there: placed
  // on the host alone, it would stand elsewhere on the clients.
  auto place = std::make_unique<CValueEvent>(_CQZEVT_SET_IN_PROVINCE_, id);
  place->GetData().value = capital ? capital->GetId() : 0;
  ExecuteEventNow(std::move(place));
}

void CMovementReceiver::ResumeMove(CUnit* unit) {
  if (!unit) return;
  const uint32_t from = unit->GetLocationId();
  const uint32_t to = unit->GetInterruptedProvince();
  const std::vector<uint16_t> path = FindPath(unit, from, to);
  if (path.empty()) return;
  ExecuteEventNow(std::make_unique<CUnitPathEvent>(unit->GetId(), 1, path));
  CDate departure = EventHooks().Today();
  departure.AddDays(-int32_t(unit->GetDaysTravelled()));
  CDate arrival = departure;
  arrival.AddDays(TravelDays(unit, from, to));
  PostLeg(unit, to, departure, arrival);
}

void CMovementReceiver::CancelPendingArrival(CUnit* unit) {
  if (unit) unit->CancelPendingArrival();
}

int32_t CMovementReceiver::TravelDays(CUnit* unit, uint32_t from, uint32_t to) {
  CLandPathSearch search;
  const uint32_t days = search.TravelDays(unit, GetProvince(int32_t(from)), GetProvince(int32_t(to)));
  return days == 0 ? 1 : int32_t(std::min<uint32_t>(days, INT32_MAX));
}

void CMovementReceiver::MonthlyAttrition() {
  for (uint32_t id = 0; id < CountryTagCount; ++id) {
    CCountry* country = Countries[id];
    if (!country) continue;
    const bool mongol = country->IsMongol();
    CUnitList& units = country->GetUnits();
    CListWalk walk(units);
    for (auto* node = units.GetHeadNode(); node; node = node->next) {
      if (node->deleted) continue;
      CUnit* unit = node->element;
      int32_t left = unit->GetDivisionCount();
      if (unit->IsInCombat()) continue;
      float fraction = unit->GetAttrition(unit->GetLocation());
      if (fraction > 0.0f) {
        if (mongol) fraction *= float(1.0 / 3.0);
        // A killed division leaves the unit at once: walk the handles, each found again.
        std::vector<CObjectId> divisions;
        for (auto it = unit->GetDivisions().Begin(); !it.IsEnd(); it.PostIncrement())
          divisions.push_back(it.GetElement()->GetId());
        for (const CObjectId& id : divisions) {
          CDivision* division = dynamic_cast<CDivision*>(FindDynamicObject(id));
          if (!division) continue;
          const CMilitaryComposition strength = division->GetStrength();
          const CMilitaryComposition losses = strength.Scaled(fraction);
          auto event = std::make_unique<CDivisionLossesEvent>(division->GetId());
          CDivisionLossesPayload& data = event->GetData();
          for (int32_t type = 0; type < TroopTypeCount; ++type) data.losses[type] = losses.GetValue(type);
          data.moraleLoss = 0.0f;
          BroadcastEvent(std::move(event));
          const float remaining = float(strength.Total() - losses.Total());
          if (remaining < 1.0f && division->owner) {
            division->owner->IssueKillDivision(*division, 0, 0);
            --left;
          }
        }
      }
      // Killing its divisions may have taken the unit off the list already.
      if (left == 0 && !node->deleted) country->IssueDisbandUnit(*unit);
    }
  }
}

void FillMovementReceiverSlots() {
  CGameHooks& game = GameHooks();
  FillReceiverSteps(g_movementReceiver, game.createMovementReceiver, game.deleteMovementReceiver);
  CombatHooks().resumeUnitMove = [](CUnit* unit) {
    if (CMovementReceiver* receiver = GetMovementReceiver()) receiver->ResumeMove(unit);
  };
}

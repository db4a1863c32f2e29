/*
 * Judges player requests about armies and constructions and turns the accepted ones into ordinary
 * command events. HandleUnitRequest acts only on the host or in single play and picks a handler by
 * event type. Each handler reads object handles from fixed payload offsets, resolves them afresh
 * and tests what it finds before it posts anything. FillUnitRequestSlots supplies the pair of
 * functions that put the handler into the event hooks and take it out again.
 */
#include "military/unit_request_receiver.h"

#include <cstring>
#include <memory>
#include <vector>

#include "app/game_hooks.h"
#include "country/country.h"
#include "events/army_command_events.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "events/unit_events.h"
#include "map/map_hooks.h"
#include "military/division.h"
#include "military/unit.h"

namespace {

CObjectId HandleAt(const CQZEvent& event, size_t offset) {
  CObjectId id;
  // A payload too short for a handle at this offset leaves the id as constructed, so nothing is
  // read past the end.
  if (event.GetSize() >= offset + sizeof id) std::memcpy(&id, event.GetPayload() + offset, sizeof id);
  return id;
}

CUnit* UnitAt(const CQZEvent& event, size_t offset) {
  // The cast gives null for a handle that names something other than a unit, so callers test the
  // result.
  return dynamic_cast<CUnit*>(FindDynamicObject(HandleAt(event, offset)));
}

void Disband(CUnit& unit) {
  ExecuteEventNow(std::make_unique<CUnitEvent>(_CQZEVT_DISBAND_UNIT_, unit.GetOwner()->GetId(), unit.GetId(), 1));
}

void CancelConstruction(const CQZEvent& event) {
  const auto& siteOwner = MapHooks().constructionSiteOwner;
  CDynamicObject* site = FindDynamicObject(HandleAt(event, 20));
  // Without a site or an owner slot the owner is -1; a non-negative owner therefore proves that
  // the site was found.
  const int32_t owner = site && siteOwner ? siteOwner(site) : -1;
  if (owner < 0) return;
  ExecuteEventNow(std::make_unique<CConstructionSiteEvent>(_CQZEVT_CANCEL_CONSTRUCTION_,
                                                           CObjectId(ObjectKind::Country, owner), site->GetId()));
}

void RequestDisband(const CQZEvent& event) {
  CUnit* unit = UnitAt(event, 20);
  // Another machine's request for an army not its own never gets this far (AcceptFromSender).
  if (!unit || unit->IsInCombat() || !unit->GetOwner()) return;
  Disband(*unit);
}

int RequestMerge(const CQZEvent& event) {
  // The army at offset 20 stays; the one at 28 is emptied into it and disbanded.
  CUnit* receiving = UnitAt(event, 20);
  CUnit* merged = UnitAt(event, 28);
  if (!merged || merged->IsInCombat() || !receiving || receiving->IsInCombat()) return 0;
  CCountry* owner = merged->GetOwner();
  // An army merged into itself would be disbanded at the end, so the same unit is refused here.
  if (receiving == merged || !owner || receiving->GetOwner() != owner) return 0;
  if (receiving->IsDeleted() || merged->IsDeleted()) return 3;

  // Each transfer runs at once and takes its division out of the merged army: walk their handles.
  std::vector<CObjectId> divisions;
  const CList<CDivision*>& list = merged->GetDivisions();
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement())
    if (!it.GetNode()->deleted) divisions.push_back(it.GetElement()->GetId());
  // Each handle is resolved again just before its transfer, so a division gone by then is skipped.
  for (const CObjectId& id : divisions)
    if (CDynamicObject* division = FindDynamicObject(id)) owner->IssueAddDivisionTo(*receiving, *division);

  // Both transfers name the merged army, so they must run before it is disbanded.
  for (uint32_t type : {uint32_t(_CQZEVT_TRANSFER_ALL_LEADERS_), uint32_t(_CQZEVT_TRANSFER_ALL_ARMIES_)})
    ExecuteEventNow(std::make_unique<CTransferAllEvent>(type, owner->GetId(), merged->GetId(), receiving->GetId()));
  Disband(*merged);
  return 0;
}

}  // namespace

int HandleUnitRequest(CQZEvent& event) {
  if (!EventHooks().IsHostOrSinglePlayer()) return 0;
  switch (event.GetType()) {
    case _CQZEVT_REQUEST_CANCEL_CONSTRUCTION_:
      CancelConstruction(event);
      return 0;
    case _CQZEVT_REQUEST_DISBAND_UNIT_:
      RequestDisband(event);
      return 0;
    case _CQZEVT_REQUEST_MERGE_:
      return RequestMerge(event);
    default:
      return 0;
  }
}

void FillUnitRequestSlots() {
  CGameHooks& hooks = GameHooks();
  hooks.createUnitRequestReceiver = [] { EventHooks().unitRequestReceiver = HandleUnitRequest; };
  hooks.deleteUnitRequestReceiver = [] { EventHooks().unitRequestReceiver = nullptr; };
}

/*
 * Moves the deciding machine's battles through their life. A unit standing in a land province is
 * taken out of any combat it is still tied to, offered to the battles there and, when none takes
 * it, matched with an idle enemy for a new one. Creation, start and deletion are events run at
 * once; they can delete units and combats, so handles are carried across these steps and looked up
 * again. When a combat has ended and been deleted, the idle units left in its province go through
 * the same join-then-start path, as do a country's idle units once its invalid combats are
 * resolved.
 */
#include "military/combat_receiver.h"

#include <cstring>
#include <memory>
#include <vector>

#include "app/game_hooks.h"
#include "core/logs.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "events/combat_event.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "events/unit_events.h"
#include "map/province.h"
#include "map/terrain.h"
#include "military/combat.h"
#include "military/combat_side.h"
#include "military/land_combat.h"
#include "military/receiver_support.h"
#include "military/unit.h"
#include "military/unit_list.h"

namespace {

// Null until the game's set-up step makes it, so the slots filled at the end of the file test it
// on each call.
std::unique_ptr<CCombatReceiver> g_combatReceiver;

bool IsCombatHost() { return EventHooks().IsHostOrSinglePlayer(); }

CObjectId ProvinceHandle(const CProvince& province) { return CObjectId(ObjectKind::Province, province.GetId()); }

const char* OwnerName(const CUnit* unit) { return unit->GetOwner() ? unit->GetOwner()->GetName() : ""; }

// The handles of the units listed, skipping those a walk has already taken out. Each is found again
// before use: the events run on the way may delete units.
std::vector<CObjectId> UnitHandles(const CList<CUnit*>& units) {
  std::vector<CObjectId> ids;
  for (auto* node = units.GetHeadNode(); node; node = node->next)
    if (!node->deleted) ids.push_back(node->element->GetId());
  return ids;
}

// Owners are compared by pointer, and nodes already marked as removed do not count.
bool SideHasUnitOf(const CCombatSide& side, const CCountry* country) {
  const CUnitList* units = side.GetUnits();
  if (!units) return false;
  for (auto* node = units->GetHeadNode(); node; node = node->next)
    if (!node->deleted && node->element->GetOwner() == country) return true;
  return false;
}

}  // namespace

CCombatReceiver* GetCombatReceiver() { return g_combatReceiver.get(); }

CCombatReceiver::CCombatReceiver() : CFamilyReceiver(CombatReceiverId, &CEventHooks::combatReceiver) {}

int CCombatReceiver::HandleEvent(CQZEvent& event) {
  // A client decides nothing here; its battles follow the events that the host runs.
  if (!IsCombatHost()) return HandlerAnswer::NotHandled;
  switch (event.GetType()) {
    case _CQZEVT_COMBAT_REMOVE_UNIT_: {
      CCombatUnitPayload data;
      if (!PayloadValue(event, 0, data)) return HandlerAnswer::Handled;
      CCombat* combat = CCombat::Find(data.combat);
      CUnit* unit = FindUnit(data.unit);
      // The request names one combat, but the removal then runs this event type once for each
      // combat of that combat's province.
      if (combat && unit) RemoveUnitFromCombat(combat, unit, data.attacker != 0);
      return HandlerAnswer::Handled;
    }
    case _CQZEVT_COMBAT_ENDED_: {
      CObjectId id;
      if (!PayloadValue(event, offsetof(CCombatPayload, combat), id)) return HandlerAnswer::Handled;
      if (CCombat* combat = CCombat::Find(id)) OnCombatEnded(combat);
      return HandlerAnswer::Handled;
    }
    case _CQZEVT_UNITMOVECANCEL_: {
      CObjectId id;
      if (!PayloadValue(event, offsetof(CUnitEventPayload, unit), id)) return HandlerAnswer::Handled;
      // A cancelled move leaves the unit where it stands, so it is checked as if it had just
      // arrived there.
      if (CUnit* unit = FindUnit(id)) CheckUnitStillInCombat(unit, unit->GetLocationId());
      return HandlerAnswer::Handled;
    }
    default:
      return HandlerAnswer::NotHandled;
  }
}

void CCombatReceiver::CheckUnitStillInCombat(CUnit* unit, uint32_t provinceId) {
  if (!unit || provinceId == 0 || provinceId > uint32_t(MaxProvinceId)) return;
  CProvince* province = GetProvince(int32_t(provinceId));
  if (!province || IsWaterTerrain(province->GetTerrain())) return;
  if (CCombat* combat = CombatOf(unit)) {
    DebugTrace("%s: Unit #%d (%s) moved from Prov %d to %d, but is still in combat!??\n", combat->GetName(),
               int(unit->GetId().id), OwnerName(unit), int(unit->GetPreviousProvince()), int(provinceId));
    // The removal works through the combat's own province, not the one the unit has reached, so a
    // unit that has moved on still leaves the battle behind it.
    RemoveUnitFromCombat(combat, unit, unit->IsAttacker());
  }
  // A unit that the removal did not free is left alone: it must be out of one battle before it is
  // offered another.
  if (unit->IsInCombat()) return;
  JoinCombatInProvince(province, unit);
  if (!unit->IsInCombat()) StartCombatIfHostile(province, unit);
}

// Goes over the same handles twice. With battles A and B in that order and the unit's country
// fighting only in B, B is asked first; if it refuses, A and then B are asked in list order. The
// callers in this file test IsInCombat afterwards instead of the returned kind.
uint32_t CCombatReceiver::JoinCombatInProvince(CProvince* province, CUnit* unit) {
  const CList<CCombat*>* combats = province ? province->GetCombats() : nullptr;
  if (!combats || !unit) return 0;
  // The province lists its combats oldest first; a join runs events, so the handles are taken first.
  std::vector<CObjectId> ids;
  for (auto* node = combats->GetHeadNode(); node; node = node->next)
    if (!node->deleted) ids.push_back(node->element->GetId());
  // A battle where the unit's own country fights already comes before any other.
  for (const CObjectId& id : ids) {
    CCombat* combat = CCombat::Find(id);
    if (!combat) continue;
    const CCountry* owner = unit->GetOwner();
    if (!SideHasUnitOf(combat->GetAttackers(), owner) && !SideHasUnitOf(combat->GetDefenders(), owner)) continue;
    if (combat->TryJoin(unit)) return combat->GetKind();
  }
  for (const CObjectId& id : ids) {
    CCombat* combat = CCombat::Find(id);
    if (combat && combat->TryJoin(unit)) return combat->GetKind();
  }
  return 0;
}

bool CCombatReceiver::StartCombatIfHostile(CProvince* province, CUnit* unit) {
  if (!province || !unit || unit->IsInCombat()) return false;
  for (auto* node = province->GetUnits().GetHeadNode(); node; node = node->next) {
    if (node->deleted) continue;
    CUnit* other = node->element;
    // Units already fighting are passed over here, because joining their battle was the job of
    // JoinCombatInProvince.
    if (other->IsInCombat() || !unit->CanFight(other, nullptr)) continue;
    CObjectId handle;
    NewDynamicId(handle);
    CreateCombat(province, CLandCombat::Kind, handle, unit, other);
    // Leaves at once after the creation, so the walk does not go on over a unit list that the
    // events may have changed.
    return true;
  }
  return false;
}

// The order matters: the event makes the combat under the given handle, the two opponents take
// their sides, the other units of the province are offered a place, and only then is the battle
// started, with its sides filled.
void CCombatReceiver::CreateCombat(CProvince* province, uint32_t kind, const CObjectId& handle, CUnit* attacker,
                                   CUnit* defender) {
  if (!province) return;
  const CDate today = EventHooks().Today();
  // Both handles are taken before any event runs, since the loop below compares handles after
  // joins that may have deleted units.
  const CObjectId attackerId = attacker ? attacker->GetId() : NullObjectId;
  const CObjectId defenderId = defender ? defender->GetId() : NullObjectId;
  ExecuteEventNow(
      std::make_unique<CCombatEvent>(_CQZEVT_COMBAT_CREATE_, ProvinceHandle(*province), kind, handle, today));
  CCombat* combat = CCombat::Find(handle);
  if (!combat) return;
  combat->AddAttacker(attacker);
  combat->AddDefender(defender);
  for (const CObjectId& id : UnitHandles(province->GetUnits())) {
    if (id == attackerId || id == defenderId) continue;
    // Looked up again for each unit, as an earlier join may have ended the combat.
    CCombat* still = CCombat::Find(handle);
    CUnit* unit = FindUnit(id);
    if (still && unit) still->TryJoin(unit);
  }
  ExecuteEventNow(std::make_unique<CCombatEvent>(_CQZEVT_COMBAT_STARTED_, handle, kind, handle, today));
}

void CCombatReceiver::OnCombatEnded(CCombat* combat) {
  if (!combat) return;
  // Fetched before the delete event, because the search for new battles needs the province after
  // the combat has gone.
  CProvince* province = combat->GetProvince();
  DebugTrace("Server: %s will now be deleted!\n", combat->GetName());
  if (!province) return;
  ExecuteEventNow(std::make_unique<CCombatEvent>(_CQZEVT_COMBAT_DELETE_, ProvinceHandle(*province), combat->GetKind(),
                                                 combat->GetId(), EventHooks().Today()));
  // The combat is gone now.
  for (const CObjectId& id : UnitHandles(province->GetUnits())) {
    CUnit* unit = FindUnit(id);
    // Retreating units are on their way out and units without divisions cannot fight. When the
    // first unit's new battle draws in the others, their turns end here as well.
    if (!unit || unit->IsInCombat() || unit->IsRetreating() || unit->GetDivisionCount() < 1) continue;
    JoinCombatInProvince(province, unit);
    // Both states are asked again because joining a side that is already retreating puts the unit
    // into retreat mode.
    if (!unit->IsInCombat() && !unit->IsRetreating()) StartCombatIfHostile(province, unit);
  }
}

void CCombatReceiver::ValidateCountryCombats(CCountry& country) {
  if (!IsCombatHost()) return;
  CUnitList& units = country.GetUnits();
  // Each invalid combat once, by its handle: resolving one may end others' hold on the units.
  std::vector<CObjectId> invalid;
  for (auto* node = units.GetHeadNode(); node; node = node->next) {
    if (node->deleted) continue;
    CCombat* combat = CombatOf(node->element);
    if (!combat || combat->IsValid()) continue;
    bool listed = false;
    // Two units in the same battle would otherwise list it twice.
    for (const CObjectId& id : invalid) listed = listed || id == combat->GetId();
    if (!listed) invalid.push_back(combat->GetId());
  }
  for (const CObjectId& id : invalid) {
    CCombat* combat = CCombat::Find(id);
    // Asked again, since resolving an earlier combat may have ended this one or made it valid.
    if (!combat || combat->IsValid()) continue;
    DebugTrace("Server: Invalid combat detected! (%s)\n", combat->GetName());
    combat->Resolve();
  }
  // The checks below run events that can take units out of this list. While the walk is open such
  // nodes are only marked, so node->next stays usable.
  CListWalk walk(units);
  for (auto* node = units.GetHeadNode(); node; node = node->next) {
    if (node->deleted) continue;
    CUnit* unit = node->element;
    if (unit->IsDeleted() || unit->IsInCombat() || unit->IsRetreating()) continue;
    CheckUnitStillInCombat(unit, unit->GetLocationId());
  }
}

void FillCombatReceiverSlots() {
  CGameHooks& game = GameHooks();
  FillReceiverSteps(g_combatReceiver, game.createCombatReceiver, game.deleteCombatReceiver);
  CCountryHooks& country = CountryHooks();
  country.recheckCountryUnits = [](CCountry& c) {
    // The receiver is looked up when the slot is called, not when it is filled, because it comes
    // and goes with the game.
    if (CCombatReceiver* receiver = GetCombatReceiver()) receiver->ValidateCountryCombats(c);
  };
  country.checkUnitStillInCombat = [](CDynamicObject* object) {
    CCombatReceiver* receiver = GetCombatReceiver();
    // An object of another kind, or a null pointer, gives a null unit here and is ignored.
    if (auto* unit = dynamic_cast<CUnit*>(object); unit && receiver)
      receiver->CheckUnitStillInCombat(unit, unit->GetLocationId());
  };
}

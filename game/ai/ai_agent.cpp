/*
 * Runs the shared machinery of a computer player's agent tree. Work ends through Finish or Cancel:
 * both stop the children through Deactivate, then report to the parent, whose default answer is to
 * unlist the child and Kill it. Kill gives holdings back to a started King and queues a KILL
 * event; HandleEvent does the deletion when that event is served, and the destructor clears the
 * pointers left in units and provinces. Units change hands through OfferUnit and TakeUnit, so a
 * unit's agent pointer and the agents' lists must move together. Move and merge orders go out as
 * events.
 */
#include "ai/ai_agent.h"

#include <cstring>
#include <memory>
#include <vector>

#include "ai/ai_king.h"
#include "core/date.h"
#include "country/country.h"
#include "events/army_command_events.h"
#include "events/event_catalogue.h"
#include "events/event_header.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "events/typed_event.h"
#include "events/unit_move_add_dest_event.h"
#include "map/path_search.h"
#include "map/province.h"
#include "map/terrain.h"
#include "military/movement_receiver.h"
#include "military/unit.h"

namespace {

int32_t liveAgents = 0;
int32_t destroyedAgents = 0;
// Raised by DeleteAll just for the span of its callback; the destructor reads it to skip the walk
// over countries and provinces.
bool deletingAll = false;

// KILL: the agent, again after the header.
struct CAgentKillPayload {
  CEventHeader header;
  CObjectId agent;
};
// HandleEvent checks an event's size against this struct and reads the agent by its offset, so the
// layout must stay fixed.
static_assert(sizeof(CAgentKillPayload) == 28);

// Addressed to the agent and carrying its handle a second time in the payload; HandleEvent deletes
// by the payload's copy.
class CAgentKillEvent : public CTypedEvent<CAgentKillPayload> {
public:
  explicit CAgentKillEvent(const CObjectId& agent) : CTypedEvent(_CQZEVT_KILL_, agent) { GetData().agent = agent; }
};

// A snapshot of a list that the calls made for its units may change.
std::vector<CUnit*> UnitsOf(const CUnitList& list) {
  // Nodes marked deleted and null elements are left out, so callers may use each pointer without a
  // null test. The copy does not keep a unit from being deleted during the walk, which is why
  // OfferUnits tests IsDeleted again.
  std::vector<CUnit*> units;
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement())
    if (!it.GetNode()->deleted && it.GetElement()) units.push_back(it.GetElement());
  return units;
}

std::vector<CProvince*> ProvincesOf(const CList<CProvince*>& list) {
  std::vector<CProvince*> provinces;
  for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement())
    if (!it.GetNode()->deleted && it.GetElement()) provinces.push_back(it.GetElement());
  return provinces;
}

// Does nothing without a King or while the addHolder hook is not set.
void RecordHolder(CAIAgent* king, int32_t kind, CAIAgent* plan) {
  const auto& addHolder = AIKingHooks().addHolder;
  if (king && addHolder) addHolder(*king, kind, plan);
}

// A merge can neither keep nor swallow an army that is going away or holds nothing.
bool Mergeable(const CUnit* unit) { return unit && !unit->IsDeleted() && unit->GetDivisionCount() > 0; }

// The army that stays must also stand in a province without combat and not be retreating; one with
// no location is refused.
bool MayKeep(const CUnit* keep) {
  if (!Mergeable(keep) || keep->IsRetreating()) return false;
  const CProvince* here = keep->GetLocation();
  return here && !here->HasCombat();
}

void SubmitMerge(const CUnit* keep, const CUnit* merged) {
  SubmitEventNow(std::make_unique<CMergeRequestEvent>(AllFixedReceiversId, keep->GetId(), merged->GetId()));
}

}  // namespace

// --- Life ---

CAIAgent::CAIAgent(CCountry* country) : country_(country) { ++liveAgents; }

CAIAgent::~CAIAgent() {
  --liveAgents;
  ++destroyedAgents;
  // The children still listed go with this agent; each is told first that its parent is gone.
  while (!children_.IsEmpty()) {
    CAIAgent* child = children_.GetHeadNode()->element;
    // Unlisting before the delete is what ends the loop, and it leaves no entry for a child being
    // destroyed. A null entry is simply dropped.
    children_.RemoveNode(children_.Begin());
    if (child) {
      child->parent_ = nullptr;
      delete child;
    }
  }
  // No unit, province or list keeps a pointer to an agent that is gone.
  for (CUnit* unit : UnitsOf(attachedUnits_)) unit->RemoveWatcher(this);
  attachedUnits_.RemoveAll();
  // The children are destroyed and the watched units released before this point, so both happen
  // during DeleteAll too.
  if (deletingAll) return;  // DeleteAll lets every unit and province go afterwards
  // The live countries only: this agent's own may be gone before a queued KILL is served.
  for (uint32_t id = 1; id < CountryTagCount; ++id)
    if (CCountry* country = Countries[id])
      for (CUnit* unit : UnitsOf(country->GetUnits()))
        if (unit->GetAgent() == this) unit->SetAgent(nullptr);
  for (int32_t id = 0; id <= MaxProvinceId; ++id)
    if (CProvince* province = GetProvince(id)) {
      if (province->GetAIAgent() == this) province->SetAIAgent(nullptr);
      if (province->GetAIFront() == this) province->SetAIFront(nullptr);
    }
}

int CAIAgent::HandleEvent(CQZEvent& event) {
  if (event.GetType() != _CQZEVT_KILL_) return CAIObject::HandleEvent(event);
  CObjectId id;
  if (event.GetSize() >= sizeof(CAgentKillPayload)) {
    std::memcpy(&id, event.GetPayload() + offsetof(CAgentKillPayload, agent), sizeof id);
    // This is normally the very agent handling the event, so no member may be touched after it. A
    // handle that finds nothing gives a null delete, which is harmless, and a payload that is too
    // short deletes nothing.
    delete FindDynamicObject(id);
  }
  return 3;
}

void CAIAgent::Create(CAIAgent* parent) {
  parent_ = parent;
  RegisterNew();
}

void CAIAgent::Deactivate() {
  // Cleared before the children wind down: OfferUnit then refuses to pass units to this agent, and
  // if it is their King, their Kill hands nothing back to it.
  started_ = 0;
  while (!children_.IsEmpty()) {
    CAIAgent* child = children_.GetHeadNode()->element;
    // A started child gets the full Cancel, which reports back through ChildCanceled; one that
    // never started has nothing to wind down and is unlisted at once, then killed if this agent is
    // its parent.
    if (child && child->IsStarted())
      child->Cancel();
    else
      RemoveChild(child);
    // A child whose cancellation went elsewhere (another parent) leaves this list all the same.
    if (!children_.IsEmpty() && children_.GetHeadNode()->element == child) RemoveChildEntry(child);
  }
}

// Hands everything over first, while the agent is still whole, and queues the deletion last. With
// no King, or one that is not started, nothing is handed over and only the detaching and the KILL
// remain.
void CAIAgent::Kill() {
  CAIAgent* king = GetKing();
  if (king && king->IsStarted()) {
    for (int32_t pool = 0; pool <= 4; ++pool)
      if (const float amount = GetPool(pool); amount != 0.0f) king->AddPool(pool, amount);
    if (CUnitList* units = GetCommandedUnits()) OfferUnits(king, units);
    if (CList<CProvince*>* provinces = GetProvinces5())
      for (CProvince* province : ProvincesOf(*provinces)) TransferProvince(5, king, province);
    if (CList<CProvince*>* provinces = GetProvinces6())
      for (CProvince* province : ProvincesOf(*provinces)) {
        RemoveProvince6(province);
        king->ReceiveProvince6(province);
      }
    // OfferUnits stops at the first refusal, so some units may still name this agent; their
    // pointer is moved to the King without asking. The King is tested again because the calls
    // above may have stopped it.
    if (king->IsStarted() && country_)
      for (CUnit* unit : UnitsOf(country_->GetUnits()))
        if (unit->GetAgent() == this) unit->SetAgent(king);
  }
  DetachAllUnits();
  auto kill = std::make_unique<CAgentKillEvent>(GetId());
  kill->sendFlag = 0;
  kill->executeFlag = 1;
  // Queued, not deleted here, because Kill is often reached from inside this agent's own Finish or
  // Cancel, by way of the parent's RemoveChild, and those calls still have to return through it.
  QueueEvent(std::move(kill));
}

// Unlike Cancel, an agent without a parent is not killed here; it stays, finished and stopped. The
// flag is set first so that TakeUnit refuses units from then on.
void CAIAgent::Finish() {
  finished_ = 1;
  Deactivate();
  if (parent_) parent_->ChildFinished(this);
}

void CAIAgent::Cancel() {
  canceled_ = 1;
  Deactivate();
  if (parent_)
    parent_->ChildCanceled(this);
  else
    Kill();
}

// --- The tree ---

void CAIAgent::AddChild(CAIAgent* child) {
  if (child) children_.AddTail(child);
}

void CAIAgent::RemoveChildEntry(CAIAgent* child) { children_.Remove(child); }

// A null child or one with another parent is only unlisted, never killed.
void CAIAgent::RemoveChild(CAIAgent* child) {
  RemoveChildEntry(child);
  if (child && child->parent_ == this) child->Kill();
}

// --- Watched units ---

void CAIAgent::AttachUnit(CUnit* unit) {
  if (!unit || !unit->IsInPlay()) return;
  AddAttachedUnit(unit);
  unit->AddWatcher(this);
}

void CAIAgent::DetachAllUnits() {
  for (CUnit* unit : UnitsOf(attachedUnits_)) unit->RemoveWatcher(this);
  attachedUnits_.RemoveAll();
}

uint32_t CAIAgent::GetCountryId() const { return country_ ? country_->GetCountryId() : 0; }

// --- Unit orders ---

bool CAIAgent::TakeUnit(CUnit* unit) {
  // Tested before the former agent is asked to release the unit, so a refusal leaves the unit
  // where it was.
  if (!unit || canceled_ || finished_) return false;
  CAIAgent* former = unit->GetAgent();
  if (former && former != this) former->ReleaseUnit(unit);
  unit->SetAgent(this);
  // Taken again (a march that ends reassigns the unit to its own agent): listed once all the same.
  if (CUnitList* units = GetCommandedUnits(); units && !units->Contains(unit)) units->AddHead(unit);
  return true;
}

bool CAIAgent::OfferUnit(CAIAgent* to, CUnit* unit) { return to && to->IsStarted() && to->AssignUnit(unit); }

// Units taken before a refusal stay with the receiver; nothing is rolled back. A null list counts
// as success.
bool CAIAgent::OfferUnits(CAIAgent* to, CUnitList* units) {
  if (!units) return true;
  for (CUnit* unit : UnitsOf(*units)) {
    if (unit->IsDeleted()) continue;
    if (!OfferUnit(to, unit)) return false;
  }
  return true;
}

void CAIAgent::HaltUnit(CUnit* unit) {
  if (!unit || unit->GetPath().empty() || !unit->IsInPlay()) return;
  CAIAgent* agent = unit->GetAgent();
  // While the receiver handles the stop, the unit has no agent and is off this agent's list. Both
  // are restored afterwards, the list entry at the tail, unless the unit was deleted on the way.
  unit->SetAgent(nullptr);
  CUnitList* units = GetCommandedUnits();
  const bool listed = units && units->Remove(unit);
  if (CMovementReceiver* receiver = GetMovementReceiver()) receiver->HandleBlockedUnit(unit);
  if (unit->IsDeleted()) return;
  if (listed) units->AddTail(unit);
  unit->SetAgent(agent);
}

int32_t CAIAgent::MoveUnitAlongPath(CUnit* unit, CProvince* destination, CPathSearch& searcher, int32_t dropLast) {
  CProvince* here = unit->GetLocation();
  if (here == destination) return 1;
  if (!unit->IsInPlay()) return 3;
  if (!searcher.FindPath(unit, here, destination)) return 2;
  // Drops provinces from the far end, so the unit stops short of its destination. With a path of
  // four provinces, dropLast 1 orders three steps; dropLast 4 or more leaves none, and the unit is
  // halted with answer 1.
  for (int32_t i = 0; i < dropLast && !searcher.IsEmpty(); ++i)
    searcher.RemoveNode(CPathSearch::Iterator(searcher.GetTailNode()));
  if (searcher.IsEmpty()) {
    HaltUnit(unit);
    return 1;
  }
  // One event goes out per province, in path order, and just the first carries the flag 1: three
  // provinces give 1, 0, 0.
  std::vector<CProvince*> path = ProvincesOf(searcher);
  bool first = true;
  for (CProvince* province : path) {
    RunEvent(
        std::make_unique<CUnitMoveAddDestEvent>(unit->GetId(), uint16_t(province->GetId()), first ? 1 : 0, CDate()));
    first = false;
  }
  return 0;
}

int32_t CAIAgent::MoveUnitTo(CUnit* unit, CProvince* destination, int32_t dropLast) {
  CLandPathSearch searcher;
  return MoveUnitAlongPath(unit, destination, searcher, dropLast);
}

int32_t CAIAgent::MoveUnitToWary(CUnit* unit, CProvince* destination, int32_t dropLast) {
  CWaryPathSearch searcher;
  return MoveUnitAlongPath(unit, destination, searcher, dropLast);
}

int32_t CAIAgent::MoveUnitToArriveBy(CUnit* unit, CProvince* destination, const CDate& arrival) {
  CProvince* here = unit->GetLocation();
  if (here == destination) return 1;
  if (!unit->IsInPlay()) return 3;
  CLandPathSearch searcher;
  if (!searcher.FindPath(unit, here, destination)) return 2;
  CMovementReceiver* receiver = GetMovementReceiver();
  // The path found above only proves that the destination can be reached; the order names the
  // destination alone. With 12 travel days and arrival on the 20th, departure is the 8th. Without
  // a movement receiver one day is assumed.
  const int32_t days = receiver ? receiver->TravelDays(unit, here->GetId(), destination->GetId()) : 1;
  CDate departure = arrival;
  departure.AddDays(-days);
  SubmitEventNow(std::make_unique<CUnitMoveAddDestEvent>(unit->GetId(), uint16_t(destination->GetId()), 1, departure));
  return 0;
}

bool CAIAgent::MergeIntoUnit(CUnit* keep, CUnitList* from) {
  if (!from || !MayKeep(keep)) return false;
  bool merged = false;
  for (CUnit* unit : UnitsOf(keep->GetLocation()->GetUnits())) {
    if (unit == keep || !Mergeable(unit) || unit->GetAgent() != this || unit->IsRetreating()) continue;
    if (unit->GetDestination() != keep->GetDestination() || unit->GetOwner() != keep->GetOwner()) continue;
    // The unit leaves this agent's command before the request goes out, so the agent keeps no
    // entry for an army about to be swallowed. A true result means that at least one request was
    // submitted.
    unit->SetAgent(nullptr);
    from->Remove(unit);
    SubmitMerge(keep, unit);
    merged = true;
  }
  return merged;
}

// Looser than MergeIntoUnit: it takes candidates from the list, not the province, and does not
// compare agent, owner or destination, so the caller must have chosen them.
bool CAIAgent::MergeUnitsInto(CUnit* keep, CUnitList* from) {
  if (!from || !MayKeep(keep)) return false;
  bool merged = false;
  for (CUnit* unit : UnitsOf(*from)) {
    if (unit == keep || !Mergeable(unit) || unit->GetLocation() != keep->GetLocation()) continue;
    if (CAIAgent* agent = unit->GetAgent(); agent && agent->IsFront()) ReleaseUnit(unit);
    unit->SetAgent(nullptr);
    from->Remove(unit);
    SubmitMerge(keep, unit);
    merged = true;
  }
  return merged;
}

// --- Pool transfers ---

void CAIAgent::TransferPool(int32_t pool, CAIAgent* to, float amount) {
  if (!to) return;
  if (pool == 0) {
    // The plan is recorded as a holder of pool 0 even when it is not started and the amount then
    // stays here. The other pools move without a test of the receiver's state.
    if (to->IsPlan()) RecordHolder(GetKing(), 0, to);
    if (!to->IsStarted()) return;
  }
  TakePool(pool, amount);
  to->AddPool(pool, amount);
}

void CAIAgent::TransferProvince(int32_t pool, CAIAgent* to, CProvince* province) {
  if (!to || !province || (pool != 5 && pool != 6)) return;
  if (pool == 5)
    RemoveProvince5(province);
  else
    RemoveProvince6(province);
  province->SetAIAgent(to);
  if (pool == 5)
    to->AddProvince5(province);
  else
    to->AddProvince6(province);
  // The agent is compared again because adding the province may have passed it on; only a plan
  // that still has it is recorded.
  if (to->IsPlan() && province->GetAIAgent() == to) RecordHolder(GetKing(), pool, to);
}

// Does the receiving half only; the giver must take the province off its own list first, as Kill
// does.
void CAIAgent::ReceiveProvince6(CProvince* province) {
  if (!province) return;
  province->SetAIAgent(this);
  AddProvince6(province);
  if (IsPlan()) RecordHolder(GetKing(), 6, this);
}

// --- Hostile strength ---

int32_t CAIAgent::HostileDivisionsIn(CProvince* province) const {
  return province ? province->GetUnits().CountHostileDivisions(country_) : 0;
}

int32_t CAIAgent::HostileDivisionsNear(CProvince* province) const {
  if (!province) return 0;
  // A coastal land province with hostile divisions of 3 and 1 in two land neighbours and 5 at sea
  // counts 4.
  const bool water = IsWaterTerrain(province->GetTerrain());
  int32_t divisions = 0;
  for (int32_t i = 0; i < province->GetNeighbourCount(); ++i) {
    CProvince* neighbour = GetProvince(int32_t(province->GetNeighbourRecord(i).neighbour));
    if (neighbour && neighbour != province && IsWaterTerrain(neighbour->GetTerrain()) == water)
      divisions += HostileDivisionsIn(neighbour);
  }
  return divisions;
}

int32_t CAIAgent::GetLiveCount() { return liveAgents; }

bool CAIAgent::IsDeletingAll() { return deletingAll; }

// The callback must delete the agents before it returns: any destroyed later, such as by a queued
// KILL, walks all countries and provinces by itself again.
void CAIAgent::DeleteAll(void (*stopEveryCountry)()) {
  deletingAll = true;
  stopEveryCountry();
  deletingAll = false;
  // No agent is left, so no unit or province may point at one.
  for (uint32_t id = 1; id < CountryTagCount; ++id)
    if (CCountry* country = Countries[id])
      for (auto it = country->GetUnits().Begin(); !it.IsEnd(); it.PostIncrement())
        if (CUnit* unit = it.GetElement()) unit->SetAgent(nullptr);
  for (int32_t id = 0; id <= MaxProvinceId; ++id)
    if (CProvince* province = GetProvince(id)) {
      province->SetAIAgent(nullptr);
      province->SetAIFront(nullptr);
    }
}
int32_t CAIAgent::GetDestroyedCount() { return destroyedAgents; }

// --- Agents with a King ---

CAIAgentWithKing::CAIAgentWithKing(CAIAgent* king) : CAIAgent(king ? king->GetCountry() : nullptr), king_(king) {}

void CAIPlainAgent::CancelForCountries(CCountry* a, CCountry* b) {
  if (country_ != a && country_ != b) return;
  // Cancels children whether started or not, while this agent itself stays as it is. The entry is
  // removed by hand if Cancel left it at the head, since otherwise the loop would not end.
  while (!children_.IsEmpty()) {
    CAIAgent* child = children_.GetHeadNode()->element;
    if (child) child->Cancel();
    if (!children_.IsEmpty() && children_.GetHeadNode()->element == child) RemoveChildEntry(child);
  }
}

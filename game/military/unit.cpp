/*
 * Keeps an army on the map: its divisions, its march from province to province, its battles and
 * what is drawn of it. Events enter through HandleEvent, which deals with the day, the frame and
 * the step dates itself and passes movement orders on according to state_. A march lives in path_,
 * whose front is the next province; each arrival shortens it and SetInProvince moves the unit
 * between the provinces' lists. A battle cancels the march and holds the unit until CombatEnded.
 * Decisions such as deletion, disbanding and notices to the AI are mostly left to the host, and
 * other modules reach units through the slots filled at the end.
 */
#include "military/unit.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "character/character.h"
#include "core/culture.h"
#include "core/logs.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "gfx/path_arrows.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "events/unit_events.h"
#include "gfx/sprite.h"
#include "map/map_hooks.h"
#include "map/path_search.h"
#include "map/province.h"
#include "military/division.h"
#include "military/percent_bar.h"
#include "military/receiver_support.h"
#include "military/unit_hooks.h"
#include "military/unit_list.h"

namespace {

// Highest province id accepted from an event; a larger one drops the order.
constexpr uint32_t kUnitLastProvince = 1003;
constexpr uint32_t kSetMercenary = 98;

int32_t liveUnits = 0;

// The text each unit's GetName last answered, held beside the units: no part of a unit's state, and
// nothing reads it back.
std::unordered_map<const CUnit*, std::string>& ShownNames() {
  // Made at the first call, so it is ready whichever static object asks first. The keys are
  // addresses, so the destructor must erase its unit's entry.
  static std::unordered_map<const CUnit*, std::string> names;
  return names;
}

// Guards steps that must be decided on one machine; acting on them everywhere would issue the same
// order several times.
bool IsUnitHost() { return EventHooks().IsHostOrSinglePlayer(); }

bool IsHumanPlayed(const CCountry* country) {
  if (!country) return false;
  const uint32_t id = country->GetCountryId();
  // The id is checked before it indexes PlayerType.
  return id < CountryTagCount && (PlayerType[id] == Player::LocalHuman || PlayerType[id] == Player::RemoteHuman);
}

void NotifyAgents(int32_t code, CUnit* unit) {
  // An empty slot means no one listens. Within this file 0 is sent on readiness or arrival, 2 on a
  // stop, 10 when a battle begins and 12 when it ends.
  if (UnitHooks().notifyAgents) UnitHooks().notifyAgents(code, unit);
}

void CheckStillInCombat(CUnit* unit) {
  if (CountryHooks().checkUnitStillInCombat) CountryHooks().checkUnitStillInCombat(unit);
}

// A unit leaving the map leaves its battle too: the battle would otherwise keep fighting with, and later
// look at, a unit its country is about to delete. With `recount` the battle's sides list their countries
// again from the units left.
void TakeOffMap(CUnit* unit, bool recount) {
  if (!unit) return;
  if (CProvince* here = unit->GetLocation()) here->RemoveUnit(unit);
  if (CCombat* combat = CombatOf(unit)) {
    // The id is copied first because the battle may not outlive the removal; it is then looked up
    // again instead of using the old pointer.
    const CObjectId id = combat->GetId();
    combat->RemoveUnit(unit);
    if (CCombat* still = recount ? CCombat::Find(id) : nullptr) still->RebuildCountryLists();
    // Repeated because leaving the battle may have changed where the unit is listed.
    if (CProvince* here = unit->GetLocation()) here->RemoveUnit(unit);
  }
}

}  // namespace

// Made before every other static object, so that their initialisers may fill its slots.
__attribute__((init_priority(101))) CUnitHooks g_unitHooks;

// --- Life ---

CMapObject::CMapObject() : sprite_(std::make_unique<CSpriteInstance>()) {}

CMapObject::~CMapObject() = default;

CUnit::CUnit(CCountry* owner)
    : armySprite_(std::make_unique<CSprite>("gfx\\army.bmp")),
      strengthBar_(std::make_unique<CUnitStrengthBar>(this)),
      flag_(std::make_unique<CSprite>()),
      flagPole_(std::make_unique<CSprite>("gfx\\map\\flagpole.bmp")),
      owner_(owner) {
  arrows_ = std::make_unique<CPathArrows>(this);
  // Its palette "flagpole_palette.bmp" is given where the pole is drawn.
  flagPole_->SetFrameCount(31);
  // Without an owner the sprite takes culture 0.
  sprite_->SetKey(owner ? owner->GetTagCulture() : 0, 0, 0, 10, 1);
  ++liveUnits;
}

// Divisions are owned by the unit and die with it; agents and the province are only told or
// cleared, so that none keeps a pointer to it.
CUnit::~CUnit() {
  ShownNames().erase(this);
  --liveUnits;
  // The hook must not add or remove watchers of this unit, since the vector is being walked.
  for (CAIAgent* agent : watchers_)
    if (UnitHooks().agentUnitGone) UnitHooks().agentUnitGone(agent, this);
  watchers_.clear();
  HidePath();
  DebugTrace("Unit #%d is deleted\n", int(GetId().id));
  for (auto it = divisions_.Begin(); !it.IsEnd();) {
    // The iterator moves on before the division is deleted; afterwards its entry could not be used
    // to find the next.
    CDivision* division = it.PostIncrement().GetElement();
    // Cleared first, so that nothing run by the delete reaches the dying unit through its
    // division.
    division->unit = nullptr;
    delete division;
  }
  divisions_.RemoveAll();
  // A unit deleted while still listed would leave its province a dangling entry.
  if (CProvince* here = GetProvince(int32_t(location_))) here->RemoveUnit(this);
  path_.clear();
}

int32_t CUnit::GetLiveCount() { return liveUnits; }

// --- Divisions and totals ---

void CUnit::AddDivision(std::unique_ptr<CDivision> division) {
  if (!division) return;
  division->unit = this;
  // From here the raw pointer in the list is the owning one, until RemoveDivision or the
  // destructor takes it.
  divisions_.AddTail(division.release());
}

// Gives ownership back to the caller, so ignoring the result deletes the division. Null when the
// division is not in this unit, which then stays unchanged.
std::unique_ptr<CDivision> CUnit::RemoveDivision(CDivision* division) {
  if (!division || !divisions_.Remove(division)) return nullptr;
  division->unit = nullptr;
  return std::unique_ptr<CDivision>(division);
}

int32_t CUnit::GetDivisionCount() const { return int32_t(divisions_.Count()); }

// Summed anew from the divisions at each call, like the totals below, so nothing has to be updated
// when a division changes; an empty unit gives the empty sum.
CMilitaryComposition CUnit::GetStrength() const {
  CMilitaryComposition sum;
  for (auto it = divisions_.Begin(); !it.IsEnd(); it.PostIncrement()) sum += it.GetElement()->GetStrength();
  return sum;
}

float CUnit::GetTotalMen() const {
  float sum = 0.0f;
  for (auto it = divisions_.Begin(); !it.IsEnd(); it.PostIncrement()) sum += float(it.GetElement()->GetTotalMen());
  return sum;
}

float CUnit::GetAttackPower() const {
  float sum = 0.0f;
  for (auto it = divisions_.Begin(); !it.IsEnd(); it.PostIncrement()) sum += it.GetElement()->GetAttackPower();
  return sum;
}

float CUnit::GetUpkeep() const {
  float sum = 0.0f;
  for (auto it = divisions_.Begin(); !it.IsEnd(); it.PostIncrement()) sum += it.GetElement()->GetUpkeep();
  return sum;
}

// A unit without divisions still counts while it retreats or fights.
bool CUnit::IsInPlay() const { return retreating_ != 0 || IsInCombat() || !divisions_.IsEmpty(); }

CProvince* CUnit::GetLocation() const { return GetProvince(int32_t(location_)); }

CUnitList* CUnit::GetProvinceUnits() const {
  CProvince* here = GetLocation();
  return here ? &here->GetUnits() : nullptr;
}

// Answers false away from the host, even when the province does have a battle.
bool CUnit::IsInBattleProvince() const {
  if (!IsUnitHost()) return false;
  const CProvince* here = GetLocation();
  return here && here->HasCombat();
}

// The sprite, the flag and the divisions' own owner pointers all follow the unit's owner and must
// change together with it.
void CUnit::SetOwner(CCountry* owner) {
  UpdateSpriteKey();
  owner_ = owner;
  UpdateSpriteKey();
  ResetFlag();
  for (auto it = divisions_.Begin(); !it.IsEnd(); it.PostIncrement()) it.GetElement()->owner = owner;
}

void CUnit::UpdateStrengthBar() {
  int32_t men = 0;
  for (auto it = divisions_.Begin(); !it.IsEnd(); it.PostIncrement()) men += it.GetElement()->GetTotalMen();
  // 2,000 men fill the bar.
  const int32_t percent = int32_t(0.05f * float(men));
  // 1,000 men show 50 percent; 3,000 would be 150 and are held to 100.
  strengthBar_->DrawColoured(percent < 100 ? percent : 100, 0);
}

void CUnit::RefreshStrengthBar(int32_t) { UpdateStrengthBar(); }

// --- Name, commander, agents ---

CCharacter* CUnit::GetCommander() const {
  CCharacter* best = nullptr;
  // Below zero, so that a leader of weight 0 can still be chosen.
  int32_t bestWeight = -1;
  for (auto it = divisions_.Begin(); !it.IsEnd(); it.PostIncrement()) {
    CCharacter* leader = it.GetElement()->GetLeader();
    if (!leader) continue;
    const int32_t weight = leader->GetTitleWeight();
    // Strictly greater: among equal weights the leader of the earlier division keeps command.
    if (weight > bestWeight) {
      bestWeight = weight;
      best = leader;
    }
  }
  // A unit without leaders answers the anonymous soldier. That look-up can fail too, which GetName
  // allows for.
  return best ? best : CCharacter::FromObjectId(AnonymousSoldierId);
}

const char* CUnit::GetName() const {
  // The name follows the commander: it is worked out again whenever it is asked for, into the text
  // answered only. The stored name, the one saved, stays as the scenario or a rename gave it: only one
  // side of a network game may ask (a log, a tooltip).
  const CCharacter* commander = GetCommander();
  if (!commander) return CNamedObject::GetName();
  const std::string name = FormatPattern(TextDatabase().GetText("ARMYNAME"), {commander->GetName()});
  // Copied into the unit's buffer, kept where it is while the text fits: a caller may still hold the
  // text of the call before, as it could the stored name.
  std::string& shown = ShownNames()[this];
  // Longer text may move the buffer, which ends the life of pointers from earlier calls.
  shown.assign(name);
  return shown.c_str();
}

void CUnit::SetAgent(CAIAgent* agent) {
  if (agent && UnitHooks().agentQuery) UnitHooks().agentQuery(agent);
  agent_ = agent;
}

void CUnit::AddWatcher(CAIAgent* agent) {
  // Duplicates are not filtered: an agent added twice is told twice when the unit dies, while
  // RemoveWatcher takes out all its entries at once.
  if (agent) watchers_.push_back(agent);
}

void CUnit::RemoveWatcher(CAIAgent* agent) { std::erase(watchers_, agent); }

// --- Events ---

int CUnit::HandleEvent(CQZEvent& event) {
  // Types handled the same in every state come first. The step dates and the finish end here; the
  // day and the frame go on to the state's handler.
  switch (event.GetType()) {
    case CMoveDatesEvent::Type: {
      CPayloadDate start, arrival;
      // Both dates must be readable before either is set, so a short event cannot leave a
      // half-changed step.
      if (PayloadValue(event, offsetof(CMoveDatesPayload, departure), start) &&
          PayloadValue(event, offsetof(CMoveDatesPayload, arrival), arrival))
        SetStepDates(start, arrival);
      return HandlerAnswer::Handled;
    }
    case 69:
      OnUnitFinish(event);
      return HandlerAnswer::Handled;
    case 22:
      OnTimerDay();
      break;
    case 25:
      // True means the unit's deletion has just been posted, so its state's handler is skipped.
      if (OnTickLoop()) return HandlerAnswer::NotHandled;
      break;
    default:
      break;
  }
  int answer = HandlerAnswer::NotHandled;
  switch (state_) {
    case State::Normal:
      answer = OnMovementEvent(event, true);
      break;
    case State::Moving:
      OnMovementEvent(event, true);
      // A marching unit claims the event whatever it was; the day and the frame are excepted
      // below.
      answer = HandlerAnswer::Handled;
      break;
    case State::InBattle:
      // In battle, moves and paths are still taken but a cancel order is ignored.
      answer = OnMovementEvent(event, false);
      break;
  }
  // The moving handler takes everything; were the country to stop offering the day and the frame at
  // the first marching unit, the units after it would miss them.
  if (event.GetType() == 22 || event.GetType() == 25) return HandlerAnswer::NotHandled;
  return answer;
}

// Answers NotHandled even after acting; whether the event counts as taken is decided by the state
// in HandleEvent.
int CUnit::OnMovementEvent(CQZEvent& event, bool cancelAllowed) {
  switch (event.GetType()) {
    case CUnitMoveEvent::Type: {
      uint16_t province = 0;
      if (PayloadValue(event, offsetof(CUnitMovePayload, province), province) && province <= kUnitLastProvince)
        OnUnitMove(province);
      break;
    }
    case 46:
      if (cancelAllowed) {
        DebugTrace("Start MoveCancelEvent in unit %d\n", int(GetId().id));
        CancelAllMovement();
        DebugTrace("Finish MoveCancelEvent in unit %d\n", int(GetId().id));
      }
      break;
    // The record holds the replace flag at byte 28, the count at 30 and two-byte province ids from
    // 32 on.
    case 49: {
      int16_t replace = 0;
      uint16_t count = 0;
      if (!PayloadValue(event, 28, replace) || !PayloadValue(event, 30, count)) break;
      // The count is held to the bytes the event carries.
      const size_t room = event.GetSize() > 32 ? (event.GetSize() - 32) / 2 : 0;
      // An event of 40 bytes has room for (40 - 32) / 2 = 4 ids, so a count of 5 refuses the order
      // instead of reading past the end.
      if (count > room) break;
      std::vector<uint16_t> provinces(count);
      if (count) std::memcpy(provinces.data(), event.GetPayload() + 32, count * sizeof(uint16_t));
      SetMovePath(replace != 0, provinces.data(), count);
      break;
    }
    case 55: {
      uint32_t province = 0;
      if (!PayloadValue(event, 20, province) || province > kUnitLastProvince) break;
      // Comes before the placing, so that SetInProvince finds an empty path and shows the unit
      // idle.
      CancelAllMovement();
      SetInProvince(province);
      break;
    }
    default:
      break;
  }
  return HandlerAnswer::NotHandled;
}

void CUnit::PostDeletion(bool broadcast) {
  // The event names the owner, so a unit without one cannot be deleted this way.
  if (!owner_) return;
  auto event = std::make_unique<CUnitEvent>(51, owner_->GetId(), GetId(), 1);
  if (broadcast)
    BroadcastEvent(std::move(event));
  else
    QueueEvent(std::move(event));
}

// Daily check of a unit at rest; one that marches or fights is left alone. In land held by an
// enemy, a retreating unit or one without divisions is deleted.
void CUnit::OnTimerDay() {
  const CProvince* here = GetLocation();
  const CCountry* controller = here ? here->GetController() : nullptr;
  const bool hostileHere = controller && owner_ && controller->IsHostileTo(owner_->GetCountryId());
  if (!retreating_) {
    if (deleted_ || !path_.empty() || IsInCombat()) return;
    if (hostileHere) {
      if (divisions_.IsEmpty()) {
        PostDeletion(false);
        return;
      }
      exiled_ = 0;
      retreating_ = 0;
      SetFlagPicture("gfx\\map\\flags\\flag.bmp", 31);
    }
    // Reached only by a unit that neither moves nor fights, to catch a battle in its province that
    // it should belong to or has left.
    if (IsUnitHost()) CheckStillInCombat(this);
    return;
  }
  // A retreat is judged only where it ends, so passing through hostile provinces does no harm.
  if (IsInCombat() || !path_.empty()) return;
  if (hostileHere)
    PostDeletion(false);
  else
    ResetFlag();
}

// Settles levies whose home is no longer ruled by the owner's ruler. True only when all divisions
// were sent home and the unit's deletion has been posted.
bool CUnit::OnTickLoop() {
  if (!IsUnitHost() || IsInCombat() || deleted_ || !owner_) return false;
  CCharacter* ruler = owner_->GetRuler();
  if (!ruler || owner_->GetCountryId() == RebelCountryId) return false;
  // A copy is walked because the kill orders issued below may change the unit's own list.
  std::vector<CDivision*> snapshot;
  for (auto it = divisions_.Begin(); !it.IsEnd(); it.PostIncrement()) snapshot.push_back(it.GetElement());
  // Counted here instead of asking the list, since an issued kill need not have taken effect yet.
  int32_t remaining = int32_t(snapshot.size());
  int32_t killed = 0;
  for (CDivision* division : snapshot) {
    if (division->mercenaries) continue;
    const CProvince* home = GetProvince(int32_t(division->home));
    if (home && home->IsRuledBy(ruler)) continue;
    // A levy whose home has gone to another ruler goes home when it shares his faith, else it stays
    // on as mercenaries.
    const CCountry* homeOwner = home ? home->GetOwner() : nullptr;
    const CCharacter* homeRuler = homeOwner ? homeOwner->GetRuler() : nullptr;
    bool compatible = false;
    if (home && homeRuler) {
      const uint32_t religion = uint32_t(home->GetReligion());
      // The same religion matches, and so do two different ones when both are Christian.
      compatible = religion == homeRuler->GetReligion() ||
                   (IsChristianReligion(religion) && IsChristianReligion(homeRuler->GetReligion()));
    }
    // A Mongol owner sends no levy home: divisions that get this far become mercenaries.
    if (!owner_->IsMongol() && compatible) {
      owner_->IssueKillDivision(*division, 0, 1);
      --remaining;
      ++killed;
    } else {
      BroadcastEvent(std::make_unique<CSimpleEvent>(kSetMercenary, division->GetId()));
    }
  }
  // Three divisions all sent home leave 0 and the unit goes; two sent home and one turned
  // mercenary leave 1 and it stays. The test on killed spares a unit that was empty from the
  // start.
  if (killed > 0 && remaining == 0) {
    PostDeletion(true);
    return true;
  }
  return false;
}

void CUnit::OnUnitFinish(CQZEvent& event) {
  if (deleted_ || !EventHooks().IsGameRunning() || !IsUnitHost()) return;
  CheckStillInCombat(this);
  // Asked again because the combat check may have marked the unit deleted.
  if (deleted_) return;
  if (UnitHooks().notifyAgentsUnitReady) UnitHooks().notifyAgentsUnitReady(this);
  NotifyAgents(0, this);
  // A record too short for the flag leaves 0, which counts as not made.
  uint8_t made = 0;
  PayloadValue(event, offsetof(CUnitFinishPayload, made), made);
  if (made == 0 && owner_ && !owner_->IsComputerPlayed()) RequestDisbandIfJoined();
}

// Disbands this unit when another of the same owner stands still in its province. True only if the
// order was issued; a province with a battle is left alone.
bool CUnit::RequestDisbandIfJoined() {
  if (!EventHooks().IsGameRunning() || !IsUnitHost() || !owner_) return false;
  const CProvince* here = GetLocation();
  if (!here || here->HasCombat()) return false;
  int32_t others = 0;
  for (auto it = here->GetUnits().Begin(); !it.IsEnd(); it.PostIncrement()) {
    CUnit* unit = it.GetElement();
    // Marching units do not count, as they are only passing through.
    if (unit != this && unit->path_.empty() && unit->owner_ == owner_) ++others;
  }
  if (others == 0) return false;
  owner_->IssueDisbandUnit(*this);
  return true;
}

// --- Movement ---

void CUnit::SetMovePath(bool replace, const uint16_t* provinces, uint32_t count) {
  // The ids are gathered and checked before path_ is touched, so a refused order leaves the old
  // march running.
  std::vector<uint32_t> list;
  list.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    // An id outside the map refuses the whole path.
    if (provinces[i] > kUnitLastProvince) return;
    list.push_back(provinces[i]);
  }
  ApplyMovePath(replace, list);
}

void CUnit::ApplyMovePath(bool replace, const std::vector<uint32_t>& provinces) {
  // Must be read before path_ is cleared or filled. A replaced or new path starts the march
  // afresh, an extended one only grows its arrows.
  const bool extending = !path_.empty() && !replace;
  if (!path_.empty() && replace) {
    arrows_->Hide();
    arrows_->Clear();
    path_.clear();
  }
  // A path of 2 extended by 1 gives oldSize 2, which tells the arrows where the new part begins.
  const size_t oldSize = path_.size();
  path_.insert(path_.end(), provinces.begin(), provinces.end());
  DebugTrace("New move path size: %d in Unit #%d.\n", int(path_.size()), int(GetId().id));
  if (extending) {
    ExtendPathArrows(oldSize, false);
    return;
  }
  UpdateSpriteDirection();
  SetDisplayState(Moving);
  state_ = State::Moving;
  DrawPathArrows(true);
}

void CUnit::OnUnitMove(uint32_t province) {
  nextProvince_ = 0;
  DebugTrace("Unit #%d moved to Prov%d\n", int(GetId().id), int(province));
  // Kept before SetInProvince changes location_; that method uses it to unlist the unit and to
  // recognise an arrival.
  previousProvince_ = location_;
  // The step is taken off only when it matches; a move to some other province leaves the path as
  // it is.
  if (!path_.empty() && path_.front() == province) path_.pop_front();
  arrows_->RemoveFirstPoint();
  if (path_.empty()) {
    state_ = State::Normal;
    if (retreating_) ResetFlag();
  }
  // Exile ends on reaching a province where the owner's units are allowed.
  if (exiled_ && owner_ && owner_->AllowsUnitsIn(GetProvince(int32_t(province)))) {
    exiled_ = 0;
    SetFlagPicture("gfx\\map\\flags\\flag.bmp", 31);
  }
  DebugTrace("Setting in Province");
  SetInProvince(province);
  UpdateSpriteDirection();
}

void CUnit::SetInProvince(uint32_t province) {
  // Needed below, because SetLocation overwrites location_ before the change is tested.
  const uint32_t oldLocation = location_;
  if (CProvince* previous = GetProvince(int32_t(previousProvince_))) previous->RemoveUnit(this);
  // Also the province it stands in: put somewhere else, it would otherwise stay listed there too.
  if (CProvince* here = GetLocation()) here->RemoveUnit(this);
  CProvince* target = GetProvince(int32_t(province));
  if (target) target->AddUnit(this);
  SetLocation(province);
  UpdateSpriteKey();
  SetDisplayState(path_.empty() ? Idle : Moving);
  // Reports the end of a march by the local country's own unit in a running game; intermediate
  // steps and first placements, with previous province 0, are not reported.
  if (path_.empty() && previousProvince_ != province && previousProvince_ != 0 &&
      GetProvince(int32_t(previousProvince_)) && province != 0 && AskFlag(EventHooks().gameStarted) && owner_ &&
      EventHooks().localCountry && EventHooks().localCountry() == owner_->GetCountryId() && UnitHooks().unitArrived)
    UnitHooks().unitArrived(target, this);
  if (EventHooks().IsGameRunning() && IsUnitHost() && province != oldLocation) {
    CheckStillInCombat(this);
    // The combat check may have marked the unit deleted, and agents should not be told of it then.
    if (!deleted_) NotifyAgents(0, this);
  }
  if (owner_) UpdateSpriteKey();
}

// Leaves state_ and the display as they are; CancelAllMovement resets those as well.
void CUnit::ClearMovePath() {
  arrows_->Hide();
  arrows_->Clear();
  path_.clear();
}

void CUnit::CancelAllMovement() {
  DebugTrace("Unit #%d (%s) cancels all movement!!!\n", int(GetId().id), CNamedObject::GetName());
  // The scheduled arrival must go too, or it would still move the unit after the order was
  // cancelled.
  if (IsUnitHost()) CancelPendingArrival();
  retreating_ = 0;
  sprite_->SetAction(0);
  sprite_->SetDirection(10);
  SetDisplayState(Idle);
  UpdateSpriteKey();
  state_ = State::Normal;
  // Read before the path is cleared; the agents hear of a stop only if there was a march to stop.
  const bool hadPath = !path_.empty();
  ClearMovePath();
  if (location_ != 0 && hadPath && IsUnitHost()) {
    NotifyAgents(2, this);
    DebugTrace("Notify AI that Unit #%d has stopped!", int(GetId().id));
  }
}

void CUnit::CancelPendingArrival() {
  // The arrival is found in the scheduler by this unit's handle, never kept as a pointer: it may have
  // run and been freed since it was scheduled.
  const CObjectId id = GetId();
  // A null handle cannot tell one unit's arrival from another's, so nothing is removed then.
  if (!id.IsNull())
    GetScheduler().RemoveByReceiver(CArrivalEvent::Type, MovementReceiverId, [&id](CQZEvent& event) {
      CObjectId unit;
      return PayloadValue(event, offsetof(CArrivalPayload, unit), unit) && unit == id ? 1 : 0;
    });
  pendingStep_ = false;
}

CDate CUnit::GetArrivalDate() const {
  if (path_.empty()) return EventHooks().Today();
  // The stored date covers the step under way; the loop adds the later ones. Arriving at the first
  // province on day 10, with steps of 4 and 6 days after it, gives day 20.
  CDate date = arrivalDate_;
  CLandPathSearch search;
  for (size_t i = 0; i + 1 < path_.size(); ++i)
    date.AddDays(int32_t(search.TravelDays(const_cast<CUnit*>(this), GetProvince(int32_t(path_[i])),
                                           GetProvince(int32_t(path_[i + 1])))));
  return date;
}

// --- Battles ---

void CUnit::CombatStarted(const CObjectId& combat, bool attacker) {
  DebugTrace("Combat: Unit #%d (%s) got CombatStarted!\n", int(GetId().id), CNamedObject::GetName());
  retreating_ = 0;
  // Read before the new battle is stored: a unit already fighting must not overwrite its saved
  // step or notify the agents twice.
  const bool wasInBattle = IsInCombat();
  // May stay null without the hook; the handle stored next lets CombatOf find the battle later.
  combat_ = MapHooks().findCombat ? MapHooks().findCombat(combat) : nullptr;
  combatId_ = combat;
  attacker_ = attacker ? 1 : 0;
  if (!wasInBattle) {
    if (!path_.empty()) {
      // The step is saved here because CancelAllMovement below empties the path.
      nextProvince_ = path_.front();
      const CDate today = EventHooks().Today();
      // A step begun 5 days ago gives 5; a start of today or later gives 0, so the unsigned value
      // cannot wrap.
      daysTravelled_ = today.IsAfter(stepStartDate_) ? uint32_t(today.ToDayNumber() - stepStartDate_.ToDayNumber()) : 0;
    } else {
      nextProvince_ = 0;
    }
  }
  // Sets state_, action and direction back to rest, so the battle's values must be set after it.
  CancelAllMovement();
  SetDisplayState(attacker ? AttackerInBattle : DefenderInBattle);
  sprite_->SetAction(2);
  sprite_->SetDirection(attacker ? 4 : 0);
  UpdateSpriteKey();
  if (IsHumanPlayed(owner_))
    if (CProvince* here = GetLocation()) here->SetBattleMark(true);
  state_ = State::InBattle;
  if (!wasInBattle) NotifyAgents(10, this);
}

void CUnit::CombatEnded(const CObjectId& combat) {
  DebugTrace("Combat: Unit #%d (%s) got CombatEnded!\n", int(GetId().id), CNamedObject::GetName());
  // The end of some other battle leaves this unit's battle link alone.
  if (combatId_ == combat) {
    combat_ = nullptr;
    combatId_ = NullObjectId;
    attacker_ = 0;
  }
  if (IsHumanPlayed(owner_))
    if (CProvince* here = GetLocation()) here->SetBattleMark(false);
  state_ = State::Normal;
  // A path may have been ordered during the battle; the unit is then shown marching instead of
  // idle.
  if (path_.empty()) {
    sprite_->SetAction(0);
    sprite_->SetDirection(10);
    SetDisplayState(Idle);
  } else {
    UpdateSpriteDirection();
    SetDisplayState(Moving);
  }
  UpdateStrengthBar();
  if (!IsInCombat()) NotifyAgents(12, this);
  UpdateSpriteKey();
}

// Gives other modules their access to units. The slots accept null or an object that is no unit
// and answer with zero, false, a null handle or no action.
void FillUnitSlots() {
  CCountryHooks& hooks = CountryHooks();
  const auto asUnit = [](CDynamicObject* object) { return dynamic_cast<CUnit*>(object); };
  hooks.unitInCombat = [](CUnit* unit) { return unit && unit->IsInCombat(); };
  hooks.unitProvince = [](CUnit* unit) { return unit ? unit->GetLocationId() : 0u; };
  hooks.unitHasMovePath = [](CUnit* unit) { return unit && unit->IsMoving(); };
  hooks.unitHandle = [](CUnit* unit) { return unit ? unit->GetId() : NullObjectId; };
  hooks.unitDivisions = [](const CCountry& country) {
    std::vector<CDynamicObject*> divisions;
    for (auto it = country.GetUnits().Begin(); !it.IsEnd(); it.PostIncrement())
      if (const auto* unit = dynamic_cast<const CUnit*>(it.GetElement()))
        for (auto d = unit->GetDivisions().Begin(); !d.IsEnd(); d.PostIncrement()) divisions.push_back(d.GetElement());
    return divisions;
  };
  // A unit deleted without its death picture counts as disbanded.
  hooks.isUnitDisbanded = [asUnit](CDynamicObject* object) {
    const CUnit* unit = asUnit(object);
    return unit && unit->HasNoPicture();
  };
  hooks.unitDivisionCount = [asUnit](CDynamicObject* object) {
    const CUnit* unit = asUnit(object);
    return unit ? unit->GetDivisionCount() : 0;
  };
  hooks.isUnitBeingDeleted = [asUnit](CDynamicObject* object) {
    const CUnit* unit = asUnit(object);
    return unit && unit->IsDeleted();
  };
  hooks.markUnitDeleted = [asUnit](CDynamicObject* object) {
    if (CUnit* unit = asUnit(object)) unit->MarkDeleted();
  };
  hooks.unitProvinceOf = [asUnit](CDynamicObject* object) {
    const CUnit* unit = asUnit(object);
    return unit ? unit->GetLocationId() : 0u;
  };
  // One unit goes without a recount; the slot below clears a whole country and has each battle
  // list its countries again.
  hooks.takeUnitOffMap = [asUnit](CDynamicObject* object) { TakeOffMap(asUnit(object), false); };
  // A dissolved country's units: they go with the country, so no battle may keep them.
  hooks.takeUnitsOffMap = [](CCountry& country) {
    for (auto it = country.GetUnits().Begin(); !it.IsEnd(); it.PostIncrement())
      TakeOffMap(dynamic_cast<CUnit*>(it.GetElement()), true);
  };
}

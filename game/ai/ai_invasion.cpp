// The military plan and the invasion plan: armies gathered near a hostile coastal province, then
// thrown at it.
#include "ai/ai_invasion.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ai/ai_front.h"
#include "ai/ai_king.h"
#include "ai/ai_log.h"
#include "ai/ai_preferences.h"
#include "ai/ai_request.h"
#include "ai/ai_walks.h"
#include "country/country.h"
#include "map/province.h"
#include "map/territory_block.h"
#include "military/unit.h"
#include "platform/random.h"

namespace {

// Lists 15 and 14 (14 hears battle results).
constexpr int32_t InvasionLists[] = {15, 14};

// A float key held to the 32-bit range, then truncated.
int32_t TruncatedKey(double value) {
  // The negated test also catches NaN, for which every comparison is false. Casting a NaN or an
  // out-of-range double to int32_t would be undefined behaviour.
  if (!(value > double(INT32_MIN))) return INT32_MIN;
  if (value >= double(INT32_MAX)) return INT32_MAX;
  return int32_t(value);
}

// A null on either side counts as distance 0, so ChooseGathering still works without an anchor:
// the provinces are then ranked by their distance to the target alone.
float Distance(const CProvince* a, const CProvince* b) {
  return a && b ? CCountry::ProvinceDistance(a->GetId(), b->GetId()) : 0.0f;
}

bool ListsNeighbour(const CTerritoryBlock& block, const CTerritoryBlock* other) {
  for (const auto& neighbour : block.GetNeighbours())
    if (neighbour.block == other) return true;
  return false;
}

const char* NameOf(const CProvince* province) { return province ? province->GetName() : ""; }

}  // namespace

// --- The military plan ---

CAIKing* CAIMilitaryPlan::King() const { return dynamic_cast<CAIKing*>(king_); }

// IsTargetTaken asks about hostility, not possession, so a peace between the two countries
// finishes the plan even when the province never changed hands.
void CAIMilitaryPlan::ReplanForCountries(CCountry* a, CCountry* b) {
  if ((country_ == a || country_ == b) && IsTargetTaken()) Finish();
}

// Our divisions count wherever the plan's armies fight, the enemy's only inside the target. While
// this holds, Think returns before it recalculates the wanted power or asks the King for more.
bool CAIMilitaryPlan::IsTargetContested() const {
  if (!province_ || !country_) return false;
  bool reachable = false;
  for (CProvince* n : MovementNeighbours(*province_)) {
    if (!IsLandProvince(*n)) continue;
    CCountry* controller = n->GetController();
    if (controller && (controller == country_ || country_->HasAccessTo(controller->GetCountryId()))) reachable = true;
  }
  if (!reachable) return false;
  int32_t ours = 0;
  for (CUnit* army : LiveItems(const_cast<CAIMilitaryPlan*>(this)->GetArmies()))
    if (army->IsInCombat()) ours += army->GetDivisionCount();
  if (ours < 1) return false;
  int32_t theirs = 0;
  for (CUnit* army : LiveItems(province_->GetUnits())) {
    CCountry* owner = army->GetOwner();
    if (army->IsInCombat() && owner && country_->atWarWith[owner->GetCountryId() % CountryTagCount])
      theirs += army->GetDivisionCount();
  }
  return theirs >= 1;
}

int32_t CAIMilitaryPlan::GetHostileNeed() const { return HostileDivisionsIn(province_) + 1; }

int32_t CAIMilitaryPlan::GetOwnDivisions() {
  int32_t divisions = 0;
  for (CUnit* army : LiveItems(GetArmies())) divisions += army->GetDivisionCount();
  return divisions;
}

// currentPower_ is a stored figure, not a live one. UpdateState and RequestPower read it as it
// stands, so call this first whenever armies have joined or left.
void CAIMilitaryPlan::UpdateCurrentPower() {
  int32_t divisions = GetOwnDivisions();
  for (CAIAgent* child : LiveItems(children_))
    if (CUnitList* units = child->GetCommandedUnits())
      for (CUnit* army : LiveItems(*units)) divisions += army->GetDivisionCount();
  currentPower_ = float(divisions);
}

// Works in two passes: first it picks an anchor, then it scores each province we control by its
// distance to the anchor and to the target, plus a base for its position. The lowest score wins.
// The result is null only when the plan has no target.
CProvince* CAIMilitaryPlan::ChooseGathering(CUnit* army) {
  if (!province_) return nullptr;
  const CProvince* anchor = country_ ? country_->GetCapitalProvince() : nullptr;
  int32_t best = 10000;
  if (army && army->GetLocation()) {
    anchor = army->GetLocation();
    // The base of 8999 against 9999 below favours the given army by 1000. With it 1200 from the
    // target (key 10199), an own army at 300 (10299) does not replace it as anchor, but one at 100
    // (10099) does.
    best = TruncatedKey(double(Distance(province_, anchor)) + 8999.0);
  }
  for (CUnit* own : LiveItems(GetArmies())) {
    const CProvince* at = own->GetLocation();
    if (!at) continue;
    const int32_t key = TruncatedKey(double(Distance(province_, at)) + 9999.0);
    if (key < best) {
      anchor = at;
      best = key;
    }
  }
  const CTerritoryBlock* targetBlock = province_->GetTerritoryBlock();
  CProvince* chosen = nullptr;
  int32_t bestValue = 100000;
  for (int32_t id = 0; id <= MaxProvinceId; ++id) {
    CProvince* p = ::GetProvince(id);
    if (!p || !country_ || p->GetController() != country_) continue;
    // Later tests overwrite earlier ones, so the closest relation to the target sets the base. The
    // steps are small enough for distance to outweigh them: a province in the target's block with
    // distances summing to 50 scores 4500 + 2500 + 50 = 7050 and beats an adjacent one summing to
    // 600, at 7100.
    float base = 10000.0f;
    const CTerritoryBlock* block = p->GetTerritoryBlock();
    if (block && targetBlock && ListsNeighbour(*block, targetBlock)) base = 5000.0f;
    if (block && block == targetBlock) base = 4500.0f;
    if (province_->IsAdjacent(id)) base = 4000.0f;
    const float value = Distance(anchor, p) + base + 2500.0f + Distance(province_, p);
    // The best value is kept truncated, so a later province must fall below the whole number:
    // after 7050.8 is stored as 7050, a score of 7050.3 does not replace it.
    if (value < float(bestValue)) {
      chosen = p;
      bestValue = TruncatedKey(double(value));
    }
  }
  if (!chosen) chosen = province_;
  AILog("%s will attack %s (gathering in %s)", country_ ? country_->GetName() : "", NameOf(province_), NameOf(chosen));
  return chosen;
}

void CAIMilitaryPlan::UpdateState() {
  // Without a gathering province there is nowhere to wait, so the plan attacks at once.
  if (!gathering_) {
    state_ = 1;
    return;
  }
  // The gap between the two thresholds keeps the plan from switching back and forth. With a wanted
  // power of 8 it falls back to gathering below 2 and considers attacking only above 6; in between
  // the state stays as it is.
  if (state_ == 1 && currentPower_ < 0.25f * wantedPower_) {
    gathering_ = ChooseGathering(nullptr);
    state_ = 0;
    return;
  }
  if (state_ == 1 || currentPower_ <= 0.75f * wantedPower_) return;
  float ready = 0.0f;
  bool elsewhere = false;
  for (CUnit* army : LiveItems(GetArmies())) {
    const CProvince* at = army->GetLocation();
    if (at && (at == province_ || at == gathering_))
      ready += 1.0f;  // every army's strength value
    else
      elsewhere = true;
  }
  if (elsewhere && ready <= 0.75f * wantedPower_) return;
  state_ = 1;
}

// Sets inBattle_ even if no army gets an order, which shortens the interval Think chooses at its
// next tick. It can be called repeatedly: armies that are moving, fighting or already in place are
// skipped, so their current orders stand.
void CAIMilitaryPlan::EngageInBattle() {
  inBattle_ = true;
  AILog("%s #%d (%s) engages in battle!", country_ ? country_->GetName() : "", int(GetId().id), GetName());
  CProvince* destination = state_ == 0 && gathering_ ? gathering_ : province_;
  if (!destination) return;
  CUnitList& armies = GetArmies();
  if (!armies.IsEmpty())
    if (CUnit* first = armies.Begin().GetElement()) MergeIntoCommanded(first);
  for (CUnit* army : LiveItems(armies)) {
    if (army->IsDeleted() || army->IsMoving() || army->IsInCombat()) continue;
    const CProvince* at = army->GetLocation();
    if (at == province_ || at == destination) continue;
    const int32_t answer = MoveUnitTo(army, destination, 0);
    if (answer == 2 || answer == 3) OfferUnit(king_, army);
  }
}

void CAIMilitaryPlan::RequestPower() {
  if (!started_) return;
  const float missing = wantedPower_ - currentPower_;
  // An open request is adjusted instead of a second one being made, so repeated ticks do not pile
  // up requests for the same shortage.
  if (CAIRequest* request = GetPendingRequest(4)) {
    if (missing > 1.0f)
      request->SetAmount(missing);
    else
      request->Clear();
  } else if (missing > 0.0f) {
    if (CAIKing* king = King()) king->RequestUnits(this, missing, province_);
  }
  if (missing > 0.0f && country_) {
    // Counts the country's armies that are neither commanded by nor attached to this plan. The
    // signed 64-bit type lets the result drop below zero. When none are left over, the attached
    // armies are let go.
    const int64_t spare = int64_t(country_->GetUnits().Count()) - int64_t(GetArmies().Count()) -
                          int64_t(GetAttachedUnits().Count());
    if (spare < 1) DetachAllUnits();
  }
}

// --- The invasion plan ---

CAIInvasionPlan::~CAIInvasionPlan() { armies_.RemoveAll(); }

CAIProvincePlan* CAIInvasionPlan::CreateFor(CAIAgent* king) { return new CAIInvasionPlan(king); }

void CAIInvasionPlan::Init(CProvince* province, int32_t) {
  // The beach value: 1 on a coastal land province, else 0.
  const float beach = province && province->IsCoastal() && IsLandProvince(*province) ? 1.0f : 0.0f;
  // These rejections come before province_ is set, so a rejected plan keeps its former target and
  // only its priority says no.
  if (!province || !country_ || beach == 0.0f || province->GetController() == country_) {
    priority_ = -1.0f;
    return;
  }
  ResetPriority();
  province_ = province;
  const CAIInvasionPrefs& prefs = country_->GetAiPreferences().invasion;
  // "random" comes from an AI file: the modulus is held to 1 and more.
  const double spread = std::floor(5.0 * double(prefs.random) + 1.0);
  // Holds the modulus to at least 1, since % 0 is undefined. A "random" of 1 gives floor(6) = 6,
  // so the roll adds 0 to 5; a "random" of 0 gives 1 and adds nothing.
  const int32_t w = spread >= 1.0 ? TruncatedKey(spread) : 1;
  float v = prefs.base * 500.0f + float(GameRandom().Next() % w);
  v -= float(province->GetSecondFortification()) * prefs.coastal;
  v += beach * prefs.beach * 3.0f;
  v -= 2.0f * CCountry::ProvinceDistance(province->GetId(), country_->capital) * prefs.distance;
  if (CCountry* controller = province->GetController(); controller && !controller->ControlsSeveralProvinces())
    v += prefs.pocket;
  if (province->IsIsland()) v += prefs.island;
  v -= float(province->GetUnits().CountHostileDivisions(country_) / 2) * prefs.enemy;
  v -= float(province->CountHostileDivisionsAround(country_) / 5) * prefs.adjacentEnemy;
  for (auto it = prefs.target.Begin(); !it.IsEnd(); it.PostIncrement())
    if (uint32_t(it.GetElement().a) == province->GetId()) {
      v += float(it.GetElement().b);
      break;
    }
  // The rejection comes before the flat bonuses, so they cannot rescue a poor target: -10 ends as
  // -1, not as 125 or 225. An accepted target therefore has a priority of at least 135.
  if (v < 0.0f) {
    priority_ = -1.0f;
    return;
  }
  CAIKing* king = King();
  if (king && king->GetFronts().Count() < 3) v += 100.0f;
  priority_ = v + 135.0f;
}

// The checks that end the plan come first and return without scheduling another tick. After them
// the powers are refreshed before the state, because UpdateState compares the stored figures, and
// the state before EngageInBattle, which picks its destination from it.
void CAIInvasionPlan::Think(uint32_t) {
  CAIKing* king = King();
  if (province_ && country_ && province_->GetController() == country_) {
    Finish();
    return;
  }
  if (canceledChild_) {
    Cancel();
    return;
  }
  if (king && country_) {
    const CTerritoryBlock* capitalBlock = country_->GetCapitalTerritory();
    int32_t fronts = 0;
    for (CAIAgent* agent : LiveItems(king->GetFronts()))
      if (auto* front = dynamic_cast<CAIFront*>(agent); front && front->GetBlock() == capitalBlock) ++fronts;
    if (fronts > 1) {
      Cancel();
      return;
    }
  }
  // The count includes this plan once Start has run, so it gives up when at least four others are
  // running beside it.
  if (king && king->runningInvasions > 4) {
    Cancel();
    return;
  }
  if (!started_) return;
  UpdateCurrentPower();
  UpdateState();
  // The next tick comes in 2 to 6 days during a battle, otherwise in 3 to 9. inBattle_ is read
  // here before EngageInBattle sets it, so the first tick uses the longer range.
  Schedule(inBattle_ ? 2 + GameRandom().Next() % 5 : 3 + GameRandom().Next() % 7, 0);
  EngageInBattle();
  UpdateState();
  if (IsTargetContested()) return;
  if (!IsTargetTaken()) {
    UpdateWantedPower();
    UpdateCurrentPower();
    RequestPower();
    if (!inBattle_) EngageInBattle();
  } else {
    Finish();
  }
}

void CAIInvasionPlan::OnUnitMoved(CUnit* unit) {
  if (!unit || !started_ || !province_ || unit->GetPreviousProvince() != province_->GetId() || !IsTargetTaken()) return;
  inBattle_ = false;
  CProvince* at = unit->GetLocation();
  // The province the army moved into is the candidate for the next target. On acceptance only
  // province_ changes here; the wanted power follows at a later Think.
  if (at && AcceptNextTarget(at)) {
    province_ = at;
    EngageInBattle();
  } else {
    Finish();
  }
}

void CAIInvasionPlan::OnUnitCombatStarted(CUnit* unit) {
  if (!unit || !started_ || unit->GetAgent() != this) return;
  if (IsTargetTaken()) {
    Finish();
    return;
  }
  // An army caught in a fight outside the target is offered back to the King, and the power is
  // then recounted so that the request covers any loss.
  if (unit->GetLocation() != province_) {
    OfferUnit(king_, unit);
    UpdateCurrentPower();
    RequestPower();
  } else if (!inBattle_) {
    EngageInBattle();
  }
}

// The base Start has to come first, because RequestPower does nothing until started_ is set.
void CAIInvasionPlan::Start() {
  CAIProvincePlan::Start();
  for (int32_t list : InvasionLists) RegisterInList(list, IsPlan());
  UpdateWantedPower();
  UpdateCurrentPower();
  RequestPower();
  state_ = 0;
  gathering_ = ChooseGathering(nullptr);
  Schedule(1, 0);
  if (CAIKing* king = King()) {
    ++king->runningInvasions;
    counted_ = true;
  }
  canceledChild_ = false;
}

void CAIInvasionPlan::Deactivate() {
  // Only a plan that Start counted is uncounted: the count never goes below what is running.
  if (CAIKing* king = King(); king && counted_) --king->runningInvasions;
  counted_ = false;
  for (int32_t list : {14, 15}) UnregisterFromList(list);
  CAIProvincePlan::Deactivate();
}

void CAIInvasionPlan::Finish() {
  AILog("INVASION: plans for %s have finished.", NameOf(province_));
  CAIProvincePlan::Finish();
}

void CAIInvasionPlan::Cancel() {
  AILog("INVASION: plans for %s have cancelled.", NameOf(province_));
  CAIProvincePlan::Cancel();
}

// Only notes the cancellation; the plan cancels itself at its next Think, not in the middle of the
// child's own call.
void CAIInvasionPlan::ChildCanceled(CAIAgent* child) {
  CAIAgent::ChildCanceled(child);
  canceledChild_ = true;
}

bool CAIInvasionPlan::AssignUnit(CUnit* unit) {
  if (!unit) return false;
  if (unit->GetLocation() == province_) return TakeUnit(unit);
  // The first army decides where the plan gathers. This must happen before TakeUnit, while the
  // plan still counts as empty.
  if (armies_.IsEmpty() && children_.IsEmpty()) gathering_ = ChooseGathering(unit);
  if (!TakeUnit(unit)) return false;
  MergeIntoCommanded(unit);
  // An army already standing in the gathering province goes on to the target, even in state 0.
  CProvince* destination = state_ == 0 && gathering_ && gathering_ != unit->GetLocation() ? gathering_ : province_;
  MoveUnitTo(unit, destination, 0);
  AILog("AIInvasion: %s -------> %s(%d)  (With Unit '%s'#%d in %s)", country_ ? country_->GetName() : "",
        NameOf(province_), GetProvinceId(), unit->GetName(), int(unit->GetId().id), NameOf(unit->GetLocation()));
  return true;
}

void CAIInvasionPlan::ReleaseUnit(CUnit* unit) {
  armies_.Remove(unit);
  // A plan that is ending also gives up its armies; the test keeps it from asking the King for
  // replacements.
  if (started_ && !canceled_ && !finished_) {
    UpdateCurrentPower();
    RequestPower();
  }
}

// With 3 hostile divisions in the target, 9 near it and a block of 5 provinces: 3 + 1 = 4, plus 9
// / 4 = 2 gives 6, and 6 + 2 = 8. With no enemies at all the same block still wants 6, while a
// block of one province wants 1.
void CAIInvasionPlan::UpdateWantedPower() {
  int32_t w = HostileDivisionsIn(province_) + 1;
  const CTerritoryBlock* block = province_ ? province_->GetTerritoryBlock() : nullptr;
  const size_t members = block ? block->GetMembers().size() : 0;
  if (members > 1) w += HostileDivisionsNear(province_) / 4;
  if (members > 3) w = std::max(w + 2, 6);
  wantedPower_ = float(w);
  AILog("%s plan #%d wants %.f power", country_ ? country_->GetName() : "", int(GetId().id), double(w));
}

// A target without a controller, or a plan without a country, also counts as taken, so such a plan
// finishes instead of running on.
bool CAIInvasionPlan::IsTargetTaken() const {
  CCountry* controller = province_ ? province_->GetController() : nullptr;
  return !controller || !country_ || !country_->IsHostileTo(controller->GetCountryId());
}

bool CAIInvasionPlan::AcceptNextTarget(CProvince* province) {
  return province && IsLandProvince(*province) && GameRandom().Next() % 100 < 40;
}

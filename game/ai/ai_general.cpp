// The commander base and the General of a territory block.
#include "ai/ai_general.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ai/ai_invasion.h"
#include "ai/ai_king.h"
#include "ai/ai_walks.h"
#include "country/country.h"
#include "map/province.h"
#include "map/territory_block.h"
#include "military/unit.h"

namespace {

// Deactivate names the same six lists on its own, so a list added here has to be added there too.
constexpr int32_t GeneralLists[] = {15, 16, 19, 0, 18, 20};
constexpr int32_t DefendPlanType = 12;

CAIProvincePlan* ProvincePlanOf(CAIAgent* agent) {
  CAIPlan* plan = agent && agent->IsPlan() ? agent->AsPlan() : nullptr;
  return plan && plan->IsProvincePlan() ? plan->AsProvincePlan() : nullptr;
}

}  // namespace

// --- The commander ---

CAICommander::~CAICommander() {
  DeletePrototypes();
  for (CAIProvincePlan*& candidate : candidates_) {
    delete candidate;
    candidate = nullptr;
  }
}

void CAICommander::DeletePrototypes() {
  for (CAIProvincePlan*& prototype : prototypes_) {
    delete prototype;
    prototype = nullptr;
  }
}

// Takes the plan over in either case: an unknown mode deletes it, a valid one replaces and deletes
// the earlier prototype.
void CAICommander::UsePrototype(int32_t mode, CAIProvincePlan* plan) {
  if (mode != 0 && mode != 1) {
    delete plan;
    return;
  }
  delete prototypes_[mode];
  prototypes_[mode] = plan;
}

bool CAICommander::InBlock(const CProvince* province) const {
  return province && block_ && province->GetTerritoryBlock() == block_;
}

// Two kinds of tick share this. A nonzero param is the regular one, which detaches the units and
// schedules itself again; 0 is a decision asked for through ScheduleThink. The pending mark is
// cleared before Decide, so candidates that turn up from then on can ask for another.
void CAICommander::Think(uint32_t param) {
  if (param != 0) {
    DetachAllUnits();
    Schedule(AIDelay(12, 16), 1);
    return;
  }
  decisionPending_ = 0;
  if (candidateCount_ > 0) Decide();
}

void CAICommander::CancelForCountries(CCountry* a, CCountry* b) {
  if ((country_ == a || country_ == b) && planLimit_ != 0) ReviewPlans();
}

void CAICommander::ChildFinished(CAIAgent* child) { ChildEnded(child, true); }

void CAICommander::ChildCanceled(CAIAgent* child) { ChildEnded(child, false); }

void CAICommander::ChildEnded(CAIAgent* child, bool finished) {
  // Type and target are read before RemoveChild, after which the child may no longer exist.
  CAIProvincePlan* plan = ProvincePlanOf(child);
  const int32_t type = plan ? plan->GetPlanType() : -1;
  CProvince* target = plan ? plan->GetProvince() : nullptr;
  RemoveChild(child);
  if (!started_) return;
  if (finished)
    AfterChildFinished(type, target);
  else
    AfterChildCanceled(type, target);
}

// Keeps at most one decision tick outstanding, so two candidates found on one day are weighed
// together in one Decide.
void CAICommander::ScheduleThink(int32_t delay, uint32_t param) {
  if (param != 0) {
    Schedule(delay, param);
  } else if (!decisionPending_) {
    decisionPending_ = 1;
    Schedule(delay, 0);
  }
}

// The standing prototype is set up for the province to learn its priority. If accepted, that very
// object becomes the candidate and a fresh one takes its slot; if refused, it stays and is set up
// again for the next province. FindPlanFor keeps a province from getting a second plan.
bool CAICommander::ConsiderPlanFor(int32_t mode, CProvince* province) {
  if (mode < 0 || mode > 1 || !province || FindPlanFor(province)) return false;
  CAIProvincePlan* prototype = prototypes_[mode];
  if (!prototype) return false;
  prototype->Init(province, 0);
  if (prototype->GetPriority() < 0.0f || !AddCandidate(prototype)) return false;
  prototypes_[mode] = prototype->CreateFor(king_);
  if (prototypes_[mode]) prototypes_[mode]->Create(this);
  return true;
}

CAIProvincePlan* CAICommander::FindPlanFor(CProvince* province) {
  for (CAIAgent* child : LiveItems(children_))
    if (CAIProvincePlan* plan = ProvincePlanOf(child);
        plan && plan->GetPlanType() != DefendPlanType && plan->GetProvince() == province)
      return plan;
  for (int32_t i = 0; i < 2; ++i)
    if (CAIProvincePlan* candidate = candidates_[i]; candidate && province &&
                                                     candidate->GetProvinceId() == int32_t(province->GetId()))
      return candidate;
  return nullptr;
}

// Keeps two candidates in descending priority, the older first on a tie; the third slot just takes
// the one pushed out. With 5 and 3 held, a 4 moves the 3 to the third slot, where it is deleted,
// and takes its place; a 2 is refused before anything has moved. On refusal the caller still owns
// the plan.
bool CAICommander::AddCandidate(CAIProvincePlan* plan) {
  if (!plan) return false;
  int32_t i = candidateCount_;
  while (i > 0 && candidates_[i - 1]->GetPriority() < plan->GetPriority()) {
    candidates_[i] = candidates_[i - 1];
    --i;
  }
  if (i >= 2) return false;
  candidates_[i] = plan;
  if (candidates_[2]) {
    delete candidates_[2];
    candidates_[2] = nullptr;
  } else {
    ++candidateCount_;
  }
  ScheduleThink(1, 0);
  return true;
}

// While there is room, candidates simply start; in a full commander at most one replaces the
// weakest running plan. With a limit of 2, plans at 10 and 30 and candidates at 20 and 15, the 20
// starts, the 15 is deleted and the 10 is cancelled at the end.
void CAICommander::Decide() {
  CAIProvincePlan* weakest = nullptr;
  for (CAIAgent* child : LiveItems(children_)) {
    CAIPlan* plan = child->IsPlan() ? child->AsPlan() : nullptr;
    if (!plan || plan->GetPlanType() == DefendPlanType) continue;
    if (!weakest || plan->GetPriority() < weakest->GetPriority()) weakest = plan->AsProvincePlan();
  }
  const auto* king = dynamic_cast<const CAIKing*>(king_);
  for (int32_t i = 0; i < candidateCount_; ++i) {
    CAIProvincePlan* candidate = candidates_[i];
    if (!candidate) continue;
    if (candidate->GetPlanType() == CAIInvasionPlan::PlanType && king && king->runningInvasions >= 4) continue;
    if (int32_t(children_.Count()) < planLimit_) {
      // The slot is emptied as the plan becomes a child; otherwise the cleanup below would delete
      // a running plan.
      candidates_[i] = nullptr;
      AddChild(candidate);
      candidate->Start();
      continue;
    }
    if (weakest && weakest->GetPriority() < candidate->GetPriority()) {
      candidates_[i] = nullptr;
      AddChild(candidate);
      candidate->Start();
    }
    break;
  }
  for (CAIProvincePlan*& candidate : candidates_) {
    delete candidate;
    candidate = nullptr;
  }
  candidateCount_ = 0;
  if (int32_t(children_.Count()) > planLimit_ && weakest) weakest->Cancel();
}

// Offers the army to the nearest plan first and stops at the first that takes it. Squared
// distances are enough for the order. Where the army's location or the plan's target is unknown
// the score is 0, which puts that plan at the front.
bool CAICommander::OfferUnitToPlans(CUnit* unit) {
  if (!unit) return false;
  struct Entry {
    float score;
    CAIProvincePlan* plan;
  };
  Entry table[100];
  int32_t count = 0;
  const CProvince* at = unit->GetLocation();
  for (CAIAgent* child : LiveItems(children_)) {
    if (count == 100) break;
    CAIProvincePlan* plan = ProvincePlanOf(child);
    if (!plan || plan->GetPlanType() == DefendPlanType || plan->HasAttachedUnit(unit)) continue;
    const CProvince* target = plan->GetProvince();
    table[count++] = {at && target ? SquaredMapDistance(*at, *target) : 0.0f, plan};
  }
  for (int32_t i = 0; i + 1 < count; ++i)
    for (int32_t j = i + 1; j < count; ++j)
      if (table[i].score > table[j].score) std::swap(table[i], table[j]);
  for (int32_t i = 0; i < count; ++i)
    if (OfferUnit(table[i].plan, unit)) return true;
  return false;
}

void CAICommander::OnUnitMovedInBlock(CUnit* unit) {
  if (!unit || unit->GetAgent() == this || planLimit_ == 0) return;
  CProvince* at = unit->GetLocation();
  if (!InBlock(at)) return;
  CCountry* owner = unit->GetOwner();
  if (!owner || !country_ || !country_->IsHostileTo(owner->GetCountryId())) return;
  if (ProvinceValue(at) >= 0.1f) DefendProvince(at);
}

// --- The General ---

CAIGeneral::~CAIGeneral() {
  for (auto it = units_.Begin(); !it.IsEnd(); it.PostIncrement())
    if (CUnit* unit = it.GetElement(); unit && unit->GetAgent() == this) unit->SetAgent(nullptr);
  units_.RemoveAll();
}

void CAIGeneral::SetBlock(CTerritoryBlock* block) {
  UsePrototype(1, new CAIInvasionPlan(king_));
  prototypes_[1]->Create(this);
  // Has to be set before ChooseBaseProvince, which walks the block's members.
  block_ = block;
  // 4 + provinces / 3 + neighbouring blocks, held within 4 and 2: every General keeps two plans.
  planLimit_ = 2;
  ChooseBaseProvince();
  Start();
  ScheduleThink(AIDelay(10, 30), 1);
  for (int32_t list : GeneralLists) RegisterInList(list, IsPlan());
}

void CAIGeneral::ChooseBaseProvince() {
  baseProvince_ = nullptr;
  if (!block_) return;
  // Forts speak for a province, river crossings and above all borders against it: a border fort of
  // level 3 scores 6 - 10 = -4 and loses to a plain inner province at 0. The first province is
  // taken whatever its score, so a block of nothing but border provinces still gets a base.
  float best = 0.0f;
  for (CProvince* province : block_->GetMembers()) {
    if (!province || province->GetController() != country_) continue;
    float score = 2.0f * float(province->GetFortStrength());
    if (province->HasRiverCrossing()) score -= 4.0f;
    if (province->IsBorderProvince()) score -= 10.0f;
    if (!baseProvince_ || score > best) {
      baseProvince_ = province;
      best = score;
    }
  }
}

void CAIGeneral::OnProvinceControlChanged(CCountry* formerController, CProvince* province) {
  if (!province) return;
  bool ours = InBlock(province);
  // Blocks follow control and this news comes after them: a province we lost has already left the
  // block, so one lost next to it counts as the block's.
  if (!ours && formerController && formerController == country_)
    for (CProvince* n : MovementNeighbours(*province))
      if (IsLandProvince(*n) && InBlock(n)) {
        ours = true;
        break;
      }
  if (ours) ConsiderPlanFor(1, province);
}

void CAIGeneral::OnProvinceTaken(CCountry*, CProvince* province) {
  if (province && (province == baseProvince_ || province->GetOwner() == country_)) ChooseBaseProvince();
}

void CAIGeneral::OnRebelArmyCreated(CProvince* province) {
  if (InBlock(province)) ConsiderPlanFor(1, province);
}

void CAIGeneral::Deactivate() {
  for (int32_t list : {18, 0, 20}) UnregisterFromList(list);
  // With the prototypes gone, ConsiderPlanFor refuses any province, so late news adds no new
  // candidate.
  DeletePrototypes();
  for (int32_t list : {15, 16, 19}) UnregisterFromList(list);
  CAIAgentWithKing::Deactivate();
}

// The answer tells whether a plan took the army; on false the General has attached it to itself.
bool CAIGeneral::AssignUnit(CUnit* unit) {
  if (OfferUnitToPlans(unit)) return true;
  AttachUnit(unit);
  return false;
}

// Our own armies count for nothing, and those not hostile count half. In a province we own, 20
// hostile divisions give 0.6 * 0.002 + 0.4 = 0.4012, so the location far outweighs the armies.
float CAIGeneral::ProvinceValue(CProvince* province) {
  if (!province) return 0.0f;
  int32_t hostile = 0, other = 0;
  for (CUnit* unit : LiveItems(province->GetUnits())) {
    CCountry* owner = unit->GetOwner();
    if (owner == country_) continue;
    if (owner && country_ && country_->IsHostileTo(owner->GetCountryId()))
      hostile += unit->GetDivisionCount();
    else
      other += unit->GetDivisionCount();
  }
  const float a = std::min(float(hostile) * 0.0001f + float(other) * 0.00005f, 1.0f);
  return 0.6f * a + 0.4f * Proximity(province);
}

float CAIGeneral::Proximity(CProvince* province) {
  if (province->GetOwner() == country_) return 1.0f;
  // IsInReachOf is the province's exposure to the country (IsExposedTo).
  if (province->IsInReachOf(country_)) return 0.9f;
  // The value falls evenly from 1 at distance 0 to 0 at 400, so 100 gives 0.75. The start at 400
  // means that a General without a block gets 0.
  float nearest = 400.0f;
  if (block_)
    for (CProvince* member : block_->GetMembers())
      if (member) nearest = std::min(nearest, std::sqrt(SquaredMapDistance(*province, *member)));
  return std::max(1.0f - 0.0025f * nearest, 0.0f);
}

// 0 means not ours, 2 a province next to the sea or to another owner, 3 the interior. One with no
// neighbours to move to counts as interior.
int32_t CAIGeneral::ClassifyProvince(CProvince* province) {
  if (!province || province->GetOwner() != country_) return 0;
  for (CProvince* n : MovementNeighbours(*province))
    if (!IsLandProvince(*n) || n->GetOwner() != country_) return 2;
  return 3;
}

void CAIGeneral::AfterChildFinished(int32_t type, CProvince* target) {
  if (target && target->GetOwner() && type == 2) ReviewPlans();
}

// The requests of the King's resource pools, one class per kind.
#include "ai/ai_request.h"

#include <cstdint>
#include <vector>

#include "ai/ai_king.h"
#include "ai/ai_plan.h"
#include "ai/ai_walks.h"
#include "country/country.h"
#include "map/province.h"
#include "map/territory_block.h"
#include "military/unit.h"

namespace {

CAIKing* KingOf(CAIAgent* agent) { return agent ? dynamic_cast<CAIKing*>(agent->GetKing()) : nullptr; }

// Looks only through a's own neighbour list, so the order of the arguments matters.
bool NeighbourBlocks(const CTerritoryBlock& a, const CTerritoryBlock* b) {
  for (const auto& neighbour : a.GetNeighbours())
    if (neighbour.block == b) return true;
  return false;
}

// Kinds 0..3: the source's pool of the kind; a plan that gave something up asks for it again.
template <int32_t Kind>
class CAIPoolRequest : public CAIRequest {
public:
  explicit CAIPoolRequest(CAIPlan* owner) : CAIRequest(Kind, owner) {}

  // Hands over the smaller of the amount asked and the pool's content. With 5 asked and 3 in the
  // pool, 3 move, the request stays open for 2, and a started plan that gave them asks the King
  // for 3 in turn.
  void Fulfil(CAIAgent* source) override {
    if (!source || !owner_) return;
    const int32_t pool = PoolOfKind(Kind);
    float take = amount_;
    if (const float have = source->GetPool(pool); have < take) take = have;
    if (take <= 0.0f) return;
    SetAmount(amount_ - take);
    source->TransferPool(pool, owner_, take);
    if (source->IsStarted() && source->IsPlan())
      if (CAIKing* king = KingOf(source)) king->RequestPool(Kind, source->AsPlan(), take);
  }
};

// Kinds 5 and 6: the source's province nearest the target, blocks weighed.
template <int32_t Kind>
class CAIProvinceRequest : public CAIRequest {
public:
  // One request stands for one province.
  explicit CAIProvinceRequest(CAIPlan* owner) : CAIRequest(Kind, owner) { amount_ = 1.0f; }

  void Fulfil(CAIAgent* source) override {
    if (!source || !owner_ || !target_) return;
    CList<CProvince*>* provinces = Kind == 5 ? source->GetProvinces5() : source->GetProvinces6();
    if (!provinces) return;
    CCountry* country = source->GetCountry();
    const CTerritoryBlock* targetBlock = target_->GetTerritoryBlock();
    CProvince* best = nullptr;
    float bestScore = 0.0f;
    for (CProvince* p : LiveItems(*provinces)) {
      const bool hostile = p->HasHostileUnits(country);
      // Kind 6 never takes a province with hostile units; kind 5 takes one at a penalty.
      if (Kind == 6 && hostile) continue;
      // Distances are squared, and so are the penalties in effect: 250000 weighs like 500 units of
      // distance from the target itself, 40000 like 200. For kind 5 a hostile province at squared
      // distance 10000 scores 260000 and loses to a quiet one in the same block at 200000.
      float score = SquaredMapDistance(*target_, *p);
      const CTerritoryBlock* block = p->GetTerritoryBlock();
      if (Kind == 5) {
        if (hostile) score += 250000.0f;
        if (block != targetBlock)
          score += !targetBlock || NeighbourBlocks(*targetBlock, block) ? 40000.0f : 4000000.0f;
      } else if (targetBlock && block != targetBlock) {
        score += 1000000.0f;
      }
      // On equal scores the province earlier in the list stays.
      if (!best || score < bestScore) {
        best = p;
        bestScore = score;
      }
    }
    if (!best) return;
    Clear();
    source->TransferProvince(Kind, owner_, best);
    // A province plan that gave one up asks for another near its own province; other plans ask for
    // nothing.
    if (source->IsStarted() && source->IsPlan())
      if (CAIKing* king = KingOf(source))
        if (CAIProvincePlan* plan = source->AsPlan()->AsProvincePlan())
          king->RequestProvince(Kind, source->AsPlan(), plan->GetProvince());
  }
};

// Kind 4: armies for the target, taken from the King and from plans at least 1.0 below the requester.
class CAIUnitsRequest : public CAIRequest {
public:
  explicit CAIUnitsRequest(CAIPlan* owner) : CAIRequest(4, owner) {}

  bool ServesItself() const override { return true; }
  void Fulfil(CAIAgent*) override {}
  void FulfilSelf(CAIKing* king) override;
};

// Works in two passes: it first scores the country's units into a table, then assigns them from
// the lowest score up until the request is done. Collecting first means that no unit changes plan
// while the unit list is being walked for candidates.
void CAIUnitsRequest::FulfilSelf(CAIKing* king) {
  if (!owner_ || !owner_->IsStarted()) {
    owner_ = nullptr;
    return;
  }
  CCountry* country = king ? king->GetCountry() : nullptr;
  if (!country || country->GetUnits().IsEmpty() || !target_) return;
  // Compared with the priority of a plan's unit holder: a requester at 5.0 may take from holders
  // at 4.0 or below, but not from one at 4.5.
  const float limit = GetPriority() - 1.0f;
  const CTerritoryBlock* targetBlock = target_->GetTerritoryBlock();
  struct Candidate {
    float score;
    CUnit* unit;
  };
  // On this call's stack: a nested tick of another King has a table of its own.
  Candidate table[100];
  int32_t count = 0;
  for (CUnit* unit : LiveItems(country->GetUnits())) {
    // The table fills in list order, before any sorting, so units past the hundredth candidate are
    // not weighed in this call.
    if (count == 100) break;
    CAIAgent* agent = unit->GetAgent();
    if (!agent) {
      // A unit without an agent goes to the King first and is no candidate in this call.
      king->TakeUnit(unit);
      continue;
    }
    if (agent == owner_ || unit->GetOwner() != country || !unit->GetLocation() || !unit->IsInPlay()) continue;
    CAIPlan* plan = agent->IsPlan() ? agent->AsPlan() : nullptr;
    // An agent that is no plan skips these tests, so its units can be taken whatever the priority.
    if (plan && (plan->GetPlanType() == 6 || !plan->IsProvincePlan() || plan->GetUnitHolder()->GetPriority() > limit))
      continue;
    if (owner_->HasAttachedUnit(unit)) continue;
    const CProvince* location = unit->GetLocation();
    float score = SquaredMapDistance(*target_, *location);
    const CTerritoryBlock* block = location->GetTerritoryBlock();
    if (block && targetBlock && block != targetBlock)
      score += NeighbourBlocks(*targetBlock, block) ? 250000.0f : 1000000.0f;
    // Favours units outside plans: one at squared distance 15000 goes before a plan's unit at
    // 7000, which scores 17000.
    if (plan) score += 10000.0f;
    table[count++] = {score, unit};
  }
  for (int32_t i = 0; i + 1 < count; ++i)
    for (int32_t j = i + 1; j < count; ++j)
      if (table[i].score > table[j].score) std::swap(table[i], table[j]);
  for (int32_t i = 0; i < count; ++i) {
    // Checked anew for each unit, since an assignment can finish the request, and the unit and the
    // owner are tested again below for the same reason.
    if (IsDone() || !owner_) break;
    CUnit* unit = table[i].unit;
    if (unit->IsDeleted()) continue;
    // Counted before the unit is assigned, so the amount drops by the size it had when chosen.
    const int32_t divisions = unit->GetDivisionCount();
    if (!owner_->IsStarted()) {
      owner_ = nullptr;
      break;
    }
    if (owner_->AssignUnit(unit)) {
      // Units are assigned whole, so the request can be overfilled: with 5 wanted, units of 3 and
      // 4 divisions leave 2, then -2, which clears it.
      SetAmount(amount_ - float(divisions));
      if (amount_ < 0.5f) Clear();
    }
  }
}

}  // namespace

// The priority is the unit holder's, not the owner's own, so the plans of one tree ask with equal
// weight. Without an owner it is 0.
float CAIRequest::GetPriority() const {
  return owner_ && owner_->GetUnitHolder() ? owner_->GetUnitHolder()->GetPriority() : 0.0f;
}

// The kind picks the class, and a kind outside 0..6 gives null.
CAIRequest* CreateRequest(CAIPlan* owner, int32_t kind) {
  switch (kind) {
    case 0:
      return new CAIPoolRequest<0>(owner);
    case 1:
      return new CAIPoolRequest<1>(owner);
    case 2:
      return new CAIPoolRequest<2>(owner);
    case 3:
      return new CAIPoolRequest<3>(owner);
    case 4:
      return new CAIUnitsRequest(owner);
    case 5:
      return new CAIProvinceRequest<5>(owner);
    case 6:
      return new CAIProvinceRequest<6>(owner);
    default:
      return nullptr;
  }
}

// Kinds and pools are numbered differently: kind 1 draws on pool 2, and no kind maps to pool 1.
// Kinds without a pool give -1.
int32_t PoolOfKind(int32_t kind) {
  constexpr int32_t Pools[4] = {0, 2, 3, 4};
  return kind >= 0 && kind < 4 ? Pools[kind] : -1;
}

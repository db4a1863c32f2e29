// The King's fronts: block groups, one front per stretch of hostile frontier, the armies balanced
// between the garrison and the fronts, and divisions handed to a front that asks.
#include <algorithm>
#include <vector>

#include "ai/ai_front.h"
#include "ai/ai_preferences.h"
#include "ai/ai_walks.h"
#include "ai/ai_garrison.h"
#include "ai/ai_king.h"
#include "ai/ai_log.h"
#include "country/country.h"
#include "map/province.h"
#include "map/terrain.h"
#include "map/territory_block.h"
#include "military/unit.h"

namespace {

// Null for a null agent or one that is not a front, so callers can test the result directly. The
// static cast relies on IsFront() being true for CAIFront objects.
CAIFront* AsFront(CAIAgent* agent) { return agent && agent->IsFront() ? static_cast<CAIFront*>(agent) : nullptr; }

// Copies the non-null entries into a vector, so the caller's loop does not run on the country's
// own list.
std::vector<CTerritoryBlock*> TrackedBlocks(const CCountry& country) {
  std::vector<CTerritoryBlock*> blocks;
  for (auto it = country.trackedObjects.Begin(); !it.IsEnd(); it.PostIncrement())
    if (it.GetElement()) blocks.push_back(it.GetElement());
  return blocks;
}

// Counts divisions of usable armies, not armies: two usable armies of 3 and 4 divisions give 7,
// and an unusable one adds nothing.
int32_t DivisionsOf(CAIFront& front) {
  int32_t sum = 0;
  for (CUnit* unit : LiveItems(front.armies))
    if (IsUsableArmy(*unit)) sum += unit->GetDivisionCount();
  return sum;
}

}  // namespace

// The King owns the groups but not the blocks in them, so deleting a group leaves its territory
// blocks alone. Pointers obtained from GroupOf are dead after this.
void CAIKing::ClearBlockGroups() {
  for (CAIBlockGroup* group : LiveItems(blockGroups_)) delete group;
  blockGroups_.RemoveAll();
}

// Null for a null block or one in no group. Callers read null as land outside the realm the King
// defends.
CAIBlockGroup* CAIKing::GroupOf(const CTerritoryBlock* block) const {
  CAIBlockGroup* found = nullptr;
  if (!block) return nullptr;
  for (CAIBlockGroup* group : LiveItems(blockGroups_))
    if (group->Contains(const_cast<CTerritoryBlock*>(block))) found = group;
  return found;
}

// Starts from nothing each time: the blocks of the country, its vassals and their vassals are
// gathered, then sorted into groups by contact. Vassals two levels down are reached, no deeper.
// Run it before UpdateFronts and BalanceFronts, which look everything up through GroupOf.
void CAIKing::RebuildBlockGroups() {
  ClearBlockGroups();
  if (!country_) return;
  std::vector<CTerritoryBlock*> blocks = TrackedBlocks(*country_);
  for (auto v = country_->GetVassals().Begin(); !v.IsEnd(); v.PostIncrement()) {
    CCountry* vassal = Countries[v.GetElement() % CountryTagCount];
    if (!vassal) continue;
    for (CTerritoryBlock* block : TrackedBlocks(*vassal)) blocks.push_back(block);
    for (auto w = vassal->GetVassals().Begin(); !w.IsEnd(); w.PostIncrement())
      if (CCountry* sub = Countries[w.GetElement() % CountryTagCount])
        for (CTerritoryBlock* block : TrackedBlocks(*sub)) blocks.push_back(block);
  }
  // A block joins the first group with a member it touches, otherwise it opens a group of its own.
  // With A touching B and C touching neither, the result is {A, B} and {C}.
  for (CTerritoryBlock* b : blocks) {
    CAIBlockGroup* joined = nullptr;
    for (CAIBlockGroup* group : LiveItems(blockGroups_)) {
      for (CTerritoryBlock* member : LiveItems<CTerritoryBlock*>(*group))
        if (b->GetNeighbourCount(member) > 0) {
          joined = group;
          break;
        }
      if (joined) break;
    }
    if (!joined) {
      joined = new CAIBlockGroup;
      blockGroups_.AddTail(joined);
    }
    joined->AddTail(b);
  }
}

CAIFront* CAIKing::MakeFront(CTerritoryBlock* block) {
  auto* front = new CAIFront(this);
  front->Create(this);
  AddChild(front);
  // The block is set before Start, and the front is listed after it, so a front found in fronts_
  // has been through Start.
  front->territoryBlock = block;
  front->Start();
  fronts_.AddTail(front);
  return front;
}

void CAIKing::DissolveFront(CAIFront* front) {
  // The armies are offered to the King while the front still lists them; the cancel comes last.
  OfferUnits(this, &front->armies);
  fronts_.Remove(front);
  front->Cancel();
}

// Three passes that depend on their order: units are matched to agents, existing fronts are
// cleaned and cut along the block groups, and then each province of the groups is checked against
// its neighbours. The groups must be fresh, because a province whose block is in none of them
// loses its front record.
void CAIKing::UpdateFronts() {
  if (!country_) return;
  // Pass 1: every unit with its agent.
  for (CUnit* unit : LiveItems(country_->GetUnits())) {
    CAIAgent* agent = unit->GetAgent();
    if (!agent) continue;
    // A unit whose agent is cancelled or not started falls back to the King. With a running agent
    // the unit's own pointer is trusted, and the agent's list is completed when it lacks the unit.
    if (agent->IsCanceled() || !agent->IsStarted())
      AssignUnit(unit);
    else if (CUnitList* commanded = agent->GetCommandedUnits(); commanded && !commanded->Contains(unit))
      commanded->AddTail(unit);
  }

  // Pass 2: the fronts kept, split or dissolved.
  for (CAIAgent* agent : LiveItems(fronts_)) {
    CAIFront* f = AsFront(agent);
    // Earlier turns of this loop can dissolve or change fronts, so membership in fronts_ is tested
    // again before the front is touched.
    if (!f || f->busy || !fronts_.Contains(agent)) continue;
    // A front also ends after more than 50 thinks, even with provinces left. Pass 3 clears the
    // cancelled front from those provinces and can place them in a new one at once.
    if (f->IsEmpty() || f->thinkCount > 50) {
      DissolveFront(f);
      continue;
    }
    // Fronts split off from f in this turn. Two provinces cut off into the same group thus share
    // one new front instead of getting one each.
    std::vector<CAIFront*> made;
    for (CAIFrontProvince* r : LiveItems<CAIFrontProvince*>(*f)) {
      CProvince* p = GetProvince(r->province);
      CAIBlockGroup* g = p ? GroupOf(p->GetTerritoryBlock()) : nullptr;
      // The province lies outside the King's groups. The front owns its records, so the record is
      // removed and deleted, and losing the last one dissolves the front; the loop must then stop.
      if (!g) {
        if (p && p->GetAIFront() == f) p->SetAIFront(nullptr);
        f->Remove(r);
        delete r;
        if (f->IsEmpty()) {
          DissolveFront(f);
          break;
        }
        continue;
      }
      // The front belongs to the group that holds its own block. Records in that group stay, and
      // others move to a front of their own group below.
      if (g->Contains(f->GetBlock())) continue;
      CAIFront* f2 = nullptr;
      for (CAIFront* candidate : made)
        if (g->Contains(candidate->GetBlock())) f2 = candidate;
      if (!f2) {
        f2 = MakeFront(p->GetTerritoryBlock());
        made.push_back(f2);
      }
      f->Remove(r);
      f2->AddTail(r);
      p->SetAIFront(f2);
      // Units of the old front standing in the province go with it; those elsewhere stay with f.
      for (CUnit* unit : LiveItems(p->GetUnits()))
        if (unit->GetAgent() == f) f2->TakeUnit(unit);
    }
  }

  // Pass 3: the front provinces.
  CCountry* top = country_->GetTopLiege();
  for (CAIBlockGroup* g : LiveItems(blockGroups_)) {
    // The provinces are copied first, since the work below makes, merges and cancels fronts.
    std::vector<CProvince*> provinces;
    for (CTerritoryBlock* block : LiveItems<CTerritoryBlock*>(*g))
      for (CProvince* p : block->GetMembers()) provinces.push_back(p);
    for (CProvince* p : provinces) {
      if (CAIFront* f0 = AsFront(p->GetAIFront())) {
        // Must come before the neighbour check: needFront is set just for provinces without a
        // front, so a leftover pointer to a cancelled front would keep this one from getting a new
        // one.
        if (f0->IsCanceled()) {
          p->SetAIFront(nullptr);
        } else if (f0->GetKing() != this) {
          // Another King's front is holding the province. While that front is busy the province is
          // left as it is until a later update; otherwise its record is taken out and the province
          // is free for this King.
          if (f0->busy) continue;
          if (CAIFrontProvince* r = f0->FindRecord(int32_t(p->GetId()))) {
            f0->Remove(r);
            delete r;
          }
          p->SetAIFront(nullptr);
        }
      }
      // Up to three different started fronts of this King next to p. The first receives the
      // province; a second means p joins two fronts, which are then merged.
      CAIFront* fronts[3] = {};
      bool needFront = false, mergeWanted = false, peaceful = true;
      for (CProvince* q : MovementNeighbours(*p)) {
        if (!IsLandProvince(*q)) continue;
        if (CAIFront* fq = AsFront(q->GetAIFront()); fq && fq->IsStarted() && fq->GetKing() == this) {
          if (!fronts[0]) {
            fronts[0] = fq;
          } else if (!fronts[1] && fq != fronts[0]) {
            fronts[1] = fq;
            mergeWanted = true;
          } else if (fronts[1] && !fronts[2] && fq != fronts[0] && fq != fronts[1]) {
            fronts[2] = fq;
          }
        }
        CCountry* c = q->GetController();
        // Hostile contact needs a controller outside the top liege's realm. It clears peaceful
        // even when p already has a front, so there are three outcomes: join a front, stay in the
        // present one, or leave it.
        if (c && c->GetTopLiege() != top && country_->IsHostileTo(c->GetCountryId())) {
          peaceful = false;
          if (!p->GetAIFront()) needFront = true;
        }
      }
      if (needFront) {
        CAIFront* f = fronts[0];
        if (!f) {
          AILog("%s creates a new front.", country_->GetName());
          f = MakeFront(p->GetTerritoryBlock());
        }
        f->AddProvince(p);
        AILog("%s adds province %s to a front.", country_->GetName(), p->GetName());
        // Armies of the King and the garrison in p and next to it join the front at once. Units of
        // other agents or other owners are left alone.
        std::vector<CProvince*> around{p};
        for (int32_t i = 0; i < p->GetMovementNeighbourCount(); ++i)
          if (CProvince* q = GetProvince(int32_t(p->GetNeighbourRecord(i).neighbour))) around.push_back(q);
        for (CProvince* at : around)
          for (CUnit* unit : LiveItems(at->GetUnits()))
            if ((unit->GetAgent() == this || (unit->GetAgent() && unit->GetAgent() == garrison_)) &&
                unit->GetOwner() == country_ && IsUsableArmy(*unit))
              f->TakeUnit(unit);
        if (mergeWanted) {
          CAIFront* f2 = fronts[1];
          // When either front is busy nothing is merged and both stay listed. Otherwise the
          // absorbed front leaves fronts_ first, so later loops do not meet it.
          const auto absorb = [this](CAIFront* into, CAIFront* gone) {
            if (into->busy || gone->busy) return into;
            fronts_.Remove(gone);
            into->AbsorbFront(gone);
            return into;
          };
          // The front with more divisions absorbs the other; on a tie the neighbour absorbs f.
          // With 5 against 8 the front of 8 survives, and it is then compared with the third.
          f = DivisionsOf(*f) > DivisionsOf(*f2) ? absorb(f, f2) : absorb(f2, f);
          if (CAIFront* f3 = fronts[2])
            f = DivisionsOf(*f) > DivisionsOf(*f3) ? absorb(f, f3) : absorb(f3, f);
        }
      } else if (peaceful) {
        // All fronts are searched, not just the one p points to, so a record left in another front
        // goes as well.
        for (CAIAgent* agent : LiveItems(fronts_)) {
          CAIFront* f = AsFront(agent);
          CAIFrontProvince* r = f ? f->FindRecord(int32_t(p->GetId())) : nullptr;
          if (!r || f->busy) continue;
          f->Remove(r);
          if (p->GetAIFront() == f) p->SetAIFront(nullptr);
          delete r;
          if (f->IsEmpty()) {
            fronts_.Remove(f);
            OfferUnits(this, &f->armies);
            f->Cancel();
          }
        }
      }
    }
  }
}

// Works group by group, since armies are shared inside one. Surplus goes to the garrison first,
// and weak fronts then draw from it, so what one front gives up can serve another in the same
// call.
void CAIKing::BalanceFronts() {
  auto* garrison = dynamic_cast<CAIGarrison*>(garrison_);
  const auto frontsOf = [this](const CAIBlockGroup* g) {
    std::vector<CAIFront*> found;
    for (CAIAgent* agent : LiveItems(fronts_))
      if (CAIFront* f = AsFront(agent); f && !f->IsEmpty() && g && g->Contains(f->GetBlock())) found.push_back(f);
    return found;
  };
  if (garrison)
    for (CUnit* unit : LiveItems(units_)) {
      const CProvince* at = unit->GetLocation();
      // Armies on the move, retreating or fighting are left alone. Idle ones go to the garrison
      // when no front with provinces exists in their group.
      if (unit->IsMoving() || unit->IsRetreating() || unit->IsInCombat() || !at) continue;
      if (frontsOf(GroupOf(at->GetTerritoryBlock())).empty()) garrison->AssignUnit(unit);
    }
  const CAIPreferences& prefs = country_->GetAiPreferences();
  for (CAIBlockGroup* g : LiveItems(blockGroups_)) {
    const std::vector<CAIFront*> group = frontsOf(g);
    if (group.empty()) continue;
    bool human = false;
    for (CAIFront* f : group) human = human || f->facesHumanEnemy;
    const float r = group.size() == 1 ? 10.0f : prefs.valueA;
    // The wanted strength ratio. With valueA 3, a front facing a human wants 4 and the others in
    // its group 2; with no human about, each wants 3. A lone front wants 10, or 11 against a
    // human.
    const auto target = [&](const CAIFront& f) { return f.facesHumanEnemy ? r + 1.0f : human ? 2.0f : r; };
    if (group.size() >= 2)
      for (CAIFront* f : group) {
        if (f->IsEmpty() || f->armies.Count() <= f->Count()) continue;
        // Armies leave from 1.25 times the target and come below 0.75 times it. For a target of 4
        // that is 5 and 3, and in between nothing moves. A front also stops giving once its armies
        // no longer outnumber its provinces.
        while (StrengthRatioOf(*f) >= 1.25f * target(*f)) {
          if (f->armies.Count() <= f->Count() || !garrison) break;
          CUnit* u = f->PickSpareUnit();
          if (!u || !garrison->AssignUnit(u)) break;
        }
      }
    if (!garrison) continue;
    CTerritoryBlock* capital = country_->GetCapitalTerritory();
    for (CAIFront* f : group) {
      if (f->IsEmpty()) continue;
      const float t = target(*f) * 0.75f;
      // A lone front ignores the ratio and keeps drawing until the garrison finds no unit or the
      // front declines one.
      while (StrengthRatioOf(*f) < t || group.size() == 1) {
        CUnit* u = garrison->FindUnitFor(f->Begin().GetElement()->province);
        if (!u || !f->AssignUnit(u)) break;
        // New armies head for the first front province in the capital's block, or else for the
        // last province of the front.
        CProvince* to = nullptr;
        for (CAIFrontProvince* record : LiveItems<CAIFrontProvince*>(*f)) {
          CProvince* p = GetProvince(record->province);
          if (p && capital && p->GetTerritoryBlock() == capital && !to) to = p;
        }
        if (!to) to = GetProvince(f->GetTailNode()->element->province);
        f->MoveUnitTo(u, to, 0);
      }
    }
  }
}

// Three provinces against a hostile strength of 2 divide by 5, so 10 of own strength gives 2.0.
// The floor also keeps the divisor from being zero.
float CAIKing::StrengthRatioOf(const CAIFront& f) {
  float d = f.hostileStrength;
  if (d < float(f.Count() + 2)) d = float(f.Count() + 2);
  if (d < 1.0f) d = 1.0f;
  return f.ownStrength / d;
}

// Picks one army per round, the lowest score first, until the wanted number is reached or no army
// qualifies. Scores and front strengths are worked out anew each round because the last transfer
// changed them.
int32_t CAIKing::GiveDivisionsToFront(int32_t wanted, CAIAgent* requester, int32_t provinceId) {
  CAIFront* asking = AsFront(requester);
  if (asking && AILogWrites)
    AILog("%s: Front %s urgently requests %d more divisions.", country_->GetName(), asking->GetNameText().c_str(), wanted);
  CProvince* pp = GetProvince(provinceId);
  if (!pp || !country_) return 0;
  const CTerritoryBlock* block = pp->GetTerritoryBlock();
  const auto inBlock = [block](const CUnit& unit) {
    const CProvince* at = unit.GetLocation();
    return at && at->GetTerritoryBlock() == block;
  };
  int32_t total = 0, garrisonDivs = 0;
  for (CUnit* unit : LiveItems(country_->GetUnits()))
    if (inBlock(*unit) && IsUsableArmy(*unit)) {
      total += unit->GetDivisionCount();
      if (unit->GetAgent() && unit->GetAgent() == garrison_) garrisonDivs += unit->GetDivisionCount();
    }
  if (total == 0) return 0;
  const float share = float(garrisonDivs / total);
  const float g = country_->GetAiPreferences().valueC;
  int32_t given = 0;
  while (given < wanted) {
    CUnit* best = nullptr;
    float bestScore = 100000.0f;
    for (CUnit* u : LiveItems(country_->GetUnits())) {
      if (!IsUsableArmy(*u) || u->IsInCombat() || u->IsRetreating() || !inBlock(*u) || u->GetAgent() == requester) continue;
      const int32_t d = u->GetDivisionCount();
      // An army that would overshoot is passed over: with 5 wanted and 3 given, an army of 3 is
      // skipped and one of 2 still fits.
      if (given + d > wanted) continue;
      CAIAgent* agent = u->GetAgent();
      float score = CCountry::ProvinceDistance(uint32_t(provinceId), u->GetLocationId());
      if (CAIPlan* plan = agent ? agent->AsPlan() : nullptr) {
        // The score is a distance, so these plan types count as 10 or 15 farther away and lose to
        // nearer or free armies.
        if (plan->GetPlanType() == 6) score += 10.0f;
        if (plan->GetPlanType() == 16) score += 15.0f;
      }
      if (agent && agent->IsGarrison()) {
        // A front with fewer divisions than its provinces plus three may draw on the garrison
        // whatever the share: 6 divisions on 4 provinces qualify, 7 do not.
        if (share <= g && !(asking && DivisionsOf(*asking) < int32_t(asking->Count()) + 3)) continue;
      } else if (CAIFront* other = AsFront(agent); other && asking) {
        const int32_t otherDivs = DivisionsOf(*other);
        // The giving front must keep at least one division per province.
        if (otherDivs - d < int32_t(other->Count())) continue;
        const int32_t ours = DivisionsOf(*asking);
        if (ours >= int32_t(asking->Count())) {
          const float mine = float(asking->hostileDivisions) / (ours == 0 ? 0.00001f : float(ours));
          // Once the asking front has a division per province, the giver may not end up worse off
          // than it. Asking with 4 divisions against 8 hostile is 2.0; a giver left with 4 may
          // face 8 (2.0) but not 9 (2.25).
          if (!(otherDivs - d > 0 && float(other->hostileDivisions) / float(otherDivs - d) <= mine)) continue;
        }
      }
      if (!best || score < bestScore) {
        best = u;
        bestScore = score;
      }
    }
    if (!best) break;
    given += best->GetDivisionCount();
    if (CAIPlan* plan = best->GetAgent() ? best->GetAgent()->AsPlan() : nullptr)
      if (plan->GetPlanType() == 6 || plan->GetPlanType() == 16) plan->Cancel();
    if (!requester->TakeUnit(best)) break;
    requester->MoveUnitTo(best, pp, 0);
  }
  return given;
}

void CAIKing::OnProvinceControlChanged(CCountry* formerController, CProvince* province) {
  if (!country_ || !country_->atWar || !province) return;
  // After a loss, moving armies of the garrison and of the group's fronts are halted when their
  // path crosses the province. The units are collected first and halted afterwards.
  if (started_ && formerController == country_) {
    std::vector<CUnit*> watched;
    if (garrison_)
      if (CUnitList* units = garrison_->GetCommandedUnits())
        for (CUnit* unit : LiveItems(*units)) watched.push_back(unit);
    const CAIBlockGroup* g = GroupOf(province->GetTerritoryBlock());
    for (CAIAgent* agent : LiveItems(fronts_))
      if (CAIFront* f = AsFront(agent); f && g && g->Contains(f->GetBlock()))
        for (CUnit* unit : LiveItems(f->armies)) watched.push_back(unit);
    for (CUnit* unit : watched) {
      if (!unit->IsMoving() || unit->IsInCombat() || unit->IsRetreating()) continue;
      const auto& path = unit->GetPath();
      if (std::find(path.begin(), path.end(), province->GetId()) != path.end()) HaltUnit(unit);
    }
  }
  CCountry* now = province->GetController();
  const bool taken = now == country_;
  const bool lostToHuman = formerController == country_ && !(now && now->IsComputerPlayed());
  // Goes on when the country gained the province, or lost it to a human or to nobody. After a loss
  // to another computer-played country it stops here; the branch below for a front of another King
  // covers that change from the gaining side.
  if (!taken && !lostToHuman) return;
  if (CAIFront* f = AsFront(province->GetAIFront()); f && !f->busy) {
    if (CAIFrontProvince* r = f->FindRecord(int32_t(province->GetId()))) {
      f->Remove(r);
      delete r;
    }
    province->SetAIFront(nullptr);
    auto* k = dynamic_cast<CAIKing*>(f->GetKing());
    if (now && now->IsComputerPlayed() && k && k != this) {
      if (f->IsEmpty()) {
        // A King that is not running gets no armies back, but the emptied front is cancelled
        // either way.
        if (k->IsStarted() && !k->IsCanceled()) {
          k->GetFronts().Remove(f);
          OfferUnits(k, &f->armies);
        }
        f->Cancel();
      } else if (f->IsStarted()) {
        f->OnProvinceLost(int32_t(province->GetId()));
        k->RebuildBlockGroups();
        k->UpdateFronts();
        // The other King's update may have dissolved or emptied this front, so its state is
        // checked again before the threat is assessed.
        if (f->IsStarted() && !f->IsCanceled() && !f->IsEmpty()) f->AssessThreat();
      }
    }
  }
  // The order matters: UpdateFronts needs the new groups, and BalanceFronts needs the fronts that
  // UpdateFronts settled.
  RebuildBlockGroups();
  UpdateFronts();
  BalanceFronts();
}

// Fills just the two front slots and leaves the others alone; calling it again assigns the same
// functions.
void FillFrontSlots() {
  CAIKingHooks& hooks = AIKingHooks();
  hooks.startFronts = [](CAIKing& king) {
    king.RebuildBlockGroups();
    king.UpdateFronts();
  };
  hooks.reviewFronts = [](CAIKing& king) {
    king.RebuildBlockGroups();
    king.UpdateFronts();
    king.BalanceFronts();
  };
}

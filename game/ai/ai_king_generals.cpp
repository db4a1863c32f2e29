// The King's Generals, one per territory block, and the armies it calls home.
#include <memory>
#include <vector>

#include "ai/ai_country.h"
#include "ai/ai_garrison.h"
#include "ai/ai_general.h"
#include "ai/ai_king.h"
#include "country/country.h"
#include "events/event_catalogue.h"
#include "events/posting.h"
#include "events/simple_event.h"
#include "map/province.h"
#include "map/territory_block.h"
#include "military/unit.h"

namespace {

// Null for a null agent, for one that is not a General, and for a General without a block.
CTerritoryBlock* BlockOf(const CAIAgent* agent) {
  const auto* general = dynamic_cast<const CAIGeneral*>(agent);
  return general ? general->GetBlock() : nullptr;
}

// A copy, so that creating Generals or moving units inside a caller's loop cannot disturb the
// iteration.
std::vector<CTerritoryBlock*> BlocksOf(const CCountry& country) {
  std::vector<CTerritoryBlock*> blocks;
  for (auto it = country.trackedObjects.Begin(); !it.IsEnd(); it.PostIncrement())
    if (it.GetElement()) blocks.push_back(it.GetElement());
  return blocks;
}

bool Neighbours(const CTerritoryBlock& a, const CTerritoryBlock* b) {
  for (const auto& neighbour : a.GetNeighbours())
    if (neighbour.block == b) return true;
  return false;
}

}  // namespace

// Skips nodes marked deleted. A null block matches a General that has none, so GetOrCreateGeneral
// tests for null before it asks.
CAIAgent* CAIKing::FindGeneral(const CTerritoryBlock* block) {
  for (auto it = generals_.Begin(); !it.IsEnd(); it.PostIncrement())
    if (!it.GetNode()->deleted && BlockOf(it.GetElement()) == block) return it.GetElement();
  return nullptr;
}

// Calling it again for the same block does nothing. The capital's General goes to the head because
// searches run in list order and an equal score keeps the earlier General.
void CAIKing::GetOrCreateGeneral(CTerritoryBlock* block) {
  if (!block || FindGeneral(block)) return;
  auto* general = new CAIGeneral(this);
  general->Create(this);
  AddChild(general);
  if (block->IsCapitalBlock())
    generals_.AddHead(general);
  else
    generals_.AddTail(general);
  general->SetBlock(block);
}

// Chooses one General by lowest score and asks that one alone: if it declines, the answer is false
// and no second is tried.
bool CAIKing::AssignUnitToGeneral(CUnit* unit) {
  if (!unit || !unit->GetLocation() || !unit->IsInPlay() || unit->IsDeleted()) return false;
  const CProvince* location = unit->GetLocation();
  const CTerritoryBlock* own = location->GetTerritoryBlock();
  CAIAgent* best = nullptr;
  float bestScore = 0.0f;
  for (auto it = generals_.Begin(); !it.IsEnd(); it.PostIncrement()) {
    CAIAgent* general = it.GetElement();
    // A General that already has the unit attached is no candidate, even when it is the one for
    // the unit's own block.
    if (it.GetNode()->deleted || !general || general->HasAttachedUnit(unit)) continue;
    const CTerritoryBlock* block = BlockOf(general);
    if (block == own) {
      best = general;
      break;
    }
    float score;
    // Neighbouring blocks score 0 for the capital's and 1 for others. The rest score the squared
    // distance to their first member's town: 30 across and 40 down gives 2500, so a neighbour
    // normally wins.
    if (own && block && Neighbours(*own, block)) {
      score = block->IsCapitalBlock() ? 0.0f : 1.0f;
    } else if (block && !block->GetMembers().empty()) {
      const CPoint a = location->GetTownPosition();
      const CPoint b = block->GetMembers().front()->GetTownPosition();
      const float dx = float(a.x - b.x), dy = float(a.y - b.y);
      score = dx * dx + dy * dy;
    } else {
      // A block without members scores worse than the best so far, so its General is taken just
      // when no other has been found before it.
      score = bestScore + 1.0f;
    }
    if (!best || score < bestScore) {
      best = general;
      bestScore = score;
    }
  }
  return best && best->AssignUnit(unit);
}

void CAIKing::QueueOwnerAreaEvent() {
  auto event = std::make_unique<CSimpleEvent>(_CQZEVT_ADD_OWNERAREA_, GetId());
  event->sendFlag = 0;
  event->executeFlag = 1;
  QueueEvent(std::move(event));
}

void CAIKing::OnTerritoryBlockAdded(CTerritoryBlock* block) {
  if (!started_) return;
  GetOrCreateGeneral(block);
  QueueOwnerAreaEvent();
}

void CAIKing::OnTerritoryBlockRemoved(CTerritoryBlock* block) {
  // Loops until no General of the block is left. The removal below is what ends it, since
  // FindGeneral would otherwise return the same one again.
  while (CAIAgent* general = FindGeneral(block)) {
    general->Cancel();
    // A General that was not started is not forgotten by its cancel: it leaves the list here.
    generals_.Remove(general);
  }
}

void CAIKing::RecallStrandedUnits() {
  if (!country_) return;
  CCountry* top = country_->GetTopLiege();
  std::vector<CUnit*> units;
  for (auto it = country_->GetUnits().Begin(); !it.IsEnd(); it.PostIncrement())
    if (it.GetElement()) units.push_back(it.GetElement());
  for (CUnit* unit : units) {
    const CAIAgent* agent = unit->GetAgent();
    // Armies under plans, fronts or Generals keep their orders; just those of the garrison and the
    // King are considered.
    if (!agent || !(agent->IsGarrison() || agent->IsKing())) continue;
    if (unit->GetOwner() != country_ || unit->IsMoving() || unit->IsRetreating() || unit->IsInCombat()) continue;
    CProvince* location = unit->GetLocation();
    CCountry* controller = location ? location->GetController() : nullptr;
    if (!controller || controller->GetTopLiege() == top) continue;
    // Hostile ground is no reason to go home: at war with the controller, the army stays.
    if (country_->atWarWith[controller->GetCountryId() % CountryTagCount]) continue;
    for (CTerritoryBlock* block : BlocksOf(*country_)) {
      if (block->GetMembers().empty()) continue;
      // MoveUnitTo answers 0 when the move was accepted; any other answer tries the next block,
      // and with none reachable the unit stays.
      if (MoveUnitTo(unit, block->GetMembers().front(), 0) == 0) break;
    }
  }
}

void CAIKing::ReplanForCountries(CCountry* a, CCountry* b) {
  // The null test is needed because a null country_ would equal a null a or b. At war nothing is
  // replanned here.
  if (!started_ || (country_ != a && country_ != b) || !country_ || country_->atWar) return;
  if (plainAgent_) plainAgent_->ReplanForCountries(a, b);
  if (const auto& fronts = AIKingHooks().reviewFronts) fronts(*this);
  QueueOwnerAreaEvent();
}

void CAIKing::CancelForCountries(CCountry* a, CCountry* b) {
  if (country_ != a && country_ != b) return;
  // The garrison's units are dealt with before the fronts are reviewed, because BalanceFronts
  // draws on the garrison.
  if (auto* garrison = dynamic_cast<CAIGarrison*>(garrison_)) garrison->ReturnUnits(true);
  if (const auto& fronts = AIKingHooks().reviewFronts) fronts(*this);
  if (plainAgent_) plainAgent_->CancelForCountries(a, b);
}

void FillKingSlots() {
  CAIKingHooks& king = AIKingHooks();
  king.startGenerals = [](CAIKing& k) {
    if (!k.GetCountry()) return;
    for (CTerritoryBlock* block : BlocksOf(*k.GetCountry())) {
      // Checked on each turn, so the loop ends as soon as the King is no longer started.
      if (!k.IsStarted()) break;
      k.GetOrCreateGeneral(block);
      k.QueueOwnerAreaEvent();
    }
  };
  king.recallStrandedUnits = [](CAIKing& k) { k.RecallStrandedUnits(); };
  // These two slots belong to the country's hooks, not the King's: they report blocks gained and
  // lost.
  AICountryHooks().territoryBlockAdded = [](CAIKing& k, CTerritoryBlock* block) { k.OnTerritoryBlockAdded(block); };
  AICountryHooks().territoryBlockRemoved = [](CAIKing& k, CTerritoryBlock* block) { k.OnTerritoryBlockRemoved(block); };
}

/*
 * Groups provinces into connected land and water blocks and keeps the grouping right as provinces
 * change controller. BuildTerritoryBlocks grows the blocks from the map and then counts their
 * borders. UpdateTerritoryBlocks later takes a province out of its old block, splitting what falls
 * apart, and puts it into a neighbouring one, merging what it joins. Three records have to agree:
 * the province's block pointer, the block's member list and the pair counts that two neighbouring
 * blocks hold of each other.
 */
#include "map/territory_block.h"

#include <algorithm>
#include <deque>
#include <utility>

#include "country/country.h"
#include "map/map_hooks.h"
#include "map/province.h"

namespace {

// Filled by BuildTerritoryBlocks alone; a change of controller alters the membership of land
// blocks only.
std::vector<CTerritoryBlock*> g_waterBlocks;
bool g_built = false;

// Runs fn once per movement neighbour record, in record order, passing over records whose id gives
// no province.
template <typename Fn>
void ForEachNeighbour(const CProvince* p, Fn fn) {
  for (int32_t i = 0; i < p->GetMovementNeighbourCount(); ++i)
    if (CProvince* n = GetProvince(int32_t(p->GetNeighbourRecord(i).neighbour))) fn(n);
}

CTerritoryBlock* LandBlockOf(const CProvince* p) {
  CTerritoryBlock* block = p->GetTerritoryBlock();
  return block ? block->AsLandBlock() : nullptr;
}

void TellRemoved(CTerritoryBlock* block) {
  if (MapHooks().territoryBlockRemoved) MapHooks().territoryBlockRemoved(block);
}

// The country's block list, through its slots.
void Track(CCountry* country, CTerritoryBlock* block) {
  if (country) country->TrackObject(block);
}
void Untrack(CCountry* country, CTerritoryBlock* block) {
  if (country) country->UntrackObject(block);
}

// Reaches land blocks only, since no water block is ever handed to Track.
template <typename Fn>
void ForEachCountryBlock(Fn fn) {
  for (uint32_t id = 0; id < CountryTagCount; ++id)
    if (CCountry* country = Countries[id]) {
      CListWalk walk(country->trackedObjects);
      for (auto it = country->trackedObjects.Begin(); !it.IsEnd(); it.PostIncrement()) fn(it.GetElement());
    }
}

// Removes the emptied block from every list that names it, tells the computer players and deletes it.
void DiscardEmptyBlock(CTerritoryBlock* block, CCountry* controller) {
  for (const CTerritoryBlock::CNeighbour& entry : block->GetNeighbours()) entry.block->DropNeighbourEntry(block);
  for (int32_t id = 1; id <= MaxProvinceId; ++id)
    if (CProvince* p = GetProvince(id); p && p->GetTerritoryBlock()) p->GetTerritoryBlock()->DropNeighbourEntry(block);
  ForEachCountryBlock([&](CTerritoryBlock* b) { b->DropNeighbourEntry(block); });
  Untrack(controller, block);
  // Told before the delete, so the hook still gets a live block, though one already emptied and
  // off the country's list.
  TellRemoved(block);
  delete block;
}

}  // namespace

// New members go to the end. The order matters: the first member decides the block's controller,
// the part that keeps the block in Split and the point FindNearestBlock measures to.
void CTerritoryBlock::AddProvince(CProvince* province) {
  if (std::find(members_.begin(), members_.end(), province) == members_.end()) members_.push_back(province);
}

void CTerritoryBlock::RemoveProvince(CProvince* province) {
  members_.erase(std::remove(members_.begin(), members_.end(), province), members_.end());
  UpdateRepresentative();
}

// One member can answer for all because a land block never mixes controllers between updates.
CCountry* CTerritoryBlock::GetController() const {
  return members_.empty() ? nullptr : members_.front()->GetController();
}

bool CTerritoryBlock::IsCapitalBlock() const {
  CCountry* controller = GetController();
  return controller && controller->GetCapitalTerritory() == this;
}

void CTerritoryBlock::Grow(CProvince* start) {
  // Depth first in neighbour order, as a recursion would take them, with a stack of its own.
  std::vector<std::pair<CProvince*, int32_t>> stack;
  auto join = [&](CProvince* p) {
    AddProvince(p);
    p->SetTerritoryBlock(this);
    stack.push_back({p, 0});
  };
  join(start);
  while (!stack.empty()) {
    // Both names refer into the stack, and join may reallocate it. The position is therefore
    // advanced before the join, and neither name is used after it.
    auto& [p, next] = stack.back();
    if (next >= p->GetMovementNeighbourCount()) {
      stack.pop_back();
      continue;
    }
    CProvince* n = GetProvince(int32_t(p->GetNeighbourRecord(next++).neighbour));
    if (!n || n->GetTerritoryBlock() || n->GetController() != p->GetController()) continue;
    // A land block runs on across regions, while a water block stops at the region's edge. A
    // TERRAIN_SEA province never passes this test, so it can only be the start of a block.
    const bool fits = kind_ == Land ? !IsWaterTerrain(n->GetTerrain())
                                    : n->GetTerrain() == TERRAIN_OCEAN && n->GetRegion() == p->GetRegion();
    if (fits) join(n);
  }
  UpdateRepresentative();
  UpdateMean();
}

// Counts pairs, not provinces: a member bordering two provinces of a block and another member
// bordering one of them give a count of 3. Neighbours without a block are not counted, so all
// blocks must be grown first.
void CTerritoryBlock::RebuildNeighbours() {
  neighbours_.clear();
  for (CProvince* m : members_)
    ForEachNeighbour(m, [&](CProvince* n) {
      CTerritoryBlock* b = n->GetTerritoryBlock();
      if (b && b != this) AdjustNeighbour(b, +1);
    });
}

// Changes this block's side only; callers make the matching call on the other block. Taking from a
// block that has no entry does nothing. With a count of 3, a delta of -2 leaves 1, and a further
// -1 removes the entry and reports the loss.
void CTerritoryBlock::AdjustNeighbour(CTerritoryBlock* block, int32_t delta) {
  if (block == this) return;
  auto entry =
      std::find_if(neighbours_.begin(), neighbours_.end(), [&](const CNeighbour& e) { return e.block == block; });
  const CMapHooks& hooks = MapHooks();
  if (entry == neighbours_.end()) {
    if (delta <= 0) return;
    neighbours_.push_back({block, delta});
    if (hooks.territoryNeighbourGained) hooks.territoryNeighbourGained(this, block);
    return;
  }
  entry->count += delta;
  if (entry->count < 1) {
    neighbours_.erase(entry);
    if (hooks.territoryNeighbourLost) hooks.territoryNeighbourLost(this, block);
  }
}

int32_t CTerritoryBlock::GetNeighbourCount(const CTerritoryBlock* block) const {
  for (const CNeighbour& e : neighbours_)
    if (e.block == block) return e.count;
  return 0;
}

void CTerritoryBlock::DropNeighbourEntry(const CTerritoryBlock* block) {
  neighbours_.erase(
      std::remove_if(neighbours_.begin(), neighbours_.end(), [&](const CNeighbour& e) { return e.block == block; }),
      neighbours_.end());
}

// Null pointers mark the members not yet reached, which is why all are cleared first. With members
// A to E in a chain and C already removed, A and B are reached from A and stay, while D and E move
// to a new block. The neighbour counts must be right on entry, because they are shifted here and
// not recounted.
void CTerritoryBlock::Split(CCountry* country) {
  for (CProvince* m : members_) m->SetTerritoryBlock(nullptr);
  if (members_.empty()) return;
  // What stays: everything reachable from the first member.
  std::deque<CProvince*> queue{members_.front()};
  members_.front()->SetTerritoryBlock(this);
  while (!queue.empty()) {
    CProvince* p = queue.front();
    queue.pop_front();
    ForEachNeighbour(p, [&](CProvince* n) {
      if (n->GetController() == country && !n->GetTerritoryBlock()) {
        n->SetTerritoryBlock(this);
        queue.push_back(n);
      }
    });
  }
  // Every other part becomes a block of its own.
  for (;;) {
    auto loose = std::find_if(members_.begin(), members_.end(), [](CProvince* m) { return !m->GetTerritoryBlock(); });
    if (loose == members_.end()) break;
    auto* part = new CTerritoryBlock(Land);
    auto move = [&](CProvince* p) {
      p->SetTerritoryBlock(part);
      members_.erase(std::remove(members_.begin(), members_.end(), p), members_.end());
      part->AddProvince(p);
    };
    // The province is copied out of the iterator first, since move erases from members_ and leaves
    // loose invalid.
    std::vector<CProvince*> stack{*loose};
    move(*loose);
    while (!stack.empty()) {
      CProvince* p = stack.back();
      stack.pop_back();
      ForEachNeighbour(p, [&](CProvince* n) {
        CTerritoryBlock* b = n->GetTerritoryBlock();
        if (n->GetController() == country && !b) {
          move(n);
          stack.push_back(n);
        } else if (b && b != this && b != part) {
          // The pair between the moved province and b passes from this block to the new part, on
          // both sides. If b counted 3 pairs with this block and one was this province's, b ends
          // with 1 for the part and 2 for this block.
          b->AdjustNeighbour(part, +1);
          part->AdjustNeighbour(b, +1);
          b->AdjustNeighbour(this, -1);
          AdjustNeighbour(b, -1);
        }
      });
    }
    part->UpdateRepresentative();
    part->UpdateMean();
    Track(country, part);
  }
}

// Moves each pair count on both sides. If other and a third block count 4 pairs with each other,
// this block and the third gain 4 each, and the third block's entry for other falls to 0 and goes.
// The emptied block is neither untracked nor deleted here; UpdateTerritoryBlocks does that.
void CTerritoryBlock::Absorb(CTerritoryBlock* other) {
  for (CProvince* m : other->members_) {
    AddProvince(m);
    m->SetTerritoryBlock(this);
  }
  other->members_.clear();
  const std::vector<CNeighbour> entries = other->neighbours_;
  for (const CNeighbour& e : entries) {
    // Carrying this entry over would make the block its own neighbour. This block's own entry for
    // other is left for the caller to drop.
    if (e.block == this) continue;
    AdjustNeighbour(e.block, e.count);
    const int32_t back = e.block->GetNeighbourCount(other);
    e.block->AdjustNeighbour(this, back);
    e.block->AdjustNeighbour(other, -back);
  }
  other->neighbours_.clear();
  UpdateRepresentative();
  UpdateMean();
}

void CTerritoryBlock::UpdateRepresentative() {
  // The first member with a harbour represents the block (every province answers one).
  representative_ = 0;
  for (const CProvince* m : members_)
    if (m->HasHarbour() > 0 && m->HarbourCount() > 0) {
      representative_ = int32_t(m->GetId());
      break;
    }
}

void CTerritoryBlock::UpdateMean() {
  float sum = 0.0f;
  for (const CProvince* m : members_) sum += m->GetWeightFactor();
  meanValue_ = members_.empty() ? 0.0f : sum / float(members_.size());
}

// A member whose pointer already names another block keeps that pointer.
void CTerritoryBlock::Clear() {
  for (CProvince* m : members_)
    if (m->GetTerritoryBlock() == this) m->SetTerritoryBlock(nullptr);
  members_.clear();
  neighbours_.clear();
}

bool CTerritoryBlock::HasLandNeighbourControlledBy(const CCountry* country) const {
  for (const CNeighbour& e : neighbours_)
    if (e.block->kind_ == Land && e.block->GetController() == country) return true;
  return false;
}

void CTerritoryBlock::ClearMarks() {
  std::vector<CTerritoryBlock*> stack{this};
  mark = 0;
  while (!stack.empty()) {
    CTerritoryBlock* b = stack.back();
    stack.pop_back();
    for (const CNeighbour& e : b->neighbours_)
      if (e.block->mark) {
        // Cleared before the push, so a ring of neighbours comes to an end and no block is stacked
        // twice.
        e.block->mark = 0;
        stack.push_back(e.block);
      }
  }
}

CProvince* CTerritoryBlock::GetFirstPortProvince() const {
  for (CProvince* m : members_)
    if (m->HasHarbour() > 0) return m;
  return nullptr;
}

void BuildTerritoryBlocks() {
  for (uint32_t id = 0; id < CountryTagCount; ++id) {
    CCountry* country = Countries[id];
    if (!country) continue;
    std::vector<uint32_t> held;
    for (auto it = country->controlledProvinces.Begin(); !it.IsEnd(); it.PostIncrement())
      held.push_back(it.GetElement());
    for (uint32_t provinceId : held) {
      CProvince* p = GetProvince(int32_t(provinceId));
      // A province that already has a block was reached by the growth of an earlier one.
      if (!p || p->GetTerritoryBlock()) continue;
      auto* block = new CTerritoryBlock(CTerritoryBlock::Land);
      block->Grow(p);
      Track(country, block);
    }
  }
  for (int32_t id = 1; id <= MaxProvinceId; ++id) {
    CProvince* p = GetProvince(id);
    if (!p || p->GetTerritoryBlock()) continue;
    if (p->GetTerrain() != TERRAIN_OCEAN && p->GetTerrain() != TERRAIN_SEA) continue;
    auto* block = new CTerritoryBlock(CTerritoryBlock::Water);
    g_waterBlocks.push_back(block);
    block->Grow(p);
  }
  // Counting waits until every land and water block exists, because a neighbour still without a
  // block would be missed.
  for (CTerritoryBlock* block : g_waterBlocks) block->RebuildNeighbours();
  ForEachCountryBlock([](CTerritoryBlock* block) { block->RebuildNeighbours(); });
  g_built = true;
}

// Blocks are found through their provinces. Clear resets the pointers of all members, so a later
// id does not meet the same block again and each is deleted once. The lists emptied afterwards
// hold only pointers to deleted blocks.
void DestroyTerritoryBlocks() {
  for (int32_t id = 1; id <= MaxProvinceId; ++id) {
    CProvince* p = GetProvince(id);
    CTerritoryBlock* block = p ? p->GetTerritoryBlock() : nullptr;
    if (!block) continue;
    block->Clear();
    delete block;
  }
  for (uint32_t id = 0; id < CountryTagCount; ++id)
    if (CCountry* country = Countries[id]) country->trackedObjects.RemoveAll();
  g_waterBlocks.clear();
  g_built = false;
}

const std::vector<CTerritoryBlock*>& WaterBlocks() { return g_waterBlocks; }

// The province's controller field already names the new controller, so the old one has to come as
// an argument. The leaving half runs first and the joining half then treats the province as having
// no block.
void UpdateTerritoryBlocks(CProvince* province, CCountry* newController, CCountry* oldController) {
  if (!g_built || !province) return;
  CTerritoryBlock* old = oldController && province->GetTerritoryBlock() ? LandBlockOf(province) : nullptr;
  if (newController == oldController && old) return;

  if (old) {
    // The province's pairs are taken back while its pointer still names the old block; Split later
    // shifts only the pairs of the members that remain.
    ForEachNeighbour(province, [&](CProvince* n) {
      CTerritoryBlock* b = n->GetTerritoryBlock();
      if (b && b != old) {
        old->AdjustNeighbour(b, -1);
        b->AdjustNeighbour(old, -1);
      }
    });
    old->RemoveProvince(province);
    province->SetTerritoryBlock(nullptr);
    if (old->GetMembers().empty()) {
      DiscardEmptyBlock(old, oldController);
    } else if (old->GetMemberCount() >= 2) {
      old->Split(oldController);
      old->UpdateRepresentative();
      old->UpdateMean();
    }
  }

  if (!newController) return;
  CTerritoryBlock* target = nullptr;
  // Every block of the new controller that touches the province is merged into one, the larger
  // absorbing the smaller; on equal size the one found first stays. Absorb repoints the members,
  // so a later neighbour from a deleted block already answers the surviving one.
  ForEachNeighbour(province, [&](CProvince* n) {
    if (n->GetController() != newController) return;
    CTerritoryBlock* b = LandBlockOf(n);
    if (!b) return;
    if (!target) {
      target = b;
      return;
    }
    if (b == target) return;
    CTerritoryBlock* larger = b->GetMemberCount() > target->GetMemberCount() ? b : target;
    CTerritoryBlock* smaller = larger == b ? target : b;
    larger->Absorb(smaller);
    for (const CTerritoryBlock::CNeighbour& e : larger->GetNeighbours()) e.block->DropNeighbourEntry(smaller);
    larger->DropNeighbourEntry(smaller);
    Untrack(newController, smaller);
    TellRemoved(smaller);
    delete smaller;
    target = larger;
  });
  if (!target) target = new CTerritoryBlock(CTerritoryBlock::Land);
  target->AddProvince(province);
  target->UpdateRepresentative();
  target->UpdateMean();

  province->SetTerritoryBlock(target);
  // The province's pairs are added only now, against the final block. This also records the new
  // border with the old block, whose provinces were fellow members until now.
  ForEachNeighbour(province, [&](CProvince* n) {
    CTerritoryBlock* b = n->GetTerritoryBlock();
    if (b && b != target) {
      b->AdjustNeighbour(target, +1);
      target->AdjustNeighbour(b, +1);
    }
  });
  // A count of 1 means the block was made just above; a block that was joined has at least 2
  // members and is tracked already.
  if (target->GetMemberCount() == 1) Track(newController, target);
}

CTerritoryBlock* FindNeighbourBlockOf(const CProvince* province, const CCountry* country) {
  CTerritoryBlock* found = nullptr;
  ForEachNeighbour(province, [&](CProvince* n) {
    if (!found && n->GetController() == country && n->GetTerritoryBlock()) found = n->GetTerritoryBlock();
  });
  return found;
}

CTerritoryBlock* FindNearestBlock(const CCountry* country, const CProvince* province) {
  if (!country || !province) return nullptr;
  if (province->GetController() == country) return province->GetTerritoryBlock();
  CTerritoryBlock* nearest = nullptr;
  int64_t best = 0;
  const CPoint at = province->GetSiegePosition();
  for (auto it = country->trackedObjects.Begin(); !it.IsEnd(); it.PostIncrement()) {
    CTerritoryBlock* block = it.GetElement();
    if (block->GetMembers().empty()) continue;
    const CPoint p = block->GetMembers().front()->GetSiegePosition();
    // Squares need 64 bits: a difference of 50,000 gives 2,500,000,000, beyond the 32-bit limit of
    // 2,147,483,647.
    const int64_t dx = int64_t(p.x) - at.x, dy = int64_t(p.y) - at.y;
    const int64_t d = dx * dx + dy * dy;
    if (!nearest || d < best) {
      nearest = block;
      best = d;
    }
  }
  return nearest;
}

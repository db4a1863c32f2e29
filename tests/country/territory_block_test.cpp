// Territory blocks over the mini world: building, merging, splitting, losing the last province, water
// neighbours, and the invariants after many random changes of control.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "core/text_database.h"
#include "map/map_loading.h"
#include "map/terrain.h"
#include "realm_world.h"
#include "support/sample_world.h"
#include "support/texts.h"

namespace {
namespace territory_block_test {

namespace {

// Every invariant the blocks keep between updates over these provinces and countries; the first one
// broken, or "".
std::string BlocksBroken(const std::vector<int>& ids, const std::vector<uint32_t>& countries) {
  std::set<CTerritoryBlock*> blocks;
  for (int id : ids) {
    const CProvince* p = GetProvince(id);
    CTerritoryBlock* b = p->GetTerritoryBlock();
    // Oceans and seas have a block whether or not anyone controls them. Land has one only while it
    // has a controller, and other water terrain has none.
    const bool water = p->GetTerrain() == TERRAIN_OCEAN || p->GetTerrain() == TERRAIN_SEA;
    const bool held = !IsWaterTerrain(p->GetTerrain()) && p->GetController();
    if ((water || held) != (b != nullptr)) return "block presence of " + std::to_string(id);
    if (!b) continue;
    blocks.insert(b);
    const auto& members = b->GetMembers();
    // Exactly one entry: zero means the block forgot the province, two that it was added twice.
    if (std::count(members.begin(), members.end(), p) != 1) return "membership of " + std::to_string(id);
    if ((b->AsWaterBlock() != nullptr) != water) return "kind of " + std::to_string(id);
  }
  // The second pass goes from the blocks back to their provinces, which catches members whose own
  // pointer names another block.
  for (CTerritoryBlock* b : blocks) {
    if (b->GetMembers().empty()) return "an empty block";
    std::map<const CTerritoryBlock*, int32_t> pairs;
    for (CProvince* m : b->GetMembers()) {
      if (m->GetTerritoryBlock() != b) return "pointer of " + std::to_string(m->GetId());
      if (b->AsLandBlock() && m->GetController() != b->GetController()) return "mixed controllers";
      for (int i = 0; i < m->GetMovementNeighbourCount(); ++i) {
        const CProvince* n = GetProvince(int32_t(m->GetNeighbourRecord(i).neighbour));
        CTerritoryBlock* nb = n->GetTerritoryBlock();
        // Borders are counted, not neighbours: each pair of a member and an outside province adds
        // one. 101 and 102 both touch 107, so the French block counts 2 for the block of 107.
        if (nb && nb != b) ++pairs[nb];
        // Two adjoining land provinces of one controller must share a block, so this finds a merge
        // that did not happen.
        if (b->AsLandBlock() && !IsWaterTerrain(n->GetTerrain()) && n->GetController() == m->GetController() && nb != b)
          return "a land neighbour of " + std::to_string(m->GetId()) + " left out";
      }
    }
    std::map<const CTerritoryBlock*, int32_t> listed;
    for (const auto& e : b->GetNeighbours()) {
      if (listed.count(e.block)) return "a neighbour listed twice";
      listed[e.block] = e.count;
    }
    // Comparing whole maps catches missing entries, stale ones and wrong counts alike. A leftover
    // entry with count 0 fails too, because pairs never holds one.
    if (listed != pairs) return "neighbour counts of the block of " + std::to_string(b->GetMembers().front()->GetId());
    if (b->GetRepresentative() != int32_t(b->GetMembers().front()->GetId())) return "representative";
    // A flood fill from the first member that stays inside the block. If it reaches fewer
    // provinces than the block lists, a split was missed. Water blocks are not held to this.
    if (b->AsLandBlock()) {
      // Connected through members.
      std::set<const CProvince*> seen{b->GetMembers().front()};
      std::deque<const CProvince*> queue{b->GetMembers().front()};
      while (!queue.empty()) {
        const CProvince* p = queue.front();
        queue.pop_front();
        for (int i = 0; i < p->GetMovementNeighbourCount(); ++i) {
          const CProvince* n = GetProvince(int32_t(p->GetNeighbourRecord(i).neighbour));
          if (n->GetTerritoryBlock() == b && seen.insert(n).second) queue.push_back(n);
        }
      }
      if (seen.size() != b->GetMembers().size()) return "a block in pieces";
    }
  }
  for (uint32_t id : countries) {
    const CCountry* c = Countries[id];
    // Multisets, so that a block listed twice by its country shows up. The listed pointers are
    // only compared, never followed, so even one to a deleted block can be reported. The ids
    // passed in must cover all land of these countries, or their other blocks would look like
    // strangers.
    std::multiset<CTerritoryBlock*> listed;
    for (auto it = c->trackedObjects.Begin(); !it.IsEnd(); it.PostIncrement()) listed.insert(it.GetElement());
    std::multiset<CTerritoryBlock*> own;
    for (CTerritoryBlock* b : blocks)
      if (b->AsLandBlock() && b->GetController() == c) own.insert(b);
    if (listed != own) return "the block list of " + std::to_string(id);
  }
  return "";
}

class TerritoryBlocks : public RealmWorld {
protected:
  // Control must be settled before the blocks are built from it. The hooks are in place by then,
  // so a test that looks at later changes alone clears the lists first.
  TerritoryBlocks() {
    Populate();
    MapHooks().territoryNeighbourGained = [this](CTerritoryBlock* b, CTerritoryBlock* n) { gained.push_back({b, n}); };
    MapHooks().territoryNeighbourLost = [this](CTerritoryBlock* b, CTerritoryBlock* n) { lost.push_back({b, n}); };
    MapHooks().territoryBlockRemoved = [this](CTerritoryBlock* b) { removed.push_back(b); };
    BuildTerritoryBlocks();
  }

  static CTerritoryBlock* BlockOf(int id) { return GetProvince(id)->GetTerritoryBlock(); }

  static std::vector<uint32_t> Members(const CTerritoryBlock* block) {
    std::vector<uint32_t> ids;
    for (const CProvince* p : block->GetMembers()) ids.push_back(p->GetId());
    return ids;
  }

  static std::vector<CTerritoryBlock*> BlocksOf(const CCountry* country) {
    std::vector<CTerritoryBlock*> blocks;
    for (auto it = country->trackedObjects.Begin(); !it.IsEnd(); it.PostIncrement()) blocks.push_back(it.GetElement());
    return blocks;
  }

  static std::string Broken() {
    std::vector<int> ids;
    for (const auto& [id, ns] : realm::Neighbours()) ids.push_back(id);
    return BlocksBroken(ids, {realm::FRAN, realm::NORM, realm::C107, realm::FLAN, realm::REBE, realm::NONE});
  }

  std::vector<std::pair<CTerritoryBlock*, CTerritoryBlock*>> gained, lost;
  std::vector<CTerritoryBlock*> removed;
};

TEST_F(TerritoryBlocks, BuildingGivesEachRealmItsConnectedLand) {
  EXPECT_EQ(Broken(), "");
  CTerritoryBlock* france = BlockOf(101);
  // From 101 the walk goes to 104, on to 102 and 103, then back to 104 for 111 and 112. 107 and
  // 114 are passed over, as FRAN does not control them.
  EXPECT_EQ(Members(france), (std::vector<uint32_t>{101, 104, 102, 103, 111, 112})) << "depth first, neighbour order";
  EXPECT_EQ(BlocksOf(fran), std::vector<CTerritoryBlock*>{france});
  EXPECT_TRUE(france->AsLandBlock());
  EXPECT_EQ(france->GetController(), fran);
  EXPECT_EQ(france->GetRepresentative(), 101);
  EXPECT_EQ(BlockOf(114), nullptr) << "land that nobody controls";
  EXPECT_EQ(france->GetNeighbourCount(BlockOf(107)), 2) << "101-107 and 102-107";
  EXPECT_EQ(BlockOf(107)->GetNeighbourCount(france), 2);
  EXPECT_EQ(france->GetNeighbourCount(BlockOf(901)), 1);
  EXPECT_FLOAT_EQ(france->GetMeanValue(), BlockOf(101)->GetMembers().front()->GetWeightFactor());

  // Oceans of two regions lie in two water blocks that border each other.
  ASSERT_NE(BlockOf(901), BlockOf(903));
  EXPECT_TRUE(BlockOf(903)->AsWaterBlock());
  EXPECT_EQ(BlockOf(901)->GetNeighbourCount(BlockOf(903)), 1);
  for (int sea : {901, 903})
    EXPECT_NE(std::find(WaterBlocks().begin(), WaterBlocks().end(), BlockOf(sea)), WaterBlocks().end());

  fran->capital = 101;
  EXPECT_TRUE(france->IsCapitalBlock());
  EXPECT_FALSE(BlockOf(105)->IsCapitalBlock());
  EXPECT_EQ(FindNeighbourBlockOf(GetProvince(107), fran), france);
  // 122 has 121 as its only neighbour, and that belongs to FLAN.
  EXPECT_EQ(FindNeighbourBlockOf(GetProvince(122), fran), nullptr);
  EXPECT_EQ(FindNearestBlock(fran, GetProvince(102)), france);
  EXPECT_EQ(FindNearestBlock(norm, GetProvince(122)), BlockOf(105));
}

TEST_F(TerritoryBlocks, LosingTheMiddleSplitsAndRegainingItMergesIntoTheLarger) {
  CTerritoryBlock* france = BlockOf(101);
  // 104 is the only link between 101, the pair 102-103 and the pair 111-112. The way round through
  // 114 is closed, because nobody controls it.
  GetProvince(104)->SetController(flan);
  EXPECT_EQ(Broken(), "");
  EXPECT_EQ(BlockOf(101), france) << "the part of the first member stays";
  EXPECT_EQ(Members(france), std::vector<uint32_t>{101});
  EXPECT_EQ(Members(BlockOf(102)), (std::vector<uint32_t>{102, 103}));
  EXPECT_EQ(Members(BlockOf(111)), (std::vector<uint32_t>{111, 112}));
  EXPECT_EQ(BlocksOf(fran).size(), 3u);
  // 104 touches 101, 102, 111 and 114 but not 121, so FLAN gets a second block.
  EXPECT_NE(BlockOf(104), BlockOf(121)) << "FLAN's new province is apart from its land";

  removed.clear();
  GetProvince(104)->SetController(fran);
  EXPECT_EQ(Broken(), "");
  EXPECT_EQ(BlocksOf(fran).size(), 1u);
  EXPECT_EQ(BlockOf(101)->GetMemberCount(), 6);
  // The three French pieces have 1, 2 and 2 members. Which of the two equal ones survives is left
  // open, so the test counts removals without naming blocks.
  EXPECT_EQ(removed.size(), 3u) << "two smaller French blocks absorbed, FLAN's lone block gone";
}

TEST_F(TerritoryBlocks, TheLastProvinceLostTakesTheBlockAlong) {
  CTerritoryBlock* county = BlockOf(107);
  GetProvince(107)->SetController(fran);
  EXPECT_EQ(Broken(), "");
  EXPECT_TRUE(BlocksOf(c107).empty());
  // The list was not cleared beforehand, so this also shows that building the blocks removed none.
  EXPECT_EQ(removed, std::vector<CTerritoryBlock*>{county});
  EXPECT_EQ(BlockOf(107), BlockOf(101)) << "joins the neighbouring French land";
}

TEST_F(TerritoryBlocks, WaterNeighboursCountEveryBorder) {
  // 105 borders 107 but none of FRAN's first provinces, so 107 has to change hands first for 105
  // to join the French block.
  GetProvince(107)->SetController(fran);
  gained.clear();
  GetProvince(105)->SetController(fran);
  EXPECT_EQ(Broken(), "");
  CTerritoryBlock* france = BlockOf(101);
  EXPECT_EQ(BlockOf(105), france);
  EXPECT_EQ(france->GetNeighbourCount(BlockOf(901)), 2) << "101 and 105 both touch the channel";
  EXPECT_EQ(BlockOf(901)->GetNeighbourCount(france), 2);
  EXPECT_EQ(BlockOf(901)->GetNeighbourCount(BlockOf(106)), 0) << "106 is no coast";
  // NORM still holds 106, which borders 105 and 102.
  EXPECT_TRUE(france->HasLandNeighbourControlledBy(norm));
  EXPECT_FALSE(france->HasLandNeighbourControlledBy(rebe));

  // A land block gaining a water neighbour is told to the computer players.
  GetProvince(113)->SetController(flan);
  // Kept for its address alone: the block is gone once 113 joins the French land through 111, and
  // the pointer is then only looked up in the removed list.
  const CTerritoryBlock* island = BlockOf(113);
  EXPECT_NE(std::find(gained.begin(), gained.end(), std::make_pair(BlockOf(113), BlockOf(903))), gained.end());
  GetProvince(113)->SetController(fran);
  EXPECT_NE(std::find(removed.begin(), removed.end(), island), removed.end());
  EXPECT_EQ(Broken(), "");
}

// A controller linked once the blocks stand (a loaded game's lists, a province settled late) moves the
// province between blocks as a change of control does: the next change through SetController finds it
// in its controller's block and leaves no country listing a deleted one.
TEST_F(TerritoryBlocks, LinkingAControllerKeepsTheBlocksForTheNextChange) {
  const struct {
    const char* name;
    int province;
    CCountry* linked;
    CCountry* next;
  } cases[] = {
      {"the lone county to France", 107, fran, flan},
      {"France's middle to Flanders", 104, flan, norm},
      {"to nobody", 101, nullptr, norm},
      {"to the controller it has", 102, fran, c107},
  };
  // The cases share one world and each starts from what the last one left. Their order matters:
  // 102 must still be French when the last case links it to the controller it has.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CProvince* p = GetProvince(c.province);
    p->LinkController(c.linked);
    // With nobody linked the province has no block, and both sides are null.
    EXPECT_EQ(BlockOf(c.province) ? BlockOf(c.province)->GetController() : nullptr, c.linked);
    p->SetController(c.next);
    // Stops at the first break, as the next case would start from damaged blocks.
    ASSERT_EQ(Broken(), "");
    EXPECT_EQ(BlockOf(c.province)->GetController(), c.next);
  }
}

TEST_F(TerritoryBlocks, InvariantsHoldAfterManyRandomChanges) {
  std::vector<int> land;
  for (const auto& [id, ns] : realm::Neighbours())
    if (!IsWaterTerrain(GetProvince(id)->GetTerrain())) land.push_back(id);
  // The null entry takes control away altogether, and REBE starts without land, so blocks also
  // appear from nothing and vanish.
  CCountry* takers[] = {fran, norm, c107, flan, rebe, nullptr};
  uint32_t seed = 12345;
  auto next = [&] {
    // A fixed seed gives the same changes in every run, so a failing step can be repeated. The
    // multiplication wraps at 32 bits, and the result is taken from the upper bits, which vary
    // better than the lowest ones; it lies between 0 and 32767.
    seed = seed * 214013u + 2531011u;
    return (seed >> 16) & 0x7FFF;
  };
  for (int step = 0; step < 500; ++step) {
    CProvince* p = GetProvince(land[next() % land.size()]);
    CCountry* taker = takers[next() % std::size(takers)];
    // Half the steps go through Occupy, which must keep the same invariants as SetController.
    if (next() % 2) {
      p->SetController(taker);
    } else {
      p->Occupy(taker);
    }
    const std::string broken = Broken();
    ASSERT_EQ(broken, "") << "after step " << step;
  }
  for (CTerritoryBlock* b : WaterBlocks()) b->mark = 1;
  // 101 must have a controller after the last step, since free land has no block. Keep this in
  // mind when changing the seed or the number of steps.
  BlockOf(101)->mark = 1;
  BlockOf(101)->ClearMarks();
  EXPECT_EQ(BlockOf(901)->mark, 0) << "cleared through its neighbour";
}

TEST_F(TerritoryBlocks, DestroyingLeavesNoBlockBehind) {
  // The fixture destroys the blocks again when it is torn down, so a second call has to be
  // harmless.
  DestroyTerritoryBlocks();
  for (const auto& [id, ns] : realm::Neighbours()) EXPECT_EQ(BlockOf(id), nullptr);
  EXPECT_TRUE(BlocksOf(fran).empty());
  EXPECT_TRUE(WaterBlocks().empty());
  GetProvince(102)->SetController(flan);
  EXPECT_EQ(BlockOf(102), nullptr) << "no updates while no blocks are built";
}

}  // namespace

// The sample world's generated map, its land shared out at random among six countries.
class SampleMapBlocks : public CountryWorld {
protected:
  SampleMapBlocks() {
    CopySampleWorld(dir);
    CreateProvinceArray();
    TextDatabase().Load(0);
    LoadTerrainTable();
    LoadCountryTags();
    // The result is kept for the test to assert, because a fatal GoogleTest assertion cannot be
    // used in a constructor.
    loaded = LoadMapTables();
  }
  ~SampleMapBlocks() override {
    // The blocks go first, while the provinces they point to still exist.
    DestroyTerritoryBlocks();
    FreeMapTables();
    CloseProvinceTable();
    ResetGeographyLists();
    FreeProvinceArray();
    UnloadTexts(dir);
    SetTagToIdHook(nullptr);
    SetIdToTagHook(nullptr);
    // The tag records outlive the fixture, so cultures read here would otherwise show up in later
    // tests.
    for (uint32_t id = 0; id < CountryTagCount; ++id) const_cast<CCountryTag*>(GetCountryTag(id))->culture = 0;
  }

  TempDir dir;
  bool loaded = false;
};

TEST_F(SampleMapBlocks, InvariantsHoldAfterManyRandomChanges) {
  ASSERT_TRUE(loaded);
  std::vector<CCountry*> countries;
  std::vector<uint32_t> ids;
  for (uint32_t id = 1300; id < 1306; ++id) {
    countries.push_back(Make(id));
    ids.push_back(id);
  }
  uint32_t seed = 20260101;
  auto next = [&] {
    seed = seed * 214013u + 2531011u;
    return (seed >> 16) & 0x7FFF;
  };
  std::vector<int> all, land;
  for (int id = 1; id <= MaxProvinceId; ++id) {
    all.push_back(id);
    const CProvince* p = GetProvince(id);
    // Land without movement neighbours gets no controller, so it should have no block, yet it
    // stays in the list of all provinces and is checked for that.
    if (!IsWaterTerrain(p->GetTerrain()) && p->GetMovementNeighbourCount() > 0) land.push_back(id);
  }
  // Makes sure the map really has land to share out; an empty list would also mean a division by
  // zero in the picks below.
  ASSERT_GT(land.size(), 40u);
  for (int id : land)
    if (next() % 5) GetProvince(id)->LinkController(countries[next() % countries.size()]);
  BuildTerritoryBlocks();
  ASSERT_EQ(BlocksBroken(all, ids), "");

  for (int step = 0; step < 500; ++step) {
    CProvince* p = GetProvince(land[next() % land.size()]);
    // No taker is null here, so free land can only be filled up; losing control to nobody is tried
    // on the mini world.
    p->SetController(countries[next() % countries.size()]);
    const std::string broken = BlocksBroken(all, ids);
    ASSERT_EQ(broken, "") << "after step " << step << ", province " << p->GetId();
  }
}

}  // namespace territory_block_test
}  // namespace

// Reach and exposure over a small hand-made map, with owners and hostility scripted through the slots.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "map/map_hooks.h"
#include "map/province.h"
#include "map/province_table.h"
#include "map_world.h"

namespace {
namespace province_reach_test {

namespace {

// Provinces 0 and 12 are ocean, 1 to 11 plains. They start without links, so a test gets the
// neighbours it lists itself through Link, and the owners it sets through Hold.
class ProvinceReach : public MapTest {
protected:
  void SetUp() override {
    MapTest::SetUp();
    std::string rows = ProvinceRow(0, "-", "-", "ocean");
    for (int id = 1; id <= 12; ++id) rows += ProvinceRow(id, "france", "seine", id == 12 ? "ocean" : "plains");
    WriteProvinceTable(rows);
    OpenProvinceTable();
    ReadProvinceRows();
    // Looking up a province that was not held adds a null entry, which reads as having no owner.
    MapHooks().provinceOwner = [this](const CProvince* p) { return owner[int(p->GetId())]; };
    MapHooks().isHostileTo = [this](CCountry* of, CCountry* to) {
      // Hostility runs both ways between us and the enemy, and friendly is hostile to nobody.
      return (of == enemy && to == us) || (of == us && to == enemy);
    };
    MapHooks().territoryBlockSize = [this](const CTerritoryBlock*) { return blockSize; };
  }
  void TearDown() override {
    // The lambdas capture this fixture, so they must be gone before it is destroyed.
    MapHooks() = {};
    MapTest::TearDown();
  }
  // Neighbours both ways, movement neighbours only.
  static void Link(const std::map<int, std::vector<int>>& lists) {
    for (const auto& [id, ns] : lists) {
      CProvince* p = GetProvince(id);
      p->SetNeighbourCount(int32_t(ns.size()), int32_t(ns.size()));
      for (size_t i = 0; i < ns.size(); ++i) p->SetAdjacency(int32_t(i), {uint32_t(ns[i]), 0, 0});
    }
  }
  // Owner and controller are kept apart, the one in the map behind the slot and the other in the
  // province, so both are set together here.
  void Hold(int id, CCountry* country) {
    owner[id] = country;
    GetProvince(id)->SetControllerRecord(country);
  }

  // Three bytes give three distinct addresses to compare. No CCountry lies behind them, so nothing
  // may read through these pointers.
  char objects[3] = {};
  CCountry* us = reinterpret_cast<CCountry*>(&objects[0]);
  CCountry* enemy = reinterpret_cast<CCountry*>(&objects[1]);
  CCountry* friendly = reinterpret_cast<CCountry*>(&objects[2]);
  std::map<int, CCountry*> owner;
  int blockSize = 3;
};

TEST_F(ProvinceReach, ConnectedCountsFillEachRegionOnce) {
  // 1 touches 2 and 3, which touch each other; 4 (the enemy's) touches 2; 5 is ours among friends.
  Link({{1, {2, 3}}, {2, {1, 3, 4}}, {3, {1, 2}}, {4, {2}}, {5, {6}}, {6, {5}}});
  Hold(1, us), Hold(2, us), Hold(3, us), Hold(4, enemy), Hold(5, us), Hold(6, friendly);

  GetProvince(1)->UpdateConnectedCounts(us);
  EXPECT_EQ(GetProvince(1)->GetConnectedCount(), 3);  // itself, 2 and 3; not 3 counted twice
  // Province 4 is not part of the three counted, but as a hostile neighbour of 2 it is given the
  // region's count too.
  for (int id : {2, 3, 4}) EXPECT_EQ(GetProvince(id)->GetConnectedCount(), 3) << id;
  EXPECT_TRUE(GetProvince(4)->IsInReachOf(us));

  GetProvince(5)->UpdateConnectedCounts(us);
  EXPECT_EQ(GetProvince(5)->GetConnectedCount(), 1);
  EXPECT_EQ(GetProvince(6)->GetConnectedCount(), 0);  // a friend's: not passable
  EXPECT_TRUE(GetProvince(6)->IsInReachOf(us));       // beside 5
  Hold(7, us);
  EXPECT_FALSE(GetProvince(7)->IsInReachOf(us));  // never counted, no neighbour
  EXPECT_TRUE(GetProvince(12)->IsInReachOf(us));  // water
  EXPECT_FALSE(GetProvince(0)->IsInReachOf(us));
  EXPECT_TRUE(GetProvince(4)->HasNeighbourHeldBy(us));
  // The slot names only province 1, so clearing resets that one and 2 keeps its 3.
  MapHooks().forEachControlledProvince = [](CCountry*, const std::function<void(CProvince*)>& visit) {
    visit(GetProvince(1));
  };
  CProvince::ClearConnectedCounts(us);
  EXPECT_EQ(GetProvince(1)->GetConnectedCount(), 0);
  EXPECT_EQ(GetProvince(2)->GetConnectedCount(), 3);
  // Province 2 touches the enemy's 4, while 3 touches only 1 and 2, both ours.
  EXPECT_TRUE(GetProvince(2)->IsBorderProvince());
  EXPECT_FALSE(GetProvince(3)->IsBorderProvince());
}

TEST_F(ProvinceReach, ExposureCountsNeighboursBlockAndForeignControllers) {
  Link({{1, {2, 3, 4, 5, 6}}});
  for (int id = 1; id <= 6; ++id) Hold(id, id >= 5 ? enemy : us);
  char block = 0;
  GetProvince(1)->SetTerritoryBlock(reinterpret_cast<CTerritoryBlock*>(&block));
  GetProvince(1)->UpdateExposure();
  // Of the five neighbours, 5 and 6 are the enemy's, which gives 4 while the block size is 3.
  EXPECT_EQ(GetProvince(1)->GetExposure(), 2 + 2);
  blockSize = 1;
  GetProvince(1)->UpdateExposure();
  // Shrinking the block from 3 to 1 raises the exposure by 2, from 4 to 6.
  EXPECT_EQ(GetProvince(1)->GetExposure(), 2 + 2 + 2);
  // Only the owner is taken away. The controller is still us, yet a province without an owner has
  // no exposure.
  owner[1] = nullptr;
  GetProvince(1)->UpdateExposure();
  EXPECT_EQ(GetProvince(1)->GetExposure(), 0);
}

}  // namespace

}  // namespace province_reach_test
}  // namespace

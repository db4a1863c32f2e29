// Path search over small hand-made maps (terrains from the rows, siege points from the boxes,
// neighbours set by hand, and units, owners and realms scripted through the map's slots) and over the
// generated sample map.

#include "map/path_search.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/text_database.h"
#include "country/country_tag.h"
#include "map/map_hooks.h"
#include "map/map_loading.h"
#include "map/path_heap.h"
#include "map/province.h"
#include "map/province_table.h"
#include "map/terrain.h"
#include "map_world.h"
#include "support/sample_world.h"
#include "sample_map_start.h"

namespace {
namespace path_search_test {

namespace {

// One province of a fixture: row k of the table is province k, so places are listed as ids 1, 2, ...
struct Place {
  const char* terrain;
  int x;
  int y;
  int port = 0;  // the sea province its harbour opens onto
};

// No search leaves anything behind: the working fields of every record and the heap are empty.
void ExpectAllClear() {
  for (int32_t id = 0; id < ProvinceRecordCount; ++id) {
    const CPathState& s = GetProvince(id)->GetPathState();
    EXPECT_TRUE(s.parent == nullptr && s.g == 0 && s.f == 0 && s.inHeap == 0 && s.mark == 0) << "province " << id;
  }
  EXPECT_TRUE(PathHeap().IsEmpty());
}

class PathSearch : public MapTest {
protected:
  void SetUp() override {
    MapTest::SetUp();
    // Travel values picked so that steps of 0.4, 12.5 and 13.5 occur.
    dir.Write("db/terrain.csv",
              "terrain;movement\r\nforest;1.5\r\nhill;1.25\r\nmarch;2.0\r\nmountain;1.35\r\nplains;1.0\r\n"
              "desert;0.04\r\nocean;0.5\r\nriver;1.0\r\nsea;0.5\r\n");
    LoadTerrainTable();
    CMapHooks& hooks = MapHooks();
    hooks.unitOwner = [this](CUnit* u) { return owner[u]; };
    hooks.isRetreating = [this](CUnit* u) { return retreating.count(u) != 0; };
    hooks.mayEnter = [this](CUnit*, const CProvince* p) { return barred.count(int(p->GetId())) == 0; };
    hooks.walksIntoEnemies = [this](CUnit*) { return walksIntoEnemies; };
    hooks.provinceOwner = [this](const CProvince* p) { return landlord[int(p->GetId())]; };
    hooks.isHostileTo = [this](CCountry* of, CCountry* to) {
      return (of == enemy && to == us) || (of == us && to == enemy);
    };
    hooks.topLiege = [this](CCountry* c) { return c == vassal ? us : c; };
  }
  void TearDown() override {
    MapHooks() = {};
    MapTest::TearDown();
  }

  // Rows for the places, each box centred on its place so that the siege point lies there.
  void Build(const std::vector<Place>& places) {
    std::string rows = ProvinceRow(0, "-", "-", "ocean");
    for (size_t i = 0; i < places.size(); ++i) {
      const Place& p = places[i];
      const int id = int(i) + 1;
      GetProvince(id)->SetBoundingBox({p.x - 20, p.y - 10, p.x + 20, p.y + 10});
      rows += ProvinceRow(id, "france", "seine", p.terrain, "0;0;0;0;0;0;0;0", "0;0;0;0;0;0;0;0;0;0;0;0", p.port);
    }
    WriteProvinceTable(rows);
    OpenProvinceTable();
    ReadProvinceRows();
  }
  // Neighbour records in the order given; a negative id is a neighbour across a river. Movement
  // neighbours are the leading records that are no river, as the loader counts them.
  static void Link(const std::map<int, std::vector<int>>& lists) {
    for (const auto& [id, ns] : lists) {
      CProvince* p = GetProvince(id);
      int32_t movement = 0;
      while (movement < int32_t(ns.size()) && P(std::abs(ns[movement])).GetTerrain() != TERRAIN_RIVER) ++movement;
      p->SetNeighbourCount(int32_t(ns.size()), movement);
      for (size_t i = 0; i < ns.size(); ++i)
        p->SetAdjacency(int32_t(i), {uint32_t(std::abs(ns[i])), ns[i] < 0 ? 1u : 0u, 0});
    }
  }
  static CProvince& P(int id) { return *GetProvince(id); }
  static std::vector<int> Ids(const CPathSearch& path) {
    std::vector<int> ids;
    for (auto it = path.Begin(); !it.IsEnd(); it.PostIncrement()) ids.push_back(int(it.GetElement()->GetId()));
    return ids;
  }
  static const CAdjacency& RecordTo(int from, int to) {
    for (int32_t i = 0; i < P(from).GetNeighbourCount(); ++i)
      if (P(from).GetNeighbourRecord(i).neighbour == uint32_t(to)) return P(from).GetNeighbourRecord(i);
    ADD_FAILURE() << "no record from " << from << " to " << to;
    static const CAdjacency none;
    return none;
  }

  // Stand-ins: only their addresses matter.
  char objects[8] = {};
  CCountry* us = reinterpret_cast<CCountry*>(&objects[0]);
  CCountry* enemy = reinterpret_cast<CCountry*>(&objects[1]);
  CCountry* other = reinterpret_cast<CCountry*>(&objects[2]);
  CCountry* vassal = reinterpret_cast<CCountry*>(&objects[3]);
  CUnit* army = reinterpret_cast<CUnit*>(&objects[4]);
  CUnit* foe = reinterpret_cast<CUnit*>(&objects[5]);
  CUnit* fleeing = reinterpret_cast<CUnit*>(&objects[6]);
  std::map<CUnit*, CCountry*> owner;
  std::set<CUnit*> retreating;
  std::set<int> barred;
  bool walksIntoEnemies = false;
  std::map<int, CCountry*> landlord;
};

// 1 and 2 touch across the river 4; 2 lies on the ocean 3, which opens onto the ocean 5 far from land;
// 6 is a desert between 1 and 2; 7 stands alone.
class SmallCoast : public PathSearch {
protected:
  void SetUp() override {
    PathSearch::SetUp();
    Build({{"plains", 1000, 1000},
           {"plains", 1200, 1000},
           {"ocean", 1400, 1000},
           {"river", 1100, 1000},
           {"ocean", 1600, 1000},
           {"desert", 1100, 1100},
           {"plains", 3000, 3000}});
    Link({{1, {-2, 6, 4}}, {2, {-1, 3, 6, 4}}, {3, {2, 5}}, {4, {1, 2}}, {5, {3}}, {6, {1, 2}}});
  }
};

TEST_F(SmallCoast, AdmissionDecidesWhichSearchesBegin) {
  CLandPathSearch land;
  CWaryPathSearch wary;
  CSeaPathSearch sea;
  CPlainPathSearch plain;
  const std::set<int> army = {3, 5, 7};  // what the unit may not enter: water, and 7
  const std::set<int> fleet = {1, 2, 6, 7};
  const struct {
    CPathSearch* search;
    int start;
    int goal;
    std::set<int> barred;
    std::vector<int> path;  // empty: no path
  } cases[] = {
      {&land, 1, 1, army, {}},        {&wary, 1, 1, army, {}},  {&sea, 3, 3, fleet, {}},
      {&plain, 1, 1, army, {}},       {&plain, 0, 1, army, {}}, {&plain, 1, 0, army, {}},
      {&land, 1, 3, army, {6, 2, 3}},  // a sea goal on the coast, though the army may not enter it
      {&wary, 1, 3, army, {6, 2, 3}}, {&land, 1, 5, army, {}},  // open water
      {&land, 1, 4, army, {}},                                  // a river
      {&plain, 1, 4, army, {}},                                 // admitted, but rivers are never reached
      {&land, 1, 7, army, {}},                                  // the unit may not enter the goal
      {&sea, 3, 5, fleet, {5}},       {&sea, 3, 2, fleet, {}},  {&plain, 1, 5, army, {6, 2, 3, 5}},
  };
  for (const auto& c : cases) {
    barred = c.barred;
    c.search->AddTail(&P(7));  // a path of an earlier search, to be emptied
    EXPECT_EQ(c.search->FindPath(nullptr, &P(c.start), &P(c.goal)), !c.path.empty()) << c.start << " to " << c.goal;
    EXPECT_EQ(Ids(*c.search), c.path) << c.start << " to " << c.goal;
    ExpectAllClear();
  }
}

TEST_F(SmallCoast, RiversAndCoastsRaiseStepsAndDaysTruncate) {
  CPlainPathSearch plain;
  const struct {
    int from;
    int to;
    float cost;
    uint32_t days;
  } cases[] = {
      {1, 2, 12.5f, 12},  // plains across a river: x 1.25
      {2, 3, 7.5f, 7},    // land into water: ocean 5 x 1.5
      {3, 2, 15.0f, 15},  // water onto land
      {3, 5, 5.0f, 5},    // water to water
      {1, 6, 0.4f, 1},    // at least a day
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(plain.StepCost(army, &P(c.from), &P(c.to), RecordTo(c.from, c.to)), c.cost) << c.from << c.to;
    EXPECT_EQ(plain.TravelDays(army, &P(c.from), &P(c.to)), c.days) << c.from << " to " << c.to;
  }
  // Both factors on one record.
  EXPECT_FLOAT_EQ(CPathSearch::BaseCost(&P(3), &P(2), {2, 1, 0}), 18.75f);
  // The desert makes the way round cheaper than the river crossing.
  ASSERT_TRUE(plain.FindPath(army, &P(1), &P(2)));
  EXPECT_EQ(Ids(plain), (std::vector<int>{6, 2}));
  // Further: the days of each step of the path (1 + 10 + 7), and 1 without a path.
  EXPECT_EQ(plain.TravelDays(army, &P(1), &P(3)), 18u);
  EXPECT_EQ(plain.TravelDays(army, &P(1), &P(7)), 1u);
  EXPECT_EQ(plain.TravelDays(army, &P(1), &P(1)), 1u);
  ExpectAllClear();
}

TEST_F(PathSearch, EstimateMeasuresTheShortWayRoundTheWrap) {
  Build({{"plains", 0, 0}, {"ocean", 0, 0}, {"plains", 0, 0}});
  CPlainPathSearch plain;
  const struct {
    int x;
    int goalX;
    int dy;
    bool water;
    float estimate;
  } cases[] = {
      {9400, 100, 0, false, 172 * 0.012f},    // east edge to west edge
      {100, 9400, 0, false, 172 * 0.012f},    // and back
      {1000, 5736, 0, false, 4736 * 0.012f},  // half the map: the direct way
      {1000, 5737, 0, false, 4735 * 0.012f},  // a pixel more: round the wrap
      {5736, 1000, 0, false, 4736 * 0.012f}, {5737, 1000, 0, false, 4735 * 0.012f},
      {9400, 100, 0, true, 172 * 0.002f},  // from water
      {300, 0, 400, false, 500 * 0.012f},
  };
  for (const auto& c : cases) {
    const int from = c.water ? 2 : 1;
    P(from).SetBoundingBox({c.x, 1000, c.x, 1000});
    P(3).SetBoundingBox({c.goalX, 1000 + c.dy, c.goalX, 1000 + c.dy});
    ReadProvinceRows();  // the siege points follow the boxes
    EXPECT_NEAR(plain.EstimateCost(army, &P(from), &P(3)), c.estimate, 1e-3) << c.x << " to " << c.goalX;
  }
}

// 1 is ours; each of 2..9 lies beside it with what the table below says about it.
class Neighbourhood : public PathSearch {
protected:
  void SetUp() override {
    PathSearch::SetUp();
    std::vector<Place> places(11, Place{"plains", 1000, 1000});
    places[9].terrain = "river";  // 10
    Build(places);
    Link({{1, {2, 3, 4, 5, 6, 7, 8, 9, 11, 10}}});
    owner = {{army, us}, {foe, enemy}, {fleeing, enemy}};
    retreating = {fleeing};
    P(3).AddUnit(foe);
    P(4).AddUnit(fleeing);
    landlord = {{5, other}, {6, other}, {7, vassal}, {8, enemy}, {9, other}};
    P(5).SetControllerRecord(enemy);
    P(6).SetControllerRecord(other);
    P(7).SetControllerRecord(vassal);
    P(9).SetControllerRecord(enemy);
    P(9).AddUnit(foe);
    barred = {11};
  }
};

TEST_F(Neighbourhood, LandCostWeighsHostileUnitsAndForeignRealms) {
  CLandPathSearch land;
  const struct {
    int to;
    float cost;
  } cases[] = {
      {2, 10},     // nobody's, empty
      {3, 13},     // a hostile unit
      {4, 10},     // a retreating one
      {5, 15},     // another realm, held by an enemy
      {6, 50},     // another realm, not hostile
      {7, 10},     // a vassal of ours
      {8, 15},     // an enemy's province without a controller: its owner holds it
      {9, 19.5f},  // both: (10 + 3) x 1.5
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(land.StepCost(army, &P(1), &P(c.to), RecordTo(1, c.to)), c.cost) << "into " << c.to;
  // A search for no unit has no owner: every realm is foreign, none hostile.
  EXPECT_FLOAT_EQ(land.StepCost(nullptr, &P(1), &P(7), RecordTo(1, 7)), 50);
}

TEST_F(Neighbourhood, WaryStepsKeepOutOfHostileUnitsUnlessTheyAreTheGoal) {
  CLandPathSearch land;
  CWaryPathSearch wary;
  const struct {
    int to;
    int goal;
    bool walks;
    bool landStep;
    bool waryStep;
  } cases[] = {
      {3, 2, false, true, false},                                 // hostile unit
      {3, 3, false, true, true},                                  // ... but it is the goal
      {3, 2, true, true, true},                                   // ... or the unit walks into enemies
      {4, 2, false, true, true},                                  // retreating
      {9, 2, false, true, false},  {11, 2, false, false, false},  // may not enter
      {11, 11, false, true, true},                                // ... unless it is the goal
      {2, 3, false, true, true},
  };
  for (const auto& c : cases) {
    walksIntoEnemies = c.walks;
    const CAdjacency& record = RecordTo(1, c.to);
    EXPECT_EQ(land.MayStep(army, &P(c.goal), &P(1), &P(c.to), record), c.landStep) << "into " << c.to;
    EXPECT_EQ(wary.MayStep(army, &P(c.goal), &P(1), &P(c.to), record), c.waryStep) << "into " << c.to;
  }
  // A river record, and never back to the parent or into province 0.
  walksIntoEnemies = true;
  for (CPathSearch* search : {static_cast<CPathSearch*>(&land), static_cast<CPathSearch*>(&wary)}) {
    EXPECT_FALSE(search->MayStep(army, &P(2), &P(1), &P(10), {10, 0, 0}));
    P(1).GetPathState().parent = &P(2);
    EXPECT_FALSE(search->MayStep(army, &P(3), &P(1), &P(2), RecordTo(1, 2)));
    P(1).GetPathState().parent = nullptr;
    EXPECT_FALSE(search->MayStep(army, &P(3), &P(1), &P(0), {0, 0, 0}));
  }
}

TEST_F(PathSearch, WaryRouteGoesRoundTheEnemyThatTheArmyMarchesThrough) {
  // 1 - 2 - 3 straight, or 1 - 4 - 5 - 3 round; an enemy stands in 2.
  Build({{"plains", 1000, 1000},
         {"plains", 1100, 1000},
         {"plains", 1200, 1000},
         {"plains", 1000, 1100},
         {"plains", 1200, 1100}});
  Link({{1, {2, 4}}, {2, {1, 3}}, {3, {2, 5}}, {4, {1, 5}}, {5, {4, 3}}});
  owner = {{army, us}, {foe, enemy}};
  P(2).AddUnit(foe);
  CLandPathSearch land;
  CWaryPathSearch wary;
  ASSERT_TRUE(land.FindPath(army, &P(1), &P(3)));
  EXPECT_EQ(Ids(land), (std::vector<int>{2, 3}));
  ASSERT_TRUE(wary.FindPath(army, &P(1), &P(3)));
  EXPECT_EQ(Ids(wary), (std::vector<int>{4, 5, 3}));
  // Hemmed in on both ways, the wary search gives up.
  P(5).AddUnit(foe);
  EXPECT_FALSE(wary.FindPath(army, &P(1), &P(3)));
  EXPECT_TRUE(wary.IsEmpty());
  ExpectAllClear();
}

TEST_F(PathSearch, FleetsSailOpenWaterAndThroughTheirOwnHarbour) {
  // Harbours: 1 onto 3, 2 onto 4, 6 onto 3; 5 is a coast without one.
  Build({{"plains", 1000, 1000, 3},
         {"plains", 1600, 1000, 4},
         {"ocean", 1200, 1000},
         {"sea", 1400, 1000},
         {"plains", 1200, 1200},
         {"plains", 1000, 1200, 3}});
  Link({{1, {3, 6}}, {2, {4}}, {3, {1, 4, 5, 6}}, {4, {3, 2}}, {5, {3}}, {6, {1, 3}}});
  CSeaPathSearch sea;
  const CAdjacency any{};
  const struct {
    int from;
    int to;
    bool step;
  } steps[] = {{1, 3, true}, {3, 1, true}, {3, 4, true}, {4, 2, true}, {5, 3, false}, {3, 5, false}, {1, 6, false}};
  for (const auto& s : steps)
    EXPECT_EQ(sea.MayStep(army, &P(2), &P(s.from), &P(s.to), any), s.step) << s.from << " to " << s.to;
  barred = {4};
  EXPECT_FALSE(sea.MayStep(army, &P(2), &P(3), &P(4), any));
  barred = {};
  ASSERT_TRUE(sea.FindPath(army, &P(1), &P(2)));
  EXPECT_EQ(Ids(sea), (std::vector<int>{3, 4, 2}));
  EXPECT_FALSE(sea.FindPath(army, &P(1), &P(5)));
  EXPECT_FALSE(sea.PathCrossesWeakProvince());
  ExpectAllClear();
}

TEST_F(PathSearch, EveryProvinceIsClearAfterAnySearch) {
  // A 6 x 6 block of land with a sea in its middle row's end, searched every way.
  std::vector<Place> places;
  for (int i = 0; i < 36; ++i)
    places.push_back({i == 35 ? "ocean" : "plains", 1000 + (i % 6) * 120, 1000 + (i / 6) * 120});
  Build(places);
  std::map<int, std::vector<int>> lists;
  for (int i = 0; i < 36; ++i) {
    const int x = i % 6, y = i / 6;
    auto& ns = lists[i + 1];
    if (x > 0) ns.push_back(i);
    if (x < 5) ns.push_back(i + 2);
    if (y > 0) ns.push_back(i - 5);
    if (y < 5) ns.push_back(i + 7);
  }
  Link(lists);
  CLandPathSearch land;
  CWaryPathSearch wary;
  CPlainPathSearch plain;
  CSeaPathSearch sea;
  owner = {{army, us}, {foe, enemy}};
  P(8).AddUnit(foe);
  EXPECT_TRUE(land.FindPath(army, &P(1), &P(30)));
  ExpectAllClear();
  EXPECT_TRUE(land.FindPath(army, &P(30), &P(36)));  // onto the coast
  ExpectAllClear();
  EXPECT_TRUE(plain.FindPath(army, &P(36), &P(1)));
  ExpectAllClear();
  EXPECT_TRUE(wary.FindPath(army, &P(1), &P(15)));
  ExpectAllClear();
  barred = {2, 7};  // walled in
  EXPECT_FALSE(land.FindPath(army, &P(1), &P(30)));
  ExpectAllClear();
  EXPECT_FALSE(sea.FindPath(army, &P(36), &P(1)));
  ExpectAllClear();
  EXPECT_FALSE(land.FindPath(army, &P(5), &P(5)));
  ExpectAllClear();
}

TEST_F(PathSearch, HeapTakesEqualEstimatesInPushOrderAndSinksPastThem) {
  Build({{"plains", 0, 0}, {"plains", 0, 0}, {"plains", 0, 0}, {"plains", 0, 0}, {"plains", 0, 0}});
  CPathHeap& heap = PathHeap();
  const auto drain = [&heap] {
    std::vector<int> order;
    while (CProvince* p = heap.Pop()) order.push_back(int(p->GetId()));
    return order;
  };
  for (int id = 1; id <= 4; ++id) {
    P(id).GetPathState().f = 1;
    heap.Push(&P(id));
  }
  // After 1 leaves, 4 comes to the root and passes 2, its equal; then it passes 3.
  EXPECT_EQ(drain(), (std::vector<int>{1, 2, 4, 3}));

  const float f[] = {0, 2, 1, 1, 0.5f, 3};
  for (int id : {1, 2, 3, 4, 5}) {
    P(id).GetPathState().f = f[id];
    heap.Push(&P(id));
  }
  EXPECT_EQ(drain(), (std::vector<int>{4, 2, 3, 1, 5}));
  for (int id = 1; id <= 5; ++id) P(id).GetPathState() = {};
}

// Records the provinces in the order they get better costs.
class VisitLog : public CPlainPathSearch {
public:
  void RecordVisit(CProvince* province) override { visits.push_back(int(province->GetId())); }
  std::vector<int> visits;
};

TEST_F(PathSearch, AnImprovedProvinceKeepsItsPlaceInTheHeap) {
  // From 1: the desert 2 (0.4), the mountain 3 (13.5) and the hills 4 across a river (15.625); through
  // the desert 4 improves to 12.9 but stays below 3, which is taken first. 5 is the goal.
  Build({{"plains", 1000, 1100},
         {"desert", 1000, 1000},
         {"mountain", 1000, 1000},
         {"hill", 1000, 1000},
         {"plains", 1000, 1000}});
  Link({{1, {2, 3, -4}}, {2, {1, 4}}, {3, {1, 5}}, {4, {1, 2, 5}}, {5, {3, 4}}});
  VisitLog search;
  ASSERT_TRUE(search.FindPath(army, &P(1), &P(5)));
  EXPECT_EQ(Ids(search), (std::vector<int>{2, 4, 5}));
  // 5 is reached from 3 before 4 is taken, then improved from 4.
  EXPECT_EQ(search.visits, (std::vector<int>{1, 2, 3, 4, 4, 5, 5}));
  ExpectAllClear();
}

TEST_F(PathSearch, AStartOnTheGoalsSiegePointIsNeverOpenedAgain) {
  // The start's estimate is 0, so its f reads as never reached; a ring leads back to it before the goal
  // is taken.
  Build({{"plains", 1000, 1000}, {"plains", 1000, 1100}, {"plains", 1000, 1100}, {"plains", 1000, 1000}});
  Link({{1, {2}}, {2, {1, 3}}, {3, {2, 1, 4}}, {4, {3}}});
  CPlainPathSearch plain;
  ASSERT_TRUE(plain.FindPath(army, &P(1), &P(4)));
  EXPECT_EQ(Ids(plain), (std::vector<int>{2, 3, 4}));
  ExpectAllClear();
}

TEST_F(SmallCoast, EveryFoundLandPathCrossesAWeakProvince) {
  // Every province weighs 0.25 while no rule raises its level.
  CLandPathSearch land;
  CWaryPathSearch wary;
  CPlainPathSearch plain;
  EXPECT_FALSE(land.PathCrossesWeakProvince());
  ASSERT_TRUE(land.FindPath(army, &P(1), &P(2)));
  EXPECT_TRUE(land.PathCrossesWeakProvince());
  ASSERT_TRUE(wary.FindPath(army, &P(1), &P(2)));
  EXPECT_TRUE(wary.PathCrossesWeakProvince());
  ASSERT_TRUE(plain.FindPath(army, &P(1), &P(2)));
  EXPECT_FALSE(plain.PathCrossesWeakProvince());
  EXPECT_FALSE(land.FindPath(army, &P(1), &P(1)));
  EXPECT_FALSE(land.PathCrossesWeakProvince());
}

// The generated sample map, loaded as start-up loads it; armies keep to land.
class SampleContinent : public MapTest {
protected:
  void SetUp() override {
    MapTest::SetUp();
    ASSERT_TRUE(ReadSampleWorldTexts(dir));
    LoadMapTables();
    MapHooks().mayEnter = [](CUnit*, const CProvince* p) { return !IsWaterTerrain(p->GetTerrain()); };
  }
  void TearDown() override {
    FreeMapTables();
    MapHooks() = {};
    MapTest::TearDown();
  }
};

TEST_F(SampleContinent, ArmiesMarchFromTheWestCoastOverTheStraitToTheEast) {
  // 105 lies furthest west, 753 furthest east, beyond the strait.
  CLandPathSearch land;
  ASSERT_TRUE(land.FindPath(nullptr, GetProvince(105), GetProvince(753)));
  uint32_t days = 0;
  CProvince* previous = GetProvince(105);
  std::set<int> crossed;
  for (auto it = land.Begin(); !it.IsEnd(); it.PostIncrement()) {
    CProvince* p = it.GetElement();
    EXPECT_TRUE(previous->IsAdjacent(int32_t(p->GetId()))) << previous->GetId() << " to " << p->GetId();
    EXPECT_FALSE(IsWaterTerrain(p->GetTerrain())) << p->GetId();
    CPlainPathSearch step;
    days += step.TravelDays(nullptr, previous, p);
    crossed.insert(int(p->GetId()));
    previous = p;
  }
  EXPECT_EQ(previous->GetId(), 753u);
  // Over the strait by one of the fixed links.
  EXPECT_TRUE((crossed.count(496) && (crossed.count(741) || crossed.count(742))) ||
              (crossed.count(495) && crossed.count(744)));
  EXPECT_EQ(land.TravelDays(nullptr, GetProvince(105), GetProvince(753)), days);
  EXPECT_TRUE(land.PathCrossesWeakProvince());
  ExpectAllClear();
}

}  // namespace

}  // namespace path_search_test
}  // namespace

// Units in a province, asked of the units and countries through the map's slots (scripted here).

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "core/date.h"
#include "core/object_id.h"

#include "map/map_hooks.h"
#include "map/province.h"
#include "map/province_table.h"
#include "map_world.h"
#include "military/unit_list.h"

namespace {
namespace province_units_test {

namespace {

// Puts three provinces on the map and answers the map's questions about units and countries from
// plain containers. A test changes an answer by editing owner, retreating or deleted, even after
// the hooks are set, because the lambdas look them up at each call.
class ProvinceUnits : public MapTest {
protected:
  void SetUp() override {
    MapTest::SetUp();
    WriteProvinceTable(ProvinceRow(0, "-", "-", "ocean") + ProvinceRow(1, "france", "seine", "plains") +
                       ProvinceRow(2, "france", "seine", "plains"));
    OpenProvinceTable();
    ReadProvinceRows();
    CMapHooks& hooks = MapHooks();
    // A unit without an entry in owner gets a null country, since the map's operator[] inserts
    // one.
    hooks.unitOwner = [this](CUnit* u) { return owner[u]; };
    hooks.isRetreating = [this](CUnit* u) { return retreating.count(u) != 0; };
    hooks.isBeingDeleted = [this](CUnit* u) { return deleted.count(u) != 0; };
    hooks.unitStrength = [](CUnit*) { return 2.5f; };
    hooks.unitDivisions = [](CUnit*) { return 3; };
    hooks.isHumanPlayed = [this](CCountry* c) { return c == human; };
    // Hostility runs one way only, from enemy to us, so a question asked with the two swapped must
    // come out differently.
    hooks.isHostileTo = [this](CCountry* of, CCountry* to) { return of == enemy && to == us; };
  }
  void TearDown() override {
    // The hooks are global and their lambdas point into this fixture and, in some tests, at locals
    // that are already gone. They are emptied before the base class tears down the map, so nothing
    // there can call them.
    MapHooks() = {};
    MapTest::TearDown();
  }

  // Stand-ins: only their addresses matter.
  char objects[6] = {};
  CCountry* us = reinterpret_cast<CCountry*>(&objects[0]);
  CCountry* enemy = reinterpret_cast<CCountry*>(&objects[1]);
  CCountry* human = reinterpret_cast<CCountry*>(&objects[2]);
  CUnit* a = reinterpret_cast<CUnit*>(&objects[3]);
  CUnit* b = reinterpret_cast<CUnit*>(&objects[4]);
  CUnit* c = reinterpret_cast<CUnit*>(&objects[5]);
  std::map<CUnit*, CCountry*> owner;
  std::set<CUnit*> retreating, deleted;
};

TEST_F(ProvinceUnits, ListKeepsOneEntryAndPutsHumansFirst) {
  CProvince& p = *GetProvince(0);
  p.AddUnit(a);  // province 0 keeps none
  EXPECT_FALSE(p.HasUnits());

  CProvince& q = *GetProvince(1);
  owner = {{a, enemy}, {b, human}, {c, us}};
  deleted.insert(c);
  // Of four calls two entries remain: the second a is a duplicate and c is being deleted. b was
  // added after a but belongs to the human player, so it comes first.
  q.AddUnit(a);
  q.AddUnit(a);
  q.AddUnit(b);
  q.AddUnit(c);  // being deleted
  ASSERT_EQ(q.GetUnits().Count(), 2u);
  EXPECT_EQ(q.GetUnits().Begin().GetElement(), b);

  EXPECT_TRUE(q.HasHostileUnits(us));
  EXPECT_FALSE(q.HasHostileUnits(enemy));
  // A hostile unit that retreats no longer makes the province hostile, though it stays in the
  // list.
  retreating.insert(a);
  EXPECT_FALSE(q.HasHostileUnits(us));

  // The 9s show that the sums are set afresh and not added to. a gives 2.5 hostile and b 2.5
  // neutral; own stays 0 because c was refused.
  float hostile = 9, neutral = 9, own = 9;
  q.SumUnitStrength(us, hostile, neutral, own);
  EXPECT_FLOAT_EQ(hostile, 2.5f);  // retreating or not
  EXPECT_FLOAT_EQ(neutral, 2.5f);
  EXPECT_FLOAT_EQ(own, 0);
  CProvince& r = *GetProvince(2);
  // Province 2 holds no units itself, so the 3 divisions come from a in its neighbour, province 1.
  // a counts here although it is still retreating, and b, being neutral, does not.
  r.SetNeighbourCount(1, 1);
  r.SetAdjacency(0, {1, 0, 0});
  EXPECT_EQ(r.CountHostileDivisionsAround(us), 3);
  EXPECT_EQ(r.CountHostileDivisionsAround(enemy), 0);
  q.RemoveUnit(a);
  EXPECT_EQ(q.GetUnits().Count(), 1u);
}

}  // namespace

namespace {

TEST_F(ProvinceUnits, CombatsAreFoundByHandleAndTheListGoesWhenEmpty) {
  std::map<uint32_t, CCombat*> registry;
  std::vector<CCombat*> deletedCombats;
  char combats[2] = {};
  MapHooks().createLandCombat = [&](CProvince*, const CDate&, const CObjectId& handle) {
    // The index is taken before the new entry is stored, so the first combat gets element 0 and
    // the second element 1. The array has room for just these two.
    CCombat* made = reinterpret_cast<CCombat*>(&combats[registry.size()]);
    registry[handle.id] = made;
    return made;
  };
  MapHooks().findCombat = [&](const CObjectId& handle) {
    auto found = registry.find(handle.id);
    return found == registry.end() ? nullptr : found->second;
  };
  MapHooks().deleteCombat = [&](CCombat* c) { deletedCombats.push_back(c); };

  CProvince& p = *GetProvince(1);
  EXPECT_FALSE(p.HasCombat());
  CCombat* first = p.StartCombat(CDate(), CObjectId(7, 40));
  CCombat* second = p.StartCombat(CDate(), CObjectId(7, 41));
  ASSERT_TRUE(first && second && p.HasCombat());
  // The lookup gives null for handle 99, and EndCombat must then delete nothing; the final list
  // has only the two real combats.
  p.EndCombat(CObjectId(7, 99));  // no such combat
  p.EndCombat(CObjectId(7, 40));
  EXPECT_TRUE(p.HasCombat());
  p.EndCombat(CObjectId(7, 41));
  EXPECT_FALSE(p.HasCombat());
  EXPECT_EQ(deletedCombats, (std::vector<CCombat*>{first, second}));
}

// A battle still running when the game ends goes with the province.
TEST_F(ProvinceUnits, AResetProvinceDeletesTheBattlesStillRunningInIt) {
  char combats[2] = {};
  std::vector<CCombat*> deletedCombats;
  size_t made = 0;
  MapHooks().createLandCombat = [&](CProvince*, const CDate&, const CObjectId&) {
    return reinterpret_cast<CCombat*>(&combats[made++]);
  };
  MapHooks().deleteCombat = [&](CCombat* c) { deletedCombats.push_back(c); };
  CProvince& p = *GetProvince(1);
  // This test scripts no findCombat, so Reset has to delete the battles from the province's own
  // list, in the order they were started.
  CCombat* first = p.StartCombat(CDate(), CObjectId(7, 40));
  CCombat* second = p.StartCombat(CDate(), CObjectId(7, 41));
  p.Reset();
  EXPECT_FALSE(p.HasCombat());
  EXPECT_EQ(deletedCombats, (std::vector<CCombat*>{first, second}));
  // A second reset finds the list empty. Deleting the same battles again would raise the count
  // above 2.
  p.Reset();
  EXPECT_EQ(deletedCombats.size(), 2u);
}

}  // namespace

}  // namespace province_units_test
}  // namespace

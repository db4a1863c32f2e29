/*
 * Checks the province record itself: its place in the array, its start values, the port it owns
 * and its sets of improvements, effects and advances. The array is reached by plain id or by
 * object handle, and both ways must agree and must answer null outside it or once it is freed.
 * Rows are read from a small table where a test needs a record that has moved away from its start
 * values. Reset then has to bring it back, apart from the terrain.
 */
#include "map/province.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/registry.h"
#include "core/table_reader.h"
#include "map/port.h"
#include "map/province_sets.h"
#include "map_world.h"

namespace {
namespace province_test {

namespace {

// Shared by the new and the reset record, so both are held to the same values. Terrain is left out
// because Reset keeps what the last row set.
void ExpectStartValues(CProvince& p) {
  for (int e = 0; e < CFourEstates::Count; ++e) {
    EXPECT_FLOAT_EQ(p.GetPrivileges().Get(e), 0.25f);
    EXPECT_FLOAT_EQ(p.GetLoyalty().Get(e), 1.0f);
  }
  EXPECT_FLOAT_EQ(p.GetBaseValue(), 10.0f);
  EXPECT_EQ(p.GetShadeLevel(), 15);
  EXPECT_EQ(p.GetUnderConstruction(), 44);
  EXPECT_FALSE(p.IsConstructing());
  EXPECT_EQ(p.GetFortStrength(), 0);
  EXPECT_EQ(p.GetSecondFortification(), 0);
  EXPECT_FLOAT_EQ(p.GetWeightFactor(), 0.25f);
  EXPECT_EQ(p.GetRevoltRisk(), 0);
  EXPECT_EQ(p.GetSiegeProgress(), 0.0f);
  EXPECT_EQ(p.GetBuildingPositionCount(), 0);
  EXPECT_EQ(p.GetPort(), nullptr);
  EXPECT_EQ(p.GetController(), nullptr);
  EXPECT_FALSE(p.IsCoastal() || p.IsShore() || p.HasRiverCrossing());
  EXPECT_EQ(p.GetConstructionSiteCount(), 0);
}

// Notes its own deletion.
class WatchedPort : public CPort {
public:
  explicit WatchedPort(bool& deleted) : deleted_(deleted) {}
  ~WatchedPort() override { deleted_ = true; }

private:
  // Refers to a local of the test, so the port must be deleted before that local goes. The test
  // sees to it by replacing the first port and setting null over the second.
  bool& deleted_;
};

class Province : public MapTest {};

}  // namespace

TEST_F(Province, ArrayIsReachedByIdAndByHandle) {
  ASSERT_NE(GetProvince(0), nullptr);
  // The records lie in one block of 1008, so ids run from 0 to 1007 and a record's address is the
  // first one's plus its id.
  EXPECT_EQ(GetProvince(1007), GetProvince(0) + 1007);
  EXPECT_EQ(GetProvince(1008), nullptr);
  EXPECT_EQ(GetProvince(-1), nullptr);
  EXPECT_EQ(ResolveObjectId(CObjectId(ObjectKind::Province, 101)), static_cast<CIdentifiedObject*>(GetProvince(101)));
  EXPECT_EQ(ResolveObjectId(CObjectId(ObjectKind::Province, 1008)), nullptr);

  CProvince* first = GetProvince(0);
  // A second call must keep the existing block, or pointers already handed out would dangle.
  CreateProvinceArray();  // made once
  EXPECT_EQ(GetProvince(0), first);
  FreeProvinceArray();
  EXPECT_EQ(GetProvince(0), nullptr);
  EXPECT_EQ(ResolveObjectId(CObjectId(ObjectKind::Province, 101)), nullptr);
  CreateProvinceArray();
}

TEST_F(Province, NewAndResetRecordsStartAlike) {
  CProvince& fresh = *GetProvince(17);
  ExpectStartValues(fresh);
  EXPECT_EQ(fresh.GetTerrain(), TERRAIN_OCEAN);
  EXPECT_EQ(fresh.GetPriorityValue(), 35);
  EXPECT_TRUE(fresh.GetBesiegerId().IsNull());
  EXPECT_EQ(fresh.GetBesieger(), nullptr);

  // A row read changes what a reset puts back.
  WriteProvinceTable(ProvinceRow(17, "france", "seine", "hills", "0;0;0;0;0;0;0;0", "5;5;1;0;0;0;0;0;0;0;0;0", 903));
  CTableReader reader("db\\province.csv");
  reader.SkipLines(1);
  fresh.ReadCsvRow(reader, 17);
  ASSERT_NE(fresh.GetPort(), nullptr);
  EXPECT_FLOAT_EQ(fresh.GetBaseValue(), 4.5f);
  // Any non-null address will do, as only its return to null is checked; nothing may read a
  // country through it.
  fresh.SetControllerRecord(reinterpret_cast<CCountry*>(&fresh));
  fresh.SetNeighbourCount(1, 1);
  fresh.SetAdjacency(0, {18, 1, 0});
  // A site of the game before must not stand in the next one.
  fresh.AddConstructionSite(std::make_unique<CConstructionSite>());
  // The row set the base value to 4.5, gave one building place (x = 5) and opened a port at 903.
  // Reset has to undo all three: 10, 0 and no port.
  fresh.Reset();
  ExpectStartValues(fresh);
  EXPECT_EQ(fresh.GetTerrain(), TERRAIN_HILLS);  // the next row sets it again
}

TEST_F(Province, APortIsReplacedWholeAndOpensOntoTheSeaZone) {
  WriteProvinceTable(ProvinceRow(9, "france", "seine", "plains", "0;0;0;0;0;0;0;0", "0;0;0;0;0;0;0;0;0;0;0;0", 905));
  CTableReader reader("db\\province.csv");
  reader.SkipLines(1);
  CProvince& p = *GetProvince(9);
  p.ReadCsvRow(reader, 9);

  bool firstDeleted = false, secondDeleted = false;
  // The new port is built without a sea province, yet answers 905, so the province supplies the
  // zone from its row.
  p.SetPort(std::make_unique<WatchedPort>(firstDeleted));
  EXPECT_EQ(p.GetPort()->GetSeaProvince(), 905u);
  EXPECT_TRUE(p.GetPort()->IsEnabled());
  EXPECT_TRUE(p.GetPort()->GetUnits().IsEmpty());
  // The province owns its port: setting another deletes the old one at once, and setting null
  // deletes without a successor.
  p.SetPort(std::make_unique<WatchedPort>(secondDeleted));
  EXPECT_TRUE(firstDeleted);
  EXPECT_FALSE(secondDeleted);
  p.SetPort(nullptr);
  EXPECT_TRUE(secondDeleted);
  EXPECT_EQ(p.GetPort(), nullptr);
}

TEST_F(Province, SetsHoldTheirTypesAndNothingOutsideThem) {
  CImprovementSet improvements;
  for (int32_t type : {0, 43}) improvements.Add(type);
  // Types run from 0 to 43. Adding one outside that range is ignored and must not touch a type
  // inside it.
  for (int32_t type : {-1, 44, 1000}) improvements.Add(type);
  EXPECT_TRUE(improvements.Has(0) && improvements.Has(43));
  EXPECT_FALSE(improvements.Has(44) || improvements.Has(-1) || improvements.Has(1));

  CImprovementSet needed;
  needed.Add(43);
  EXPECT_TRUE(improvements.ContainsAll(needed));
  // The set holds 0 and 43 but lacks 7, so it no longer contains all that is needed until Union
  // brings the 7 in.
  needed.Add(7);
  EXPECT_FALSE(improvements.ContainsAll(needed));
  improvements.Union(needed);
  EXPECT_TRUE(improvements.ContainsAll(needed) && improvements.Has(0));
  improvements.Remove(43);
  EXPECT_FALSE(improvements.Has(43));
  // An empty requirement is met by whatever set is asked.
  EXPECT_TRUE(improvements.ContainsAll(CImprovementSet()));

  CEffectSet effects;
  effects.Add(14);
  effects.Add(15);
  EXPECT_TRUE(effects.Has(14));
  EXPECT_FALSE(effects.Has(15));

  CAdvanceSet known;
  // Valid advances are 0 to 149. In 32-bit words, 31 and 32 would fall on two sides of a word
  // boundary, while 150 and 159 would still fit in the fifth word, so the limit has to be tested
  // by number and not by room.
  for (int32_t advance : {0, 31, 32, 149, 150, 159, -1}) known.Add(advance);
  for (int32_t advance : {0, 31, 32, 149}) EXPECT_TRUE(known.Has(advance)) << advance;
  for (int32_t advance : {1, 33, 150, 159, -1}) EXPECT_FALSE(known.Has(advance)) << advance;
  CAdvanceSet wanted;
  wanted.Add(32);
  wanted.Add(64);
  // One member out of two is not enough: 32 is known, 64 is not.
  EXPECT_FALSE(known.ContainsAll(wanted));
  known.Union(wanted);
  EXPECT_TRUE(known.ContainsAll(wanted));
  known.Remove(32);
  EXPECT_FALSE(known.Has(32));
  EXPECT_TRUE(known.Has(31) && known.Has(64));

  CProvince& p = *GetProvince(3);
  // The getters hand out the record's own sets, so what is added through them shows in the Has
  // calls below.
  p.GetImprovementSet().Add(12);
  p.GetEffectSet().Add(2);
  p.GetAdvances().Add(100);
  EXPECT_TRUE(p.HasImprovement(12) && p.HasEffect(2) && p.HasAdvance(100));
  EXPECT_FALSE(p.HasImprovement(13) || p.HasEffect(3) || p.HasAdvance(101));
}

}  // namespace province_test
}  // namespace

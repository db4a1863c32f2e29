#include "character/scenario_check.h"

#include <gtest/gtest.h>

#include <string>

#include "core/table_reader.h"
#include "map/map_world.h"
#include "map/province.h"
#include "support/country_world.h"
#include "support/temp_dir.h"

namespace {
namespace scenario_check_test {

namespace {

// Provinces 101 (plains) and 901 (sea) with their ids, in a world of countries and characters.
class ScenarioCheck : public CountryWorld {
protected:
  ScenarioCheck() {
    CreateProvinceArray();
    dir.Write("db/province.csv", "id;name\r\n" + ProvinceRow(101, "france", "seine", "plains") +
                                     ProvinceRow(102, "france", "seine", "plains") +
                                     ProvinceRow(901, "sea", "sea", "sea"));
    CTableReader reader("db\\province.csv");
    reader.SkipLines(1);
    for (int32_t id : {101, 102, 901}) GetProvince(id)->ReadCsvRow(reader, id);
  }
  ~ScenarioCheck() override {
    CloseProvinceTable();
    FreeProvinceArray();
  }

  TempDir dir;
};

}  // namespace

TEST_F(ScenarioCheck, ARulerListedInAnotherCourtIsMovedIntoHisOwnCountry) {
  CCountry* fran = Make(1278);
  CCountry* bour = Make(1041);
  CCountry* none = Make(1401);
  CCharacter* king = Character(1041, 0, 1, fran);  // in BOUR's court
  CCharacter* duke = Character(1041, 0, 1, bour);  // where he belongs
  CCharacter* lost = Character(0, 0, 1);           // ruler of NONE, which is no real country
  none->SetRulerRecord(lost);
  CheckScenario();
  EXPECT_EQ(king->GetCountry(), fran);
  EXPECT_EQ(duke->GetCountry(), bour);
  EXPECT_EQ(lost->GetCountry(), nullptr);
}

TEST_F(ScenarioCheck, AnOwnedProvinceWithoutControllerIsControlledByItsOwner) {
  CCountry* fran = Make(1278);
  CCountry* bour = Make(1041);
  CCharacter* king = Character(1278, 0, 1, fran);
  CTitle::Get(101)->SetHolder(king);
  ASSERT_EQ(GetProvince(101)->GetOwner(), fran);
  // Held by nobody, controlled by BOUR: the controller stays.
  GetProvince(102)->LinkController(bour);
  CheckScenario();
  EXPECT_EQ(GetProvince(101)->GetController(), fran);
  EXPECT_TRUE(fran->controlledProvinces.Contains(101));
  EXPECT_EQ(GetProvince(102)->GetController(), bour);
  EXPECT_EQ(GetProvince(901)->GetController(), nullptr);
}

}  // namespace scenario_check_test
}  // namespace

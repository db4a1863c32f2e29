// db\country.csv fed with truncated and corrupted copies of the sample world's file: whatever the
// loader makes of them, it reads to an end and keeps every id, colour and culture in range.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/culture.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "country/country_tag.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/sample_world.h"
#include "support/temp_dir.h"
#include "support/texts.h"

namespace {
namespace damaged_country_file_test {

TEST(DamagedCountryFile, RecordsStayInRange) {
  TempDir dir;
  CopySampleWorld(dir);
  ASSERT_TRUE(TextDatabase().Load(0));
  const std::string sample = dir.Read("db/country.csv");
  ASSERT_FALSE(sample.empty());
  CRandom random;
  random.Seed(20261214);
  for (int n = 0; n < 40; ++n) {
    SCOPED_TRACE(n);
    dir.Write("db/country.csv", Damaged(sample, n, random));
    LoadCountryTags();
    for (uint32_t id = 0; id < CountryTagCount; ++id) {
      const CCountryTag& record = *GetCountryTag(id);
      ASSERT_TRUE(record.id == id || record.id == 0) << id;
      ASSERT_LT(record.colour, uint32_t(CountryColourCount)) << id;
      ASSERT_LT(record.culture, uint32_t(CultureCount)) << id;
      ASSERT_LT(std::strlen(record.name), CCountryTag::TextSize) << id;
      ASSERT_EQ(TagToId(record.tag), id == 0 ? 0 : id) << id;
    }
  }
  UnloadTexts(dir);
  SetTagToIdHook(nullptr);
  SetIdToTagHook(nullptr);
}

}  // namespace damaged_country_file_test
}  // namespace

// The sample world's db\country.csv with its names.

#include <gtest/gtest.h>

#include <string>

#include "core/culture.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "country/country_tag.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/sample_world.h"
#include "support/temp_dir.h"
#include "support/texts.h"

namespace {
namespace sample_countries_test {

TEST(SampleCountries, EveryLineNamesARealmWithACultureAndAName) {
  TempDir dir;
  CopySampleWorld(dir);
  ASSERT_TRUE(TextDatabase().Load(0));
  LoadCountryTags();
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << NullPlatformMessageBox().LastText();

  const std::string file = dir.Read("db/country.csv");
  int lines = 0;
  // Starts behind the heading line and stops at the END; row. Rows have to end in CR LF, as each
  // step adds 2 to the position where that pair is found.
  for (size_t at = file.find("\r\n") + 2; at < file.size() && file.compare(at, 4, "END;") != 0;
       at = file.find("\r\n", at) + 2) {
    const std::string tag = file.substr(at, file.find(';', at) - at);
    const uint32_t id = TagToId(tag.c_str());
    SCOPED_TRACE(tag);
    // Id 0 stands for a tag that was not found. The test stops here, before looking up a culture
    // and a name under it.
    ASSERT_NE(id, 0u);
    EXPECT_NE(GetCountryTag(id)->culture, 0u);
    EXPECT_STRNE(GetCountryName(id), CTextDatabase::UnknownText);
    ++lines;
  }
  // 57 rows in all. Adding a row to the sample file means raising the matching term here.
  EXPECT_EQ(lines, 19 + 14 + 2 + 2 + 20);  // realms, further titles, GOLD and TEMP, NONE and REBE, U000..U019

  const struct {
    const char* tag;
    const char* colour;
  } colours[] = {{"FRAN", "Blue"}, {"GERM", "Gray"}, {"BYZA", "DarkRed"}, {"SELJ", "DarkGreen"}, {"PAPA", "White"}};
  for (const auto& c : colours) EXPECT_EQ(GetCountryTag(TagToId(c.tag))->colour, ColorIndexByName(c.colour)) << c.tag;
  EXPECT_STRNE(GetCountryName(5), CTextDatabase::UnknownText);
  UnloadTexts(dir);
  // Both hooks are global, so they are cleared to keep later tests from looking up tags through
  // them.
  SetTagToIdHook(nullptr);
  SetIdToTagHook(nullptr);
}

}  // namespace sample_countries_test
}  // namespace

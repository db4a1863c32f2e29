// The title block reader fed with truncated and corrupted copies of a file of title blocks: each copy
// reads to an end, reports what it cannot read, and leaves every title with a tier and a liege id that
// names another title.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/scenario_reader.h"
#include "character/title.h"
#include "platform/random.h"
#include "support/damage.h"
#include "title_world.h"

namespace {
namespace damaged_titles_test {

namespace {

class DamagedTitles : public TitleWorld {
protected:
  // Reads the text as a game file and links what it read; answers the reports shown.
  int ReadFile(const std::string& text) {
    NullPlatformMessageBox().ResetRecord();
    FreshTable();
    dir.Write("titles.txt", text);
    {
      CParser parser("titles.txt", "r");
      ReadScenario(parser);
    }
    LinkTitlesAfterLoad();
    for (uint32_t id = 0; id < TitleIds::Count; ++id) {
      const CTitle* title = T(id);
      EXPECT_NE(title->GetTier(), nullptr);
      EXPECT_LT(title->GetLiegeTitleId(), TitleIds::Count);
      if (id != 0) {
        EXPECT_NE(title->GetLiegeTitleId(), id);
      }
      if (title->HasHolders()) delete title->Write();
    }
    return NullPlatformMessageBox().ShownCount();
  }
};

std::string Fixture(const char* name) {
  std::ifstream in(std::filesystem::path(VORDANE_FIXTURES) / name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

TEST_F(DamagedTitles, CopiesReadToAnEndAndAreReported) {
  const std::string sample = Fixture("titles.txt");
  ASSERT_FALSE(sample.empty());
  for (int id = 1; id <= 3; ++id) Person(id);

  // Intact, only the county that names itself as liege is reported.
  EXPECT_EQ(ReadFile(sample), 1);
  EXPECT_EQ(T(1000)->GetHolders().Count(), 2u);
  EXPECT_EQ(T(1000)->GetClaims().Count(), 1u);  // the claimant of the other is gone
  EXPECT_EQ(T(17)->GetLiegeTitleId(), 1000u);
  EXPECT_EQ(T(18)->GetLiegeTitleId(), 0u);

  CRandom random;
  random.Seed(1066);
  int reports = 0;
  for (int n = 0; n < 40; ++n) {
    SCOPED_TRACE(n);
    reports += ReadFile(Damaged(sample, n, random));
  }
  EXPECT_GT(reports, 0);
}

}  // namespace damaged_titles_test
}  // namespace

// The sample world's db\laws.txt and the law texts: read at start-up, freed at exit, and fed damaged.

#include <gtest/gtest.h>

#include <string>

#include "app/shell_fixture.h"
#include "app/startup.h"
#include "character/character_startup.h"
#include "character/law.h"
#include "core/text_database.h"
#include "platform/message_box.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/keywords.h"
#include "support/sample_world.h"

namespace {
namespace sample_laws_test {

namespace {

// Works on a copy of the sample world, so a test may overwrite db/laws.txt. The destructor frees
// the laws for the test that calls LoadLaws itself, without the shut-down in WinMain.
class SampleLaws : public ShellTest {
protected:
  SampleLaws() { CopySampleWorld(dir); }
  ~SampleLaws() override { FreeLaws(); }
};

}  // namespace

TEST_F(SampleLaws, StartUpLoadsAllFifteenAndShutDownFreesThem) {
  FillCharacterSlots();
  bool seen = false;
  // The laws exist only between start-up and shut-down, so they are checked from inside the
  // running program, when the front end is first drawn. Later draws return at once.
  ShellHooks().drawFrontEnd = [&] {
    if (seen) return;
    seen = true;
    for (uint32_t id = 0; id < LawCount; ++id) {
      const CLaw* law = GetLaw(id);
      ASSERT_NE(law, nullptr);
      EXPECT_EQ(law->GetId(), id);
      // Ids 0 to 6 belong to group 0, 7 to 10 to group 1 and the rest to group 2; law 7 is thus
      // the first of group 1.
      EXPECT_EQ(law->GetGroup(), id <= 6 ? 0 : id <= 10 ? 1 : 2) << id;
      EXPECT_STRNE(law->GetNameText(), CTextDatabase::UnknownText) << id;
      EXPECT_STRNE(law->GetDescText(), CTextDatabase::UnknownText) << id;
    }
    NullMainWindow().RequestClose();
  };
  EXPECT_EQ(WinMain(""), 0);
  EXPECT_TRUE(seen);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << NullPlatformMessageBox().LastText();
  EXPECT_EQ(GetLaw(0), nullptr);
}

TEST_F(SampleLaws, DamagedFilesAreReadToAnEnd) {
  EnsureKeywordDictionary();
  const std::string sample = dir.Read("db/laws.txt");
  ASSERT_NE(sample.find("\r\n"), std::string::npos);
  CRandom random;
  // The fixed seed repeats the same sixty files on each run. The generator carries on from round
  // to round, so round n can be repeated only by running those before it.
  random.Seed(20261215);
  for (int n = 0; n < 60; ++n) {
    SCOPED_TRACE(n);
    dir.Write("db/laws.txt", Damaged(sample, n, random));
    LoadLaws();
    CLawSet set;
    for (uint32_t id = 0; id < LawCount; ++id) {
      const CLaw* law = GetLaw(id);
      ASSERT_NE(law, nullptr);
      ASSERT_EQ(law->GetId(), id);
      set.EnactLaw(id);
      // The set already holds the laws enacted in earlier passes; the newest must be reported
      // whatever came before it.
      ASSERT_TRUE(set.HasLaw(id));
    }
  }
}

}  // namespace sample_laws_test
}  // namespace

// The sample world's db\traits.txt and its texts: read at start-up, freed at exit, and fed damaged.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/shell_fixture.h"
#include "app/startup.h"
#include "character/character_startup.h"
#include "character/trait.h"
#include "core/text_database.h"
#include "platform/message_box.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/keywords.h"
#include "support/sample_world.h"

namespace {
namespace sample_traits_test {

namespace {

// The destructor frees the traits because the damage test loads them directly, without the
// shut-down that WinMain performs.
class SampleTraits : public ShellTest {
protected:
  SampleTraits() { CopySampleWorld(dir); }
  ~SampleTraits() override { FreeTraits(); }
};

}  // namespace

TEST_F(SampleTraits, StartUpLoadsThemAndShutDownFreesThem) {
  FillCharacterSlots();
  bool seen = false;
  // Runs while WinMain is inside its loop, the only time in this test when the traits are loaded.
  // The flag limits the checks to the first draw and later proves that they ran.
  ShellHooks().drawFrontEnd = [&] {
    if (seen) return;
    seen = true;
    for (uint32_t id = 0; id < TraitCount; ++id) {
      const CTrait* trait = GetTrait(id);
      ASSERT_NE(trait, nullptr);
      EXPECT_EQ(trait->GetId(), id);  // every trait is in the file
      EXPECT_STRNE(trait->GetNameText(), CTextDatabase::UnknownText) << id;
      EXPECT_NE(trait->GetDescText(), CTextDatabase::UnknownText) << id;
      // Opposites must be mutual: if trait 0 lists trait 1, trait 1 must list trait 0. Each
      // ordered pair is tried, so a link missing on either side is found.
      for (uint32_t other = 0; other < TraitCount; ++other)
        if (trait->antithesis.Has(other)) {
          EXPECT_TRUE(GetTrait(other)->antithesis.Has(id)) << id << " " << other;
        }
    }
    EXPECT_TRUE(GetTrait(0)->antithesis.Has(1));           // chaste and lustful
    EXPECT_EQ(GetTrait(25)->attributes.GetMartial(), -5);  // the coward
    // Compares the two traits with each other, so their figures may change as long as 57 stays
    // below 60.
    EXPECT_LT(GetTrait(57)->attributes.GetMartial(), GetTrait(60)->attributes.GetMartial());
    EXPECT_GT(GetTrait(44)->periodicScore.GetPiety(), 0);  // the saint
    EXPECT_LT(GetTrait(0)->opinion[1], 0);
    for (const char* key : {"MARTIAL", "DIPLOMACY", "INTRIGUE", "STEWARDSHIP", "HEALTH", "FERTILITY"})
      EXPECT_STRNE(TextDatabase().GetText(key), CTextDatabase::UnknownText) << key;
    // Without this request the loop would go on and WinMain would not return to the checks below.
    NullMainWindow().RequestClose();
  };
  EXPECT_EQ(WinMain(""), 0);
  EXPECT_TRUE(seen);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << NullPlatformMessageBox().LastText();
  EXPECT_EQ(GetTrait(0), nullptr);
}

TEST_F(SampleTraits, DamagedFilesAreReadToAnEnd) {
  EnsureKeywordDictionary();
  const std::string sample = dir.Read("db/traits.txt");
  // An empty sample would leave nothing to damage, and the rounds would prove little.
  ASSERT_FALSE(sample.empty());
  CRandom random;
  random.Seed(20261214);
  for (int n = 0; n < 60; ++n) {
    SCOPED_TRACE(n);
    dir.Write("db/traits.txt", Damaged(sample, n, random));
    LoadTraits();
    // Collects every trait, opposites included, so that the two sums after the loop run over the
    // fullest set. Their results are dropped, as only reaching the end matters.
    CTraitSet all;
    for (uint32_t id = 0; id < TraitCount; ++id) {
      const CTrait* trait = GetTrait(id);
      ASSERT_NE(trait, nullptr);
      // A damaged file may lose a trait's block, so id 0 is accepted as well: slot 25 may report
      // 25 or 0, but no other number.
      ASSERT_TRUE(trait->GetId() == id || trait->GetId() == 0) << id;
      all.Add(id);
    }
    (void)all.GetOpinionSum(all);
    (void)all.GetAttributeModifiers();
  }
}

}  // namespace sample_traits_test
}  // namespace

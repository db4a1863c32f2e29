// The sample world's db\advances.txt and its texts: read at start-up, its groups freed at exit, and fed
// damaged.

#include <gtest/gtest.h>

#include <string>

#include "app/shell_fixture.h"
#include "app/startup.h"
#include "core/text_database.h"
#include "map/advance.h"
#include "map/advance_combat.h"
#include "map/map_loading.h"
#include "platform/message_box.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/keywords.h"
#include "support/sample_world.h"

namespace {
namespace sample_advances_test {

namespace {

// The sample world is copied in the constructor, which GoogleTest runs before SetUp. The
// destructor frees the groups for the test that loads them without a shutdown; after the other
// test they are already gone.
class SampleAdvances : public ShellTest {
protected:
  SampleAdvances() { CopySampleWorld(dir); }
  ~SampleAdvances() override { FreeAdvanceGroups(); }
};

// Compares the characters, not the pointers, with the text that stands for an unknown key.
bool Known(const char* text) { return std::string(text) != CTextDatabase::UnknownText; }

}  // namespace

TEST_F(SampleAdvances, StartUpLoadsThemAndShutDownFreesTheGroups) {
  FillMapSlots();
  bool seen = false;
  // The checks run inside the first drawing of the front end, because the groups exist only
  // between start-up and shutdown. Later drawings return at once.
  ShellHooks().drawFrontEnd = [&] {
    if (seen) return;
    seen = true;
    ASSERT_EQ(GetAdvanceGroups().size(), 30u);
    int32_t listed[AdvanceCount] = {};
    for (int32_t g = 0; g < 30; ++g) {
      const CAdvanceGroup& group = *GetAdvanceGroups()[size_t(g)];
      EXPECT_EQ(group.GetId(), g);
      EXPECT_EQ(group.GetCategory(), g < 12 ? 0 : g < 22 ? 1 : 2) << g;
      EXPECT_TRUE(Known(group.GetName())) << g;
      ASSERT_EQ(group.GetMemberCount(), 5) << g;
      for (int32_t p = 0; p < 5; ++p) {
        // Group g holds five advances in a row: group 7 has 35 to 39. The tally in listed then
        // proves that no advance is left out or shared.
        EXPECT_EQ(group.GetMemberIndex(p), 5 * g + p);
        ++listed[group.GetMemberIndex(p)];
      }
    }
    for (int32_t i = 0; i < AdvanceCount; ++i) {
      const CAdvance& advance = *GetAdvance(i);
      EXPECT_EQ(listed[i], 1) << i;  // each advance in one group
      EXPECT_EQ(advance.GetGroup(), i / 5) << i;
      EXPECT_TRUE(Known(advance.GetName())) << i;
      EXPECT_TRUE(Known(advance.GetDescription())) << i;
      // Weapons fill groups 0, 1 and 5 to 7, armour groups 2 to 4, and siege group 8.
      const bool weapon = i < 10 || (i >= 25 && i < 40);
      EXPECT_EQ(advance.GetWeapon() != nullptr, weapon) << i;
      EXPECT_EQ(advance.GetArmor() != nullptr, i >= 10 && i < 25) << i;
      EXPECT_EQ(advance.GetSiege() != 0, i >= 40 && i < 45) << i;
      // An advance with any combat part is done here; the rest must describe an effect and lie at
      // 45 or above.
      if (advance.GetWeapon() || advance.GetArmor() || advance.GetSiege() != 0 || advance.GetCombatMultiplier())
        continue;
      EXPECT_NE(advance.GetInfoText(), "") << i;  // every other advance has lasting effects
      EXPECT_TRUE(i >= 45) << i;
    }
    EXPECT_GT(GetAdvance(1)->GetWeapon()->GetTotalAttack(TroopArchers), 0.0f);
    EXPECT_NE(GetAdvance(52)->GetCombatMultiplier(), nullptr);
    const std::string longbow = GetAdvance(1)->GetInfoText();
    EXPECT_NE(longbow.find("Archers attack: +2\n"), std::string::npos) << longbow;
    EXPECT_NE(longbow.find("Archers against Light cavalry +100\\% \n"), std::string::npos) << longbow;
    EXPECT_NE(GetAdvance(42)->GetInfoText().find("Siege bonus: +3\n"), std::string::npos);
    // Asks the main loop to end, so that WinMain returns and the shutdown can be checked.
    NullMainWindow().RequestClose();
  };
  EXPECT_EQ(WinMain(""), 0);
  EXPECT_TRUE(seen);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << NullPlatformMessageBox().LastText();
  EXPECT_TRUE(GetAdvanceGroups().empty());
}

TEST_F(SampleAdvances, DamagedFilesAreReadToAnEnd) {
  // LoadAdvances is called directly here, without the start-up that WinMain runs, so the keywords
  // are prepared first.
  EnsureKeywordDictionary();
  const std::string sample = dir.Read("db/advances.txt");
  ASSERT_FALSE(sample.empty());
  CRandom random;
  // The fixed seed gives the same 60 damaged files on each run, so a failing round can be repeated
  // by its number.
  random.Seed(20261214);
  for (int n = 0; n < 60; ++n) {
    SCOPED_TRACE(n);
    dir.Write("db/advances.txt", Damaged(sample, n, random));
    LoadAdvances();
    CAdvanceSet all;
    for (int32_t i = 0; i < AdvanceCount; ++i) {
      const CAdvance* advance = GetAdvance(i);
      // Whatever the damaged file says, the advance at place i must keep index i.
      ASSERT_EQ(advance->GetIndex(), i);
      (void)advance->GetInfoText();
      all.Add(i);
    }
    for (const auto& group : GetAdvanceGroups()) {
      ASSERT_LE(group->GetMemberCount(), CAdvanceGroup::MemberCount);
      // With all advances known there is nothing left to find in the group, yet the answer must
      // stay a position from 1 to 4.
      const int32_t next = all.GetNextGroupPosition(group->GetId());
      ASSERT_TRUE(next >= 1 && next <= 4) << next;
    }
  }
}

}  // namespace sample_advances_test
}  // namespace

/*
 * Loads advance definitions from a script text and checks the records, groups, sets and tooltips
 * that come out of it. LoadFile writes the text, LoadAdvances fills one fixed table of advance
 * records and a list of groups in file order, and the tests then look both up by index or id.
 * Table, group list, map hook and message box record are shared by all the tests, so TearDown
 * clears the last three, while the records keep their values until the next load resets them.
 */
#include "map/advance.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/keyword_ids.h"
#include "map/advance_combat.h"
#include "map/map_hooks.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/script_files.h"
#include "support/texts.h"

namespace {
namespace advance_test {

namespace {

class Advances : public testing::Test {
protected:
  void SetUp() override { NullPlatformMessageBox().ResetRecord(); }
  void TearDown() override {
    FreeAdvanceGroups();
    // A test's hook may hold references to its local variables, so it is dropped here too, in case
    // the test stopped before dropping it itself.
    MapHooks().forEachImprovementRequiring = nullptr;
    NullPlatformMessageBox().ResetRecord();
  }

  // Loads the advances from this text as db\advances.txt.
  void LoadFile(const std::string& text) {
    // The words of the file are recognised by keyword id, so the dictionary has to exist before
    // the load.
    EnsureKeywordDictionary();
    dir.Write("db/advances.txt", text);
    LoadAdvances();
  }
  // The advance indices of each group, in list order.
  std::vector<std::vector<int32_t>> Members() {
    std::vector<std::vector<int32_t>> all;
    for (const auto& group : GetAdvanceGroups()) {
      // The row is added before the members are looked at, so a group without members would show
      // as an empty row rather than vanish.
      all.emplace_back();
      for (int32_t p = 0; p < group->GetMemberCount(); ++p) all.back().push_back(group->GetMemberIndex(p));
    }
    return all;
  }
  int Reports() const { return NullPlatformMessageBox().ShownCount(); }
  // Looks at the last message alone; when a case makes two reports, the first is only counted.
  bool Reported(const char* text) const { return NullPlatformMessageBox().LastText().find(text) != std::string::npos; }

  TempDir dir;
};

CAdvanceSet SetOf(std::initializer_list<int32_t> indices) {
  CAdvanceSet set;
  for (int32_t i : indices) set.Add(i);
  return set;
}

}  // namespace

TEST_F(Advances, KeywordsMapToFixedIndices) {
  // 150, one past the last index, is the answer for a token that names no advance, be it another
  // keyword or plain text.
  const struct {
    uint32_t keyword;
    int32_t index;
  } cases[] = {
      {KW_SHORTBOW, 0},           {KW_ARBALEST, 9},      {KW_FULL_PLATE, 24},         {KW_MANGONEL, 44},
      {KW_HILL_FORT, 45},         {KW_SMALL_CASTLE, 46}, {KW_HUGE_CASTLE, 49},        {KW_DEFENSIVE_TERRAIN, 50},
      {KW_HIERARKIC_COMMAND, 59}, {KW_COWS, 74},         {KW_CRITICAL_THINKING, 149}, {KW_YES, 150},
      {KW_ADVANCES, 150},         {TOKEN_TEXT, 150},
  };
  for (const auto& c : cases) EXPECT_EQ(AdvanceIndexFromToken(c.keyword), c.index) << c.keyword;
  // The round trip shows that each index has a token leading back to it, and the size of the set
  // that no two indices share one.
  std::set<uint32_t> tokens;
  for (int32_t i = 0; i < AdvanceCount; ++i) {
    EXPECT_EQ(AdvanceIndexFromToken(AdvanceToken(i)), i);
    tokens.insert(AdvanceToken(i));
  }
  EXPECT_EQ(tokens.size(), size_t(AdvanceCount));
  EXPECT_EQ(AdvanceToken(150), 0u);
  EXPECT_EQ(AdvanceToken(-1), 0u);

  EXPECT_EQ(AdvanceTextKey(0, "_NAME"), "SHORTBOW_NAME");
  EXPECT_EQ(AdvanceTextKey(149, "_DESC"), "CRITICAL_THINKING_DESC");
  EXPECT_EQ(AdvanceTextKey(150, "_NAME"), "NO_SUCH_ADVANCE");
  EXPECT_EQ(AdvanceTextKey(-1, "_NAME"), "NO_SUCH_ADVANCE");
  EXPECT_EQ(GetAdvance(149)->GetIndex(), 149);
  EXPECT_EQ(GetAdvance(150), nullptr);
  EXPECT_EQ(GetAdvance(-1), nullptr);
}

TEST_F(Advances, CategoriesAndGroupsNumberTheirAdvances) {
  LoadFile(
      "category = { id = 0\n"
      "  group = { id = 0 shortbow = { lasting_effects = { supportable = 500 } } longbow = { siege = 2 } }\n"
      "  group = { id = 1 slinged_javelin = { weapon = { attack = { militia = 3 } } } }\n"
      "}\n"
      "category = {\n"
      "  group = { id = 12 two_field_system = { armor = { defence = { pikemen = 2 } } } }\n"  // before the id
      "  id = 1\n"
      "  group = { mace = { } id = 13 pike = { combat_multiplier = { shock = { pikemen = 2 } } } }\n"
      "}\n");
  EXPECT_EQ(Reports(), 0) << NullPlatformMessageBox().LastText();
  // Groups appear in the order of the file, whatever their ids and categories are.
  EXPECT_EQ(Members(), (std::vector<std::vector<int32_t>>{{0, 1}, {5}, {60}, {27, 36}}));
  const struct {
    int32_t index, group, category;
  } cases[] = {{0, 0, 0}, {1, 0, 0}, {5, 1, 0}, {60, 12, -1}, {27, -1, 1}, {36, 13, 1}, {2, 0, 0}, {149, 0, 0}};
  // An advance takes the group and category ids known at the moment it is read. Advance 60 comes
  // before its category's id and keeps -1 for the category; 27 comes before its group's id and
  // keeps -1 for the group, while 36, read after that id, gets 13. Advances the file does not
  // name, such as 2 and 149, answer 0 for both, so 0 alone does not prove membership.
  for (const auto& c : cases) {
    const CAdvance* advance = GetAdvance(c.index);
    EXPECT_EQ(advance->GetIndex(), c.index);
    EXPECT_EQ(advance->GetGroup(), c.group) << c.index;
    EXPECT_EQ(advance->GetCategory(), c.category) << c.index;
  }
  EXPECT_EQ(GetAdvance(1)->GetSiege(), 2.0f);
  EXPECT_EQ(GetAdvance(0)->GetLastingEffects().supportable, 500.0f);
  // The value given for advance 0 must not carry over to the next advance of the same group.
  EXPECT_EQ(GetAdvance(1)->GetLastingEffects().supportable, 0.0f);
  // Weapon, armor and combat multiplier exist just for advances whose block gives one, so a caller
  // must check for null; the assertion ends the test before the pointer is used.
  ASSERT_NE(GetAdvance(5)->GetWeapon(), nullptr);
  EXPECT_EQ(GetAdvance(5)->GetWeapon()->GetAttack(TroopMilitia), 3.0f);
  ASSERT_NE(GetAdvance(60)->GetArmor(), nullptr);
  EXPECT_EQ(GetAdvance(60)->GetArmor()->GetDefence(TroopPikemen), 2.0f);
  ASSERT_NE(GetAdvance(36)->GetCombatMultiplier(), nullptr);
  // The value read replaces the default factor of 1; adding to it would give 3.
  EXPECT_EQ(GetAdvance(36)->GetCombatMultiplier()->GetShock(TroopPikemen), 2.0f);
  EXPECT_EQ(GetAdvance(0)->GetWeapon(), nullptr);
  EXPECT_EQ(GetAdvance(0)->GetArmor(), nullptr);
  EXPECT_EQ(GetAdvance(0)->GetCombatMultiplier(), nullptr);

  // Groups are found by id, not by place in the list: id 13 is the fourth group. It has its id
  // although one member was read before it.
  const CAdvanceGroup* group = FindAdvanceGroup(13);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group, GetAdvanceGroups()[3].get());
  EXPECT_EQ(group->GetCategory(), 1);
  // The argument is a position inside the group, not an advance index.
  EXPECT_EQ(group->GetAdvance(1), GetAdvance(36));
  EXPECT_EQ(group->GetMemberIndex(2), AdvanceCount);  // a position the file left empty
  EXPECT_EQ(group->GetAdvance(2), nullptr);
  // A group has five positions, 0 to 4, so 5 lies outside and answers null like an empty one.
  EXPECT_EQ(group->GetAdvance(5), nullptr);
  // The text loaded above names no picture, so this path does not come from it.
  EXPECT_STREQ(group->GetPicturePath(), "gfx\\interface\\tech_missile_bows.bmp");
  EXPECT_EQ(FindAdvanceGroup(14), nullptr);

  // Loading again starts afresh.
  LoadFile("category = { id = 2 group = { id = 22 longbow = { } } }\n");
  EXPECT_EQ(Members(), (std::vector<std::vector<int32_t>>{{1}}));
  // Longbow had siege 2 and is named again without one; 0 shows that its record was reset, not
  // merged with the old one.
  EXPECT_EQ(GetAdvance(1)->GetSiege(), 0.0f);
  EXPECT_EQ(GetAdvance(5)->GetWeapon(), nullptr);
  EXPECT_EQ(GetAdvance(0)->GetLastingEffects().supportable, 0.0f);
  // Advance 60 is not in the second text, so its earlier category of -1 has gone back to the 0 of
  // an unnamed advance.
  EXPECT_EQ(GetAdvance(60)->GetCategory(), 0);
  FreeAdvanceGroups();
  EXPECT_TRUE(GetAdvanceGroups().empty());
  EXPECT_EQ(GetAdvance(1)->GetGroup(), 22);  // the records stay
}

TEST_F(Advances, UnknownWordsAreReportedAndPassedOverWithTheirBlocks) {
  const struct {
    const char* file;
    std::vector<std::vector<int32_t>> members;
    int reports;
    const char* text;
    // Tells where reading went on: 1 means that longbow's own siege was reached, 3 would have come
    // from inside an unknown word's block, and 0 means that longbow's block was not read.
    float longbowSiege;
  } cases[] = {
      // At the top an unknown word ends the file.
      {"category = { group = { id = 0 shortbow = { } } }\nwonders = { }\ncategory = { group = { longbow = { siege = 1 "
       "} } }\n",
       {{0}},
       1,
       "unknown lhs in advance file",
       0},
      {"category = 3\ncategory = { group = { longbow = { siege = 1 } } }\n", {}, 1, "unknown lhs in advance file", 0},
      // In a category, a group and an advance the word's block goes whole; its "}" ends nothing.
      {"category = { wonders = { a = { } } group = { longbow = { siege = 1 } } }\n",
       {{1}},
       1,
       "unknown lhs in advance file",
       1},
      {"category = { group = { wonders = { a = b } longbow = { siege = 1 } } }\n",
       {{1}},
       1,
       "unknown lhs in advance file",
       1},
      {"category = { group = { longbow = { wonders = { siege = 3 } siege = 1 } shortbow = { } } }\n",
       {{1, 0}},
       1,
       "unknown lhs in trait file",
       1},
      {"category = { group = { longbow = { lasting_effects = { wonders = { siege = 3 } } siege = 1 } } }\n",
       {{1}},
       1,
       "unknown lhs in CModifier",
       1},
      // A record's unknown key ends the record, not the advance.
      {"category = { group = { longbow = { weapon = { spear = 3 attack = { } } siege = 1 } } }\n",
       {{1}},
       1,
       "unknown lhs in advances file (weapon)",
       1},
      // A sixth advance is not a member and its block is not read.
      {"category = { group = { shortbow = { } arbalest = { } mace = { } pike = { } lance = { } longbow = { siege = 1 } "
       "cows = { } } }\n",
       {{0, 9, 27, 36, 37}},
       2,
       "more than five advances in advance group",
       0},
      // The end of input ends every block.
      {"category = { group = { longbow = { siege = 1 weapon = { attack = {", {{1}}, 0, "", 1},
      {"} category = { group = { longbow = { siege = 1 } } }\n", {{1}}, 0, "", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    NullPlatformMessageBox().ResetRecord();
    // No groups are freed between the cases; each load has to drop those of the case before.
    LoadFile(c.file);
    EXPECT_EQ(Members(), c.members);
    // The case with seven advances reports twice, once for each one past the fifth. A stray
    // closing brace at the top of a file is passed over without a report.
    EXPECT_EQ(Reports(), c.reports);
    if (c.reports) {
      EXPECT_TRUE(Reported(c.text)) << NullPlatformMessageBox().LastText();
    }
    EXPECT_EQ(GetAdvance(1)->GetSiege(), c.longbowSiege);
  }
}

TEST_F(Advances, AnAdvanceInTwoGroupsKeepsTheLastOne) {
  LoadFile(
      "category = { id = 0 group = { id = 3 mace = { siege = 1 } } }\n"
      "category = { id = 1 group = { id = 7 mace = { weapon = { } } } }\n");
  // Both groups list mace, but its one record holds the ids of the group read last. Siege 1 stays
  // from the first block because the second gives none, and an empty weapon block is enough to
  // create a weapon.
  EXPECT_EQ(Members(), (std::vector<std::vector<int32_t>>{{27}, {27}}));
  EXPECT_EQ(GetAdvance(27)->GetGroup(), 7);
  EXPECT_EQ(GetAdvance(27)->GetCategory(), 1);
  EXPECT_EQ(GetAdvance(27)->GetSiege(), 1.0f);
  EXPECT_NE(GetAdvance(27)->GetWeapon(), nullptr);
}

TEST_F(Advances, SetKeepsAdvanceIInBitIOfItsWord) {
  CAdvanceSet set = SetOf({149});
  // 149 = 4 x 32 + 21, hence bit 21 of word 4.
  EXPECT_EQ(set.GetWord(4), 1u << 21);
  for (int32_t word = 0; word < 4; ++word) EXPECT_EQ(set.GetWord(word), 0u) << word;
  // 31 and 32 lie on either side of a word boundary: the last bit of word 0 and the first of word
  // 1.
  set.Add(31);
  set.Add(32);
  EXPECT_EQ(set.GetWord(0), 1u << 31);
  EXPECT_EQ(set.GetWord(1), 1u);
  set.Remove(149);
  EXPECT_EQ(set.GetWord(4), 0u);
  EXPECT_EQ(set.GetWord(0), 1u << 31);
  // Word 4 has room for 128 to 159, but 150 and above are no advances; Add must ignore them rather
  // than set bits 22 and 31.
  set.Add(150);
  set.Add(159);
  EXPECT_EQ(set.GetWord(4), 0u);
  // Advance 140 lies in word 4 and the others in word 0, so the comparison has to go beyond the
  // first word.
  EXPECT_TRUE(SetOf({1, 2, 140}).ContainsAll(SetOf({2, 140})));
  EXPECT_FALSE(SetOf({1, 2}).ContainsAll(SetOf({2, 140})));
}

TEST_F(Advances, SetBlockWritesKnownAdvancesAndReadsOnlyYes) {
  // The set is filled out of order, yet the block lists its advances by rising index. The caller
  // owns the node and deletes it.
  CSaveBlockNode* block = SetOf({149, 0, 45}).Write();
  EXPECT_EQ(PrintNode(dir, *block), "{ shortbow = yes hill_fort = yes critical_thinking = yes } ");
  delete block;

  const struct {
    const char* block;  // after its "{"
    std::vector<int32_t> want;
    int answer;
    int reports;
  } cases[] = {
      {"shortbow = yes hill_fort = yes critical_thinking = yes }", {0, 3, 45, 149}, 0, 0},
      {"shortbow = no longbow = 1 }", {3}, 0, 0},  // no value but yes adds, and none clears
      {"gold = yes wonders = { pike = yes } pike = yes }", {3, 36}, 0, 2},
      {"pike = { longbow = yes } mace = yes", {3, 27}, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    NullPlatformMessageBox().ResetRecord();
    auto parser = ParserOver(dir, std::string(c.block) + "\n");
    // The set already holds advance 3, and it is still there after each case: Read adds to a set
    // and does not clear it first.
    CAdvanceSet set = SetOf({3});
    // In the last case the block given to pike is skipped, so the longbow inside it is not added.
    // Mace is kept although the input then ends and the answer is -1.
    EXPECT_EQ(set.Read(*parser), c.answer);
    CAdvanceSet want;
    for (int32_t i : c.want) want.Add(i);
    for (int32_t word = 0; word < CAdvanceSet::WordCount; ++word) EXPECT_EQ(set.GetWord(word), want.GetWord(word));
    EXPECT_EQ(Reports(), c.reports);
    if (c.reports) {
      EXPECT_TRUE(Reported("(Unknown )"));
    }
  }
}

TEST_F(Advances, NextGroupPositionIsOnePastTheFurthestKnownMember) {
  LoadFile(
      "category = { id = 0 group = { id = 4 shortbow = { } longbow = { } composite_longbow = { } "
      "reinforced_longbow = { } marksman_longbow = { } } }\n");
  // The answer is the highest known position plus one, at most 4. Advances 0 and 3 give 3 + 1 = 4
  // despite the gap between them; advance 4 would give 5 and is held at 4. With no member known,
  // or for a group that does not exist, the answer is 1, the same as when just the first is known.
  const struct {
    CAdvanceSet known;
    int32_t group;
    int32_t want;
  } cases[] = {
      {SetOf({0, 3}), 4, 4}, {SetOf({4}), 4, 4},       {SetOf({}), 4, 1},     {SetOf({0}), 4, 1},
      {SetOf({1}), 4, 2},    {SetOf({0, 1, 2}), 4, 3}, {SetOf({0, 3}), 9, 1}, {SetOf({5, 6}), 4, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.known.GetNextGroupPosition(c.group), c.want);
}

TEST_F(Advances, TooltipListsCombatLinesImprovementsAndThenTheSiege) {
  LoadTexts(dir, {{"TTYPE_PIKEMEN", "Pikes"},
                  {"ADV_ATTACK", "attack"},
                  {"ADV_ATTACKMUL", "%s vs"},
                  {"ADV_DEFENCE", "defence"},
                  {"ADV_IMPR", "Allows"},
                  {"ADV_SIEGE", "Siege"},
                  {"ADV_GROUP_NAME_4", "Bows"},
                  {"GOLD_BONUS", "Gold"},
                  {"PIKE_NAME", "Pike"},
                  {"PIKE_DESC", "Long spears"}});
  LoadFile(
      "category = { id = 0 group = { id = 4 pike = { siege = 2 armor = { defence = { pikemen = 1 } } "
      "lasting_effects = { percentage_score = { gold = 1.1 } } weapon = { attack = { pikemen = 3 } } } "
      "mace = { siege = 0 } longbow = { } } }\n");
  // The name is looked up under a key that ends in the group's id, here 4.
  EXPECT_STREQ(FindAdvanceGroup(4)->GetName(), "Bows");
  EXPECT_STREQ(GetAdvance(36)->GetName(), "Pike");
  EXPECT_STREQ(GetAdvance(36)->GetDescription(), "Long spears");

  std::vector<int32_t> asked;
  // Stands in for the improvement list: it notes which advance was asked about and passes two
  // names to the visitor for advances 36 and 1, none for 27.
  MapHooks().forEachImprovementRequiring = [&](int32_t advance, const std::function<void(const char*)>& visit) {
    asked.push_back(advance);
    if (advance == 36 || advance == 1) {
      visit("Barracks");
      visit("Armoury");
    }
  };
  // The lines follow a fixed order, not the file's, where siege came first and the weapon last.
  // The gold factor 1.1 is shown as the 10 percent above 1.
  EXPECT_EQ(GetAdvance(36)->GetInfoText(),
            "Pikes attack +3\nPikes defence +1\nGold +10\\%\nAllows: Barracks\nAllows: Armoury\nSiege +2\n");
  EXPECT_EQ(GetAdvance(27)->GetInfoText(), "");  // siege 0: no line
  EXPECT_EQ(GetAdvance(1)->GetInfoText(), "Allows: Barracks\nAllows: Armoury\n");
  // The hook is called once for each info text, also for mace, which ends up with no lines.
  EXPECT_EQ(asked, (std::vector<int32_t>{36, 27, 1}));
  MapHooks().forEachImprovementRequiring = nullptr;
  // Without a hook the text just lacks the improvement lines; the others stay as they were.
  EXPECT_EQ(GetAdvance(36)->GetInfoText(), "Pikes attack +3\nPikes defence +1\nGold +10\\%\nSiege +2\n");
  UnloadTexts(dir);
}

}  // namespace advance_test
}  // namespace

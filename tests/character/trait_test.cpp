/*
 * Checks the trait keywords, the flags and sums of CTraitSet, and the trait table that LoadTraits
 * fills from script text. The table tests share one path: LoadFile writes the text into a
 * temporary folder and loads it, GetTrait shows the definitions, and sets made by SetOf sum over
 * them. Table and message box record both outlive a test object, so the fixture clears them, and a
 * test that counts reports over several loads resets the record in between. Ids stand as plain
 * numbers: 0 is chaste, 1 lustful, 15 proud, 25 coward, 45 bastard.
 */
#include "character/trait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/keyword_ids.h"
#include "core/text_database.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/script_files.h"
#include "support/texts.h"

namespace {
namespace trait_test {

namespace {

// The teardown frees the table even when an assertion has ended the test early, so the next test
// starts without traits.
class Traits : public testing::Test {
protected:
  void SetUp() override { NullPlatformMessageBox().ResetRecord(); }
  void TearDown() override {
    FreeTraits();
    NullPlatformMessageBox().ResetRecord();
  }

  // Loads the trait table from this text as db\traits.txt.
  void LoadFile(const std::string& text) {
    EnsureKeywordDictionary();
    dir.Write("db/traits.txt", text);
    LoadTraits();
  }
  // The text must bring its own opening brace, which is checked and consumed here because ReadItem
  // starts after it.
  std::unique_ptr<CParser> InsideBlock(const std::string& text) {
    auto parser = ParserOver(dir, text + "\n");
    EXPECT_EQ(parser->Lexer().PeekToken().id, TOKEN_OPEN_BRACE);
    parser->Lexer().NextToken();
    return parser;
  }
  // Write returns a new tree that belongs to the caller, so it is deleted once its text is taken.
  std::string Printed(const CTraitSet& set) {
    CSaveNode* block = set.Write();
    const std::string text = PrintNode(dir, *block);
    delete block;
    return text;
  }

  TempDir dir;
};

// Add ignores a repeated id and an id that names no trait, so the list may hold either.
CTraitSet SetOf(std::initializer_list<uint32_t> ids) {
  CTraitSet set;
  for (uint32_t id : ids) set.Add(id);
  return set;
}

}  // namespace

// Ids run from 0 to 93. A word that names no trait, be it a keyword of another kind such as
// martial or plain text, gives 94, one past the end.
TEST_F(Traits, KeywordsMapToFixedIds) {
  const struct {
    uint32_t keyword;
    uint32_t trait;
  } cases[] = {
      {KW_CHASTE, 0},          {KW_LUSTFUL, 1},       {KW_COWARD, 25},  {KW_HERETIC, 27},
      {KW_PLAGUEINFESTED, 29}, {KW_CLUBFOOTED, 37},   {KW_BASTARD, 45}, {KW_MIDAS_TOUCHED, 68},
      {KW_FOSTERLING, 72},     {KW_REALM_DURESS, 73}, {KW_EMPEROR, 77}, {KW_BLIND, 78},
      {KW_SUNNI, 85},          {KW_SHIITE, 86},       {KW_SHY, 87},     {KW_USER_DEFINED_C, 93},
      {KW_HAS_FOSTERLING, 94}, {KW_YES, 94},          {KW_MARTIAL, 94}, {TOKEN_TEXT, 94},
  };
  for (const auto& c : cases) EXPECT_EQ(TraitFromKeyword(c.keyword), c.trait) << c.keyword;
  // Going there and back for each id also shows that no two traits share a keyword.
  for (uint32_t id = 0; id < TraitCount; ++id) EXPECT_EQ(TraitFromKeyword(TraitToKeyword(id)), id);
  EXPECT_EQ(TraitToKeyword(TraitCount), 0u);
}

// A trait is set only when its value is the word yes; the value no, or a whole block, leaves it
// out without a report.
TEST_F(Traits, SetBlockSetsOnlyByYes) {
  const struct {
    const char* block;  // after its "{"
    std::vector<uint32_t> want;
    int reports;
  } cases[] = {
      {"chaste = no }", {}, 0},
      {"chaste = yes chaste = yes }", {0}, 0},
      {"energetic = yes chaste = yes }", {0, 2}, 0},
      {"nonsense = yes lazy = yes }", {3}, 1},  // reported, reading goes on
      {"lazy = { a = b } proud = yes }", {15}, 0},
      {"gold = yes cruel = yes", {13}, 1},  // the end of input closes the block
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    // Reset for each case, so that the count below belongs to this block alone.
    NullPlatformMessageBox().ResetRecord();
    auto parser = ParserOver(dir, std::string(c.block) + "\n");
    CTraitSet set;
    EXPECT_EQ(set.ReadItem(*parser), 0);
    // The closing brace must be consumed too, or the caller would meet it as its next token. In
    // the lazy case the inner brace must not end the set, else proud would be lost.
    EXPECT_EQ(parser->Lexer().PeekToken().id, TOKEN_END);
    for (uint32_t id = 0; id < TraitCount; ++id)
      EXPECT_EQ(set.Has(id), std::find(c.want.begin(), c.want.end(), id) != c.want.end()) << id;
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), c.reports);
    if (c.reports) {
      EXPECT_NE(NullPlatformMessageBox().LastText().find("Unknown trait type"), std::string::npos);
    }
  }
}

TEST_F(Traits, SetWritesItsTraitsInIdOrderAndReadsBack) {
  // Added as 2 then 0, written as 0 then 2.
  EXPECT_EQ(Printed(SetOf({2, 0})), "{ chaste = yes energetic = yes } ");
  EXPECT_EQ(Printed(CTraitSet()), "{ } ");

  const CTraitSet all = SetOf({0, 29, 37, 77, 93});
  auto parser = InsideBlock(Printed(all));
  CTraitSet back;
  back.ReadItem(*parser);
  for (uint32_t id = 0; id < TraitCount; ++id) EXPECT_EQ(back.Has(id), all.Has(id)) << id;

  CTraitSet set = SetOf({94, 1000, uint32_t(-1)});  // no such traits
  EXPECT_TRUE(set.IsEmpty());
  set.Add(5);
  set.Remove(94);
  set.Remove(5);
  EXPECT_TRUE(set.IsEmpty());
  EXPECT_FALSE(set.Has(94));
}

// Each trait alone: the set holds that one and no neighbour, whichever side of a word of flags it lies.
TEST_F(Traits, EachTraitIsHeldAloneAndLeavesAlone) {
  // 63 and 64 lie on either side of the end of a 64-bit word, and 93 is the last id.
  for (uint32_t id : {0u, 1u, 62u, 63u, 64u, 65u, 72u, 92u, 93u}) {
    CTraitSet set = SetOf({id});
    for (uint32_t other = 0; other < TraitCount; ++other) EXPECT_EQ(set.Has(other), other == id) << id << " " << other;
    // Copied before the removal, to show that the copy keeps flags of its own.
    const CTraitSet copy = set;
    set.Remove(id);
    EXPECT_TRUE(set.IsEmpty()) << id;
    EXPECT_FALSE(set.Has(id)) << id;
    EXPECT_TRUE(copy.Has(id)) << id;
  }
  CTraitSet full;
  for (uint32_t id = 0; id < TraitCount; ++id) full.Add(id);
  full.Remove(63);
  full.Remove(64);
  for (uint32_t id = 0; id < TraitCount; ++id) EXPECT_EQ(full.Has(id), id != 63 && id != 64) << id;
  EXPECT_EQ(full.GetCount(), TraitCount - 2);
}

// The blocks are not in id order, and chaste names lustful before lustful is defined. The words
// nothing and colour are there to be reported; colour holds a block of bare numbers that must be
// skipped whole for opinion_of = 60 to be read.
constexpr const char* Definitions =
    "chaste = {\n"
    "    antithesis = { lustful = yes }\n"
    "    terminates = { bastard = yes }\n"
    "    opinion = { lustful = -10 chaste = 4 nothing = 3 }\n"
    "    opinion_of = 5\n"
    "    attributes = { fertility = -1 diplomacy = 1 }\n"
    "    periodic_score = { piety = 1.5 }\n"
    "}\n"
    "lustful = { opinion = { chaste = -20 } opinion_of = -2 attributes = { fertility = 2 } }\n"
    "coward = { attributes = { martial = -5 } periodic_score = { prestige = -0.5 gold = 1 } }\n"
    "proud = { colour = { 1 2 3 } opinion_of = 60 }\n";

TEST_F(Traits, FileFillsTheDefinitions) {
  LoadFile(Definitions);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 2);  // "nothing" and "colour"
  const CTrait* chaste = GetTrait(0);
  ASSERT_NE(chaste, nullptr);
  EXPECT_EQ(chaste->GetId(), 0u);
  EXPECT_TRUE(chaste->antithesis.Has(1));
  EXPECT_TRUE(chaste->terminates.Has(45));
  EXPECT_FALSE(chaste->antithesis.Has(45));
  // The opinion array is indexed by the id of the other trait: chaste thinks -10 of lustful (1)
  // and 4 of its own kind (0).
  EXPECT_FLOAT_EQ(chaste->opinion[1], -10);
  EXPECT_FLOAT_EQ(chaste->opinion[0], 4);
  EXPECT_FLOAT_EQ(chaste->opinionOf, 5);
  EXPECT_EQ(chaste->attributes.GetFertility(), -1);
  EXPECT_FLOAT_EQ(chaste->periodicScore.GetPiety(), 1.5f);
  EXPECT_EQ(GetTrait(25)->GetId(), 25u);
  EXPECT_EQ(GetTrait(25)->attributes.GetMartial(), -5);
  EXPECT_FLOAT_EQ(GetTrait(15)->opinionOf, 60);  // read on after the unknown block
  // A trait the file leaves out adds nothing.
  EXPECT_TRUE(GetTrait(2)->antithesis.IsEmpty());
  EXPECT_EQ(GetTrait(2)->attributes.GetMartial(), 0);

  // One past the end and the largest id both give null, as does a valid id once the table is
  // freed.
  EXPECT_EQ(GetTrait(TraitCount), nullptr);
  EXPECT_EQ(GetTrait(uint32_t(-1)), nullptr);
  FreeTraits();
  EXPECT_EQ(GetTrait(0), nullptr);
}

TEST_F(Traits, SumsOverTheSetTraits) {
  LoadFile(Definitions);
  const CTraitSet chaste = SetOf({0});
  const CTraitSet both = SetOf({0, 1});
  const CTraitSet coward = SetOf({25});

  // 5 for chaste and -2 for lustful make 3.
  EXPECT_FLOAT_EQ(both.GetBaseOpinionSum(), 3);
  EXPECT_FLOAT_EQ(CTraitSet().GetBaseOpinionSum(), 0);
  // The sum has a direction: it adds what each trait of the set thinks of each trait in the
  // argument. Chaste towards both gives 4 - 10 = -6, while both towards chaste gives 4 - 20 = -16.
  EXPECT_FLOAT_EQ(chaste.GetOpinionSum(both), 4 - 10);
  EXPECT_FLOAT_EQ(both.GetOpinionSum(chaste), 4 - 20);
  // Four pairs, of which lustful towards itself has no entry in the file and adds 0.
  EXPECT_FLOAT_EQ(both.GetOpinionSum(both), 4 - 10 - 20);
  EXPECT_FLOAT_EQ(CTraitSet().GetOpinionSum(both), 0);

  const CAttributes modifiers = SetOf({0, 1, 25}).GetAttributeModifiers();
  // Chaste takes 1 from fertility and lustful adds 2, which leaves 1.
  EXPECT_EQ(modifiers.GetFertility(), 1);
  EXPECT_EQ(modifiers.GetDiplomacy(), 1);
  EXPECT_EQ(modifiers.GetMartial(), -5);

  const CScoreTriple score = SetOf({0, 25}).GetPeriodicScore();
  EXPECT_FLOAT_EQ(score.GetGold(), 1);
  EXPECT_FLOAT_EQ(score.GetPrestige(), -0.5f);
  EXPECT_FLOAT_EQ(score.GetPiety(), 1.5f);

  // Effective attributes are the base plus the modifiers, clamped; the base is untouched.
  const CAttributes base(3, 2, 2, 2, 2, 2);
  // 3 - 5 = -2, which the clamp raises to 0. Sum returns a new object, so base keeps its 3.
  CAttributes effective = base.Sum(coward.GetAttributeModifiers());
  effective.ClampAtZero();
  EXPECT_EQ(effective.GetMartial(), 0);
  EXPECT_EQ(base.GetMartial(), 3);

  // Without a table every sum is nothing.
  FreeTraits();
  EXPECT_FLOAT_EQ(both.GetOpinionSum(both), 0);
  EXPECT_EQ(coward.GetAttributeModifiers().GetMartial(), 0);
}

// However a set was built, its sums run over its traits in id order: the same floats, bit for bit.
TEST_F(Traits, SetsBuiltInAnyOrderSumAlike) {
  LoadFile(Definitions);
  // The second 1 must not be stored twice: one Remove has to take the trait out entirely, and the
  // later Add puts it back once.
  CTraitSet shuffled = SetOf({25, 1, 0, 1});
  shuffled.Remove(1);
  shuffled.Remove(7);    // not in the set
  shuffled.Remove(500);  // no trait
  shuffled.Add(500);
  shuffled.Add(1);
  const CTraitSet sorted = SetOf({0, 1, 25});
  const CTraitSet chaste = SetOf({0});
  EXPECT_EQ(Printed(shuffled), Printed(sorted));
  // Compared with EXPECT_EQ rather than EXPECT_FLOAT_EQ, as the sums must match exactly and not
  // just nearly.
  EXPECT_EQ(shuffled.GetBaseOpinionSum(), sorted.GetBaseOpinionSum());
  EXPECT_EQ(shuffled.GetOpinionSum(chaste), sorted.GetOpinionSum(chaste));
  EXPECT_EQ(chaste.GetOpinionSum(shuffled), chaste.GetOpinionSum(sorted));
  EXPECT_EQ(shuffled.GetAttributeModifiers().GetMartial(), sorted.GetAttributeModifiers().GetMartial());
  for (uint32_t id : {0u, 1u, 25u}) {
    EXPECT_TRUE(shuffled.Has(id));
    shuffled.Remove(id);
    EXPECT_FALSE(shuffled.Has(id));
  }
  EXPECT_TRUE(shuffled.IsEmpty());
  EXPECT_EQ(shuffled.GetBaseOpinionSum(), 0.0f);
}

TEST_F(Traits, FileErrors) {
  // An unknown word at the top stops the file; what came before stays.
  LoadFile("coward = { attributes = { martial = -5 } }\nrubbish = { }\nproud = { opinion_of = 60 }\n");
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("unknown lhs in trait file"), std::string::npos);
  EXPECT_EQ(GetTrait(25)->attributes.GetMartial(), -5);
  // Proud stands after the unknown word, so it is not read and keeps the default of 0.
  EXPECT_FLOAT_EQ(GetTrait(15)->opinionOf, 0);

  // An unknown key inside a trait goes alone; a bad attribute key loses the rest of that block only.
  NullPlatformMessageBox().ResetRecord();
  LoadFile(
      "coward = { valour = 3 attributes = { martial = -5 gold = 1 health = 4 } opinion_of = 7 }\n"
      "proud = { opinion_of = 60 }\n");
  // One report is for valour, the other for gold, which is no attribute. Martial, read before
  // gold, stays at -5; health after it is lost; opinion_of, outside the attributes block, is read
  // as usual.
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 2);
  EXPECT_EQ(GetTrait(25)->attributes.GetMartial(), -5);
  EXPECT_EQ(GetTrait(25)->attributes.GetHealth(), 0);
  EXPECT_FLOAT_EQ(GetTrait(25)->opinionOf, 7);
  EXPECT_FLOAT_EQ(GetTrait(15)->opinionOf, 60);

  // Reloading starts afresh; a block left open ends with the file.
  NullPlatformMessageBox().ResetRecord();
  LoadFile("proud = { opinion = { chaste = 2 ");
  // The text ends inside two open blocks, which is accepted without a report, and the opinion read
  // so far is kept. Coward's -5 from the load before is gone.
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
  EXPECT_EQ(GetTrait(25)->attributes.GetMartial(), 0);
  EXPECT_FLOAT_EQ(GetTrait(15)->opinion[0], 2);
}

TEST_F(Traits, TextsUseTheTraitsKeyName) {
  // The text key can split words that the script keyword joins: plagueinfested finds
  // TRAIT_NAME_PLAGUE_INFESTED. The 300 characters must come back uncut, and a trait without a
  // text answers UnknownText.
  LoadTexts(dir, {{"TRAIT_NAME_CHASTE", "Chaste"},
                  {"TRAIT_NAME_PLAGUE_INFESTED", "Plague-infested"},
                  {"TRAIT_DESC_CLUB_FOOTED", std::string(300, 'c')}});
  LoadFile("chaste = { }\nplagueinfested = { }\nclubfooted = { }\n");
  EXPECT_STREQ(GetTrait(0)->GetNameText(), "Chaste");
  EXPECT_STREQ(GetTrait(29)->GetNameText(), "Plague-infested");
  EXPECT_EQ(GetTrait(37)->GetDescText(), std::string(300, 'c'));
  EXPECT_EQ(GetTrait(0)->GetDescText(), CTextDatabase::UnknownText);
  EXPECT_EQ(GetTrait(0)->Write(), nullptr);
  UnloadTexts(dir);
}

// Whole opinions may be summed trait by trait in any order (the month's relation drift does): a set's
// opinion rows summed over the other set's traits give GetOpinionSum bit for bit. A fraction or an
// opinion beyond 1024 either way makes the order matter again.
TEST_F(Traits, OpinionRowsSumAlikeOnlyWhenWhole) {
  EXPECT_TRUE(CTraitSet::OpinionSumsAreWhole()) << "no table, no sums";
  LoadFile(Definitions);
  // Whole floats add exactly while they stay within 16777216. With 94 traits on each side and
  // opinions of at most 1024, a sum reaches at most 94 * 94 * 1024 = 9048064, so no order of
  // adding can round.
  ASSERT_TRUE(CTraitSet::OpinionSumsAreWhole());
  const CTraitSet sets[] = {CTraitSet(), SetOf({0}), SetOf({1}), SetOf({0, 1}), SetOf({0, 1, 25})};
  for (const CTraitSet& ours : sets) {
    // AddOpinionRows adds to what is there, so the rows start at zero. For the set {0, 1}, rows[0]
    // becomes 4 - 20 = -16 and rows[1] becomes -10; one filling then serves for each of the other
    // sets.
    float rows[TraitCount] = {};
    ours.AddOpinionRows(rows);
    for (const CTraitSet& theirs : sets) {
      float sum = 0.0f;
      for (uint32_t b = 0; b < theirs.GetCount(); ++b) sum += rows[theirs.GetIds()[b]];
      EXPECT_EQ(sum, ours.GetOpinionSum(theirs));
      EXPECT_EQ(ours.GetOpinionSum(theirs),
                CTraitSet::GetOpinionSum(ours.GetIds(), ours.GetCount(), theirs.GetIds(), theirs.GetCount()));
    }
  }
  // Two fractions, then one value past the limit on each side. Even -0.5, which a float holds
  // exactly, counts as not whole.
  for (const char* opinion : {"0.1", "-0.5", "1025", "-2000"}) {
    SCOPED_TRACE(opinion);
    FreeTraits();
    LoadFile(std::string("chaste = { opinion = { lustful = ") + opinion + " } }\n");
    EXPECT_FALSE(CTraitSet::OpinionSumsAreWhole());
  }
}

}  // namespace trait_test
}  // namespace

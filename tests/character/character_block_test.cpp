// The character block: what the writer writes under which conditions, and how the reader reads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "character/character.h"
#include "character/people_world.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "support/script_files.h"

namespace {
namespace character_block_test {

namespace {

constexpr uint32_t FRAN = 1278;

// The tests go through printed text in both directions: Printed and Keys show what the writer
// wrote, and Read gives a hand-written block body to the reader. Only the tags FRAN and NONE are
// known here.
class CharacterBlocks : public PeopleWorld {
protected:
  CharacterBlocks() {
    SetTagToIdHook([](const char* tag) -> uint32_t {
      if (std::strcmp(tag, "FRAN") == 0) return FRAN;
      if (std::strcmp(tag, "NONE") == 0) return NoneCountryId;
      return 0;
    });
    SetIdToTagHook([](uint32_t id) -> const char* {
      return id == FRAN ? "FRAN" : id == NoneCountryId ? "NONE" : nullptr;
    });
  }
  ~CharacterBlocks() override {
    // The hooks are global and would otherwise stay in force for later tests.
    SetTagToIdHook(nullptr);
    SetIdToTagHook(nullptr);
  }

  std::string Printed(const CCharacter& c) {
    // Write hands over a new node, which the caller has to delete.
    CSaveNode* block = c.Write();
    const std::string text = PrintNode(dir, *block);
    delete block;
    return text;
  }
  // The keys of the printed block, in order (first words after "{" or a value).
  std::vector<std::string> Keys(const CCharacter& c) {
    std::vector<std::string> keys;
    const std::string text = Printed(c);
    // Each " = " marks a key, and the key is the word that ends there. Inner keys count too: "id =
    // { type = 10 id = 5 }" gives id, type, id. A quoted value containing " = " would be taken for
    // a key, so the tests use none.
    for (size_t at = text.find(" = "); at != std::string::npos; at = text.find(" = ", at + 3)) {
      size_t start = text.find_last_of(" \t\n{", at - 1);
      // With no separator before it, the key starts the text.
      start = start == std::string::npos ? 0 : start + 1;
      keys.push_back(text.substr(start, at - start));
    }
    return keys;
  }
  static std::string Joined(const std::vector<std::string>& keys) {
    std::string text;
    for (const std::string& key : keys) text += (text.empty() ? "" : " ") + key;
    return text;
  }
  static bool Has(const std::vector<std::string>& keys, const char* key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
  }
  // A fresh character reads the block body; the reader's answer.
  int Read(CCharacter& c, const std::string& body) {
    auto parser = ParserOver(dir, "character = {" + body + "}\nnext = 1\n");
    // Reads up to the character key, so that Read starts at the block. The statement after the
    // block gives the parser something to stop at.
    parser->ReadStatement();
    return c.Read(*parser);
  }

  TempDir dir;
};

}  // namespace

TEST_F(CharacterBlocks, TheWriterWritesEachKeyUnderItsCondition) {
  CCharacter* c = Person(5, FRAN);
  c->SetName("Aubert");
  c->birthDate = CDate(3, 2, 1070);
  // A plain courtier: none of the conditional keys.
  EXPECT_EQ(Joined(Keys(*c)), "id type id dyn tag name date gender religion culture attributes traits dna");
  EXPECT_NE(Printed(*c).find("tag = FRAN"), std::string::npos);

  CCharacter* father = Person(6);
  // The father exists, so his handle is written; a handle that finds nobody is not.
  c->father = father->GetId();
  c->mother = CObjectId(10, 404);  // resolves to nobody: left out
  c->homeProvince = 101;
  c->status = 1;
  c->deathDate = today;
  c->impregnationDate = CDate(1, 1, 1099);
  c->childsFather = father->GetId();
  // Only the part that is not zero is written, so score is followed by prestige alone.
  c->score = CScoreTriple(0, 1.5f, 0);
  c->loyalty = 0.5f;
  // Position 0 is a real value and is written; the default, which is left out, is 1.
  c->courtPosition = 0;
  EXPECT_EQ(Joined(Keys(*c)),
            "id type id dyn tag name home status date gender religion culture deathdate impregnationdate childs_father "
            "type id score prestige attributes traits father type id loyalty court dna");
  const auto keys = Keys(*c);
  for (const char* key :
       {"home", "status", "deathdate", "impregnationdate", "childs_father", "score", "father", "loyalty", "court"})
    EXPECT_TRUE(Has(keys, key)) << key;
  EXPECT_FALSE(Has(keys, "mother"));
  const std::string text = Printed(*c);
  // The writer puts the pregnancy's date before the father of the child.
  EXPECT_LT(text.find("impregnationdate"), text.find("childs_father"));
  EXPECT_NE(text.find("court = 0"), std::string::npos);

  // Loyalty 1.0 is written for a ruler only; the court position 1 never.
  c->loyalty = 1.0f;
  c->courtPosition = 1;
  EXPECT_FALSE(Has(Keys(*c), "loyalty"));
  EXPECT_FALSE(Has(Keys(*c), "court"));
  CCharacter* king = Ruler(7, FRAN);
  EXPECT_TRUE(Has(Keys(*king), "loyalty"));
  // A character of no country is written as NONE's; a living one without a death date.
  CCharacter* drifter = Person(8);
  EXPECT_NE(Printed(*drifter).find("tag = NONE"), std::string::npos);
  EXPECT_FALSE(Has(Keys(*drifter), "deathdate"));
}

TEST_F(CharacterBlocks, TheReaderTakesAliasesAndItsOwnForms) {
  CCharacter c;
  EXPECT_EQ(Read(c,
                 " id = { type = 10 id = 12 } dynasty = { type = 12 id = 3 } country = FRAN name = Gervin"
                 " location = 105 birthdate = { year = 1060 month = march day = 4 } gender = woman"
                 " religion = orthodox culture = norman nickname = \"the Tall\" attributes = \"3.4.5.6.7.8\""
                 " dna = \"0102\" loyalty = 0.25 court = 4 status = no"),
            0);
  // Reading the id also registers the character, so he can be found by his handle.
  EXPECT_EQ(CCharacter::FromObjectId(CObjectId(10, 12)), &c);
  EXPECT_EQ(c.dynasty, CObjectId(12, 3));
  EXPECT_EQ(c.GetCountryIndex(), FRAN);
  EXPECT_STREQ(c.GetName(), "Gervin");
  EXPECT_EQ(c.homeProvince, 105u);
  // A month given by name counts from 0, so march is 2; the day is taken as written.
  EXPECT_EQ(c.birthDate, CDate(4, 2, 1060));
  EXPECT_EQ(c.female, 1u) << "any word but male";
  EXPECT_EQ(c.religion, 1u);
  EXPECT_EQ(c.culture, 17u);
  const CAttributes& a = c.baseAttributes;
  EXPECT_EQ(a.GetMartial(), 3);
  EXPECT_EQ(a.GetStewardship(), 6);
  EXPECT_EQ(a.GetFertility(), 7);
  // In the dotted text fertility comes fifth and health sixth, while the CAttributes constructor
  // takes fertility last.
  EXPECT_EQ(a.GetHealth(), 8);
  // A short dna is filled up to 14 characters, and the longer one below is cut to its first 14.
  EXPECT_STREQ(c.GetDna(), "01023567890123");
  EXPECT_EQ(c.loyalty, 0.25f);
  EXPECT_EQ(c.courtPosition, 4u);
  EXPECT_EQ(c.status, 1);
  EXPECT_EQ(c.GetAttributes().GetHealth(), 8) << "the effective attributes are made at the close";

  CCharacter d;
  EXPECT_EQ(Read(d,
                 " dyn = 7 tag = NONE date = \"10660314\" deathdate = \"10800000\" gender = male"
                 " attributes = { martial = 9 } dna = \"12345678901234567890123\" name = A name = B"),
            0);
  // A bare number is taken as a dynasty's id, and the kind 12 is added.
  EXPECT_EQ(d.dynasty, CObjectId(12, 7));
  // In the eight-digit form the month is taken as it stands: 03 stays 3, with no shift as for a
  // month's name.
  EXPECT_EQ(d.birthDate, CDate(14, 3, 1066));
  EXPECT_EQ(d.deathDate, CDate(0, 0, 1080));
  EXPECT_EQ(d.female, 0u);
  EXPECT_EQ(d.baseAttributes.GetMartial(), 9);
  EXPECT_STREQ(d.GetDna(), "12345678901234");
  // When a key is repeated, the last value holds.
  EXPECT_STREQ(d.GetName(), "B");
}

// Two degrees of failure: a value out of range is reported and skipped, the default stays and the
// answer is 0; an unknown key or a handle of the wrong kind ends the reading with -2.
TEST_F(CharacterBlocks, BadValuesAndKeysAreReported) {
  const struct {
    const char* body;
    const char* message;
    int answer;
  } cases[] = {
      {" name = X colour = red name = Y", "unknown lhs in scenario file (character)", -2},
      {" home = 1004", "illegal province id (character)", 0},
      {" location = -1", "illegal province id (character)", 0},
      {" court = 7", "illegal court position (character)", 0},
      // Only a character's handle finds him: the block is passed over.
      {" id = { type = 20 id = 8 } name = Y", "illegal character id (character)", -2},
      {" id = { type = 4 id = 8 } name = Y", "illegal character id (character)", -2},
      {" name = Z", nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    // The record outlives a row, so an old message could otherwise satisfy the next check.
    NullPlatformMessageBox().ResetRecord();
    CCharacter character;
    EXPECT_EQ(Read(character, c.body), c.answer);
    if (c.message) {
      EXPECT_NE(NullPlatformMessageBox().LastText().find(c.message), std::string::npos);
    } else {
      EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
    }
    // The refused values 1004, -1 and 7 must leave the defaults, 0 for the province and 1 for the
    // court position.
    EXPECT_EQ(character.homeProvince, 0u);
    EXPECT_EQ(character.courtPosition, 1u);
    EXPECT_STRNE(character.GetName(), "Y") << "nothing after the unknown key is read";
  }
}

TEST_F(CharacterBlocks, TheGameKeepsOnlyThoseBornByToday) {
  // Born today still counts; the comparison is made in whole days.
  const auto keep = [this](const CDate& birth) { return birth.ToDayNumber() <= today.ToDayNumber(); };
  auto read = [&](const std::string& text) {
    auto parser = ParserOver(dir, text);
    parser->ReadStatement();
    return ReadCharacterBlock(*parser, keep);
  };
  EXPECT_EQ(read("character = { id = { type = 10 id = 1 } date = { year = 1100 month = january day = 0 } }\n"), 0);
  // A character who is not kept is no error: the answer is 0, and only the count and the lookup
  // show that he is gone.
  EXPECT_EQ(read("character = { id = { type = 10 id = 2 } date = { year = 1100 month = january day = 1 } }\n"), 0);
  EXPECT_EQ(read("character = { id = { type = 10 id = 3 } rubbish = 1 }\n"), -2);
  ASSERT_EQ(AllCharacters()->characters.Count(), 1u);
  EXPECT_NE(CCharacter::FromObjectId(CObjectId(10, 1)), nullptr);
  EXPECT_EQ(CCharacter::FromObjectId(CObjectId(10, 2)), nullptr) << "born tomorrow: destroyed";
  EXPECT_EQ(CCharacter::FromObjectId(CObjectId(10, 3)), nullptr);
}

TEST_F(CharacterBlocks, AWrittenCharacterReadsBackToTheSameBytes) {
  CCharacter* father = Person(2);
  CCharacter* c = Person(1, FRAN, true);
  c->SetName("Aelis");
  c->father = father->GetId();
  c->birthDate = CDate(29, 11, 1080);
  c->deathDate = CDate(2, 0, 1099);
  c->culture = 16;
  c->religion = 3;
  c->baseAttributes = CAttributes(1, 2, 3, 4, 5, 6);
  c->traits.Add(45);
  c->score = CScoreTriple(1.25f, -3.0f, 7.5f);
  c->loyalty = 0.33f;
  c->courtPosition = 5;
  c->dynasty = CObjectId(12, 4);
  c->status = 1;
  // Printed before the character is deleted, since the text is all that is left of him.
  const std::string first = Printed(*c);
  EXPECT_NE(first.find("dna = \"01234567890123\""), std::string::npos) << "14 significant characters";

  auto parser = ParserOver(dir, "character = " + first);
  parser->ReadStatement();
  // He is taken off the list before he is deleted, or the list would keep a dead pointer. Both
  // must happen before the copy is read, because the copy takes the same handle.
  AllCharacters()->characters.Remove(c);
  delete c;
  CCharacter copy;
  EXPECT_EQ(copy.Read(*parser), 0);
  // Comparing the text covers every written key at once. The father has to be still alive here, or
  // his handle would be left out of the second text.
  EXPECT_EQ(Printed(copy), first);
}

TEST_F(CharacterBlocks, TheBuiltInRuler) {
  TempDir names;
  EXPECT_EQ(CreateBuiltInRuler() != nullptr, true);
  // Looked up by his fixed handle, which shows that he was registered and not merely made.
  CCharacter* ruler = CCharacter::FromObjectId(NoneRulerId);
  ASSERT_NE(ruler, nullptr);
  EXPECT_EQ(AllCharacters()->characters.GetTailNode()->element, ruler);
  // The origin and the home are separate fields: he comes from province 1 but lives in none.
  EXPECT_EQ(ruler->originProvince, 1u);
  EXPECT_EQ(ruler->homeProvince, 0u);
  EXPECT_EQ(ruler->female, 0u);
  EXPECT_EQ(ruler->religion, 0u);
  EXPECT_EQ(ruler->culture, 46u);
  EXPECT_TRUE(ruler->IsPlaceholder());
  EXPECT_TRUE(ruler->dynasty.IsNull()) << "no dynasty read";
}

}  // namespace character_block_test
}  // namespace

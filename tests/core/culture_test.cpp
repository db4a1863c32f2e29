/*
 * Checks the table of cultures and the list of religions: their numbers, script names, groups,
 * display names, and what they answer for unknown input. The lookups are free functions over fixed
 * data, while the display names need loaded language texts, which the CultureTexts fixture
 * provides. The last tests write script nodes, print them and parse the text again, to show that
 * saved values come back.
 */
#include "core/culture.h"

#include <gtest/gtest.h>

#include <string>

#include "core/keyword_ids.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/script_files.h"
#include "support/texts.h"

namespace {
namespace culture_test {

// The game's grouping and the export's are separate columns. CultureGroupName takes a culture
// index, not the number from CultureGroupOf: saxon (6) has game group 46, the same as norse, but
// the export name german.
TEST(Culture, RowsOfTheTable) {
  const struct {
    const char* name;
    int32_t index;
    int32_t group;
    const char* exportGroup;
    int32_t exportCulture;
    int32_t religion;
  } rows[] = {
      {"none", 0, 0, "none", 0, RELIGION_PAGAN},
      {"lappish", 1, 45, "ugric", 10, RELIGION_PAGAN},
      // The game groups saxon with the Norse, the export with the Germans.
      {"saxon", 6, 46, "german", 14, RELIGION_CATHOLIC},
      {"english", 9, 16, "anglosaxon", 9, RELIGION_CATHOLIC},
      {"persian", 35, 33, "persian", 35, RELIGION_MUSLIM},
      {"xceeujhis", 40, 40, "greek", 26, RELIGION_ORTHODOX},
      {"easternslavic", 42, 42, "ruthenian", 42, RELIGION_ORTHODOX},
      {"norse", 46, 46, "scandinavian", 46, RELIGION_PAGAN},
      {"hospitaler_knights", 49, 49, "italian", 21, RELIGION_CATHOLIC},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(CultureIndexByName(row.name), row.index);
    EXPECT_STREQ(CultureName(row.index), row.name);
    EXPECT_EQ(CultureGroupOf(row.index), row.group);
    EXPECT_STREQ(CultureGroupName(row.index), row.exportGroup);
    EXPECT_EQ(ExportCultureOf(row.index), row.exportCulture);
    EXPECT_EQ(DefaultReligionOf(row.index), row.religion);
  }
}

// If two rows shared a name, the search would give one index for both and one of them would fail
// here.
TEST(Culture, EveryNameLeadsBackToItsIndex) {
  for (int32_t i = 0; i < CultureCount; ++i) EXPECT_EQ(CultureIndexByName(CultureName(i)), i) << CultureName(i);
}

TEST(Culture, NamesAreFoundWithoutRegardToCase) {
  EXPECT_EQ(CultureIndexByName("Saxon"), 6);
  EXPECT_EQ(CultureIndexByName("SAXON"), 6);
  EXPECT_EQ(CultureIndexByName("XceeUJHIS"), 40);
  // The whole name must match, so saxo and saxons both miss. Index 0 is the answer for unknown
  // names and for none alike, so a caller cannot tell them apart.
  for (const char* unknown : {"byzantine", "saxons", "saxo", "", "none"}) EXPECT_EQ(CultureIndexByName(unknown), 0);
  EXPECT_EQ(CultureIndexByName(nullptr), 0);
}

TEST(Culture, IndicesOutsideTheTable) {
  for (int32_t outside : {-1, 50, 1000}) {
    SCOPED_TRACE(outside);
    EXPECT_STREQ(CultureName(outside), "none");
    EXPECT_EQ(CultureGroupOf(outside), 0);
    EXPECT_STREQ(CultureGroupName(outside), "none");
    // Here the index comes back unchanged, while the other lookups fall back to the values of
    // none.
    EXPECT_EQ(ExportCultureOf(outside), outside);
    EXPECT_EQ(DefaultReligionOf(outside), RELIGION_PAGAN);
    EXPECT_FALSE(IsEasternCulture(outside));
  }
}

TEST(Culture, EasternCulturesAreAbghazianToMongol) {
  // Both ends count: 29 to 36 makes eight cultures.
  for (int32_t i = 0; i < CultureCount; ++i) EXPECT_EQ(IsEasternCulture(i), i >= 29 && i <= 36) << i;
}

TEST(Religion, KeywordsBothWays) {
  // In the order of the religion numbers, 0 to 4, because the loop uses the number as the index.
  const uint32_t keywords[] = {KW_CATHOLIC, KW_ORTHODOX, KW_MUSLIM, KW_JEWISH, KW_PAGAN};
  for (int32_t religion = 0; religion < RELIGION_UNKNOWN; ++religion) {
    EXPECT_EQ(ReligionToKeyword(religion), keywords[religion]);
    EXPECT_EQ(ReligionFromKeyword(keywords[religion]), religion);
  }
  // A second spelling that is only read; writing the religion gives KW_MUSLIM.
  EXPECT_EQ(ReligionFromKeyword(KW_MOSLEM), RELIGION_MUSLIM);
  EXPECT_EQ(ReligionFromKeyword(KW_NONE), RELIGION_UNKNOWN);
  EXPECT_EQ(ReligionFromKeyword(TOKEN_TEXT), RELIGION_UNKNOWN);
  // Unknown is written as none, and none reads back as unknown.
  EXPECT_EQ(ReligionToKeyword(RELIGION_UNKNOWN), uint32_t(KW_NONE));
  EXPECT_EQ(ReligionToKeyword(-1), uint32_t(KW_NONE));
}

TEST(Religion, NamesWithoutRegardToCase) {
  // The numbers are 0 catholic, 1 orthodox, 2 muslim, 3 jewish, 4 pagan and 5 unknown. Norse names
  // a culture but no religion, so it gives 5.
  const struct {
    const char* name;
    int32_t religion;
  } cases[] = {{"MUSLIM", 2}, {"Moslem", 2}, {"catholic", 0}, {"Orthodox", 1}, {"JEWISH", 3},
               {"pagan", 4},  {"norse", 5},  {"", 5},         {"catholics", 5}};
  for (const auto& c : cases) EXPECT_EQ(ReligionFromName(c.name), c.religion) << c.name;
  EXPECT_EQ(ReligionFromName(nullptr), RELIGION_UNKNOWN);
}

namespace {

class CultureTexts : public testing::Test {
protected:
  void SetUp() override { LoadSampleTexts(dir); }
  // Unloads the shared texts while the folder they came from still exists.
  void TearDown() override { UnloadTexts(dir); }
  TempDir dir;
};

}  // namespace

TEST_F(CultureTexts, DisplayNamesComeFromTheLanguageFiles) {
  EXPECT_STREQ(CultureDisplayName(6), "Saxon");
  // The display name differs from the script name: 40 is xceeujhis in scripts, and byzantine finds
  // nothing there.
  EXPECT_STREQ(CultureDisplayName(40), "Byzantine");
  EXPECT_STREQ(CultureDisplayName(50), "None");
  for (int32_t i = 0; i < CultureCount; ++i) EXPECT_NE(CultureDisplayName(i), CTextDatabase::UnknownText) << i;

  EXPECT_STREQ(ReligionDisplayName(RELIGION_MUSLIM), "Muslim");
  EXPECT_STREQ(ReligionDisplayName(RELIGION_JEWISH), "Jewish");
  // Everything but the named faiths shows as Pagan, be it unknown (5) or out of range.
  for (int32_t other : {4, 5, 7, -1}) EXPECT_STREQ(ReligionDisplayName(other), "Pagan") << other;
}

namespace {

class CultureScript : public testing::Test {
protected:
  TempDir dir;
};

}  // namespace

TEST_F(CultureScript, WrittenCultureAndReligionReadBack) {
  // muslim is both a culture's name and a religion's keyword.
  for (int32_t culture : {6, 34, 40}) {
    SCOPED_TRACE(culture);
    const int32_t religion = DefaultReligionOf(culture);
    // The nodes handed to the pairs and the block are freed along with it, so only the block is
    // deleted.
    CSaveBlockNode* block = new CSaveBlockNode();
    block->AddChild(new CSavePairNode(KW_CULTURE, new CSaveKeywordNode(CultureName(culture))));
    block->AddChild(new CSavePairNode(KW_RELIGION, new CSaveKeywordNode(ReligionToKeyword(religion))));
    const std::string text = PrintNode(dir, *block);
    delete block;

    auto parser = ParserOver(dir, text);
    parser->Lexer().NextToken();  // "{"
    ASSERT_EQ(parser->ReadStatement(), 1) << text;
    // The culture is looked up by its text and the religion by its keyword id. The text must
    // therefore survive even where the word is also a keyword, as with muslim.
    EXPECT_EQ(CultureIndexByName(parser->rhs.text), culture);
    ASSERT_EQ(parser->ReadStatement(), 1) << text;
    EXPECT_EQ(ReligionFromKeyword(parser->rhs.id), religion);
  }
}

TEST_F(CultureScript, EmptyRecordSavesNothingAndSkipsItsBlock) {
  CSaveBlockNode* block = CEmptyRecord().Write();
  EXPECT_EQ(PrintNode(dir, *block), "{ } ");
  delete block;

  CEmptyRecord record;
  // Read starts inside the block, after its opening brace. The two inner blocks close first, the
  // brace after f ends the record, and tail must be left for the caller.
  auto parser = ParserOver(dir, "a = 1 b = { c = { d } e } f } tail\n");
  EXPECT_EQ(record.Read(*parser), 0);
  EXPECT_EQ(parser->Lexer().PeekToken().id, TOKEN_TEXT);
  EXPECT_STREQ(parser->Lexer().PeekToken().text, "tail");

  auto cut = ParserOver(dir, "a = { b = 1 }\n");
  // The only closing brace belongs to the inner block, so the input ends with the record still
  // open. That gives -1 and no message.
  EXPECT_EQ(record.Read(*cut), -1);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

}  // namespace culture_test
}  // namespace

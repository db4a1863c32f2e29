/*
 * Checks the table of laws read from db/laws.txt and the sets that record which laws are in force.
 * LoadFile writes a law file into a temporary directory and loads it into the table GetLaw reads;
 * a CLawSet is then changed by id and InForce lists what it holds. Enacting goes by the groups in
 * that table, so tests that need particular groups load a file first. The table and the message
 * box record outlive a test, so the fixture frees the one and resets the other in TearDown.
 */
#include "character/law.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/script_files.h"
#include "support/texts.h"

namespace {
namespace law_test {

namespace {

class Laws : public testing::Test {
protected:
  void SetUp() override { NullPlatformMessageBox().ResetRecord(); }
  void TearDown() override {
    FreeLaws();
    NullPlatformMessageBox().ResetRecord();
  }

  void LoadFile(const std::string& text) {
    // The dictionary has to stand before the read, because law names in the file are matched to
    // ids through their keywords.
    EnsureKeywordDictionary();
    dir.Write("db/laws.txt", text);
    LoadLaws();
  }
  // A law set read from a laws block's text, after its "{".
  CLawSet ReadSet(const std::string& text, CLawSet set = CLawSet()) {
    // The set comes in by value, so the caller's own stays as it was and a block can be read on
    // top of laws already in force. Read starts after the opening brace, which is why it is
    // consumed here.
    auto parser = ParserOver(dir, text + "\n");
    EXPECT_EQ(parser->Lexer().PeekToken().id, TOKEN_OPEN_BRACE);
    parser->Lexer().NextToken();
    set.Read(*parser);
    return set;
  }
  // Ids come out in ascending order, so expected lists must be written that way.
  static std::vector<uint32_t> InForce(const CLawSet& set) {
    std::vector<uint32_t> ids;
    for (uint32_t id = 0; id < LawCount; ++id)
      if (set.HasLaw(id)) ids.push_back(id);
    return ids;
  }

  TempDir dir;
};

// By id, group 0 holds 0, 1 and 6, group 1 holds 8 and 10, and group 2 holds 11 and 14.
constexpr const char* ShippedGroups =
    "salic_primogeniture_law = { group = 0 }\r\nsemisalic_primogeniture_law = { group = 0 }\r\n"
    "elective_law = { group = 0 }\r\nfeudal_contract_law = { group = 1 }\r\npopular_law = { group = 1 }\r\n"
    "regal_supremacy = { group = 2 }\r\nchurch_supremacy = { group = 2 }\r\n";

}  // namespace

TEST_F(Laws, KeywordsAndIds) {
  EXPECT_EQ(LawFromKeyword(KW_SALIC_PRIMOGENITURE_LAW), 0u);
  EXPECT_EQ(LawFromKeyword(KW_ELECTIVE_LAW), 6u);
  EXPECT_EQ(LawFromKeyword(KW_CHURCH_SUPREMACY), 14u);
  EXPECT_EQ(LawFromKeyword(KW_LAWS), LawCount) << "laws (800) is no law";
  // An offset of -1 from the first law must give LawCount too, not a huge id.
  EXPECT_EQ(LawFromKeyword(KW_SALIC_PRIMOGENITURE_LAW - 1), LawCount);
  EXPECT_EQ(LawToKeyword(13), uint32_t(KW_ECCLESICAL_BALANCE));
  EXPECT_EQ(LawToKeyword(15), uint32_t(KW_YES));
  EXPECT_EQ(LawToKeyword(0xFFFFFFFFu), uint32_t(KW_YES));
}

TEST_F(Laws, EnactingClearsTheWholeGroupAndSettingDoesNot) {
  LoadFile(ShippedGroups);
  CLawSet set;
  set.EnactLaw(0);
  set.EnactLaw(1);
  EXPECT_EQ(InForce(set), (std::vector<uint32_t>{1}));
  set.EnactLaw(1);
  EXPECT_EQ(InForce(set), (std::vector<uint32_t>{1})) << "enacting a law in force changes nothing";

  set.SetLaw(6);
  set.SetLaw(8);
  set.SetLaw(10);
  EXPECT_EQ(InForce(set), (std::vector<uint32_t>{1, 6, 8, 10})) << "SetLaw leaves the group alone";
  // 10 is in force already, yet enacting it still takes out 8, its group 1 neighbour; 1 and 6 stay
  // because group 0 is not touched.
  set.EnactLaw(10);
  EXPECT_EQ(InForce(set), (std::vector<uint32_t>{1, 6, 10}));
  set.EnactLaw(14);
  set.EnactLaw(11);
  EXPECT_EQ(InForce(set), (std::vector<uint32_t>{1, 6, 10, 11}));
  set.ClearLaw(6);
  EXPECT_EQ(InForce(set), (std::vector<uint32_t>{1, 10, 11}));

  // The groups are the file's, whatever the ids: here 2 and 12 share one.
  LoadFile("salic_consanguinity_law = { group = 7 }\nmonastic_supremacy = { group = 7 }\n");
  CLawSet mixed;
  mixed.SetLaw(2);
  mixed.SetLaw(3);
  mixed.EnactLaw(12);
  EXPECT_EQ(InForce(mixed), (std::vector<uint32_t>{3, 12})) << "3 is not named: a group of its own";
}

TEST_F(Laws, IdsOutsideTheTableAreRefused) {
  LoadFile(ShippedGroups);
  CLawSet set;
  for (uint32_t id : {15u, 800u, 0xFFFFFFFFu}) {
    set.SetLaw(id);
    set.EnactLaw(id);
    set.ClearLaw(id);
    EXPECT_FALSE(set.HasLaw(id));
    EXPECT_EQ(GetLaw(id), nullptr);
  }
  EXPECT_TRUE(InForce(set).empty());
  FreeLaws();
  EXPECT_EQ(GetLaw(0), nullptr);
  // Without the table the groups are the shipped ones.
  set.EnactLaw(3);
  // 3 falls to a later law of its group, while 5 and 7 end up side by side and so belong to
  // different groups.
  set.EnactLaw(5);
  set.EnactLaw(7);
  EXPECT_EQ(InForce(set), (std::vector<uint32_t>{5, 7}));
}

TEST_F(Laws, FileReading) {
  // A misspelt third entry ends the file there: two laws read, one error.
  LoadFile(
      "salic_primogeniture_law = { group = 4 }\nelective_law = { group = -3 }\n"
      "popular_lw = { group = 1 }\nchurch_supremacy = { group = 2 }\n");
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("unknown lhs in law file"), std::string::npos);
  EXPECT_EQ(GetLaw(0)->GetGroup(), 4);
  EXPECT_EQ(GetLaw(6)->GetGroup(), -3);
  // The entry for 14 exists although its line was never reached: a loaded table answers for unread
  // laws as well.
  EXPECT_EQ(GetLaw(14)->GetId(), 14u);
  // The laws left unread each stand alone: enacting one takes no other out.
  for (uint32_t other = 1; other < 14; ++other)
    if (other != 6) {
      EXPECT_NE(GetLaw(other)->GetGroup(), GetLaw(14)->GetGroup()) << other;
    }
  CLawSet set;
  set.SetLaw(5);
  set.EnactLaw(14);
  EXPECT_TRUE(set.HasLaw(5));

  // Inside a block: an unknown key goes alone; a group without digits is 0.
  NullPlatformMessageBox().ResetRecord();
  // The weight key is skipped together with its braces, and the group after it is still read. A
  // sign and leading digits make the number, so +12abc gives 12.
  LoadFile("popular_law = { weight = { 3 } group = x9 }\nfeudal_contract_law = { group = +12abc }\n");
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  EXPECT_EQ(GetLaw(10)->GetGroup(), 0);
  EXPECT_EQ(GetLaw(8)->GetGroup(), 12);

  // A block that never closes ends with the input.
  LoadFile("royal_preorgatory_law = { group = 5");
  EXPECT_EQ(GetLaw(7)->GetGroup(), 5);
}

TEST_F(Laws, Texts) {
  LoadTexts(dir, {{"ELECTIVE_LAW", "Elective"}, {"ELECTIVE_LAW_DESC", "Chosen"}});
  LoadFile(ShippedGroups);
  const CLaw* law = GetLaw(6);
  // The key is the law's name in capitals; the name text is found under it and the description
  // under the key with _DESC added.
  EXPECT_STREQ(law->GetKey(), "ELECTIVE_LAW");
  EXPECT_STREQ(law->GetNameText(), "Elective");
  EXPECT_STREQ(law->GetDescText(), "Chosen");
  EXPECT_STREQ(GetLaw(13)->GetKey(), "ECCLESICAL_BALANCE");
}

TEST_F(Laws, SetBlocksReadAndWrite) {
  EnsureKeywordDictionary();
  CLawSet realm;
  for (uint32_t law : {1u, 9u, 13u}) realm.EnactLaw(law);
  // The caller owns the node Write returns, so it is deleted once printed.
  CSaveNode* block = realm.Write();
  const std::string text = PrintNode(dir, *block);
  delete block;
  for (const char* pair :
       {"semisalic_primogeniture_law = yes", "traditional_custom_law = yes", "ecclesical_balance = yes"})
    EXPECT_NE(text.find(pair), std::string::npos) << text;
  EXPECT_EQ(text.find("elective_law"), std::string::npos) << text;
  EXPECT_EQ(ReadSet(text), realm) << text;

  // Each block is read onto a copy of realm, which holds 1, 9 and 13. Reading sets laws without
  // clearing their group, so elective_law = yes leaves 1 and 6 together, and a value of 1 instead
  // of yes takes the law out.
  const struct {
    const char* block;
    std::vector<uint32_t> laws;
    int errors;
  } cases[] = {
      {"{ elective_law = no }", {1, 9, 13}, 0},
      {"{ elective_law = yes }", {1, 6, 9, 13}, 0},
      {"{ semisalic_primogeniture_law = 1 }", {9, 13}, 0},
      {"{ laws = yes }", {1, 9, 13}, 1},
      {"{ regal_supremacy = { yes } popular_law = yes }", {1, 9, 10, 13}, 0},
      {"{ bribe = { x = 1 } church_supremacy = yes }", {1, 9, 13, 14}, 1},
      {"{ popular_law = yes", {1, 9, 10, 13}, 0},
  };
  for (const auto& c : cases) {
    NullPlatformMessageBox().ResetRecord();
    EXPECT_EQ(InForce(ReadSet(c.block, realm)), c.laws) << c.block;
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), c.errors) << c.block;
    if (c.errors) {
      EXPECT_NE(NullPlatformMessageBox().LastText().find("(Unknown )"), std::string::npos);
    }
  }
}

}  // namespace law_test
}  // namespace

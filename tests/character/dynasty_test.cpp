// Dynasties: the block reader, the back-links of the provinces, the list and the draw by province.

#include "character/dynasty.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character.h"
#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/registry.h"
#include "map/province.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/sample_world.h"
#include "support/script_files.h"

namespace {
namespace dynasty_test {

namespace {

// The tests feed short dynasty blocks to the block reader and look at what it leaves behind: the
// reader's answer, the list of dynasties, the back-links kept in each province and the text of the
// last message box. The fixture gives each test empty registries and a fresh province array,
// because a block both registers an id and links itself into provinces. The draw by province is
// checked against a second generator with the same seed. The last tests read the sample file with
// damaged copies of it and build full names from a resolved dynasty.
class Dynasties : public testing::Test {
protected:
  Dynasties() {
    ResetIdRegistries(NullObjectId, 0);
    CreateProvinceArray();
    NullPlatformMessageBox().ResetRecord();
  }
  ~Dynasties() override {
    // The dynasties go first: freeing their list also empties the lists of the provinces, so the
    // province array must still exist.
    FreeDynastyList();
    FreeProvinceArray();
    DestroyIdRegistries();
    NullPlatformMessageBox().ResetRecord();
  }

  // Reads every top-level dynasty block of the text; answers the readers' answers.
  std::vector<int> Read(const std::string& text) {
    auto parser = ParserOver(dir, text);
    std::vector<int> answers;
    // A rejected block leaves the parser inside its unread rest, and the loop goes on from there.
    // After a failure, only the answers up to and including that one match the blocks of the text.
    while (parser->ReadStatement() == STATEMENT_READ)
      if (parser->lhs.id == KW_DYNASTY && parser->rhs.id == TOKEN_OPEN_BRACE)
        answers.push_back(ReadDynastyBlock(*parser));
    return answers;
  }
  static std::vector<std::string> NamesOf(uint32_t province) {
    std::vector<std::string> names;
    const CList<CDynasty*>& list = GetProvince(int32_t(province))->GetDynasties();
    for (auto it = list.Begin(); !it.IsEnd(); it.PostIncrement()) names.push_back(it.GetElement()->GetName());
    return names;
  }
  static std::vector<std::string> Listed() {
    std::vector<std::string> names;
    for (auto it = GetDynastyList().Begin(); !it.IsEnd(); it.PostIncrement())
      names.push_back(it.GetElement()->GetName());
    return names;
  }

  TempDir dir;
};

using Names = std::vector<std::string>;

}  // namespace

TEST_F(Dynasties, ABlockRegistersAndLinksItsProvinces) {
  // The second block gives its id last, so the keys of a block may come in a different order. Both
  // answers are 0, the answer for a block that was accepted.
  EXPECT_EQ(Read("dynasty = { id = { type = 12 id = 7 } name = Capet province = { 101 102 } }\n"
                 "dynasty = { name = \"de Blois\" province = { 102 } id = { type = 12 id = 8 } }\n"),
            (std::vector<int>{0, 0}));
  EXPECT_EQ(Listed(), (Names{"Capet", "de Blois"}));
  const auto* capet = ResolveObjectId(CObjectId(DynastyKind, 7));
  EXPECT_EQ(capet, GetDynastyList().GetHeadNode()->element);
  EXPECT_EQ(NamesOf(101), (Names{"Capet"}));
  EXPECT_EQ(NamesOf(102), (Names{"Capet", "de Blois"}));
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
}

TEST_F(Dynasties, EachProvinceStatementWalksTheWholeList) {
  // The province list grows over both statements: the first walk sees 137 alone, the second sees
  // 137, 138, 0 and 0.
  Read("dynasty = { name = Welf province = { 137 } province = { 138 0 0 } }\n");
  // 137 twice; the first 0 of the list is illegal and stops the second walk.
  EXPECT_EQ(NamesOf(137), (Names{"Welf", "Welf"}));
  EXPECT_EQ(NamesOf(138), (Names{"Welf"}));
  // The illegal id rejects the whole block, so Welf has links in two provinces but no place in the
  // list.
  EXPECT_TRUE(GetDynastyList().IsEmpty());
  EXPECT_NE(NullPlatformMessageBox().LastText().find("Illegal province ID  0"), std::string::npos);
}

TEST_F(Dynasties, AnIllegalProvinceKeepsEarlierLinksButIsNotListed) {
  // The rest of the rejected block is left unread: it comes last here.
  EXPECT_EQ(Read("dynasty = { name = Estrith province = { 151 } }\n"
                 "dynasty = { name = Godwin province = { 101 1004 } id = { type = 12 id = 9 } }\n"),
            (std::vector<int>{0, -2}));
  EXPECT_NE(NullPlatformMessageBox().LastText().find("Illegal province ID  1004"), std::string::npos);
  EXPECT_EQ(Listed(), (Names{"Estrith"}));
  EXPECT_EQ(NamesOf(101), (Names{"Godwin"}));  // the back-link stays, and stays valid
  GameRandom().Seed(5);
  // The draw works on the province's own list, so it finds a dynasty that the main list lacks.
  // With one entry the remainder is 0 whatever the seed.
  EXPECT_STREQ(RandomDynastyOfProvince(101)->GetName(), "Godwin");
  // The game's end empties every province's list.
  FreeDynastyList();
  EXPECT_TRUE(GetProvince(101)->GetDynasties().IsEmpty());
  EXPECT_TRUE(GetProvince(151)->GetDynasties().IsEmpty());
}

TEST_F(Dynasties, UnknownKeysAndBadHandlesAreReported) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"dynasty = { name = Ivrea colour = red }\n", "unknown lhs in scenario file (dynasty)"},
      {"dynasty = { id = { type = 12 kind = 3 } name = Ivrea }\n", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Only the first answer counts, since what follows a rejected block is read from its leftover
    // text.
    EXPECT_EQ(Read(c.text).front(), -2);
    if (c.message) {
      EXPECT_NE(NullPlatformMessageBox().LastText().find(c.message), std::string::npos);
    }
    FreeDynastyList();
  }
  EXPECT_TRUE(GetDynastyList().IsEmpty());
}

TEST_F(Dynasties, TheDrawByProvince) {
  EXPECT_EQ(RandomDynastyOfProvince(101), nullptr);  // no dynasty at all
  Read(
      "dynasty = { name = A province = { 131 } }\n"
      "dynasty = { name = B province = { 131 } }\n"
      "dynasty = { name = C province = { 131 132 } }\n");
  // A province named by none gives the first dynasty read, without a draw.
  const uint32_t before = GameRandom().State();
  EXPECT_STREQ(RandomDynastyOfProvince(101)->GetName(), "A");
  // 5000 lies outside the provinces and is treated like a province without dynasties: the first
  // one read is returned.
  EXPECT_STREQ(RandomDynastyOfProvince(5000)->GetName(), "A");
  EXPECT_EQ(GameRandom().State(), before);
  // Otherwise rand() % count picks from the province's list.
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    GameRandom().Seed(seed);
    // The copy takes the same first number as the game's generator. Links stand in reading order,
    // so a remainder of 0 means A, 1 means B and 2 means C.
    CRandom copy;
    copy.Seed(seed);
    const char* expected[] = {"A", "B", "C"};
    EXPECT_STREQ(RandomDynastyOfProvince(131)->GetName(), expected[copy.Next() % 3]) << seed;
  }
  EXPECT_STREQ(RandomDynastyOfProvince(132)->GetName(), "C");
}

TEST_F(Dynasties, TheSampleFileAndDamagedCopies) {
  CopySampleWorld(dir);
  const std::string sample = dir.Read("db/dynasties.txt");
  Read(sample);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << NullPlatformMessageBox().LastText();
  ASSERT_GE(GetDynastyList().Count(), 25u);
  EXPECT_NE(ResolveObjectId(CObjectId(DynastyKind, 12)), nullptr);
  for (int32_t id = 1; id <= 40; ++id) EXPECT_NE(ResolveObjectId(CObjectId(DynastyKind, id)), nullptr) << id;
  uint32_t shared = 0, unnamed = 0;
  for (int32_t p :
       {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 121, 122, 131, 132, 133, 134, 135,
        136, 137, 138, 139, 140, 141, 142, 151, 152, 153, 154, 155, 399, 201, 202, 211, 212, 495, 496, 481, 482,
        483, 484, 485, 741, 742, 743, 744, 745, 716, 751, 752, 753, 761, 762, 774, 801, 802, 803, 804, 805}) {
    const uint32_t count = GetProvince(p)->GetDynasties().Count();
    // Each comparison adds 1 when it holds. The sample must have at least one province with
    // several dynasties and one with none, so that it covers both ways of the draw.
    shared += count >= 2;
    unnamed += count == 0;
  }
  EXPECT_GE(shared, 1u);
  EXPECT_GE(unnamed, 1u);

  CRandom random;
  random.Seed(4711);
  for (int n = 0; n < 40; ++n) {
    // Each copy starts from an empty list and fresh registries, so that dynasties and ids left by
    // one damaged copy do not affect the next.
    FreeDynastyList();
    DestroyIdRegistries();
    ResetIdRegistries(NullObjectId, 0);
    Read(Damaged(sample, n, random));
    // The result is dropped because a damaged copy may leave no dynasty at all, which gives null;
    // the draw only has to return for provinces 0, 7, 14 and so on up to 1001.
    for (uint32_t p = 0; p < 1004; p += 7) (void)RandomDynastyOfProvince(p);
  }
}

TEST_F(Dynasties, AFullNameAddsTheDynastyOnlyWhenItResolves) {
  ASSERT_EQ(Read("dynasty = { id = { type = 12 id = 17 } name = \"Capet\" }\n"), std::vector<int>{0});
  const struct {
    uint32_t dynasty;
    // Both 0 and 18 have the right kind but no dynasty registered under them, so the name stays as
    // it is, without a trailing space.
    const char* name;
  } cases[] = {{17, "Hugues Capet"}, {0, "Hugues"}, {18, "Hugues"}};
  for (const auto& c : cases) {
    CCharacter person;
    person.SetName("Hugues");
    person.dynasty = CObjectId(DynastyKind, c.dynasty);
    EXPECT_EQ(person.FormatFullName(), c.name);
  }
}

}  // namespace dynasty_test
}  // namespace

// The first-name table: loading db\character_names.csv and drawing names by culture and sex.

#include "character/first_names.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/culture.h"
#include "core/text_database.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/sample_world.h"
#include "support/temp_dir.h"
#include "support/texts.h"

namespace {
namespace first_names_test {

namespace {

constexpr uint32_t Male = 0;
constexpr uint32_t Female = 1;

class FirstNames : public testing::Test {
protected:
  FirstNames() { NullPlatformMessageBox().ResetRecord(); }
  ~FirstNames() override {
    dir.Write("db/character_names.csv", "#;;\r\n");
    LoadFirstNames();
    NullPlatformMessageBox().ResetRecord();
  }
  void Load(const std::string& text) {
    if (!textsLoaded) LoadTexts(dir, {{"INFANT_NAME", "Infant"}});
    textsLoaded = true;
    dir.Write("db/character_names.csv", text);
    LoadFirstNames();
  }
  // The name drawn, and whether the generator moved.
  std::string Draw(uint32_t culture, uint32_t female, bool* drew = nullptr) {
    const uint32_t before = GameRandom().State();
    const std::string name = RandomFirstName(culture, female);
    if (drew) *drew = GameRandom().State() != before;
    return name;
  }

  TempDir dir;
  bool textsLoaded = false;
};

const char* const kSmall =
    "#culture;sex;name\r\n"
    "norwegian;male;Eyvind\r\n"
    "norse;male;Ulfr\r\n"
    "mongol;female;Borte\r\n"
    "frankish;MALE;Aubert\r\n"
    "frankish;male;Gervin\r\n"
    "frankish;woman;Aelis\r\n"
    "#frankish;male;Hidden\r\n";

}  // namespace

TEST_F(FirstNames, ListsAreKeptByCultureAndSexInFileOrder) {
  Load(kSmall);
  const uint32_t frankish = uint32_t(CultureIndexByName("frankish"));
  EXPECT_EQ(FirstNameCount(frankish), 2u);  // the comment line added nothing
  EXPECT_EQ(FirstNameCount(frankish + 50), 1u);
  EXPECT_EQ(FirstNameCount(46), 1u);  // norse names are kept, never drawn
  // The draw is rand() % count into the list in file order.
  GameRandom().Seed(99);
  CRandom copy;
  copy.Seed(99);
  const int k = copy.Next() % 2;
  EXPECT_EQ(Draw(frankish, Male), k == 0 ? "Aubert" : "Gervin");
  EXPECT_EQ(Draw(frankish, Female), "Aelis");
}

TEST_F(FirstNames, FallbacksAndTheInfantName) {
  Load(kSmall);
  const struct {
    uint32_t culture, female;
    const char* name;
    bool draws;
  } cases[] = {
      {46, Male, "Eyvind", true},     // norse draws the norwegian list
      {31, Female, "Borte", true},    // a cuman woman without names of her own: a mongol woman's
      {32, Female, "Borte", true},    // and a pecheneg woman
      {31, Male, "Infant", false},    // a cuman man without names: no fallback, no draw
      {20, Female, "Infant", false},  // an empty list
      {50, Male, "Infant", false},    // a culture outside the table
      {16, 2, "Infant", false},       // a sex that is neither
      {0xFFFFFFFF, Female, "Infant", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.culture << "/" << c.female);
    bool drew = false;
    EXPECT_EQ(Draw(c.culture, c.female, &drew), c.name);
    EXPECT_EQ(drew, c.draws);
  }
  // Without mongol women the cuman woman gets the infant's name too.
  Load("mongol;male;Batu\r\n");
  bool drew = true;
  EXPECT_EQ(Draw(31, Female, &drew), "Infant");
  EXPECT_FALSE(drew);
}

TEST_F(FirstNames, BareLineFeedsReadTheSameNames) {
  std::string bare = kSmall;
  for (size_t at; (at = bare.find('\r')) != std::string::npos;) bare.erase(at, 1);
  Load(bare);
  GameRandom().Seed(3);
  EXPECT_EQ(Draw(46, Male), "Eyvind");
  EXPECT_EQ(Draw(36, Female), "Borte");
}

TEST_F(FirstNames, AMissingFileLeavesEveryListEmpty) {
  Load(kSmall);
  std::filesystem::remove(dir.Path() / "db/character_names.csv");
  LoadFirstNames();
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
  for (uint32_t list = 0; list < 100; ++list) EXPECT_EQ(FirstNameCount(list), 0u) << list;
  EXPECT_EQ(Draw(2, Male), "Infant");
}

TEST_F(FirstNames, TheSampleFileHasTwoOfEachAndIsReadWhenDamaged) {
  CopySampleWorld(dir);
  TextDatabase().Load(0);
  textsLoaded = true;
  LoadFirstNames();
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0);
  for (uint32_t culture = 0; culture < 50; ++culture) {
    SCOPED_TRACE(CultureName(int32_t(culture)));
    const bool norse = culture == 46;
    EXPECT_EQ(FirstNameCount(culture), norse ? 0u : 2u);
    EXPECT_EQ(FirstNameCount(culture + 50), norse || culture == 31 || culture == 32 ? 0u : 2u);
    EXPECT_STRNE(RandomFirstName(culture, Male), "Infant");
    EXPECT_STRNE(RandomFirstName(culture, Female), "Infant");
  }
  std::set<std::string> male;
  for (int i = 0; i < 20; ++i) male.insert(RandomFirstName(16, Male));
  for (const std::string& name : male) EXPECT_EQ(name.find('\r'), std::string::npos);
  EXPECT_EQ(male.size(), 2u);

  const std::string sample = dir.Read("db/character_names.csv");
  CRandom random;
  random.Seed(1214);
  for (int n = 0; n < 40; ++n) {
    Load(Damaged(sample, n, random));
    for (uint32_t culture = 0; culture < 50; ++culture) (void)RandomFirstName(culture, n & 1);
  }
}

}  // namespace first_names_test
}  // namespace

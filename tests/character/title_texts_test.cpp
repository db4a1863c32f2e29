// Title names, the rank and tier words of their holders, and what titles are worth.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/shell_slots.h"
#include "character/text_world.h"
#include "character/trait_ids.h"
#include "core/settings.h"
#include "core/text_format.h"

namespace {
namespace title_texts_test {

namespace {

// These numbers are passed as they stand for a holder's government and religion, and straight to
// GetTierText.
enum : uint32_t { Feudal = 0, Republican = 1, Ecclesiastical = 2, KnightOrder = 3 };
enum : uint32_t { Catholic = 0, Orthodox = 1, Muslim = 2, Jewish = 3, Pagan = 4 };
constexpr uint32_t Turkish = 33;

using TitleTexts = TextWorld;

}  // namespace

// The expected words are the text keys themselves, so the test shows which key is chosen and not
// how it reads. Byzantium's own word comes first, whatever the government, then the government if
// it is not feudal, and only then faith, culture and sex.
TEST_F(TitleTexts, RankWordByGovernmentFaithSexAndCulture) {
  struct Case {
    uint32_t title, government, religion;
    bool woman;
    uint32_t culture;
    const char* key;
  };
  // Several rows mark exceptions. A Turkish holder has his own word as count and king but the
  // general Muslim one as duke. A Muslim king of another culture and a pagan king get the plain
  // TIER_KING. An ecclesiastical holder of France is called a duke, and only the Papacy keeps the
  // king's form.
  const Case cases[] = {
      {Byzantium, Feudal, Orthodox, true, 40, "TIER_KING_EMPIRE"},
      {Byzantium, Ecclesiastical, Catholic, false, 1, "TIER_KING_EMPIRE"},
      {101, Feudal, Muslim, false, Turkish, "TIER_COUNT_TURKISH"},
      {Anjou, Feudal, Muslim, false, Turkish, "TIER_DUKE_MUSLIM"},
      {France, Feudal, Muslim, true, Turkish, "TIER_KING_TURKISH"},
      {101, Feudal, Muslim, false, 1, "TIER_COUNT_MUSLIM"},
      {Anjou, Feudal, Muslim, true, 1, "TIER_DUKE_MUSLIM"},  // no female words
      {France, Feudal, Muslim, false, 1, "TIER_KING"},
      {101, Feudal, Orthodox, true, 40, "TIER_COUNTESS"},
      {Anjou, Feudal, Orthodox, true, 40, "TIER_DUCHESS_ORTHODOX"},
      {Anjou, Feudal, Orthodox, false, 40, "TIER_DUKE_ORTHODOX"},
      {France, Feudal, Orthodox, true, 40, "TIER_QUEEN"},
      {101, Feudal, Pagan, true, 1, "TIER_COUNTESS_PAGAN"},
      {Anjou, Feudal, Pagan, false, 1, "TIER_DUKE_PAGAN"},
      {France, Feudal, Pagan, false, 1, "TIER_KING"},
      {101, Feudal, Catholic, false, 1, "TIER_COUNT"},
      {Anjou, Feudal, Jewish, true, 1, "TIER_DUCHESS"},
      {France, Feudal, Catholic, true, 1, "TIER_QUEEN"},
      {101, Republican, Catholic, true, 1, "TIER_COUNT_REPUBLIC"},
      {Anjou, Republican, Muslim, false, Turkish, "TIER_DUKE_REPUBLIC"},
      {France, Republican, Catholic, false, 1, "TIER_KING_REPUBLIC"},
      {101, Ecclesiastical, Catholic, false, 1, "TIER_COUNT_ECCLESTICAL"},
      {Papacy, Ecclesiastical, Catholic, false, 1, "TIER_KING_ECCLESTICAL"},
      {France, Ecclesiastical, Catholic, false, 1, "TIER_DUKE_ECCLESTICAL"},
      {Anjou, Ecclesiastical, Catholic, false, 1, "TIER_DUKE_ECCLESTICAL"},
      {Anjou, KnightOrder, Catholic, false, 1, "TIER_GRANDMASTER"},
  };
  uint32_t next = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Uses next before the following line raises it, so the first case has holder 1 in country
    // 201.
    const uint32_t country = 200 + next;  // a country of its own for each case
    CCharacter* holder = Holder(next++, country, c.government, c.religion, c.woman, c.culture);
    EXPECT_STREQ(CTitle::Get(c.title)->GetHolderRankText(holder), c.key);
  }
}

TEST_F(TitleTexts, RankWordWithoutCountryOrHolderIsFeudal) {
  // Country 0 means he has none, so there is no government to ask and the feudal words apply.
  CCharacter* exile = Holder(1, 0, Feudal, Orthodox, true);
  EXPECT_STREQ(CTitle::Get(Anjou)->GetHolderRankText(exile), "TIER_DUCHESS_ORTHODOX")
      << "his faith and sex still count";
  // With no holder at all, even the Papacy answers with the plain king's word and not its
  // ecclesiastical one.
  for (uint32_t id : {101u, Anjou, France, Papacy})
    EXPECT_STREQ(CTitle::Get(id)->GetHolderRankText(nullptr), (id == 101     ? "TIER_COUNT"
                                                               : id == Anjou ? "TIER_DUKE"
                                                                             : "TIER_KING"))
        << "a catholic man's";
}

TEST_F(TitleTexts, TierWordAndName) {
  struct Case {
    uint32_t title, government, religion, culture;
    const char* text;
  };
  // The tier word takes no account of sex, and its exceptions differ from those of the rank word:
  // a pagan kingdom has a word of its own here, while a pagan king has none.
  const Case cases[] = {
      {Byzantium, Republican, Catholic, 1, "TIER_EMPIRE Byzantium"},
      {101, Feudal, Muslim, Turkish, "TIER_COUNTY_TURKISH Paris"},
      {Anjou, Feudal, Muslim, Turkish, "TIER_DUCHY_MUSLIM Anjou"},
      {France, Feudal, Muslim, Turkish, "TIER_KINGDOM_TURKISH France"},
      {101, Feudal, Muslim, 1, "TIER_COUNTY_MUSLIM Paris"},
      {France, Feudal, Muslim, 1, "TIER_KINGDOM France"},
      {101, Feudal, Orthodox, 40, "TIER_COUNTY Paris"},
      {Anjou, Feudal, Orthodox, 40, "TIER_DUCHY_ORTHODOX Anjou"},
      {101, Feudal, Pagan, 1, "TIER_COUNTY_PAGAN Paris"},
      {Anjou, Feudal, Pagan, 1, "TIER_DUCHY_PAGAN Anjou"},
      {France, Feudal, Pagan, 1, "TIER_KINGDOM_PAGAN France"},
      {Anjou, Feudal, Jewish, 1, "TIER_DUCHY Anjou"},
      {101, Republican, Catholic, 1, "TIER_COUNTY_REPUBLIC Paris"},
      {Anjou, Republican, Catholic, 1, "TIER_DUCHY_REPUBLIC Anjou"},
      {France, Republican, Catholic, 1, "TIER_KINGDOM_REPUBLIC France"},
      {101, Ecclesiastical, Catholic, 1, "TIER_COUNTY_ECCLESTICAL Paris"},
      {Anjou, Ecclesiastical, Catholic, 1, "TIER_DUCHY_ECCLESTICAL Anjou"},
      {Papacy, Ecclesiastical, Catholic, 1, " Rome"},  // no word: the blank stays
      {Anjou, KnightOrder, Catholic, 1, " Anjou"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CTitle::Get(c.title)->GetTierText(c.government, c.religion, c.culture), c.text) << c.text;
}

TEST_F(TitleTexts, NamesRanksAndHolderTitles) {
  LoadWords();
  EXPECT_STREQ(CTitle::Get(101)->GetName(), "Paris") << "a county by its province";
  EXPECT_STREQ(CTitle::Get(France)->GetName(), "France") << "the others by their country";
  CCharacter* queen = Holder(1, France, Feudal, Catholic, true);
  CCharacter* count = Holder(2, France, Feudal, Catholic);
  EXPECT_EQ(CTitle::Get(France)->FormatHolderTitle(queen), std::string(CTextDatabase::UnknownText) + " of France")
      << "a missing word reads as the text database answers it";
  EXPECT_EQ(CTitle::Get(France)->FormatHolderRank(count), "King of");
  // The rank follows the title that is asked and not what the person holds: the same man reads as
  // king for France and as count for 102.
  EXPECT_EQ(CTitle::Get(102)->FormatHolderTitle(count), "Count of Orleans");
  // Names are never patterns.
  Load({{"TIER_OF", "%s"}, {"TIER_COUNT", "%d"}, {"PROV102", "%s%n"}});
  // The three texts, for rank, "of" and name, are joined with blanks and come out unchanged. If
  // one of them were used as a format, its percent signs would be taken for arguments that do not
  // exist.
  EXPECT_EQ(CTitle::Get(102)->FormatHolderTitle(count), "%d %s %s%n");
}

// A county asks the province hook for its worth. The higher titles have a fixed worth while nobody
// holds them, 100 for the duchy and 250 for the kingdom, and once held are worth 25 for each title
// counted in the realm.
TEST_F(TitleTexts, WorthOfCountiesDuchiesAndKingdoms) {
  std::vector<uint32_t> asked;
  CharacterHooks().provinceValue = [&](uint32_t province) {
    asked.push_back(province);
    return 65.0f;
  };
  EXPECT_FLOAT_EQ(CTitle::Get(103)->GetWorth(), 65.0f);
  EXPECT_EQ(asked, std::vector<uint32_t>{103}) << "a county is its province's value, held or not";
  EXPECT_FLOAT_EQ(CTitle::Get(Anjou)->GetWorth(), 100.0f);
  EXPECT_FLOAT_EQ(CTitle::Get(France)->GetWorth(), 250.0f);

  // A king of three titles with two vassal countries whose rulers hold two each: 25 x 7.
  CCharacter* king = Ruler(1, France);
  // Together with France these make the king's three titles. Each duke holds his duchy and one
  // county, so the sum is 3 + 2 + 2 = 7.
  CTitle::Get(101)->SetHolder(king);
  CTitle::Get(102)->SetHolder(king);
  for (uint32_t vassal : {1149u, 1041u}) {
    CCharacter* duke = Ruler(vassal, vassal);
    Vassal(vassal, France);
    CTitle::Get(vassal == 1149 ? 105 : 108)->SetHolder(duke);
  }
  Country(1080);  // a country that is no vassal adds nothing
  EXPECT_FLOAT_EQ(CTitle::Get(France)->GetWorth(), 175.0f);
  EXPECT_FLOAT_EQ(CTitle::Get(France)->GetPrestigeValue(), 175.0f);
  // Five times the worth: 5 x 175 = 875.
  EXPECT_FLOAT_EQ(CTitle::Get(France)->GetBishopricPiety(), 875.0f);
  EXPECT_FLOAT_EQ(CTitle::Get(France)->GetUsurpPrestigeChange(), -175.0f);
  king->GainTrait(TRAIT_EXCOMMUNICATED);
  // Usurping from an excommunicated holder costs a tenth of the prestige: 175 becomes 17.5.
  EXPECT_FLOAT_EQ(CTitle::Get(France)->GetUsurpPrestigeChange(), -17.5f);

  CharacterHooks().provinceValue = nullptr;
  EXPECT_FLOAT_EQ(CTitle::Get(103)->GetWorth(), 0.0f) << "no province economy yet";
}

TEST_F(TitleTexts, GrabCostByPlayerExcommunicationAndRivalry) {
  TempDir settingsDir;  // the settings record writes config.qz into the current folder
  SettingsSlot() = std::make_unique<CSettings>();
  CCharacter* duke = Ruler(1, Anjou);
  // The duke now holds two titles, Anjou and this county, so the duchy is worth 2 x 25 = 50. The
  // costs below are multiples of that until he loses it.
  CTitle::Get(101)->SetHolder(duke);  // worth 50
  CCharacter* king = Ruler(2, France);
  CCountry& grabber = *Country(France);

  // The example: a human at the lowest difficulty against an excommunicated rival, a catholic grabbing.
  PlayerType[France] = Player::LocalHuman;
  SettingsSlot()->record.difficulty = 0;
  duke->GainTrait(TRAIT_EXCOMMUNICATED);
  king->MakeRival(*duke);
  // Worth, player factor, excommunication and rivalry are multiplied: 50 x 1 x 0.1 x 0.5 = 2.5.
  EXPECT_FLOAT_EQ(CTitle::Get(Anjou)->GetGrabCost(grabber), 50.0f * 1.0f * 0.1f * 0.5f);
  // The king stays orthodox for the rest of the test, so the duke's excommunication plays no part
  // in the table of factors below.
  king->religion = Orthodox;
  EXPECT_FLOAT_EQ(CTitle::Get(Anjou)->GetGrabCost(grabber), 50.0f * 0.5f) << "only a catholic pays less";
  king->EndRivalry(*duke);
  EXPECT_FLOAT_EQ(CTitle::Get(Anjou)->GetGrabCost(grabber), 50.0f);

  struct Case {
    uint32_t player, aggressiveness, difficulty;
    float m;
  };
  // A computer player's factor comes from the aggressiveness and ignores the difficulty; a human's
  // comes from the difficulty and ignores the aggressiveness. Values outside the known steps, such
  // as 9 or 7, fall back to 5, and rebels pay that factor too. A computer at aggressiveness 1 pays
  // 50 x 20 = 1000.
  const Case cases[] = {
      {Player::Computer, 0, 4, 40},    {Player::Computer, 1, 4, 20},   {Player::Computer, 2, 4, 10},
      {Player::Computer, 3, 4, 5},     {Player::Computer, 4, 0, 3},    {Player::Computer, 9, 0, 5},
      {Player::LocalHuman, 0, 1, 3},   {Player::RemoteHuman, 0, 2, 5}, {Player::LocalHuman, 0, 3, 10},
      {Player::RemoteHuman, 0, 4, 20}, {Player::LocalHuman, 0, 7, 5},  {Player::Rebels, 0, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.player << " " << c.aggressiveness << " " << c.difficulty);
    PlayerType[France] = c.player;
    SettingsSlot()->record.aiAggressiveness = c.aggressiveness;
    SettingsSlot()->record.difficulty = c.difficulty;
    EXPECT_FLOAT_EQ(CTitle::Get(Anjou)->GetGrabCost(grabber), 50.0f * c.m);
  }
  PlayerType[France] = Player::Computer;
  // Takes the settings away while the grabber is a computer player, so the last check has no
  // aggressiveness to read.
  SettingsSlot().reset();

  // Without a holder nothing lowers the cost; without settings the computer's factor is 5.
  CTitle::Get(Anjou)->SetHolder(nullptr);
  // Vacant, the duchy is worth its fixed 100 again and no longer the 50 of its holder's titles.
  EXPECT_FLOAT_EQ(CTitle::Get(Anjou)->GetGrabCost(grabber), 100.0f * 5.0f);
}

TEST_F(TitleTexts, SampleLanguageFilesNameEveryRankAndTier) {
  // The fixture's own texts have to go first, or a key missing from the sample files could still
  // be answered by them.
  UnloadTexts(dir);
  LoadSampleTexts(dir);
  const auto data = std::filesystem::path(VORDANE_FIXTURES).parent_path().parent_path() / "data";
  // The copy must replace a country.csv that may already be in the folder, since copy_file fails
  // on an existing target without this option. LoadCountryTags runs after it so that the tags come
  // from the copied file.
  std::filesystem::copy_file(data / "db" / "country.csv", dir.Path() / "db" / "country.csv",
                             std::filesystem::copy_options::overwrite_existing);
  LoadCountryTags();
  for (const char* key : kRankAndTierKeys) EXPECT_NE(TextDatabase().GetText(key), CTextDatabase::UnknownText) << key;
  for (const char* key : {"TIER_OF", "AND", "NO_TITLE", "TRAITS", "ANONYMOUS_SOLDIER_DESC", "MALE_POSSESIVE_PRONOM",
                          "FEMALE_POSSESIVE_PRONOM"})
    EXPECT_NE(TextDatabase().GetText(key), CTextDatabase::UnknownText) << key;
  // The years take the two numbers they are given.
  for (const char* key : {"AGE_ALIVE", "AGE_DEAD"}) {
    // Looks for both numbers in the finished text, so a translation is free to place them where it
    // likes but may not drop one.
    const std::string text = FormatPattern(TextDatabase().GetText(key), {1066, 1100});
    EXPECT_NE(text.find("1066"), std::string::npos) << key;
    EXPECT_NE(text.find("1100"), std::string::npos) << key;
  }

  CCharacter* basileus = Holder(1, Byzantium, Feudal, Orthodox, false, 40);
  EXPECT_EQ(CTitle::Get(Byzantium)->FormatHolderTitle(basileus), "Emperor of Byzantium");
  EXPECT_EQ(CTitle::Get(France)->GetTierText(Feudal, Catholic, 1), "Kingdom of France");
  // The Papacy has no tier word, so the blank that would follow it stands at the front.
  EXPECT_EQ(CTitle::Get(Papacy)->GetTierText(Ecclesiastical, Catholic, 1), " Papal States");
  // The holder has no country, so the feudal words apply and her faith and sex pick the pagan
  // countess's.
  EXPECT_EQ(CTitle::Get(101)->FormatHolderTitle(Holder(2, 0, Feudal, Pagan, true)), "Chieftess of Paris");
}

}  // namespace title_texts_test
}  // namespace

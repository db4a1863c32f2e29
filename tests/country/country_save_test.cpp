/*
 * Checks how a country is written to a save block and read back from one. The fixture sets up the
 * keyword dictionary, two provinces and a small id-to-tag hook; tests then print a country to
 * text, or feed statements through a parser into its Read, and compare fields, printed text,
 * answers and message boxes. A read answers 0 when it reaches the closing brace, even after some
 * reported errors, and -2 when it gives up.
 */
#include <gtest/gtest.h>

#include <string>

#include "ai/ai_preferences.h"
#include "character/title.h"
#include "core/keyword_ids.h"
#include "core/table_reader.h"
#include "core/title_tier.h"
#include "country/country.h"
#include "map/map_world.h"
#include "map/province.h"
#include "platform/message_box.h"
#include "platform/platform.h"
#include "support/country_world.h"
#include "support/script_files.h"
#include "support/temp_dir.h"

namespace {
namespace country_save_test {

namespace {

// Gives tags to just the two countries whose printed tag matters; other ids get null.
const char* TagOf(uint32_t id) {
  switch (id) {
    case 1278:
      return "FRAN";
    case 1041:
      return "BOUR";
    default:
      return nullptr;
  }
}

class CountrySave : public CountryWorld {
protected:
  // The order matters: the dictionary is there before anything is parsed, and the province array
  // exists before rows are read into its provinces. The message box record is reset last, so boxes
  // shown during the setup do not count in a test.
  CountrySave() {
    EnsureKeywordDictionary();
    CreateProvinceArray();
    // Provinces 101 and 102 with their ids, as the province table gives them.
    dir.Write("db/province.csv", "id;name\r\n" + ProvinceRow(101, "france", "seine", "plains") +
                                     ProvinceRow(102, "france", "seine", "plains"));
    CTableReader reader("db\\province.csv");
    // Steps over the heading line, so that the next row read is that of province 101.
    reader.SkipLines(1);
    GetProvince(101)->ReadCsvRow(reader, 101);
    GetProvince(102)->ReadCsvRow(reader, 102);
    SetIdToTagHook(TagOf);
    NullPlatformMessageBox().ResetRecord();
  }
  // Undoes the shared setup: the hook, the province table and the province array all live outside
  // the fixture and would otherwise reach the next test.
  ~CountrySave() override {
    SetIdToTagHook(nullptr);
    CloseProvinceTable();
    FreeProvinceArray();
  }

  std::string Printed(const CCountry& country) {
    CSavePairNode pair(KW_COUNTRY, country.Write());
    return PrintNode(dir, pair);
  }

  // The statements begin inside the block, after its opening brace, and must bring their own
  // closing one. Without it the read runs into the end of the text and answers -2.
  int ReadInto(CCountry& country, const std::string& statements, const char* name = "block.txt") {
    auto parser = ParserOver(dir, statements, name);
    return country.Read(*parser);
  }

  static std::string LastBox() { return NullPlatformMessageBox().LastText(); }

  TempDir dir;
};

}  // namespace

TEST_F(CountrySave, TheBlockHoldsItsKeysInOrderAndLeavesOutWhatIsNotThere) {
  CCountry* fran = Make(1278);
  // The array counts from 0 and the keys from 1, so entry 1 is printed as law_date_2. The other
  // two dates stay unset and their keys must be missing.
  fran->lawDates[1] = CDate(3, 2, 1060);
  const std::string printed = Printed(*fran);
  EXPECT_EQ(printed.find("ruler"), std::string::npos);
  EXPECT_EQ(printed.find("law_date_1"), std::string::npos);
  EXPECT_EQ(printed.find("law_date_3"), std::string::npos);
  const char* const order[] = {"tag = FRAN",
                               "lastpeace =",
                               "lastwar =",
                               "badboy = 0.000",
                               "form_of_goverment = feudal",
                               "capital = 0",
                               "tier = county",
                               "law_date_2 = { year = 1060 month = march day = 3 }",
                               "laws =",
                               "warfare_dev_focus = 0",
                               "production_dev_focus = 12",
                               "culture_dev_focus = 22",
                               "stability = 0.000",
                               "scutage = 0.500",
                               "crown_duty = 0.500",
                               "census_tax = 0.500",
                               "tolls = 0.500",
                               "upkeep = 1.000",
                               "church = 0.500",
                               "controlledprovinces = { }",
                               "relation = { 0.000 0.000"};
  // Each search starts at the place of the key before it, so a key that is printed too early is
  // not found, and the order is checked along with the presence.
  size_t at = 0;
  for (const char* key : order) {
    const size_t found = printed.find(key, at);
    ASSERT_NE(found, std::string::npos) << key << " in " << printed.substr(0, 2000);
    at = found;
  }
}

TEST_F(CountrySave, ABlockWrittenAndReadBackGivesTheSameBlock) {
  CCountry* fran = Make(1278);
  CCharacter* king = Character(1278, 0, 1, fran);
  // The values differ from those of a new country, so a key that was skipped in reading shows up
  // in the checks. The ruler is named by the id 1, which must resolve to the character made just
  // above.
  const std::string block =
      "lastpeace = { year = 1050 month = may day = 2 } lastwar = { year = 1061 month = july day = 9 }\n"
      "badboy = 2.5 form_of_goverment = knight_order capital = 101 tier = duchy\n"
      "ruler = { character = { type = 10 id = 1 } startdate = { year = 1066 month = january day = 0 } }\n"
      "law_date_1 = { year = 1055 month = june day = 1 } law_date_3 = { year = 1064 month = june day = 1 }\n"
      "laws = { salic_primogeniture_law = yes }\n"
      "warfare_dev_focus = 2 production_dev_focus = 14 culture_dev_focus = 23 stability = -1.25\n"
      "scutage = 0.25 crown_duty = 0.75 census_tax = 0.1 tolls = 0.2 upkeep = 0.9 church = 0.3\n"
      "controlledprovinces = { 101 102 }\n"
      "relation = { 0 1 -2.5 200 }\n"
      "}\n";
  ASSERT_EQ(ReadInto(*fran, block), 0);
  EXPECT_EQ(fran->GetRuler(), king);
  EXPECT_EQ(fran->government, 3u);
  EXPECT_TRUE(fran->GetTier()->IsDuchy());
  EXPECT_EQ(fran->capital, 101u);
  EXPECT_EQ(fran->actingCapital, 101u);
  EXPECT_TRUE(fran->HasLaw(0));
  // A new country starts with law 1 set, so it has to be gone once a laws block naming only
  // another law has been read.
  EXPECT_FALSE(fran->HasLaw(1)) << "the read set replaces the constructor's laws";
  // Relation values go by position, counted from 0: the third value, -2.5, belongs to country id 2
  // and the fourth to id 3.
  EXPECT_FLOAT_EQ(fran->GetRelation(2), -2.5f);
  EXPECT_FLOAT_EQ(fran->GetRelation(3), 200.0f);
  EXPECT_EQ(GetProvince(101)->GetController(), fran);
  EXPECT_EQ(GetProvince(102)->GetController(), fran);

  const std::string first = Printed(*fran);
  CCountry* copy = Make(1041);
  // The body starts after the tag, whose text is 10 characters long, and runs up to and including
  // the last brace, which is the closing one ReadInto needs. The copy keeps its own id and so
  // prints another tag, which is put back to FRAN before the two texts are compared.
  const size_t body = first.find("tag = FRAN") + 10;
  ASSERT_EQ(ReadInto(*copy, first.substr(body, first.rfind('}') - body + 1)), 0);
  std::string second = Printed(*copy);
  second.replace(second.find("tag = BOUR"), 10, "tag = FRAN");
  EXPECT_EQ(second, first);
}

TEST_F(CountrySave, WithoutATierTheIdGivesIt) {
  struct Case {
    uint32_t id;
    // Both sides of each boundary: ids below 1000 give a county, 1000 to 1262 a duchy, and those
    // from 1263 on a kingdom.
    uint32_t tier;
  } cases[] = {{999, KW_COUNTY}, {1000, KW_DUCHY}, {1262, KW_DUCHY}, {1263, KW_KINGDOM}, {1400, KW_KINGDOM}};
  for (const Case& c : cases) {
    CCountry* country = Make(c.id);
    // Starts from a kingdom, so a county or duchy afterwards can only come from the read and not
    // from the tier the country was made with.
    country->SetTier(GetKingdomTier());
    ASSERT_EQ(ReadInto(*country, "badboy = 1 }"), 0);
    EXPECT_EQ(country->GetTier()->GetKeyword(), c.tier) << c.id;
  }
}

TEST_F(CountrySave, ReadOnlyKeysAreTakenAndNotWrittenBack) {
  CCountry* fran = Make(1278);
  // Lies beyond the two relation values in the block below, to show that a short list leaves the
  // rest as they were.
  fran->SetRelation(7, 50.0f);
  const std::string block =
      "vp = 12.5 vp = 99\n"
      "basevp = { 1 2 3 }\n"
      "event_chance = { 1001 = 0.5 1002 = 2 }\n"
      "replacement = { a = { b = { } } c = { } }\n"
      "archivedgameevents = { { year = 1060 month = may day = 1 } 17, { year = 1061 month = may day = 1 } 18 }\n"
      "combatlosses = { militia = 5 } attritionlosses = { } disbandlosses = { x = { } }\n"
      "relation = { 1 2 }\n"
      "stability = 2 }\n";
  ASSERT_EQ(ReadInto(*fran, block), 0);
  EXPECT_FLOAT_EQ(fran->score, 12.5f) << "the first vp counts";
  EXPECT_FLOAT_EQ(fran->GetVictoryPoints().base[2], 3.0f);
  ASSERT_EQ(fran->eventChances.Count(), 2u);
  EXPECT_EQ(fran->eventChances.Begin().GetElement(), (CEventChance{1001, 0.5f}));
  ASSERT_EQ(fran->archivedGameEvents.Count(), 2u);
  // The save holds just the number 17; the read supplies the kind 7.
  EXPECT_EQ(fran->archivedGameEvents.Begin().GetElement().id, CObjectId(7, 17));
  EXPECT_FLOAT_EQ(fran->stability, 2.0f) << "reading went on after the skipped replacement block";
  EXPECT_FLOAT_EQ(fran->GetRelation(1), 2.0f);
  EXPECT_FLOAT_EQ(fran->GetRelation(7), 50.0f) << "fewer values leave the others";
  EXPECT_STREQ(fran->GetAiFileName(), "default.ai");
  const std::string printed = Printed(*fran);
  // The search is for parts of words, so vp also catches basevp, and losses catches the three
  // kinds of losses.
  for (const char* key : {"vp", "event_chance", "replacement", "archivedgameevents", "losses"})
    EXPECT_EQ(printed.find(key), std::string::npos) << key;
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << LastBox();
}

TEST_F(CountrySave, BadValuesAreReportedAndTheirReadsAnswered) {
  struct Case {
    const char* text;
    int answer;
    // Rows that go on with stability show that the reader gets over the bad value and reaches the
    // closing brace. A bad province id inside a proper list, an unknown field or a missing brace
    // ends the read with -2.
    const char* report;  // the last box's text holds it; null: no box
  } cases[] = {
      {"controlledprovinces = { 0 }", -2, "Illegal province ID  0"},
      {"controlledprovinces = { 101 1004 }", -2, "Illegal province ID  1004"},
      {"controlledprovinces = 101 stability = 1 }", 0, "country.controlledprovinces"},
      {"archivedgameevents = { 17 } stability = 1 }", 0, "country.archivedgameevents"},
      {"unit = 4 stability = 1 }", 0, "No Left curly"},
      {"capital = 1004 }", 0, "Illegal capital province"},
      {"capital = -3 }", 0, "Illegal capital province"},
      {"capital = 0 }", 0, nullptr},  // what a country without capital writes
      {"castles = 3 }", -2, "Country : Unexpected field"},
      {"stability = 1", -2, nullptr},
      {"event_chance = { 1001 = 0.5", -2, nullptr},
      {"replacement = { a = { }", -2, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Every row gets a country id of its own, counting down from 1278 to 1267, so no row meets the
    // state left by another.
    CCountry* country = Make(1278 - n++);
    country->capital = 55;
    NullPlatformMessageBox().ResetRecord();
    EXPECT_EQ(ReadInto(*country, c.text), c.answer) << c.text;
    if (c.report) {
      EXPECT_NE(LastBox().find(c.report), std::string::npos) << c.text << ": " << LastBox();
    } else {
      EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 0) << c.text;
    }
  }
  // A capital outside the provinces reads as none.
  CCountry* country = Make(1200);
  ASSERT_EQ(ReadInto(*country, "capital = 2000 }"), 0);
  EXPECT_EQ(country->capital, 0u);
  EXPECT_EQ(country->actingCapital, 0u);
  // A capital read as 0 must not make the country controller of province 0.
  EXPECT_EQ(GetProvince(0)->GetController(), nullptr);
}

TEST_F(CountrySave, TheAiFileIsReadAfterTheBlockOnTheHostOnly) {
  // Has to be written before the read, because the preferences are loaded at the end of the
  // country's block, even one that holds nothing but its brace.
  dir.Write("ai/default.ai", "war = 77\n");
  CCountry* fran = Make(1278);
  ASSERT_EQ(ReadInto(*fran, "}"), 0);
  EXPECT_EQ(fran->GetAiPreferences().war, 77);
  EXPECT_STREQ(fran->GetAiFileName(), "default.ai");

  CEventHooks& hooks = EventHooks();
  // A session that exists and is active but is hosted elsewhere makes this machine a client. Its
  // country must then not pick up the 77 from the file, though the file is still there.
  hooks.sessionExists = [] { return true; };
  hooks.sessionActive = [] { return true; };
  hooks.sessionIsHost = [] { return false; };
  CCountry* client = Make(1041);
  ASSERT_EQ(ReadInto(*client, "}"), 0);
  EXPECT_NE(client->GetAiPreferences().war, 77);
}

}  // namespace country_save_test
}  // namespace

/*
 * Reads scenario headers from text, checks what they leave behind, and finally writes a header and
 * reads it back. Most tests use Header::Read, which wraps a body in a header block and adds one
 * country block after it. The country hook notes each country it is called for, so a test can tell
 * whether reading went on past the header. Results land in state outside the fixture, such as the
 * current scenario info, savedCountryId and the settings, so the order of set-up and reading
 * matters.
 */
#include "app/scenario_info.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"
#include "app_world.h"
#include "core/named_flag_list.h"
#include "core/settings.h"
#include "support/script_files.h"

namespace {
namespace scenario_info_test {

namespace {

using Strings = std::vector<std::string>;

// Copies the list in order and keeps zeros, so that a tag that was not recognised shows up in
// comparisons.
std::vector<uint32_t> Titles(const CSelectableNation& nation) {
  std::vector<uint32_t> ids;
  for (auto it = nation.titles.Begin(); !it.IsEnd(); it.PostIncrement()) ids.push_back(it.GetElement());
  return ids;
}

// Only the first nationCount entries of the array are in use.
std::vector<uint32_t> NationIds(const ScenarioInfo& info) {
  return std::vector<uint32_t>(info.nationIds, info.nationIds + info.nationCount);
}

class Header : public AppTest {
protected:
  Header() {
    // Notes the id and skips the block's content, since only the fact that the country was reached
    // matters.
    GameHooks().country = [this](CParser& parser, uint32_t id) {
      countriesRead.push_back(id);
      return parser.SkipBlock();
    };
  }

  // The header read from a file holding it and then one country block.
  const ScenarioInfo& Read(const std::string& body) {
    // Callers fetch the result anew from each Read and do not hold on to the one before.
    ReadText("header = {\r\n" + body + "\r\n}\r\ncountry = { tag = GERM }\r\n");
    EXPECT_NE(GetScenarioInfo(), nullptr);
    return *GetScenarioInfo();
  }

  std::vector<uint32_t> countriesRead;
};

}  // namespace

TEST_F(Header, NameAndSavedDecideTheSavedCountryAndOnlyYesMakesATutorial) {
  struct Case {
    const char* body;
    uint32_t savedCountry;
    uint8_t savedGame;
    uint8_t tutorial;
  };
  // The order of keys matters: FRAN before the name leaves the saved country at 0, while after the
  // name it gives 1278. The saved flag is set in both cases. In the last case tutorial = 1 is not
  // a yes, and XXXX without a name gives 0.
  const Case cases[] = {
      {"saved = FRAN name = X", 0, 1, 0},
      {"name = X saved = FRAN tutorial = yes", 1278, 1, 1},
      {"name = X tutorial = no", 0, 0, 0},
      {"tutorial = 1 saved = XXXX", 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    // No case expects 99, so even an expected 0 must have been set by the reading.
    savedCountryId = 99;
    const ScenarioInfo& info = Read(c.body);
    EXPECT_EQ(savedCountryId, c.savedCountry);
    EXPECT_EQ(info.savedGame, c.savedGame);
    EXPECT_EQ(info.tutorial, c.tutorial);
  }
  EXPECT_TRUE(ReportedErrors().empty());
  // The list grows over the whole loop: one country block for each of the four cases.
  EXPECT_EQ(countriesRead.size(), 4u);
}

TEST_F(Header, AnUnexpectedKeyStopsTheFile) {
  // The first two bodies begin with a key that is accepted, so the error comes from the second
  // one. The third fails inside a nation, and only the nation's message is expected, with none
  // added by the header around it.
  const Strings bodies[] = {
      {"FRAN = { } FRANC = { }", "ScenarioInfo : Unexpected field"},
      {"startyear = 1066 NONE = 5", "ScenarioInfo : Unexpected field"},
      {"GERM = { gender = male colour = red }", "Selectable Nation : Unexpected field"},
  };
  for (const Strings& c : bodies) {
    SCOPED_TRACE(c[0]);
    // Removed so that errors of the case before cannot count towards this one.
    std::filesystem::remove(dir.Path() / "savedebug.txt");
    Read(c[0]);
    EXPECT_EQ(ReportedErrors(), Strings{c[1]});
  }
  // The country block after the header was not reached in any of the cases.
  EXPECT_TRUE(countriesRead.empty());
}

TEST_F(Header, NationsArraysAndTextsKeepToTheirFields) {
  std::string capitals = "capital = { ";
  // Entry i gets the number i + 1, followed in turn by a blank or by a comma and a blank, so both
  // separators are tried.
  for (int i = 0; i < 1500; ++i) capitals += std::to_string(i + 1) + (i % 2 ? ", " : " ");
  const std::string longName(300, 'n');
  const ScenarioInfo& info = Read(capitals + "}\r\nprovince = { 7 x 8, 9 }\r\nname = \"" + longName +
                                  "\"\r\n"
                                  "GERM = { gender = female type = kingdom dna = \"0123456789012345678901234\" "
                                  "title = { GERM, FRAC XXXX } }\r\n"
                                  "FRAN = { }\r\n"
                                  "GERM = { gender = male }\r\n"
                                  "SWED = { gender = unknown type = duchy }\r\n"
                                  "startyear = 1066 endyear = 1453 optionmode = 1 set_difficulty = 3\r\n"
                                  "tutorialfile = \"tutorial\\chapter1.txt\" optionfile = 17");
  EXPECT_EQ(info.capitals[0], 1u);
  EXPECT_EQ(info.capitals[1422], 1423u);
  EXPECT_EQ(info.provinceOwners[0], 7u);
  // The word x between 7 and 8 is dropped and takes up no entry.
  EXPECT_EQ(info.provinceOwners[1], 8u);
  EXPECT_EQ(info.provinceOwners[2], 9u);
  // The name was given 300 characters and is cut to 255.
  EXPECT_EQ(std::strlen(info.name), 255u);
  EXPECT_EQ(info.startYear, 1066);
  EXPECT_EQ(info.endYear, 1453);
  EXPECT_EQ(info.optionMode, 1);
  EXPECT_EQ(info.difficulty, 3);
  // The header does not mention this setting, and -1 marks it as not given.
  EXPECT_EQ(info.aiAggressiveness, -1);
  EXPECT_STREQ(info.tutorialFile, "tutorial\\chapter1.txt");
  EXPECT_STREQ(info.optionFile, "");  // a number is no file name

  // A repeated tag replaces its nation and keeps its place.
  EXPECT_EQ(NationIds(info), (std::vector<uint32_t>{1280, 1278, 1298}));
  ASSERT_TRUE(info.HasNation(1280));
  // The later GERM block says male, and nothing of the earlier female one may survive.
  EXPECT_EQ(info.nations[1280]->female, 0u);
  // FRAN's own block is empty, yet the check expects the first 19 characters of the dna given for
  // GERM before it.
  EXPECT_STREQ(info.nations[1278]->dna, "0123456789012345678");
  // A gender of unknown counts as not female and is no error.
  EXPECT_EQ(info.nations[1298]->female, 0u);
  EXPECT_EQ(info.nations[1298]->tier, uint32_t(KW_DUCHY));
  EXPECT_FALSE(info.HasNation(1029));
  EXPECT_TRUE(ReportedErrors().empty());

  // GERM is read again on its own, because the second GERM block above had replaced these fields.
  const ScenarioInfo& first =
      Read("GERM = { gender = female type = kingdom dna = \"0123456789012345678901234\" title = { GERM, FRAC XXXX } }");
  const CSelectableNation& germany = *first.nations[1280];
  EXPECT_EQ(germany.female, 1u);
  EXPECT_EQ(germany.tier, uint32_t(KW_KINGDOM));
  EXPECT_STREQ(germany.dna, "0123456789012345678");
  // The comma is skipped, and the unknown tag XXXX keeps its place in the list as 0.
  EXPECT_EQ(Titles(germany), (std::vector<uint32_t>{1280, 1081, 0}));
}

TEST_F(Header, OptionsJoinTheSettingsAndIdsMoveTheGenerator) {
  CSettings& settings = Settings();
  // This entry exists before the header is read. The header's FOG must match it in spite of the
  // capitals, and neither its text nor its value may change.
  settings.optionFlags->Add(std::make_unique<CNamedFlag>("fog", "Fog of war", 0));
  ShellHooks().localPlayerId = [] { return 3u; };

  Read("option = { tag = FOG name = \"Other\" status = yes }\r\noption = { tag = historical status = yes }");
  const CNamedFlagList& flags = *settings.optionFlags;
  EXPECT_EQ(flags.Entries().Count(), 2u);
  EXPECT_STREQ(flags.Find("fog")->text, "Fog of war");
  EXPECT_EQ(flags.GetFlag("fog"), 0);
  EXPECT_EQ(flags.GetFlag("historical"), 1);
  // The registries were missing: made at the header's end, for this machine's slot.
  EXPECT_TRUE(IdRegistriesExist());
  EXPECT_EQ(CurrentGeneratorId().kind, 4715);

  // The id of the generator's own kind, 4715, moves it to 40, so the next one is 41. The 90
  // belongs to kind 4716 and must not count.
  Read("id = { type = 4715 id = 40 } id = { type = 4716 id = 90 }");
  CObjectId next;
  NewDynamicId(next);
  EXPECT_EQ(next, CObjectId(4715, 41));
}

TEST_F(Header, ReadingWhatItWritesGivesTheSameHeader) {
  dir.Write("scenarios/save.qzg", "");
  CSettings& settings = Settings();
  // These three values are different from each other, so settings swapped on the way through the
  // file would show.
  settings.record.aiAggressiveness = 2;
  settings.record.difficulty = 3;
  settings.record.gameSpeed = 4;
  CGameHooks& hooks = GameHooks();
  CGame game("scenarios\\save.qzg");
  EventHooks().localCountry = [] { return 1278u; };
  // Both formulas give varied values, so entries shifted by one place would be noticed: country
  // 999 has capital 1000 and country 1000 has 1, while province 204 has owner 1428 % 1423 = 5.
  hooks.countryCapital = [](uint32_t id) { return id % 1000 + 1; };
  hooks.provinceOwner = [](uint32_t id) { return id * 7 % 1423; };
  // Seven ids have facts, but only 113, 1080 and 1278 may end up as nations. The other four each
  // have one reason to be left out. No tier is given here, so it has to be worked out from the
  // rest.
  hooks.nationFacts = [](uint32_t id) -> std::optional<CNationFacts> {
    CNationFacts facts;
    facts.hasRuler = true;
    switch (id) {
      case 113:
        facts.female = true;
        facts.dna = "1131131131131131131";
        facts.titleIds = {113};
        return facts;
      case 1278:
        facts.dna = "1278";
        facts.titleIds = {1278, 1050};
        return facts;
      case 1080:
        facts.titleIds = {1080, 121};
        return facts;
      case 1395:  // muslim
        facts.religion = 2;
        facts.titleIds = {1395};
        return facts;
      case 1324:  // a republic
        facts.government = 2;
        facts.titleIds = {1324};
        return facts;
      case 1323:  // no titles
        return facts;
      case 1422:  // the rebels are no nation
        facts.titleIds = {1422};
        return facts;
      default:
        return std::nullopt;
    }
  };
  ResetIdRegistries(NullObjectId, 0);
  // Has to be alive while the header is written, because its id 77 is expected in the text.
  CDynamicObject army(CObjectId(4712, 77));

  ScenarioInfo written;
  CopyString("Saved", written.name);
  written.tutorial = 1;
  written.startYear = 1066;
  written.endYear = 1453;
  written.optionMode = 1;
  CSaveNode* block = written.Write();
  const std::string text = PrintNode(dir, *block);
  // The node that Write returns is freed by the caller, after it has been printed.
  delete block;
  EXPECT_NE(text.find("id = { type = 4712 id = 77 }"), std::string::npos);
  // Nothing above sets this name: Write fills it in as the game's path with .cfg added.
  EXPECT_STREQ(written.optionFile, "scenarios\\save.qzg.cfg");

  ReadText("header = " + text);
  const ScenarioInfo& read = *GetScenarioInfo();
  EXPECT_STREQ(read.name, "Saved");
  EXPECT_EQ(read.tutorial, 1);
  EXPECT_EQ(read.startYear, 1066);
  EXPECT_EQ(read.endYear, 1453);
  EXPECT_EQ(savedCountryId, 1278u);
  EXPECT_EQ(read.savedGame, 1);
  EXPECT_EQ(read.optionMode, 1);
  EXPECT_EQ(read.aiAggressiveness, 2);
  EXPECT_EQ(read.difficulty, 3);
  EXPECT_EQ(read.gameSpeed, 4);
  EXPECT_STREQ(read.optionFile, "scenarios\\save.qzg.cfg");
  EXPECT_EQ(NationIds(read), (std::vector<uint32_t>{113, 1080, 1278}));
  EXPECT_EQ(read.nations[113]->female, 1u);
  EXPECT_EQ(read.nations[113]->tier, uint32_t(KW_COUNTY));
  EXPECT_STREQ(read.nations[113]->dna, "1131131131131131131");
  EXPECT_EQ(read.nations[1080]->tier, uint32_t(KW_DUCHY));
  EXPECT_EQ(read.nations[1278]->tier, uint32_t(KW_KINGDOM));
  EXPECT_EQ(Titles(*read.nations[1278]), (std::vector<uint32_t>{1278, 1050}));
  // ASSERT ends the test at the first wrong entry, where EXPECT would report each one.
  for (uint32_t id = 0; id < ScenarioInfo::CountryCount; ++id) ASSERT_EQ(read.capitals[id], id % 1000 + 1);
  for (uint32_t id = 0; id < ScenarioInfo::ProvinceCount; ++id) ASSERT_EQ(read.provinceOwners[id], id * 7 % 1423);
  EXPECT_TRUE(ReportedErrors().empty());
}

}  // namespace scenario_info_test
}  // namespace

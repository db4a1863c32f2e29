/*
 * Feeds short scenario texts to the scenario reader and checks what comes out on two sides: the
 * order in which blocks reach the game hooks, and the errors that were reported. The fixture puts
 * recorders into the hooks, which append to one shared list and then skip their block; tests that
 * need more replace single hooks with their own. Files to be included are written into the
 * temporary folder before the text that names them is read. A "rebuild" entry marks the end of a
 * file, included ones too, so its place in the list shows how files nest.
 */
#include "app/scenario_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app_world.h"
#include "core/date.h"
#include "core/keyword_ids.h"
#include "core/registry.h"
#include "support/texts.h"

namespace {
namespace scenario_reader_test {

namespace {

using Strings = std::vector<std::string>;

// Owners' readers that note what reached them and pass their blocks over.
class ScenarioReader : public AppTest {
protected:
  // The hooks capture this fixture, so what they record lands in the list of the running test. A
  // recorder has to consume its block: whatever it left would be taken for top-level statements.
  ScenarioReader() {
    CGameHooks& hooks = GameHooks();
    // The inner lambda keeps the bare pointer, which stays valid after the constructor because the
    // kinds passed in are string literals.
    auto noteId = [this](const char* kind) {
      return [this, kind](CParser& parser, uint32_t id) {
        read.push_back(std::string(kind) + " " + std::to_string(id));
        return parser.SkipBlock();
      };
    };
    hooks.country = noteId("country");
    hooks.province = noteId("province");
    hooks.title = noteId("title");
    hooks.globalData = [this](CParser& parser) {
      read.push_back("globaldata");
      return parser.SkipBlock();
    };
    hooks.dynasty = [this](CParser& parser) {
      read.push_back("dynasty");
      return parser.SkipBlock();
    };
    hooks.linkTitlesAfterLoad = [this] { read.push_back("link titles"); };
    hooks.linkFamiliesAfterLoad = [this] { read.push_back("link families"); };
    hooks.rebuildCharacterTable = [this] { read.push_back("rebuild"); };
    hooks.setGameName = [this](const char* name) { read.push_back(std::string("name ") + name); };
  }

  // One list for all hooks, so that the order between different kinds of block can be compared as
  // well.
  Strings read;
};

}  // namespace

TEST_F(ScenarioReader, TheNameIsTheTextOfItsKeyOrItself) {
  // One key gets a text. The quoted words and NO_SUCH_KEY find none and therefore come through
  // unchanged.
  LoadTexts(dir, {{"SCEN_CONQUEST", "The Conquest"}});
  ReadText("name = SCEN_CONQUEST\r\nname = \"Plain words\"\r\nname = NO_SUCH_KEY\r\n");
  EXPECT_EQ(read, (Strings{"name The Conquest", "name Plain words", "name NO_SUCH_KEY", "rebuild"}));
}

TEST_F(ScenarioReader, ErrorsAreReportedAndEndTheFileOnlyWhereTheyMust) {
  struct Case {
    const char* text;
    Strings errors;
    // Without the closing "rebuild", which the loop below adds to each case.
    Strings read;
  };
  // Three outcomes are told apart. `globaldata = 5` is reported and reading goes on, so FRAN
  // behind it still arrives as id 1278. `culture = x` is reported and ends the file. `combat = 1`
  // and the bare word `stray` end it without a report, so GERM after them never arrives.
  const Case cases[] = {
      {"globaldata = 5\r\ncountry = { tag = FRAN }\r\n", {"No left curly"}, {"country 1278"}},
      {"header = 1 interface = x\r\nglobaldata = { }\r\n", {"No left curly", "No left curly"}, {"globaldata"}},
      // The rest of the block meets the top level, whose first stranger ends the file.
      {"province = { id = 1004 culture = frankish }\r\ncountry = { tag = FRAN }\r\n",
       {"illegal province id", "Illegal top level object"},
       {}},
      {"country = { capital = 101 tag = FRAN }\r\ncountry = { tag = GERM }\r\n",
       {"tag HAS to be first in country", "Illegal top level object"},
       {}},
      // A block whose reader stopped early leaves its "}" to the top level, which passes it over.
      {"title = { holder = 5 }\r\nprovince = { owner = FRAN }\r\ncountry = { tag = GERM }\r\n",
       {"tag HAS to be first in title", "id HAS to be first in province"},
       {"country 1280"}},
      // An unknown tag is passed over with its block, not read into id 0.
      {"title = { tag = XXXX holder = { 1 } }\r\ncountry = { tag = YYYY ai = { x = 1 } }\r\ncountry = { tag = GERM "
       "}\r\n",
       {"unknown tag", "unknown tag"},
       {"country 1280"}},
      // An id that is no number reports nothing; the block's "}" is then a stray one.
      {"province = { id = north }\r\nprovince = { id = 0 }\r\nprovince = { id = 1003 }\r\n",
       {},
       {"province 0", "province 1003"}},
      {"country = { tag = FRAN }\r\nstray\r\ncountry = { tag = GERM }\r\n", {}, {"country 1278"}},
      {"relations = { } dynasty = 3 character = 1 title = 2\r\nculture = x\r\ncountry = { tag = GERM }\r\n",
       {"Illegal top level object"},
       {"link titles", "link families"}},
      {"combat = 1\r\ncountry = { tag = GERM }\r\n", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    read.clear();
    // The cases share one folder, so errors logged by the case before would otherwise be counted
    // again.
    std::filesystem::remove(dir.Path() / "savedebug.txt");
    ReadText(c.text);
    Strings expected = c.read;
    // The table is rebuilt even when an error broke the file off, and even when no block reached a
    // hook.
    expected.push_back("rebuild");
    EXPECT_EQ(read, expected);
    EXPECT_EQ(ReportedErrors(), c.errors);
  }
}

TEST_F(ScenarioReader, IncludesAndEventFilesAreReadInsideTheFolderOnce) {
  GameHooks().eventFile = [this](const char* name) { read.push_back(std::string("event ") + name); };
  dir.Write("db/inc.txt", "country = { tag = FRAN }\r\nbad = 1\r\ncountry = { tag = NORM }\r\n");
  // The main file carries on after a refused include or event name, which is why GERM and SWED are
  // both read. Refused are the parent folder, an absolute path, a drive letter and a path that
  // climbs out halfway: `db\..\..\crusades.txt` enters one folder and leaves two. NORM is missing
  // from the result because `bad = 1` ended the included file before it.
  ReadText(
      "include = \"db\\inc.txt\"\r\n"
      "country = { tag = GERM }\r\n"
      "include = \"SCENARIO.qzg\"\r\n"
      "include = \"..\\outside.txt\"\r\n"
      "include = \"/etc/hostname\"\r\n"
      "include = \"C:\\boot.ini\"\r\n"
      "event = \"db\\events\\crusades.txt\"\r\n"
      "event = \"db\\..\\..\\crusades.txt\"\r\n"
      "country = { tag = SWED }\r\n");
  // The included file's error ends that file only.
  EXPECT_EQ(read, (Strings{"country 1278", "rebuild", "country 1280", "event db\\events\\crusades.txt", "country 1298",
                           "rebuild"}));
  EXPECT_EQ(ReportedErrors(),
            (Strings{"Illegal top level object", "file includes itself", "illegal include file name",
                     "illegal include file name", "illegal include file name", "illegal event file name"}));

  // A circle through another file is cut where it closes.
  read.clear();
  std::filesystem::remove(dir.Path() / "savedebug.txt");
  dir.Write("a.txt", "country = { tag = FRAN }\r\ninclude = \"db/b.txt\"\r\n");
  // The name is looked up from the game's folder and not from db, where this file lies, and its
  // capitals do not hide that it is the a.txt still being read.
  dir.Write("db/b.txt", "country = { tag = GERM }\r\ninclude = \"A.TXT\"\r\n");
  ReadText("include = \"a.txt\"\r\n");
  // The innermost file ends first, so the three rebuilds belong to db/b.txt, a.txt and the outer
  // text, in that order.
  EXPECT_EQ(read, (Strings{"country 1278", "country 1280", "rebuild", "rebuild", "rebuild"}));
  EXPECT_EQ(ReportedErrors(), Strings{"file includes itself"});
}

TEST_F(ScenarioReader, IncludesNestSixteenDeep) {
  // Built piece by piece: "n" + std::to_string(n) trips a false warning of g++ 12 in Release.
  for (int n = 1; n <= 20; ++n) {
    std::string name = "n", next = "include = \"n";
    name += std::to_string(n) + ".txt";
    next += std::to_string(n + 1) + ".txt\"\r\n";
    dir.Write(name, next);
  }
  ReadText("include = \"n1.txt\"\r\n");
  // The game's file and sixteen levels below it.
  EXPECT_EQ(read, Strings(17, "rebuild"));
  EXPECT_EQ(ReportedErrors(), Strings{"includes nested too deep"});
}

TEST_F(ScenarioReader, CharactersBornAfterTodayAreDropped) {
  // The month counts from 0 here: 2 is March, which makes a birth on 5 March 1066 fall on today
  // itself.
  EventHooks().today = [] { return CDate(5, 2, 1066); };
  Strings kept;
  // The reader hands over the test for the birth date, and the hook applies it once it has parsed
  // the block.
  GameHooks().character = [&kept](CParser& parser, const std::function<bool(const CDate&)>& keep) {
    std::string id;
    CDate birth;
    while (parser.ReadStatement() == STATEMENT_READ) {
      if (parser.lhs.id == KW_ID) id = parser.rhs.text;
      // The date is the one value in these blocks that opens a brace, so its name need not be
      // checked.
      if (parser.rhs.id == TOKEN_OPEN_BRACE) birth.Read(parser);
    }
    // Steps past the end of the block, so that the reader goes on with the next character.
    parser.Lexer().NextToken();
    kept.push_back(id + (keep(birth) ? " kept" : " dropped"));
    return 0;
  };
  // The first two lie on either side of the limit: born today is kept, born tomorrow is dropped.
  // The last two show that the year decides before month and day: December 1040 is kept, January
  // 1067 is dropped.
  ReadText(
      "character = { id = 1 birth_date = { year = 1066 month = march day = 5 } }\r\n"
      "character = { id = 2 birth_date = { year = 1066 month = march day = 6 } }\r\n"
      "character = { id = 3 birth_date = { year = 1040 month = december day = 29 } }\r\n"
      "character = { id = 4 birth_date = { year = 1067 month = january day = 0 } }\r\n");
  EXPECT_EQ(kept, (Strings{"1 kept", "2 dropped", "3 kept", "4 dropped"}));
}

TEST_F(ScenarioReader, DynastiesRunTheFixUpsOncePerFileFirst) {
  dir.Write("db/dyn.txt", "dynasty = { id = 3 }\r\n");
  // `dynasty = none` has no block and leaves no "dynasty" entry, yet it already sets off the
  // fix-ups. The two dynasties after it do not repeat them, while the included file runs them
  // again before its own.
  ReadText("dynasty = none\r\ndynasty = { id = 1 }\r\ndynasty = { id = 2 }\r\ninclude = \"db\\dyn.txt\"\r\n");
  EXPECT_EQ(read, (Strings{"link titles", "link families", "dynasty", "dynasty", "link titles", "link families",
                           "dynasty", "rebuild", "rebuild"}));
}

// A file without the header's run-time id: every handle of this machine's kind that it registers, in
// either registry and in an included file too, moves the generator past it; other kinds and handles
// registered once the file is read do not.
TEST_F(ScenarioReader, HandlesReadMoveTheGeneratorPastThem) {
  ResetIdRegistries(NullObjectId, 0);
  // Both lists live in the test, so the objects outlive the hooks that create them.
  std::vector<std::unique_ptr<CDynamicObject>> armies;
  std::vector<std::unique_ptr<CIdentifiedObject>> sites;
  GameHooks().globalData = [&](CParser& parser) {
    armies.push_back(std::make_unique<CDynamicObject>(CObjectId(4712, 40)));
    // A lower number after a higher one: the highest counts, not the last.
    armies.push_back(std::make_unique<CDynamicObject>(CObjectId(4712, 7)));
    // Another kind, so its 900 must not push the generator.
    armies.push_back(std::make_unique<CDynamicObject>(CObjectId(4713, 900)));
    return parser.SkipBlock();
  };
  GameHooks().dynasty = [&](CParser& parser) {
    // The highest number of kind 4712 in the whole run, registered from the included file, so the
    // next new id is 56.
    sites.push_back(std::make_unique<CIdentifiedObject>(CObjectId(4712, 55)));
    auto army = std::make_unique<CDynamicObject>();
    army->Register(CObjectId(4712, 50));
    armies.push_back(std::move(army));
    return parser.SkipBlock();
  };
  dir.Write("db/units.txt", "dynasty = { }\r\n");
  ReadText("globaldata = { }\r\ninclude = \"db\\units.txt\"\r\n");
  CObjectId id;
  NewDynamicId(id);
  EXPECT_EQ(id, CObjectId(4712, 56));
  // Registered after reading, so the next id is 57 and not 91.
  CDynamicObject late(CObjectId(4712, 90));
  NewDynamicId(id);
  EXPECT_EQ(id, CObjectId(4712, 57));
}

TEST_F(ScenarioReader, TheInterfaceBlockRestoresTheViewAndGroupsOfLiveUnits) {
  ResetIdRegistries(NullObjectId, 0);
  CDynamicObject unit(CObjectId(4712, 5));
  std::vector<std::pair<uint32_t, CDynamicObject*>> groups;
  CGameHooks& hooks = GameHooks();
  hooks.setMapScroll = [this](int32_t x, int32_t y) {
    read.push_back("map " + std::to_string(x) + "," + std::to_string(y));
  };
  hooks.setMapZoom = [this](int32_t zoom) { read.push_back("zoom " + std::to_string(zoom)); };
  hooks.setTutorialStep = [this](int32_t step) { read.push_back("tutorial " + std::to_string(step)); };
  hooks.addToUnitGroup = [&groups](uint32_t group, CDynamicObject& object) { groups.emplace_back(group, &object); };

  // Group names turn into indexes from 0, with group0 as the tenth: group1 gives 0 and group0
  // gives 9. Unit 6 does not exist and is dropped without a report. `unit` is reported as a wrong
  // field, yet the `id` after it is still read into the group.
  ReadText(
      "interface = {\r\n"
      "    mouse = { x = 3 y = 4 } mapmode = 2 map = { x = 300 y = 400 } zoom = 2 tutorial = 7\r\n"
      "    group1 = { id = { type = 4712 id = 5 } id = { type = 4712 id = 6 } }\r\n"
      "    group0 = { unit = { type = 4712 id = 5 } id = { type = 4712 id = 5 } }\r\n"
      "}\r\n"
      "country = { tag = FRAN }\r\n");
  EXPECT_EQ(read, (Strings{"map 300,400", "zoom 2", "tutorial 7", "country 1278", "rebuild"}));
  EXPECT_EQ(groups, (std::vector<std::pair<uint32_t, CDynamicObject*>>{{0, &unit}, {9, &unit}}));
  EXPECT_EQ(ReportedErrors(), Strings{"not id field in unitlist"});

  dir.Write("other.qzg", "interface = { zoom = 1 selected = 3 }\r\n");
  // Calls the reader directly, because the test needs its return value.
  CParser parser("other.qzg", "r");
  EXPECT_EQ(LoadScenarioFile(parser), -2);
  EXPECT_EQ(ReportedErrors().back(), "unknown interface data");
}

}  // namespace scenario_reader_test
}  // namespace

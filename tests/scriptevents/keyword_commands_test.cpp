/*
 * Tests event commands from text to effect: how which, value and type are read, how special which
 * values become real targets, when a command is valid and how it is described. Commands come from
 * script text through Command() or ready-made from Made(), and an event judges them for its
 * current country. Resolving runs through an action's commands in order and carries the last pick
 * on to later commands and later runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "map/province.h"
#include "scriptevents/keyword_world.h"

namespace {
namespace keyword_commands_test {

namespace {

using KeywordCommandsTest = KeywordWorld;

TEST_F(KeywordCommandsTest, WhichAndValueAreTagsThenNumbersElseZeroWithAReport) {
  struct Case {
    const char* body;
    int32_t which;
    float value;
    int reports;
  };
  // A word is tried as a tag, then as a number. The which drops its fraction, so 12.7 gives 12,
  // and numbers too large stop at the ends of the int32 range. What is neither becomes 0 with one
  // report, while the other field keeps its own value.
  const Case cases[] = {
      {"which = FRAN value = NORM", 1278, 1149.0f, 0},
      {"which = 12.7 value = -3.5", 12, -3.5f, 0},
      {"which = abc value = 2", 0, 2.0f, 1},
      {"which = -2 value = xyz", -2, 0.0f, 1},
      {"which = 99999999999 value = -99999999999", INT32_MAX, float(INT32_MIN), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    NullPlatformMessageBox().ResetRecord();
    const CEventCommand command = Command(c.body);
    EXPECT_EQ(command.which, c.which);
    EXPECT_EQ(command.readWhich, c.which);
    EXPECT_EQ(command.value, c.value);
    EXPECT_EQ(command.readValue, c.value);
    EXPECT_EQ(command.type, -1) << "no type statement";
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), c.reports);
    if (c.reports) {
      EXPECT_NE(NullPlatformMessageBox().LastText().find("Unrecognisable which or value"), std::string::npos);
    }
  }
}

TEST_F(KeywordCommandsTest, EveryTypeWordIsTypeSixteenWithOneReportEach) {
  // None of these is taken for a type of its own, not even the number 42.
  for (const char* word : {"vp", "revolt", "42", "\"inherit\""}) {
    SCOPED_TRACE(word);
    NullPlatformMessageBox().ResetRecord();
    const CEventCommand command = Command(std::string("type = ") + word + " which = FRAN");
    EXPECT_EQ(command.type, 16);
    EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 1);
    EXPECT_NE(NullPlatformMessageBox().LastText().find("Illegal Command Type"), std::string::npos);
  }
  // A type that takes words, read before its which, is what the conversion's own rules name; a which
  // read after "type" is always type 16's, which reports words.
  NullPlatformMessageBox().ResetRecord();
  EXPECT_EQ(Command("which = FRAN bogus = 1").which, 1278);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("unknown lhs in command"), std::string::npos);
}

// An event of FRAN whose action A holds the given commands.
CGameEvent& EventWith(std::vector<CEventCommand> commands, CGameEvent& event, CCountry* country) {
  for (CEventCommand& command : commands)
    event.GetAction(0).Commands().push_back(std::make_unique<CEventCommand>(command));
  event.SetCurrentCountry(country);
  return event;
}

CEventCommand Made(int32_t type, int32_t which, float value = 0.0f, uint32_t unitWord = 0) {
  CEventCommand command;
  command.type = type;
  // The read copies are set too, as they would be after reading a file: resolving overwrites
  // which, and a later run needs the special value again.
  command.which = command.readWhich = which;
  command.value = command.readValue = value;
  command.unitWord = unitWord;
  return command;
}

TEST_F(KeywordCommandsTest, SpecialWhichValuesResolveOnEveryRun) {
  CGameEvent event;
  // Here -3 asks for the last pick, -2 for the capital and -1 for a choice that depends on the
  // type. The order matters: one -3 stands before the pick of type 37 and one after it.
  EventWith({Made(16, -3), Made(37, -1), Made(16, -3), Made(16, -2), Made(0, -1)}, event, Country(KeywordFran));
  auto& commands = event.GetAction(0).Commands();
  // Provinces 1 and 2 are both controlled and cores, which makes them the candidates for type 37
  // and leaves none for type 0.
  GetProvince(1)->SetControllerRecord(Country(KeywordFran));
  GetProvince(2)->SetControllerRecord(Country(KeywordFran));
  Country(KeywordFran)->cores.AddTail(1);
  Country(KeywordFran)->cores.AddTail(2);

  event.ResolveCommands(event.GetAction(0));
  EXPECT_EQ(commands[0]->which, -1) << "no pick yet";
  EXPECT_FALSE(event.IsCommandValid(*commands[0]));
  const int32_t picked = commands[1]->which;
  EXPECT_TRUE(picked == 1 || picked == 2) << picked;
  EXPECT_EQ(LastCommandPick(), picked);
  EXPECT_EQ(commands[2]->which, picked) << "the pick just made";
  EXPECT_EQ(commands[3]->which, 1) << "the capital";
  // Type 0 finds no province held but not a core, and no country: it stays invalid.
  EXPECT_EQ(commands[4]->which, -1);
  EXPECT_FALSE(event.IsCommandValid(*commands[4]));

  Country(KeywordFran)->capital = 2;
  const int32_t before = LastCommandPick();
  // The first command is resolved before type 37 picks anew, so it gets the pick of the run
  // before.
  event.ResolveCommands(event.GetAction(0));
  EXPECT_EQ(commands[3]->which, 2) << "resolved again on each run";
  EXPECT_EQ(commands[0]->which, before) << "a pick of an earlier run counts";
}

TEST_F(KeywordCommandsTest, ARandomCountryIsANearbyLiveRealCountry) {
  CGameEvent event;
  EventWith({Made(10, -1), Made(34, -1), Made(16, -1)}, event, Country(KeywordFran));
  Country(KeywordFran)->neighbourFlags[KeywordNorm] = 1;
  Country(KeywordFran)->capitalDistances[1041] = 3.0f;
  Country(1041);
  Country(1080)->capital = 0;  // far away: neither neighbour nor close
  Country(KeywordFran)->capitalDistances[1080] = 9.0f;
  auto& commands = event.GetAction(0).Commands();
  // Either country may come up, so the draw is repeated to give a wrong candidate the chance to
  // show.
  for (int run = 0; run < 20; ++run) {
    event.ResolveCommands(event.GetAction(0));
    EXPECT_TRUE(commands[0]->which == int32_t(KeywordNorm) || commands[0]->which == 1041) << commands[0]->which;
    EXPECT_TRUE(commands[1]->which == int32_t(KeywordNorm) || commands[1]->which == 1041);
    EXPECT_EQ(commands[2]->which, -1) << "type 16 has no candidates";
  }
  // At war, type 34 takes only the enemies.
  Country(KeywordFran)->atWar = 1;
  // 1080 is neither near nor a neighbour, so its being picked shows that war replaces the nearness
  // rule instead of narrowing it.
  Country(KeywordFran)->atWarWith[1080] = 1;
  event.ResolveCommands(event.GetAction(0));
  EXPECT_EQ(commands[1]->which, 1080);
}

TEST_F(KeywordCommandsTest, ChecksFollowTheTableRowByRow) {
  CCountry* fran = Country(KeywordFran);
  GetProvince(1)->SetControllerRecord(fran);
  GetProvince(3)->SetControllerRecord(Country(KeywordNorm));
  CUnit* army = Unit(KeywordFran, 2, 2);
  const int32_t armyId = int32_t(army->GetId().id);
  const int32_t norm = int32_t(KeywordNorm);
  struct Case {
    CEventCommand command;
    bool valid;
  };
  // The rows are judged for FRAN, which holds province 1 and has one unit; NORM holds province 3,
  // and province 4 is nobody's. A value can carry an id: for type 22 the 1.9 loses its fraction
  // and means province 1, and type 45 takes -1 as well as the id of a unit that exists.
  const Case cases[] = {
      {Made(16, -1), false},
      {Made(0, 1), true},
      {Made(12, 3), false},    // NORM's province
      {Made(38, 999), false},  // no such province
      {Made(18, 2), true},
      {Made(24, 3), false},
      {Made(2, norm), true},
      {Made(44, 1080), false},  // no live country
      {Made(9, 1080), true},
      {Made(29, norm), false},
      {Made(6, norm), true},  // computer-played, and this machine decides
      {Made(6, 1278), false},
      {Made(22, norm, 1.9f), true},  // FRAN owns province 1
      {Made(22, norm, 3.0f), false},
      {Made(23, norm, 1.0f), true},   // and controls it
      {Made(23, norm, 4.0f), false},  // nobody's
      {Made(43, norm), false},
      {Made(45, norm, -1.0f), true},
      {Made(45, norm, float(armyId)), true},
      {Made(45, norm, 123456.0f), false},
      {Made(46, armyId), true},
      {Made(46, 123456), false},
      {Made(198, 0), false},  // FRAN is played by a person
      {Made(200, 1, 0.5f), false},
      {Made(200, 1, 1.0f), true},
      {Made(201, 2, 0.0f, 0), true},
      {Made(201, 4, 0.0f, 7), false},  // province 4 has no controller
      {Made(201, 3, 0.0f, 7), true},
      {Made(99, 5), true},
  };
  CGameEvent event;
  event.SetCurrentCountry(fran);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.command.type << " which " << c.command.which);
    EXPECT_EQ(event.IsCommandValid(c.command), c.valid);
  }
  // The flag is set on NORM's side only, so type 43 goes by the other country's record and not by
  // that of the current one.
  Country(KeywordNorm)->atWarWith[KeywordFran] = 1;
  EXPECT_TRUE(event.IsCommandValid(Made(43, norm)));
  // The same two commands change their answers once NORM is the current country: it is
  // computer-played, and the army is not its own.
  event.SetCurrentCountry(Country(KeywordNorm));
  EXPECT_TRUE(event.IsCommandValid(Made(198, 0)));
  EXPECT_FALSE(event.IsCommandValid(Made(46, armyId))) << "NORM has no unit";
}

TEST_F(KeywordCommandsTest, DescriptionsFillTheirPatternsWithNames) {
  const std::string p1 = GetProvince(1)->GetName();
  const std::string p3 = GetProvince(3)->GetName();
  struct Case {
    CEventCommand command;
    std::string text;
  };
  CEventCommand mineSweeper = Made(142, 0);
  mineSweeper.extraFlag = 1;
  // For type 40 the which and the value are the two provinces and the unit word is a set of bits:
  // 5 has two set and names two goods, 0 names none and leaves both blanks. Type 16 cuts the
  // fraction, 2.9 to +2, while type 125 rounds, 2.6 to +3, and turns -0.4 into a 0 without a sign.
  const Case cases[] = {
      {Made(40, 1, 3.0f, 5), "Convoy of Oil, Coal from " + p1 + " to " + p3},
      {Made(40, 1, 3.0f, 0), "Convoy of  from " + p1 + " to " + p3},
      {Made(16, 0, 2.9f), "+2 victory points"},
      {Made(16, 0, -1.0f), "-1 victory points"},
      {Made(125, 0, 2.6f), "Footmen: shock +3 now"},
      {Made(125, 0, -0.4f, 1), "Footmen: shock 0 on upgrade"},
      {Made(132, 0, 10.0f), "Footmen: organisation +10(%) now"},
      {Made(146, 5, 15.0f), "Applied research cost +15(%)"},
      {Made(201, 0, 0.0f), "Adds VQTODO - what to type here?"},
      {Made(201, 0, 0.0f, 3), "-> " + p3 + "\r\n"},
      {mineSweeper, ""},
      {Made(15, 5001), ""},  // no such event
      {Made(99, 0), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.command.type);
    char out[CEventCommand::DescriptionSize];
    // The filler stands for old contents, so Describe has to end its text itself, even an empty
    // one.
    std::memset(out, 'x', sizeof out);
    c.command.Describe(out);
    EXPECT_EQ(std::string(out), c.text);
  }
  // Made only now, since the table above needs event 5001 not to exist yet.
  CGameEvent named;
  named.SetId(5001);
  named.SetName("The Tournament");
  char out[CEventCommand::DescriptionSize];
  Made(15, 5001).Describe(out);
  EXPECT_STREQ(out, "Triggers The Tournament");
}

}  // namespace

}  // namespace keyword_commands_test
}  // namespace

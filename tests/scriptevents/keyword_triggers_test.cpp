/*
 * Reads short trigger texts and tests them against the two countries of the keyword world, FRAN
 * and the computer-played NORM. Holds parses a text into an and-list and asks it about one
 * country, so the tables of cases need just a text and an expected answer. The results also depend
 * on state around the trigger: today's date, the global flags, the game's random stream and the
 * units on the map. Failures of some triggers are checked through the lines they leave in the
 * console.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/named_value_dictionary.h"
#include "country/country_tag.h"
#include "country/globals.h"
#include "map/province.h"
#include "scriptevents/keyword_world.h"

namespace {
namespace keyword_triggers_test {

namespace {

class KeywordTriggersTest : public KeywordWorld {
protected:
  // The trigger is parsed anew on each call, so two calls with the same text share nothing but the
  // world. The event id is set before the block is read, because the members take it over while
  // they are read.
  bool Holds(const std::string& body, uint32_t tested = KeywordFran, uint32_t eventId = 0) {
    return Trigger(body, eventId)->Test(Countries[tested]);
  }
};

TEST_F(KeywordTriggersTest, ListsCombineTheirMembers) {
  struct Case {
    const char* body;
    bool holds;
  };
  // Today is in 1066, so year = 1000 holds and year = 2000 or 3000 fails. A not holds when none of
  // its members does: 1000 with 2000 fails in either order, which shows that the first member
  // alone does not decide. An empty and or not holds, an empty or fails.
  const Case cases[] = {
      {"", true},
      {"and = { }", true},
      {"or = { }", false},
      {"not = { }", true},
      {"not = { year = 1000 year = 2000 }", false},
      {"not = { year = 2000 year = 1000 }", false},
      {"not = { year = 2000 year = 3000 }", true},
      {"or = { year = 2000 year = 1000 }", true},
      {"year = 1000 year = 2000", false},
      {"and = { or = { year = 2000 } }", false},
      {"major = yes", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(Holds(c.body), c.holds);
  }
}

TEST_F(KeywordTriggersTest, ValueTriggersTestTheCountryOrTheNamedOne) {
  // No tag of the hook leads to country 1041. BOUR resolves to 0, so a war elsewhere must not
  // change the answer, which comes from FRAN's own peace.
  Country(1041)->atWar = 1;
  struct Case {
    const char* body;
    uint32_t tested;
    bool holds;
  };
  const Case cases[] = {
      {"atwar = no", KeywordFran, true},   {"atwar = yes", KeywordFran, false},  {"atwar = NORM", KeywordFran, false},
      {"atwar = BOUR", KeywordFran, true},  // no known tag: FRAN's own peace against the flag 0
      {"ai = yes", KeywordNorm, true},     {"ai = no", KeywordNorm, false},      {"ai = no", KeywordFran, true},
      {"ai = maybe", KeywordFran, true},   {"exists = NORM", KeywordFran, true}, {"exists = BOUR", KeywordFran, false},
  };
  // "ai = no" can hold for FRAN only while a human plays it. "ai = maybe" then gives the same
  // answer as "ai = no".
  PlayerType[KeywordFran] = Player::LocalHuman;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(Holds(c.body, c.tested), c.holds);
  }
  PlayerType[KeywordFran] = Player::Computer;
  // A tag at war holds whoever is tested.
  Country(KeywordNorm)->atWar = 1;
  EXPECT_TRUE(Holds("atwar = NORM", KeywordFran));
  EXPECT_TRUE(Holds("atwar = NORM", KeywordNorm));
}

TEST_F(KeywordTriggersTest, YearHoldsFromTheFirstDayOfTheYear) {
  // Days and months count from zero and a month has thirty days, so 29, 11 is the last day of 1199
  // and 0, 0 the first of 1200.
  today = CDate(29, 11, 1199);
  EXPECT_FALSE(Holds("year = 1200"));
  today = CDate(0, 0, 1200);
  EXPECT_TRUE(Holds("year = 1200"));
}

TEST_F(KeywordTriggersTest, RandomAddsTheCountrysChanceForItsEvent) {
  // A draw modulo 100 is at most 99, so 100 holds whatever is drawn.
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(Holds("random = 100"));
  // The draws of the game's stream, in order: the trigger holds when r % 100 is at most 0 + bonus.
  CRandom replay;
  // Both generators get the same seed, and replay draws once for each call of Holds. A trigger
  // that drew twice, or not at all, would put the two out of step and fail the later comparisons.
  GameRandom().Seed(99);
  replay.Seed(99);
  // The chance belongs to event 7. With 40.9 a draw of 40 still holds and a draw of 41 fails.
  Country(KeywordFran)->eventChances.AddTail({7, 40.9f});
  for (int i = 0; i < 50; ++i) {
    const int first = replay.Next() % 100;
    EXPECT_EQ(Holds("random = 0", KeywordFran, 7), first <= 40) << first;
    // Event 8 has no entry, so the bonus is 0 and the trigger holds on a draw of 0 alone.
    const int second = replay.Next() % 100;
    EXPECT_EQ(Holds("random = 0", KeywordFran, 8), second <= 0) << "another event's chance does not count";
  }
}

TEST_F(KeywordTriggersTest, AMissingFlagFailsAndIsAddedWithZero) {
  const std::string flag = "flag = { name = \"k\xEAyword_flag\" value = 0 }";
  // The same text is tested twice on purpose: the first test finds no flag and fails, but leaves
  // one with the value 0 behind, which the second test matches. Testing this trigger therefore
  // changes the global flags.
  EXPECT_FALSE(Holds(flag));
  EXPECT_TRUE(Holds(flag)) << "added with 0";
  Globals().Flags().Set("k\xEAyword_flag", 3);
  EXPECT_TRUE(Holds("flag = { name = \"k\xEAyword_flag\" value = 3 }"));
  EXPECT_FALSE(Holds("flag = { name = \"k\xEAyword_flag\" value = 4 }"));
  // The flag is still 3 here, and a word in place of the number holds. The name may also come
  // after the value.
  EXPECT_TRUE(Holds("flag = { value = yes name = \"k\xEAyword_flag\" }"));
  Globals().Flags().Set("k\xEAyword_flag", 0);
}

TEST_F(KeywordTriggersTest, GarrisonCountsTheDivisionsOfTheCountryOrOfEveryone) {
  Unit(KeywordFran, 2, 2);
  Unit(KeywordNorm, 2, 3);
  struct Case {
    const char* body;
    bool holds;
  };
  // Size is a minimum: FRAN's 2 and NORM's 3 divisions make 5, so 5 holds and 6 fails. Leaving the
  // country out counts everyone, as NONE does, not the tested FRAN, whose 2 would fall short. The
  // unknown key is passed over, and a province number off the map fails.
  const Case cases[] = {
      {"garrison = { country = NONE province = 2 size = 5 }", true},
      {"garrison = { province = 2 size = 5 }", true},
      {"garrison = { country = NONE province = 2 size = 6 }", false},
      {"garrison = { country = FRAN province = 2 size = 2 }", true},
      {"garrison = { country = FRAN province = 2 size = 3 }", false},
      {"garrison = { country = NORM province = 2 size = 3 unknown = 1 }", true},
      {"garrison = { country = NONE province = 5000 size = 1 }", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(Holds(c.body), c.holds);
  }
}

TEST_F(KeywordTriggersTest, ProvinceTriggersPrintWhyTheyFail) {
  GetProvince(1)->SetControllerRecord(Country(KeywordFran));
  Country(KeywordFran)->cores.AddTail(1);
  const std::string p1 = GetProvince(1)->GetName();
  const std::string p3 = GetProvince(3)->GetName();
  const std::string fran = Country(KeywordFran)->GetName();
  const std::string norm = Country(KeywordNorm)->GetName();
  const std::string pair = std::string(IdToTag(KeywordFran)) + " and " + IdToTag(KeywordNorm);
  struct Case {
    const char* body;
    uint32_t tested;
    bool holds;
    std::string line;  // the console line of a failure
  };
  // Data may be a tag or a country's number and takes the place of the tested country: 1149 is
  // NORM, so province 3 counts as owned although FRAN is tested. Bad arguments get their own line
  // instead of the one about ownership or control.
  const Case cases[] = {
      {"owned = { province = 1 }", KeywordFran, true, ""},
      {"owned = { province = 1 }", KeywordNorm, false, "Province " + p1 + " is not owned by " + norm},
      {"owned = { province = 1 data = NORM }", KeywordFran, false, "Province " + p1 + " is not owned by " + norm},
      {"owned = { province = 3 data = 1149 }", KeywordFran, true, ""},
      {"owned = { province = 1 data = BOUR }", KeywordFran, true, ""},  // no tag and no number: the tested
      {"owned = { province = 1 data = 1041 }", KeywordFran, false, "Invalid arguments in owned."},  // dead
      {"owned = { province = 5 }", KeywordFran, false, "Invalid arguments in owned."},
      {"owned = { province = -7 }", KeywordFran, false, "Invalid arguments in owned."},
      {"control = { province = 1 }", KeywordFran, true, ""},
      {"control = { province = 4 }", KeywordFran, false, "Invalid arguments in control."},
      {"control = { province = 3 }", KeywordFran, false, "Province " + p3 + " is not controlled by " + fran},
      {"control = { province = 1 data = NORM }", KeywordFran, false,
       "Province " + p1 + " is not controlled by " + norm},
      {"core = { province = 1 }", KeywordFran, true, ""},
      {"core = { province = 3 }", KeywordFran, false, "Province " + p3 + " is not a core province of" + fran},
      {"war = { country = FRAN country = NORM }", KeywordFran, false, pair + " are not at war.."},
      {"alliance = { country = FRAN country = NORM }", KeywordFran, false, pair + " are not allied.."},
      {"event = 5001", KeywordFran, false, "Event 5001 has not occurred."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    console.clear();
    EXPECT_EQ(Holds(c.body, c.tested), c.holds);
    // Comparing the whole console shows that a trigger that holds prints nothing and a failing one
    // prints a single line.
    EXPECT_EQ(console, c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
  }
  // The war is entered on FRAN's side alone, and that is enough when FRAN is the first country
  // named.
  Country(KeywordFran)->atWarWith[KeywordNorm] = 1;
  EXPECT_TRUE(Holds("war = { country = FRAN country = NORM }"));
  EXPECT_FALSE(Holds("alliance = { country = FRAN country = NORM }")) << "never";
}

TEST_F(KeywordTriggersTest, AnUnknownKeywordIsReportedAndReadingGoesOn) {
  // The block after crusade must be skipped as a whole: if its year = 3000 became a member, the
  // list would fail in 1066. The two unknown words give the two message boxes.
  const auto trigger = Trigger("crusade = { year = 3000 } year = 1000 pope = yes not = { year = 3000 }", 42);
  EXPECT_NE(NullPlatformMessageBox().LastText().find("Unknown Trigger Type"), std::string::npos);
  EXPECT_EQ(NullPlatformMessageBox().ShownCount(), 2);
  ASSERT_EQ(trigger->Count(), 2u) << "the year and the not";
  EXPECT_EQ(trigger->Member(1)->Member(0)->eventId, 42u) << "members carry the event's id";
  EXPECT_TRUE(trigger->Test(Country(KeywordFran)));
}

}  // namespace

}  // namespace keyword_triggers_test
}  // namespace

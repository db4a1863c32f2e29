/*
 * Checks the effects that change a character's values or the relation between two realms. An
 * effect is read from script text, prepared and executed on a context, and the messages it posted
 * are drained from the shared scheduler and compared by their raw payload; relation is the
 * exception, changing the countries at once. Descriptions are compared through simple patterns
 * that the fixture loads, and at the end through the sample texts. The cast is small: a king, his
 * vassal duke, the duke's courtier, and a province the king holds.
 */
#include "scriptevents/character_value_effects.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "character/character.h"
#include "character/character_hooks.h"
#include "character/title.h"
#include "core/score_income.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "events/character_events.h"
#include "events/event_catalogue.h"
#include "events/scheduler.h"
#include "map/province.h"
#include "scriptevents/probe.h"
#include "scriptevents/random_effects.h"
#include "support/texts.h"

namespace {
namespace value_effects_test {

namespace {

// What one effect posted to the character receiver.
struct Posted {
  uint32_t type;
  uint16_t size;
  CObjectId target;
  // This and the character are filled only from a payload of at least 32 bytes; a shorter one
  // leaves 0 and the null id.
  float value;
  CObjectId character;
};

// Registers the effects under test and sets up two realms, so that "liege" leads from the duke to
// the king and "ruler" from the courtier to the duke.
class ValueEffectsTest : public ProbeWorld {
protected:
  ValueEffectsTest() {
    // The makers must be registered before any block is read, as reading looks them up by keyword.
    RegisterCharacterValueEffects();
    RegisterRandomEffects();
    GetScheduler().Clear();
    std::vector<std::pair<std::string, std::string>> texts;
    // Each pattern repeats its own key, so a description shows which key was asked for as well as
    // the name and number put in.
    for (const char* key :
         {"EE_CHAR_MARTIAL", "EE_CHAR_HEALTH", "EE_CHAR_LOYALTY", "EE_CHAR_BADBOY", "EE_CHAR_STABILITY",
          "EE_CHAR_RELATION", "EE_CHAR_DIPLOMACY", "EE_CHAR_INTRIGUE", "EE_CHAR_STEWARDSHIP", "EE_CHAR_FERTILITY",
          "EE_CHAR_PIETY", "EE_CHAR_PIETY_LOSE", "EE_CHAR_PRESTIGE", "EE_CHAR_GOLD"})
      texts.push_back({key, std::string(key) + " %s %g|"});
    LoadTexts(dir, texts);
    // Country 6 ruled by the king, country 8 by his vassal the duke; the duke's courtier; province 5
    // held by the king.
    king = Ruler(60, 6);
    duke = Ruler(80, 8);
    // Makes the king the duke's liege; the king himself has none, which the tests of missing
    // targets use.
    Vassal(8, 6);
    courtier = Person(81, 8);
    CTitle::Get(5)->SetHolder(king);
  }
  ~ValueEffectsTest() override {
    GetScheduler().Clear();
    // A test's hook holds a pointer to this fixture, so it must not outlive it.
    CharacterHooks() = CCharacterHooks();
    UnloadTexts(dir);
  }

  std::unique_ptr<CEffect> Effect(const std::string& block, uint32_t scope = SCOPE_CHARACTER) {
    // The wrapping statement is consumed by the parser, leaving the reader at the effect's own
    // keywords. A failed read is noted here but the null is still returned, so a loop over cases
    // can pass on to the next.
    std::unique_ptr<CEffect> effect = ReadEffectBlock(ParserAfterFirstStatement("effect = { " + block + " }"), scope);
    EXPECT_NE(effect, nullptr) << block;
    return effect;
  }
  // Prepares and executes the effect; the one event it posted, if any.
  static std::vector<Posted> Run(CEffect& effect, const CEvaluationContext& context) {
    // Preparing comes first because a scaled value is worked out anew for each context.
    effect.Prepare(context);
    effect.Execute(context);
    std::vector<Posted> posted;
    // Draining to the end keeps one run's messages out of the next, and shows if an effect posted
    // more than one.
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue()) {
      Posted p{event->GetType(), event->GetSize(), event->GetHeader().target, 0.0f, NullObjectId};
      // The value lies at bytes 20 to 23 and the character's id at 24 to 31, so 32 bytes are
      // needed. They are copied out rather than cast, which asks nothing of the alignment.
      if (event->GetSize() >= 32) {
        std::memcpy(&p.value, event->GetPayload() + 20, 4);
        std::memcpy(&p.character, event->GetPayload() + 24, 8);
      }
      posted.push_back(p);
    }
    return posted;
  }
  static std::string Describe(CEffect& effect, const CEvaluationContext& context) {
    std::string text;
    effect.Describe(text, context);
    return text;
  }
  // Builds what the fixture's pattern gives when filled. The number is passed as the text %g
  // prints, so 7 is "7" and not "7.000000".
  static std::string Line(const char* key, const std::string& name, const char* value) {
    return std::string(key) + " " + name + " " + value + "|";
  }

  CCharacter* king = nullptr;
  CCharacter* duke = nullptr;
  CCharacter* courtier = nullptr;
};

TEST_F(ValueEffectsTest, EachKeywordPostsItsChangeAndDescribesIt) {
  const CEvaluationContext dukeContext(duke);
  const CEvaluationContext courtierContext(courtier);
  const CEvaluationContext provinceContext(GetProvince(5));
  struct Case {
    const char* block;
    uint32_t scope;
    const CEvaluationContext* context;
    uint32_t type;
    float value;
    CCharacter* character;
    const char* key;
    std::string named;  // the name in the description
    const char* shown;  // the value in the description
  };
  const std::string kingName = king->FormatDisplayName();
  const std::string dukeName = duke->FormatDisplayName();
  const std::string courtierName = courtier->FormatDisplayName();
  const std::string realm8 = Countries[8]->GetName();
  // Scope 0 goes with the character contexts and 1 with the province. Piety of zero or less takes
  // the LOSE text with the sign dropped: -3 is posted as -3 but shown as 3. Stability names the
  // realm in its description, though the message carries the ruler.
  const Case cases[] = {
      {"type = martial value = 2", 0, &dukeContext, _CQZEVT_MARTIAL_, 2, duke, "EE_CHAR_MARTIAL", dukeName, "2"},
      {"type = martial value = 2 for = liege", 0, &dukeContext, _CQZEVT_MARTIAL_, 2, king, "EE_CHAR_MARTIAL", kingName,
       "2"},
      {"type = health value = -0.5", 0, &dukeContext, _CQZEVT_HEALTH_, -0.5f, duke, "EE_CHAR_HEALTH", dukeName, "-0.5"},
      {"type = loyalty value = 0.25", 0, &courtierContext, _CQZEVT_LOYALTY_, 0.25f, courtier, "EE_CHAR_LOYALTY",
       courtierName, "0.25"},
      {"type = badboy value = 3 for = ruler", 0, &courtierContext, 435, 3, duke, "EE_CHAR_BADBOY", dukeName, "3"},
      {"type = stability value = -1", 0, &dukeContext, _CQZEVT_INCREASE_STABILITY_, -1, duke, "EE_CHAR_STABILITY",
       realm8, "-1"},
      {"type = diplomacy value = 1", 0, &dukeContext, _CQZEVT_DIPLOMACY_, 1, duke, "EE_CHAR_DIPLOMACY", dukeName, "1"},
      {"type = intrigue value = 1", 0, &courtierContext, _CQZEVT_INTRIGUE_, 1, courtier, "EE_CHAR_INTRIGUE",
       courtierName, "1"},
      {"type = stewardship value = -2", 0, &dukeContext, _CQZEVT_STEWARDSHIP_, -2, duke, "EE_CHAR_STEWARDSHIP",
       dukeName, "-2"},
      {"type = fertility value = 0.1", 0, &dukeContext, _CQZEVT_FERTILITY_, 0.1f, duke, "EE_CHAR_FERTILITY", dukeName,
       "0.1"},
      {"type = piety value = 4", 0, &courtierContext, _CQZEVT_PIETY_, 4, courtier, "EE_CHAR_PIETY", courtierName, "4"},
      {"type = piety value = -3", 0, &dukeContext, _CQZEVT_PIETY_, -3, duke, "EE_CHAR_PIETY_LOSE", dukeName, "3"},
      {"type = piety value = 0", 0, &dukeContext, _CQZEVT_PIETY_, 0, duke, "EE_CHAR_PIETY_LOSE", dukeName, "0"},
      {"type = prestige value = -5", 0, &dukeContext, _CQZEVT_PRESTIGE_, -5, duke, "EE_CHAR_PRESTIGE", dukeName, "-5"},
      {"type = gold value = 7", 0, &dukeContext, _CQZEVT_GOLD_, 7, duke, "EE_CHAR_GOLD", dukeName, "7"},
      {"type = ruler_piety value = 2", 1, &provinceContext, _CQZEVT_PIETY_, 2, king, "EE_CHAR_PIETY", kingName, "2"},
      {"type = ruler_prestige value = 6", 1, &provinceContext, _CQZEVT_PRESTIGE_, 6, king, "EE_CHAR_PRESTIGE", kingName,
       "6"},
      {"type = ruler_gold value = 9", 1, &provinceContext, _CQZEVT_GOLD_, 9, king, "EE_CHAR_GOLD", kingName, "9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    const std::unique_ptr<CEffect> effect = Effect(c.block, c.scope);
    // The failed read has been noted already; going on would use a null effect.
    if (!effect) continue;
    const std::vector<Posted> posted = Run(*effect, *c.context);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].type, c.type);
    EXPECT_EQ(posted[0].size, 32);
    // The message goes to the one character receiver; whom it concerns is in the payload.
    EXPECT_EQ(posted[0].target, CharacterReceiverId);
    EXPECT_EQ(posted[0].value, c.value);
    EXPECT_EQ(posted[0].character, c.character->GetId());
    EXPECT_EQ(Describe(*effect, *c.context), Line(c.key, c.named, c.shown));

    // Nothing without a character (or a province).
    const CEvaluationContext nobody;
    // The same effect object is used again with an empty context, so nothing of the earlier
    // character may linger in it.
    EXPECT_TRUE(Run(*effect, nobody).empty());
    EXPECT_EQ(Describe(*effect, nobody), "");
  }
}

TEST_F(ValueEffectsTest, ATargetThatIsNobodyPostsAndDescribesNothing) {
  const CEvaluationContext kingContext(king);
  // The king has no liege, and the last block names a target that does not exist. Such a block
  // still reads; it only finds nobody when run or described.
  for (const char* block : {"type = martial value = 1 for = liege", "type = relation value = 5 for = liege",
                            "type = badboy value = 1 for = no_such_target"}) {
    SCOPED_TRACE(block);
    const auto effect = Effect(block);
    if (!effect) continue;
    EXPECT_TRUE(Run(*effect, kingContext).empty());
    EXPECT_EQ(Describe(*effect, kingContext), "");
  }
  // A province whose owner has no ruler.
  const auto gold = Effect("type = ruler_gold value = 3", SCOPE_PROVINCE);
  EXPECT_TRUE(Run(*gold, CEvaluationContext(GetProvince(2))).empty());
}

TEST_F(ValueEffectsTest, RelationRunsAtOnceBetweenTheTwoRealms) {
  const CEvaluationContext dukeContext(duke);
  // Only the change is compared, so the test does not depend on the relation the two countries
  // start with.
  const float before = Countries[8]->GetRelation(6);
  const auto relation = Effect("type = relation value = 10 for = liege");
  // Run returns what was queued, so an empty list here and the changed relation below together
  // show that the effect acts directly.
  EXPECT_TRUE(Run(*relation, dukeContext).empty()) << "nothing queued";
  EXPECT_FLOAT_EQ(Countries[8]->GetRelation(6) - before, 10.0f);
  EXPECT_EQ(Describe(*relation, dukeContext), Line("EE_CHAR_RELATION", Countries[6]->GetName(), "10"));
  // With no "for", the description falls back on the duke's own realm, and again nothing is
  // queued.
  const auto without = Effect("type = relation value = 10");
  EXPECT_TRUE(Run(*without, dukeContext).empty());
  EXPECT_EQ(Describe(*without, dukeContext), Line("EE_CHAR_RELATION", Countries[8]->GetName(), "10"))
      << "the context character's own realm";
}

TEST_F(ValueEffectsTest, ScaledValuesComeFromTheRealmEachTime) {
  // The duke's piety changes by 0.05 a month and everybody else's by 0.5, so the result tells
  // whose change was used.
  CharacterHooks().monthlyPietyChange = [this](const CCharacter& c) { return &c == duke ? 0.05f : 0.5f; };
  const CEvaluationContext dukeContext(duke);
  const CEvaluationContext courtierContext(courtier);
  const auto piety = Effect("type = piety scale = 2");
  EXPECT_EQ(Run(*piety, dukeContext)[0].value, 2.0f) << "12 x 0.05 is raised to 1, then doubled";
  // The courtier's own change would give 12 x 0.5 x 2 = 12; the duke's gives 2.
  EXPECT_EQ(Run(*piety, courtierContext)[0].value, 2.0f) << "the realm's ruler, not the courtier";
  // Here the year's change is above the least of 1: 12 x 0.5 = 6, doubled to 12.
  EXPECT_EQ(Run(*piety, CEvaluationContext(king))[0].value, 12.0f);
  // Without a realm the value read stays, not the last realm's.
  EXPECT_EQ(Run(*piety, CEvaluationContext(Person(90)))[0].value, 0.0f);
  // The scale takes the place of the written value: 3 plays no part in the result.
  const auto prestige = Effect("type = prestige value = 3 scale = 0.5");
  EXPECT_EQ(Run(*prestige, dukeContext)[0].value, 0.5f) << "no monthly change: 1 x scale";

  // Province 5's nobles, peasants and burghers pay the king.
  CountryHooks().provinceIncome = [](CProvince* p) {
    CScoreIncome income;
    // Other provinces yield an empty income, so the sum for country 6 comes from province 5 alone.
    if (p->GetId() != 5) return income;
    // The amounts add up to 4.75 and are exact in binary, which allows comparison without a
    // tolerance.
    income.AddToEntry(CScoreIncome::TaxNobles, CScoreTriple(3.0f, 0, 0));
    income.AddToEntry(CScoreIncome::TaxPeasants, CScoreTriple(1.5f, 0, 0));
    income.AddToEntry(CScoreIncome::TaxBurghers, CScoreTriple(0.25f, 0, 0));
    return income;
  };
  const float income = MonthlyIncome(*Countries[6]);
  // Stops here if the base figure is off, since all the expected values below are built from it.
  ASSERT_EQ(income, 4.75f);
  const CEvaluationContext kingContext(king);
  // From 4.75 a month, last_month gives 4.75 and last_year 57. A scale of 0.5 gives 28.5 for gold,
  // which scales a year's income, but 2.375 for ruler_gold, which scales a month's.
  struct Case {
    const char* block;
    uint32_t scope;
    float value;
  } cases[] = {
      {"type = gold value = last_month", 0, income},
      {"type = gold value = last_year", 0, income * 12.0f},
      {"type = gold scale = 0.5", 0, income * 0.5f * 12.0f},
      {"type = ruler_gold scale = 0.5", 1, income * 0.5f},
  };
  for (const Case& c : cases) {
    const auto gold = Effect(c.block, c.scope);
    // The two branches differ in kind, so the result is a temporary; binding it to a const
    // reference keeps it alive to the end of the round.
    const CEvaluationContext& context = c.scope == 0 ? kingContext : CEvaluationContext(GetProvince(5));
    const std::vector<Posted> posted = Run(*gold, context);
    ASSERT_EQ(posted.size(), 1u) << c.block;
    EXPECT_EQ(posted[0].value, c.value) << c.block;
  }
}

TEST_F(ValueEffectsTest, ACharacterBornInPlayIsSubjectAndTarget) {
  auto* born = new CCharacter;
  // The id is of the run-time kind, unlike those of the fixture's people, and must resolve in the
  // same way.
  born->Register(CObjectId(ObjectKind::RunTimeBase, 900));
  born->birthDate = today;
  AllCharacters()->Add(born);
  born->SetCountry(Country(8));
  // Takes the duke's place as ruler of country 8, so "ruler" leads from the courtier to the
  // newborn.
  Country(8)->SetRulerRecord(born);
  const CEvaluationContext context(born);
  // The context must lead back to the newborn, or the effects below would have no subject.
  ASSERT_EQ(context.GetCharacter(), born);
  const auto martial = Effect("type = martial value = 1");
  ASSERT_EQ(Run(*martial, context).size(), 1u);
  const auto badboy = Effect("type = badboy value = 1 for = ruler");
  const std::vector<Posted> posted = Run(*badboy, CEvaluationContext(courtier));
  ASSERT_EQ(posted.size(), 1u);
  // The target is found through the courtier's country, so this covers the newborn as target,
  // where martial above had him as subject.
  EXPECT_EQ(posted[0].character, born->GetId());
}

}  // namespace

namespace {

// A conversion left in a text: its pattern was answered as it stands.
bool Unfilled(const std::string& text) { return std::regex_search(text, std::regex("%[-+ #0-9.]*[dsfgi]")); }

// The sample world's patterns take what the effects hand them: none is answered as it stands.
TEST_F(ValueEffectsTest, TheSampleTextsFillEveryDescription) {
  // The fixture's own patterns fit the arguments by design, so they make way for the sample ones.
  UnloadTexts(dir);
  LoadSampleTexts(dir);
  const CEvaluationContext dukeContext(duke);
  const CEvaluationContext provinceContext(GetProvince(5));
  for (const char* block :
       {"type = martial value = 1", "type = health value = -0.5", "type = loyalty value = 0.1",
        "type = badboy value = 1", "type = stability value = 1", "type = relation value = 5",
        "type = diplomacy value = 1", "type = intrigue value = 1", "type = stewardship value = 1",
        "type = fertility value = 0.1", "type = piety value = 1", "type = piety value = -1",
        "type = prestige value = 1", "type = gold value = 1",
        "type = random chance = 10 effect = { type = gold value = 1 } effect = { type = piety value = 1 }",
        "type = random_list 1 = { type = gold value = 1 } 2 = { type = no_effect }"}) {
    // Random effects are only described here, never run, so no roll decides the outcome.
    const auto effect = Effect(block);
    const std::string text = Describe(*effect, dukeContext);
    // An empty text has no conversion left in it and would pass the next check, so it is ruled out
    // first.
    EXPECT_FALSE(text.empty()) << block;
    EXPECT_FALSE(Unfilled(text)) << block << ": " << text;
  }
  // The effects that start from a province need their own scope and context; random is read in
  // both scopes.
  for (const char* block : {"type = ruler_piety value = 1", "type = ruler_prestige value = 1",
                            "type = ruler_gold value = 1", "type = random chance = 10 effect = { type = no_effect }"}) {
    const auto effect = Effect(block, SCOPE_PROVINCE);
    const std::string text = Describe(*effect, provinceContext);
    EXPECT_FALSE(text.empty()) << block;
    EXPECT_FALSE(Unfilled(text)) << block << ": " << text;
  }
}

}  // namespace

}  // namespace value_effects_test
}  // namespace

// The small questions asked of a character, its loyalty and opinion, and the vassal permissions.

#include <gtest/gtest.h>

#include <string>

#include "character/character.h"
#include "character/claim.h"
#include "character/people_world.h"
#include "character/realm_epoch.h"
#include "character/trait.h"
#include "core/culture.h"
#include "support/script_files.h"
#include "support/texts.h"

namespace {
namespace character_queries_test {

namespace {

// These numbers name a country and also the title that goes with it, as with NORM in Country ids
// and in CTitle::Get.
constexpr uint32_t FRAN = 1278, NORM = 1149, PAPA = 1323;

using Queries = PeopleWorld;

}  // namespace

TEST_F(Queries, AgeInYearsOfThreeHundredAndSixtyDays) {
  CCharacter* c = Person(1);
  c->birthDate = CDate(5, 3, 1100);
  // Ages are rounded down, also below zero. The day before birth is already -1, and so is exactly
  // one year before. The first day of 1090 lies 10 years and 95 days before the birth, about
  // -10.26 years, which gives -11 and not -10. Adulthood begins on the sixteenth birthday itself.
  const struct {
    CDate today;
    int32_t age;
    bool adult;
  } cases[] = {
      {CDate(4, 3, 1116), 15, false},  {CDate(5, 3, 1116), 16, true},
      {CDate(5, 3, 1100), 0, false},   {CDate(4, 3, 1100), -1, false},  // not yet born
      {CDate(0, 0, 1090), -11, false}, {CDate(5, 3, 1099), -1, false},  // a whole year before birth
  };
  for (const auto& c2 : cases) {
    today = c2.today;
    EXPECT_EQ(c->GetAge(), c2.age) << c2.today.ToDayNumber();
    EXPECT_EQ(c->IsAdult(), c2.adult) << c2.today.ToDayNumber();
  }
}

TEST_F(Queries, AliveDropsAFutureDeathAndHonoursAPendingOne) {
  CCharacter* c = Person(1);
  c->deathDate = today;
  c->deathDate.AddDays(1);
  // IsAlive is not a pure question: a death date later than today is wiped by asking. A date equal
  // to today counts as dead.
  EXPECT_TRUE(c->IsAlive());
  EXPECT_TRUE(c->GetDeathDate().IsZero()) << "the death date to come is gone";
  c->deathDate = today;
  EXPECT_FALSE(c->IsAlive());
  // The date has to be cleared first, so that the pending flag alone decides the answers that
  // follow.
  c->deathDate = CDate();
  c->deathPending = 1;
  EXPECT_FALSE(c->IsAlive()) << "on the deciding side";
  bool host = false;
  EventHooks().sessionExists = [] { return true; };
  EventHooks().sessionActive = [] { return true; };
  // The lambda reads host by reference, so setting it below turns the client into the host without
  // a new hook.
  EventHooks().sessionIsHost = [&] { return host; };
  EXPECT_TRUE(c->IsAlive()) << "on a client the death is not yet executed";
  host = true;
  EXPECT_FALSE(c->IsAlive());
}

TEST_F(Queries, RulersPriestsAndClaims) {
  CCharacter* king = Ruler(1, FRAN);
  CCharacter* pope = Ruler(2, PAPA);
  CCharacter* courtier = Person(3, FRAN);
  // Government form 2 is what sets the pope apart from the king here, and the courtier fails
  // because he rules nothing.
  Country(PAPA)->SetFormOfGovernment(2);
  EXPECT_TRUE(pope->IsEcclesiasticalRuler());
  EXPECT_FALSE(king->IsEcclesiasticalRuler());
  EXPECT_FALSE(courtier->IsEcclesiasticalRuler());

  // A training trait counts only together with its own religion. 52 serves Catholics and Orthodox
  // alike but not Muslims, and 46 is no training at all.
  const struct {
    uint32_t trait, religion;
    bool trained;
  } priests[] = {
      {49, RELIGION_MUSLIM, true},    {50, RELIGION_PAGAN, true},    {51, RELIGION_JEWISH, true},
      {52, RELIGION_CATHOLIC, true},  {52, RELIGION_ORTHODOX, true}, {52, RELIGION_MUSLIM, false},
      {46, RELIGION_CATHOLIC, false},
  };
  for (const auto& p : priests) {
    // A fresh character for each row keeps a trait from an earlier row from answering for a later
    // one.
    CCharacter c;
    c.religion = p.religion;
    c.traits.Add(p.trait);
    EXPECT_EQ(c.HasPriestTraining(), p.trained) << p.trait << "/" << p.religion;
  }

  EXPECT_FALSE(pope->IsPapalController()) << "no papacy";
  // Control of the papacy is whatever the hook names, so here it belongs to the king and not to
  // the ruler of PAPA.
  CountryHooks().papalController = [&] { return king; };
  EXPECT_TRUE(king->IsPapalController());
  EXPECT_FALSE(pope->IsPapalController());

  CTitle* normandy = CTitle::Get(NORM);
  EXPECT_FALSE(king->HasClaimOn(*normandy));
  auto* claim = new CClaim(NORM, today);
  claim->Register(CObjectId(13, 5));
  normandy->AddClaim(claim);
  // The dead handle stands before the good one on purpose: the search has to pass over a claim
  // that no longer resolves and go on to the next.
  king->claims.AddTail(CObjectId(13, 99));  // gone
  king->claims.AddTail(claim->GetId());
  EXPECT_TRUE(king->HasClaimOn(*normandy));
  EXPECT_FALSE(king->HasClaimOn(*CTitle::Get(PAPA)));
}

TEST_F(Queries, CourtPositionNames) {
  TempDir dir;
  LoadTexts(dir, {{"NOTATCOURT", "away"},
                  {"COURTIER", "courtier"},
                  {"CHANCELLOR", "chancellor"},
                  {"STEWARD", "steward"},
                  {"MARSHAL", "marshal"},
                  {"SPYMASTER", "spymaster"},
                  {"CHAPLAIN", "chaplain"}});
  // Seven positions have names. 7 and 8 lie past the end and give an empty string, not null, which
  // EXPECT_STREQ would tell apart.
  const char* expected[] = {"away", "courtier", "chancellor", "steward", "marshal", "spymaster", "chaplain", "", ""};
  for (uint32_t position = 0; position < 9; ++position)
    EXPECT_STREQ(CourtPositionName(position), expected[position]) << position;
  UnloadTexts(dir);
}

namespace {

// Records what reaches the loyalty slots, to show that AddLoyalty goes through them.
class WatchedCharacter : public CCharacter {
public:
  void SetLoyalty(float value) override {
    set = value;
    CCharacter::SetLoyalty(value);
  }
  // A fixed answer that differs from the stored loyalty of 1.0. AddLoyalty(0.5) can reach 0.75
  // only by calling this getter and passing the sum to the overridden setter.
  float GetLoyalty() const override { return 0.25f; }
  float set = -1.0f;
};

}  // namespace

TEST_F(Queries, LoyaltyStaysWithinZeroAndOne) {
  CCharacter c;
  EXPECT_EQ(c.GetLoyalty(), 1.0f);
  c.SetLoyalty(1.5f);
  EXPECT_EQ(c.GetLoyalty(), 1.0f);
  c.SetLoyalty(0.3f);
  // 0.3 - 2.0 is held at 0 and the excess is forgotten, so the next 0.4 counts from 0.
  c.AddLoyalty(-2.0f);
  EXPECT_EQ(c.GetLoyalty(), 0.0f);
  c.AddLoyalty(0.4f);
  EXPECT_EQ(c.GetLoyalty(), 0.4f);

  WatchedCharacter watched;
  CCharacter& base = watched;
  base.AddLoyalty(0.5f);
  EXPECT_EQ(watched.set, 0.75f) << "the overridden getter and setter were used";
}

TEST_F(Queries, ALoyaltyThatMovesIsCountedAsAChangeAndOneThatStaysIsNot) {
  // What counts is the loyalty after it is held to its range: 1.0 to 1.5 stays at 1.0, and 0.0 to
  // -0.3 stays at 0.0, so neither is a change.
  const struct {
    float from, to;
    bool counted;
  } cases[] = {{1.0f, 0.4f, true}, {0.4f, 0.4f, false}, {1.0f, 1.5f, false}, {0.0f, -0.3f, false},
               {0.2f, 0.0f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    CCharacter character;
    character.SetLoyalty(c.from);
    // Read after the starting value is set, since that call may move the counter itself.
    const uint64_t before = LoyaltyEpoch();
    character.SetLoyalty(c.to);
    EXPECT_EQ(LoyaltyEpoch() != before, c.counted);
  }
}

TEST_F(Queries, OpinionFromTraits) {
  TempDir dir;
  EnsureKeywordDictionary();
  // energetic (2) and lazy (3) stand for a loved and a loathed trait.
  dir.Write("db/traits.txt",
            "energetic = { opinion_of = 60 }\n"
            "lazy = { opinion_of = -60 }\n"
            "chaste = { opinion = { lustful = -30 } opinion_of = 10 }\n"
            "lustful = { opinion_of = 5 }\n");
  LoadTraits();
  const uint32_t proud = 2, humble = 3;
  CCharacter a, b;
  EXPECT_EQ(a.GetOpinionOf(b), 0.5f);
  b.traits.Add(proud);
  // 60 + 50 makes 1.1, held to 1. The loathed trait below gives -60 + 50, held to 0. With no
  // traits the 50 alone gives the neutral 0.5.
  EXPECT_EQ(a.GetOpinionOf(b), 1.0f);
  EXPECT_EQ(b.GetOpinionOf(a), 0.5f) << "not symmetric";
  b.traits.Remove(proud);
  b.traits.Add(humble);
  EXPECT_EQ(a.GetOpinionOf(b), 0.0f);
  // (a + b + 50) x 0.01: chaste of lustful -30 + 5, lustful of chaste 10.
  CCharacter chaste, lustful;
  chaste.traits.Add(TRAIT_CHASTE);
  lustful.traits.Add(1);
  // One way it is (-30 + 5 + 50) x 0.01 = 0.25. The other way lustful has no view of chaste, so it
  // is (10 + 50) x 0.01 = 0.6.
  EXPECT_FLOAT_EQ(chaste.GetOpinionOf(lustful), 0.25f);
  EXPECT_FLOAT_EQ(lustful.GetOpinionOf(chaste), 0.6f);
  FreeTraits();
}

TEST_F(Queries, VassalPermissionsFollowLoyalty) {
  Ruler(1, FRAN);
  CCharacter* duke = Ruler(2, NORM);
  CCharacter* independent = Ruler(3, 1080);
  Vassal(NORM, FRAN);
  // The rows sit on both sides of the limits. At 0.5 a vassal still refuses another liege and at
  // 0.49 he accepts; at 0.1 he may not yet make war and at 0.09 he may; 0.8 is still enough to
  // recruit and 0.79 is not. The independent ruler gets the same loyalties to show that they do
  // not matter for him.
  const struct {
    float loyalty;
    bool accept, pledge, war, recruit;
  } cases[] = {
      {1.0f, false, false, false, true},  {0.8f, false, false, false, true},  {0.79f, false, false, false, false},
      {0.5f, false, false, false, false}, {0.49f, true, false, false, false}, {0.29f, true, true, false, false},
      {0.1f, true, true, false, false},   {0.09f, true, true, true, false},   {0.0f, true, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.loyalty);
    duke->SetLoyalty(c.loyalty);
    independent->SetLoyalty(c.loyalty);
    EXPECT_EQ(duke->MayAcceptVassalization(), c.accept);
    EXPECT_EQ(duke->MayPledgeAllegiance(), c.pledge);
    EXPECT_EQ(duke->MayDeclareWarOnLiege(), c.war);
    EXPECT_EQ(duke->MayRecruit(), c.recruit);
    EXPECT_TRUE(independent->MayAcceptVassalization());
    EXPECT_TRUE(independent->MayPledgeAllegiance());
    EXPECT_FALSE(independent->MayDeclareWarOnLiege());
    EXPECT_FALSE(independent->MayRecruit());
  }
}

}  // namespace character_queries_test
}  // namespace

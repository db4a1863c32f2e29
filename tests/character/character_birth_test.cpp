// Pregnancy and birth: conception and the course of a pregnancy on the deciding side, and the handlers
// that carry out impregnation, birth, miscarriage and made characters on every machine.

#include "character/character_birth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "character/birth_world.h"
#include "character/character_creation.h"
#include "events/character_events.h"
#include "events/event_catalogue.h"

namespace {
namespace character_birth_test {

namespace {

constexpr uint32_t FRAN = 1278, NORM = 1149, FLAN = 1080;

// Wife makes the husband as character 1 and the wife as character 2, and the tests name them by
// those numbers. Posted events are inspected as records, while the handler tests build an event
// and give it to HandleEvent directly, so deciding and carrying out are tested apart.
class Birth : public BirthWorld {
protected:
  Birth() { today = CDate(0, 0, 1100); }

  // A wife of the age and fertility, married to a husband of the fertility, in FRAN.
  CCharacter* Wife(int32_t age, int32_t fertility, int32_t husbandFertility) {
    CCharacter* husband = Person(1, FRAN);
    // Fertility is the last of the six values. Only the base values are set here;
    // RecomputeAttributes turns them into the effective ones, so it has to follow each change.
    husband->baseAttributes = CAttributes(5, 5, 5, 5, 5, husbandFertility);
    husband->RecomputeAttributes();
    CCharacter* wife = Person(2, FRAN, true);
    // The age is taken off as a date of that many years: 20 gives a birth in 1080.
    wife->birthDate = today.Difference(CDate(0, 0, int16_t(age)));
    wife->baseAttributes = CAttributes(5, 5, 5, 5, 5, fertility);
    wife->RecomputeAttributes();
    Marry(*wife, *husband);
    return wife;
  }
  // Her pregnancy by the husband, conceived days ago.
  void Pregnant(CCharacter& wife, int32_t days) {
    CDate date = today;
    date.AddDays(-days);
    wife.impregnationDate = date;
    // The father is written as character 1 without a lookup, so a test that wants him to exist
    // must have made him.
    wife.childsFather = CObjectId(ObjectKind::Character, 1);
  }
  // Seeds the generator and runs the step; answers how many draws it made (at most 64).
  template <class Step>
  int DrawsOf(uint32_t seed, Step step) {
    // The draws are counted from the generator's state. A copy of the seed is stepped until it
    // equals the state the step left behind; equal at once means no draw, equal after two steps
    // means two. More than 64 gives -1, which matches no expected count. The step must not seed
    // the generator itself.
    GameRandom().Seed(seed);
    step();
    uint32_t state = seed;
    for (int n = 0; n <= 64; ++n, state = lcg::Step(state))
      if (state == GameRandom().State()) return n;
    return -1;
  }
};

// The draw count tells a refusal from an unlucky roll: where a rule forbids conception the
// generator is not touched. The rows sit on the edges, 45 against 46 years and 29 against 30 days.
TEST_F(Birth, ConceptionIsRolledOnlyWhereTheRulesAllow) {
  const struct {
    const char* what;
    int32_t age, fertility, husbandFertility;
    int32_t lastChildDaysAgo;  // -1: no children
    bool pregnant;
    // 0 means refused before rolling, 1 means rolled.
    int draws;
  } cases[] = {
      {"45 may", 45, 10, 10, -1, false, 1},
      {"46 may not", 46, 10, 10, -1, false, 0},
      {"15 may not", 15, 10, 10, -1, false, 0},
      {"a child 29 days old", 20, 10, 10, 29, false, 0},
      {"a child 30 days old", 20, 10, 10, 30, false, 1},
      {"a barren husband", 20, 10, 0, -1, false, 0},
      {"already pregnant", 20, 10, 10, -1, true, 0},
  };
  CCharacter* wife = Wife(20, 10, 10);
  CCharacter* husband = CCharacter::FromObjectId(CObjectId(ObjectKind::Character, 1));
  CCharacter* child = Person(3, FRAN);
  // One couple serves all rows, so ages, attributes, pregnancy and children are set anew each
  // time.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    wife->birthDate = today.Difference(CDate(0, 0, int16_t(c.age)));
    wife->baseAttributes = CAttributes(5, 5, 5, 5, 5, c.fertility);
    husband->baseAttributes = CAttributes(5, 5, 5, 5, 5, c.husbandFertility);
    husband->RecomputeAttributes();
    // Must come before the next line, or the pregnancy of one row would block the rows after it.
    wife->ClearPregnancy();
    if (c.pregnant) Pregnant(*wife, 10);
    wife->children.RemoveAll();
    wife->ForgetKin();  // her list written directly
    if (c.lastChildDaysAgo >= 0) {
      child->birthDate = today;
      child->birthDate.AddDays(-c.lastChildDaysAgo);
      wife->ListChild(child->GetId());
    }
    posted.clear();
    // A first draw of 0 conceives whenever the chance is above 0.
    EXPECT_EQ(DrawsOf(lcg::SeedDrawing(0), [&] { RollConception(*wife, today); }), c.draws);
    // Since a draw of 0 always conceives here, one draw means one posted event, and no draw means
    // none.
    EXPECT_EQ(Posted().size(), size_t(c.draws));
  }
}

TEST_F(Birth, FertilityTenGivesAChanceOfOneHalfEveryNinetyDays) {
  // f = 10 + 5 children short, capped at 10: p = 1 - 0.5^(1/90) = 0.0076717, so u < p for rand() up to 251.
  CCharacter* wife = Wife(20, 10, 10);
  // The two draws sit on either side of p: out of 32768 values, 251 is about 0.00766 and 252 about
  // 0.00769, with p = 0.00767 between them.
  for (const auto& [draw, conceives] : {std::pair{251, true}, std::pair{252, false}}) {
    posted.clear();
    GameRandom().Seed(lcg::SeedDrawing(draw));
    RollConception(*wife, today);
    ASSERT_EQ(Posted().size(), conceives ? 1u : 0u) << draw;
  }
  // A draw of 0 conceives for certain, which gives a record whose fields can be read.
  GameRandom().Seed(lcg::SeedDrawing(0));
  posted.clear();
  RollConception(*wife, today);
  const CImpregnationPayload r = As<CImpregnationPayload>(Posted().at(0));
  EXPECT_EQ(r.header.type, uint32_t(_CQZEVT_IMPREGNATION_));
  EXPECT_EQ(r.mother, wife->GetId());
  EXPECT_EQ(r.father, CObjectId(ObjectKind::Character, 1));
  EXPECT_EQ(CDate(r.date), today);

  // Older, the fertility falls: at 41 f = 10 x 0.9 x 0.85 x 0.8 x 0.5 = 3.06, p = 1 - 0.5^(87.7 / 900000).
  wife->birthDate = today.Difference(CDate(0, 0, 41));
  // The same edge for the older wife: p is about 0.0000675, which is 2.2 out of 32768, so a draw
  // of 2 conceives and 3 does not.
  for (const auto& [draw, conceives] : {std::pair{2, true}, std::pair{3, false}}) {
    posted.clear();
    GameRandom().Seed(lcg::SeedDrawing(draw));
    RollConception(*wife, today);
    EXPECT_EQ(Posted().size(), conceives ? 1u : 0u) << draw;
  }
}

TEST(ConceptionChance, EachFertilityGetsItsOwnChanceWhateverWasAskedBefore) {
  // The fertilities the rule makes (whole values under the age factors, and the sums after the husband's
  // cap), more than the kept answers' slots, asked forward and back so that slots are shared and reused.
  std::vector<float> fs;
  for (int fertility = 1; fertility <= 15; ++fertility) {
    float f = float(fertility);
    fs.push_back(f);
    // The factors pile up because f itself is changed: 10 gives 9, 7.65, 6.12 and 3.06.
    for (float factor : {0.9f, 0.85f, 0.8f, 0.5f}) fs.push_back(f *= factor);
  }
  for (int sum = 11; sum <= 20; ++sum) fs.push_back(float(sum) * 0.9f);
  // So small that the chance comes out as 0. The 10 after it is already in the list, so that
  // fertility is asked for twice in each pass.
  fs.push_back(0.001f);
  fs.push_back(10.0f);
  for (int pass = 0; pass < 3; ++pass) {
    for (size_t i = 0; i < fs.size(); ++i) {
      // The middle pass runs backwards, so a slot is met after other neighbours than before.
      const float f = fs[pass == 1 ? fs.size() - 1 - i : i];
      const double f4 = double(f) * f * f * f;
      // Compared exactly, without tolerance: an answer kept for a nearby fertility would be off by
      // only a little, and that must still fail. For f = 10 the exponent is 10000 / 900000 = 1/90.
      ASSERT_EQ(ConceptionChance(f), 1.0 - std::pow(0.5, f4 / 900000.0)) << "f " << f << " pass " << pass;
    }
  }
}

TEST_F(Birth, APregnancyDrawsTwiceADayAndEndsByDay276) {
  CCharacter* wife = Wife(20, 5, 5);
  // Before its term: r1 and r2 every day, nothing posted.
  Pregnant(*wife, 100);
  // Both draws are made even when no birth is possible yet, so a pregnancy uses up the same two
  // draws on each day before its end.
  EXPECT_EQ(DrawsOf(0, [&] { AdvancePregnancy(*wife, today); }), 2);
  EXPECT_TRUE(Posted().empty());

  // Day 275 with r1 of 0.15 or more: not yet. Day 276: certain.
  Pregnant(*wife, 275);
  // Looks for a seed whose first draw gives r1 of at least 0.15, that is a remainder of 1500 or
  // more out of 10000. The same seed is used for day 275 and day 276, so the day alone makes the
  // difference.
  uint32_t seed = 0;
  while (lcg::Next(seed, 1)[0] % 10000 < 1500) ++seed;
  EXPECT_EQ(DrawsOf(seed, [&] { AdvancePregnancy(*wife, today); }), 2);
  EXPECT_TRUE(Posted().empty());
  Pregnant(*wife, 276);
  // The birth: r1, r2, then health, fertility, sex and culture of the child.
  const std::vector<int> d = lcg::Next(seed, 6);
  EXPECT_EQ(DrawsOf(seed, [&] { AdvancePregnancy(*wife, today); }), 6);
  ASSERT_EQ(Posted().size(), 1u);
  const CBirthPayload b = As<CBirthPayload>(posted[0]);
  EXPECT_EQ(b.header.type, uint32_t(_CQZEVT_BIRTH_));
  EXPECT_EQ(b.mother, wife->GetId());
  EXPECT_EQ(b.father, CObjectId(ObjectKind::Character, 1));
  // d[0] and d[1] were r1 and r2, so the child's own draws start at d[2]. Health falls in 5 to 9
  // and fertility in 2 to 9.
  EXPECT_EQ(b.attributes[CAttributes::Health], float(5 + d[2] % 5));
  EXPECT_EQ(b.attributes[CAttributes::Fertility], float(2 + d[3] % 8));
  // No draw is made for martial; the newborn's record has 0.
  EXPECT_EQ(b.attributes[CAttributes::Martial], 0.0f);
  // An even draw is a girl.
  EXPECT_EQ(b.female, d[4] % 2 == 0 ? 1u : 0u);
  EXPECT_EQ(CDate(b.date), today);
  // The child's handle is already chosen when the birth is posted, and the handler makes the child
  // under it.
  EXPECT_GE(b.child.kind, uint16_t(ObjectKind::RunTimeBase));
  EXPECT_TRUE(wife->IsPregnant()) << "until the birth is carried out";
}

// With r2 above the mother's health limit, a third draw picks the outcome: even is her death, odd
// a miscarriage. No child is drawn, so the count is 3 and not 6.
TEST_F(Birth, ADueBirthAboveHealthEndsInDeathOrMiscarriage) {
  CCharacter* wife = Wife(20, 5, 5);
  wife->baseAttributes = CAttributes(5, 5, 5, 5, 0, 5);
  wife->RecomputeAttributes();
  // So many children that r2 always exceeds h = 85.
  for (int i = 0; i < 100; ++i) wife->children.AddTail(CObjectId(ObjectKind::Character, 5000 + i));
  bool sawDeath = false, sawMiscarriage = false;
  for (uint32_t seed = 0; seed < 12; ++seed) {
    // Day 280 is past 276, so the birth is due whatever r1 is.
    Pregnant(*wife, 280);
    // An earlier round may have ended in her death, which sets this flag at once; she has to count
    // as living again.
    wife->deathPending = 0;
    posted.clear();
    const int c = lcg::Next(seed, 3)[2] % 2;
    EXPECT_EQ(DrawsOf(seed, [&] { AdvancePregnancy(*wife, today); }), 3);
    ASSERT_EQ(Posted().size(), 1u);
    EXPECT_EQ(TypeOf(posted[0]), c == 0 ? uint32_t(_CQZEVT_DEATH_CHILDBIRTH_) : uint32_t(_CQZEVT_MISSCARRIGE_));
    EXPECT_EQ(wife->deathPending, c == 0 ? 1 : 0);
    (c == 0 ? sawDeath : sawMiscarriage) = true;
  }
  // Proves that the twelve seeds covered both outcomes, so neither branch passed untested.
  EXPECT_TRUE(sawDeath && sawMiscarriage);
}

// With 29 women among 100 living the child is a girl whatever the draw says. The count stays at 4,
// for health, fertility, sex and culture, so the culture still comes from the same place in the
// sequence.
TEST_F(Birth, WhenWomenAreFewEveryChildIsAGirlAndTheSexIsStillDrawn) {
  CCharacter* wife = Wife(20, 5, 5);
  CharacterHooks().livingCount = [] { return 100u; };
  CharacterHooks().livingWomenCount = [] { return 29u; };
  for (uint32_t seed = 0; seed < 8; ++seed) {
    posted.clear();
    EXPECT_EQ(DrawsOf(seed, [&] { PostBirth(*wife, CObjectId(ObjectKind::Character, 1)); }), 4);
    EXPECT_EQ(As<CBirthPayload>(Posted().at(0)).female, 1u);
  }
  // At 30 % the draw decides.
  CharacterHooks().livingWomenCount = [] { return 30u; };
  bool sawBoy = false;
  for (uint32_t seed = 0; seed < 8; ++seed) {
    posted.clear();
    GameRandom().Seed(seed);
    PostBirth(*wife, CObjectId(ObjectKind::Character, 1));
    sawBoy = sawBoy || As<CBirthPayload>(Posted().at(0)).female == 0;
  }
  EXPECT_TRUE(sawBoy);
}

TEST_F(Birth, TheChildsCultureAndFaith) {
  // Frankish and german are not eastern cultures, turkish is, which is what the capital's rows
  // turn on.
  const int32_t frankish = Frankish(), german = CultureIndexByName("german"), turkish = CultureIndexByName("turkish");
  CCharacter* wife = Wife(20, 5, 5);
  CCharacter* husband = CCharacter::FromObjectId(CObjectId(ObjectKind::Character, 1));
  wife->culture = uint32_t(german);
  // Only the mother's faith is set to 1. The rows with a father expect 0, the one without expects
  // 1, so the child follows the father when there is one and the mother otherwise.
  wife->religion = 1;
  husband->culture = uint32_t(frankish);
  Country(FRAN)->capital = 101;
  // A seed for each culture draw: under 10 the mother's, 10 to 19 the capital's when both are eastern or
  // neither, else the father's.
  auto seedFor = [](int lo, int hi) {
    uint32_t s = 0;
    while (true) {
      // PostBirth makes its draws for health, fertility and sex first, so the culture is the
      // fourth, index 3. The bounds are inclusive.
      const int r = lcg::Next(s, 4)[3] % 100;
      if (r >= lo && r <= hi) return s;
      ++s;
    }
  };
  const struct {
    const char* what;
    int lo, hi;
    const char* capitalCulture;
    bool withFather;
    int32_t expected;
    uint32_t religion;
  } cases[] = {
      {"the mother's", 0, 9, "norman", true, german, 0},
      {"the capital's", 10, 19, "norman", true, CultureIndexByName("norman"), 0},
      {"not an eastern capital's", 10, 19, "turkish", true, frankish, 0},
      {"a capital of no culture", 10, 19, "none", true, frankish, 0},
      {"the father's", 20, 99, "norman", true, frankish, 0},
      {"no father: the mother's", 20, 99, "norman", false, german, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Has to come before PostBirth, which looks at the capital's culture.
    Provinces(c.capitalCulture);
    posted.clear();
    GameRandom().Seed(seedFor(c.lo, c.hi));
    // Character 77 does not exist, so the record must carry the null handle as father instead of
    // 77.
    PostBirth(*wife, c.withFather ? husband->GetId() : CObjectId(ObjectKind::Character, 77));
    const CBirthPayload b = As<CBirthPayload>(Posted().at(0));
    EXPECT_EQ(b.culture, uint32_t(c.expected));
    EXPECT_EQ(b.religion, c.religion);
    EXPECT_EQ(b.father, c.withFather ? husband->GetId() : NullObjectId);
  }
  EXPECT_NE(turkish, 0);
}

TEST_F(Birth, ImpregnationStartsOnePregnancyAndTellsTheAudience) {
  CCharacter* wife = Wife(20, 5, 5);
  CImpregnationPayload r{};
  r.mother = wife->GetId();
  r.father = CObjectId(ObjectKind::Character, 1);
  CDate conceived = today;
  // Conceived three days ago, so the stored date can be told from today's: the handler must take
  // it from the record.
  conceived.AddDays(-3);
  r.date = conceived;
  auto event = EventOf(_CQZEVT_IMPREGNATION_, r);
  wife->HandleEvent(*event);
  EXPECT_EQ(wife->impregnationDate, conceived);
  EXPECT_EQ(wife->childsFather, r.father);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].type, 32u) << "no local country: OTHER";
  EXPECT_EQ(messages[0].countryId, FRAN);
  EXPECT_EQ(messages[0].texts, (std::vector<std::string>{"", ""}));

  // A second one changes nothing.
  r.date = today;
  // Date and father both differ from the first record, so overwriting either one would show.
  r.father = CObjectId(ObjectKind::Character, 9);
  auto again = EventOf(_CQZEVT_IMPREGNATION_, r);
  wife->HandleEvent(*again);
  EXPECT_EQ(wife->impregnationDate, conceived);
  EXPECT_EQ(wife->childsFather, CObjectId(ObjectKind::Character, 1));
  EXPECT_EQ(messages.size(), 1u);
}

// 0 is the local ruler and his wife, 1 his courtiers and the rulers of his vassals, 2 everyone
// else. Without a local country everyone is 2, even a king, so that is checked before the hook is
// set.
TEST_F(Birth, TheAudienceOfFamilyNews) {
  CCharacter* king = Ruler(10, FRAN);
  CCharacter* queen = Person(11, FRAN, true);
  Marry(*queen, *king);
  CCharacter* courtier = Person(12, FRAN);
  CCharacter* duke = Ruler(13, NORM);
  Vassal(NORM, FRAN);
  CCharacter* foreigner = Ruler(14, FLAN);
  EXPECT_EQ(GetMessageAudience(*king), 2u) << "no local country";
  EventHooks().localCountry = [] { return FRAN; };
  EXPECT_EQ(GetMessageAudience(*king), 0u);
  EXPECT_EQ(GetMessageAudience(*queen), 0u);
  EXPECT_EQ(GetMessageAudience(*courtier), 1u);
  EXPECT_EQ(GetMessageAudience(*duke), 1u);
  EXPECT_EQ(GetMessageAudience(*foreigner), 2u);
}

TEST_F(Birth, ABirthMakesTheChildOfBothParents) {
  // Makes the parents the local player's own family, which decides the type of the message below.
  EventHooks().localCountry = [] { return FRAN; };
  CCharacter* husband = Ruler(1, FRAN);
  husband->SetName("Robert");
  husband->culture = uint32_t(Frankish());
  CCharacter* wife = Person(2, FRAN, true);
  wife->SetName("Constance");
  Marry(*wife, *husband);
  Pregnant(*wife, 270);
  // An elder son and an elder daughter: a new son stands between them.
  CCharacter* son = Person(3, FRAN);
  // Siblings are listed with sons first, each group by age: the son of 1090, the newborn of 1100,
  // then the daughter of 1092, although she is older than the newborn.
  son->birthDate = CDate(0, 0, 1090);
  CCharacter* daughter = Person(4, FRAN, true);
  daughter->birthDate = CDate(0, 0, 1092);
  for (CCharacter* parent : {husband, wife}) {
    parent->children.AddTail(son->GetId());
    parent->children.AddTail(daughter->GetId());
  }
  GameRandom().Seed(3);
  PostBirth(*wife, husband->GetId());
  CBirthPayload record = As<CBirthPayload>(Posted().at(0));
  // The sex is overwritten so that the test does not hang on what seed 3 draws.
  record.female = 0;
  // Counted before the handler runs, since it is the handler that makes and lists the child.
  const uint32_t listed = AllCharacters()->characters.Count();
  auto event = EventOf(_CQZEVT_BIRTH_, record);
  wife->HandleEvent(*event);

  CCharacter* child = CCharacter::FromObjectId(record.child);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(AllCharacters()->characters.Count(), listed + 1);
  EXPECT_EQ(AllCharacters()->characters.GetTailNode()->element, child);
  EXPECT_FALSE(wife->IsPregnant());
  // A completed birth clears the father as well as the date.
  EXPECT_TRUE(wife->childsFather.IsNull());
  EXPECT_EQ(child->GetFatherId(), husband->GetId());
  EXPECT_EQ(child->GetMotherId(), wife->GetId());
  for (CCharacter* parent : {husband, wife})
    EXPECT_EQ(Elements(parent->GetChildren()),
              (std::vector<CObjectId>{son->GetId(), child->GetId(), daughter->GetId()}));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].type, 33u) << "the queen: PLAYER";
  // The child's name is read from the child, because the record does not fix it; the other words
  // follow from his sex and his parents.
  EXPECT_EQ(messages[0].texts,
            (std::vector<std::string>{"Robert", "Constance", "a son", "He", std::string(child->GetName())}));
}

TEST_F(Birth, ABirthWithoutFatherOrWithADamagedRecordEndsThePregnancyOnly) {
  CCharacter* wife = Wife(20, 5, 5);
  const uint32_t listed = AllCharacters()->characters.Count();
  CBirthPayload record{};
  record.mother = wife->GetId();
  // This father exists, but the handler goes by the one stored with the wife, as the first case
  // shows.
  record.father = CObjectId(ObjectKind::Character, 1);
  record.culture = uint32_t(Frankish());
  record.child = CObjectId(ObjectKind::Character, 900);

  // The father has vanished.
  Pregnant(*wife, 270);
  // Replaces the father that Pregnant has just set, so this must come after it. The pregnancy ends
  // without a child.
  wife->childsFather = CObjectId(ObjectKind::Character, 66);
  auto vanished = EventOf(_CQZEVT_BIRTH_, record);
  wife->HandleEvent(*vanished);
  EXPECT_FALSE(wife->IsPregnant());
  EXPECT_EQ(wife->childsFather, CObjectId(ObjectKind::Character, 66)) << "kept";

  // A culture out of range.
  Pregnant(*wife, 270);
  // Pregnant has put the living father back, so the culture is the only thing wrong with this
  // record.
  record.culture = 50;
  auto damaged = EventOf(_CQZEVT_BIRTH_, record);
  wife->HandleEvent(*damaged);
  EXPECT_FALSE(wife->IsPregnant());
  EXPECT_EQ(CCharacter::FromObjectId(record.child), nullptr);
  EXPECT_EQ(AllCharacters()->characters.Count(), listed);
  EXPECT_TRUE(messages.empty());
}

TEST_F(Birth, AMiscarriageOrADeathInChildbirthIsToldOnlyToTheLocalPlayer) {
  CCharacter* wife = Wife(20, 5, 5);
  wife->SetName("Adela");
  for (const uint32_t type : {uint32_t(_CQZEVT_MISSCARRIGE_), uint32_t(_CQZEVT_DEATH_CHILDBIRTH_)}) {
    for (const bool human : {false, true}) {
      SCOPED_TRACE(std::to_string(type) + (human ? " human" : " computer"));
      // PlayerType is shared by all tests, which is why the last line of this one sets it back.
      PlayerType[FRAN] = human ? Player::LocalHuman : Player::Computer;
      messages.clear();
      // Renewed for every combination, because a miscarriage clears both the date and the father.
      Pregnant(*wife, 200);
      CCharacterIdEvent event(type, wife->GetId(), wife->GetId());
      wife->HandleEvent(event);
      // Only the miscarriage is checked for ending the pregnancy.
      if (type == _CQZEVT_MISSCARRIGE_) {
        EXPECT_FALSE(wife->IsPregnant());
        EXPECT_TRUE(wife->childsFather.IsNull());
      }
      // A computer player's country gets no message; the event itself is carried out all the same.
      ASSERT_EQ(messages.size(), human ? 1u : 0u);
      if (human) {
        EXPECT_EQ(messages[0].type, type == _CQZEVT_MISSCARRIGE_ ? 37u : 36u);
        EXPECT_EQ(messages[0].countryId, FRAN);
        EXPECT_EQ(messages[0].texts, std::vector<std::string>{"Adela"});
      }
    }
  }
  PlayerType[FRAN] = Player::Computer;
}

// The king only receives the event. The new character takes the handle in the record, which lets
// every machine make him under the same one.
TEST_F(Birth, ACreationEventMakesTheCharacterUnderItsHandle) {
  CCharacter* king = Ruler(1, FRAN);
  CCharacterCreationPayload r{};
  r.country = CObjectId(ObjectKind::Country, FRAN);
  r.seed = 12;
  r.kind = 2;
  r.culture = uint32_t(Frankish());
  r.character = CObjectId(ObjectKind::Character, 950);
  auto event = EventOf(_CQZEVT_CHARACTER_CREATION_, r);
  king->HandleEvent(*event);
  CCharacter* made = CCharacter::FromObjectId(r.character);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(AllCharacters()->characters.GetTailNode()->element, made);
  EXPECT_EQ(made->GetCountryIndex(), FRAN);

  // A damaged one makes nobody.
  r.character = CObjectId(ObjectKind::Character, 951);
  // The religion is the only bad field, and it is enough to refuse the whole record.
  r.religion = 7;
  auto damaged = EventOf(_CQZEVT_CHARACTER_CREATION_, r);
  king->HandleEvent(*damaged);
  EXPECT_EQ(CCharacter::FromObjectId(r.character), nullptr);
  EXPECT_TRUE(messages.empty());
}

}  // namespace

}  // namespace character_birth_test
}  // namespace

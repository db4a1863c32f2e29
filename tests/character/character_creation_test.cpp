// Characters made during a game: newborns, made characters of each kind, random relatives, and their
// dna.

#include "character/character_creation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "character/birth_world.h"
#include "character/dynasty.h"
#include "character/realm_epoch.h"
#include "character/title.h"
#include "character/trait_ids.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "events/character_events.h"
#include "map/province.h"
#include "support/raw_event.h"

namespace {
namespace character_creation_test {

namespace {

// Exercises the ways a character enters a running game: a birth record, a creation record of some
// kind, and a random relative modelled on an existing person. A test sets up countries and people,
// builds a record, hands it to the creation code, then checks the finished character. The shared
// game generator ties the cases together: many tests seed it, or replay its draws with the lcg
// helpers, to work out the expected value themselves. A further group checks the pieces on their
// own: the mixing of dna, the choice of a second trait and the refusal of bad records.
constexpr uint32_t FRAN = 1278, NORM = 1149;

// Splits each creation into two steps so that a test can alter the record in between: Birth and
// Made fill a record, Newborn and MakeFrom turn it into a character. Each character needs a handle
// of its own, so tests that make several pass a different id each time.
class Creation : public BirthWorld {
protected:
  // A BIRTH record of the mother and father for the child's handle, dated today.
  CBirthPayload Birth(const CCharacter* mother, const CCharacter* father, uint32_t childId) const {
    CBirthPayload r{};
    r.header.type = 422;
    if (mother) r.mother = mother->GetId();
    if (father) r.father = father->GetId();
    r.home = 101;
    r.date = today;
    // The fractions are deliberate: the first test reads these back as 7 and 4, so 7.9 shows that
    // the fraction is cut off and not rounded up.
    r.attributes[CAttributes::Health] = 7.9f;
    r.attributes[CAttributes::Fertility] = 4.2f;
    r.culture = uint32_t(Frankish());
    r.child = CObjectId(ObjectKind::Character, childId);
    return r;
  }
  // A newborn made from the record, registered and listed.
  CCharacter* Newborn(const CBirthPayload& record) {
    // The character takes its handle and its place in the list before the record is applied to it.
    // A caller that deletes it must take it out of the list first.
    auto* child = new CCharacter;
    child->Register(record.child);
    AllCharacters()->Add(child);
    auto event = EventOf(422, record);
    InitNewborn(*child, *event);
    return child;
  }

  // Leaves the name empty and the parent null; tests that need either set it on the returned
  // record. The kind selects which sort of character is made, and the seed varies the outcome
  // within that kind.
  CCharacterCreationPayload Made(uint32_t kind, uint32_t seed, uint32_t female, uint32_t id) const {
    CCharacterCreationPayload r{};
    r.country = CObjectId(ObjectKind::Country, FRAN);
    r.seed = seed;
    r.passedOn = 101;
    r.female = female;
    r.kind = kind;
    r.culture = uint32_t(Frankish());
    r.character = CObjectId(ObjectKind::Character, id);
    return r;
  }
  CCharacter* MakeFrom(const CCharacterCreationPayload& record) {
    auto* c = new CCharacter;
    c->Register(record.character);
    AllCharacters()->Add(c);
    auto event = EventOf(448, record);
    InitFromEventData(*c, *event);
    return c;
  }
};

TEST_F(Creation, ANewbornIsTheSameWhateverWasDrawnBefore) {
  CCharacter* father = Ruler(1, FRAN);
  father->culture = uint32_t(Frankish());
  std::strcpy(father->dna, "11111111111111");
  father->dynasty = CObjectId(DynastyKind, 5);
  CCharacter* mother = Person(2, FRAN, true);
  std::strcpy(mother->dna, "22222222222222");
  const CBirthPayload record = Birth(mother, father, 33);  // day 0 + id 33: 33 mod 1200 is a hunchback

  // Seeding here and drawing 17 more numbers between the births puts the generator in different
  // places, so equal results mean the newborn depends on the record and not on earlier draws.
  GameRandom().Seed(1);
  CCharacter* first = Newborn(record);
  // Name, dna and traits are copied by value because the first child is deleted before the
  // comparison.
  const std::string name = first->GetName(), dna = first->GetDna();
  const CTraitSet traits = first->GetTraits();
  EXPECT_EQ(first->GetDynastyId(), CObjectId(DynastyKind, 5));
  // The list must let go of the child before the delete, or it would keep a dangling pointer. The
  // second birth then uses the same record, handle 33 included.
  AllCharacters()->characters.Remove(first);
  delete first;
  for (int i = 0; i < 17; ++i) GameRandom().Next();
  const CCharacter* second = Newborn(record);

  EXPECT_EQ(second->GetName(), name);
  EXPECT_EQ(second->GetDna(), dna);
  EXPECT_TRUE(second->HasTrait(36)) << "hunchback";
  for (uint32_t t = 0; t < TraitCount; ++t) EXPECT_EQ(second->HasTrait(t), traits.Has(t)) << t;
  // The record's values and the father's country.
  EXPECT_EQ(second->GetCountryIndex(), FRAN);
  EXPECT_EQ(second->GetBaseAttributes().GetHealth(), 7);
  EXPECT_EQ(second->GetBaseAttributes().GetFertility(), 4);
  EXPECT_EQ(second->status, 1);
  EXPECT_EQ(second->GetHome(), 101u);
  EXPECT_EQ(second->originProvince, 101u);
  for (const char c : dna) EXPECT_TRUE(c == '1' || c == '2' || (c >= '0' && c <= '9'));
}

TEST_F(Creation, TheNameAvoidsTheFathersChildrenOnlyWhenHeHasAny) {
  CCharacter* father = Person(1, FRAN);
  CCharacter* mother = Person(2, FRAN, true);
  const CBirthPayload record = Birth(mother, father, 40);
  // Rebuilds the seed the birth is expected to use: 4711 times the father's id 1, plus the
  // mother's id 2, plus 17 times the home province 101, plus 23143 times the culture. The first
  // three parts come to 6430. The child's id is not in it, so children 40 and 41 start from the
  // same first name.
  const uint32_t seed = 4711u * 1 + 2 + 17u * 101 + 23143u * uint32_t(Frankish());
  GameRandom().Seed(seed);
  const std::string firstDrawn = RandomFirstName(uint32_t(Frankish()), 0);

  // No children: the first name drawn.
  EXPECT_EQ(Newborn(record)->GetName(), firstDrawn);

  // A son of that name already: another name is drawn (case ignored).
  CCharacter* brother = Person(3, FRAN);
  std::string upper = firstDrawn;
  for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
  brother->SetName(upper.c_str());
  // Clears whatever the first birth left in the list, so that the brother with the upper-case name
  // is the one child who can rule the name out.
  father->children.RemoveAll();
  father->children.AddTail(brother->GetId());
  CBirthPayload again = record;
  again.child = CObjectId(ObjectKind::Character, 41);
  EXPECT_NE(Newborn(again)->GetName(), firstDrawn);
}

TEST_F(Creation, TheParentsAreKinOnlyOnTheDaysTheRuleLooks) {
  // The parents share the father's father; a child whose day and id give D mod 6 < 2 is inbred.
  CCharacter* grandfather = Person(1, FRAN);
  CCharacter* father = Person(2, FRAN);
  CCharacter* auntsHusband = Person(3, FRAN);
  CCharacter* mother = Person(4, FRAN, true);
  father->father = grandfather->GetId();
  mother->father = grandfather->GetId();
  (void)auntsHusband;
  // With the day number 0, D is simply the child's id: 36 and 42 leave 0 and 37 leaves 1, so the
  // parents are compared; 38 leaves 2 and 41 leaves 5, so the same kinship goes unnoticed.
  const struct {
    uint32_t childId;
    bool inbred;
  } cases[] = {{36, true}, {37, true}, {38, false}, {41, false}, {42, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.childId);
    EXPECT_EQ(Newborn(Birth(mother, father, c.childId))->HasTrait(41), c.inbred);
  }
  // Unrelated parents never.
  mother->father = auntsHusband->GetId();
  // 48 mod 6 is 0, a day on which the rule does look, so the missing trait comes from the lack of
  // kinship and not from the date.
  EXPECT_FALSE(Newborn(Birth(mother, father, 48))->HasTrait(41));
  // Related through a great-grandparent: the mother's mother's father is the father's father.
  CCharacter* grandmother = Person(5, FRAN, true);
  mother->mother = grandmother->GetId();
  grandmother->father = grandfather->GetId();
  // 54 mod 6 is 0 again. The mother's father is still the unrelated man, so the link runs through
  // her mother alone.
  EXPECT_TRUE(Newborn(Birth(mother, father, 54))->HasTrait(41));
}

TEST_F(Creation, ANewbornWithoutFatherStaysWithTheMother) {
  CCharacter* mother = Person(2, NORM, true);
  // With no father in the record, the country has to come from the mother, and the dna must still
  // reach its full 14 digits.
  CCharacter* child = Newborn(Birth(mother, nullptr, 60));
  EXPECT_EQ(child->GetCountryIndex(), NORM);
  EXPECT_TRUE(child->GetDynastyId().IsNull());
  EXPECT_EQ(std::strlen(child->GetDna()), 14u);

  // Without a mother's country either: NONE.
  Country(NoneCountryId);
  CCharacter* homeless = Person(3, 0, true);
  EXPECT_EQ(Newborn(Birth(homeless, nullptr, 61))->GetCountryIndex(), NoneCountryId);
}

TEST_F(Creation, AMadeYoungWomanKeepsNeitherChasteNorLustful) {
  Ruler(1, FRAN);
  // Guards against an empty success: if no character ever received trait 0 or 1, the check on the
  // young ones would pass without proving anything.
  bool olderWithOne = false;
  for (uint32_t seed = 0; seed < 300; ++seed) {
    // Even seeds give kind 6 and odd seeds kind 11 (6 + 1 * 5), so both kinds go through the same
    // age check. Ids from 100 up stay clear of the ruler's.
    const CCharacter* c = MakeFrom(Made(6 + seed % 2 * 5, seed, 1, 100 + seed));
    const bool chasteOrLustful = c->HasTrait(0) || c->HasTrait(1);
    if (c->GetAge() < 18) {
      EXPECT_FALSE(chasteOrLustful) << "seed " << seed << " age " << c->GetAge();
    } else {
      olderWithOne = olderWithOne || chasteOrLustful;
    }
    EXPECT_GE(c->GetAge(), 15);
    EXPECT_LT(c->GetAge(), 40);
  }
  EXPECT_TRUE(olderWithOne) << "the traits are drawn for the older ones";
}

TEST_F(Creation, AMadePriestHoldsAGradeOfThePriestLine) {
  Ruler(1, FRAN);
  for (uint32_t seed = 0; seed < 200; ++seed) {
    const CCharacter* c = MakeFrom(Made(5, seed, 0, 100 + seed));
    SCOPED_TRACE(seed);
    ASSERT_GE(c->GetAge(), 15);
    int line = 0;
    // Traits 49 to 52 are the four grades of the priest line. Adding the booleans counts them, so
    // a priest with two grades fails just as one with none does.
    for (uint32_t t = 49; t <= 52; ++t) line += c->HasTrait(t);
    EXPECT_EQ(line, 1);
    // An equality in both directions: from 18 on the priest must have one of the two traits, and
    // below 18 he must have neither.
    EXPECT_EQ(c->HasTrait(0) || c->HasTrait(1), c->GetAge() >= 18);
    EXPECT_TRUE(c->HasTrait(16) != c->HasTrait(17)) << "zealous or sceptical";
    const CAttributes a = c->GetBaseAttributes();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(a.Get(i) >= 1 && a.Get(i) <= 8);
    EXPECT_TRUE(a.GetHealth() >= 4 && a.GetHealth() <= 7);
  }
}

TEST_F(Creation, TheSecondTraitMovesOffTheFirst) {
  // Each row is the first trait, the second as drawn, and the second after adjustment. On a clash
  // an even number steps down (24 to 23) and an odd one up (3 to 4). 0 has nothing below it and
  // goes to 25, and it does so after 1 as well. Pairs such as 3 and 2 or 7 and 10 stand as drawn.
  const struct {
    uint32_t a, b, expected;
  } cases[] = {
      {0, 0, 25}, {1, 0, 25}, {3, 2, 2}, {2, 2, 1}, {3, 3, 4}, {3, 4, 4}, {24, 24, 23}, {7, 10, 10}, {1, 1, 2},
  };
  for (const auto& c : cases) EXPECT_EQ(AdjustSecondTrait(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST_F(Creation, APretenderClaimsEachTitleOfABigRulerWithChanceTen) {
  Provinces();
  CCharacter* ruler = Ruler(1, NORM);
  // He holds the county of the origin province 101, so his country owns it.
  for (uint32_t t = 101; t < 195; ++t) CTitle::Get(t)->SetHolder(ruler);
  ASSERT_EQ(ruler->GetTitles().Count(), 95u);
  ASSERT_EQ(GetProvince(101)->GetOwner(), Countries[NORM]);
  Ruler(2, FRAN);
  const CCharacter* pretender = MakeFrom(Made(6, 777, 0, 300));
  ASSERT_EQ(Posted().size(), 1u);
  const CCreateClaimPayload claim = As<CCreateClaimPayload>(posted[0]);
  EXPECT_EQ(claim.claimant, pretender->GetId());

  // The last 95 draws before the claim are the titles' draws, in list order: the last hit wins.
  const std::vector<int> draws = lcg::Previous(GameRandom().State(), 95);
  // The claim falls back to the country's own title when no draw hits. The check on hits at the
  // end makes sure this seed does not leave the test on that default.
  uint32_t expected = NORM;
  uint32_t hits = 0;
  uint32_t i = 0;
  // The index moves with the list, pairing each title with its own draw. A later hit overwrites an
  // earlier one, which is how the last one wins.
  for (auto it = ruler->GetTitles().Begin(); !it.IsEnd(); it.PostIncrement(), ++i)
    if (draws[i] % 100 < 10) {
      expected = it.GetElement()->GetId();
      ++hits;
    }
  EXPECT_EQ(claim.titleId, expected);
  EXPECT_GT(hits, 0u);
}

TEST_F(Creation, ABastardTakesAfterItsParent) {
  CCharacter* ruler = Ruler(1, FRAN);
  CCharacter* father = Person(2, FRAN);
  father->baseAttributes = CAttributes(3, 3, 3, 3, 7, 9);
  father->RecomputeAttributes();
  father->dynasty = CObjectId(DynastyKind, 8);
  std::strcpy(father->dna, "55555555555555");
  CCharacterCreationPayload record = Made(7, 42, 1, 400);
  record.parent = father->GetId();
  const CCharacter* bastard = MakeFrom(record);

  EXPECT_EQ(bastard->GetFatherId(), father->GetId());
  EXPECT_TRUE(bastard->GetMotherId().IsNull());
  EXPECT_EQ(bastard->GetBirthDate(), today);
  EXPECT_TRUE(bastard->HasTrait(TRAIT_BASTARD));
  EXPECT_EQ(bastard->status, 1);
  EXPECT_EQ(bastard->GetDynastyId(), father->GetDynastyId());
  EXPECT_TRUE(father->GetChildren().Contains(bastard->GetId()));
  const CAttributes a = bastard->GetBaseAttributes();
  // The father has 3 in each of these four, so a sum of 0 shows that a bastard inherits health and
  // fertility but none of the skills.
  EXPECT_EQ(a.GetMartial() + a.GetDiplomacy() + a.GetIntrigue() + a.GetStewardship(), 0);
  // Health 7: 3.5 + r(5 - 4) = 3; fertility 9: 4.5 + r(5 - 4) = 4 (halves round to even).
  EXPECT_EQ(a.GetHealth(), 3);
  EXPECT_EQ(a.GetFertility(), 4);
  int fromFather = 0;
  for (int i = 0; i < 14; ++i) fromFather += bastard->GetDna()[i] == '5';
  // Dna passes on in fields of two digits, so 2 stands for one whole field. A fresh digit may be a
  // 5 too, which makes this a lower bound and not an exact share.
  EXPECT_GE(fromFather, 2) << bastard->GetDna();

  // A parent that does not resolve: the ruler of the country.
  record.parent = CObjectId(ObjectKind::Character, 999);
  record.character = CObjectId(ObjectKind::Character, 401);
  EXPECT_EQ(MakeFrom(record)->GetFatherId(), ruler->GetId());

  // Neither parent nor ruler: random dna, and h = 0 gives health and fertility r(5).
  record.country = CObjectId(ObjectKind::Country, NORM);
  record.character = CObjectId(ObjectKind::Character, 402);
  Country(NoneCountryId);
  const CCharacter* orphan = MakeFrom(record);
  EXPECT_TRUE(orphan->GetFatherId().IsNull());
  EXPECT_TRUE(orphan->GetMotherId().IsNull());
  EXPECT_LT(orphan->GetBaseAttributes().GetHealth(), 5);
  EXPECT_EQ(orphan->GetCountryIndex(), NoneCountryId) << "a country that does not exist: NONE";
}

TEST_F(Creation, ANamedCharacterKeepsItsNameAndAHomelessOneGoesToNone) {
  Ruler(1, FRAN);
  Country(NoneCountryId);
  CCharacterCreationPayload record = Made(1, 5, 0, 500);
  std::strcpy(record.name, "Hugues");
  const CCharacter* named = MakeFrom(record);
  EXPECT_STREQ(named->GetName(), "Hugues");
  EXPECT_EQ(named->GetCountryIndex(), FRAN);

  record.country = CObjectId(ObjectKind::Country, 1100);  // no such country
  record.character = CObjectId(ObjectKind::Character, 501);
  // An empty name in the record asks for a drawn one, as the last check shows. Clearing the first
  // character is enough, whatever is left of the old name behind it.
  record.name[0] = '\0';
  const CCharacter* homeless = MakeFrom(record);
  EXPECT_EQ(homeless->GetCountryIndex(), NoneCountryId);
  EXPECT_EQ(homeless->GetHome(), 0u);
  EXPECT_NE(std::string(homeless->GetName()), "");
}

TEST_F(Creation, ARandomRelativeIsAWeakerCopyOfItsModel) {
  CCharacter* model = Ruler(1, FRAN);
  model->culture = uint32_t(Frankish());
  model->religion = 1;
  model->originProvince = 104;
  model->dynasty = CObjectId(DynastyKind, 3);
  // Pairs the model's value with the relative's. Large values lose the most (9 becomes 6), while 2
  // and 0 stay as they are.
  const struct { int32_t model, relative; } cases[] = {{9, 6}, {8, 5}, {7, 5}, {6, 4}, {5, 4}, {3, 2}, {2, 2}, {0, 0}};
  uint32_t id = 600;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    model->baseAttributes = CAttributes(c.model, c.model, c.model, c.model, c.model, c.model);
    // The seed is the handle plus one, so relative 600 is made from seed 601; the twin further
    // down relies on that.
    const CCharacter* r = CreateRandomCharacter(*model, CObjectId(ObjectKind::Character, id), id + 1);
    ++id;
    ASSERT_NE(r, nullptr);
    const CAttributes a = r->GetBaseAttributes();
    EXPECT_EQ(a.GetMartial(), c.relative);
    EXPECT_EQ(a.GetHealth(), c.relative);
    // The floor can lift a relative above the model: a model of 0 still gives fertility 4, while
    // the other attributes stay at 0.
    EXPECT_EQ(a.GetFertility(), std::max(c.relative, 4)) << "fertility at least 4";
  }
  const CCharacter* r = CCharacter::FromObjectId(CObjectId(ObjectKind::Character, 600));
  // Eight rows used the handles 600 to 607, so the last one made must be at the tail of the list.
  EXPECT_EQ(AllCharacters()->characters.GetTailNode()->element->GetId().id, 607u) << "listed";
  EXPECT_FALSE(r->IsFemale());
  EXPECT_EQ(r->GetReligion(), 1u);
  EXPECT_EQ(r->GetCulture(), uint32_t(Frankish()));
  EXPECT_EQ(r->originProvince, 104u);
  EXPECT_EQ(r->GetCountryIndex(), FRAN);
  EXPECT_EQ(r->GetDynastyId(), model->GetDynastyId());
  EXPECT_FLOAT_EQ(r->GetScore().GetPrestige(), -50.0f);
  EXPECT_TRUE(r->GetAge() >= 17 && r->GetAge() <= 26);
  int educations = 0;
  // Counts the grades 49, 53, 57, 61 and 65, one from each of five lines, the first being the
  // lowest number of the priest line above. A relative must come out with exactly one.
  for (uint32_t t : {49u, 53u, 57u, 61u, 65u}) educations += r->HasTrait(t);
  EXPECT_EQ(educations, 1);

  // The same seed makes the same relative; a taken handle makes none.
  const CCharacter* twin = CreateRandomCharacter(*model, CObjectId(ObjectKind::Character, 700), 601);
  EXPECT_STREQ(twin->GetDna(), r->GetDna());
  EXPECT_STREQ(twin->GetName(), r->GetName());
  EXPECT_EQ(CreateRandomCharacter(*model, CObjectId(ObjectKind::Character, 700), 5), nullptr);

  // A model without dynasty leaves none.
  model->dynasty = NullObjectId;
  EXPECT_TRUE(CreateRandomCharacter(*model, CObjectId(ObjectKind::Character, 701), 9)->GetDynastyId().IsNull());
}

// Each way a character comes into the game puts him at his country's court. The lieges' answers kept
// meanwhile stand: none of them read the country of one who holds no title and rules nowhere.
TEST_F(Creation, TheMadeJoinTheirCourtWhileTheLiegesAnswersStand) {
  CCharacter* ruler = Ruler(1, FRAN);
  Ruler(2, NORM);
  Vassal(NORM, FRAN);
  CCharacter* mother = Person(3, FRAN, true);
  CCountry* fran = Countries[FRAN];
  CCountry* norm = Countries[NORM];
  // Asking once before the epoch is noted puts the answer in place, so the later checks can tell
  // whether it survived.
  ASSERT_EQ(norm->GetTopLiege(), fran);
  // An unchanged epoch after the three creations means that none of them made the kept answers
  // stale.
  const uint64_t epoch = RealmEpoch();
  const CCharacter* made[] = {Newborn(Birth(mother, ruler, 70)), MakeFrom(Made(1, 5, 0, 71)),
                              CreateRandomCharacter(*ruler, CObjectId(ObjectKind::Character, 72), 3)};
  for (const CCharacter* c : made) {
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetCountry(), fran) << c->GetId().id;
    EXPECT_TRUE(fran->GetCharacters().Contains(const_cast<CCharacter*>(c))) << c->GetId().id;
  }
  EXPECT_EQ(RealmEpoch(), epoch);
  EXPECT_EQ(norm->GetTopLiege(), fran);
  EXPECT_EQ(ruler->GetLiege(), nullptr);
}

TEST_F(Creation, MixDnaTakesEachFieldFromEitherOrFreshDigits) {
  const char* a = "11111111111111";
  const char* b = "22222222222222";
  bool sawFresh = false, sawA = false, sawB = false;
  for (uint32_t seed = 0; seed < 60; ++seed) {
    char out[32] = "";
    // 21 is the most that seven fields can use, at three draws each. The actual use varies,
    // because a fresh field takes two draws more and shifts those of the fields after it; k
    // follows that.
    MixDna(out, a, b, seed);
    // The draws: one r(100) a field, and two r(10) after an r of 96 or more.
    const std::vector<int> draws = lcg::Next(seed, 21);
    std::string expected;
    size_t k = 0;
    for (int field = 0; field < 7; ++field) {
      const int r = draws[k++] % 100;
      // Of 100 values, 48 take the second text, 48 the first and 4 bring fresh digits. A draw of
      // 47 copies from b, 48 from a, and 96 draws anew.
      if (r < 48) {
        expected += "22";
        sawB = true;
      } else if (r < 96) {
        expected += "11";
        sawA = true;
      } else {
        expected += char('0' + draws[k++] % 10);
        expected += char('0' + draws[k++] % 10);
        sawFresh = true;
      }
    }
    EXPECT_EQ(std::string(out), expected) << "seed " << seed;
  }
  // Sixty seeds make 420 fields, enough to meet the rare fresh case. Without this check a branch
  // could go untested unnoticed.
  EXPECT_TRUE(sawFresh && sawA && sawB);
  // A short text counts as zeros past its end.
  char out[32];
  MixDna(out, "1", "2", 0);
  EXPECT_EQ(std::strlen(out), 14u);
}

TEST_F(Creation, RandomizeDnaWithoutBothParentsDrawsFourteenDigits) {
  CCharacter* father = Person(1, FRAN);
  std::strcpy(father->dna, "77777777777777");
  CCharacter* child = Person(2, FRAN);
  // The father alone is set, so his sevens must not be copied: the expected text is 14 plain draws
  // from the seed.
  child->father = father->GetId();
  GameRandom().Seed(9);
  RandomizeDna(*child);
  std::string expected;
  for (int d : lcg::Next(9, 14)) expected += char('0' + d % 10);
  EXPECT_EQ(std::string(child->GetDna()), expected);

  CCharacter* mother = Person(3, FRAN, true);
  std::strcpy(mother->dna, "88888888888888");
  child->mother = mother->GetId();
  RandomizeDna(*child);
  int fromParents = 0;
  for (int i = 0; i < 14; ++i) fromParents += child->GetDna()[i] == '7' || child->GetDna()[i] == '8';
  // Ten of 14 leaves room for two of the seven fields to be fresh, four digits in all. The
  // generator runs on from seed 9, so the result is the same in each run.
  EXPECT_GE(fromParents, 10) << child->GetDna();
}

TEST_F(Creation, DamagedRecordsAreRefused) {
  Ruler(1, FRAN);
  CCharacterCreationPayload good = Made(1, 5, 0, 800);
  // The undamaged record has to pass first; otherwise the refusals below could have some other
  // cause than the single field each case changes.
  EXPECT_TRUE(CreationRecordIsValid(*EventOf(448, good)));
  struct Case {
    const char* what;
    void (*damage)(CCharacterCreationPayload&);
  };
  const Case cases[] = {
      {"culture 50", [](CCharacterCreationPayload& r) { r.culture = 50; }},
      {"religion 5", [](CCharacterCreationPayload& r) { r.religion = 5; }},
      {"female 2", [](CCharacterCreationPayload& r) { r.female = 2; }},
      {"province 1008", [](CCharacterCreationPayload& r) { r.passedOn = 1008; }},
      {"a name without end", [](CCharacterCreationPayload& r) { std::memset(r.name, 'x', sizeof r.name); }},
  };
  for (const Case& c : cases) {
    CCharacterCreationPayload bad = good;
    c.damage(bad);
    EXPECT_FALSE(CreationRecordIsValid(*EventOf(448, bad))) << c.what;
  }
  CBirthPayload birth = Birth(nullptr, nullptr, 5);
  EXPECT_TRUE(BirthRecordIsValid(*EventOf(422, birth)));
  // The plus turns each lambda into a plain function pointer. Lambdas have distinct types, and the
  // braced list needs one common type to loop over.
  for (auto damage : {+[](CBirthPayload& r) { r.culture = 77; }, +[](CBirthPayload& r) { r.religion = 9; },
                      +[](CBirthPayload& r) { r.female = 3; }, +[](CBirthPayload& r) { r.home = 5000; }}) {
    CBirthPayload bad = birth;
    damage(bad);
    EXPECT_FALSE(BirthRecordIsValid(*EventOf(422, bad)));
  }
  // A record shorter than its layout.
  RawEvent shortOne(448, 100);
  EXPECT_FALSE(CreationRecordIsValid(shortOne));
}

}  // namespace

}  // namespace character_creation_test
}  // namespace

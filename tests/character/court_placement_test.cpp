/*
 * Drives PlaceAtCourt, the step that decides at which country's court a character lives, and
 * checks where he ends up. The cases follow its branches: a fosterling going home, a courtier
 * following spouse or parent, and a character in NONE looking first for family and then for the
 * best-scoring full court. Each test builds rulers, relatives and filled courts first, since the
 * decision reads them from the shared world and the current date. The last tests check the count
 * of free places behind the word "full", and that host and client reach the same result without
 * using the random generator.
 */
#include "character/court_placement.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "character/character_hooks.h"
#include "character/claim.h"
#include "character/dynasty.h"
#include "character/trait_ids.h"
#include "core/title_tier.h"
#include "people_world.h"
#include "platform/random.h"

namespace {
namespace court_placement_test {

namespace {

// One call of the message hook. The texts are held as strings, so they can be compared after the
// pointers passed to the hook are gone.
struct SentMessage {
  uint32_t type;
  uint32_t country;
  std::string first, second, third;
};

// Starts with fresh hooks, a recorder for messages and the NONE country, which the placement tests
// need as a place for the homeless.
class CourtPlacement : public PeopleWorld {
protected:
  CourtPlacement() {
    CharacterHooks() = CCharacterHooks();
    CharacterHooks().sendMessage2 = [this](uint32_t type, uint32_t country, const char* a, const char* b,
                                           const char* c) {
      sent.push_back({type, country, a, b, c});
    };
    Country(NoneCountryId);
  }
  ~CourtPlacement() override {
    // The recording hook captures this fixture, so it must be gone before the fixture is.
    CharacterHooks() = CCharacterHooks();
    std::fill(std::begin(PlayerType), std::end(PlayerType), 0u);
  }

  // Exactly that many years old today.
  void Age(CCharacter* c, int years) { c->birthDate.SetFromDayNumber(today.ToDayNumber() - years * 360); }
  CCharacter* Named(CCharacter* c, const char* name) {
    c->SetName(name);
    return c;
  }
  // Changes the death date alone; the dead keep their country, so a test can tell that someone was
  // passed over for being dead and not for being homeless.
  static void Kill(CCharacter* c) { c->deathDate = CDate(0, 0, 1099); }
  // Ties the family link at both ends: the child stores the parent's handle, the parent lists the
  // child. The parent's sex picks the slot, so a mother must be created as a woman.
  static void Parent(CCharacter* parent, CCharacter* child) {
    (parent->IsFemale() ? child->mother : child->father) = parent->GetId();
    parent->AddChild(*child);
  }
  void Marry(CCharacter* a, CCharacter* b) { a->AddRelation(*b, RelationKind::Marriage); }
  // Adults at the court until it has no free place (four for a country without tier).
  void FillCourt(uint32_t countryId, uint32_t firstId) {
    // Vacancies are asked again after each arrival, so a court that is already full gets nobody.
    // Ids run upwards from firstId; callers space their ranges a hundred apart to keep them from
    // colliding.
    for (uint32_t i = 0; Country(countryId)->GetCourtVacancies() > 0; ++i) Person(firstId + i, countryId);
  }

  std::vector<SentMessage> sent;
};

// --- Fosterlings ---

struct FosterCase {
  const char* name;
  int age;
  bool inNone;
  bool goesHome;
};

class FosterlingGoesHome : public CourtPlacement, public testing::WithParamInterface<FosterCase> {};

// Sixteen is the age of return: at 16 the boy goes from 10 to his father's court at 20, at 15 he
// stays. In NONE he goes home even at 12. The trait is lost exactly when he moves.
TEST_P(FosterlingGoesHome, OfAgeOrInNone) {
  const FosterCase& k = GetParam();
  Ruler(1, 10);
  CCharacter* father = Ruler(2, 20);
  CCharacter* boy = Person(3, 10);
  Age(boy, k.age);
  Parent(father, boy);
  boy->GainTrait(TRAIT_FOSTERLING);
  if (k.inNone) boy->SetCountry(Country(NoneCountryId));
  // Taken after the possible move to NONE, so a case that stays is compared with the court he
  // really started from.
  const uint32_t before = boy->GetCountryIndex();
  PlaceAtCourt(*boy);
  EXPECT_EQ(boy->GetCountryIndex(), k.goesHome ? 20u : before) << k.name;
  EXPECT_EQ(boy->HasTrait(TRAIT_FOSTERLING), !k.goesHome) << k.name;
}

// The test name is built from the index because the case names hold spaces and apostrophes, which
// GoogleTest does not accept there; the readable name appears in the failure text instead.
INSTANTIATE_TEST_SUITE_P(Cases, FosterlingGoesHome,
                         testing::Values(FosterCase{"sixteen", 16, false, true},
                                         FosterCase{"fifteen stays", 15, false, false},
                                         FosterCase{"twelve in a dissolved country's NONE", 12, true, true}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(CourtPlacement, FosterlingGoingHomeTellsEitherPlayer) {
  CCharacter* fosterer = Named(Ruler(1, 10), "Louis");
  CCharacter* father = Named(Ruler(2, 20), "Henry");
  CCharacter* boy = Named(Person(3, 10), "Otto");
  Age(boy, 16);
  Parent(father, boy);
  boy->GainTrait(TRAIT_FOSTERLING);
  const std::string boyLabel = boy->FormatDisplayName();

  // The father's player hears that the boy comes to us, about the fostering country.
  PlayerType[20] = Player::LocalHuman;
  PlaceAtCourt(*boy);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].type, MessageFosterlingToUs);
  EXPECT_EQ(sent[0].country, 10u);
  EXPECT_EQ(sent[0].first, "");
  EXPECT_EQ(sent[0].second, boyLabel);
  EXPECT_EQ(sent[0].third, fosterer->FormatDisplayName());

  // The fostering player hears that he leaves us, about the home country.
  boy->SetCountry(Country(10));
  // The last placement took him home and removed the trait, so both the court and the trait are
  // put back before the next one.
  boy->GainTrait(TRAIT_FOSTERLING);
  PlayerType[20] = Player::Computer;
  PlayerType[10] = Player::LocalHuman;
  PlaceAtCourt(*boy);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].type, MessageFosterlingFromUs);
  EXPECT_EQ(sent[1].country, 20u);
  EXPECT_EQ(sent[1].second, boyLabel);
  EXPECT_EQ(sent[1].third, father->FormatDisplayName());

  // Between two computer countries nobody is told.
  boy->SetCountry(Country(10));
  boy->GainTrait(TRAIT_FOSTERLING);
  PlayerType[10] = Player::Computer;
  PlaceAtCourt(*boy);
  // No message is added, yet the move itself still happens, as the next check shows.
  EXPECT_EQ(sent.size(), 2u);
  EXPECT_EQ(boy->GetCountryIndex(), 20u);
}

// The search runs past a father who is dead at 20 and a mother who lives in NONE, then reaches the
// siblings. The boy is in his parents' child lists too, so ending at 30 and not at 10 also shows
// that he is not taken for his own brother.
TEST_F(CourtPlacement, FosterlingPassesOverDeadAndHomelessRelativesInFamilyOrder) {
  Ruler(1, 10);
  CCharacter* father = Person(2, 20);
  CCharacter* mother = Person(3, NoneCountryId, true);
  CCharacter* boy = Person(4, 10);
  CCharacter* elder = Person(5, 30);
  CCharacter* younger = Person(6, 40);
  Age(boy, 17);
  Age(elder, 25);
  Age(younger, 10);
  for (CCharacter* child : {boy, elder, younger}) {
    Parent(father, child);
    Parent(mother, child);
  }
  boy->GainTrait(TRAIT_FOSTERLING);
  Kill(father);

  // The dead father and the mother in NONE are passed over; the elder brother comes first of the siblings.
  PlaceAtCourt(*boy);
  EXPECT_EQ(boy->GetCountryIndex(), 30u);

  // Without any usable relative the fosterling stays where he is, still a fosterling.
  CCharacter* orphan = Person(7, 10);
  Age(orphan, 17);
  orphan->GainTrait(TRAIT_FOSTERLING);
  PlaceAtCourt(*orphan);
  EXPECT_EQ(orphan->GetCountryIndex(), 10u);
  EXPECT_TRUE(orphan->HasTrait(TRAIT_FOSTERLING));
}

// --- Courtiers follow their family ---

struct SpouseCase {
  const char* name;
  bool courtierIsWoman;
  uint32_t spousePosition;  // at the spouse's court
  bool spouseHoldsTitle;
  bool follows;
};

class SpouseFollowing : public CourtPlacement, public testing::WithParamInterface<SpouseCase> {};

// The spouse's standing counts only when the courtier is a man: he stays at 10 if his wife is a
// plain courtier, and moves to 20 if she holds a title or a council post. The wife in the first
// case moves to a plain courtier's court.
TEST_P(SpouseFollowing, WifeAlwaysHusbandOnlyToAMoreThanPlainCourtier) {
  const SpouseCase& k = GetParam();
  Ruler(1, 10);
  Ruler(2, 20);
  CCharacter* courtier = Person(3, 10, k.courtierIsWoman);
  CCharacter* spouse = Person(4, 20, !k.courtierIsWoman);
  Marry(courtier, spouse);
  spouse->SetCourtPosition(k.spousePosition);
  if (k.spouseHoldsTitle) CTitle::Get(5)->SetHolder(spouse);
  PlaceAtCourt(*courtier);
  EXPECT_EQ(courtier->GetCountryIndex(), k.follows ? 20u : 10u) << k.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, SpouseFollowing,
                         testing::Values(SpouseCase{"wife of a plain courtier", true, Court::Courtier, false, true},
                                         SpouseCase{"husband of a plain courtier", false, Court::Courtier, false,
                                                    false},
                                         SpouseCase{"husband of a countess", false, Court::Courtier, true, true},
                                         SpouseCase{"husband of a chancellor", false, Court::Chancellor, false, true}),
                         [](const auto& info) { return std::to_string(info.index); });

struct ParentCase {
  const char* name;
  int age;
  bool fatherDead;
  uint32_t expected;
};

class ParentFollowing : public CourtPlacement, public testing::WithParamInterface<ParentCase> {};

// The limit is exclusive: at 20 the son follows, at 21 he stays at 10. A living father at 20 goes
// before the mother at 30, who is followed once the father is dead.
TEST_P(ParentFollowing, YoungerThan21FollowsALivingParent) {
  const ParentCase& k = GetParam();
  Ruler(1, 10);
  CCharacter* father = Ruler(2, 20);
  CCharacter* mother = Person(3, 30, true);
  CCharacter* son = Person(4, 10);
  Age(son, k.age);
  Parent(father, son);
  Parent(mother, son);
  if (k.fatherDead) Kill(father);
  PlaceAtCourt(*son);
  EXPECT_EQ(son->GetCountryIndex(), k.expected) << k.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, ParentFollowing,
                         testing::Values(ParentCase{"twenty", 20, false, 20}, ParentCase{"twenty-one", 21, false, 10},
                                         ParentCase{"dead father, so the mother", 20, true, 30}),
                         [](const auto& info) { return std::to_string(info.index); });

TEST_F(CourtPlacement, RulersCouncillorsAndYoungFosterlingsStay) {
  CCharacter* father = Ruler(1, 20);
  CCharacter* ruler = Ruler(2, 10);
  CCharacter* chancellor = Person(3, 10);
  CCharacter* fosterling = Person(4, 10);
  for (CCharacter* c : {ruler, chancellor, fosterling}) {
    // At 14 they are under the limit of 21 for following a parent, so without their exemptions
    // they would go to their father at 20. The fosterling is also still under 16, too young to go
    // home.
    Age(c, 14);
    Parent(father, c);
  }
  chancellor->SetCourtPosition(Court::Chancellor);
  fosterling->GainTrait(TRAIT_FOSTERLING);
  for (CCharacter* c : {ruler, chancellor, fosterling}) {
    PlaceAtCourt(*c);
    EXPECT_EQ(c->GetCountryIndex(), 10u) << c->GetId().id;
  }
  EXPECT_EQ(chancellor->GetCourtPosition(), Court::Chancellor);
}

// --- Characters in NONE ---

TEST_F(CourtPlacement, InNoneARelativeOfAnyAgeComesBeforeTheBestCourt) {
  CCharacter* sister = Person(1, 30, true);
  CCharacter* father = Person(2, NoneCountryId);
  CCharacter* man = Person(3, NoneCountryId);
  // At 40 he is far past the age for following a parent, which shows that the limit does not hold
  // for someone in NONE. His sister is reached through their father, himself homeless.
  Age(man, 40);
  Parent(father, man);
  Parent(father, sister);
  Ruler(4, 50);
  // Filling court 50 makes it a real rival to the sister's; with free places it would not be
  // considered, and the test would prove nothing about the order.
  FillCourt(50, 100);
  PlaceAtCourt(*man);
  EXPECT_EQ(man->GetCountryIndex(), 30u);
}

// The same man is placed twice with the same ruler in reach. Only the filling of the court in
// between changes the outcome, from staying in NONE to moving to 100.
TEST_F(CourtPlacement, InNoneOnlyAFullCourtIsTaken) {
  CCharacter* man = Person(1, NoneCountryId);
  Ruler(2, 100);  // a free place: never chosen here
  PlaceAtCourt(*man);
  EXPECT_EQ(man->GetCountryIndex(), NoneCountryId);
  FillCourt(100, 200);
  PlaceAtCourt(*man);
  EXPECT_EQ(man->GetCountryIndex(), 100u);
}

struct BestCourtCase {
  const char* name;
  // Of the rulers of countries 100 and 120: culture 3, religion 1, dynasty 7 like the character.
  bool culture100, religion100, dynasty100;
  bool culture120, religion120, dynasty120;
  bool claimOn100, rival100;
  uint32_t expected;  // NONE: none scores above 25
};

class BestCourt : public CourtPlacement, public testing::WithParamInterface<BestCourtCase> {};

// Shared religion gives 100 points, culture 90 and dynasty 60; a claim on the ruler's title takes
// 25 away. With everything shared both courts stand at 250, so the claim drops court 100 to 225
// and 120 wins. A rival ruler is ruled out whatever the score: 100 would have 250, but 120 is
// taken with its 90 for culture.
TEST_P(BestCourt, ByCultureReligionDynastyClaimsAndRivalry) {
  const BestCourtCase& k = GetParam();
  CDynasty line;
  line.Register(CObjectId(DynastyKind, 7));
  CCharacter* man = Person(1, NoneCountryId);
  man->culture = 3;
  man->religion = 1;
  man->dynasty = line.GetId();
  CCharacter* r100 = Ruler(2, 100);
  CCharacter* r120 = Ruler(3, 120);
  // The values for no match, 4 and 2, differ from the man's 3 and 1. Without the dynasty flag the
  // ruler's dynasty is left as created.
  auto shape = [&](CCharacter* r, bool culture, bool religion, bool dynasty) {
    r->culture = culture ? 3 : 4;
    r->religion = religion ? 1 : 2;
    if (dynasty) r->dynasty = line.GetId();
  };
  shape(r100, k.culture100, k.religion100, k.dynasty100);
  shape(r120, k.culture120, k.religion120, k.dynasty120);
  FillCourt(100, 200);
  FillCourt(120, 300);
  if (k.claimOn100) {
    // Allocated with new because it has to outlive this block: the placement further down is what
    // takes the claim into account.
    auto* claim = new CClaim(100, man->GetId(), today);
    claim->Register(CObjectId(4712, 1));
    claim->Attach();
  }
  if (k.rival100) man->MakeRival(*r100);
  PlaceAtCourt(*man);
  EXPECT_EQ(man->GetCountryIndex(), k.expected) << k.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BestCourt,
    testing::Values(
        BestCourtCase{"equal scores: the lower id", true, true, false, true, true, false, false, false, 100},
        BestCourtCase{"religion 100 beats culture 90", false, true, false, true, false, false, false, false, 100},
        BestCourtCase{"both beat one", false, true, false, true, true, false, false, false, 120},
        BestCourtCase{"dynasty 60", true, true, false, true, true, true, false, false, 120},
        BestCourtCase{"a claim on the ruler's title costs 25", true, true, true, true, true, true, true, false, 120},
        BestCourtCase{"a rival ruler's court is passed over", true, true, true, false, true, false, false, true, 120},
        BestCourtCase{"nothing in common scores below 25", false, false, false, false, false, false, false, false,
                      NoneCountryId}),
    [](const auto& info) { return std::to_string(info.index); });

// The rulers differ in nothing the test sets, so a small term from country id and day decides. The
// numbers fit the remainder of id + day by 20: on day 15, 100 gives 115 and so 15, while 105 gives
// 120 and so 0.
TEST_F(CourtPlacement, TheDateAndTheIdVaryTheScore) {
  Ruler(1, 100);
  Ruler(2, 105);
  FillCourt(100, 200);
  FillCourt(105, 300);
  CCharacter* man = Person(3, NoneCountryId);
  // Day 0: 100 scores 0, 105 scores 5 more.
  PlaceAtCourt(*man);
  EXPECT_EQ(man->GetCountryIndex(), 105u);
  // Day 15: 100 scores 15, 105 scores 0.
  man->SetCountry(Country(NoneCountryId));
  today.day = 15;
  PlaceAtCourt(*man);
  EXPECT_EQ(man->GetCountryIndex(), 100u);
}

// --- Free places ---

TEST_F(CourtPlacement, TheFreePlacesFollowTheCourtsPeopleItsTierAndTheDate) {
  // Four adults fill a court without tier; the last of them turned 16 today.
  FillCourt(50, 100);
  CCountry* court = Country(50);
  // FillCourt numbered its people from 100, so 103 is the fourth and last of them.
  CCharacter* youngest = CCharacter::FromObjectId(CObjectId(ObjectKind::Character, 103));
  Age(youngest, 16);
  // The birth date was changed behind the court's back, so its list is rebuilt before the places
  // are counted.
  court->RebuildCharacterList();
  ASSERT_EQ(court->GetCourtVacancies(), 0);
  enum Change { DayLater, Leaves, ComesBack, Kingdom, NoTier, TwoDaysEarlier };
  const struct {
    Change change;
    const char* what;
    int32_t vacancies;
  } steps[] = {
      {DayLater, "a day later", 0},
      {Leaves, "the youngest leaves", 1},
      {ComesBack, "he comes back", 0},
      {Kingdom, "the court becomes a kingdom's", 4},
      {NoTier, "and one without tier again", 0},
      {TwoDaysEarlier, "two days earlier, before he turned 16", 1},
      {DayLater, "the day he turns 16", 0},
  };
  // The steps build on one another and are not independent cases. After the first one it is a day
  // past the birthday; two days back leaves the youngest one day short of 16, so he frees a place,
  // and the next day he fills it again.
  for (const auto& step : steps) {
    switch (step.change) {
      case DayLater:
        today.AddDays(1);
        break;
      case Leaves:
        youngest->SetCountry(Country(60));
        break;
      case ComesBack:
        youngest->SetCountry(court);
        break;
      case Kingdom:
        // The same four adults now leave four places free, so a kingdom's court holds eight.
        court->SetTier(GetKingdomTier());
        break;
      case NoTier:
        court->SetTier(nullptr);
        break;
      case TwoDaysEarlier:
        today.AddDays(-2);
        break;
    }
    // The row of full courts never calls a court with room full, and knows a full one once asked.
    const int32_t day = today.ToDayNumber();
    // Has to be asked before GetCourtVacancies, because that call is what makes a full court known
    // as full.
    const bool knownBefore = CCountry::IsCourtKnownFull(50, court, CharacterWorld(), day);
    EXPECT_EQ(court->GetCourtVacancies(), step.vacancies) << step.what;
    // Before the count, not knowing about a full court is allowed, but calling one full that has
    // room is not. After the count the answer must be exact, as the next check demands.
    EXPECT_FALSE(knownBefore && step.vacancies != 0) << step.what;
    EXPECT_EQ(CCountry::IsCourtKnownFull(50, court, CharacterWorld(), day), step.vacancies == 0) << step.what;
  }
}

// --- Every machine moves the same characters to the same courts ---

class PlacementOnEveryMachine : public CourtPlacement {
protected:
  // A small world with a fosterling of age, a young courtier, a wife, one in NONE with family and one
  // without; every character takes the step; the countries they end in, by id.
  std::map<int32_t, uint32_t> RunWorld() {
    Ruler(1, 10);
    CCharacter* father = Ruler(2, 20);
    Ruler(3, 30);
    // Filled before the young courtier arrives, so the court is still full after he leaves it for
    // his father's, and the man without family can be taken in.
    FillCourt(30, 100);
    CCharacter* fosterling = Person(4, 10);
    Age(fosterling, 18);
    fosterling->GainTrait(TRAIT_FOSTERLING);
    Parent(father, fosterling);
    CCharacter* young = Person(5, 30);
    Age(young, 19);
    Parent(father, young);
    CCharacter* wife = Person(6, 10, true);
    Marry(wife, Person(7, 20));
    CCharacter* uncle = Person(8, NoneCountryId);
    // Character 100 is the first of those who filled court 30, so this man has a father there and
    // goes to 30 by family.
    Parent(CCharacter::FromObjectId(CObjectId(ObjectKind::Character, 100)), uncle);
    Person(9, NoneCountryId);
    // Everyone is placed in list order, and a move changes the courts that later characters see.
    // The countries are therefore collected in a second pass, after the last move.
    for (auto it = AllCharacters()->characters.Begin(); !it.IsEnd(); it.PostIncrement()) PlaceAtCourt(*it.GetElement());
    std::map<int32_t, uint32_t> where;
    for (auto it = AllCharacters()->characters.Begin(); !it.IsEnd(); it.PostIncrement())
      where[it.GetElement()->GetId().id] = it.GetElement()->GetCountryIndex();
    return where;
  }
};

TEST_F(PlacementOnEveryMachine, HostAndClientAgreeWithoutDrawing) {
  // The seed is compared with the generator's state at the end: still 77 after both runs means
  // that no placement drew a number.
  GameRandom().Seed(77);
  const std::map<int32_t, uint32_t> host = RunWorld();
  EXPECT_EQ(host.at(4), 20u);
  EXPECT_EQ(host.at(5), 20u);
  EXPECT_EQ(host.at(6), 20u);
  EXPECT_EQ(host.at(8), 30u);
  EXPECT_EQ(host.at(9), 30u);

  // The same world again on a client of a session.
  RenewRecords();
  // The second world needs its NONE country again, as the constructor made it for the first.
  Country(NoneCountryId);
  EventHooks().sessionExists = [] { return true; };
  EventHooks().sessionActive = [] { return true; };
  EventHooks().sessionIsHost = [] { return false; };
  // Makes sure that the three hooks really describe a client; otherwise the second run would only
  // repeat the host's.
  ASSERT_FALSE(EventHooks().IsHostOrSinglePlayer());
  EXPECT_EQ(RunWorld(), host);
  EXPECT_EQ(GameRandom().State(), 77u);
}

}  // namespace

}  // namespace court_placement_test
}  // namespace

// What a vassal's loyalty permits and how each of its monthly terms moves it.

#include <memory>
#include <vector>

#include "character/law.h"
#include "character/character_startup.h"
#include "country/day_hooks.h"
#include "map/province.h"
#include "military/division.h"
#include "people_world.h"
#include "support/texts.h"

namespace {
namespace loyalty_test {

namespace {

constexpr uint32_t Kingdom = 10;
constexpr uint32_t Duchy = 20;

// A duke who is the king's vassal, with the other terms held at zero, so that the monthly change
// starts at 0 and whatever a test adds shows up alone.
class Loyalty : public PeopleWorld {
protected:
  Loyalty() {
    king = Ruler(1, Kingdom);
    duke = Ruler(2, Duchy);
    Vassal(Duchy, Kingdom);
    Countries[Kingdom]->budget[0] = 1.0f;  // no scutage unless a test asks for it
    SetDiplomacy(king, 10);                 // nor a term from the liege's government
  }
  ~Loyalty() override {
    // The province array exists only if RaiseIn made it, and the day hooks are global, so both are
    // put back for the next test.
    if (provinces) FreeProvinceArray();
    DayHooks() = CDayHooks();
  }

  // A son of the father, of the country, born in the year.
  CCharacter* Son(uint32_t id, uint32_t country, int16_t year, CCharacter* father) {
    // The tie is made from both ends, the son's father handle and the father's list of children,
    // because the succession is drawn from the father's side.
    CCharacter* son = Person(id, country);
    son->birthDate = CDate(0, 0, year);
    son->father = father->GetId();
    father->AddChild(*son);
    return son;
  }
  static void SetDiplomacy(CCharacter* c, int32_t value) {
    // Starting from empty attributes means a call replaces the earlier diplomacy instead of adding
    // to it.
    CAttributes a;
    a.AddDiplomacy(value);
    c->SetBaseAttributes(a);
    c->RecomputeAttributes();
  }
  // A division of the owner raised in the county on the date.
  void RaiseIn(uint32_t county, uint32_t owner, CDate raised) {
    // The array is made once, at the first division, and the flag tells the destructor to free it.
    if (!provinces) CreateProvinceArray();
    provinces = true;
    auto division = std::make_unique<CDivision>();
    CDynamicObject& handle = *division;
    handle.RegisterNew();
    division->owner = Country(owner);
    division->date = raised;
    // The province keeps just the id, so the division itself must stay alive in the divisions
    // vector. A second call for the same county puts the new division in place of the old one
    // there.
    GetProvince(int32_t(county))->SetDivisionId(handle.GetId());
    divisions.push_back(std::move(division));
  }

  CCharacter* king = nullptr;
  CCharacter* duke = nullptr;
  bool provinces = false;
  std::vector<std::unique_ptr<CDivision>> divisions;
};

}  // namespace

TEST_F(Loyalty, PermissionsHoldAtTheirBoundsAsWritten) {
  TempDir dir;
  LoadTexts(dir, {{"DESC_MAYACCEPTOFFERVASSALIZATION", "accept"},
                  {"DESC_MAYPLESGEALLEGIENCE", "pledge"},
                  {"DESC_MAYDOWLIEGE", "war"},
                  {"DESC_MAYRECRUIT", "recruit"}});
  // The bounds are strict: accepting needs less than 0.5, war on the liege less than 0.1,
  // recruiting more than 0.79. A low loyalty stacks permissions, so 0.0999 gives three lines of
  // text in the order accept, pledge, war.
  const struct {
    float loyalty;
    bool accept, pledge, war, recruit;
    const char* text;
  } cases[] = {
      {0.5f, false, false, false, false, ""},
      {0.4999f, true, false, false, false, "accept\n"},
      {0.3f, true, false, false, false, "accept\n"},
      {0.1f, true, true, false, false, "accept\npledge\n"},
      {0.0999f, true, true, true, false, "accept\npledge\nwar\n"},
      {0.79f, false, false, false, false, ""},
      {0.7901f, false, false, false, true, "recruit\n"},
  };
  for (const auto& e : cases) {
    duke->SetLoyalty(e.loyalty);
    EXPECT_EQ(duke->MayAcceptVassalization(), e.accept) << e.loyalty;
    EXPECT_EQ(duke->MayPledgeAllegiance(), e.pledge) << e.loyalty;
    EXPECT_EQ(duke->MayDeclareWarOnLiege(), e.war) << e.loyalty;
    EXPECT_EQ(duke->MayRecruit(), e.recruit) << e.loyalty;
    EXPECT_EQ(duke->FormatVassalPermissionsText(), e.text) << e.loyalty;
  }
  // The independent king at any loyalty.
  for (float loyalty : {0.0f, 0.05f, 1.0f}) {
    // Without a liege the first two permissions hold at any loyalty and the last two fail, and the
    // text stays empty even though two of them are granted.
    king->SetLoyalty(loyalty);
    EXPECT_TRUE(king->MayAcceptVassalization());
    EXPECT_TRUE(king->MayPledgeAllegiance());
    EXPECT_FALSE(king->MayDeclareWarOnLiege());
    EXPECT_FALSE(king->MayRecruit());
    EXPECT_EQ(king->FormatVassalPermissionsText(), "");
  }
  UnloadTexts(dir);
}

TEST_F(Loyalty, ScutageLawsPrestigeAndReputationComeFromTheLiege) {
  CCountry* realm = Countries[Kingdom];
  EXPECT_FLOAT_EQ(duke->GetMonthlyLoyaltyChange(), 0.0f) << "full scutage, no laws, no prestige";
  // Asking half the scutage leaves the other half as goodwill, 0.5 * 0.01 = 0.005 a month.
  realm->budget[0] = 0.5f;
  EXPECT_FLOAT_EQ(duke->GetMonthlyLoyaltyChange(), 0.005f);
  realm->budget[0] = 1.0f;

  const struct {
    std::vector<uint32_t> laws;
    float term;
  } laws[] = {{{Law::FeudalContract}, 0.01f}, {{Law::RoyalPreorgatory}, -0.01f},
              {{Law::FeudalContract, Law::RoyalPreorgatory}, -0.01f}, {{Law::Popular}, 0.0f}};
  // SetLaw is used so that both laws can stand together whatever their groups. The pair gives
  // -0.01, not a sum of 0: the royal law outweighs the feudal contract.
  for (const auto& e : laws) {
    realm->LawSet() = CLawSet();
    for (uint32_t law : e.laws) realm->LawSet().SetLaw(law);
    EXPECT_FLOAT_EQ(duke->GetMonthlyLoyaltyChange(), e.term) << e.laws.size();
  }
  realm->LawSet() = CLawSet();

  // A point of the liege's prestige is worth 0.00001, held between -0.02 and 0.01. So 500 gives
  // 0.005, while 5000 would give 0.05 and stops at 0.01.
  const struct {
    float prestige, term;
  } prestige[] = {{5000.0f, 0.01f}, {500.0f, 0.005f}, {-5000.0f, -0.02f}, {-1000.0f, -0.01f}};
  for (const auto& e : prestige) {
    king->score = CScoreTriple(0.0f, e.prestige, 0.0f);
    EXPECT_NEAR(duke->GetMonthlyLoyaltyChange(), e.term, 1e-7) << e.prestige;
  }
  king->score = CScoreTriple();

  // The diplomacy of the liege's government, the chancellor's added.
  const struct {
    int32_t ruler, chancellor;
    float term;
  } government[] = {{30, 0, 0.05f}, {0, 0, -0.05f}, {0, 4, -0.03f}, {10, 400, 1.0f}};
  CCharacter* chancellor = Person(9, Kingdom);
  for (const auto& e : government) {
    SetDiplomacy(king, e.ruler);
    SetDiplomacy(chancellor, e.chancellor);
    chancellor->SetCourtPosition(Court::Chancellor);
    EXPECT_NEAR(duke->GetLoyaltyLiegeIntrigueTerm(), e.term, 1e-7) << e.ruler << "+" << e.chancellor;
  }
  SetDiplomacy(king, 10);
  SetDiplomacy(chancellor, 0);
  EXPECT_EQ(Person(10, Kingdom)->GetLoyaltyLiegeIntrigueTerm(), 0.0f) << "untitled";

  // The liege's reputation counts only where a person plays his country.
  realm->badboy = 12.5f;
  EXPECT_FLOAT_EQ(duke->GetMonthlyLoyaltyChange(), 0.0f);
  // The same reputation of 12.5 costs 0.05 a month as soon as the kingdom is marked as played.
  PlayerType[Kingdom] = 1;
  EXPECT_FLOAT_EQ(duke->GetMonthlyLoyaltyChange(), -0.05f);
  PlayerType[Kingdom] = 0;
}

TEST_F(Loyalty, FamilyTiesToTheLord) {
  // An untitled son at his father's court, married to a daughter of the same lord.
  CCharacter* son = Person(3, Kingdom);
  CCharacter* wife = Person(4, Kingdom, true);
  const float unrelated = son->GetMonthlyLoyaltyChange();
  // Just the son's handle is set and the king's list of children is left alone. Otherwise he would
  // also gain a place in the succession, and the difference below would no longer be the family
  // term's 0.02.
  son->father = king->GetId();
  EXPECT_FLOAT_EQ(son->GetLoyaltyFamilyTerm(), 0.02f);
  EXPECT_NEAR(son->GetMonthlyLoyaltyChange() - unrelated, 0.02f, 1e-7) << "the month's change carries it";
  son->AddRelation(*wife, RelationKind::Marriage);
  EXPECT_FLOAT_EQ(son->GetLoyaltyFamilyTerm(), 0.02f) << "the wife's parents are not the lord";
  // Either parent handle of the wife counts when it names the lord, whatever his sex: 0.02 for the
  // son's own father plus 0.02 through her.
  wife->mother = king->GetId();
  EXPECT_FLOAT_EQ(son->GetLoyaltyFamilyTerm(), 0.04f);
  wife->father = king->GetId();
  EXPECT_FLOAT_EQ(son->GetLoyaltyFamilyTerm(), 0.04f) << "at most 2 from the spouse";
  CCharacter* loner = Person(5);
  loner->father = king->GetId();
  EXPECT_FLOAT_EQ(loner->GetLoyaltyFamilyTerm(), 0.0f) << "no lord";
}

TEST_F(Loyalty, ThePlaceInTheLordsSuccession) {
  CCharacter* sons[3];
  for (int i = 0; i < 3; ++i) sons[i] = Son(uint32_t(30 + i), Kingdom, int16_t(1070 + i), king);
  CCharacter* stranger = Person(40, Kingdom);
  const struct {
    CCharacter* who;
    // The first heir gets 0.02 and each later place 0.8 of the one before: 0.016, then 0.0128.
    // Someone outside the list gets nothing.
    float term;
  } cases[] = {{sons[0], 0.02f}, {sons[1], 0.016f}, {sons[2], 0.0128f}, {stranger, 0.0f}};
  for (const auto& e : cases) EXPECT_NEAR(e.who->GetLoyaltySuccessionTerm(), e.term, 1e-7);

  // A list given in place of the lord's: the last entry that is he counts.
  const std::vector<CObjectId> heirs = {stranger->GetId(), sons[2]->GetId(), stranger->GetId()};
  // The stranger stands at places 0 and 2, and the last one decides: 0.02 * 0.8 * 0.8 = 0.0128.
  EXPECT_NEAR(stranger->GetLoyaltySuccessionTerm(&heirs), 0.0128f, 1e-7);
  EXPECT_NEAR(sons[2]->GetLoyaltySuccessionTerm(&heirs), 0.016f, 1e-7);
  // The month's change carries the place.
  const std::vector<CObjectId> none;
  // An empty list differs from no list: it takes the term away, whereas leaving the argument out
  // uses the lord's own succession.
  EXPECT_NEAR(stranger->GetMonthlyLoyaltyChange(&heirs) - stranger->GetMonthlyLoyaltyChange(&none), 0.0128f, 1e-7);
}

TEST_F(Loyalty, FriendsAndRivalsOfTheLord) {
  const float plain = duke->GetMonthlyLoyaltyChange();
  duke->MakeFriend(*king);
  EXPECT_FLOAT_EQ(duke->GetLoyaltyFriendTerm(), 0.02f);
  EXPECT_FLOAT_EQ(duke->GetLoyaltyRivalTerm(), 0.0f);
  EXPECT_NEAR(duke->GetMonthlyLoyaltyChange() - plain, 0.02f, 1e-7) << "the month's change carries the friend";
  // Making a rival ends the friendship, so the change is -0.03 from the plain value and not the
  // -0.01 that both together would give.
  duke->MakeRival(*king);
  EXPECT_FLOAT_EQ(duke->GetLoyaltyFriendTerm(), 0.0f);
  EXPECT_FLOAT_EQ(duke->GetLoyaltyRivalTerm(), -0.03f);
  EXPECT_NEAR(duke->GetMonthlyLoyaltyChange() - plain, -0.03f, 1e-7) << "and the rival";
}

TEST_F(Loyalty, RegimentsKeptAwayFromADemesneByAnotherCountry) {
  // The term applies where the vassal's own country is played; the last check of this test turns
  // that off again.
  PlayerType[Duchy] = 1;
  today = CDate(0, 0, 1100);
  duke->counties.RemoveAll();  // a demesne of one county, 101
  duke->counties.AddTail(101);
  EXPECT_FLOAT_EQ(duke->GetLoyaltyRegimentTerm(), 0.0f) << "no division";
  // Six months away are free. At seven, with a single county, the average and the undivided sum
  // are equal, so the term is -0.5 * 0.0053333 * 2, about -0.0053. Ten years would go far lower
  // and stop at -0.05.
  const struct {
    CDate raised;
    float term;
  } cases[] = {
      {CDate(0, 6, 1099), 0.0f},                             // 6 whole months
      {CDate(0, 5, 1099), -0.5f * (0.0033333332f + 0.002f) * 2},  // 7
      {CDate(0, 0, 1090), -0.05f},                           // never below
  };
  // Taken while no division is placed, so the differences below are the regiment term alone.
  const float plain = duke->GetMonthlyLoyaltyChange();
  for (const auto& e : cases) {
    RaiseIn(101, 99, e.raised);
    EXPECT_NEAR(duke->GetLoyaltyRegimentTerm(), e.term, 1e-7);
    EXPECT_NEAR(duke->GetMonthlyLoyaltyChange() - plain, e.term, 1e-7) << "the month's change carries it";
  }
  // Own divisions do not count, but their county divides the sum.
  RaiseIn(101, 99, CDate(0, 5, 1099));
  duke->counties.AddTail(102);
  RaiseIn(102, Duchy, CDate(0, 0, 1090));
  // County 101 adds 0.0053333 and 102 nothing, yet both divide the average: -0.5 * (0.0026667 +
  // 0.0053333) = -0.004.
  EXPECT_NEAR(duke->GetLoyaltyRegimentTerm(), -0.5f * (0.0053333332f / 2 + 0.0053333332f), 1e-7);
  PlayerType[Duchy] = 0;
  EXPECT_FLOAT_EQ(duke->GetLoyaltyRegimentTerm(), 0.0f) << "the computer's vassals";
}

// The liege's terms reach the titled only: a courtier's lord is his ruler, whose country's scutage and
// laws are no liege's to him.
TEST_F(Loyalty, AnUntitledCourtierOwesHisLordNoScutageNorLaws) {
  FillLoyaltySlots();
  CCharacter* courtier = Person(3, Duchy);
  // Were the courtier treated as a vassal of the duchy, no scutage and the feudal contract would
  // bring him 0.02. He must stay at 0, while the duke gets 0.005 from the kingdom's half scutage.
  Countries[Duchy]->budget[0] = 0.0f;
  Countries[Duchy]->LawSet().SetLaw(Law::FeudalContract);
  Countries[Kingdom]->budget[0] = 0.5f;
  // The pass is opened before the hook is asked for anyone, and the hook must agree with the
  // direct calculation.
  DayHooks().beginMonthlyLoyalty();
  for (CCharacter* c : {courtier, duke}) {
    const float expected = c == duke ? 0.005f : 0.0f;
    EXPECT_FLOAT_EQ(c->GetMonthlyLoyaltyChange(), expected) << c->GetId().id;
    EXPECT_FLOAT_EQ(DayHooks().monthlyLoyaltyChange(*c), expected) << c->GetId().id;
  }
}

TEST_F(Loyalty, LinesForTermsBeyondATenthOfAPercent) {
  TempDir dir;
  // The terms are printed as percentages, so a scutage term of 0.005 reads 0.50.
  LoadTexts(dir, {{"DESC_LOY_CHANGE", "change %.2f"},
                  {"DESC_LOY_SCUTAGE", "scutage %.2f"},
                  {"DESC_LOY_PRESTIGE", "prestige %.3f"},
                  {"DESC_LOY_RIVAL", "rival %.1f"}});
  EXPECT_EQ(duke->FormatLoyaltyChangeLine(), "change 0.00") << "printed at 0";
  EXPECT_EQ(duke->FormatLoyaltyChangeText(), "");
  // A term of 0.0005 lies under the 0.001 needed for a line of its own.
  king->score = CScoreTriple(0.0f, 50.0f, 0.0f);  // 0.0005
  EXPECT_EQ(duke->FormatLoyaltyChangeText(), "");
  Countries[Kingdom]->budget[0] = 0.5f;
  king->score = CScoreTriple(0.0f, 500.0f, 0.0f);
  duke->MakeRival(*king);
  EXPECT_EQ(duke->FormatLoyaltyChangeText(), "scutage 0.50\nprestige 0.500\nrival -3.0\n");
  // The total follows from the three lines: 0.5 + 0.5 - 3.0 = -2.0.
  EXPECT_EQ(duke->FormatLoyaltyChangeLine(), "change -2.00");
  UnloadTexts(dir);
}

TEST_F(Loyalty, TheMonthlyPassMovesEveryoneWithinBounds) {
  FillLoyaltySlots();
  duke->MakeRival(*king);
  duke->SetLoyalty(0.02f);
  CCharacter* courtier = Person(3, Duchy);
  courtier->father = duke->GetId();
  courtier->SetLoyalty(0.99f);
  DayHooks().beginMonthlyLoyalty();
  // The duke's 0.02 - 0.03 would fall to -0.01 and ends at 0; the courtier's 0.99 + 0.02 for his
  // father, who is also his lord, would reach 1.01 and ends at 1.
  for (CCharacter* c : {king, duke, courtier}) c->SetLoyalty(c->GetLoyalty() + DayHooks().monthlyLoyaltyChange(*c));
  EXPECT_FLOAT_EQ(duke->GetLoyalty(), 0.0f);
  EXPECT_FLOAT_EQ(courtier->GetLoyalty(), 1.0f);
  EXPECT_FLOAT_EQ(king->GetLoyalty(), 1.0f);
}

// The pass asks each lord for his heirs once a month and keeps the lists for the next: every month's
// answers are those of the family as it stands then, whatever order the lords are asked in.
TEST_F(Loyalty, TheMonthlyPassFollowsTheFamilyFromMonthToMonth) {
  FillLoyaltySlots();
  CCharacter* sons[2];
  for (int i = 0; i < 2; ++i) sons[i] = Son(uint32_t(30 + i), Kingdom, int16_t(1070 + i), king);
  CCharacter* dukesSon = Person(35, Duchy);
  dukesSon->father = duke->GetId();
  duke->AddChild(*dukesSon);
  // Opens a month and asks in the order given. The comparison is exact, so an heir list left over
  // from an earlier month would show as a difference.
  auto month = [](std::initializer_list<CCharacter*> asked) {
    DayHooks().beginMonthlyLoyalty();
    for (CCharacter* c : asked) EXPECT_EQ(DayHooks().monthlyLoyaltyChange(*c), c->GetMonthlyLoyaltyChange());
  };
  month({sons[0], sons[1], dukesSon});
  EXPECT_NEAR(sons[1]->GetLoyaltySuccessionTerm(), 0.016f, 1e-7);
  sons[0]->deathDate = CDate(0, 0, 1090);  // the younger son is the first heir now
  EXPECT_NEAR(sons[1]->GetLoyaltySuccessionTerm(), 0.02f, 1e-7);
  // The order is turned round and the dead son left out. With last month's list the younger son
  // would still be second and get 0.016 instead of 0.02.
  month({dukesSon, sons[1]});
  dukesSon->deathDate = CDate(0, 0, 1090);
  // The duke's son is now dead himself and is still asked about; pass and direct calculation must
  // agree on him too.
  month({sons[1], dukesSon});
}

}  // namespace loyalty_test
}  // namespace

// Who inherits under each succession law, on small families.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "character/law.h"
#include "character/trait_ids.h"
#include "people_world.h"

namespace {
namespace heirs_test {

namespace {

class Heirs : public PeopleWorld {
protected:
  // A child of the father born in the given year; sons and daughters each in birth order, sons first.
  CCharacter* Child(uint32_t id, CCharacter* father, int year, bool daughter = false) {
    CCharacter* c = Person(id, 0, daughter);
    c->birthDate = CDate(0, 0, year);
    c->father = father->GetId();
    father->AddChild(*c);
    return c;
  }
  static void Kill(CCharacter* c) { c->deathDate = CDate(0, 0, 1090); }
  static CLawSet Under(uint32_t law) {
    CLawSet set;
    set.EnactLaw(law);
    return set;
  }
  static std::vector<int64_t> Ids(const CList<CObjectId>& list) {
    std::vector<int64_t> ids;
    for (const CObjectId& id : Elements(list)) ids.push_back(id.id);
    return ids;
  }
  std::vector<int64_t> HeirsOf(const CCharacter* holder, uint32_t law, int32_t limit = 10) {
    return Ids(Under(law).GetHeirs(holder->GetId(), limit));
  }
};

}  // namespace

TEST_F(Heirs, PrimogenitureFollowsEachLineBeforeTheNext) {
  // Grandfather 1 with sons king 2 and 3 (3 has son 30), and brother-in-law line through daughter 4.
  CCharacter* grandfather = Person(1);
  CCharacter* king = Child(2, grandfather, 1040);
  CCharacter* brother = Child(3, grandfather, 1042);
  Child(30, brother, 1065);
  CCharacter* daughter = Child(10, king, 1060, true);
  CCharacter* son = Child(11, king, 1062);
  Child(12, son, 1085);
  Child(13, daughter, 1080);

  EXPECT_EQ(HeirsOf(king, Law::SemisalicPrimogeniture), (std::vector<int64_t>{11, 12, 13, 1, 3, 30}));
  EXPECT_EQ(HeirsOf(king, Law::SalicPrimogeniture), (std::vector<int64_t>{11, 12, 1, 3, 30}))
      << "the daughter's son is never found";
  // No descendants: the father, then the brothers and their lines.
  EXPECT_EQ(HeirsOf(brother, Law::SalicPrimogeniture), (std::vector<int64_t>{30, 1, 2, 11, 12}));
  // Without any succession law: the primogeniture order, women and all.
  EXPECT_EQ(HeirsOf(king, Law::Popular), (std::vector<int64_t>{11, 12, 10, 13, 1, 3, 30}));
}

TEST_F(Heirs, WhoIsLeftOut) {
  CCharacter* king = Person(1);
  CCharacter* dead = Child(2, king, 1060);
  Child(20, dead, 1080);
  Child(21, dead, 1082);
  CCharacter* bastard = Child(3, king, 1061);
  bastard->GainTrait(TRAIT_BASTARD);
  Child(30, bastard, 1085);
  CCharacter* excommunicated = Child(4, king, 1062);
  excommunicated->GainTrait(TRAIT_EXCOMMUNICATED);
  Child(40, excommunicated, 1086);
  CCharacter* pope = Child(5, king, 1063);
  CCharacter* youngest = Child(6, king, 1064);
  Kill(dead);
  CountryHooks().pope = [pope] { return pope; };

  EXPECT_EQ(HeirsOf(king, Law::SalicPrimogeniture), (std::vector<int64_t>{20, 21, 40, 6}))
      << "grandsons of a dead eldest first; no bastard line, no excommunicate, no pope";
  CLawSet set = Under(Law::SalicPrimogeniture);
  EXPECT_FALSE(set.IsEligibleHeir(*bastard));
  EXPECT_TRUE(set.IsEligibleUnderSalic(*excommunicated));
  EXPECT_TRUE(Under(Law::Elective).IsEligibleUnderSalic(*bastard));
  EXPECT_TRUE(Under(Law::SemisalicGavelkind).IsEligibleUnderSalic(*Person(99, 0, true)));
  EXPECT_FALSE(Under(Law::SemisalicGavelkind).IsEligibleHeir(*Person(98, 0, true)));
  EXPECT_TRUE(set.IsEligibleHeir(*youngest));
  EXPECT_FALSE(set.IsEligibleHeir(*dead));
  for (uint32_t law : {0u, 1u, 2u, 3u, 4u, 5u}) {
    const std::vector<int64_t> heirs = HeirsOf(youngest, law);
    EXPECT_EQ(std::count(heirs.begin(), heirs.end(), 6), 0) << "never his own heir under law " << law;
  }
}

TEST_F(Heirs, GenerationLawsListAFamilyBeforeItsLines) {
  CCharacter* king = Person(1);
  CCharacter* weak = Child(2, king, 1060);
  CCharacter* strong = Child(3, king, 1061);
  weak->SetBaseAttributes(CAttributes(1, 0, 0, 0, 0, 0));
  strong->SetBaseAttributes(CAttributes(9, 0, 0, 0, 0, 0));
  Child(20, weak, 1080);
  Child(30, strong, 1081);
  EXPECT_EQ(HeirsOf(king, Law::SalicGavelkind), (std::vector<int64_t>{2, 3, 20, 30}));
  EXPECT_EQ(HeirsOf(king, Law::SalicConsanguinity), (std::vector<int64_t>{3, 2, 30, 20}));
  // Equal rank values keep birth order.
  strong->SetBaseAttributes(CAttributes(1, 0, 0, 0, 0, 0));
  EXPECT_EQ(HeirsOf(king, Law::SemisalicConsanguinity), (std::vector<int64_t>{2, 3, 20, 30}));
}

// Families small and large, their martial values repeating: higher values first, equal ones in birth order.
TEST_F(Heirs, RankOrderKeepsBirthOrderAmongEqualsInAnyFamily) {
  for (const uint32_t children : {2u, 5u, 16u, 17u, 24u}) {
    SCOPED_TRACE(children);
    CCharacter* king = Person(1000 + children);
    std::vector<std::pair<int32_t, int64_t>> expected;  // martial, id
    for (uint32_t n = 0; n < children; ++n) {
      const int32_t martial = int32_t((n * 7) % 4);
      const uint32_t id = 2000 + children * 100 + n;
      Child(id, king, 1060 + int(n))->SetBaseAttributes(CAttributes(martial, 0, 0, 0, 0, 0));
      expected.emplace_back(martial, id);
    }
    std::stable_sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int64_t> ids;
    for (const auto& [martial, id] : expected) ids.push_back(id);
    EXPECT_EQ(HeirsOf(king, Law::SalicConsanguinity, 40), ids);
  }
}

TEST_F(Heirs, TheLimitIsTestedOnlyWhereASearchStarts) {
  CCharacter* king = Person(1);
  for (uint32_t n = 0; n < 14; ++n) Child(n == 0 ? 200 : 300 + n, Child(100 + n, king, 1060 + int(n)), 1090);
  const std::vector<int64_t> gavelkind = HeirsOf(king, Law::SalicGavelkind);
  ASSERT_EQ(gavelkind.size(), 14u) << "all sons, none of their sons";
  EXPECT_EQ(gavelkind.front(), 100);
  EXPECT_EQ(gavelkind.back(), 113);
  // Primogeniture tests it before every line (the holder counts until he is taken out at the end).
  EXPECT_EQ(HeirsOf(king, Law::SalicPrimogeniture, 3), (std::vector<int64_t>{100, 200, 101}));
}

TEST_F(Heirs, ElectiveChoosesTheHighestRankValues) {
  CCharacter* king = Ruler(1, 5);
  Country(5)->SetFormOfGovernment(0);
  std::vector<CCharacter*> court;
  for (uint32_t n = 0; n < 9; ++n) {
    CCharacter* c = Person(10 + n, 5);
    c->SetBaseAttributes(CAttributes(int32_t(n), 0, 0, 0, 0, 0));
    court.push_back(c);
  }
  court[0]->GainTrait(TRAIT_BASTARD);  // a candidate like any other
  Person(30, 5, true);                 // no woman
  CCharacter* dead = Person(31, 5);
  dead->SetBaseAttributes(CAttributes(50, 0, 0, 0, 0, 0));
  Kill(dead);
  // Vassals: 3 of the same form of government, one republic.
  for (uint32_t n = 0; n < 4; ++n) {
    CCharacter* vassal = Ruler(40 + n, 60 + n);
    vassal->SetBaseAttributes(CAttributes(20 + int32_t(n), 0, 0, 0, 0, 0));
    king->vassals.AddTail(vassal->GetId());
  }
  Country(63)->SetFormOfGovernment(1);
  Country(5)->RebuildCharacterList();
  Country(5)->RebuildCourt();
  // 9 courtiers (ranks 0..8) and 3 vassals (ranks 20..22): the top 10.
  EXPECT_EQ(HeirsOf(king, Law::Elective), (std::vector<int64_t>{42, 41, 40, 18, 17, 16, 15, 14, 13, 12}));
  EXPECT_EQ(HeirsOf(king, Law::Elective, 2), (std::vector<int64_t>{42, 41}));
  // Ties keep the court's order.
  for (CCharacter* c : court) c->SetBaseAttributes(CAttributes());
  EXPECT_EQ(HeirsOf(king, Law::Elective, 4), (std::vector<int64_t>{42, 41, 40, 10}));
  EXPECT_TRUE(HeirsOf(Person(50), Law::Elective).empty()) << "no country, no candidates";
}

TEST_F(Heirs, ALoopingFamilyEnds) {
  CCharacter* a = Person(1);
  CCharacter* b = Child(2, a, 1070);
  Child(3, b, 1080);
  a->father = b->GetId();  // a is his own grandfather
  b->AddChild(*a);
  for (uint32_t law : {0u, 1u, 2u, 3u, 4u, 5u}) {
    const std::vector<int64_t> heirs = HeirsOf(a, law, 100);
    EXPECT_EQ(std::count(heirs.begin(), heirs.end(), 3), 1) << law;
    EXPECT_LE(heirs.size(), 2u) << law;
  }
}

TEST_F(Heirs, ACharacterAsksHisCountrysLawsOrThePapacy) {
  CCharacter* king = Ruler(1, 5);
  CCharacter* daughter = Child(2, king, 1060, true);
  Child(3, daughter, 1080);
  CList<CObjectId> heirs;
  heirs.AddTail(CObjectId(ObjectKind::Character, 77));
  EXPECT_EQ(Ids(king->GetHeirs(heirs)), (std::vector<int64_t>{3})) << "semisalic primogeniture by default";
  Country(5)->EnactLaw(Law::SalicPrimogeniture);
  EXPECT_TRUE(king->GetHeirs(heirs).IsEmpty());
  EXPECT_TRUE(Child(4, Person(5), 1070)->GetHeirs(heirs).IsEmpty()) << "no live country: no heirs";

  CountryHooks().pope = [king] { return king; };
  EXPECT_TRUE(king->GetHeirs(heirs).IsEmpty()) << "no papacy yet, no candidates";
  CountryHooks().papalCandidates = [] { return std::vector<CObjectId>{CObjectId(ObjectKind::Character, 9)}; };
  EXPECT_EQ(Ids(king->GetHeirs(heirs)), (std::vector<int64_t>{9}));
}

TEST_F(Heirs, AChildOfTwoParentsOfTheFamilyIsWalkedOnce) {
  // Thirty generations in which the son and the daughter of one couple have their children together:
  // every child is reached through both parents. Walking each child once per parent would take 2^30
  // walks; the list is the same either way.
  CCharacter* root = Person(100);
  CCharacter* son = root;
  CCharacter* daughter = nullptr;
  std::vector<int64_t> expected;
  for (uint32_t g = 1; g <= 30; ++g) {
    CCharacter* nextSon = Child(100 + g, son, 1000 + int(g));
    CCharacter* nextDaughter = Child(200 + g, son, 1000 + int(g), true);
    if (daughter) {
      for (CCharacter* c : {nextSon, nextDaughter}) {
        c->mother = daughter->GetId();
        daughter->AddChild(*c);
      }
    }
    son = nextSon;
    daughter = nextDaughter;
    expected.insert(expected.begin() + g - 1, 100 + g);
    expected.insert(expected.begin() + g, 200 + g);
  }
  EXPECT_EQ(HeirsOf(root, Law::Popular, 1000), expected);
}

}  // namespace heirs_test
}  // namespace

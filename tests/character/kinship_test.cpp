// Who may lead troops, and the kinship and faith tests between two characters.

#include <gtest/gtest.h>

#include <memory>

#include "character/character.h"
#include "character/dynasty.h"
#include "character/people_world.h"
#include "character/trait_ids.h"
#include "core/culture.h"

namespace {
namespace kinship_test {

namespace {

using Kinship = PeopleWorld;

}  // namespace

// Each row changes one thing about a man who could otherwise lead, so a failure points to a single
// rule: age, sex, death or a barring trait. With today fixed in 1100, a birth in 1084 gives
// exactly 16 years, and a birth one day later falls just short.
TEST_F(Kinship, WhoMayLeadTroops) {
  today = CDate(0, 0, 1100);
  const struct {
    const char* what;
    CDate birth;
    bool woman;
    int trait;  // -1: none
    bool dead;
    bool leads;
  } cases[] = {
      {"a man of 16", CDate(0, 0, 1084), false, -1, false, true},
      {"a day short of 16", CDate(1, 0, 1084), false, -1, false, false},
      {"a woman", CDate(0, 0, 1060), true, -1, false, false},
      {"dead", CDate(0, 0, 1060), false, -1, true, false},
      {"plague", CDate(0, 0, 1060), false, TRAIT_PLAGUE_INFESTED, false, false},
      {"leper", CDate(0, 0, 1060), false, TRAIT_LEPER, false, false},
      {"pneumonia", CDate(0, 0, 1084), false, TRAIT_PNEUMONIA, false, false},
      {"realm duress", CDate(0, 0, 1060), false, TRAIT_REALM_DURESS, false, false},
      {"merely ill", CDate(0, 0, 1060), false, 28, false, true},
  };
  uint32_t id = 1;
  for (const auto& c : cases) {
    CCharacter* man = Person(id++, 0, c.woman);
    man->birthDate = c.birth;
    if (c.trait >= 0) man->GainTrait(uint32_t(c.trait));
    // Dying today already counts as dead; the date need not lie in the past.
    if (c.dead) man->deathDate = today;
    EXPECT_EQ(man->CanLeadTroops(), c.leads) << c.what;
    // The world interface must give the same answer as the character, or provinces and characters
    // would disagree about who can command.
    EXPECT_EQ(CharacterWorld()->CanLead(*man), c.leads) << c.what << ": the provinces ask the same";
  }

  CCharacter* youth = Person(50);
  youth->birthDate = CDate(0, 0, 1084);
  youth->GainTrait(TRAIT_PNEUMONIA);
  EXPECT_FALSE(youth->CanLeadTroops());
  // The bar lasts only as long as the trait: nothing else about him changes between the two
  // checks.
  youth->LoseTrait(TRAIT_PNEUMONIA);
  EXPECT_TRUE(youth->CanLeadTroops()) << "cured";
}

TEST_F(Kinship, ParentsAndSiblings) {
  CCharacter* father = Person(1);
  CCharacter* mother = Person(2, 0, true);
  CCharacter* otherMother = Person(3, 0, true);
  CCharacter* otherFather = Person(4);
  // Only the child's own father and mother links are set and no parent's child list is filled, so
  // the tests below rest on those links alone. lostDad supplies a father id that resolves to
  // nobody.
  auto child = [&](uint32_t id, CCharacter* dad, CCharacter* mum, CObjectId lostDad = {}) {
    CCharacter* c = Person(id);
    c->father = dad ? dad->GetId() : lostDad;
    c->mother = mum ? mum->GetId() : CObjectId();
    return c;
  };
  const CObjectId gone(ObjectKind::Character, 999);  // resolves to nobody
  CCharacter* a = child(10, father, mother);
  CCharacter* b = child(11, father, otherMother);
  CCharacter* c = child(12, nullptr, mother, gone);
  CCharacter* d = child(13, nullptr, mother, gone);
  CCharacter* e = child(14, otherFather, mother);
  CCharacter* f = child(15, otherFather, nullptr);
  CCharacter* g = child(16, nullptr, nullptr, gone);
  CCharacter* h = child(17, nullptr, nullptr, gone);

  EXPECT_TRUE(father->IsParentOf(*a));
  EXPECT_TRUE(mother->IsParentOf(*a));
  EXPECT_FALSE(otherMother->IsParentOf(*a));
  EXPECT_FALSE(a->IsParentOf(*father));

  // One shared parent is enough, on either side, but it must resolve. The pair g and h carry the
  // same father id and both lack a mother, yet neither the dangling id nor the two empty ones make
  // them siblings.
  const struct {
    const char* what;
    CCharacter *x, *y;
    bool siblings;
  } pairs[] = {
      {"one father, two mothers", a, b, true},   {"fathers unresolved, one mother", c, d, true},
      {"two fathers, one mother", a, e, true},   {"his father is not the other's and he has no mother", f, a, false},
      {"one father only on paper", g, h, false}, {"nothing shared", b, e, false},
  };
  for (const auto& p : pairs) EXPECT_EQ(p.x->IsSiblingOf(*p.y), p.siblings) << p.what;
}

// Catholic and Orthodox count as one faith, checked in both directions; the other differing pairs
// are foreign to each other.
TEST_F(Kinship, CatholicAndOrthodoxShareAFaith) {
  const struct {
    uint32_t a, b;
    bool other;
  } cases[] = {
      {RELIGION_CATHOLIC, RELIGION_ORTHODOX, false}, {RELIGION_ORTHODOX, RELIGION_CATHOLIC, false},
      {RELIGION_CATHOLIC, RELIGION_CATHOLIC, false}, {RELIGION_CATHOLIC, RELIGION_MUSLIM, true},
      {RELIGION_ORTHODOX, RELIGION_PAGAN, true},     {RELIGION_MUSLIM, RELIGION_JEWISH, true},
      {RELIGION_PAGAN, RELIGION_PAGAN, false},
  };
  for (const auto& c : cases) {
    CCharacter x, y;
    x.religion = c.a;
    y.religion = c.b;
    EXPECT_EQ(x.IsOfOtherFaith(y), c.other) << c.a << " " << c.b;
  }
}

TEST_F(Kinship, DynastyKinThroughOwnOrSpousesLine) {
  // The characters store only the dynasty's id, so the returned pointer has to live until the end
  // of the test for that id to keep resolving.
  auto dynasty = [](int32_t id) {
    auto d = std::make_unique<CDynasty>();
    d->Register(CObjectId(DynastyKind, id));
    return d;
  };
  auto capet = dynasty(1), godwin = dynasty(2);
  CCharacter* king = Person(1);
  CCharacter* brother = Person(2);
  CCharacter* queen = Person(3, 0, true);
  CCharacter* cousin = Person(4);
  CCharacter* stranger = Person(5);
  CCharacter* rootless = Person(6);
  CCharacter* rootless2 = Person(7);
  king->dynasty = brother->dynasty = capet->GetId();
  queen->dynasty = cousin->dynasty = godwin->GetId();
  rootless->dynasty = rootless2->dynasty = CObjectId(DynastyKind, 77);  // no such record
  // Added from the queen's side only, yet the cousin's check below relies on the king having her
  // as his spouse too.
  queen->AddRelation(*king, 0);                                         // marriage

  EXPECT_TRUE(king->IsDynastyKin(*brother));
  EXPECT_TRUE(king->IsDynastyKinOf(*brother));
  // The queen's kin through her husband, and he theirs through her.
  EXPECT_TRUE(queen->IsDynastyKinOf(*brother)) << "her spouse is of his dynasty";
  EXPECT_FALSE(brother->IsDynastyKinOf(*queen)) << "only his own spouse counts";
  EXPECT_TRUE(brother->IsDynastyKin(*queen)) << "either spouse counts";
  EXPECT_TRUE(cousin->IsDynastyKin(*king));
  EXPECT_FALSE(cousin->IsDynastyKinOf(*king));
  EXPECT_FALSE(stranger->IsDynastyKin(*king));
  // Both carry the same id, 77, but equal ids are not enough without a dynasty behind them.
  EXPECT_FALSE(rootless->IsDynastyKin(*rootless2)) << "an unresolved dynasty is shared with nobody";
}

}  // namespace kinship_test
}  // namespace

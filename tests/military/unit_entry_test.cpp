/*
 * Checks the rules by which a unit may fight another, enter a province or retreat into one. Tests
 * place armies in numbered provinces of the shared test world, then change wars, faiths,
 * controllers, rulers or the capital and ask the same unit again. The answers follow the state at
 * the moment of the call, so the order of the changes within a test matters. Territory blocks
 * belong to the fixture and are only lent to the provinces.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "map/territory_block.h"
#include "unit_world.h"

namespace {
namespace unit_entry_test {

namespace {

class UnitEntry : public UnitWorld {
protected:
  UnitEntry() {
    // Different faiths: FRAN's armies have no access to FLAN's land, nor the other way round.
    flanders->religion = 2;
  }
  ~UnitEntry() override {
    // This body runs before the member blocks are destroyed, so no province is left pointing at a
    // freed block. Ids without a province are skipped.
    for (int32_t id = 0; id <= MaxProvinceId; ++id)
      if (CProvince* p = GetProvince(id)) p->SetTerritoryBlock(nullptr);
  }

  // A block of the given provinces, owned by the test.
  CTerritoryBlock* Block(std::initializer_list<int> ids) {
    // The raw pointer handed out stays valid when the vector grows, because only the unique_ptr
    // moves and not the block it owns.
    blocks.push_back(std::make_unique<CTerritoryBlock>(CTerritoryBlock::Land));
    for (int id : ids) {
      blocks.back()->AddProvince(GetProvince(id));
      GetProvince(id)->SetTerritoryBlock(blocks.back().get());
    }
    return blocks.back().get();
  }

  std::vector<std::unique_ptr<CTerritoryBlock>> blocks;
};

}  // namespace

TEST_F(UnitEntry, UnitsAtWarFightUnlessEitherIsOutOfPlay) {
  AtWar(fran, flan);
  struct Case {
    const char* what;
    void (*spoil)(CUnit&);
  };
  // Captureless lambdas convert to the plain function pointer in Case. The last one removes only
  // the first division, so it relies on an army built without sizes having just one.
  const Case cases[] = {
      {"retreating", [](CUnit& u) { u.EnterRetreatMode(0); }},
      {"exiled", [](CUnit& u) { u.SetExiled(true); }},
      {"marked deleted", [](CUnit& u) { u.MarkDeleted(); }},
      {"empty", [](CUnit& u) { u.RemoveDivision(u.GetDivisions().Begin().GetElement()); }},
  };
  CUnit* a = Army(fran, 101);
  CUnit* b = Army(flan, 101);
  EXPECT_TRUE(a->CanFight(b, nullptr));
  EXPECT_TRUE(b->CanFight(a, nullptr));
  EXPECT_FALSE(a->CanFight(a, nullptr));
  EXPECT_FALSE(a->CanFight(Army(fran, 101), nullptr)) << "the same owner";
  EXPECT_FALSE(a->CanFight(Army(norm, 101), nullptr)) << "at peace";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new pair for each case keeps one spoiled state from reaching the next. Both directions are
    // asked, as a unit out of play neither attacks nor is attacked.
    CUnit* x = Army(fran, 101);
    CUnit* y = Army(flan, 101);
    c.spoil(*x);
    EXPECT_FALSE(x->CanFight(y, nullptr));
    EXPECT_FALSE(y->CanFight(x, nullptr));
  }
}

TEST_F(UnitEntry, AnEnemyArmyBarsFreeEntryButNotTheWarOnTheOwner) {
  CProvince* champagne = GetProvince(102);
  CUnit* unit = Army(fran, 101);
  EXPECT_TRUE(unit->IsFreeToEnter(champagne)) << "own, empty, free of enemies";
  EXPECT_FALSE(unit->IsFreeToEnter(GetProvince(901))) << "water";

  // FLAN's army holds FLAN's own Gent; FRAN is at war with FLAN.
  AtWar(fran, flan);
  Army(flan, 122);
  CProvince* gent = GetProvince(122);
  EXPECT_FALSE(unit->IsFreeToEnter(gent));
  EXPECT_TRUE(unit->MayEnter(gent)) << "at war with the owner";
  EXPECT_TRUE(unit->MayMoveTo(122)) << "its controller is hostile";
  Army(flan, 102);
  // The same province passed this check at the start of the test. Since then the war has begun and
  // FLAN's army has arrived.
  EXPECT_FALSE(unit->IsFreeToEnter(champagne));
  EXPECT_TRUE(unit->MayEnter(champagne)) << "own land stays open";
}

TEST_F(UnitEntry, NeutralLandOnlyFromLandOfTheSameOwner) {
  CUnit* inFrance = Army(flan, 104);
  CUnit* atHome = Army(flan, 121);
  CProvince* paris = GetProvince(101);
  EXPECT_FALSE(flan->HasAccessTo(realm::FRAN));
  // Both armies are FLAN's, so the different answers for Paris come from where they stand: 104 is
  // FRAN's land, 121 is their own.
  EXPECT_TRUE(inFrance->MayEnter(paris)) << "already on FRAN's land";
  EXPECT_FALSE(inFrance->MayEnter(GetProvince(105))) << "NORM's land: another owner";
  EXPECT_FALSE(atHome->MayEnter(paris));
  EXPECT_FALSE(atHome->MayMoveTo(101));
  EXPECT_TRUE(atHome->MayEnter(GetProvince(114))) << "no owner";
  EXPECT_TRUE(atHome->MayEnterId(122));
  EXPECT_FALSE(atHome->MayEnterId(5000));
  // Access opens it: the same faith.
  flanders->religion = 0;
  EXPECT_TRUE(atHome->MayEnter(paris));
}

TEST_F(UnitEntry, TheStraitClosesToTheCitysEnemiesOnlyWhileTheCityHasARuledMaster) {
  CUnit* unit = Army(flan, 121);
  CProvince* strait = GetProvince(947);
  CProvince* city = GetProvince(496);
  // Entry to 947 depends on who controls 496. It closes only when that controller exists, has a
  // ruler and is hostile to the unit's owner; the steps below take these conditions away one at a
  // time.
  EXPECT_TRUE(unit->MayEnter(strait)) << "the city has no controller";
  city->SetControllerRecord(fran);
  AtWar(fran, flan);
  EXPECT_FALSE(unit->MayEnter(strait));
  fran->SetRulerRecord(nullptr);
  EXPECT_TRUE(unit->MayEnter(strait)) << "a master without ruler closes nothing";
  fran->SetRulerRecord(king);
  // The war is recorded on both countries, so both entries are cleared. With the ruler back in
  // place, peace alone has to open the strait.
  fran->atWarWith[realm::FLAN] = flan->atWarWith[realm::FRAN] = 0;
  EXPECT_TRUE(unit->MayEnter(strait));
  flan->atWarWithReligion[0] = 1;  // the master's faith
  EXPECT_FALSE(unit->MayEnter(strait));
  // The fixture's own destructor resets only territory blocks, so the controller is taken off
  // here.
  city->SetControllerRecord(nullptr);
}

TEST_F(UnitEntry, RebelsNeverRetreat) {
  CUnit* rebels = Army(rebe, 104);
  // The result 0 means no province. The four ids below are all the neighbours of 104, and each is
  // refused.
  EXPECT_EQ(rebels->ChooseRetreatProvince(), 0u);
  for (uint32_t id : {102u, 101u, 114u, 111u}) EXPECT_FALSE(rebels->CanRetreatTo(id)) << id;
}

TEST_F(UnitEntry, RetreatsGoToNeighboursTheUnitMayEnter) {
  CUnit* unit = Army(fran, 101);  // neighbours 107, 104, 901
  EXPECT_FALSE(unit->CanRetreatTo(0));
  EXPECT_FALSE(unit->CanRetreatTo(102)) << "no neighbour";
  EXPECT_FALSE(unit->CanRetreatTo(901)) << "the open sea";
  EXPECT_TRUE(unit->CanRetreatTo(104));
  EXPECT_TRUE(unit->CanRetreatTo(107)) << "a vassal's land";
  EXPECT_TRUE(Army(flan, 122)->CanRetreatTo(121)) << "its own land";
}

TEST_F(UnitEntry, ARetreatPrefersTheCapitalBlockAndElseTheFirstNeighbour) {
  // Orleans 104 borders 102, 101, 114 (vacant, no controller) and 111, in that order.
  Block({101});
  Block({102});
  Block({111});
  fran->capital = 101;
  CUnit* unit = Army(fran, 104);
  // That makes 52.5 against 0.25, so 101 wins although 102 comes before it in the neighbour order.
  EXPECT_EQ(unit->ChooseRetreatProvince(), 101u) << "the capital block scores (1 + 199 + 10) x 0.25";
  fran->capital = 112;
  // No neighbour's block holds 112, so the scores tie. A later neighbour must score strictly more
  // to replace an earlier one.
  EXPECT_EQ(unit->ChooseRetreatProvince(), 102u) << "every other block scores 0.25: the first wins";

  // The province it came from, or one beside it: here only 102 and 114 touch 103.
  unit->SetPreviousProvince(103);
  EXPECT_EQ(unit->ChooseRetreatProvince(), 102u);
  fran->capital = 101;
  unit->SetPreviousProvince(101);
  // The 70 for the previous province comes on top of the capital's score: 280 x 0.25 = 70.
  EXPECT_EQ(unit->ChooseRetreatProvince(), 101u) << "(1 + 199 + 10 + 70) x 0.25";

  // Hostile control shuts a neighbour.
  AtWar(fran, flan);
  GetProvince(101)->SetControllerRecord(flan);
  // The capital is still 101, so without the hostile controller that province would win again with
  // 52.5.
  unit->SetPreviousProvince(0);
  EXPECT_EQ(unit->ChooseRetreatProvince(), 102u);
  GetProvince(101)->SetControllerRecord(fran);

  // A client leaves the choice to the host.
  EventHooks().sessionExists = [] { return true; };
  EventHooks().sessionActive = [] { return true; };
  // This is the same 0 that a unit with nowhere to go returns, so the value alone does not tell
  // the two apart.
  EXPECT_EQ(unit->ChooseRetreatProvince(), 0u);
}

}  // namespace unit_entry_test
}  // namespace

// The fronts: where the King forms them, how they count, merge, split and ask for divisions, how the
// King balances and supplies them, and how their deployment reads the odds.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "ai/ai_front.h"
#include "ai/ai_garrison.h"
#include "ai/ai_king.h"
#include "ai/ai_preferences.h"
#include "ai_world.h"
#include "events/event_hooks.h"
#include "map/territory_block.h"

namespace {

// FRAN (with NORM under it) at war with FLAN; FLAN borders FRAN's 103 and NORM's 106 by land.
class Fronts : public AIWorld {
protected:
  Fronts() {
    FillGarrisonSlots();
    FillFrontSlots();
    BuildTerritoryBlocks();
    kingAgent = Agent<CAIKing>(nullptr, fran);
    kingAgent->Start();
    GetScheduler().Clear();
  }

  CAIFront* FrontOf(uint32_t province) { return dynamic_cast<CAIFront*>(GetProvince(int32_t(province))->GetAIFront()); }
  std::vector<uint32_t> FrontProvinces() {
    std::vector<uint32_t> found;
    for (uint32_t id : {101u, 102u, 103u, 104u, 105u, 106u, 107u, 111u, 112u, 121u, 122u})
      if (GetProvince(int32_t(id))->GetAIFront()) found.push_back(id);
    return found;
  }
  // Delivers what waits (the KILLs of cancelled agents among it).
  static void ProcessQueued() {
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue()) event->Process();
  }
  static int32_t Divisions(CUnit* unit) { return unit->GetDivisionCount(); }

  CAIKing* kingAgent = nullptr;
};

TEST_F(Fronts, FrontsFormWhereALandNeighbourIsHostileAndPeaceDissolvesThem) {
  EXPECT_EQ(FrontProvinces(), (std::vector<uint32_t>{103, 106}));
  CAIFront* front = FrontOf(103);
  ASSERT_NE(front, nullptr);
  EXPECT_TRUE(front->IsStarted());
  EXPECT_EQ(front->GetPriority(), 1000.0f);
  EXPECT_TRUE(front->IsProvincePlan());
  EXPECT_EQ(front->GetPlanType(), 12);
  EXPECT_EQ(front->GetNameText(), GetProvince(103)->GetName());
  EXPECT_EQ(front->GetBlock(), GetProvince(103)->GetTerritoryBlock());
  EXPECT_EQ(kingAgent->GetFronts().Count(), 2u);

  // An army of the King beside 103 goes to its front when the front takes the province.
  CUnit* army = Army(fran, 102);
  kingAgent->AssignUnit(army);
  CAIFrontProvince* record = front->FindRecord(103);
  front->Remove(record);
  delete record;
  GetProvince(103)->SetAIFront(nullptr);
  kingAgent->UpdateFronts();
  EXPECT_NE(FrontOf(103), nullptr);

  // Peace: the records go, the last removal dissolves the front and its armies go back to the King.
  AtPeace(fran, flan);
  kingAgent->UpdateFronts();
  EXPECT_TRUE(FrontProvinces().empty());
  EXPECT_TRUE(kingAgent->GetFronts().IsEmpty());
  EXPECT_EQ(army->GetAgent(), kingAgent);
  ProcessQueued();
}

TEST_F(Fronts, AProvinceBetweenTwoFrontsJoinsTheFirstMetAndTheSmallerFrontIsAbsorbed) {
  // 104 falls to FLAN: 102 borders it, and the fronts of 106 (met first) and 103.
  const struct {
    int32_t divisionsAt103, divisionsAt106;
    uint32_t survivor;
  } cases[] = {{0, 0, 103}, {0, 3, 106}, {2, 0, 103}};  // equal: the first met (106's) is absorbed
  for (const auto& c : cases) {
    CAIFront* at103 = FrontOf(103);
    CAIFront* at106 = FrontOf(106);
    if (c.divisionsAt103) at103->AssignUnit(Army(fran, 103, std::vector<float>(size_t(c.divisionsAt103), 1)));
    if (c.divisionsAt106) at106->AssignUnit(Army(norm, 106, std::vector<float>(size_t(c.divisionsAt106), 1)));
    GetProvince(104)->SetControllerRecord(flan);
    kingAgent->UpdateFronts();
    CAIFront* kept = c.survivor == 103 ? at103 : at106;
    CAIFront* gone = c.survivor == 103 ? at106 : at103;
    EXPECT_TRUE(gone->IsCanceled()) << c.survivor;
    EXPECT_FALSE(kept->IsCanceled()) << c.survivor;
    for (uint32_t id : {102u, 103u, 106u}) EXPECT_EQ(FrontOf(id), kept) << id;
    // Back as it was: peace and war again (NORM's army is no King's to hand to a front).
    GetProvince(104)->SetControllerRecord(fran);
    AtPeace(fran, flan);
    kingAgent->UpdateFronts();
    AtWar(fran, flan);
    kingAgent->UpdateFronts();
    ProcessQueued();
  }
}

TEST_F(Fronts, AnOldFrontIsDissolvedAndRebuiltWhileTheFrontierStaysHostile) {
  CAIFront* old = FrontOf(103);
  old->thinkCount = 51;
  kingAgent->UpdateFronts();
  EXPECT_TRUE(old->IsCanceled());
  ASSERT_NE(FrontOf(103), nullptr);
  EXPECT_NE(FrontOf(103), old);
  EXPECT_EQ(FrontOf(103)->thinkCount, 0);

  // A busy front is left alone.
  CAIFront* busy = FrontOf(106);
  busy->thinkCount = 51;
  busy->busy = true;
  kingAgent->UpdateFronts();
  EXPECT_FALSE(busy->IsCanceled());
  EXPECT_EQ(FrontOf(106), busy);
  busy->busy = false;
  ProcessQueued();
}

TEST_F(Fronts, ADeletedKingLeavesNoProvinceNamingItsFronts) {
  ASSERT_FALSE(FrontProvinces().empty());
  delete kingAgent;
  agents.clear();
  EXPECT_TRUE(FrontProvinces().empty());
}

TEST_F(Fronts, TheStrengthRatioReadsTheFortress) {
  CProvince* p = GetProvince(121);
  const struct {
    float attack, defence;
    int32_t fort;
    float ratio;
  } cases[] = {{0, 5, 0, 0.0f}, {5, 0, 0, 1000000.0f}, {6, 2, 0, 3.0f}, {6, 2, 2, 2.0f}, {6, 2, 4, 1.0f}};
  for (const auto& c : cases) {
    p->SetFortStrength(c.fort);
    EXPECT_FLOAT_EQ(CAIFront::StrengthRatio(c.attack, c.defence, p), c.ratio) << c.attack << "/" << c.defence << " fort " << c.fort;
  }
  p->SetFortStrength(0);
}

TEST_F(Fronts, AFrontAskingForFourGetsThreeAndOneNearestFirstNeverFive) {
  CAIFront* front = FrontOf(103);
  CUnit* five = Army(fran, 102, {1, 1, 1, 1, 1});
  CUnit* three = Army(fran, 104, {1, 1, 1});
  CUnit* one = Army(fran, 101, {1});
  CUnit* empty = Army(fran, 101, {});
  for (CUnit* unit : {five, three, one, empty}) kingAgent->AssignUnit(unit);
  EXPECT_EQ(kingAgent->GiveDivisionsToFront(4, front, 103), 4);
  EXPECT_EQ(three->GetAgent(), front);
  EXPECT_EQ(one->GetAgent(), front);
  EXPECT_EQ(five->GetAgent(), kingAgent);
  EXPECT_EQ(empty->GetAgent(), kingAgent);
  // Nothing in the block: nothing given.
  EXPECT_EQ(kingAgent->GiveDivisionsToFront(4, front, 122), 0);
}

TEST_F(Fronts, TheGarrisonGivesFreelyOnlyWhenItHoldsTheWholeBlock) {
  CAIFront* front = FrontOf(103);
  auto* garrison = dynamic_cast<CAIGarrison*>(kingAgent->GetGarrison());
  ASSERT_NE(garrison, nullptr);
  CUnit* held = Army(fran, 102, {1, 1});
  garrison->AssignUnit(held);
  EXPECT_EQ(kingAgent->GiveDivisionsToFront(2, front, 103), 2);  // share 1
  EXPECT_EQ(held->GetAgent(), front);

  // Share 0: the garrison keeps its army unless the front is short (divisions < provinces + 3).
  CUnit* kept = Army(fran, 104, {1});
  garrison->AssignUnit(kept);
  CUnit* other = Army(fran, 111, {1, 1, 1, 1, 1, 1});
  kingAgent->AssignUnit(other);
  front->armies.AddTail(Army(fran, 103, {1, 1}));  // front: 2 + 2 = 4 divisions, 1 province
  EXPECT_EQ(kingAgent->GiveDivisionsToFront(1, front, 103), 0);
  EXPECT_EQ(kept->GetAgent(), garrison);
}

TEST_F(Fronts, ArmiesMergeIntoRoomWhileTheFrontHasMoreArmiesThanProvinces) {
  std::vector<std::pair<CObjectId, CObjectId>> merges;
  RecordMergesInto(merges);
  CAIFront* front = FrontOf(103);
  // 2 + 1 + 1 + 1 and an empty army, which is never merged: room 3 takes the three 1s.
  CUnit* keep = Army(fran, 103, {1, 1});
  const std::vector<CUnit*> small = {Army(fran, 103, {1}), Army(fran, 103, {1}), Army(fran, 103, {1})};
  CUnit* empty = Army(fran, 103, {});
  for (CUnit* unit : {keep, small[0], small[1], small[2], empty}) front->AssignUnit(unit);
  front->AssessThreat();
  ASSERT_EQ(merges.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(merges[i].first, keep->GetId());
    EXPECT_EQ(merges[i].second, small[i]->GetId());
    EXPECT_FALSE(front->armies.Contains(small[i]));
  }

  // One army per province: nothing merges.
  merges.clear();
  CUnit* alone = Army(fran, 106, {1, 1});
  FrontOf(106)->AssignUnit(alone);
  FrontOf(106)->AssessThreat();
  EXPECT_TRUE(merges.empty());
  EventHooks().unitRequestReceiver = nullptr;
}

TEST_F(Fronts, AnArmyOfEightAloneLeavesOneDivisionInANewArmy) {
  CAIFront* front = FrontOf(103);
  CUnit* big = Army(fran, 103, {1, 1, 1, 1, 1, 1, 1, 1});
  front->AssignUnit(big);
  front->AssessThreat();
  EXPECT_EQ(Divisions(big), 7);
  EXPECT_EQ(GetProvince(103)->GetUnits().Count(), 2u);
}

TEST_F(Fronts, SevenBesideTwoTopsTheSmallOneUp) {
  CAIFront* front = FrontOf(103);
  CUnit* big = Army(fran, 103, {1, 1, 1, 1, 1, 1, 1});
  CUnit* partner = Army(fran, 103, {1, 1});
  front->AssignUnit(big);
  front->AssignUnit(partner);
  front->AssessThreat();
  EXPECT_EQ(Divisions(partner), 5);
  EXPECT_EQ(Divisions(big), 4);
}

TEST_F(Fronts, OutnumberedByAHumanEnemyTheFrontAsksAtOnceFromItsFifthThink) {
  // FLAN is played by a human here: the first panic already asks.
  CAIFront* front = FrontOf(103);
  CUnit* own = Army(fran, 103, {1, 1, 1, 1, 1, 1, 1, 1});
  front->AssignUnit(own);
  Army(flan, 121, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  CUnit* spare = Army(fran, 104, {1, 1});
  CUnit* tooBig = Army(fran, 102, {1, 1, 1});
  kingAgent->AssignUnit(spare);
  kingAgent->AssignUnit(tooBig);
  front->thinkCount = 4;  // too early to panic
  front->AssessThreat();
  EXPECT_EQ(front->hostileDivisions, 13);
  EXPECT_TRUE(front->facesHumanEnemy);
  EXPECT_EQ(spare->GetAgent(), kingAgent);

  front->thinkCount = 5;  // 13 / 8 = 1.625 against 1.0: want 8 x 0.25 = 2
  front->AssessThreat();
  EXPECT_EQ(front->panicCount, 0);
  EXPECT_EQ(spare->GetAgent(), front);
  EXPECT_EQ(tooBig->GetAgent(), kingAgent);
}

TEST_F(Fronts, AFrontWithoutDivisionsPanicsWithoutARatio) {
  CAIFront* front = FrontOf(103);
  CUnit* spare = Army(fran, 104, {1, 1});
  kingAgent->AssignUnit(spare);
  front->thinkCount = 5;
  front->AssessThreat();
  EXPECT_EQ(spare->GetAgent(), front);
}

TEST_F(Fronts, ATargetMetFromTwoFrontProvincesCountsOnce) {
  CAIFront* a = FrontOf(103);
  CAIFront* b = FrontOf(106);
  CAIFrontProvince* record = b->FindRecord(106);
  b->Remove(record);
  delete record;
  a->AddProvince(GetProvince(106));
  Army(flan, 121, {1, 1, 1});
  a->AssessThreat();
  EXPECT_EQ(a->targets.Count(), 1u);
  EXPECT_EQ(a->hostileDivisions, 3);
}

TEST_F(Fronts, WithNothingToSendDeployAnswersOneDay) {
  CAIFront* front = FrontOf(103);
  front->AssessThreat();
  ASSERT_EQ(front->targets.Count(), 1u);
  EXPECT_EQ(front->Deploy(0), 1);  // nothing to send: thinks again tomorrow
  EXPECT_EQ(front->Deploy(106), 1);
}

TEST_F(Fronts, ALostProvinceStopsTheArmiesBoundThroughItOnlyAtWar) {
  auto* garrison = dynamic_cast<CAIGarrison*>(kingAgent->GetGarrison());
  fran->capital = 101;  // the capital's last army stays with the garrison once stopped
  CUnit* army = Army(fran, 101);
  garrison->AssignUnit(army);
  Order(army, 103);
  ASSERT_TRUE(army->IsMoving());
  CProvince* via = GetProvince(int32_t(army->GetPath().front()));
  fran->atWar = 0;
  kingAgent->OnProvinceControlChanged(fran, via);
  EXPECT_TRUE(army->IsMoving());
  fran->atWar = 1;
  kingAgent->OnProvinceControlChanged(fran, via);
  EXPECT_FALSE(army->IsMoving());
  ProcessQueued();
}

}  // namespace

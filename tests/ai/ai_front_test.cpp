// The fronts: where the King forms them, how they count, merge, split and ask for divisions, how the
// King balances and supplies them, and how their deployment reads the odds.

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "ai/ai_country.h"
#include "ai/ai_front.h"
#include "ai/ai_garrison.h"
#include "ai/ai_king.h"
#include "ai/ai_preferences.h"
#include "ai_world.h"
#include "events/event_hooks.h"
#include "map/territory_block.h"
#include "military/combat_stats.h"

namespace {
namespace ai_front_test {

namespace {

// FRAN (with NORM under it) at war with FLAN; FLAN borders FRAN's 103 and NORM's 106 by land.
class Fronts : public AIWorld {
protected:
  // beforeBlocks changes the map before the territory blocks are built and the King starts.
  explicit Fronts(const std::function<void(Fronts&)>& beforeBlocks = nullptr) {
    FillGarrisonSlots();
    FillFrontSlots();
    if (beforeBlocks) beforeBlocks(*this);
    BuildTerritoryBlocks();
    kingAgent = Agent<CAIKing>(nullptr, fran);
    kingAgent->Start();
    GetScheduler().Clear();
  }

  ~Fronts() override { CombatStats() = CCombatStats(); }

  // Militia weighs 1 a man: an army's power is its men.
  static void MenArePower() { CombatStats().attack.Set(TroopMilitia, 1); }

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
  // A target of the front as its assessment makes one: the province with the hostile armies there.
  static CAIFrontProvince* Target(CAIFront* front, uint32_t province) {
    auto* target = new CAIFrontProvince;
    target->province = int32_t(province);
    for (auto it = GetProvince(int32_t(province))->GetUnits().Begin(); !it.IsEnd(); it.PostIncrement())
      if (front->AtWarWithUs(it.GetElement()->GetOwner())) {
        target->units.AddTail(it.GetElement());
        target->strength += it.GetElement()->GetAttackPower();
      }
    front->targets.AddTail(target);
    return target;
  }
  // An army of the front standing in its front province.
  static CUnit* Posted(CAIFront* front, CUnit* army) {
    front->AssignUnit(army);
    front->FindRecord(int32_t(army->GetLocationId()))->units.AddTail(army);
    return army;
  }
  // FRAN's armies in the province other than the one named.
  std::vector<CUnit*> OthersIn(uint32_t province, const CUnit* but) {
    std::vector<CUnit*> found;
    for (auto it = GetProvince(int32_t(province))->GetUnits().Begin(); !it.IsEnd(); it.PostIncrement())
      if (it.GetElement() != but && it.GetElement()->GetOwner() == fran) found.push_back(it.GetElement());
    return found;
  }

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

TEST_F(Fronts, OutnumberedByAComputerEnemyTheFirstPanicOnlyCountsAndTheSecondAsks) {
  // At peace with FLAN, at war with a computer-played realm holding 114: the front at 103 faces only it.
  auto* enemy = Make<CAICountry>(1208);
  Character(1208, 0, 1, enemy);
  AtPeace(fran, flan);
  AtWar(fran, enemy);
  GetProvince(114)->SetControllerRecord(enemy);
  CAIFront* front = FrontOf(103);
  front->AssignUnit(Army(fran, 103, {1, 1, 1, 1, 1, 1, 1, 1}));
  Army(enemy, 114, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  CUnit* spare = Army(fran, 104, {1, 1});
  kingAgent->AssignUnit(spare);
  front->thinkCount = 5;
  // 13 / 8 = 1.625 against 1.5: a panic; the first assessment of all never panics.
  const struct {
    int32_t panicCount;
    bool asked;
  } assessments[] = {{0, false}, {1, false}, {0, true}};
  for (const auto& a : assessments) {
    front->AssessThreat();
    EXPECT_FALSE(front->facesHumanEnemy);
    EXPECT_EQ(front->hostileDivisions, 13);
    EXPECT_EQ(front->panicCount, a.panicCount);
    EXPECT_EQ(spare->GetAgent() == front, a.asked) << "want 8 x 0.25 = 2";
  }
  GetScheduler().Clear();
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

TEST_F(Fronts, AnOwnProvinceUnderSiegeBesideTheFrontIsATarget) {
  CAIFront* front = FrontOf(103);
  const auto targets = [front] {
    std::vector<int32_t> found;
    for (auto it = front->targets.Begin(); !it.IsEnd(); it.PostIncrement()) found.push_back(it.GetElement()->province);
    return found;
  };
  front->AssessThreat();
  EXPECT_EQ(targets(), (std::vector<int32_t>{121}));
  GetProvince(102)->SetSiegeProgress(0.5f);
  front->AssessThreat();
  EXPECT_EQ(targets(), (std::vector<int32_t>{121, 102}));
  GetProvince(102)->SetSiegeProgress(0.0f);
}

namespace {

// FLAN takes 114: the front at 103 faces 121 and 114.
struct HoldCase {
  int32_t moving;  // one-division armies of the front on the move, beside a standing army making ten divisions
  bool holds;      // moving armies per division above a quarter
};

class HeldFronts : public Fronts, public testing::WithParamInterface<HoldCase> {};

}  // namespace

TEST_P(HeldFronts, TooMuchOnTheMoveTowardsTwoTargetsHoldsTheDeployment) {
  const HoldCase& c = GetParam();
  GetProvince(114)->SetControllerRecord(flan);
  fran->capital = 101;
  CAIFront* front = FrontOf(103);
  front->AssignUnit(Army(fran, 103, std::vector<float>(size_t(10 - c.moving), 1)));
  for (int32_t i = 0; i < c.moving; ++i) {
    CUnit* army = Army(fran, 102, {1});
    front->AssignUnit(army);
    Order(army, 101);
    ASSERT_TRUE(army->IsMoving());
  }
  front->Think(0);
  EXPECT_EQ(front->targets.Count(), 2u);
  EXPECT_EQ(front->holdDeployment, c.holds);
  EXPECT_EQ(front->idleCount, 1) << "held, or deployed with nothing to send";
  GetScheduler().Clear();
}

INSTANTIATE_TEST_SUITE_P(Moving, HeldFronts, testing::Values(HoldCase{2, false}, HoldCase{3, true}));

namespace {

// FLAN takes 114: it borders three provinces of the realm (300), 121 two (200); a capital adds 100100.
struct ScoreCase {
  uint32_t flanCapital;
  float battleRatioAt121;  // from 2.0 (0.8 of the wanted 2.5) 121 is left out
  uint32_t served;
};

class DeployedFronts : public Fronts, public testing::WithParamInterface<ScoreCase> {};

}  // namespace

TEST_P(DeployedFronts, TheHighestScoredTargetIsServedFirstUnlessItsBattleGoesWellAlready) {
  const ScoreCase& c = GetParam();
  MenArePower();
  GetProvince(114)->SetControllerRecord(flan);
  flan->capital = c.flanCapital;
  CAIFront* front = FrontOf(103);
  CUnit* army = Posted(front, Army(fran, 103, {100, 100}));
  Target(front, 121)->battleRatio = c.battleRatioAt121;
  Target(front, 114);
  EXPECT_EQ(front->Deploy(0), 2) << "an order was given";
  EXPECT_EQ(army->GetDestination(), c.served);
  GetScheduler().Clear();
}

INSTANTIATE_TEST_SUITE_P(Scores, DeployedFronts,
                         testing::Values(ScoreCase{0, 0.0f, 114}, ScoreCase{121, 0.0f, 121}, ScoreCase{121, 1.9f, 121},
                                         ScoreCase{121, 2.0f, 114}));

namespace {

// FLAN holds 106 and 114 too, 121 is its capital and FRAN's computer attacks capitals as any province:
// 121's block {106, 121, 122} is too big to take without a garrison, while 114 next to 103 threatens.
struct HoldbackCase {
  int32_t armyDivisions;
  int32_t threatAt114;
  int32_t leftBehind;  // divisions of the new army left in 103; 0: none is made
  bool sent;
};

class FrontGarrisons : public Fronts, public testing::WithParamInterface<HoldbackCase> {
protected:
  FrontGarrisons()
      : Fronts([this](Fronts&) {
          for (uint32_t id : {106u, 114u}) GetProvince(int32_t(id))->SetControllerRecord(flan);
        }) {
    flan->capital = 121;
    fran->capital = 101;
    fran->GetAiPreferences().front.frontMode = 0;
  }
};

}  // namespace

TEST_P(FrontGarrisons, ASentArmyLeavesHalfTheNeighbouringThreatBehindAtMostFive) {
  const HoldbackCase& c = GetParam();
  MenArePower();
  CAIFront* front = FrontOf(103);
  ASSERT_NE(front, nullptr);
  CUnit* army = Posted(front, Army(fran, 103, std::vector<float>(size_t(c.armyDivisions), 100)));
  Army(flan, 114, std::vector<float>(size_t(c.threatAt114), 1));
  Target(front, 121);
  Target(front, 114);
  front->Deploy(0);
  // Not sent to 121, a lone army may still take 114, which nothing threatens from 121.
  EXPECT_EQ(army->IsMoving() && army->GetDestination() == 121u, c.sent);
  const std::vector<CUnit*> left = OthersIn(103, army);
  if (c.leftBehind == 0) {
    EXPECT_TRUE(left.empty());
    EXPECT_EQ(Divisions(army), c.armyDivisions);
  } else {
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(Divisions(left[0]), c.leftBehind);
    EXPECT_EQ(Divisions(army), c.armyDivisions - c.leftBehind);
  }
  GetScheduler().Clear();
}

// The garrison is half the threat taken to the nearest integer (ties to even), at least 1, at most 5.
INSTANTIATE_TEST_SUITE_P(Threats, FrontGarrisons,
                         testing::Values(HoldbackCase{6, 1, 1, true}, HoldbackCase{6, 3, 2, true},
                                         HoldbackCase{6, 6, 3, true}, HoldbackCase{6, 12, 5, true},
                                         HoldbackCase{1, 1, 0, false}));

namespace {

struct BalanceCase {
  const char* name;
  float ownStrength;  // of the front at 103, 102 and 104, against 4 (the floor is provinces + 2 = 5)
  bool alone;         // the front at 106 emptied: the front at 103 is its group's only one
  int32_t released;   // of its five armies standing in 101
  int32_t taken;      // of the garrison's two armies
};

class BalancedFronts : public Fronts, public testing::WithParamInterface<BalanceCase> {};

}  // namespace

TEST_P(BalancedFronts, AFrontReleasesAboveFiveFourthsOfItsTargetAndTakesBelowThreeFourths) {
  const BalanceCase& c = GetParam();
  auto* garrison = dynamic_cast<CAIGarrison*>(kingAgent->GetGarrison());
  ASSERT_NE(garrison, nullptr);
  CAIFront* front = FrontOf(103);
  CAIFront* other = FrontOf(106);
  front->AddProvince(GetProvince(102));
  front->AddProvince(GetProvince(104));
  for (CAIFront* f : {front, other}) f->facesHumanEnemy = false;  // target valueA = 4.0
  front->ownStrength = c.ownStrength;
  front->hostileStrength = 4.0f;
  other->ownStrength = 100.0f;
  if (c.alone) {
    CAIFrontProvince* record = other->FindRecord(106);
    other->Remove(record);
    delete record;
    GetProvince(106)->SetAIFront(nullptr);
  }
  std::vector<CUnit*> armies;
  for (int i = 0; i < 5; ++i) {
    armies.push_back(Army(fran, 101, {1}));
    front->AssignUnit(armies.back());
  }
  std::vector<CUnit*> held = {Army(fran, 111, {1}), Army(fran, 112, {1})};
  for (CUnit* army : held) garrison->AssignUnit(army);

  kingAgent->BalanceFronts();
  int32_t released = 0, taken = 0;
  for (CUnit* army : armies) released += army->GetAgent() == garrison;
  for (CUnit* army : held) taken += army->GetAgent() == front;
  EXPECT_EQ(released, c.released);
  EXPECT_EQ(taken, c.taken);
  EXPECT_GE(front->armies.Count(), front->Count()) << "never below one army a province";
  GetScheduler().Clear();
}

INSTANTIATE_TEST_SUITE_P(Ratios, BalancedFronts,
                         testing::Values(BalanceCase{"ratio6", 30.0f, false, 2, 0},
                                         BalanceCase{"ratio4_9", 24.5f, false, 0, 0},
                                         BalanceCase{"ratio3", 15.0f, false, 0, 0},
                                         BalanceCase{"ratio2_8", 14.0f, false, 0, 2},
                                         BalanceCase{"lone", 1000.0f, true, 0, 2}),
                         [](const testing::TestParamInfo<BalanceCase>& info) { return std::string(info.param.name); });

namespace {

// FRAN's ally in the computer's hands attacks FLAN's 121, a target; FLAN attacks FRAN's 103.
struct ReviewCase {
  const char* name;
  std::vector<float> allyAt121, flanAt121;  // ally / FLAN at the target: at most 0.5 retreats
  std::vector<float> flanAt103, franAt103;  // FLAN / FRAN in the front province: from 2.0 FRAN retreats
  uint32_t capital;
  uint32_t rulerCulture;  // 36: a mongol realm reviews nothing
  bool allyRetreats, franRetreats;
};

class ReviewedFronts : public Fronts, public testing::WithParamInterface<ReviewCase> {};

}  // namespace

TEST_P(ReviewedFronts, BattlesGoingBadlyAreBrokenOff) {
  const ReviewCase& c = GetParam();
  MenArePower();
  auto* ally = Make<CAICountry>(1208);
  Character(1208, 0, 1, ally);
  AtWar(ally, flan);
  fran->capital = c.capital;
  king->culture = c.rulerCulture;
  CAIFront* front = FrontOf(103);
  CUnit* ours = Posted(front, Army(fran, 103, c.franAt103));
  CUnit* allied = Army(ally, 121, c.allyAt121);
  CUnit* defenders = Army(flan, 121, c.flanAt121);
  CUnit* attackers = Army(flan, 103, c.flanAt103);
  Battle(121, {allied}, {defenders});
  Battle(103, {attackers}, {ours});
  Target(front, 121);
  front->ReviewBattles();
  // A retreating army leaves its battle at once.
  const auto retreats = [](const CUnit* unit) { return unit->IsRetreating() || !unit->IsInCombat(); };
  EXPECT_EQ(retreats(allied), c.allyRetreats);
  EXPECT_EQ(retreats(ours), c.franRetreats);
  EXPECT_FALSE(defenders->IsRetreating());
  EXPECT_FALSE(attackers->IsRetreating());
  GetScheduler().Clear();
}

INSTANTIATE_TEST_SUITE_P(
    Ratios, ReviewedFronts,
    testing::Values(ReviewCase{"even", {100}, {100, 100}, {100, 100}, {100}, 101, 1, true, true},
                    ReviewCase{"better", {100}, {100, 90}, {100, 90}, {100}, 101, 1, false, false},
                    ReviewCase{"capital", {100}, {100, 90}, {100, 100}, {100}, 103, 1, false, false},
                    ReviewCase{"mongol", {100}, {100, 100}, {100, 100}, {100}, 101, 36, false, false}),
    [](const testing::TestParamInfo<ReviewCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace ai_front_test
}  // namespace

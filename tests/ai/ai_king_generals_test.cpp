// The King's Generals, one per territory block, the armies it hands them, and the armies it calls home.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "ai/ai_general.h"
#include "ai/ai_king.h"
#include "ai_world.h"
#include "map/territory_block.h"

namespace {
namespace ai_king_generals_test {

namespace {

// Three small blocks are laid out by hand in place of the map's own, so the order in which the
// King meets them is known. The fixture owns the blocks, while provinces and the country only
// point at them.
class KingGenerals : public AIWorld {
protected:
  KingGenerals() {
    FillKingSlots();
    // Set before the King starts, since the capital decides whose General comes first in the list.
    fran->capital = 111;
    // Blocks in list order: 101-102, 103-104, then the capital's 111-112; the capital's touches both.
    for (std::vector<uint32_t> members : {std::vector<uint32_t>{101, 102}, {103, 104}, {111, 112}}) {
      auto block = std::make_unique<CTerritoryBlock>(CTerritoryBlock::Land);
      for (uint32_t id : members) {
        block->AddProvince(GetProvince(int32_t(id)));
        GetProvince(int32_t(id))->SetTerritoryBlock(block.get());
      }
      fran->trackedObjects.AddTail(block.get());
      blocks.push_back(std::move(block));
    }
    blocks[2]->AdjustNeighbour(blocks[0].get(), 1);
    blocks[2]->AdjustNeighbour(blocks[1].get(), 1);
    king = Agent<CAIKing>(nullptr, fran);
    king->Start();
  }
  ~KingGenerals() override {
    // The provinces and the country let go of the blocks here, before the vector that owns them is
    // destroyed with the fixture's members.
    for (int32_t id = 0; id <= MaxProvinceId; ++id)
      if (CProvince* p = GetProvince(id)) p->SetTerritoryBlock(nullptr);
    fran->trackedObjects.RemoveAll();
  }
  CTerritoryBlock* BlockOf(CAIAgent* general) { return dynamic_cast<CAIGeneral*>(general)->GetBlock(); }
  std::vector<CTerritoryBlock*> GeneralBlocks() {
    std::vector<CTerritoryBlock*> found;
    for (auto it = king->GetGenerals().Begin(); !it.IsEnd(); it.PostIncrement()) found.push_back(BlockOf(it.GetElement()));
    return found;
  }
  static size_t OwnerAreaEvents() { return Waiting(_CQZEVT_ADD_OWNERAREA_).size(); }
  // Delivers what waits (the KILLs of cancelled agents among it).
  static void ProcessQueued() {
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue()) event->Process();
  }

  std::vector<std::unique_ptr<CTerritoryBlock>> blocks;
  CAIKing* king = nullptr;
};

TEST_F(KingGenerals, EveryBlockGetsOneGeneralTheCapitalsFirst) {
  // The capital's block is last in the country's list but its General is first; the other two keep
  // their list order.
  EXPECT_EQ(GeneralBlocks(), (std::vector<CTerritoryBlock*>{blocks[2].get(), blocks[0].get(), blocks[1].get()}));
  EXPECT_EQ(OwnerAreaEvents(), 3u);
  CAIAgent* first = king->GetGenerals().Begin().GetElement();
  EXPECT_STREQ(first->GetName(), "General");
  EXPECT_EQ(dynamic_cast<CAIGeneral*>(first)->GetPlanLimit(), 2);

  // The block already has its General, so no second one is made. One more owner-area event is
  // posted all the same, which takes the three from the start to four.
  king->OnTerritoryBlockAdded(blocks[1].get());
  EXPECT_EQ(king->GetGenerals().Count(), 3u);
  EXPECT_EQ(OwnerAreaEvents(), 4u);

  // The General of a removed block leaves the list at once, but the object itself goes with its
  // KILL, which is delivered at the end of the test.
  king->OnTerritoryBlockRemoved(blocks[0].get());
  EXPECT_EQ(GeneralBlocks(), (std::vector<CTerritoryBlock*>{blocks[2].get(), blocks[1].get()}));
  ProcessQueued();
}

TEST_F(KingGenerals, AnArmyGoesToItsBlocksGeneralElseToTheCapitalsNeighbour) {
  const struct {
    uint32_t province;
    size_t block;  // of the General that gets it
  } cases[] = {{103, 1}, {101, 0}, {112, 2}};
  for (const auto& c : cases) {
    CUnit* army = Army(fran, c.province);
    EXPECT_FALSE(king->AssignUnitToGeneral(army));  // no plan takes it: attached, answered false
    EXPECT_TRUE(king->FindGeneral(blocks[c.block].get())->HasAttachedUnit(army)) << c.province;
  }
  // Outside every block, next to the capital's block and another: the capital's (0.0 against 1.0).
  auto foreign = std::make_unique<CTerritoryBlock>(CTerritoryBlock::Land);
  foreign->AddProvince(GetProvince(121));
  GetProvince(121)->SetTerritoryBlock(foreign.get());
  // The capital's block is added second, so the order of adding cannot be what makes its General
  // the first choice. That General then keeps the army attached without a plan, and a further call
  // passes it over in favour of the next neighbour.
  foreign->AdjustNeighbour(blocks[0].get(), 1);
  foreign->AdjustNeighbour(blocks[2].get(), 1);
  CUnit* army = Army(fran, 121);
  king->AssignUnitToGeneral(army);
  EXPECT_TRUE(king->FindGeneral(blocks[2].get())->HasAttachedUnit(army));
  // Turned down there, the other neighbour comes next.
  king->AssignUnitToGeneral(army);
  EXPECT_TRUE(king->FindGeneral(blocks[0].get())->HasAttachedUnit(army));
}

TEST_F(KingGenerals, OnlyIdleArmiesInAForeignRealmAtPeaceAreCalledHome) {
  using Change = std::function<void(CUnit*)>;
  const Change nothing = [](CUnit*) {};
  const CObjectId battle(ObjectKind::RunTimeBase, 4242);
  // Each row that sets something on the army or on the realm's ruler also undoes it, because the
  // ruler is shared by the later rows. The first row is the plain case that is recalled, and each
  // later one changes one circumstance that prevents it.
  const struct {
    const char* what;
    uint32_t province;
    bool atWar, moving, recalled;
    Change set = nullptr, undo = nullptr;
  } cases[] = {
      {"foreign land at peace", 121, false, false, true},
      {"an enemy's land", 121, true, false, false},
      {"a vassal's land", 105, false, false, false},
      {"moving", 121, false, true, false},
      {"the liege's land", 121, false, false, false,
       [this](CUnit*) { fran->GetRuler()->SetLiege(flan->GetRuler()); },
       [this](CUnit*) { fran->GetRuler()->SetLiege(nullptr); }},
      {"retreating", 121, false, false, false, [](CUnit* army) { army->EnterRetreatMode(121); },
       [](CUnit* army) { army->ResetFlag(); }},
      {"fighting", 121, false, false, false, [&battle](CUnit* army) { army->CombatStarted(battle, true); },
       [&battle](CUnit* army) { army->CombatEnded(battle); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fran->atWarWith[flan->GetCountryId()] = c.atWar;
    CUnit* army = Army(fran, c.province);
    king->AssignUnit(army);
    // An order to 122 makes the army busy before the recall looks at it.
    const uint16_t onward[] = {122};
    if (c.moving) army->SetMovePath(true, onward, 1);
    (c.set ? c.set : nothing)(army);
    king->RecallStrandedUnits();
    const uint32_t to = army->GetDestination();
    // Moving is not proof enough, since the army of the "moving" case is under way as well. Its
    // destination has to be 101, 103 or 111, one province from each of the three blocks; 122 is
    // none of them.
    EXPECT_EQ(army->IsMoving() && (to == 101 || to == 103 || to == 111), c.recalled) << to;
    (c.undo ? c.undo : nothing)(army);
    // The army is halted and the events are dropped, so no arrival from this round reaches the
    // next. Armies of earlier rounds still stand there, but a round looks only at its own.
    army->SetMovePath(true, nullptr, 0);
    GetScheduler().Clear();
  }
}

TEST_F(KingGenerals, AfterDeactivateNoArmyHasAnAgent) {
  CUnit* army = Army(fran, 101);
  king->AssignUnit(army);
  // Deactivate empties the King without deleting it, so its lists can still be read below. The
  // army ends with no agent at all, not with the King.
  king->Deactivate();
  EXPECT_EQ(army->GetAgent(), nullptr);
  EXPECT_TRUE(king->GetFronts().IsEmpty());
  EXPECT_TRUE(king->GetGenerals().IsEmpty());
  ProcessQueued();
}

}  // namespace

}  // namespace ai_king_generals_test
}  // namespace

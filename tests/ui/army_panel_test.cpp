/*
 * Drives the army panel with mouse events against a sample game and checks what it selects, shows
 * and changes. The fixture selects FRAN's first army, refreshes the panel and draws it, so each
 * test begins with the panel laid out. Tests then alter the selection or the army, let Refresh or
 * the next event carry the change into the panel, and read the result from the owner, which
 * records requested panels in shown as pairs of number and flag. Changing the army alone does not
 * update the panel.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/text_database.h"
#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "military/division.h"
#include "military/military_composition.h"
#include "military/unit.h"
#include "sample_game.h"
#include "support/militia.h"
#include "ui/army_panel.h"

namespace {
namespace army_panel_test {

namespace {

// The army panel at its place in the column, FRAN's army (one regiment, in Paris) selected.
class ArmyPanels : public SampleGameTest {
protected:
  // The base fixture is built before the members, so owner can already be handed to the panel
  // here. The army is selected before Refresh, because Refresh takes its target from the
  // selection.
  ArmyPanels() : panel(owner.get()) {
    panel.SetPosition(0, 50);
    army = Countries[FRAN]->GetUnits().GetHeadNode()->element;
    owner->SelectUnit(army);
    panel.Refresh();
    panel.Draw(0);
  }

  // Aims at the control's middle with whole-number halves: at x 10 with width 25 the click lands
  // on 10 + 12 = 22. The events go to the panel and not to the control, so the panel's own routing
  // is tested too. The point is fixed before the first event, so a layout change during the click
  // does not move it.
  void Click(CControl& control) {
    const int32_t x = control.GetX() + control.GetWidth() / 2, y = control.GetY() + control.GetHeight() / 2;
    panel.HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, x, y));
    panel.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
    panel.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, x, y));
  }
  // Two more regiments for the army.
  void Reinforce() {
    // The regiments go straight to the army and the panel is not told, so a caller that counts
    // rows has to refresh first.
    army->AddDivision(MilitiaDivision(Countries[FRAN], 300));
    army->AddDivision(MilitiaDivision(Countries[FRAN], 200));
  }
  size_t Rows() const { return size_t(panel.GetRegimentList().Count()); }

  // As a member of the derived fixture it is destroyed before the base's owner, whose pointer it
  // was given.
  CArmyPanel panel;
  CUnit* army = nullptr;
};

}  // namespace

TEST_F(ArmyPanels, RefreshShowsTheFirstSelectedArmyWithItsRegimentsAndCommander) {
  EXPECT_EQ(panel.GetTarget(), army->GetId());
  EXPECT_EQ(Rows(), 1u);
  EXPECT_EQ(owner->title, army->GetName());
  ASSERT_NE(panel.GetCommanderList(), nullptr);
  // The expected count follows the army itself, so the test holds with or without a commander in
  // the sample.
  EXPECT_EQ(panel.GetCommanderList()->GetCount(), army->GetCommander() ? 1u : 0u);
  EXPECT_EQ(CMapCamera::GetSelectedProvince(), 0);
  // Nothing selected: the plain panel instead.
  owner->selection.RemoveAll();
  owner->shown.clear();
  panel.Refresh();
  EXPECT_EQ(owner->shown, (std::vector<std::pair<int32_t, uint8_t>>{{CPanelOwner::PlainPanel, 1}}));
}

// Refresh first looks at the owner's pending handle. One that names an army fills the empty
// selection; one that does not leaves target and selection as they were, so the count stays 1.
TEST_F(ArmyPanels, AHandleToShowIsSelectedWhenItNamesAnArmyAndPassedOverOtherwise) {
  CUnit* german = Countries[GERM]->GetUnits().GetHeadNode()->element;
  owner->selection.RemoveAll();
  owner->pending = german->GetId();
  panel.Refresh();
  EXPECT_EQ(panel.GetTarget(), german->GetId());
  EXPECT_EQ(owner->selection.Count(), 1u);
  owner->pending = CObjectId(20, 123456);
  panel.Refresh();
  EXPECT_EQ(panel.GetTarget(), german->GetId());
  EXPECT_EQ(owner->selection.Count(), 1u);
}

TEST_F(ArmyPanels, OneRegimentCannotBeReorganised) {
  // The point lies above the panel's top at y 50. It is the event that matters, not what is under
  // the pointer.
  panel.HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, 5, 5));
  EXPECT_TRUE(panel.GetReorganiseButton().disabled);
  const uint32_t before = Countries[FRAN]->GetUnitCount();
  // A click on the disabled button must neither create an army nor ask for another panel.
  Click(panel.GetReorganiseButton());
  EXPECT_EQ(Countries[FRAN]->GetUnitCount(), before);
  EXPECT_TRUE(owner->shown.empty());
}

TEST_F(ArmyPanels, ThreeRegimentsSplitIntoANewArmyInTheSameProvince) {
  Reinforce();
  panel.Refresh();
  panel.HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, 5, 5));
  EXPECT_FALSE(panel.GetReorganiseButton().disabled);
  EXPECT_EQ(Rows(), 3u);
  const uint32_t before = Countries[FRAN]->GetUnitCount();
  Click(panel.GetReorganiseButton());
  // Checked with ASSERT because the new army is taken from the list's tail below; without a split
  // the tail would be an older army.
  ASSERT_EQ(Countries[FRAN]->GetUnitCount(), before + 1);
  CUnit* split = Countries[FRAN]->GetUnits().GetTailNode()->element;
  EXPECT_EQ(split->GetLocationId(), army->GetLocationId());
  // The new army starts without regiments. Reorganising only creates it, selects it after the old
  // one and opens the transfer panel.
  EXPECT_EQ(split->GetDivisionCount(), 0);
  ASSERT_EQ(owner->selection.Count(), 2u);
  EXPECT_EQ(owner->selection.GetHeadNode()->element, army);
  EXPECT_EQ(owner->selection.GetTailNode()->element, split);
  EXPECT_EQ(owner->shown, (std::vector<std::pair<int32_t, uint8_t>>{{CPanelOwner::RegimentTransferPanel, 0}}));
}

TEST_F(ArmyPanels, TwoArmiesSelectedGoToTheTransferPanelWithoutANewArmy) {
  Reinforce();
  // NewDynamicId writes into its argument while the call wants a value, so a lambda run on the
  // spot makes the handle.
  Countries[FRAN]->IssueCreateArmy(army->GetLocationId(), [] {
    CObjectId id;
    NewDynamicId(id);
    return id;
  }());
  owner->SelectUnit(Countries[FRAN]->GetUnits().GetTailNode()->element);
  // Counted after the second army was made, so an unchanged number means that the click added
  // none.
  const uint32_t before = Countries[FRAN]->GetUnitCount();
  Click(panel.GetReorganiseButton());
  EXPECT_EQ(Countries[FRAN]->GetUnitCount(), before);
  EXPECT_EQ(owner->shown, (std::vector<std::pair<int32_t, uint8_t>>{{CPanelOwner::RegimentTransferPanel, 0}}));
}

TEST_F(ArmyPanels, AForeignArmyIsNotSplit) {
  CUnit* german = Countries[GERM]->GetUnits().GetHeadNode()->element;
  // One regiment alone would disable the button, so the two are checked first: the refusal to
  // split then comes from the foreign owner.
  ASSERT_EQ(german->GetDivisionCount(), 2);
  owner->selection.RemoveAll();
  owner->SelectUnit(german);
  panel.Refresh();
  const uint32_t before = Countries[GERM]->GetUnitCount();
  Click(panel.GetReorganiseButton());
  EXPECT_EQ(Countries[GERM]->GetUnitCount(), before);
  EXPECT_EQ(owner->shown, (std::vector<std::pair<int32_t, uint8_t>>{{CPanelOwner::RegimentTransferPanel, 0}}));
}

TEST_F(ArmyPanels, ARowOpensItsRegimentAndAStaleRowRebuildsTheList) {
  Reinforce();
  panel.Refresh();
  // The rows made by Refresh need a draw to stand at their places before one is clicked.
  panel.Draw(0);
  ASSERT_EQ(Rows(), 3u);
  auto* second = dynamic_cast<CRegimentRow*>(panel.GetRegimentList().GetHeadNode()->next->element);
  ASSERT_NE(second, nullptr);
  // A copy, because the row may be gone once the list is rebuilt.
  const CObjectId regiment = second->GetRegiment();
  Click(second->GetBackground());
  EXPECT_EQ(owner->regiment, regiment);
  EXPECT_EQ(owner->shown, (std::vector<std::pair<int32_t, uint8_t>>{{CPanelOwner::RegimentPanel, 0}}));
  // The regiment leaves the army: the next event rebuilds the rows.
  std::unique_ptr<CDivision> gone = army->RemoveDivision(dynamic_cast<CDivision*>(FindDynamicObject(regiment)));
  // The removed regiment stays alive in this pointer, so its row is stale because it left the army
  // and not because the object vanished.
  ASSERT_NE(gone, nullptr);
  panel.HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, 5, 5));
  // Three rows less one leave two, still enough for the button to stay enabled.
  EXPECT_EQ(Rows(), 2u);
  EXPECT_FALSE(panel.GetReorganiseButton().disabled);
}

TEST_F(ArmyPanels, DisbandAsksFirstAndAnEmptyOrFightingSelectionHandsOver) {
  Click(panel.GetDisbandButton());
  EXPECT_EQ(owner->disbands, std::vector<int32_t>{0});
  owner->selection.RemoveAll();
  owner->shown.clear();
  // An emptied selection is noticed at the next event without a Refresh: the event is answered
  // with 0 and the owner is asked for panel -1.
  EXPECT_EQ(panel.HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, 5, 5)), 0);
  EXPECT_EQ(owner->shown, (std::vector<std::pair<int32_t, uint8_t>>{{-1, 1}}));
}

TEST_F(ArmyPanels, TroopSlotsOfTheGrid) {
  struct Case {
    int32_t x, y, type;
  };
  // Points are relative to the grid. Edges are covered from both sides: y 0 hits a slot and y -1
  // gives 7, and at x 170 y 70 is still the pikemen while y 81 gives 7.
  const Case cases[] = {{100, 30, TroopLightCavalry},
                        {170, 70, TroopPikemen},
                        {100, 70, 7},
                        {120, 10, 7},
                        {82, 0, TroopHeavyCavalry},
                        {116, 60, TroopMountedArchers},
                        {160, 21, TroopArchers},
                        {184, 41, TroopMilitia},
                        {170, 81, 7},
                        {100, -1, 7},
                        {170, 0, TroopHeavyInfantry}};
  for (const Case& c : cases) EXPECT_EQ(TroopSlotAt(c.x, c.y), c.type) << c.x << ", " << c.y;
}

TEST_F(ArmyPanels, TooltipsOfTheGridTheButtonTheRowsAndTheAttrition) {
  panel.Draw(0);
  // The grid's origin is (-68, 491): the light cavalry's cell at (100, 30) is the screen point (32, 521).
  EXPECT_EQ(panel.RolloverText(32, 521), TroopTypeName(TroopLightCavalry));
  EXPECT_EQ(panel.SecondRolloverText(32, 521), TroopTypeDescription(TroopLightCavalry));
  CTextButton& reorganise = panel.GetReorganiseButton();
  EXPECT_EQ(panel.RolloverText(reorganise.GetX() + 4, reorganise.GetY() + 4), TextDatabase().GetText("REORG_INFO"));
  EXPECT_EQ(panel.RolloverText(117, 476), army->DescribeAttrition(army->GetLocation()));
  auto* row = dynamic_cast<CRegimentRow*>(panel.GetRegimentList().GetHeadNode()->element);
  std::string strength;
  // With a single regiment the first row and the head of the division list are the same one, so
  // its own description is the expected tooltip.
  army->GetDivisions().GetHeadNode()->element->GetStrength().Describe(strength, false);
  EXPECT_EQ(panel.RolloverText(row->x + 100, row->y + 20), strength);
  EXPECT_EQ(panel.SecondRolloverText(row->x + 100, row->y + 20), "");
  // Nothing where nothing stands.
  EXPECT_EQ(panel.RolloverText(600, 600), "");
  EXPECT_EQ(panel.SecondRolloverText(600, 600), "");
}

}  // namespace army_panel_test
}  // namespace

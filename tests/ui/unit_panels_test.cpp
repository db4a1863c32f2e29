// The regiment, reorganisation, regiment transfer, army choice and battle panels over the 1066 game
// played as FRAN through the real main interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/shell_slots.h"
#include "app/game_hooks.h"
#include "core/registry.h"
#include "events/event_hooks.h"
#include "military/movement_receiver.h"
#include "core/text_format.h"
#include "core/text_database.h"
#include "events/army_command_events.h"
#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "events/scheduler.h"
#include "events/unit_events.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "main_interface_game.h"
#include "military/division.h"
#include "military/combat.h"
#include "military/land_combat.h"
#include "military/military_composition.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "military/unit_request_receiver.h"
#include "support/militia.h"
#include "ui/army_choice_panel.h"
#include "ui/army_panel.h"
#include "ui/battle_panel.h"
#include "ui/confirm_dialog.h"
#include "ui/interface_buttons.h"
#include "ui/regiment_panel.h"
#include "ui/regiment_transfer_panel.h"
#include "ui/reorganisation_panel.h"

namespace {
namespace unit_panels_test {

namespace {

// The army requests the unit-request receiver was handed: merges as (receiving, merged), disbands as
// (army, null).
struct RecordedRequests {
  std::vector<std::pair<CObjectId, CObjectId>> merges, disbands;
};
// RecordRequest is a free function without an object to write to, so the record lives here. It
// outlasts a test, which is why the fixture's constructor empties it.
RecordedRequests& Recorded() {
  static RecordedRequests recorded;
  return recorded;
}
// Takes the place of the real receiver: it notes the ids and carries nothing out, so the armies
// named in a request still stand afterwards. Other event types pass unrecorded.
int RecordRequest(CQZEvent& event) {
  // The type decides which event class the cast below may assume, so it must be tested first.
  if (event.GetType() == _CQZEVT_REQUEST_MERGE_) {
    const auto& data = static_cast<CMergeRequestEvent&>(event).GetData();
    Recorded().merges.emplace_back(data.receiving, data.merged);
  } else if (event.GetType() == _CQZEVT_REQUEST_DISBAND_UNIT_) {
    Recorded().disbands.emplace_back(static_cast<CUnitEvent&>(event).GetData().unit, NullObjectId);
  }
  return 0;
}
// What was asked so far, the queued requests run first; the record is emptied.
std::vector<std::pair<CObjectId, CObjectId>> Requests(uint32_t type) {
  // Requests wait in the scheduler and reach RecordRequest when they are run, so the queue is
  // drained before the record is read.
  while (GetScheduler().RunNext()) {
  }
  auto& kept = type == _CQZEVT_REQUEST_MERGE_ ? Recorded().merges : Recorded().disbands;
  // Just the kind asked for is emptied. A call for merges also runs the queued disbands, which
  // stay recorded for a later call.
  return std::exchange(kept, {});
}

// The base of the panel tests: the real main interface with FRAN's first army as host, and army
// requests recorded instead of carried out. Tests that need them carried out fill the request
// slots and create the real receiver themselves.
class UnitPanels : public MainInterfaceGame {
protected:
  // The slots are filled before the movement receiver is created. The scheduler is cleared last,
  // so that events queued while the game was set up do not run in the middle of a test.
  UnitPanels() {
    FillCombatSlots();
    // The armies' places and routes as the program has them; the army requests recorded, not judged.
    FillUnitSlots();
    FillUnitListSlots();
    FillMovementReceiverSlots();
    GameHooks().createMovementReceiver();
    EventHooks().unitRequestReceiver = RecordRequest;
    Recorded() = {};
    host = Countries[FRAN]->GetUnits().GetHeadNode()->element;
    GetScheduler().Clear();
  }
  // The dialog goes first, and queued events are dropped before the receivers they could reach are
  // taken away.
  ~UnitPanels() override {
    mi->openConfirmation.reset();
    GetScheduler().Clear();
    EventHooks().unitRequestReceiver = nullptr;
    GameHooks().deleteMovementReceiver();
  }

  template <class P>
  P& Panel(int32_t id) {
    // EXPECT is used because a fatal assertion cannot stand in a function that returns a value. A
    // wrong type is thus reported with its id before the reference is made.
    auto* panel = dynamic_cast<P*>(mi->GetPanel(id));
    EXPECT_NE(panel, nullptr) << id;
    return *panel;
  }

  // Each number is one regiment of that many men, so {100, 200} makes two and {} an army without
  // regiments. The id is drawn first because IssueCreateArmy gives back no pointer here: the army
  // is looked up by that id.
  CUnit* NewArmy(uint32_t province, std::initializer_list<float> regiments) {
    CObjectId id;
    NewDynamicId(id);
    Countries[FRAN]->IssueCreateArmy(province, id);
    auto* army = dynamic_cast<CUnit*>(FindDynamicObject(id));
    for (float men : regiments) army->AddDivision(MilitiaDivision(Countries[FRAN], men));
    return army;
  }
  // The order given is the order of the selection, and it matters: the merge button merges into
  // the first. ShowUnitPanel then picks the panel to fit: one army gives the army panel, two the
  // reorganisation panel, and a first army in battle the battle panel.
  void Select(std::initializer_list<CUnit*> armies) {
    mi->selection->ClearSelection();
    for (CUnit* army : armies) mi->SelectUnit(army);
    mi->ShowUnitPanel(1);
  }

  // Press and release over the point, the pointer there (Shift as given), offered to the current panel.
  int Click(int32_t x, int32_t y, bool shift = false) {
    // The position is set in the shared input state as well as in the events, so code that reads
    // either one sees the same point.
    InputState().currentPosition = {x, y};
    InputState().shiftDown = shift;
    // Fetched once, so that move, press and release go to the same panel even if one of them
    // brings up another.
    CInfoPanel* panel = mi->GetCurrentPanel();
    panel->HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, x, y));
    panel->HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
    const int answer = panel->HandleEvent(*Input(_CQZEVT_MOUSELBUP_, x, y));
    // Put back, so that a later plain click does not count as a Shift click.
    InputState().shiftDown = false;
    return answer;
  }
  int Click(CGraphicElement& control, bool shift = false) {
    return Click(control.GetX() + control.GetWidth() / 2, control.GetY() + control.GetHeight() / 2, shift);
  }
  // A harmless pointer move. The panels bring their buttons up to date and hand over to another
  // panel while handling an event, so tests call this before they check either.
  void Nudge() { mi->GetCurrentPanel()->HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, 5, 5)); }
  void DrawPanel() { mi->GetCurrentPanel()->Draw(0); }

  CUnit* host = nullptr;
};

// --- The regiment panel ---

class RegimentPanels : public UnitPanels {
protected:
  // The regiment of 300 is added last and so found at the tail. It is made the chosen one before
  // its panel is shown, since the panel takes its regiment from there.
  RegimentPanels() {
    host->AddDivision(MilitiaDivision(Countries[FRAN], 300));
    regiment = host->GetDivisions().GetTailNode()->element;
    mi->SetChosenRegiment(regiment->GetId());
    Select({host});
    mi->ShowPanel(CPanelOwner::RegimentPanel, 0);
    DrawPanel();
  }
  CRegimentPanel& Shown() { return Panel<CRegimentPanel>(CPanelOwner::RegimentPanel); }

  CDivision* regiment = nullptr;
};

TEST_F(RegimentPanels, RefreshShowsTheChosenRegimentUnderItsName) {
  EXPECT_EQ(mi->currentPanel, CPanelOwner::RegimentPanel);
  EXPECT_EQ(Shown().GetRegimentId(), regiment->GetId());
  EXPECT_EQ(mi->panelTitle, regiment->GetName());
  ASSERT_NE(Shown().GetLeaderList(), nullptr);
}

// The regiment is all militia: its militia row shows 300 men and its heavy cavalry row 0, yet both
// rows still name a weapon and an armour with their values.
TEST_F(RegimentPanels, ATypeWithoutMenShowsZeroWithItsBestEquipment) {
  const CMilitaryComposition strength = regiment->GetStrength();
  for (int32_t type : {int32_t(TroopHeavyCavalry), int32_t(TroopMilitia)}) {
    const auto figures = CRegimentPanel::TroopFigures(*regiment, strength, type);
    EXPECT_EQ(figures[2], type == TroopMilitia ? "300" : "0") << type;
    EXPECT_EQ(figures[0], std::to_string(int32_t(regiment->GetBestWeaponValue(type))));
    const std::string equipment = CRegimentPanel::EquipmentText(*regiment, type);
    EXPECT_EQ(equipment, std::string(regiment->GetBestWeaponName(type)) + ", " + regiment->GetBestArmourName(type));
    // The separator ", " alone is two characters long, so anything longer holds at least one name.
    EXPECT_GT(equipment.size(), 2u) << "a weapon and an armour are named";
  }
  // A full morale is written from 100.0, with the escaped percent sign the fonts show as '%'.
  EXPECT_EQ(CRegimentPanel::PercentText(double(regiment->GetMorale()) * 100.0, 1), "100.0\\%");
  // The second argument is the number of decimals: 1 gives 100.0 above, 2 gives 12.35 here.
  EXPECT_EQ(CRegimentPanel::PercentText(12.345, 2), "12.35\\%");
}

TEST_F(RegimentPanels, BackSelectsTheRegimentsArmyOnlyWhenNothingIsSelected) {
  // Taken while the regiment panel is up, so that the same size after Back proves that the way
  // back added no entry.
  const size_t history = mi->GetHistory().size();
  mi->selection->ClearSelection();
  Click(Shown().GetBackButton());
  EXPECT_EQ(mi->currentPanel, CPanelOwner::ArmyPanel);
  EXPECT_EQ(mi->GetHistory().size(), history) << "no history entry";
  EXPECT_EQ(mi->GetFirstSelected(), host);

  // Showing the regiment panel empties the selection: the army is selected afterwards.
  CUnit* other = NewArmy(102, {100});
  mi->ShowPanel(CPanelOwner::RegimentPanel, 1);
  mi->SelectUnit(other);
  DrawPanel();
  Click(Shown().GetBackButton());
  ASSERT_EQ(mi->selection->Count(), 1u);
  EXPECT_EQ(mi->GetFirstSelected(), other) << "the selection is left as it was";
}

TEST_F(RegimentPanels, DisbandOnlyAsksAndAGoneRegimentHandsOverToThePlainPanel) {
  Click(Shown().GetDisbandButton());
  auto* asked = dynamic_cast<CDisbandConfirmDialog*>(mi->openConfirmation.get());
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(asked->GetMode(), 1);
  EXPECT_EQ(FindDynamicObject(regiment->GetId()), regiment) << "nothing removed yet";
  // The question is dropped before its regiment is removed by other means.
  mi->openConfirmation.reset();

  // From here on the pointer must not be used. The panel still holds the regiment's id, and
  // drawing and tooltips have to cope with an id that finds nothing until the next event hands
  // over.
  Countries[FRAN]->IssueKillDivision(*regiment, 1, 0);
  DrawPanel();
  EXPECT_EQ(Shown().RolloverText(40, 300), "");
  Nudge();
  EXPECT_EQ(mi->currentPanel, CPanelOwner::PlainPanel);
}

TEST_F(RegimentPanels, TooltipsOfTheTroopIconsTheValuesAndDisband) {
  CGraphicElement& pikemen = Shown().GetTroopIcon(TroopPikemen);
  const int32_t px = pikemen.GetX() + 2, py = pikemen.GetY() + 2;
  EXPECT_EQ(Shown().RolloverText(px, py), TroopTypeName(TroopPikemen));
  EXPECT_EQ(Shown().SecondRolloverText(px, py), TroopTypeDescription(TroopPikemen));
  // The value fields are placed relative to the panel's top, so their y is counted from there.
  const int32_t y = Shown().GetY();
  EXPECT_EQ(Shown().RolloverText(133, y + 263), TextDatabase().GetText("ATTACK_VALUE"));
  EXPECT_EQ(Shown().SecondRolloverText(185, y + 263), TextDatabase().GetText("STRENGTH_VALUE_DRO"));
  CTextButton& disband = Shown().GetDisbandButton();
  EXPECT_EQ(Shown().RolloverText(disband.GetX() + 3, disband.GetY() + 3), TextDatabase().GetText("DISBAND_IRO"));
  EXPECT_EQ(Shown().SecondRolloverText(disband.GetX() + 3, disband.GetY() + 3), "");
}

// --- The reorganisation panel ---

using ReorganisationPanels = UnitPanels;

// The host stands in Paris, province 101, and the other army in 102. The interface's buttons 8 and
// 6 are then put away at -1000, -1000, off the screen, while the panel's own Reorganise button
// stays in place and is disabled.
TEST_F(ReorganisationPanels, ArmiesInTwoProvincesCannotBeMergedNorReorganised) {
  CUnit* other = NewArmy(102, {200});
  Select({host, other});
  ASSERT_EQ(mi->currentPanel, CPanelOwner::ReorganisationPanel);
  auto& panel = Panel<CReorganisationPanel>(CPanelOwner::ReorganisationPanel);
  EXPECT_EQ(panel.GetArmyList().Count(), 2u);
  Nudge();
  for (int32_t id : {8, 6}) {
    InterfaceButton* button = mi->GetButtons()->GetButton(id);
    ASSERT_NE(button, nullptr) << id;
    EXPECT_EQ(button->GetX(), -1000) << id;
    EXPECT_EQ(button->GetY(), -1000) << id;
  }
  EXPECT_TRUE(panel.GetReorganiseButton().disabled);
  // Together in Paris: both are offered.
  Select({host, NewArmy(101, {100})});
  // The buttons follow the new selection at the next event, not when the armies are selected.
  Nudge();
  EXPECT_FALSE(panel.GetReorganiseButton().disabled);
  EXPECT_EQ(mi->GetButtons()->GetButton(8)->GetX(), 136);
  EXPECT_FALSE(mi->GetButtons()->GetButton(8)->disabled);
}

// The requests are recorded and not carried out, so the second and third armies still stand when
// the selection is cut down to one, and the third is the one kept. The next test carries the
// merges out and ends with the host instead.
TEST_F(ReorganisationPanels, TheMergeButtonMergesEveryArmyIntoTheFirstAndKeepsTheLast) {
  CUnit* second = NewArmy(101, {100});
  CUnit* third = NewArmy(101, {200});
  Select({host, second, third});
  Nudge();
  mi->GetButtons()->GetButton(8)->OnClick();
  // Each pair is the receiving army and the one merged into it.
  EXPECT_EQ(Requests(_CQZEVT_REQUEST_MERGE_),
            (std::vector<std::pair<CObjectId, CObjectId>>{{host->GetId(), second->GetId()},
                                                          {host->GetId(), third->GetId()}}));
  ASSERT_EQ(mi->selection->Count(), 1u);
  EXPECT_EQ(mi->GetFirstSelected(), third) << "the last that still stands";
  EXPECT_EQ(mi->currentPanel, CPanelOwner::ArmyPanel);
}

TEST_F(ReorganisationPanels, MergesCarriedOutAtOnceLeaveOneArmySelected) {
  // The host judges the merges as they are asked: each merged army leaves the selection meanwhile.
  FillUnitRequestSlots();
  GameHooks().createUnitRequestReceiver();
  CUnit* second = NewArmy(101, {100});
  CUnit* third = NewArmy(101, {200});
  // Counted after both armies are made, so two merges must bring it down by exactly two.
  const uint32_t before = Countries[FRAN]->GetUnitCount();
  Select({host, second, third});
  Nudge();
  mi->GetButtons()->GetButton(8)->OnClick();
  // Runs the merges, and whatever they queue in turn, to the end before the armies are counted.
  while (GetScheduler().RunNext()) {
  }
  EXPECT_EQ(Countries[FRAN]->GetUnitCount(), before - 2);
  ASSERT_EQ(mi->selection->Count(), 1u);
  EXPECT_EQ(mi->GetFirstSelected(), host);
  // The host's own regiment and one from each of the two merged armies.
  EXPECT_EQ(host->GetDivisionCount(), 3);
  Nudge();
  EXPECT_EQ(mi->currentPanel, CPanelOwner::ArmyPanel);
  GameHooks().deleteUnitRequestReceiver();
}

TEST_F(ReorganisationPanels, TheArmyPanelSplitsAnArmyInARunningGame) {
  // The host judges the requests: the new army must not be disbanded into the one it was split from.
  FillUnitRequestSlots();
  GameHooks().createUnitRequestReceiver();
  // With these two the host has three regiments, enough to be split, so the Reorganise button is
  // enabled.
  host->AddDivision(MilitiaDivision(Countries[FRAN], 300));
  host->AddDivision(MilitiaDivision(Countries[FRAN], 200));
  Select({host});
  ASSERT_EQ(mi->currentPanel, CPanelOwner::ArmyPanel);
  DrawPanel();
  Nudge();
  auto& panel = Panel<CArmyPanel>(CPanelOwner::ArmyPanel);
  ASSERT_FALSE(panel.GetReorganiseButton().disabled);
  const uint32_t before = Countries[FRAN]->GetUnitCount();
  Click(panel.GetReorganiseButton());
  // A merge queued for the new army would be carried out here, so the checks below show that it
  // outlived the whole queue.
  while (GetScheduler().RunNext()) {
  }
  EXPECT_EQ(Countries[FRAN]->GetUnitCount(), before + 1);
  ASSERT_EQ(mi->selection->Count(), 2u);
  // The old army keeps the first place in the selection and the new one follows it.
  EXPECT_EQ(mi->selection->GetHeadNode()->element, host);
  CUnit* split = mi->selection->GetTailNode()->element;
  EXPECT_FALSE(split->IsDeleted());
  EXPECT_EQ(split->GetLocationId(), host->GetLocationId());
  EXPECT_EQ(mi->currentPanel, CPanelOwner::RegimentTransferPanel);
  GameHooks().deleteUnitRequestReceiver();
}

// Both German armies stand in one province, so distance is not what stops the merge: they are not
// the player's.
TEST_F(ReorganisationPanels, AForeignSelectionIsNotMerged) {
  CUnit* german = Countries[GERM]->GetUnits().GetHeadNode()->element;
  Select({german, german});
  mi->selection->ClearSelection();
  // Selected on the list itself, not through the interface, and the panel is then opened by its
  // id, so that it holds foreign armies whatever the normal way would allow.
  mi->selection->Select(german);
  CObjectId id;
  NewDynamicId(id);
  Countries[GERM]->IssueCreateArmy(german->GetLocationId(), id);
  mi->selection->Select(dynamic_cast<CUnit*>(FindDynamicObject(id)));
  mi->ShowPanel(CPanelOwner::ReorganisationPanel, 1);
  mi->GetPanel(CPanelOwner::ReorganisationPanel)->OnButton(8);
  EXPECT_TRUE(Requests(_CQZEVT_REQUEST_MERGE_).empty());
}

TEST_F(ReorganisationPanels, AShiftClickOnARowDeselectsItsArmyAndOneLeftShowsTheArmyPanel) {
  CUnit* second = NewArmy(101, {100});
  Select({host, second});
  DrawPanel();
  auto& panel = Panel<CReorganisationPanel>(CPanelOwner::ReorganisationPanel);
  // The list follows the order of the selection, so the last row belongs to the second army.
  auto* row = dynamic_cast<CUnitRow*>(panel.GetArmyList().GetTailNode()->element);
  ASSERT_NE(row, nullptr);
  // The row's x and y are read after DrawPanel, and the click lands inside the row, 120 to the
  // right and 10 down.
  Click(row->x + 120, row->y + 10, true);
  ASSERT_EQ(mi->selection->Count(), 1u);
  EXPECT_EQ(mi->GetFirstSelected(), host);
  EXPECT_EQ(mi->currentPanel, CPanelOwner::ArmyPanel);
  // A plain click selects the row's army alone.
  Select({host, second});
  DrawPanel();
  // Looked up again, because the selection has changed since the first row was taken.
  row = dynamic_cast<CUnitRow*>(panel.GetArmyList().GetHeadNode()->element);
  Click(row->x + 120, row->y + 10);
  ASSERT_EQ(mi->selection->Count(), 1u);
  EXPECT_EQ(mi->GetFirstSelected(), host);
}

// An empty army goes into the army with the most regiments in its province: in the first case the
// one with two, not the one with one. When two armies have equal numbers, the first listed wins,
// which is the one made last. Without a receiver it is disbanded, and an exiled army or a list
// being walked is left alone.
TEST_F(ReorganisationPanels, TheSweepMergesEmptyArmiesIntoTheLargestOrDisbandsThem) {
  struct Case {
    const char* name;
    uint32_t province;                       // one of FRAN's without armies, a case each
    std::vector<std::vector<float>> armies;  // the regiments of each army made there, in order
    int32_t emptyIndex;                      // of the army that is empty
    int32_t receiverIndex;                   // -1: disbanded, -2: left alone
    bool exiled, walking;
  };
  // The province lists its newest army first: on a tie the newer army is found first.
  const Case cases[] = {
      {"most regiments", 102, {{}, {100}, {100, 100}}, 0, 2, false, false},
      {"first on ties", 103, {{100, 100}, {}, {100, 100}}, 1, 2, false, false},
      {"no receiver", 104, {{}}, 0, -1, false, false},
      {"exiled", 111, {{}, {100}}, 0, -2, true, false},
      {"walking", 112, {{}, {100}}, 0, -2, false, true},
  };
  for (const Case& c : cases) {
    // Nothing recorded is carried out, so the armies of a case stay where they are. A province
    // used twice would offer the sweep receivers the case does not know of.
    ASSERT_FALSE(GetProvince(int32_t(c.province))->HasUnits()) << c.name;
    std::vector<CUnit*> armies;
    for (const auto& regiments : c.armies) {
      // Made empty and filled afterwards, since NewArmy takes an initializer list and the case
      // holds a vector.
      CUnit* army = NewArmy(c.province, {});
      for (float men : regiments) army->AddDivision(MilitiaDivision(Countries[FRAN], men));
      armies.push_back(army);
    }
    // What making the armies set going is done with first.
    Requests(_CQZEVT_REQUEST_MERGE_);
    Requests(_CQZEVT_REQUEST_DISBAND_UNIT_);
    CUnit* empty = armies[size_t(c.emptyIndex)];
    empty->SetExiled(c.exiled);
    CUnitList& list = Countries[FRAN]->GetUnits();
    // Marks the country's list as being walked, as it is when the sweep is called from inside a
    // loop over it. The mark is taken off right after the call, so that the next case starts
    // without it.
    list.SetIterating(c.walking);
    DisbandEmptyArmies(*Countries[FRAN], *GetProvince(int32_t(c.province)));
    list.SetIterating(false);
    // This call runs the whole queue, disbands included; the next one finds them already recorded.
    const auto merges = Requests(_CQZEVT_REQUEST_MERGE_);
    const auto disbands = Requests(_CQZEVT_REQUEST_DISBAND_UNIT_);
    using Pairs = std::vector<std::pair<CObjectId, CObjectId>>;
    if (c.receiverIndex >= 0) {
      EXPECT_EQ(merges, (Pairs{{armies[size_t(c.receiverIndex)]->GetId(), empty->GetId()}})) << c.name;
      EXPECT_TRUE(disbands.empty()) << c.name;
    } else if (c.receiverIndex == -1) {
      EXPECT_TRUE(merges.empty()) << c.name;
      EXPECT_EQ(disbands, (Pairs{{empty->GetId(), NullObjectId}})) << c.name;
    } else {
      EXPECT_TRUE(merges.empty() && disbands.empty()) << c.name;
    }
  }
}

TEST_F(ReorganisationPanels, TooltipsOfTheRowsTheGridAndTheMen) {
  CUnit* second = NewArmy(101, {100});
  Select({host, second});
  DrawPanel();
  auto& panel = Panel<CReorganisationPanel>(CPanelOwner::ReorganisationPanel);
  auto* row = dynamic_cast<CUnitRow*>(panel.GetArmyList().GetTailNode()->element);
  std::string strength;
  second->GetStrength().Describe(strength, false);
  EXPECT_EQ(panel.RolloverText(row->x + 100, row->y + 20), strength);
  // The light cavalry's cell of the grid, whose origin is 68 pixels left of the screen and 441 below the
  // panel's top.
  const int32_t cellY = panel.GetY() + 441 + 30;
  // On the screen x is 32, which with the 68 pixels to the left is 100 in the grid.
  EXPECT_EQ(panel.RolloverText(32, cellY), TroopTypeName(TroopLightCavalry));
  EXPECT_EQ(panel.SecondRolloverText(32, cellY), TroopTypeDescription(TroopLightCavalry));
  EXPECT_EQ(panel.RolloverText(50, 476), TextDatabase().GetText("TOTALMEN_INFO"));
}

// --- The regiment transfer panel ---

class TransferPanels : public UnitPanels {
protected:
  // The host's own regiment and seven of 100 to 106 men make eight for the upper list; the second
  // army has one regiment of 50 for the lower list.
  TransferPanels() {
    for (int i = 0; i < 7; ++i) host->AddDivision(MilitiaDivision(Countries[FRAN], 100.0f + float(i)));
    second = NewArmy(101, {50});
    Select({host, second});
    mi->ShowPanel(CPanelOwner::RegimentTransferPanel, 0);
    DrawPanel();
  }
  CRegimentTransferPanel& Shown() { return Panel<CRegimentTransferPanel>(CPanelOwner::RegimentTransferPanel); }
  // Gives null when the list is shorter than the index or the element is no transfer row.
  static CTransferRow* Row(CScrollList& list, int32_t index) {
    auto* node = list.GetHeadNode();
    for (int32_t i = 0; i < index && node; ++i) node = node->next;
    return node ? dynamic_cast<CTransferRow*>(node->element) : nullptr;
  }

  CUnit* second = nullptr;
};

TEST_F(TransferPanels, AClickMovesTheRegimentAtOnceAndTheLosingListKeepsItsFirstVisibleLine) {
  CArmyRegimentList& upper = Shown().GetUpperList();
  ASSERT_EQ(upper.Count(), 8u);
  EXPECT_EQ(Shown().GetLowerList().Count(), 1u);
  // Scrolled to the third regiment; the fourth is clicked.
  upper.SetFirstVisibleLine(upper.GetHeadNode()->next->next);
  // Kept as an id, because a move refills the lists and the row objects may not outlive it.
  const CObjectId firstVisible = Row(upper, 2)->GetRegiment();
  DrawPanel();
  CTransferRow* clicked = Row(upper, 3);
  // Read before the click, for the same reason.
  const CObjectId moved = clicked->GetRegiment();
  EXPECT_EQ(Click(clicked->GetBackground()), CTransferRow::Moved);
  // Eight less one here, and one more than one in the second army.
  EXPECT_EQ(host->GetDivisionCount(), 7);
  EXPECT_EQ(second->GetDivisionCount(), 2);
  EXPECT_EQ(dynamic_cast<CDivision*>(FindDynamicObject(moved))->unit, second);
  EXPECT_EQ(upper.Count(), 7u);
  EXPECT_EQ(Shown().GetLowerList().Count(), 2u);
  // The view still starts at the same regiment although the list has become shorter. Without this,
  // each click would make a scrolled list jump.
  EXPECT_EQ(upper.FirstVisibleRegiment(), firstVisible);
  DrawPanel();
  // The tooltip of an upper row names the army its regiment would go to, which is the other one of
  // the two.
  EXPECT_EQ(Shown().RolloverText(Row(upper, 2)->x + 100, Row(upper, 2)->y + 10),
            FormatPattern(TextDatabase().GetText("REORG_TO"), {second->GetName()}));
}

// The second army's single regiment is moved away. While the panel is open the empty army stays,
// so that regiments can be moved back; showing another panel is what asks for the merge into the
// host.
TEST_F(TransferPanels, AnEmptiedArmyStaysListedAndLeavingMergesIt) {
  CArmyRegimentList& lower = Shown().GetLowerList();
  EXPECT_EQ(Click(Row(lower, 0)->GetBackground()), CTransferRow::Moved);
  EXPECT_EQ(second->GetDivisionCount(), 0);
  EXPECT_EQ(lower.Count(), 0u);
  EXPECT_EQ(lower.GetArmy(), second->GetId()) << "still listed";
  EXPECT_EQ(mi->currentPanel, CPanelOwner::RegimentTransferPanel);
  mi->ShowPanel(CPanelOwner::ArmyPanel, 1);
  EXPECT_EQ(Requests(_CQZEVT_REQUEST_MERGE_),
            (std::vector<std::pair<CObjectId, CObjectId>>{{host->GetId(), second->GetId()}}));
}

TEST_F(TransferPanels, AGoneRegimentRefillsBothListsAndAShrunkSelectionHandsOver) {
  CDivision* gone = host->GetDivisions().GetHeadNode()->element;
  Countries[FRAN]->IssueKillDivision(*gone, 1, 0);
  // The lists notice the lost regiment at the next event: eight less one are left.
  Nudge();
  EXPECT_EQ(Shown().GetUpperList().Count(), 7u);
  // Deselecting through the interface changes the panel at once, with no event in between.
  mi->DeselectUnit(second);
  EXPECT_EQ(mi->currentPanel, CPanelOwner::ArmyPanel);
}

// --- The army choice panel ---

class ArmyChoicePanels : public UnitPanels {
protected:
  // The country panel is shown first so that the history has a panel to go back to. With the new
  // army FRAN has at least two, which Choose(1) relies on.
  ArmyChoicePanels() {
    NewArmy(102, {100});
    mi->ShowPanel(CPanelOwner::CountryPanel, 1);
    mi->ShowPanel(CPanelOwner::ArmyChoicePanel, 0);
    DrawPanel();
  }
  CArmyChoicePanel& Shown() { return Panel<CArmyChoicePanel>(CPanelOwner::ArmyChoicePanel); }
  // The index must be below the number of rows, as the walk does not test for the list's end.
  void Choose(int32_t index) {
    auto* node = Shown().GetArmyList().GetHeadNode();
    for (int32_t i = 0; i < index; ++i) node = node->next;
    Click(node->element->x + 100, node->element->y + 10);
  }
};

TEST_F(ArmyChoicePanels, EveryOwnArmyIsListedAndNoChoiceLeavesOkDisabled) {
  EXPECT_EQ(Shown().GetArmyList().Count(), Countries[FRAN]->GetUnitCount());
  EXPECT_EQ(Shown().GetCountryId(), FRAN);
  // OK's state is brought up to date by an event, so one is sent before each check of it.
  Nudge();
  EXPECT_TRUE(Shown().GetOkButton().disabled);
  EXPECT_EQ(Shown().GetChosenArmy(), nullptr);
  Choose(1);
  EXPECT_NE(Shown().GetChosenArmy(), nullptr);
  Nudge();
  EXPECT_FALSE(Shown().GetOkButton().disabled);
}

TEST_F(ArmyChoicePanels, WithoutALiveViewedCountryOkStaysDisabled) {
  mi->SetViewedCountry(nullptr);
  mi->ShowPanel(CPanelOwner::ArmyChoicePanel, 1);
  DrawPanel();
  // A row is chosen here too, so what keeps OK disabled is the missing country and not a missing
  // choice.
  Choose(0);
  Nudge();
  EXPECT_TRUE(Shown().GetOkButton().disabled);
}

TEST_F(ArmyChoicePanels, OkAndCancelGoBackAndAnEmptyHistoryKeepsThePanel) {
  Choose(0);
  Nudge();
  DrawPanel();
  Click(Shown().GetOkButton());
  EXPECT_EQ(mi->currentPanel, CPanelOwner::CountryPanel);
  mi->ShowPanel(CPanelOwner::ArmyChoicePanel, 0);
  DrawPanel();
  Click(Shown().GetCancelButton());
  EXPECT_EQ(mi->currentPanel, CPanelOwner::CountryPanel);
  mi->history.clear();
  // Shown with noHistory 1, so the history stays as empty as the line above left it and Cancel has
  // nowhere to go.
  mi->ShowPanel(CPanelOwner::ArmyChoicePanel, 1);
  DrawPanel();
  Click(Shown().GetCancelButton());
  EXPECT_EQ(mi->currentPanel, CPanelOwner::ArmyChoicePanel);
}

// --- The battle panel ---

// The sound device that also keeps what was stopped and what plays.
class PhaseSound : public RecordingSound {
public:
  // Every call is noted, even for a sound that is not playing, so a test sees exactly what was
  // asked to stop.
  void Stop(int id) override {
    stopped.push_back(id);
    std::erase(playing, id);
  }
  bool IsPlaying(int id) override { return std::find(playing.begin(), playing.end(), id) != playing.end(); }
  // The base class records the start for Take(). The sound then counts as playing until Stop is
  // called with its id, since no sound runs out by itself here.
  void PlayDefault(int id) override {
    RecordingSound::PlayDefault(id);
    playing.push_back(id);
  }
  std::vector<int> stopped;
  std::vector<int> playing;
};

class BattlePanels : public UnitPanels {
protected:
  // The battle is joined before the host is selected, so that Select opens the battle panel. The
  // armies are added with true for the attacker and false for the defender, which makes the host
  // the defender.
  BattlePanels() {
    auto device = std::make_unique<PhaseSound>();
    // Borrowed: the slot owns the device after the move below, so the pointer has to be taken
    // first.
    phaseSound = device.get();
    SoundDeviceSlot() = std::move(device);
    sound_ = nullptr;
    norman = Countries[GERM]->GetUnits().GetHeadNode()->element;
    battle = std::make_unique<CLandCombat>(GetProvince(101), CObjectId(ObjectKind::RunTimeBase, 990101));
    battle->AddUnit(norman, true);
    battle->AddUnit(host, false);
    Select({host});
  }
  ~BattlePanels() override {
    // Runs before the base fixture is taken down, while the armies still exist. A test that ended
    // the battle itself has reset the pointer, and nothing is left to do.
    if (battle) battle->End();
  }
  CBattlePanel& Shown() { return Panel<CBattlePanel>(CPanelOwner::BattlePanel); }

  PhaseSound* phaseSound = nullptr;
  CUnit* norman = nullptr;
  std::unique_ptr<CLandCombat> battle;
};

// The number is split once, at the thousands: 1234567 becomes "1234 567", not three groups. The
// part after the gap is padded to three digits, so 1000 gives "1 000".
TEST_F(BattlePanels, TheMenAreWrittenInThousands) {
  const std::string men = TextDatabase().GetText("TOTALMEN");
  const std::pair<int32_t, std::string> cases[] = {
      {1500, "1 500 "}, {999, "999 "}, {0, "0 "}, {1000, "1 000 "}, {1234567, "1234 567 "}};
  for (const auto& [count, text] : cases) EXPECT_EQ(CBattlePanel::MenText(count), text + men) << count;
}

TEST_F(BattlePanels, EachPhaseStartsItsSoundAndStopsTheOthers) {
  // Indexed by phase, 0 to 6. Phases 7 to 9 have no sound: there all seven are stopped and none is
  // started.
  const int sounds[7] = {8, 1, 13, 7, 6, 10, 9};
  for (uint32_t phase = 0; phase <= 9; ++phase) {
    phaseSound->stopped.clear();
    phaseSound->Take();
    CBattlePanel::KeepPhaseSound(phase);
    std::vector<int> others;
    // Collected by phase, since the stops are expected in that order. For phase 2 they are 8, 1,
    // 7, 6, 10 and 9, and 13 is started.
    for (uint32_t p = 0; p < 7; ++p)
      if (p != phase) others.push_back(sounds[p]);
    EXPECT_EQ(phaseSound->stopped, others) << phase;
    EXPECT_EQ(phaseSound->Take(), phase < 7 ? std::vector<int>{sounds[phase]} : std::vector<int>{}) << phase;
  }
  // A sound still playing is not started again.
  CBattlePanel::KeepPhaseSound(2);
  // Throws away the start just made: phase 9 had stopped everything, so the first call for phase 2
  // does start its sound.
  phaseSound->Take();
  CBattlePanel::KeepPhaseSound(2);
  EXPECT_TRUE(phaseSound->Take().empty());
}

TEST_F(BattlePanels, ThePanelShowsTheBattleOfTheFirstArmyAndItsPhaseSound) {
  ASSERT_EQ(mi->currentPanel, CPanelOwner::BattlePanel);
  EXPECT_EQ(Shown().GetBattle(), battle.get());
  EXPECT_EQ(mi->panelTitle, battle->GetBattleName());
  battle->SetPhase(3, 0);
  DrawPanel();
  Nudge();
  // Phase 3 has sound 7. Being the only entry, it also shows that no other phase's sound was
  // started before it.
  EXPECT_EQ(phaseSound->Take(), std::vector<int>{7});
  // A routed regiment shows its mark after the next event.
  CListBox* defenders = Shown().GetRegimentList(false);
  ASSERT_NE(defenders, nullptr);
  CDivision* regiment = host->GetDivisions().GetHeadNode()->element;
  regiment->SetRouted();
  Nudge();
  bool marked = false;
  // Items of other kinds or without a portrait are passed over. The mark counts only on the routed
  // regiment's own portrait, as overlay 1.
  for (size_t i = 0; i < defenders->GetCount(); ++i)
    if (auto* item = dynamic_cast<CBattleRegimentItem*>(defenders->GetItem(i)); item && item->GetPortrait())
      marked = marked || (item->GetRegiment() == regiment->GetId() && item->GetPortrait()->HasOverlay(1));
  EXPECT_TRUE(marked);
  // The battle gone: the panel hands over.
  battle->End();
  battle.reset();
  DrawPanel();
  Nudge();
  EXPECT_EQ(mi->currentPanel, CPanelOwner::ArmyPanel);
}

// Seven rows of 17 pixels start at y 334: 351 is 17 further down and so row 1, and 452 gives 118 /
// 17 = 6, the last row. 333 and 453 lie just outside. The x plays no part, as 5, 600 and 900 show.
TEST_F(BattlePanels, TheTroopRowsNameTheirTypesWhereverThePointerIs) {
  struct Case {
    int32_t x, y;
    const char* name;
  };
  const Case cases[] = {{5, 334, TroopTypeName(0)},
                        {600, 351, TroopTypeName(1)},
                        {100, 452, TroopTypeName(6)},
                        {100, 333, ""},
                        {100, 453, ""}};
  for (const Case& c : cases) EXPECT_EQ(Shown().RolloverText(c.x, c.y), c.name) << c.x << ", " << c.y;
  EXPECT_EQ(Shown().SecondRolloverText(900, 340), TroopTypeDescription(0));
}

}  // namespace

namespace {

// Damaged state as a damaged saved game leaves it: a regiment whose leader is no character, a regiment
// of no number for morale, a chosen regiment that is gone, an army without regiments and a battle in a
// phase past the last. Every panel opens, draws, takes events and answers tooltips.
TEST_F(UnitPanels, DamagedArmiesLeadersMoraleAndPhasesOpenEveryPanelSafely) {
  auto stray = MilitiaDivision(Countries[FRAN], 300);
  stray->SetLeader(nullptr);
  host->AddDivision(std::move(stray));
  // The tail is the regiment just added, so the missing leader and the morale that is no number
  // meet in one regiment.
  CDivision* broken = host->GetDivisions().GetTailNode()->element;
  broken->SetMorale(std::numeric_limits<float>::quiet_NaN());
  CUnit* empty = NewArmy(101, {});
  CUnit* norman = Countries[GERM]->GetUnits().GetHeadNode()->element;
  CLandCombat battle(GetProvince(101), CObjectId(ObjectKind::RunTimeBase, 990202));
  battle.AddUnit(norman, true);
  // The army without regiments is the defender, so the battle panel has to show a side with nobody
  // in it.
  battle.AddUnit(empty, false);
  // The phases with a sound of their own end at 6.
  battle.SetPhase(9, 0);

  // Draws the current panel, asks for both tooltips at 21 heights from 0 to 740 with x moving
  // along, then sends an event and draws again. The tooltip texts are dropped: getting through
  // without a crash is the check.
  const auto exercise = [&] {
    CInfoPanel* panel = mi->GetCurrentPanel();
    panel->Draw(0);
    for (int32_t y = 0; y < 768; y += 37) {
      (void)panel->RolloverText(40 + y % 200, y);
      (void)panel->SecondRolloverText(40 + y % 200, y);
    }
    mi->GetCurrentPanel()->HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, 40, 300));
    // Fetched anew, because the event may have made the panel hand over to another.
    mi->GetCurrentPanel()->Draw(0);
  };
  mi->SetChosenRegiment(broken->GetId());
  Select({host});
  exercise();
  mi->ShowPanel(CPanelOwner::RegimentPanel, 0);
  exercise();
  // An id that no regiment has, so the panel opens on a regiment that cannot be found.
  mi->SetChosenRegiment(CObjectId(ObjectKind::RunTimeBase, 987654));
  mi->ShowPanel(CPanelOwner::RegimentPanel, 1);
  exercise();
  Select({host, empty});
  exercise();
  mi->ShowPanel(CPanelOwner::RegimentTransferPanel, 0);
  exercise();
  Select({empty});
  EXPECT_EQ(mi->currentPanel, CPanelOwner::BattlePanel);
  exercise();
  // Ended by hand before the local battle is destroyed, while both armies still exist.
  battle.End();
}

}  // namespace

}  // namespace unit_panels_test
}  // namespace

/*
 * Lists the selected armies, one row each, and offers to merge them or to open the regiment
 * transfer. Rows hold army ids and change the owner's selection when clicked, while the totals and
 * the merge test read that selection directly. An event first has to find the panel still
 * applicable; then stale rows and button states are renewed, and only after that do the rows and
 * the reorganise button see it. The merge button belongs to the main interface, and its clicks
 * come back through OnButton. The sweep of empty armies runs when the panel is hidden.
 */
#include "ui/reorganisation_panel.h"

#include <cstdio>
#include <vector>

#include "app/static_fonts.h"
#include "core/text_database.h"
#include "country/country.h"
#include "events/event_catalogue.h"
#include "events/qz_event.h"
#include "gfx/control.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/input_translator.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "map/map_view.h"
#include "map/province.h"
#include "military/military_composition.h"
#include "military/unit_list.h"
#include "ui/army_panel.h"
#include "ui/interface_buttons.h"
#include "ui/main_interface.h"
#include "ui/panel_owner.h"
#include "ui/unit_panel_support.h"

namespace {

constexpr int32_t NoReorganisedTroop = 7;
// Negative because the grid's columns start well to the right of the origin given to
// DrawTroopCounts: the icon strip stands at x 31, 99 pixels from it.
constexpr int32_t GridX = -68;
// An absolute screen row, while GridIconY is an offset added to the panel's y; if the panel moves,
// this one has to be changed by hand.
constexpr int32_t GridY = 491;
constexpr int32_t GridIconY = 441;
// A coordinate off the screen for buttons that must be neither seen nor hit.
constexpr int32_t Hidden = -1000;

uint16_t DarkBrown() { return FormColour(0x732B, 0x398B); }

// The panel the main interface shows; -1 without one.
int32_t ShownPanel() {
  const CMainInterface* mi = GetMainInterface();
  return mi ? mi->currentPanel : -1;
}

// Null without a main interface or without its button set, so callers test the result.
InterfaceButton* Button(int32_t id) {
  const CMainInterface* mi = GetMainInterface();
  return mi && mi->GetButtons() ? mi->GetButtons()->GetButton(id) : nullptr;
}

const char* ProvinceName(uint32_t id) {
  // Id 0 or one above MaxProvinceId is caught before the lookup and gives an empty name.
  const CProvince* province = id >= 1 && id <= uint32_t(MaxProvinceId) ? GetProvince(int32_t(id)) : nullptr;
  return province ? province->GetName() : "";
}

}  // namespace

// --- Army rows ---

CUnitRow::CUnitRow(const CObjectId& army, CInfoPanel& panel) : army_(army), panel_(&panel) {
  const CUnit* unit = ResolveArmy(army);
  // Decides the picture once, at construction: two or more regiments get the army background,
  // anything less the regiment one. Draw reads the printed count afresh.
  const bool several = unit && unit->GetDivisionCount() > 1;
  background_ = std::make_unique<CControl>(several ? "gfx\\interface\\unit_armybg.bmp" : "gfx\\interface\\unit_regbg.bmp",
                                           0, char(CControl::NoHotkey));
  leader_ = PortraitBox(4, 4, 32, IdOf(unit ? unit->GetCommander() : nullptr), 2);
}

CUnitRow::~CUnitRow() = default;

int CUnitRow::HandleEvent(CQZEvent& event) {
  background_->SetPosition(x, y);
  leader_->SetPosition(x + 4, y + 4);
  const int answer = background_->HandleEvent(event);
  int32_t px = 0, py = 0;
  CUnit* army = ResolveArmy(army_);
  CPanelOwner* owner = panel_->GetOwner();
  // Acts on the release of the left button, and only while this panel is still shown, as an
  // earlier handler may have switched it. InputEventPoint has to come before HitTest because it
  // fills px and py.
  if (event.GetType() != _CQZEVT_MOUSELBUP_ || ShownPanel() != CPanelOwner::ReorganisationPanel || !owner || !army ||
      !InputEventPoint(event, px, py) || !HitTest(px, py))
    return answer;
  if (!background_->clicked) return HandlerAnswer::Handled;
  // With shift the army leaves the selection and the others stay: from A, B and C a click on B
  // leaves A and C. Without it the selection shrinks to this army and the map scrolls to the town
  // of its province.
  if (InputState().shiftDown) {
    owner->DeselectUnit(army);
  } else {
    owner->GetSelection().ClearSelection();
    owner->SelectUnit(army);
    if (const CProvince* at = army->GetLocation()) {
      CMapCamera::SetMapScroll(at->GetTownPosition().x, at->GetTownPosition().y);
      CMapCamera::InvalidateMap();
    }
  }
  // The selection has changed either way and may now be below the two armies this panel needs, so
  // the owner is asked for the unit panel.
  owner->ShowUnitPanel(1);
  return HandlerAnswer::Handled;
}

int32_t CUnitRow::Draw(int32_t layer) {
  CUnit* army = ResolveArmy(army_);
  if (!army) return 0;
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  background_->SetPosition(x, y);
  background_->Draw(layer);
  leader_->SetPosition(x + 4, y + 4);
  leader_->Draw(layer);
  PanelFont(kFontProformaB12)->DrawText(army->GetName(), x + 40, y + 6, frame, PanelWhite());
  char text[600];
  if (army->GetDivisionCount() > 1) {
    std::snprintf(text, sizeof text, "%d", int(army->GetDivisionCount()));
    PanelFont(kFontProforma12)->DrawTextRight(text, x + 180, y + 24, frame, PanelWhite());
  }
  // A moving army shows its place and its goal, as in (York-Durham), a standing one just (York).
  if (army->IsMoving())
    std::snprintf(text, sizeof text, "(%s-%s)", ProvinceName(army->GetLocationId()), ProvinceName(army->GetDestination()));
  else
    std::snprintf(text, sizeof text, "(%s)", ProvinceName(army->GetLocationId()));
  PanelFont(kFontProforma12)->DrawText(text, x + 58, y + 20, frame, DarkBrown());
  return 0;
}

std::string CUnitRow::RolloverText(int32_t, int32_t) {
  const CUnit* army = ResolveArmy(army_);
  if (!army) return {};
  std::string text;
  army->GetStrength().Describe(text, false);
  return text;
}

// --- The sweep ---

void DisbandEmptyArmies(CCountry& country, CProvince& province) {
  CUnitList& armies = country.GetUnits();
  // 1.
  if (armies.IsIterating()) return;
  // 2., 3. The walk marks what leaves the list and takes it out at its end.
  CListWalk<CUnit*> walk(armies);
  for (auto it = armies.Begin(); !it.IsEnd(); it.PostIncrement()) {
    // An entry taken out earlier in this loop is still linked until the walk ends and must not be
    // handled twice.
    if (it.GetNode()->deleted) continue;
    CUnit* empty = it.GetElement();
    if (!empty || empty->GetLocationId() != province.GetId() || empty->GetDivisionCount() > 0 || empty->IsExiled())
      continue;
    CUnit* receiver = nullptr;
    const CUnitList& there = province.GetUnits();
    for (auto other = there.Begin(); !other.IsEnd(); other.PostIncrement()) {
      CUnit* candidate = other.GetElement();
      if (!candidate || candidate == empty || candidate->GetOwner() != &country) continue;
      // Picks the army with the most regiments. Starting from 0 with a strict comparison keeps
      // other empty armies out, and the first one found wins a tie: counts of 2, 5 and 5 give the
      // second.
      if (candidate->GetDivisionCount() > (receiver ? receiver->GetDivisionCount() : 0)) receiver = candidate;
    }
    // No army of this country here has regiments, so there is nothing to merge into and the empty
    // one is disbanded.
    if (!receiver) {
      country.IssueDisbandUnit(*empty);
      continue;
    }
    CList<CUnit*> pair;
    pair.AddTail(receiver);
    pair.AddTail(empty);
    country.IssueMergeUnits(pair);
    pair.RemoveAll();
  }
}

// --- The panel ---

CReorganisationPanel::CReorganisationPanel(CPanelOwner* owner)
    : CInfoPanel(owner),
      armies_(std::make_unique<CScrollList>(GetWidth() - 48, 278, false, 0)),
      background_(std::make_unique<CGraphicElement>("gfx\\interface\\unit_bground.bmp")),
      lowerFrame_(std::make_unique<CGraphicElement>("gfx\\interface\\unit_panel3.bmp")),
      upperFrame_(std::make_unique<CGraphicElement>("gfx\\interface\\unit_panel1.bmp")),
      troopIcons_(std::make_unique<CGraphicElement>("gfx\\interface\\unit_icons.bmp")),
      reorganise_(std::make_unique<CTextButton>(TextDatabase().GetText("IWUNIT_REORG"), PanelFont(kFontProformaB12), 0)) {
  armies_->SetTarget(CDisplayManager::GetFrameImage());
  // Never drawn: its rectangle round the men's figure at (48, 474) explains them.
  upperFrame_->wholeRectangleHits = 1;
  upperFrame_->SetPosition(12, 466);
  // The button outlives this panel, so the panel registers itself here and has to take itself out
  // again in the destructor.
  if (InterfaceButton* merge = Button(MergeButton)) merge->SetListener(this);
}

CReorganisationPanel::~CReorganisationPanel() {
  // Cleared only while this panel is still the listener, so one that has registered since keeps
  // the button. Left in place, the pointer would lead to a destroyed panel.
  if (InterfaceButton* merge = Button(MergeButton); merge && merge->GetListener() == this) merge->SetListener(nullptr);
  DeleteAll<CTextWidget>(*armies_);
}

void CReorganisationPanel::RebuildRows() {
  // The old rows go even when there is no owner, so none of a former selection is left.
  DeleteAll<CTextWidget>(*armies_);
  CPanelOwner* owner = GetOwner();
  if (!owner) return;
  const CUnitList& selection = owner->GetSelection();
  for (auto it = selection.Begin(); !it.IsEnd(); it.PostIncrement())
    if (it.GetElement()) armies_->AddTail(new CUnitRow(it.GetElement()->GetId(), *this));
  armies_->ScrollToTop();
  commander_ = PortraitBox(100, 100, 64, IdOf(selection.GetBestCommander()), 1);
}

// A row is stale when its army no longer resolves; an army that still exists but has left the
// selection does not count.
bool CReorganisationPanel::HasStaleRows() const {
  for (auto* node = armies_->GetHeadNode(); node; node = node->next) {
    const auto* row = dynamic_cast<const CUnitRow*>(node->element);
    if (!row || !ResolveArmy(row->GetArmy())) return true;
  }
  return false;
}

void CReorganisationPanel::Refresh() {
  CMapCamera::DeselectProvince();
  RebuildRows();
}

void CReorganisationPanel::Hide() {
  CPanelOwner* owner = GetOwner();
  CCountry* player = owner ? owner->GetPlayerCountry() : nullptr;
  CUnit* first = owner ? owner->GetFirstSelected() : nullptr;
  // The player's armies are swept even when the first selected one is foreign: that army just
  // supplies the province.
  if (player && first && first->GetLocation()) DisbandEmptyArmies(*player, *first->GetLocation());
}

bool CReorganisationPanel::MayMerge() const {
  CPanelOwner* owner = GetOwner();
  CUnit* first = owner ? owner->GetFirstSelected() : nullptr;
  // Full control may select foreign armies: only the player's own are merged.
  if (!first || !first->GetOwner() || first->GetOwner() != owner->GetPlayerCountry()) return false;
  std::vector<CUnit*> armies;
  const CUnitList& selection = owner->GetSelection();
  for (auto it = selection.Begin(); !it.IsEnd(); it.PostIncrement()) armies.push_back(it.GetElement());
  return first->GetOwner()->CanMergeUnits(armies);
}

int32_t CReorganisationPanel::Draw(int32_t layer) {
  CInfoPanel::Draw(layer);
  const int32_t y = GetY();
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  CPanelOwner* owner = GetOwner();
  background_->SetPosition(0, y + 22);
  background_->Draw(0);
  PanelFont(kFontProforma12)->DrawText(TextDatabase().GetText("MULTISEL"), 20, y + 91, frame, PanelWhite());
  armies_->SetPosition(20, y + 108);
  armies_->Draw(layer);
  if (commander_) {
    commander_->SetPosition(158, y + 422);
    commander_->Draw(0);
  }
  troopIcons_->SetPosition(31, y + GridIconY);
  troopIcons_->Draw(0);
  if (owner) {
    // The figures come from the selection at each draw, not from the rows, so losses show without
    // a rebuild.
    const CUnitList& selection = owner->GetSelection();
    DrawTroopCounts(selection.GetStrength(), GridX, GridY);
    char text[32];
    std::snprintf(text, sizeof text, "%d", Truncated(selection.GetTotalMen()));
    PanelFont(kFontProforma12)->DrawText(text, 48, 474, frame, PanelWhite());
  }
  reorganise_->SetPosition(136, y + 560);
  reorganise_->Draw(layer);
  CGraphicElement& leaf = GetBottomLeaf();
  leaf.SetPosition(GetX(), BottomLeafY);
  leaf.Draw(0);
  return 0;
}

int CReorganisationPanel::HandleEvent(CQZEvent& event) {
  CPanelOwner* owner = GetOwner();
  if (!owner) return 0;
  // 1.
  const CUnitList& selection = owner->GetSelection();
  CUnit* first = owner->GetFirstSelected();
  if (selection.Count() < 2 || !first || first->IsInCombat()) {
    owner->ShowUnitPanel(1);
    return 0;
  }
  // 2., 3.
  if (HasStaleRows()) RebuildRows();
  // Enabled on each event and disabled again below when a condition fails, so a button blocked by
  // an earlier selection recovers by itself.
  reorganise_->Enable();
  // 4.
  InterfaceButton* merge = Button(MergeButton);
  if (selection.AllInOneProvince()) {
    if (merge) {
      // Placed anew each time, because the other branch moves the button off the screen.
      merge->SetPosition(136, GetY() + 584);
      merge->Enable();
    }
    if (!MayMerge()) {
      if (merge) merge->Disable();
      reorganise_->Disable();
    }
  } else {
    // Armies spread over several provinces are offered no merge: the interface buttons are moved
    // away, while the panel's own button keeps its place and is disabled.
    for (int32_t id : {MergeButton, ReorganiseArmyButton})
      if (InterfaceButton* button = Button(id)) button->SetPosition(Hidden, Hidden);
    reorganise_->Disable();
  }
  // 5.
  if (const int moved = owner->IssueMoveOrder(event)) return moved;
  // 6.
  armies_->HandleEvent(event);
  const int answer = reorganise_->HandleEvent(event);
  // The button is enabled only after the tests above, so the transfer panel opens on two or more
  // armies in one province that MayMerge accepted.
  if (reorganise_->clicked) {
    owner->ShowPanel(CPanelOwner::RegimentTransferPanel, 0);
    return answer;
  }
  return answer ? answer : CInfoPanel::HandleEvent(event);
}

void CReorganisationPanel::OnButton(uint32_t id) {
  if (id != uint32_t(MergeButton)) {
    CInfoPanel::OnButton(id);
    return;
  }
  // Tested again at the click, since the button's state dates from the last event and the
  // selection may have changed.
  if (MayMerge()) Merge();
}

// Call this only after MayMerge has answered true: the owner, the first selected army and its
// country are used without a null test.
void CReorganisationPanel::Merge() {
  CPanelOwner* owner = GetOwner();
  CUnitList& selection = owner->GetSelection();
  CCountry* country = owner->GetFirstSelected()->GetOwner();
  // 1. The merges run at once and take the merged armies out of the selection: a copy is walked.
  std::vector<CObjectId> armies;
  // The order takes pointers, which may be stale once it has run; the ids beside them can still be
  // resolved afterwards to find a survivor.
  CList<CUnit*> merged;
  for (auto it = selection.Begin(); !it.IsEnd(); it.PostIncrement()) {
    armies.push_back(it.GetElement()->GetId());
    merged.AddTail(it.GetElement());
  }
  // 2. - 4. An army merged away here may still resolve until its deletion runs: it is passed over.
  country->IssueMergeUnits(merged);
  selection.ClearSelection();
  // Goes from the back, so the last survivor in selection order is chosen: with A, B and C merged
  // into A, C and B are passed over and A is selected. If none is left the selection stays empty.
  for (auto it = armies.rbegin(); it != armies.rend(); ++it)
    if (CUnit* army = ResolveArmy(*it); army && !army->IsExiled() && !army->IsDeleted()) {
      owner->SelectUnit(army);
      break;
    }
  // 5.
  owner->ShowUnitPanel(1);
}

std::string CReorganisationPanel::RolloverText(int32_t x, int32_t y) {
  CPanelOwner* owner = GetOwner();
  if (armies_->HitTest(x, y))
    for (auto* node = armies_->GetFirstVisible(); node; node = node->next)
      if (auto* row = dynamic_cast<CUnitRow*>(node->element); row && row->HitTest(x, y)) return row->RolloverText(x, y);
  if (commander_ && commander_->HitTest(x, y) && owner) {
    CCharacter* best = owner->GetSelection().GetBestCommander();
    return best ? best->FormatInfoText() : std::string();
  }
  // Measured from the icon strip, hence the panel's y with GridIconY and not the absolute row of
  // the counts.
  if (const int32_t type = TroopSlotAt(x - GridX, y - GetY() - GridIconY); type != NoReorganisedTroop)
    return TroopTypeName(type);
  if (reorganise_->HitTest(x, y)) return TextDatabase().GetText("REORG_INFO");
  if (upperFrame_->HitTest(x, y)) return TextDatabase().GetText("TOTALMEN_INFO");
  return {};
}

std::string CReorganisationPanel::SecondRolloverText(int32_t x, int32_t y) {
  // Army rows have no second text, so a point over the list ends here.
  if (armies_->HitTest(x, y)) return {};
  if (const int32_t type = TroopSlotAt(x - GridX, y - GetY() - GridIconY); type != NoReorganisedTroop)
    return TroopTypeDescription(type);
  return {};
}

/*
 * Shows one army as a sheet and turns clicks on it into orders or a change of panel. Refresh takes
 * the army from the owner's selection, stores its id in target_ and builds the regiment rows and
 * the commander's portrait; Draw, HandleEvent and the rollover texts resolve that id again each
 * time, since the army can vanish between calls. The troop grid is split between DrawTroopCounts,
 * which writes the numbers, and TroopSlotAt, which maps a point back to a type, so their offsets
 * have to change together. Child positions are mostly set in Draw, and hit tests use what was set
 * there.
 */
#include "ui/army_panel.h"

#include <cstdio>

#include "app/static_fonts.h"
#include "character/character.h"
#include "core/registry.h"
#include "core/text_database.h"
#include "country/country.h"
#include "gfx/control.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/list_box.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "map/map_view.h"
#include "map/province.h"
#include "military/division.h"
#include "military/military_composition.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "ui/panel_owner.h"
#include "ui/portrait_icon.h"

namespace {

// One past the seven troop types, so it can never be mistaken for one of them.
constexpr int32_t NoTroop = 7;
// The grid's origin: the troop icons stand at (31, Y + 441), the counts right of them.
constexpr int32_t GridX = -68;
// GridY is a screen position, while GridIconY counts from the panel's top. Both name the same line
// when GetY() is 50, as 50 + 441 = 491; the counts are drawn with the first and points are tested
// with the second.
constexpr int32_t GridY = 491;
constexpr int32_t GridIconY = 441;

// The cast turns an id of some other kind of object into null, just like an id that finds nothing,
// so callers need a single test.
CUnit* ResolveUnit(const CObjectId& id) { return dynamic_cast<CUnit*>(FindDynamicObject(id)); }

CDivision* ResolveDivision(const CObjectId& id) { return dynamic_cast<CDivision*>(FindDynamicObject(id)); }

std::unique_ptr<CListBox> ArmyPortraitBox(int32_t x, int32_t y, int32_t size, const CObjectId& character,
                                          int32_t zoom) {
  return std::make_unique<CListBox>(x, y, size, size, std::make_unique<CPortraitIcon>(character), zoom, false);
}

}  // namespace

void DrawTroopCounts(const CMilitaryComposition& composition, int32_t x, int32_t y) {
  struct Cell {
    int32_t type, dx, dy;
  };
  // Offsets from the grid's origin, with rows 20 apart. With GridX at -68 the two columns of
  // numbers start at screen x 48 and 116.
  static constexpr Cell cells[] = {{TroopHeavyCavalry, 116, 4},    {TroopLightCavalry, 116, 24},
                                   {TroopMountedArchers, 116, 44}, {TroopHeavyInfantry, 184, 4},
                                   {TroopArchers, 184, 24},        {TroopMilitia, 184, 44},
                                   {TroopPikemen, 184, 64}};
  CFont* font = Font(kFontProforma12);
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  for (const Cell& cell : cells) {
    char text[32];
    // Values are fractional and are rounded for display only: 12.6 shows as 13.
    std::snprintf(text, sizeof text, "%.0f", double(composition.GetValue(cell.type)));
    font->DrawText(text, x + cell.dx, y + cell.dy, frame, White());
  }
}

// Only the icon strips left of the numbers count, each ending where its numbers begin (116 and
// 184). Row limits are inclusive: y 20 is still row 0 and 21 is row 1. For example, screen point
// (31, 520) with the panel at Y 50 becomes (99, 29), which is the left column, row 1: light
// cavalry.
int32_t TroopSlotAt(int32_t x, int32_t y) {
  if (y < 0) return NoTroop;
  const int32_t row = y <= 20 ? 0 : y <= 40 ? 1 : y <= 60 ? 2 : y <= 80 ? 3 : -1;
  if (row < 0) return NoTroop;
  if (x >= 82 && x <= 116) {
    static constexpr int32_t left[] = {TroopHeavyCavalry, TroopLightCavalry, TroopMountedArchers};
    // The left column has three types against four on the right, so its fourth row is empty and
    // must not index the array.
    return row < 3 ? left[row] : NoTroop;
  }
  if (x >= 160 && x <= 184) {
    static constexpr int32_t right[] = {TroopHeavyInfantry, TroopArchers, TroopMilitia, TroopPikemen};
    return right[row];
  }
  return NoTroop;
}

// --- Regiment rows ---

CRegimentRow::CRegimentRow(const CObjectId& regiment, CArmyPanel& panel)
    : regiment_(regiment),
      panel_(&panel),
      background_(std::make_unique<CControl>("gfx\\interface\\unit_regbg.bmp", 0, char(CControl::NoHotkey))) {
  CDivision* division = ResolveDivision(regiment);
  leader_ = ArmyPortraitBox(4, 4, 32, division ? division->GetLeaderId() : NullObjectId, 2);
}

CRegimentRow::~CRegimentRow() = default;

// The children are placed before the event is passed on, because the list may have moved the row
// since they were last placed.
int CRegimentRow::HandleEvent(CQZEvent& event) {
  leader_->SetPosition(x + 4, y + 4);
  background_->SetPosition(x, y);
  const int answer = background_->HandleEvent(event);
  // The regiment is resolved again at the click, as it may have gone since the row was made. The
  // choice is stored before the panel is shown, so that the regiment panel opens with it already
  // set.
  if (background_->clicked && ResolveDivision(regiment_)) {
    if (CPanelOwner* owner = panel_->GetOwner()) {
      owner->SetChosenRegiment(regiment_);
      owner->ShowPanel(CPanelOwner::RegimentPanel, 0);
    }
  }
  return answer;
}

int32_t CRegimentRow::Draw(int32_t layer) {
  leader_->SetPosition(x + 4, y + 4);
  background_->SetPosition(x, y);
  background_->Draw(layer);
  CDivision* division = ResolveDivision(regiment_);
  // A row whose regiment has gone keeps its background but shows no portrait, name or men until
  // the list is rebuilt.
  if (!division) return 0;
  leader_->Draw(0);
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  Font(kFontProformaB12)->DrawText(division->GetName(), x + 40, y + 6, frame, White());
  char men[32];
  std::snprintf(men, sizeof men, "%d", division->GetTotalMen());
  Font(kFontProforma12)->DrawTextCentred(men, x + 66, y + 20, frame, 0);
  return 0;
}

std::string CRegimentRow::RolloverText(int32_t, int32_t) {
  const CDivision* division = ResolveDivision(regiment_);
  if (!division) return {};
  std::string text;
  division->GetStrength().Describe(text, false);
  return text;
}

std::string CRegimentRow::SecondRolloverText(int32_t, int32_t) { return {}; }

// --- The panel ---

CArmyPanel::CArmyPanel(CPanelOwner* owner)
    : CInfoPanel(owner),
      regiments_(std::make_unique<CScrollList>(GetWidth() - 56, 278, false, 0)),
      background_(std::make_unique<CGraphicElement>("gfx\\interface\\unit_bground.bmp")),
      lowerFrame_(std::make_unique<CGraphicElement>("gfx\\interface\\unit_panel3.bmp")),
      upperFrame_(std::make_unique<CGraphicElement>("gfx\\interface\\unit_panel1.bmp")),
      troopIcons_(std::make_unique<CGraphicElement>("gfx\\interface\\unit_icons.bmp")),
      attritionIcon_(std::make_unique<CGraphicElement>("gfx\\interface\\unit_icon_attrition.bmp")),
      chainOverlay_(std::make_unique<CGraphicElement>("gfx\\interface\\unit_chain_overlay.bmp")),
      reorganise_(std::make_unique<CTextButton>(TextDatabase().GetText("IWUNIT_REORG"), Font(kFontProformaB12), 0)),
      disband_(std::make_unique<CTextButton>(TextDatabase().GetText("IW_DISBAND"), Font(kFontProforma12), 0)) {
  regiments_->SetTarget(CDisplayManager::GetFrameImage());
  // Never drawn: its whole rectangle over the drawn attrition value is the explanation's hot area.
  attritionIcon_->wholeRectangleHits = 1;
  attritionIcon_->SetPosition(115, 474);
}

CArmyPanel::~CArmyPanel() = default;

CUnit* CArmyPanel::GetArmy() const { return ResolveUnit(target_); }

// Leaves the list empty when the army no longer resolves.
void CArmyPanel::RebuildRegimentList() {
  DeleteAll<CTextWidget>(*regiments_);
  if (CUnit* army = GetArmy()) {
    const CList<CDivision*>& divisions = army->GetDivisions();
    for (auto it = divisions.Begin(); !it.IsEnd(); it.PostIncrement())
      regiments_->AddTail(new CRegimentRow(it.GetElement()->GetId(), *this));
  }
  regiments_->ScrollToTop();
}

// A row is stale when its regiment is gone or now belongs to another army, as after a transfer.
// Only existing rows are checked, so a regiment that joined the army does not by itself cause a
// rebuild.
bool CArmyPanel::HasStaleRows() const {
  const CUnit* army = GetArmy();
  for (auto* node = regiments_->GetHeadNode(); node; node = node->next) {
    const auto* row = dynamic_cast<const CRegimentRow*>(node->element);
    const CDivision* division = row ? ResolveDivision(row->GetRegiment()) : nullptr;
    if (!division || division->unit != army) return true;
  }
  return false;
}

// A pending target is only added to the selection here; the first selected army then decides what
// the sheet shows and overwrites target_. With nothing selected, the plain panel takes over and
// the rows and portrait are left as they were.
void CArmyPanel::Refresh() {
  CPanelOwner* owner = GetOwner();
  if (!owner) return;
  const CObjectId pending = owner->GetPendingTarget();
  // A handle to show that names no army (one gone since, a damaged history) is passed over.
  if (CUnit* shown = pending.IsNull() ? nullptr : ResolveUnit(pending)) {
    target_ = pending;
    owner->SelectUnit(shown);
  }
  CUnit* army = owner->GetFirstSelected();
  if (!army) {
    owner->ShowPanel(CPanelOwner::PlainPanel, 1);
    return;
  }
  CMapCamera::DeselectProvince();
  target_ = army->GetId();
  RebuildRegimentList();
  const CCharacter* commander = army->GetCommander();
  // The position given here is provisional: Draw moves the portrait to its place on the sheet.
  commander_ = ArmyPortraitBox(100, 100, 64, commander ? commander->GetId() : NullObjectId, 1);
  owner->SetPanelTitle(army->GetName());
}

// Later pictures cover earlier ones, so the background comes first and the chain overlay and
// bottom leaf last. When the army has gone, only the base panel and the leaf are drawn.
int32_t CArmyPanel::Draw(int32_t layer) {
  CInfoPanel::Draw(layer);
  const int32_t y = GetY();
  CGraphicElement& leaf = GetBottomLeaf();
  leaf.SetPosition(GetX(), BottomLeafY);
  CUnit* army = GetArmy();
  if (!army) {
    leaf.Draw(0);
    return 0;
  }
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  background_->SetPosition(0, y + 22);
  background_->Draw(0);
  char text[64];
  std::snprintf(text, sizeof text, "%d", int32_t(army->GetTotalMen()));
  Font(kFontProforma12)->DrawText(text, 56, 474, frame, White());
  // Attrition is a fraction shown as a percentage with one decimal: 0.025 gives 2.5. The
  // constructor puts attritionIcon_ at the same point, 115, 474, so moving this text means moving
  // that hot area too.
  std::snprintf(text, sizeof text, "%.1f", double(army->GetAttrition(army->GetLocation())) * 100.0);
  Font(kFontProforma12)->DrawText(text, 115, 474, frame, White());
  Font(kFontProformaB12)->DrawText(army->GetName(), 20, y + 128, frame, White());
  regiments_->SetPosition(20, 157);
  regiments_->Draw(layer);
  if (commander_) {
    commander_->SetPosition(158, y + 422);
    commander_->Draw(0);
  }
  troopIcons_->SetPosition(31, y + GridIconY);
  troopIcons_->Draw(0);
  DrawTroopCounts(army->GetStrength(), GridX, GridY);
  reorganise_->SetPosition(168, 614);
  reorganise_->Draw(layer);
  disband_->SetPosition(157, 638);
  disband_->Draw(layer);
  chainOverlay_->SetPosition(215, 453);
  chainOverlay_->Draw(0);
  leaf.Draw(0);
  return 0;
}

// The order decides who gets an event: a move order comes first, then disbanding, the rows, the
// commander and the base panel; the reorganise button sees only what all of them left unanswered.
// Without a selected army, or once the first one is fighting, the owner is asked for a fitting
// unit panel and the event is dropped.
int CArmyPanel::HandleEvent(CQZEvent& event) {
  CPanelOwner* owner = GetOwner();
  if (!owner) return 0;
  CUnit* first = owner->GetFirstSelected();
  if (!first || first->IsInCombat()) {
    owner->ShowUnitPanel(1);
    return 0;
  }
  if (HasStaleRows()) RebuildRegimentList();
  CUnit* army = GetArmy();
  reorganise_->Enable();
  // Splitting takes at least two regiments and a location for the new army. The null test comes
  // first because the other two go through the army.
  if (!army || army->GetDivisionCount() < 2 || !army->GetLocation()) reorganise_->Disable();
  if (const int moved = owner->IssueMoveOrder(event)) return moved;
  if (const int answer = disband_->HandleEvent(event)) {
    if (disband_->clicked) owner->ConfirmDisband(0);
    return answer;
  }
  if (const int answer = regiments_->HandleEvent(event)) return answer;
  if (commander_)
    if (const int answer = commander_->HandleEvent(event)) return answer;
  if (const int answer = CInfoPanel::HandleEvent(event)) return answer;
  const int answer = reorganise_->HandleEvent(event);
  if (reorganise_->clicked) Reorganise();
  return answer;
}

// With a single own army selected, creates a second one at the same place and selects both, the
// old one first, so that regiments can be moved between them. With several selected, nothing is
// created and the transfer panel works on the selection as it stands. HandleEvent has already made
// sure that the owner exists.
void CArmyPanel::Reorganise() {
  CPanelOwner* owner = GetOwner();
  CUnitList& selection = owner->GetSelection();
  CUnit* army = GetArmy();
  // Only the player's own army is split: full control may have selected a foreign one.
  if (selection.Count() <= 1 && army && army->GetOwner() && army->GetOwner() == owner->GetPlayerCountry()) {
    CObjectId made;
    // The id is drawn before the order is issued, so that the new army can be found by it
    // afterwards. If it does not resolve right after the order, the selection stays untouched.
    NewDynamicId(made);
    army->GetOwner()->IssueCreateArmy(army->GetLocationId(), made);
    if (CUnit* split = ResolveUnit(made)) {
      selection.ClearSelection();
      owner->SelectUnit(army);
      owner->SelectUnit(split);
    }
  }
  owner->ShowPanel(CPanelOwner::RegimentTransferPanel, 0);
}

// The first area that holds the point answers, so a row or the portrait wins over the troop grid.
// An army without a commander gives an empty text over the portrait instead of falling through.
std::string CArmyPanel::RolloverText(int32_t x, int32_t y) {
  CUnit* army = GetArmy();
  if (!army) return {};
  if (attritionIcon_->HitTest(x, y)) return army->DescribeAttrition(army->GetLocation());
  for (auto* node = regiments_->GetFirstVisible(); node; node = node->next)
    if (auto* row = dynamic_cast<CRegimentRow*>(node->element); row && row->HitTest(x, y))
      return row->RolloverText(x, y);
  if (commander_ && commander_->HitTest(x, y)) {
    CCharacter* commander = army->GetCommander();
    return commander ? commander->FormatInfoText() : std::string();
  }
  // Turns the screen point into grid coordinates: subtracting GridX, which is negative, adds 68 to
  // x.
  if (const int32_t type = TroopSlotAt(x - GridX, y - GetY() - GridIconY); type != NoTroop) return TroopTypeName(type);
  if (reorganise_->HitTest(x, y)) return TextDatabase().GetText("REORG_INFO");
  return {};
}

// A point on a regiment row ends the search even though rows return an empty second text.
// Attrition, the commander and the reorganise button have no second text either.
std::string CArmyPanel::SecondRolloverText(int32_t x, int32_t y) {
  if (!GetArmy()) return {};
  for (auto* node = regiments_->GetFirstVisible(); node; node = node->next)
    if (auto* row = dynamic_cast<CRegimentRow*>(node->element); row && row->HitTest(x, y))
      return row->SecondRolloverText(x, y);
  if (const int32_t type = TroopSlotAt(x - GridX, y - GetY() - GridIconY); type != NoTroop)
    return TroopTypeDescription(type);
  return {};
}

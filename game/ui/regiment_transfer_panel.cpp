/*
 * Shows the first two selected armies as two scrolling lists and moves a regiment across when its
 * row is clicked. Rows and lists hold object ids and resolve them on use, so a regiment or army
 * that disappears is skipped. A click travels from the panel through a list to the row, which
 * issues the order and answers Moved; the panel refills both lists after the row has returned.
 * Refresh has to set the two army ids before the lists can be filled, and Hide sweeps up armies
 * that were emptied.
 */
#include "ui/regiment_transfer_panel.h"

#include <cstdio>

#include "app/static_fonts.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "gfx/control.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "map/map_view.h"
#include "military/military_composition.h"
#include "military/unit_list.h"
#include "ui/army_panel.h"
#include "ui/panel_owner.h"
#include "ui/reorganisation_panel.h"
#include "ui/unit_panel_support.h"

namespace {

// What TroopSlotAt answers for a point on no troop column, one past the types 0 to 6.
constexpr int32_t NoTroop = 7;

// Moves within the player's own armies only: full control may have selected foreign ones.
bool IsPlayers(const CCountry* country) {
  // A null country or a missing owner counts as not the player's, so callers may pass a regiment's
  // owner untested.
  const CPanelOwner* owner = GetPanelOwner();
  return country && owner && country == owner->GetPlayerCountry();
}

}  // namespace

// --- Rows ---

CTransferRow::CTransferRow(const CObjectId& regiment, const CObjectId& otherArmy)
    : otherArmy_(otherArmy),
      background_(std::make_unique<CControl>("gfx\\interface\\unit_regbg.bmp", 0, char(CControl::NoHotkey))),
      regiment_(regiment) {}

CTransferRow::~CTransferRow() = default;

int CTransferRow::HandleEvent(CQZEvent& event) {
  // The background is placed before it sees the event, because its hit area follows its position
  // and the row's x and y may have changed since the last call.
  background_->SetPosition(x + 20, y);
  const int answer = background_->HandleEvent(event);
  if (!background_->clicked) return answer;
  CDivision* regiment = ResolveRegiment(regiment_);
  CUnit* target = ResolveArmy(otherArmy_);
  // Both ids must still resolve and both armies must be the player's. IsPlayers rejects a null
  // owner, which the order below relies on. A refused click returns the background's own answer,
  // so the lists are not refilled.
  if (!regiment || !target || !IsPlayers(regiment->owner) || target->GetOwner() != regiment->owner) return answer;
  regiment->owner->IssueAddDivisionTo(*target, *regiment);
  // The row leaves the refill to the panel: it deletes the rows, this one included, which must not
  // happen while the row's own handler runs.
  return Moved;
}

int32_t CTransferRow::Draw(int32_t layer) {
  CDivision* regiment = ResolveRegiment(regiment_);
  if (!regiment) return 0;
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  background_->SetPosition(x + 20, y);
  background_->Draw(layer);
  PanelFont(kFontProformaB12)->DrawTextShadowed(regiment->GetName(), x + 36, y + 6, frame, PanelWhite());
  char men[32];
  std::snprintf(men, sizeof men, "%d", regiment->GetTotalMen());
  // Right-aligned at x + 56, so counts of different length end in the same column.
  PanelFont(kFontProformaB12)->DrawTextRight(men, x + 56, y + 20, frame, 0);
  return 0;
}

std::string CTransferRow::RolloverText(int32_t, int32_t) {
  const CUnit* target = ResolveArmy(otherArmy_);
  if (!ResolveRegiment(regiment_) || !target) return {};
  return FormatPattern(TextDatabase().GetText("REORG_TO"), {target->GetName()});
}

// --- One army's list ---

CArmyRegimentList::CArmyRegimentList()
    : CScrollList(224, 160, false, 0),
      frame_(std::make_unique<CGraphicElement>("gfx\\interface\\unit_panel1.bmp")),
      troopIcons_(std::make_unique<CGraphicElement>("gfx\\interface\\unit_icons.bmp")) {
  SetTarget(CDisplayManager::GetFrameImage());
}

CArmyRegimentList::~CArmyRegimentList() { DeleteAll<CTextWidget>(*this); }

CObjectId CArmyRegimentList::FirstVisibleRegiment() const {
  // An empty list gives the null handle, which Fill takes to mean that there is no position to
  // restore.
  const Position first = GetFirstVisible();
  const auto* row = first ? dynamic_cast<const CTransferRow*>(first->element) : nullptr;
  return row ? row->GetRegiment() : NullObjectId;
}

// Rebuilds the list from scratch. The first visible regiment is read before the old rows are
// deleted, since they hold its id.
void CArmyRegimentList::Fill(const CObjectId& army, const CObjectId& otherArmy) {
  // 1., 2.
  army_ = army;
  CUnit* unit = ResolveArmy(army);
  commander_ = PortraitBox(100, 100, 64, IdOf(unit ? unit->GetCommander() : nullptr), 1);
  // 3.
  const CObjectId kept = FirstVisibleRegiment();
  // 4.
  DeleteAll<CTextWidget>(*this);
  if (unit)
    for (auto it = unit->GetDivisions().Begin(); !it.IsEnd(); it.PostIncrement())
      AddTail(new CTransferRow(it.GetElement()->GetId(), otherArmy));
  // 5.
  ScrollToTop();
  // The view is restored by regiment, not by index: if the third row was on top and the first
  // regiment leaves, the list still starts at the same regiment. If the kept regiment itself has
  // left, no row matches and the list stays at the top.
  if (kept.IsNull()) return;
  for (Position node = GetHeadNode(); node; node = node->next)
    if (static_cast<CTransferRow*>(node->element)->GetRegiment() == kept) {
      SetFirstVisibleLine(node);
      break;
    }
}

// Looks for departures. That is enough for a move between the two armies, because the regiment is
// stale in the list it left and the panel refills both.
bool CArmyRegimentList::HasStaleRows() const {
  const CUnit* army = ResolveArmy(army_);
  for (Position node = GetHeadNode(); node; node = node->next) {
    const CDivision* regiment = ResolveRegiment(static_cast<CTransferRow*>(node->element)->GetRegiment());
    if (!regiment || regiment->unit != army) return true;
  }
  return false;
}

int CArmyRegimentList::HandleEvent(CQZEvent& event) {
  // The commander's box gets the event only when the list itself answers 0.
  if (const int answer = CScrollList::HandleEvent(event)) return answer;
  return commander_ ? commander_->HandleEvent(event) : 0;
}

int32_t CArmyRegimentList::Draw(int32_t layer) {
  CScrollList::Draw(layer);
  CUnit* army = ResolveArmy(army_);
  if (!army) return 0;
  // y is the top of the rows and the header lies above it: for a list at 196 it starts at 100.
  const int32_t top = y - HeaderHeight;
  troopIcons_->SetPosition(x + 92, top + 24);
  troopIcons_->Draw(layer);
  frame_->SetPosition(x + 20, top);
  frame_->Draw(0);
  char men[32];
  // The format has no decimals and rounds, so 1249.6 men show as 1250.
  std::snprintf(men, sizeof men, "%.f", double(army->GetTotalMen()));
  PanelFont(kFontProformaB12)->DrawTextShadowed(men, x + 36, top + 5, CDisplayManager::GetFrameImage(), PanelWhite());
  if (commander_) {
    commander_->SetPosition(x + 20, top + 24);
    commander_->Draw(0);
  }
  DrawTroopCounts(army->GetStrength(), x, top + 20);
  return 0;
}

std::string CArmyRegimentList::RolloverText(int32_t px, int32_t py) {
  CUnit* army = ResolveArmy(army_);
  if (!army) return {};
  const int32_t top = y - HeaderHeight;
  // The search starts at the first visible row, so rows scrolled off above cannot answer.
  if (HitTest(px, py))
    for (Position node = GetFirstVisible(); node; node = node->next)
      if (auto* row = static_cast<CTransferRow*>(node->element); row->HitTest(px, py)) return row->RolloverText(px, py);
  if (commander_ && commander_->HitTest(px, py)) {
    CCharacter* commander = army->GetCommander();
    return commander ? commander->FormatInfoText() : std::string();
  }
  // The point is made relative to the troop grid, which begins 22 below the header's top. A point
  // 50 above the list gives 96 - 50 - 22 = 24.
  if (const int32_t type = TroopSlotAt(px - x, py - top - 22); type != NoTroop) return TroopTypeName(type);
  if (frame_->HitTest(px, py)) return TextDatabase().GetText("TOTALMEN_INFO");
  return {};
}

std::string CArmyRegimentList::SecondRolloverText(int32_t px, int32_t py) {
  // Rows have no second text, so a point over the list ends here before the header is tried.
  if (!ResolveArmy(army_) || HitTest(px, py)) return {};
  if (const int32_t type = TroopSlotAt(px - x, py - (y - HeaderHeight) - 22); type != NoTroop)
    return TroopTypeDescription(type);
  return {};
}

// --- The panel ---

CRegimentTransferPanel::CRegimentTransferPanel(CPanelOwner* owner)
    : CInfoPanel(owner),
      background_(std::make_unique<CGraphicElement>("gfx\\interface\\unit_bground.bmp")),
      upper_(std::make_unique<CArmyRegimentList>()),
      lower_(std::make_unique<CArmyRegimentList>()) {}

CRegimentTransferPanel::~CRegimentTransferPanel() = default;

// Each army is the other's target, so a click in the upper list sends the regiment to the lower
// army and the reverse.
void CRegimentTransferPanel::FillLists() {
  upper_->Fill(first_, second_);
  lower_->Fill(second_, first_);
}

void CRegimentTransferPanel::Refresh() {
  CMapCamera::DeselectProvince();
  CPanelOwner* owner = GetOwner();
  // Both ids are cleared first, so a selection of one army leaves second_ null instead of naming
  // an army from an earlier selection.
  first_ = second_ = NullObjectId;
  if (owner) {
    const CUnitList& selection = owner->GetSelection();
    auto it = selection.Begin();
    if (!it.IsEnd()) {
      first_ = it.GetElement()->GetId();
      it.PostIncrement();
      if (!it.IsEnd()) second_ = it.GetElement()->GetId();
    }
  }
  FillLists();
}

void CRegimentTransferPanel::Hide() {
  CPanelOwner* owner = GetOwner();
  CUnit* first = owner ? owner->GetFirstSelected() : nullptr;
  // The sweep covers one province, that of the first selected army, and gives its orders for that
  // army's owner, who must therefore be the player.
  if (first && IsPlayers(first->GetOwner()) && first->GetLocation())
    DisbandEmptyArmies(*first->GetOwner(), *first->GetLocation());
}

int32_t CRegimentTransferPanel::Draw(int32_t layer) {
  CInfoPanel::Draw(layer);
  const int32_t x = GetX(), y = GetY();
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  CFont* bold = PanelFont(kFontProformaB12);
  if (const CUnit* first = ResolveArmy(first_)) bold->DrawTextShadowed(first->GetName(), x + 18, y + 12, frame, PanelWhite());
  if (const CUnit* second = ResolveArmy(second_))
    bold->DrawTextRightShadowed(second->GetName(), x + GetWidth() - 16, y + 12, frame, PanelWhite());
  background_->SetPosition(x, y);
  background_->Draw(0);
  // With the 96-pixel header above each list, the headers start at y + 100 and y + 320.
  upper_->SetPosition(x, y + 196);
  upper_->Draw(layer);
  lower_->SetPosition(x, y + 416);
  lower_->Draw(layer);
  return 0;
}

int CRegimentTransferPanel::HandleEvent(CQZEvent& event) {
  CPanelOwner* owner = GetOwner();
  if (!owner) return 0;
  // 1.
  CUnit* first = owner->GetFirstSelected();
  // Tested on each event, because a battle or a changed selection can end the transfer while the
  // panel is open. The event is then dropped with answer 0.
  if (owner->GetSelection().Count() < 2 || !first || first->IsInCombat()) {
    owner->ShowUnitPanel(1);
    return 0;
  }
  // 2.
  if (upper_->HasStaleRows() || lower_->HasStaleRows()) FillLists();
  // 3.
  if (const int moved = owner->IssueMoveOrder(event)) return moved;
  // 4.
  int answer = upper_->HandleEvent(event);
  // The lower list sees the event only if the upper one answered 0, so one click moves at most one
  // regiment.
  if (!answer) answer = lower_->HandleEvent(event);
  if (answer == CTransferRow::Moved) {
    FillLists();
    return answer;
  }
  return answer ? answer : CInfoPanel::HandleEvent(event);
}

std::string CRegimentTransferPanel::RolloverText(int32_t x, int32_t y) {
  std::string text = upper_->RolloverText(x, y);
  return text.empty() ? lower_->RolloverText(x, y) : text;
}

std::string CRegimentTransferPanel::SecondRolloverText(int32_t x, int32_t y) {
  std::string text = upper_->SecondRolloverText(x, y);
  return text.empty() ? lower_->SecondRolloverText(x, y) : text;
}

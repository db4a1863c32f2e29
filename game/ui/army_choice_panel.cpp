/*
 * Offers the player's own armies as rows and hands the chosen one to the send order, with the
 * country that was viewed at the last Refresh. Rows keep object ids, and GetChosenArmy resolves
 * the selected id anew at each call, so an army that has gone reads as no choice. Refresh stores
 * the country and fills the list; HandleEvent first replaces stale rows, then offers the event to
 * CANCEL, OK, the list and the base panel in that order. Draw also places the two buttons, and
 * HandleEvent relies on those positions.
 */
#include "ui/army_choice_panel.h"

#include "app/static_fonts.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "country/send_army.h"
#include "events/event_catalogue.h"
#include "events/qz_event.h"
#include "gfx/control.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "map/map_view.h"
#include "military/unit_list.h"
#include "ui/panel_owner.h"
#include "ui/reorganisation_panel.h"
#include "ui/unit_panel_support.h"

CArmyChoicePanel::CArmyChoicePanel(CPanelOwner* owner)
    : CInfoPanel(owner),
      armies_(std::make_unique<CScrollList>(GetWidth() - 42, GetHeight() - 60, false, 0)),
      ok_(std::make_unique<CTextButton>(TextDatabase().GetText("OK"), PanelFont(kFontProformaB12), 0)),
      cancel_(std::make_unique<CTextButton>(TextDatabase().GetText("CANCEL"), PanelFont(kFontProformaB12), 0)) {
  armies_->SetTarget(CDisplayManager::GetFrameImage());
  ok_->hotkey = 13;
  cancel_->hotkey = 14;
}

// The rows come from plain new in RebuildRows, so they are deleted here, while the list that links
// them still exists.
CArmyChoicePanel::~CArmyChoicePanel() { DeleteAll<CTextWidget>(*armies_); }

CUnit* CArmyChoicePanel::GetChosenArmy() const {
  const auto* row = dynamic_cast<const CUnitRow*>(armies_->selected);
  return row ? ResolveArmy(row->GetArmy()) : nullptr;
}

void CArmyChoicePanel::RebuildRows() {
  DeleteAll<CTextWidget>(*armies_);
  CPanelOwner* owner = GetOwner();
  CCountry* player = owner ? owner->GetPlayerCountry() : nullptr;
  if (player) {
    const CUnitList& units = player->GetUnits();
    for (auto it = units.Begin(); !it.IsEnd(); it.PostIncrement()) {
      CUnit* army = it.GetElement();
      // Null entries and units whose owner is another country get no row.
      if (!army || army->GetOwner() != player) continue;
      auto* row = new CUnitRow(army->GetId(), *this);
      row->SetMark(1);
      armies_->AddTail(row);
    }
  }
  armies_->SetPosition(GetX() + 12, GetY() + 52);
  armies_->ScrollToTop();
}

// Looks only for losses: one row whose army no longer resolves is enough. An army gained since the
// last rebuild does not count as stale, and an empty list never is.
bool CArmyChoicePanel::HasStaleRows() const {
  for (auto* node = armies_->GetHeadNode(); node; node = node->next) {
    const auto* row = dynamic_cast<const CUnitRow*>(node->element);
    if (!row || !ResolveArmy(row->GetArmy())) return true;
  }
  return false;
}

void CArmyChoicePanel::Refresh() {
  CPanelOwner* owner = GetOwner();
  const CCountry* viewed = owner ? owner->GetViewedCountry() : nullptr;
  // 0 stands for no viewed country. HandleEvent looks the id up again for each event instead of
  // keeping a pointer.
  countryId_ = viewed ? viewed->GetCountryId() : 0;
  CMapCamera::DeselectProvince();
  RebuildRows();
}

int32_t CArmyChoicePanel::Draw(int32_t layer) {
  CInfoPanel::Draw(layer);
  const int32_t x = GetX(), y = GetY(), centre = x + GetWidth() / 2;
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  if (CFont* title = PanelFont(kFontLafayette30))
    title->DrawTextCentredShadowed(TextDatabase().GetText("EXP_SELECT"), centre, y + 12, frame, PanelWhite());
  armies_->Draw(layer);
  // The decoration between the title, the list and the buttons is left out: no picture is made for it.
  if (const CUnit* chosen = GetChosenArmy()) {
    const std::string line = FormatPattern(TextDatabase().GetText("EXP_SEND"), {chosen->GetName()});
    PanelFont(kFontProforma12)->DrawTextCentredShadowed(line.c_str(), centre, y + 385, frame, PanelWhite());
  }
  // The offsets are button centres, so half the width comes off: a button 60 wide starts at x +
  // 128.
  ok_->SetPosition(x + 158 - ok_->GetWidth() / 2, y + 404);
  ok_->Draw(layer);
  cancel_->SetPosition(x + 66 - cancel_->GetWidth() / 2, y + 404);
  cancel_->Draw(layer);
  return 0;
}

int CArmyChoicePanel::HandleEvent(CQZEvent& event) {
  CPanelOwner* owner = GetOwner();
  if (!owner) return 0;
  // 1.
  if (HasStaleRows()) RebuildRows();
  // 2.
  if (const int answer = cancel_->HandleEvent(event)) {
    if (cancel_->clicked) owner->GoBack();
    return answer;
  }
  // 3.
  CCountry* country = Countries[countryId_];
  CUnit* chosen = GetChosenArmy();
  ok_->Enable();
  // The click branch below dereferences country without a test of its own, so OK must be disabled
  // whenever the army or the country is missing.
  if (!chosen || !country) ok_->Disable();
  // 4.
  const int answer = ok_->HandleEvent(event);
  if (ok_->clicked) {
    IssueSendArmy(*country, chosen, country);
    owner->GoBack();
  }
  if (answer) return answer;
  // 5. A release over a row chooses it; the rows' own clicks act only in the reorganisation panel.
  int32_t px = 0, py = 0;
  CTextWidget* released = nullptr;
  // The row is found before the list handles the event and selected after it, so this selection
  // has the last word. The test on the list itself keeps out points beyond its area.
  if (event.GetType() == _CQZEVT_MOUSELBUP_ && InputEventPoint(event, px, py) && armies_->HitTest(px, py))
    for (auto* node = armies_->GetFirstVisible(); node && !released; node = node->next)
      if (node->element->HitTest(px, py)) released = node->element;
  const int listAnswer = armies_->HandleEvent(event);
  if (released) armies_->SetSelected(released);
  return listAnswer ? listAnswer : CInfoPanel::HandleEvent(event);
}

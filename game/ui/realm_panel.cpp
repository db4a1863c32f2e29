/*
 * Shows the realm's laws as a selectable list with a button to enact one, and keeps the rankings
 * panel current. CRealmPanel passes events to the back button, then the list, then the enact
 * button, and a click on the last makes CLawView issue the selected law for the player's country.
 * The row's id is the law's id throughout: for its texts, the map, the permission check and the
 * order itself.
 */
#include "ui/realm_panel.h"

#include "character/law.h"
#include "core/text_database.h"
#include "country/country.h"
#include "events/event_catalogue.h"
#include "events/qz_event.h"
#include "gfx/text_button.h"
#include "ui/panel_owner.h"

namespace {

constexpr int32_t LawMapMode = 3;

}  // namespace

// --- CLawView ---

CLawView::CLawView() : CPanelListView(200, 184, 88, "gfx\\interface\\realm_infoscreen.bmp", {25, 469, 472, 32, 492}) {
  rows_->SetPosition(45, 177);
  BuildRows();
}

void CLawView::BuildRows() {
  // The rows are built once; a further call leaves the list and its selection as they are.
  if (!rows_->IsEmpty()) return;
  int32_t group = 0;
  for (uint32_t id = 0; id < uint32_t(LawCount); ++id) {
    const CLaw* law = GetLaw(id);
    if (!law) continue;
    // A spacer goes in wherever the group changes, counting from 0: groups 0, 0, 1 give row, row,
    // spacer, row. Laws of one group must therefore have neighbouring ids.
    if (law->GetGroup() != group) rows_->AddTail(new CRowSpacer);
    group = law->GetGroup();
    rows_->AddTail(new CLawRow(law->GetGroup(), int32_t(id)));
  }
  rows_->ScrollToTop();
}

void CLawView::Apply() {
  const CPanelListRow* row = GetSelectedRow();
  CPanelOwner* owner = GetPanelOwner();
  CCountry* player = owner ? owner->GetPlayerCountry() : nullptr;
  if (row && player) player->IssueInstituteLaw(uint32_t(row->id));
}

void CLawView::UpdateTexts() {
  const CPanelListRow* row = GetSelectedRow();
  if (!row) return;
  if (const CLaw* law = GetLaw(uint32_t(row->id))) {
    title_ = law->GetNameText();
    descriptionText_ = law->GetDescText();
  }
  ShowOnMap(&CPanelOwner::lawMap, row->id, LawMapMode);
}

// --- CRealmPanel ---

CRealmPanel::CRealmPanel(CPanelOwner* owner)
    : CListViewPanel(owner, "gfx\\interface\\realm_bground.bmp", std::make_unique<CLawView>()) {}

int CRealmPanel::HandleEvent(CQZEvent& event) {
  // The button is set anew at each event, so it follows the selection and the country's present
  // state. Without a selected row it stays enabled, but Apply then does nothing.
  apply_->Enable();
  const CPanelListRow* row = view_->GetSelectedRow();
  const CCountry* player = GetOwner() ? GetOwner()->GetPlayerCountry() : nullptr;
  if (row && player && !player->CanChangeLaw(uint32_t(row->id))) apply_->Disable();
  int answer = 0;
  if (HandleBack(event, answer)) return answer;
  // HandleBack may set an answer without ending the call; the list and the enact button are then
  // passed over.
  if (answer == 0) {
    answer = view_->HandleEvent(event);
    if (answer == 0) {
      answer = apply_->HandleEvent(event);
      if (apply_->clicked) view_->Apply();
    }
  }
  // CInfoPanel sees the event only when nothing above has answered it.
  return answer != 0 ? answer : CInfoPanel::HandleEvent(event);
}

int32_t CRealmPanel::Draw(int32_t layer) {
  const int32_t x = GetX(), y = GetY() - 20;
  DrawBackgroundAndButton(layer, y + 48, 162, 623);
  back_->SetPosition(92, 623);
  back_->Draw(0);
  view_->Draw(layer, x, y);
  GetBottomLeaf().SetPosition(x, BottomLeafY);
  GetBottomLeaf().Draw(0);
  return 0;
}

std::string CRealmPanel::RolloverText(int32_t x, int32_t y) {
  const CPanelListRow* row = view_->GetSelectedRow();
  const CCountry* player = GetOwner() ? GetOwner()->GetPlayerCountry() : nullptr;
  // Over the enact button the tooltip tells about changing the selected law; anywhere else, or
  // with no row or country, the list supplies it.
  if (row && player && apply_->HitTest(x, y)) return player->GetLawChangeText(uint32_t(row->id));
  return view_->RolloverText(x, y);
}

// --- CRankingsPanel ---

int CRankingsPanel::HandleEvent(CQZEvent& event) {
  const uint32_t type = event.GetType();
  // The panel is shown again through its owner, and the event still goes on to CInfoPanel.
  if ((type == _CQZEVT_TIMER_MONTH_ || type == _CQZEVT_REFRESHWINDOWS_) && GetOwner())
    GetOwner()->ShowPanel(CPanelOwner::RankingsPanel, 1);
  return CInfoPanel::HandleEvent(event);
}

void CRankingsPanel::Refresh() {
  if (CPanelOwner* owner = GetOwner()) owner->SetPanelTitle(TextDatabase().GetText("RankingsOVERVIEW"));
}

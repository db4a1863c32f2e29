#include "ui/realm_panel.h"

#include "app/static_fonts.h"
#include "character/law.h"
#include "core/text_database.h"
#include "country/country.h"
#include "events/event_catalogue.h"
#include "events/qz_event.h"
#include "gfx/font.h"
#include "gfx/text_button.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "ui/panel_owner.h"

namespace {

constexpr char KeyEscape = 14;
constexpr int32_t LawMapMode = 3;

std::unique_ptr<CTextButton> Button(const char* key, const char* font, char hotkey) {
  auto button = std::make_unique<CTextButton>(TextDatabase().GetText(key), CFontRegistry::GetFont(font), 0);
  button->hotkey = hotkey;
  return button;
}

}  // namespace

// Shows a new law or advance group on the map once: the field, the map mode, the map drawn again and the
// fog of war worked out again.
void ShowOnMap(int32_t CPanelOwner::*field, int32_t id, int32_t mode) {
  CPanelOwner* owner = GetPanelOwner();
  if (!owner || owner->*field == id) return;
  owner->*field = id;
  if (const CCountry* player = owner->GetPlayerCountry()) SetMapMode(player->GetCountryId(), mode);
  CMapCamera::InvalidateMap();
  owner->RequestFogUpdate();
}

// Keeps the map's settings and clears the selection and the map's law and advance group.
void EnterListPanel(CPanelOwner* owner, CPanelListView& view) {
  if (!owner) return;
  owner->SaveMapSettings();
  view.GetRows().ClearSelection();
  owner->lawMap = owner->advanceMap = -1;
  if (const CCountry* shown = ShownCountry()) owner->SetPanelTitle(shown->GetName());
}

// --- CLawView ---

CLawView::CLawView() : CPanelListView(200, 184, 88, "gfx\\interface\\realm_infoscreen.bmp", {25, 469, 472, 32, 492}) {
  rows_->SetPosition(45, 177);
  BuildRows();
}

void CLawView::BuildRows() {
  if (!rows_->IsEmpty()) return;
  int32_t group = 0;
  for (uint32_t id = 0; id < uint32_t(LawCount); ++id) {
    const CLaw* law = GetLaw(id);
    if (!law) continue;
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
    : CInfoPanel(owner),
      background_(std::make_unique<CGraphicElement>("gfx\\interface\\realm_bground.bmp")),
      enact_(Button("ENACT_LAW", kFontProforma12, char(CControl::NoHotkey))),
      view_(std::make_unique<CLawView>()),
      back_(Button("BACK", kFontProformaB12, KeyEscape)) {}

CRealmPanel::~CRealmPanel() = default;

void CRealmPanel::Refresh() {
  view_->BuildRows();
  EnterListPanel(GetOwner(), *view_);
}

void CRealmPanel::Hide() {
  if (CPanelOwner* owner = GetOwner()) owner->RestoreMapSettings();
}

int CRealmPanel::HandleEvent(CQZEvent& event) {
  enact_->Enable();
  const CPanelListRow* row = view_->GetSelectedRow();
  const CCountry* player = GetOwner() ? GetOwner()->GetPlayerCountry() : nullptr;
  if (row && player && !player->CanChangeLaw(uint32_t(row->id))) enact_->Disable();
  int answer = back_->HandleEvent(event);
  if (back_->clicked) {
    if (CPanelOwner* owner = GetOwner()) owner->ShowPanel(CPanelOwner::CountryPanel, 1);
    return answer;
  }
  if (answer == 0) {
    answer = view_->HandleEvent(event);
    if (answer == 0) {
      answer = enact_->HandleEvent(event);
      if (enact_->clicked) view_->Apply();
    }
  }
  return answer != 0 ? answer : CInfoPanel::HandleEvent(event);
}

int32_t CRealmPanel::Draw(int32_t layer) {
  CInfoPanel::Draw(layer);
  const int32_t x = GetX(), y = GetY() - 20;
  background_->SetPosition(x, y + 48);
  background_->Draw(layer);
  back_->SetPosition(92, 623);
  back_->Draw(0);
  enact_->SetPosition(162, 623);
  enact_->Draw(layer);
  view_->Draw(layer, x, y);
  GetBottomLeaf().SetPosition(x, BottomLeafY);
  GetBottomLeaf().Draw(0);
  return 0;
}

std::string CRealmPanel::RolloverText(int32_t x, int32_t y) {
  const CPanelListRow* row = view_->GetSelectedRow();
  const CCountry* player = GetOwner() ? GetOwner()->GetPlayerCountry() : nullptr;
  if (row && player && enact_->HitTest(x, y)) return player->GetLawChangeText(uint32_t(row->id));
  return view_->RolloverText(x, y);
}

std::string CRealmPanel::SecondRolloverText(int32_t x, int32_t y) { return view_->SecondRolloverText(x, y); }

// --- CRankingsPanel ---

int CRankingsPanel::HandleEvent(CQZEvent& event) {
  const uint32_t type = event.GetType();
  if ((type == _CQZEVT_TIMER_MONTH_ || type == _CQZEVT_REFRESHWINDOWS_) && GetOwner())
    GetOwner()->ShowPanel(CPanelOwner::RankingsPanel, 1);
  return CInfoPanel::HandleEvent(event);
}

void CRankingsPanel::Refresh() {
  if (CPanelOwner* owner = GetOwner()) owner->SetPanelTitle(TextDatabase().GetText("RankingsOVERVIEW"));
}

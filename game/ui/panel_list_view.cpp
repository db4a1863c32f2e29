/*
 * Draws and runs list panels for laws and advance groups: rows that look up their entry by id, a
 * view that pairs the row list with a description, and a panel that wraps the view with two
 * buttons. On each draw the view asks its subclass for the selected row's texts, but refills the
 * description only when a new row id is chosen. The panel saves the map settings in Refresh and
 * restores them in Hide, so the two calls belong together. The shown country is looked up at each
 * draw and not kept.
 */
#include "ui/panel_list_view.h"

#include "app/static_fonts.h"
#include "character/law.h"
#include "core/text_database.h"
#include "country/country.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/text_button.h"
#include "map/advance.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "map/province.h"
#include "ui/panel_owner.h"

namespace {

}  // namespace

// A viewed country wins over the player's own. With neither, the result is null, so callers must
// test it.
CCountry* ShownCountry() {
  CPanelOwner* owner = GetPanelOwner();
  if (!owner) return nullptr;
  CCountry* shown = owner->GetViewedCountry();
  return shown ? shown : owner->GetPlayerCountry();
}

// --- Rows ---

CPanelListRow::CPanelListRow(int32_t key, int32_t id)
    : seal(std::make_unique<CGraphicElement>(SealFile)), key(key), id(id) {}

CPanelListRow::~CPanelListRow() = default;

// FormColour gets the same colour twice, in 5-6-5 and 5-5-5 bits: 0xF6F6 is 30, 55, 22 and 0x7B76
// is 30, 27, 22, the green having one bit less.
uint16_t CPanelListRow::RowColour() {
  if (IsFlagSet()) return FormColour(0xF6F6, 0x7B76);
  if (selected) return White();
  return FormColour(0x7901, 0x3C81);
}

// Without a country nothing is drawn, which lets DrawRow take the country by reference. The font
// may still be null there, so each DrawRow tests it.
int32_t CPanelListRow::Draw(int32_t layer) {
  CCountry* country = ShownCountry();
  if (!country) return 0;
  DrawRow(layer, x, y, *country, CFontRegistry::GetFont(kFontProforma12), RowColour());
  return 0;
}

void CLawRow::DrawRow(int32_t layer, int32_t rx, int32_t ry, CCountry& country, CFont* font, uint16_t colour) {
  const CLaw* law = GetLaw(uint32_t(id));
  // The name starts 16 to the right whether or not the seal is drawn, so the names stay in one
  // column.
  if (law && country.HasLaw(law->GetId())) {
    seal->SetPosition(rx, ry);
    seal->Draw(layer);
  }
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  if (law && font && frame) font->DrawText(law->GetNameText(), rx + 16, ry, frame, colour);
}

CAdvanceGroupRow::CAdvanceGroupRow(int32_t category, int32_t group)
    : CPanelListRow(category, group), counter(std::make_unique<CGraphicElement>(CounterFile)) {
  // Frames 0 to 5 stand for none to five known advances.
  counter->SetFrameCount(6);
}

CAdvanceGroupRow::~CAdvanceGroupRow() = default;

// Only the capital's advances count, so a country without a capital knows none.
int32_t CAdvanceGroupRow::KnownAdvances(const CCountry& country, int32_t group) {
  const CProvince* capital = country.GetCapitalProvince();
  if (!capital) return 0;
  int32_t known = 0;
  for (int32_t index = 0; index < AdvanceCount; ++index)
    if (const CAdvance* advance = GetAdvance(index);
        advance && advance->GetGroup() == group && capital->HasAdvance(index))
      ++known;
  return known;
}

// The columns are the seal at 0, the counter at 16 and the name at 28. An id without a group still
// gets its counter but no name.
void CAdvanceGroupRow::DrawRow(int32_t layer, int32_t rx, int32_t ry, CCountry& country, CFont* font, uint16_t colour) {
  if (country.IsResearchFocus(id)) {
    seal->SetPosition(rx, ry);
    seal->Draw(layer);
  }
  // A damaged table could list more than five members: the counter shows at most its last frame.
  counter->SetFrame(std::min(KnownAdvances(country, id), counter->GetFrameCount() - 1));
  counter->SetPosition(rx + 16, ry);
  counter->Draw(layer);
  const CAdvanceGroup* group = FindAdvanceGroup(id);
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  if (group && font && frame) font->DrawText(group->GetName(), rx + 28, ry, frame, colour);
}

// The old row is unmarked before the base class is told of the new one, while the selected pointer
// still names it. A null row only unmarks, and a spacer is never marked because it is no
// CPanelListRow.
void CSelectableRowList::SetSelected(CTextWidget* row) {
  if (auto* previous = dynamic_cast<CPanelListRow*>(selected)) previous->selected = 0;
  CScrollList::SetSelected(row);
  if (auto* chosen = dynamic_cast<CPanelListRow*>(row)) chosen->selected = 1;
}

// --- The view ---

CPanelListView::CPanelListView(int32_t rowsHeight, int32_t descriptionWidth, int32_t descriptionHeight,
                               const char* infoscreen, CInfoScreenLayout layout)
    : rows_(std::make_unique<CSelectableRowList>(172, rowsHeight, false, 0)),
      description_(std::make_unique<CScrollList>(descriptionWidth, descriptionHeight, false, 0)),
      infoscreen_(std::make_unique<CGraphicElement>(infoscreen)),
      layout_(layout) {
  rows_->clearOnRelease = 0;
}

CPanelListView::~CPanelListView() = default;

CPanelListRow* CPanelListView::GetSelectedRow() const { return dynamic_cast<CPanelListRow*>(rows_->selected); }

// The rows see an event only when the description list answers 0, so one event never acts on both
// lists.
int CPanelListView::HandleEvent(CQZEvent& event) {
  const int answer = description_->HandleEvent(event);
  return answer != 0 ? answer : rows_->HandleEvent(event);
}

// The remembered id starts empty and so differs from any row's id: the first selection always
// counts as new. Clearing the selection does not forget it, so choosing the same row again leaves
// the description as it is.
bool CPanelListView::SelectionChanged() {
  const CPanelListRow* row = GetSelectedRow();
  if (!row || rememberedId_ == row->id) return false;
  rememberedId_ = row->id;
  return true;
}

int32_t CPanelListView::Draw(int32_t layer, int32_t x, int32_t) {
  // The texts must be brought up to date first, as the test below decides by them whether the
  // information screen is drawn at all.
  UpdateTexts();
  if (title_ && descriptionText_) {
    infoscreen_->SetPosition(layout_.pictureX, layout_.pictureY);
    infoscreen_->Draw(0);
    CFont* bold = CFontRegistry::GetFont(kFontProformaB12);
    CDrawImage* frame = CDisplayManager::GetFrameImage();
    if (bold && frame) bold->DrawTextCentred(title_->c_str(), x + 120, layout_.titleY, frame, White());
    description_->SetPosition(layout_.descriptionX, layout_.descriptionY);
    description_->colour = White();
    description_->shadow = 0;
    // Asked only when both texts are there, since asking also remembers the id. The old lines go
    // first, or the new text would be added below them.
    if (SelectionChanged()) {
      DeleteAll<CTextWidget>(*description_);
      description_->AddText(descriptionText_->c_str());
    }
    description_->Draw(0);
  }
  rows_->Draw(layer);
  return 0;
}

// A repeated id returns at once, so this can be called again and again without redrawing the map.
// The field is set before the map mode and the redraw, which are to show the new id.
void ShowOnMap(int32_t CPanelOwner::*field, int32_t id, int32_t mode) {
  CPanelOwner* owner = GetPanelOwner();
  if (!owner || owner->*field == id) return;
  owner->*field = id;
  if (const CCountry* player = owner->GetPlayerCountry()) SetMapMode(player->GetCountryId(), mode);
  CMapCamera::InvalidateMap();
  owner->RequestFogUpdate();
}

// --- The panels ---

namespace {

constexpr char KeyEscape = 14;

std::unique_ptr<CTextButton> Button(const char* key, const char* font, char hotkey) {
  auto button = std::make_unique<CTextButton>(TextDatabase().GetText(key), CFontRegistry::GetFont(font), 0);
  button->hotkey = hotkey;
  return button;
}

}  // namespace

// Both panels' buttons are captioned ENACT_LAW.
CListViewPanel::CListViewPanel(CPanelOwner* owner, const char* background, std::unique_ptr<CPanelListView> view)
    : CInfoPanel(owner),
      background_(std::make_unique<CGraphicElement>(background)),
      apply_(Button("ENACT_LAW", kFontProforma12, char(CControl::NoHotkey))),
      view_(std::move(view)),
      back_(Button("BACK", kFontProformaB12, KeyEscape)) {}

CListViewPanel::~CListViewPanel() = default;

// The rows are built even without an owner. The map fields go back to -1 so that ShowOnMap takes
// the next selection as new, even if it is the law or group shown last time.
void CListViewPanel::Refresh() {
  view_->BuildRows();
  CPanelOwner* owner = GetOwner();
  if (!owner) return;
  owner->SaveMapSettings();
  view_->GetRows().ClearSelection();
  owner->lawMap = owner->advanceMap = -1;
  if (const CCountry* shown = ShownCountry()) owner->SetPanelTitle(shown->GetName());
}

void CListViewPanel::Hide() {
  if (CPanelOwner* owner = GetOwner()) owner->RestoreMapSettings();
}

// The answer is filled in even when the result is false, so the caller can still see whether the
// button took the event. The 1 given to ShowPanel keeps this panel out of the BACK history.
bool CListViewPanel::HandleBack(CQZEvent& event, int& answer) {
  answer = back_->HandleEvent(event);
  if (!back_->clicked) return false;
  if (CPanelOwner* owner = GetOwner()) owner->ShowPanel(CPanelOwner::CountryPanel, 1);
  return true;
}

void CListViewPanel::DrawBackgroundAndButton(int32_t layer, int32_t y, int32_t buttonX, int32_t buttonY) {
  CInfoPanel::Draw(layer);
  background_->SetPosition(GetX(), y);
  background_->Draw(layer);
  apply_->SetPosition(buttonX, buttonY);
  apply_->Draw(layer);
}

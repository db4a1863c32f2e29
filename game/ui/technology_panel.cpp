/*
 * Shows the advance groups as a list with a strip of the selected group's advances, and lets the
 * player set the shown country's development focus to that group. The list row chooses the group
 * and selectedAdvance_ the cell in the strip; together they decide the texts, the overlays and the
 * map display. Drawing also places the strip, and the hit tests for clicks and rollovers use that
 * place. The panel around the view passes events to it and calls its Apply when the apply button
 * is clicked.
 */
#include "ui/technology_panel.h"

#include <algorithm>

#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "events/event_catalogue.h"
#include "events/qz_event.h"
#include "gfx/input_translator.h"
#include "gfx/text_button.h"
#include "map/advance.h"
#include "map/province.h"
#include "ui/panel_owner.h"

namespace {

constexpr int32_t AdvanceMapMode = 4;

// Whether the shown country's capital knows the group's advance at the position.
bool CapitalKnows(const CAdvanceGroup& group, int32_t position) {
  const CCountry* shown = ShownCountry();
  const CProvince* capital = shown ? shown->GetCapitalProvince() : nullptr;
  // The member index is checked against the advance table before use. A missing country, a missing
  // capital or an index out of range all count as not known.
  const int32_t index = group.GetMemberIndex(position);
  return capital && index >= 0 && index < AdvanceCount && capital->HasAdvance(index);
}

}  // namespace

// --- CAdvanceView ---

CAdvanceView::CAdvanceView()
    : CPanelListView(362, 164, 64, "gfx\\interface\\tech_infoscreen.bmp", {24, 538, 540, 30, 556}),
      strip_(std::make_unique<CGraphicElement>("gfx\\interface\\tech_missile_bows.bmp")),
      overlay_(std::make_unique<CGraphicElement>("gfx\\interface\\tech_overlay.bmp")) {
  // Frame 0 marks the selected cell and frame 1 an advance the capital does not know; Draw picks
  // between them.
  overlay_->SetFrameCount(2);
  rows_->SetPosition(45, 123);
  BuildRows();
}

void CAdvanceView::BuildRows() {
  // The rows are made once; a second call leaves the filled list as it is.
  if (!rows_->IsEmpty()) return;
  for (const auto& group : GetAdvanceGroups())
    rows_->AddTail(new CAdvanceGroupRow(group->GetCategory(), group->GetId()));
  rows_->ScrollToTop();
}

CAdvanceView::~CAdvanceView() = default;

// The row carries the group's id, through which the group is found again. Null means that no row
// is selected or the id has no group, and callers must test for it.
const CAdvanceGroup* CAdvanceView::SelectedGroup() const {
  const CPanelListRow* row = GetSelectedRow();
  return row ? FindAdvanceGroup(row->id) : nullptr;
}

// Cell 0 starts at x 28 and each cell is StripCell wide, so 28 + 2 * StripCell falls in cell 2.
// The clamp keeps positions at the edges of the strip within cells 0 to 4.
int32_t CAdvanceView::CellAt(int32_t x) { return std::clamp((x - 28) / StripCell, 0, 4); }

int CAdvanceView::HandleEvent(CQZEvent& event) {
  if (event.GetType() == _CQZEVT_MOUSELBUP_) {
    const CInputPoint pointer = CInputTranslator::GetMousePosition();
    // The strip is tested where the last Draw put it. The event still goes on to the list below,
    // so a click on the strip does not use it up.
    if (strip_->HitTest(pointer.x, pointer.y)) selectedAdvance_ = CellAt(pointer.x);
  }
  return CPanelListView::HandleEvent(event);
}

void CAdvanceView::Apply() {
  const CAdvanceGroup* group = SelectedGroup();
  // The focus is set for the whole group; the cell chosen in the strip plays no part.
  if (CCountry* shown = ShownCountry(); group && shown) shown->IssueSetDevelopmentFocus(uint32_t(group->GetId()));
}

void CAdvanceView::UpdateTexts() {
  const CAdvanceGroup* group = SelectedGroup();
  const CAdvance* advance = group ? group->GetAdvance(selectedAdvance_) : nullptr;
  // Without a group or an advance the previous texts stay as they are.
  if (!advance) return;
  title_ = advance->GetName();
  descriptionText_ = advance->GetInfoText();
}

// Reports a change of either the cell or the row, once for each change.
bool CAdvanceView::SelectionChanged() {
  if (selectedAdvance_ != rememberedAdvance_) {
    rememberedAdvance_ = selectedAdvance_;
    // The row's id is remembered too, so the same change is not seen twice.
    CPanelListView::SelectionChanged();
    return true;
  }
  return CPanelListView::SelectionChanged();
}

std::string CAdvanceView::KnownLine(const CAdvanceGroup& group, int32_t position) {
  const CAdvance* advance = group.GetAdvance(position);
  const CTextDatabase& texts = TextDatabase();
  return FormatPattern(texts.GetText("ISKNOWN"), {advance ? advance->GetName() : "",
                                                  texts.GetText(CapitalKnows(group, position) ? "KNOWN" : "NOTKNOWN")});
}

std::string CAdvanceView::RolloverText(int32_t x, int32_t y) {
  // The strip comes before the rows and gives the line of the one advance pointed at, while a row
  // lists all members of its group.
  if (const CAdvanceGroup* group = SelectedGroup(); group && strip_->HitTest(x, y)) return KnownLine(*group, CellAt(x));
  for (auto* node = rows_->GetHeadNode(); node; node = node->next) {
    const auto* row = dynamic_cast<CPanelListRow*>(node->element);
    if (!row || !node->element->HitTest(x, y)) continue;
    const CAdvanceGroup* group = FindAdvanceGroup(row->id);
    if (!group) return {};
    std::string lines;
    for (int32_t position = 0; position < CAdvanceGroup::MemberCount; ++position)
      lines += KnownLine(*group, position) + "\n";
    return lines;
  }
  return {};
}

std::string CAdvanceView::SecondRolloverText(int32_t x, int32_t y) {
  const CAdvanceGroup* group = SelectedGroup();
  if (!group || !strip_->HitTest(x, y)) return {};
  int32_t known = 0;
  // CapitalKnows adds 1 for each known member and 0 for the others.
  for (int32_t position = 0; position < CAdvanceGroup::MemberCount; ++position) known += CapitalKnows(*group, position);
  return FormatPattern(TextDatabase().GetText("TOTALKNOWN"), {known});
}

int32_t CAdvanceView::Draw(int32_t layer, int32_t x, int32_t y) {
  rows_->SetPosition(45, 123);
  CPanelListView::Draw(layer, x, y);
  const CAdvanceGroup* group = SelectedGroup();
  if (!group) {
    // Without a selection the strip is not there to be hit either.
    strip_->SetPosition(-1000, -1000);
    return 0;
  }
  strip_->SetPosition(x + 30, y + 459);
  strip_->Draw(layer);
  for (int32_t position = 0; position < CAdvanceGroup::MemberCount; ++position) {
    overlay_->SetPosition(x + 30 + StripCell * position, y + 459);
    // Both overlays can fall on one cell: a selected advance that is not known gets the selection
    // mark first and the other on top.
    if (position == selectedAdvance_) {
      overlay_->SetFrame(0);
      overlay_->Draw(layer);
    }
    if (!CapitalKnows(*group, position)) {
      overlay_->SetFrame(1);
      overlay_->Draw(layer);
    }
  }
  // Reached only with a group selected, so the map display is not asked for without one.
  ShowOnMap(&CPanelOwner::advanceMap, group->GetId(), AdvanceMapMode);
  return 0;
}

// --- CTechnologyPanel ---

CTechnologyPanel::CTechnologyPanel(CPanelOwner* owner)
    : CListViewPanel(owner, "gfx\\interface\\Tech_bground.bmp", std::make_unique<CAdvanceView>()) {}

int CTechnologyPanel::HandleEvent(CQZEvent& event) {
  // The button is enabled again before each event, whether or not a row is selected; Apply does
  // nothing without a group.
  apply_->Enable();
  int answer = 0;
  if (HandleBack(event, answer)) return answer;
  if (answer == 0) {
    // The view's answer is dropped so that the apply button sees the same event.
    view_->HandleEvent(event);
    answer = apply_->HandleEvent(event);
    if (apply_->clicked) view_->Apply();
  }
  // An event that neither the back handling nor the button answered goes to CInfoPanel's handler.
  return answer != 0 ? answer : CInfoPanel::HandleEvent(event);
}

int32_t CTechnologyPanel::Draw(int32_t layer) {
  const int32_t x = GetX(), y = GetY() - 20;
  DrawBackgroundAndButton(layer, y + 58, 162, 631);
  view_->Draw(layer, x, y);
  GetBottomLeaf().SetPosition(x, BottomLeafY);
  GetBottomLeaf().Draw(0);
  // Half the panel's width less half the button's centres the button across the panel.
  back_->SetPosition(GetWidth() / 2 - back_->GetWidth() / 2, 631);
  back_->Draw(0);
  return 0;
}

std::string CTechnologyPanel::RolloverText(int32_t x, int32_t y) {
  // The apply button is tested first; elsewhere the view finds the text.
  if (apply_->HitTest(x, y)) return TextDatabase().GetText("REALM_ADVANCE_SEAL");
  return view_->RolloverText(x, y);
}

/*
 * Draws the rows for actions and titles, and turns a click on an action row into the selected
 * action. The action row takes its name and tooltip from its action and its availability from the
 * mark, which must be set before an event reaches the list because SetSelected refuses a row whose
 * mark is 0. The list's selected pointer and the row's selectedFlag describe the same choice and
 * have to change together. Title rows work out their greying anew whenever their colour is asked
 * for.
 */
#include "ui/action_list.h"

#include <algorithm>

#include "app/static_fonts.h"
#include "character/character.h"
#include "character/coat_of_arms.h"
#include "character/title.h"
#include "country/country.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "ui/character_action.h"
#include "ui/panel_owner.h"

namespace {


// Callers allow for a missing font: an action row then has height 0 and draws nothing, and a title
// row draws its arms alone.
CFont* RowFont() { return CFontRegistry::GetFont(kFontProforma12); }

// The clip a containing list stored, or none while it has stored none.
const CRect* ClipOf(const CTextWidget& widget) { return widget.clip.right > widget.clip.left ? &widget.clip : nullptr; }

}  // namespace

// --- Rows of the action list ---

CActionRow::CActionRow(CCharacterAction& action) : action_(&action) {}

int32_t CActionRow::GetHeight() {
  const CFont* font = RowFont();
  return font ? font->GetHeight() : 0;
}

const char* CActionRow::GetName() const { return action_->GetName(); }

std::string CActionRow::RolloverText(int32_t px, int32_t py) { return action_->RowRolloverText(px, py); }

uint16_t CActionRow::GetTextColour() {
  // Each test overwrites the colour before it, so a selected row whose mark has dropped to 0 ends
  // with the last pair.
  uint16_t colour = FormColour(0xD69A, 0x6B5A);
  if (selectedFlag) colour = FormColour(0xFFFF, 0x7FFF);
  if (IsFlagSet()) colour = FormColour(0xF6F6, 0x7B76);
  if (!IsEnabled()) colour = FormColour(0x7BEF, 0x3DEF);
  return colour;
}

int32_t CActionRow::Draw(int32_t) {
  if (CFont* font = RowFont()) font->DrawText(GetName(), x + 16, y, target, GetTextColour(), ClipOf(*this));
  return 0;
}

// --- The action list ---

CActionList::CActionList(int32_t width, int32_t visibleHeight) : CScrollList(width, visibleHeight, false, 0) {
  // The selected row stays selected when the button comes up.
  clearOnRelease = 0;
}

void CActionList::SetSelected(CTextWidget* widget) {
  auto* row = dynamic_cast<CActionRow*>(widget);
  // Leaving before anything is touched keeps the old selection when the widget is null, of another
  // type or unavailable.
  if (!row || !row->IsEnabled()) return;
  if (CActionRow* old = GetSelectedRow()) {
    old->GetAction().OnDeselect();
    // The old flag is cleared before the new one is set, because both may belong to the same row.
    // OnDeselect has run by now, with the old row still selected; OnSelect runs last, when the
    // list already answers with the new action.
    old->selectedFlag = 0;
  }
  selected = row;
  row->selectedFlag = 1;
  row->GetAction().OnSelect();
}

void CActionList::ClearSelection() {
  if (CActionRow* old = GetSelectedRow()) old->selectedFlag = 0;
  selected = nullptr;
}

CActionRow* CActionList::GetSelectedRow() const { return dynamic_cast<CActionRow*>(selected); }

CCharacterAction* CActionList::GetSelectedAction() const {
  const CActionRow* row = GetSelectedRow();
  return row ? &row->GetAction() : nullptr;
}

// --- Title rows ---

CTitleRow::CTitleRow(const CTitle& title, const CCharacter* holder, Kind kind)
    : arms_(std::make_unique<CCoatOfArmsWidget>(title.GetId(), holder ? holder->GetCulture() : 0u,
                                                holder ? holder->GetReligion() : 0u)),
      text_(title.FormatHolderTitle(holder)),
      title_(title.GetHandle()),
      kind_(kind) {
  // The limit counts bytes, not characters.
  if (text_.size() > MaxText) text_.resize(MaxText);
  arms_->SetZoomShift(2);
}

// Defined here because the header only declares CCoatOfArmsWidget, and unique_ptr needs the
// complete type to delete it.
CTitleRow::~CTitleRow() = default;

int32_t CTitleRow::GetHeight() { return arms_->GetHeight() + 4; }

bool CTitleRow::IsGreyed() const {
  if (kind_ == Plain) return false;
  const CPanelOwner* owner = GetPanelOwner();
  const CCountry* player = owner ? owner->GetPlayerCountry() : nullptr;
  const CTitle* title = CTitle::FromObjectId(title_);
  if (!player || !title) return true;
  // Grab is decided by the country alone, before the ruler is looked up; claim and usurp need the
  // ruler and grey out without one.
  if (kind_ == Grab) return !player->CanGrabTitle(*title);
  const CCharacter* ruler = player->GetRuler();
  if (!ruler) return true;
  return kind_ == Claim ? !player->CanCreateTitle(*ruler, *title) : !player->CanUsurpTitle(*ruler, *title);
}

uint16_t CTitleRow::GetTextColour() {
  if (IsGreyed()) return FormColour(0xA514, 0x5294);
  return IsFlagSet() ? FormColour(0xF6F6, 0x7B76) : FormColour(0xFFFF, 0x7FFF);
}

int32_t CTitleRow::Draw(int32_t layer) {
  // The arms are a widget inside the row, not an element of the list, so the row has to move them
  // along whenever it is drawn. The text starts 38 pixels to the right of them.
  arms_->SetPosition(x + 16, y);
  arms_->Draw(layer);
  if (CFont* font = RowFont()) font->DrawText(text_.c_str(), x + 54, y + 6, target, GetTextColour(), ClipOf(*this));
  return 0;
}

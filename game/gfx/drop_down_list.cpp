/*
 * Runs a choice field from two sets of parts, a closed box with its button and an open box with
 * its button and list; one set is on show while the other is parked at Away. Draw places the parts
 * afresh from x_, y_ and closed, so a change of state shows at the next draw. Events go to the
 * list and then to the two buttons, whose answers drive the selection and the closed flag. The
 * selection points at a row of the list, so it has to be dropped before that row is deleted.
 */
#include "gfx/drop_down_list.h"

#include <strings.h>

#include <cstring>

#include "core/object_id.h"
#include "core/text_database.h"
#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "gfx/cached_image.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/scroll_list.h"
#include "gfx/text_widgets.h"

namespace {

// Options keep their texts cut as rows keep them, so two long names that differ only past the cut are
// one option.
bool SameText(const char* stored, const char* text) {
  // strncasecmp and strnlen both stop at MaxText, so the part of the new text past the cut plays
  // no role. A null on either side matches nothing.
  return stored && text && strncasecmp(stored, text, CTextLine::MaxText) == 0 &&
         std::strlen(stored) == strnlen(text, CTextLine::MaxText);
}

}  // namespace

CDropDownList::CDropDownList(int32_t width, int32_t listHeight, int32_t style) : style(style), width_(width) {
  font_ = CFontRegistry::GetFont(FontFile);
  const int32_t h = font_->GetHeight();
  const uint16_t pen = FormColour(0x732B, 0x398B);
  if (style == Dark) {
    const int32_t frame = FormColour(0xC540, 0x62A0);
    closedBox_ = std::make_unique<CFrameBox>(width, h + 4, nullptr, frame, 0);
    openBox_ = std::make_unique<CFrameBox>(width, listHeight, nullptr, frame, 0);
  } else {
    closedBox_ = std::make_unique<CFrameBox>(width, h + 4, nullptr, -1, -1);
    openBox_ = std::make_unique<CFrameBox>(width, listHeight, nullptr, -1, -1);
  }
  const char* button = style == Dark ? DarkButton : LightButton;
  open_ = std::make_unique<CControl>(button, 0, CControl::NoHotkey);
  close_ = std::make_unique<CControl>(button, 0, CControl::NoHotkey);
  // The line under the header goes into the open box's picture once, here, on the row where the
  // closed box would end, so Draw needn't repeat it.
  const int32_t closedHeight = closedBox_->GetHeight();
  if (CCachedImage* picture = openBox_->GetImage()) {
    picture->penColour = pen;
    picture->DrawLine(0, closedHeight - 1, width - 1, closedHeight - 1);
  }
  // The height is rounded down to whole text rows before the header and 10 pixels come off: with h
  // 12, listHeight 100 and a closed box 16 high, 8 * 12 - 16 - 10 = 70. The test on h avoids a
  // division by zero.
  const int32_t visible = h > 0 ? listHeight / h * h - closedHeight - 10 : 0;
  list_ = std::make_unique<CScrollList>(width - 24, visible, true, 0);
  list_->colour = FormColour(0xACCC, 0x566C);
  list_->font = font_;
  emptyText_ = TextDatabase().GetText("DROPDOWN_NO_SELECTION");
  target_ = GetFrameImage();
  for (CGraphicElement* part :
       {static_cast<CGraphicElement*>(closedBox_.get()), static_cast<CGraphicElement*>(openBox_.get()),
        static_cast<CGraphicElement*>(open_.get()), static_cast<CGraphicElement*>(close_.get())})
    part->SetTarget(target_);
  list_->SetTarget(GetFrameImage());
}

CDropDownList::~CDropDownList() = default;

bool CDropDownList::HasItem(const char* text) const {
  for (auto* node = list_->GetHeadNode(); node; node = node->next) {
    // The cast to CTextLine takes in headings, so an option can't repeat a heading's text either.
    // Rows marked deleted don't count, and their text may be added again.
    const auto* line = dynamic_cast<const CTextLine*>(node->element);
    if (line && !node->deleted && SameText(line->GetFullText(), text)) return true;
  }
  return false;
}

void CDropDownList::AddItem(const char* text, int32_t id, bool selectable) {
  if (!text || HasItem(text)) return;
  auto* item = new CItemLine(font_, text, closedBox_->GetWidth() - 20, uint32_t(id), NullObjectId);
  item->shadow = 0;
  // The mark is what HandleEvent asks for before it accepts a click on the row.
  item->SetMark(selectable ? 1 : 0);
  item->colour = style == Dark ? FormColour(0xA514, 0x5294) : 0;
  item->target = list_->GetTarget();
  // Tested before AddTail, because the new row itself would make the list non-empty.
  if (list_->IsEmpty()) selection_ = item;
  list_->AddTail(item);
  list_->SetSelected(item);
}

void CDropDownList::AddHeading(const char* text) {
  if (!text || HasItem(text)) return;
  auto* heading = new CTextLine(font_, text, closedBox_->GetWidth() - 20, FormColour(0x8410, 0x4210), false, true);
  heading->shadow = 0;
  heading->target = list_->GetTarget();
  list_->AddTail(heading);
}

// Walks the whole list, so several matches all go. The next node is read before the current one is
// removed, and the selection is cleared before its row is deleted, which would otherwise leave
// selection_ dangling.
void CDropDownList::Remove(const std::function<bool(const CItemLine&)>& matches) {
  for (auto* node = list_->GetHeadNode(); node;) {
    auto* next = node->next;
    auto* item = dynamic_cast<CItemLine*>(node->element);
    if (item && !node->deleted && matches(*item)) {
      if (item == selection_) selection_ = nullptr;
      list_->RemoveNode(CScrollList::Iterator(node));
      delete item;
    }
    node = next;
  }
}

void CDropDownList::RemoveItem(int32_t id) {
  Remove([id](const CItemLine& item) { return item.value == uint32_t(id); });
}

void CDropDownList::RemoveItemByText(const char* text) {
  Remove([text](const CItemLine& item) { return SameText(item.GetFullText(), text); });
}

// The id comes back through the cast that undoes AddItem's; -1 stands for no selection, so an
// option with the id -1 can't be told from none.
int32_t CDropDownList::GetSelectedId() const { return selection_ ? int32_t(selection_->value) : -1; }

const char* CDropDownList::GetSelectedText() const { return selection_ ? selection_->GetFullText() : nullptr; }

void CDropDownList::SetPosition(int32_t x, int32_t y) {
  x_ = x;
  y_ = y;
  // Lines the button's right edge up with the box's: x 100, box 200 wide and button 20 wide give
  // 280. One width serves both buttons, since they are built from the same picture.
  const int32_t buttonX = x + closedBox_->GetWidth() - open_->GetWidth();
  if (closed) {
    closedBox_->SetPosition(x, y);
    open_->SetPosition(buttonX, y);
    // HandleEvent offers events to the parts of both states, so parking the hidden ones keeps them
    // out of the pointer's reach.
    close_->SetPosition(Away, Away);
    openBox_->SetPosition(Away, Away);
    list_->SetPosition(Away, Away);
  } else {
    openBox_->SetPosition(x, y);
    close_->SetPosition(buttonX, y);
    list_->SetPosition(x + 4, y + 23);
    open_->SetPosition(Away, Away);
    closedBox_->SetPosition(Away, Away);
  }
}

int32_t CDropDownList::Draw(int32_t layer) {
  SetPosition(x_, y_);
  if (closed) {
    closedBox_->Draw(layer);
    open_->Draw(layer);
  } else {
    openBox_->Draw(layer);
    close_->Draw(layer);
    list_->Draw(layer);
  }
  if (selection_)
    font_->DrawText(selection_->GetFullText(), x_ + 4, y_ + 2, target_, FormColour(0xFFFF, 0x7FFF));
  else
    font_->DrawText(emptyText_.c_str(), x_ + 4, y_ + 2, target_, FormColour(0xF800, 0x7C00));
  return 0;
}

int CDropDownList::HandleEvent(CQZEvent& event) {
  if (const int answer = list_->HandleEvent(event)) {
    // A heading fails the cast and an unmarked row fails GetMark, so neither can become the
    // selection.
    auto* chosen = dynamic_cast<CItemLine*>(list_->selected);
    if (chosen && chosen != selection_ && chosen->GetMark()) {
      selection_ = chosen;
      closed = 1;
    }
    return answer;
  }
  if (const int answer = open_->HandleEvent(event)) {
    if (open_->clicked) closed = 0;
    return answer;
  }
  if (const int answer = close_->HandleEvent(event)) {
    if (close_->clicked) closed = 1;
    return answer;
  }
  const uint32_t type = event.GetType();
  const bool pointer = (type >= _CQZEVT_MOUSEMOVE_ && type <= _CQZEVT_MOUSEMBUP_) || type == _CQZEVT_MOUSELBDOWN_ ||
                       type == _CQZEVT_MOUSELBHELD_ || type == _CQZEVT_MOUSELBDOUBLECLICK_;
  int32_t px = 0, py = 0;
  InputEventPoint(event, px, py);
  // Right and bottom are exclusive: with y_ 10 and a height of 200, row 209 is inside and row 210
  // outside. Pointer moves count as well as buttons, so leaving the open box is enough to close
  // it, and the answer stays 0 so that others still get the event.
  const bool inside = px >= x_ && px < x_ + openBox_->GetWidth() && py >= y_ && py < y_ + openBox_->GetHeight();
  if (!closed && pointer && dynamic_cast<const CInputEvent*>(&event) && !inside) closed = 1;
  return 0;
}

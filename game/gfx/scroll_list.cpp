/*
 * Wraps text into rows, shows them in a scrolling box and passes input to the scroll bar and then
 * to the rows. The state shared by nearly all of it is firstVisible, the node of the row at the
 * top of the box: scrolling moves it, while Draw and HandleEvent lay the rows out downwards from
 * it. The thumb's place is worked out from the heights of the rows above that node, except during
 * a drag, when the pointer's place on the track chooses the row. Row positions are not kept up to
 * date when the list moves or scrolls; they are set afresh at each draw or event.
 */
#include "gfx/scroll_list.h"

#include <algorithm>
#include <cstring>

#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/image_lock.h"
#include "gfx/input_translator.h"
#include "gfx/text_widgets.h"

CScrollTrack::CScrollTrack() {
  const uint16_t key = uint16_t(CDisplayManager::GetColourKey());
  const uint16_t dark = CFont::MakeColour(70, 62, 46);
  const uint16_t row[Width] = {key,
                               key,
                               key,
                               0,
                               0,
                               0,
                               FormColour(0x3984, 0x1CC4),
                               dark,
                               dark,
                               dark,
                               dark,
                               dark,
                               CFont::MakeColour(95, 88, 74),
                               CFont::MakeColour(114, 108, 96),
                               0,
                               0,
                               CFont::MakeColour(0, 255, 0)};
  std::copy(std::begin(row), std::end(row), colours);
}

void CScrollTrack::Draw(CImageBase* target) const {
  // The row's colours are 16-bit values copied two bytes at a time, so a target of another depth
  // is left untouched.
  if (!target || target->GetBytesPerPixel() != 2) return;
  CImageLock lock(*target);
  uint8_t* pixels = lock.Pixels();
  if (!pixels) return;
  const uint16_t key = uint16_t(CDisplayManager::GetColourKey());
  const int32_t pitch = target->GetPitch();
  const int32_t bottom = std::min(top + height, target->GetHeight());
  // The 17 columns run from x - 8 to x + 8. The first three entries are the colour key, so the
  // first pixel written is at x - 5.
  const int32_t left = x - 8;
  // Starting i at -left skips the columns off the left edge: with left at -3, entry 3 lands in
  // column 0.
  for (int32_t row = std::max(top, 0); row < bottom; ++row)
    for (int32_t i = std::max(0, -left); i < Width && left + i < target->GetWidth(); ++i)
      if (colours[i] != key) std::memcpy(pixels + ptrdiff_t(row) * pitch + ptrdiff_t(left + i) * 2, &colours[i], 2);
}

CScrollList::CScrollList(int32_t width, int32_t visibleHeight, bool flat, int32_t topRows)
    : visibleHeight(visibleHeight), width(width), topRows(topRows) {
  up_ = std::make_unique<CControl>(flat ? "GFX\\interface\\btn_pil_up_noshadow.bmp" : "gfx\\interface\\btn_pil_up.bmp",
                                   0, -1);
  down_ = std::make_unique<CControl>(
      flat ? "GFX\\interface\\btn_pil_down_noshadow.bmp" : "gfx\\interface\\btn_pil_down.bmp", 0, -1);
  thumb_ = std::make_unique<CControl>(
      flat ? "GFX\\interface\\btn_slider_noshadow.bmp" : "gfx\\interface\\btn_slider.bmp", 0, -1);
  SetTarget(GetFrameImage());
  // The list still stands at x 0, so this right edge puts an up arrow's width of bar directly
  // beside the box. The three controls must exist by now, since their sizes decide the layout.
  PlaceScrollControls(width + up_->GetWidth());
  font = CFontRegistry::GetFont(FontFile);
}

CScrollList::~CScrollList() { DeleteAll<CTextWidget>(*this); }

void CScrollList::RemoveAll() {
  CList::RemoveAll();
  // The node is gone after the base call, so keeping the pointer would leave it dangling.
  // HandleEvent picks the head again once there are rows.
  firstVisible = nullptr;
  selected = nullptr;
}

bool CScrollList::RemoveNode(Iterator position) {
  Position node = position.GetNode();
  if (node && !IsIterating()) {
    // This must come before the base call, while the node's links can still be read. The row below
    // takes over, or the one above if the last row goes, or null if it was the only one.
    if (node == firstVisible) firstVisible = node->next ? node->next : node->prev;
    if (node->element == selected) selected = nullptr;
  }
  return CList::RemoveNode(position);
}

void CScrollList::SetTarget(CDrawImage* image) {
  target_ = image;
  for (CControl* control : {up_.get(), down_.get(), thumb_.get()}) control->SetTarget(image);
  for (Position node = GetHeadNode(); node; node = node->next) node->element->target = image;
}

void CScrollList::SetPosition(int32_t newX, int32_t newY) {
  x = newX, y = newY;
  // The right edge is computed anew from x, so a shift made earlier by MoveScrollBar is lost. The
  // rows follow at the next draw or event.
  PlaceScrollControls(x + width + up_->GetWidth());
}

bool CScrollList::HitTest(int32_t px, int32_t py) const {
  return px >= x && px < x + width && py >= y && py < y + visibleHeight;
}

int32_t CScrollList::GetContentHeight() const {
  int32_t total = 0;
  for (Position node = GetHeadNode(); node; node = node->next) total += node->element->GetHeight();
  return total;
}

bool CScrollList::CanScrollUp() const { return firstVisible && firstVisible->prev; }

// Looks for a row whose top is at or below the bottom of the box; a row merely cut by the edge
// does not count. In a box of 50 with rows of 20, the third row reaches 60 and exceeds by 10, less
// than its height, so the answer is still no. A fourth reaches 80, exceeds by 30, and makes it
// true.
bool CScrollList::CanScrollDown() const {
  int32_t sum = 0;
  for (Position node = firstVisible; node; node = node->next) {
    const int32_t height = node->element->GetHeight();
    sum += height;
    if (sum >= visibleHeight && sum - visibleHeight >= height) return true;
  }
  return false;
}

// The height of the rows above the first visible one, divided by the height that does not fit.
// Content of 200 in a box of 100 with 50 scrolled away gives 0.5. Content that fits gives 0, which
// also avoids dividing by zero.
float CScrollList::GetScrollFraction() const {
  int32_t offset = 0;
  for (Position node = GetHeadNode(); node && node != firstVisible; node = node->next)
    offset += node->element->GetHeight();
  const int32_t range = GetContentHeight() - visibleHeight;
  return range <= 0 ? 0.0f : float(offset) / float(range);
}

void CScrollList::PlaceThumb() {
  const int32_t travel = track_.height - thumb_->GetHeight();
  // Only the free part of the track counts: with a track of 100 and a thumb of 20, a fraction of
  // 0.5 puts the thumb 40 below the track's top.
  thumb_->SetPosition(thumb_->GetX(), track_.top + int32_t(GetScrollFraction() * float(travel)));
}

// The order matters: the track is measured between the two arrows once they are placed, and
// PlaceThumb then reads the track. An arrow 20 wide at 100 gives a track x of 108, which
// CScrollTrack::Draw starts drawing at 100.
void CScrollList::PlaceScrollControls(int32_t rightEdge) {
  barX = rightEdge;
  up_->SetPosition(rightEdge - up_->GetWidth(), y);
  down_->SetPosition(rightEdge - down_->GetWidth(), y + visibleHeight - down_->GetHeight());
  thumb_->SetPosition(rightEdge - thumb_->GetWidth(), thumb_->GetY());
  track_.x = up_->GetX() + up_->GetWidth() / 2 - 2;
  track_.top = up_->GetY() + up_->GetHeight();
  track_.height = down_->GetY() - up_->GetY() - up_->GetHeight();
  PlaceThumb();
}

// Subtracts row heights until the offset turns negative. A boundary belongs to the row below it:
// with rows of 20, offset 19 finds the first row and 20 the second.
CScrollList::Position CScrollList::RowAtOffset(int32_t offset) const {
  for (Position node = GetHeadNode(); node; node = node->next) {
    offset -= node->element->GetHeight();
    if (offset < 0) return node;
  }
  return nullptr;
}

void CScrollList::ScrollUpOneLine() {
  if (CanScrollUp()) firstVisible = firstVisible->prev;
  PlaceThumb();
}

void CScrollList::ScrollDownOneLine() {
  if (CanScrollDown()) {
    firstVisible = firstVisible->next;
  } else {
    // Nothing lies wholly below: anchor the last rows at the bottom of the box.
    const int32_t offset = GetContentHeight() - visibleHeight;
    // Content of 80 in a box of 50 gives 30, which falls in the second row of 20. Content that
    // fits leaves the first visible row as it is.
    if (offset > 0)
      if (Position row = RowAtOffset(offset)) firstVisible = row;
  }
  PlaceThumb();
}

void CScrollList::PageOnTrack(int32_t pointerY) {
  // The thumb's place is read once, because each step below moves the thumb and could otherwise
  // turn the direction round midway.
  const int32_t thumbTop = thumb_->GetY();
  const int direction = pointerY < thumbTop ? -1 : pointerY > thumbTop + thumb_->GetHeight() ? 1 : 0;
  for (int32_t remaining = visibleHeight; remaining > 0;) {
    const Position before = firstVisible;
    if (direction < 0) ScrollUpOneLine();
    if (direction > 0) ScrollDownOneLine();
    // At either end the rows stop moving, and the rest of the page would change nothing.
    if (firstVisible == before || !firstVisible) break;
    // Each step is charged with the height of the new first row. A box of 50 with rows of 20 takes
    // three steps: 50, 30, 10, then below zero.
    remaining -= firstVisible->element->GetHeight();
  }
}

int CScrollList::DragThumb(uint32_t type, int32_t pointerY) {
  if (type == _CQZEVT_MOUSELBDOWN_) {
    // Keeping this distance stops the thumb from jumping to the pointer when the drag begins.
    dragOffset = thumb_->GetY() - pointerY;
    return 3;
  }
  const int32_t travel = track_.height - thumb_->GetHeight();
  // A track no taller than the thumb leaves it nowhere to go.
  if (type != _CQZEVT_MOUSELBHELD_ || travel <= 0) return 0;
  // With the track's top at 100, a travel of 80 and a thumb pressed 5 below its top, a pointer at
  // 145 gives 145 - 5 - 100 = 40, a fraction of 0.5. If 100 pixels of content do not fit, the row
  // at offset 50 comes first.
  const int32_t rel = std::clamp(pointerY + dragOffset - track_.top, 0, travel);
  const float fraction = float(rel) / float(travel);
  const int32_t offset = int32_t(float(GetContentHeight() - visibleHeight) * fraction);
  // At the top of the track too, so that the thumb and the rows always agree.
  if (offset >= 0)
    if (Position row = RowAtOffset(offset)) firstVisible = row;
  // Placed from the fraction and not through PlaceThumb, so that the thumb follows the pointer
  // smoothly instead of snapping to the row starts.
  thumb_->SetPosition(thumb_->GetX(), track_.top + int32_t(fraction * float(travel)));
  dragging = 1;
  return 3;
}

// Offers the event to the thumb, the arrows, the wheel and track, and last the rows. A non-zero
// answer from a control or a row ends the handling there.
int CScrollList::HandleEvent(CQZEvent& event) {
  // AddItem does not set the first visible row, and RemoveAll clears it, so a refilled list gets
  // its start here.
  if (!firstVisible) firstVisible = GetHeadNode();
  const uint32_t type = event.GetType();
  int32_t px = 0, py = 0;
  const bool pointed = InputEventPoint(event, px, py);
  if (type == _CQZEVT_MOUSELBUP_) {
    // Done before the rows are tried, so a release on a row selects that row and a release
    // elsewhere leaves nothing selected.
    if (clearOnRelease) selected = nullptr;
    thumb_->SetUp();
  }
  int answer = 0;
  if (Overflows()) {
    answer = thumb_->HandleEvent(event);
    if (thumb_->IsDown() && pointed) {
      if (const int dragged = DragThumb(type, py)) answer = dragged;
    }
    // The release that ends a drag is answered here; otherwise it would go on to the track and the
    // rows and could page the list or select a row.
    if (dragging && type == _CQZEVT_MOUSELBUP_) {
      dragging = 0;
      answer = 3;
    }
    if (answer) return answer;
    answer = up_->HandleEvent(event);
    // The scroll comes before the answer is returned, so a click that both fires the arrow and
    // gives an answer still moves the rows.
    if (up_->fired) ScrollUpOneLine();
    if (answer) return answer;
    answer = down_->HandleEvent(event);
    if (down_->fired) ScrollDownOneLine();
    if (answer) return answer;
    if (type == _CQZEVT_MOUSEWHEEL_ && pointed && HitTest(px, py)) {
      const auto notches = int32_t(static_cast<CInputEvent&>(event).GetData().flags);
      // The flags are read as a signed count: above zero scrolls up, anything else down, one row
      // per event whatever the size.
      if (notches > 0)
        ScrollUpOneLine();
      else
        ScrollDownOneLine();
      answer = 3;
    }
    if (type == _CQZEVT_MOUSELBUP_ && pointed && px - track_.x >= -4 && px - track_.x < 21 && py - track_.top >= 0 &&
        py - track_.top < track_.height)
      PageOnTrack(py);
  }

  const CInputPoint pointer = CInputTranslator::GetMousePosition();
  int32_t rowY = y;
  for (Position node = firstVisible; node && rowY < y + visibleHeight; node = node->next) {
    CTextWidget* row = node->element;
    // Rows are placed before they see the event, so their hit tests match the current scroll
    // position even if nothing has been drawn since it changed.
    row->SetPosition(x, rowY + rowOffset);
    if (const int rowAnswer = row->HandleEvent(event)) return rowAnswer;
    if (type == _CQZEVT_MOUSELBUP_ && pointed && row->HitTest(px, py)) {
      SetSelected(row);
      answer = 3;
    }
    if (type == _CQZEVT_TIMER_TICK_LOOP_) {
      // The flag is cleared and set anew on each tick, so it also moves on when rows scroll under
      // a pointer that stays still.
      row->ClearFlag();
      if (row->HitTest(pointer.x, pointer.y)) row->SetFlag(1);
    }
    rowY += row->GetHeight();
  }
  return answer;
}

int32_t CScrollList::Draw(int32_t layer) {
  if (Overflows()) {
    up_->Draw(layer);
    down_->Draw(layer);
    track_.Draw(target_);
    thumb_->Draw(layer);
  }
  // Parks all rows far outside first. Those above the first visible row stay there, so a search
  // from the head, such as RolloverText, does not find them at a place they held earlier.
  for (Position node = GetHeadNode(); node; node = node->next) node->element->SetPosition(-1000, -1000);
  int32_t rowY = y;
  for (Position node = firstVisible; node; node = node->next) {
    CTextWidget* row = node->element;
    row->SetPosition(x, rowY + rowOffset);
    row->clip = {x, y, x + width, y + visibleHeight};
    if (rowY < y + visibleHeight) row->Draw(layer);
    rowY += row->GetHeight();
  }
  return 0;
}

// Collects characters into a word and words into a line; endWord decides whether the word still
// fits and flush turns the line into a row. The font must be set, as it measures each word.
void CScrollList::Wrap(const char* text, bool scrolled) {
  std::string line, word;
  auto flush = [&] {
    // An empty line makes no row, so blank lines in the text vanish and a \r\n pair breaks only
    // once.
    if (!line.empty()) scrolled ? AddRowScrolled(line) : AddRow(line);
    line.clear();
  };
  auto endWord = [&] {
    // Reaching the width exactly already counts as too wide: in a width of 100, a line of 70 and a
    // word of 30 are parted. A single word wider than the box is not cut by pixels but stands in a
    // row of its own.
    if (font->GetTextWidth(line.c_str()) + font->GetTextWidth(word.c_str()) >= width) flush();
    if (line.size() + word.size() > MaxLine) flush();
    line += word;
    word.clear();
  };
  // The loop has no end condition because the terminator must pass through the body to put out the
  // last word and line. Null text is read as empty and adds nothing.
  for (const char* at = text ? text : "";; ++at) {
    const char c = *at;
    if (c == '\r' || c == '\n' || c == '\0') {
      endWord();
      flush();
      if (c == '\0') return;
      continue;
    }
    // A word as long as the buffer ends there; the rest makes the next word.
    if (word.size() == MaxLine) endWord();
    word += c;
    if (c == ' ') endWord();
  }
}

void CScrollList::AddRow(const std::string& line) {
  auto* row = new CTextLine(font, line.c_str(), width, colour, centre, shadow);
  // Taken after the row is built, since the row itself starts in the old colour. The new value
  // stays in the member, so a later AddText goes on with it.
  colour = font->GetColourAtEnd(line.c_str(), colour);
  row->target = target_;
  AddTail(row);
}

void CScrollList::AddRowScrolled(const std::string& line) {
  auto* row = new CTextLine(font, line.c_str(), width, colour, centre, true);
  row->target = target_;
  AddTail(row);
  // Moves down one row for the row just added. ScrollDownOneLine then moves on if rows still lie
  // wholly below, or else settles by the content height, and places the thumb.
  if (firstVisible && firstVisible->next) firstVisible = firstVisible->next;
  ScrollDownOneLine();
}

void CScrollList::AddTextWithColour(const char* text, uint16_t textColour) {
  colour = textColour;
  Wrap(text, false);
  firstVisible = GetHeadNode();
}

void CScrollList::AddTextScrolled(const char* text, uint16_t textColour) {
  colour = textColour;
  Wrap(text, true);
  // A negative topRows is raised to 0 before the cast; as an unsigned number it would be huge and
  // hold the list at its first row.
  if (Count() <= uint32_t(std::max(topRows, 0))) firstVisible = GetHeadNode();
}

void CScrollList::AddItem(const char* text, uint32_t value, bool enabled, const CObjectId& object) {
  auto* item = new CItemLine(font, text, width, value, object);
  item->enabled = enabled;
  item->target = target_;
  AddTail(item);
}

std::string CCharacterScrollList::RolloverText(int32_t px, int32_t py) {
  for (Position node = GetHeadNode(); node; node = node->next)
    if (node->element->HitTest(px, py)) {
      // The first row hit ends the search, even if it is not a character label and so has no text
      // to give.
      auto* label = dynamic_cast<CCharacterLabel*>(node->element);
      return label ? label->RolloverText(px, py) : std::string();
    }
  return {};
}

std::string CCharacterScrollList::SecondRolloverText(int32_t, int32_t) { return {}; }

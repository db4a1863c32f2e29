/*
 * Breaks text into lines by glyph width and shows a window of them, beginning at firstLine, below
 * an optional title. AddText builds the lines and AddLine stores them and turns the bar on once
 * they outnumber the visible ones. Draw works in the target's coordinates, while HandleEvent adds
 * the owner's offset, so each places the bar's parts anew before using them. A drag takes two
 * events: one records dragY, and the next turns it into firstLine.
 */
#include "gfx/scroll_text_view.h"

#include <algorithm>
#include <cstring>

#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "gfx/cached_image.h"
#include "gfx/control.h"
#include "gfx/font.h"
#include "gfx/handler_chain.h"
#include "gfx/image_lock.h"
#include "gfx/imagebase.h"
#include "gfx/text_widgets.h"

namespace {

int32_t GlyphWidth(const CFont* font, uint8_t c) {
  if (!font) return 0;
  const CFontGlyph* glyph = font->GetGlyph(c);
  // A character without a glyph takes the width of the font's picture.
  return glyph ? glyph->width : font->GetPictureWidth();
}

int32_t MeasureWord(const CFont* font, const std::string& word) {
  int32_t width = 0;
  for (size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if (c == '%' || c == char(CFont::Section)) {
      // Together with the loop's own step this passes four characters: in "%777ab" only a and b
      // are measured.
      i += 3;  // a marker and its three characters take no room
      continue;
    }
    width += GlyphWidth(font, uint8_t(c));
  }
  return width;
}

std::unique_ptr<CControl> MakePart(const char* picture) {
  // A null picture gives a null part, which is why the methods test the parts before using them.
  if (!picture) return nullptr;
  auto control = std::make_unique<CControl>(picture, 0, CControl::NoHotkey);
  if (CCachedImage* image = control->GetImage()) image->SetHasColourKeyPixels(true);
  return control;
}

}  // namespace

CScrollTextView::CScrollTextView(int32_t x, int32_t y, int32_t width, int32_t visibleLines, const char* title,
                                 CFont* titleFont, CFont* textFont, const char* bottomArrow, const char* topArrow,
                                 bool addToChain)
    : y(y), width(width), titleFont(titleFont), textFont(textFont), visibleLines(std::max(visibleLines, 1)) {
  if (title) title_ = std::string("%777") + title;
  lineHeight = textFont ? textFont->GetHeight() : 0;
  left = x;
  top = y + lineHeight;
  right = x + width;
  // The member is named explicitly because the parameter of the same name has not been raised to
  // at least 1. With y 100, a line height of 12 and 5 lines, top is 112 and bottom 170.
  bottom = y + lineHeight * this->visibleLines + 10;
  lines_.emplace_back();
  down_ = MakePart(bottomArrow);
  up_ = MakePart(topArrow);
  thumb_ = MakePart(ThumbPicture);
  SetTarget(GetFrameImage());
  if (addToChain && g_handlerChain) {
    g_handlerChain->Insert(this, ChainPriority, 0);
    inChain_ = true;
  }
}

CScrollTextView::~CScrollTextView() {
  // The chain was given a plain pointer to this view, so it must be taken out before the object
  // goes. A view that never joined skips this.
  if (inChain_ && g_handlerChain) g_handlerChain->Remove(this);
}

void CScrollTextView::SetTarget(CImageBase* image) {
  target = image;
  for (CControl* part : {up_.get(), down_.get(), thumb_.get()})
    if (part) part->SetTarget(image);
}

void CScrollTextView::SetOffset(int32_t x, int32_t y) {
  offsetX = x;
  offsetY = y;
}

int32_t CScrollTextView::TitleHeight() const { return titleFont ? titleFont->GetHeight() : 0; }

void CScrollTextView::AddLine(const std::string& line) {
  if (!filled_) {
    lines_.front() = line;
    filled_ = true;
    return;
  }
  lines_.push_back(line);
  // Without both arrows there is no bar to show.
  if (GetLineCount() == visibleLines + 1 && up_ && down_) barShown = 1;
  if (GetLineCount() > visibleLines) firstLine = GetLineCount() - visibleLines;
}

// The count in lineWidth covers both the finished words in the line and the word still being read,
// as each character is added when it arrives. Every new line starts again with the colour code.
void CScrollTextView::AddText(const char* text, const char* colourCode, bool keepScroll) {
  const std::string code = colourCode ? std::string(colourCode, strnlen(colourCode, 15)) : std::string();
  // Room for the colour code, a word and its space in one line buffer.
  const size_t wordLimit = MaxLine > code.size() + 1 ? MaxLine - code.size() - 1 : 1;
  std::string line = code, word;
  int32_t lineWidth = 0, words = 0;
  auto newLine = [&] {
    AddLine(line);
    line = code;
    lineWidth = 0;
    words = 0;
  };
  // A word at the buffer's limit goes out as a line of its own.
  auto bound = [&](size_t adding) {
    if (word.size() + adding <= wordLimit) return;
    if (words > 0) newLine();
    line += word;
    newLine();
    word.clear();
  };
  const size_t length = text ? std::strlen(text) : 0;
  for (size_t i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == ' ') {
      // This guards the length in characters, not the width. A space never wraps a line by itself;
      // its width counts, and the next character finds the line too wide.
      if (line.size() + word.size() + 1 > MaxLine) newLine();
      line += word;
      line += ' ';
      word.clear();
      lineWidth += GlyphWidth(textFont, ' ');
      ++words;
    } else if (c == '\n' || c == '\r' || (c == '\\' && i + 1 < length && text[i + 1] == 'n')) {
      // Steps over the n of a written-out \n. Unlike in CScrollList, blank lines are kept, as
      // lines holding just the colour code.
      if (c == '\\') ++i;
      if (line.size() + word.size() > MaxLine) newLine();
      line += word;
      word.clear();
      newLine();
    } else if (c == '%' || c == char(CFont::Section) || c == '\\') {
      // A marker and its three characters take no room; an escape is dropped and the character after it
      // goes the same way.
      const size_t start = c == '\\' ? i + 1 : i;
      // For "%123ab" the marker spans 0 to 4 and i becomes 3, so the loop goes on at a. A marker
      // cut short by the end of the text takes what is left.
      const size_t end = std::min(start + 4, length);
      bound(end - start);
      word.append(text + start, end - start);
      i = end - 1;
    } else {
      bound(1);
      word += c;
      lineWidth += GlyphWidth(textFont, uint8_t(c));
      if (lineWidth <= width) continue;
      if (words > 0) {
        newLine();
        // The unfinished word moves to the new line, whose width newLine has just set to 0, so it
        // is measured again. With letters and spaces of 10 in a width of 60, "abc defg" overflows
        // at f: "abc " goes out and "def" starts the next line at 30.
        lineWidth = MeasureWord(textFont, word);
      } else {
        // One word longer than the line: cut before the character that overflows.
        word.pop_back();
        line += word;
        newLine();
        word.assign(1, c);
        lineWidth = GlyphWidth(textFont, uint8_t(c));
      }
    }
  }
  if (!word.empty()) {
    if (line.size() + word.size() + 1 > MaxLine) newLine();
    line += word;
    line += ' ';
  }
  // With a colour code the line is never empty here, so text ending in a line break gets one more
  // line holding only the code. Without a code nothing is added.
  if (!line.empty()) AddLine(line);
  if (!keepScroll) firstLine = 0;
}

int32_t CScrollTextView::Draw(int32_t) {
  if (!target) return 0;
  CImageLock lock(*target);
  if (barShown && up_ && down_ && thumb_) {
    const int32_t upY = top + TitleHeight();
    const int32_t upHeight = up_->GetHeight();
    const int32_t downY = bottom + 8;
    const int32_t column = right + up_->GetWidth() / 2 - 2;
    const uint16_t colours[4] = {FormColour(0xFFFF, 0x7FFF), FormColour(0x4A69, 0x2529), FormColour(0xA514, 0x5294),
                                 FormColour(0x2104, 0x1084)};
    // Paints a groove four pixels wide from below the up arrow to the top of the down arrow,
    // clipped to the target. It is drawn before the parts, so that the thumb lies over it.
    if (uint8_t* pixels = lock.Pixels())
      for (int32_t row = std::max(upY + upHeight, 0); row <= std::min(downY, target->GetHeight() - 1); ++row)
        for (int32_t k = 0; k < 4; ++k)
          if (column + k >= 0 && column + k < target->GetWidth())
            reinterpret_cast<uint16_t*>(pixels + ptrdiff_t(row) * target->GetPitch())[column + k] = colours[k];
    const int32_t track = downY - upY - upHeight;
    up_->SetPosition(right, upY);
    down_->SetPosition(right, downY);
    // At least 1, since the thumb's place is divided by it.
    const int32_t range = std::max(GetLineCount() - visibleLines, 1);
    thumb_->SetPosition(right, upY + upHeight / 2 + firstLine * track / range);
    for (CControl* part : {up_.get(), down_.get(), thumb_.get()}) {
      // The positions just set are already in the target's coordinates, so no parent offset may be
      // left on the parts.
      part->parentX = part->parentY = 0;
      part->Draw(0);
    }
  }
  const uint16_t white = FormColour(0xFFFF, 0x7FFF);
  if (!title_.empty() && titleFont) {
    const std::string shown = "%000" + title_;
    if (centreTitleOnTarget)
      titleFont->DrawTextCentred(shown.c_str(), target->GetWidth() / 2, top, target, white);
    else if (centreTitle)
      titleFont->DrawTextCentred(shown.c_str(), (left + right) / 2, top, target, white);
    else
      titleFont->DrawText(shown.c_str(), left, top, target, white);
  }
  if (!textFont) return 0;
  for (int32_t i = 0; i < visibleLines && firstLine + i < GetLineCount(); ++i) {
    const std::string shown = "%333" + lines_[size_t(firstLine + i)];
    textFont->DrawText(shown.c_str(), left, top + TitleHeight() + 10 + i * lineHeight, target, white);
  }
  return 0;
}

int CScrollTextView::HandleEvent(CQZEvent& event) {
  const uint32_t type = event.GetType();
  int32_t px = 0, py = 0;
  const bool pointed = InputEventPoint(event, px, py);
  const bool bar = barShown && up_ && down_ && thumb_;
  if (bar) {
    const int32_t upY = top + TitleHeight() + offsetY;
    const int32_t downY = bottom + 8 + offsetY;
    const int32_t upHeight = up_->GetHeight();
    up_->SetPosition(right + offsetX, upY);
    down_->SetPosition(right + offsetX, downY);
    trackLength = downY - upY - upHeight;
    const int32_t range = std::max(GetLineCount() - visibleLines, 1);
    const int64_t step = int64_t(trackLength) * 65536 / range;
    if (dragging) {
      int32_t chosen = 0;
      for (int32_t i = 0; i <= MaxFirstLine(); ++i)
        if ((i * step) / 65536 + upY + upHeight / 2 <= dragY) chosen = i;
      firstLine = chosen;
    }
    // Placed before the parts see the event, so that a press is tested against the thumb's current
    // place.
    thumb_->SetPosition(right + offsetX, int32_t(upY + upHeight / 2 + (firstLine * step) / 65536));
    for (CControl* part : {up_.get(), down_.get(), thumb_.get()}) part->HandleEvent(event);
    const int32_t upX = right + offsetX;
    const int32_t upWidth = up_->GetWidth();
    if (type == _CQZEVT_MOUSELBDOWN_ && pointed) {
      if (thumb_->IsDown()) {
        // A press on the thumb only notes where it was gripped; the drag starts with the first
        // held event.
        grabOffset = py - thumb_->GetY();
        return 3;
      }
      // Only the middle half of the column counts as track: for an arrow 16 wide, from 4 to 12.
      // Such a press starts a drag at once, so the next event brings the thumb to the pointer.
      if (px >= upX + upWidth / 4 && px <= upX + upWidth * 3 / 4 && py >= upY + upHeight && py <= downY) {
        dragging = 1;
        dragY = py;
        return 3;
      }
    }
  }
  if (type == _CQZEVT_MOUSEWHEEL_ && pointed && px > left + offsetX && px < right + offsetX && py > top + offsetY &&
      py < bottom + offsetY) {
    const auto* input = dynamic_cast<const CInputEvent*>(&event);
    const int32_t notches = input ? int32_t(input->GetData().flags) : 0;
    firstLine = std::clamp(firstLine - notches, 0, MaxFirstLine());
    return 3;
  }
  if (bar && type == _CQZEVT_MOUSELBHELD_ && thumb_->IsDown() && pointed) {
    up_->SetUp();
    down_->SetUp();
    const int32_t upY = top + TitleHeight() + offsetY;
    const int32_t low = upY + up_->GetHeight() / 2;
    // A thumb at 100 gripped at 104 has a grip of 4, so a pointer at 150 asks for 146. The track
    // length is kept from going negative because std::clamp needs its lower bound not to exceed
    // the upper one.
    dragY = std::clamp(py - grabOffset, low, low + std::max(trackLength, 0));
    dragging = 1;
    return 3;
  }
  // Any key release ends a drag as well, not just the mouse button.
  if (type == _CQZEVT_MOUSELBUP_ || type == _CQZEVT_KEYUP_) {
    dragging = 0;
    if (thumb_) thumb_->SetUp();
  }
  if (bar && up_->fired) {
    firstLine = std::max(firstLine - 1, 0);
    // Without this the next event would work firstLine out from the old dragY again and undo the
    // step.
    dragging = 0;
  }
  if (bar && down_->fired) {
    firstLine = std::min(firstLine + 1, MaxFirstLine());
    dragging = 0;
  }
  return 0;
}

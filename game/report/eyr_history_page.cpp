/*
 * Keeps scrolling text that is appended from strings or from a save, and writes it back row by
 * row. The page owns a list that may be absent, so drawing, events and saving test for it, while
 * the appending paths make it first. The list remembers which rows it drew last and AppendText
 * parks new rows off the screen, so rows outside the box are out of sight without a walk over the
 * whole list.
 */
#include "report/eyr_history_page.h"

#include <algorithm>

#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "gfx/draw_image.h"
#include "gfx/input_translator.h"
#include "gfx/scroll_list.h"
#include "gfx/text_widgets.h"

namespace {

// The lines of a text page. A history runs to tens of thousands of lines, which are only ever appended:
// drawing touches the rows in the box and those it drew last time, not every row of the list.
class CEyrTextLines : public CScrollList {
public:
  CEyrTextLines() : CScrollList(CEyrTextPage::ListWidth, CEyrTextPage::ListHeight, true, 0) {}

  // drawnFirst_ points into the list, so it is forgotten along with the nodes; the next Draw would
  // otherwise follow a node that is gone.
  void RemoveAll() override {
    CScrollList::RemoveAll();
    drawnFirst_ = nullptr;
    drawnCount_ = 0;
  }
  // The node removed may be among those drawn last, so the whole range is forgotten rather than
  // checked.
  bool RemoveNode(Iterator position) override {
    drawnFirst_ = nullptr;
    drawnCount_ = 0;
    return CScrollList::RemoveNode(position);
  }

  int32_t Draw(int32_t layer) override {
    if (CanScrollUp() || CanScrollDown()) {
      GetUpArrow()->Draw(layer);
      GetDownArrow()->Draw(layer);
      GetTrack().Draw(GetTarget());
      GetThumb()->Draw(layer);
    }
    // Rows out of the box stand off the screen, as the list's own drawing leaves them.
    Position node = drawnFirst_;
    // Has to run before drawnFirst_ moves on, as it follows the range of the previous draw.
    for (size_t i = 0; node && i < drawnCount_; ++i, node = node->next) node->element->SetPosition(-1000, -1000);
    drawnFirst_ = GetFirstVisible();
    drawnCount_ = 0;
    int32_t rowY = y;
    // A row that starts inside the box is drawn and clipped at its edge: a box 100 high with rows
    // of 16 takes seven, the last from 96 to 112.
    for (node = drawnFirst_; node && rowY < y + visibleHeight; node = node->next, ++drawnCount_) {
      CTextWidget* row = node->element;
      row->SetPosition(x, rowY + rowOffset);
      row->clip = {x, y, x + width, y + visibleHeight};
      row->Draw(layer);
      rowY += row->GetHeight();
    }
    return 0;
  }

private:
  Position drawnFirst_ = nullptr;
  size_t drawnCount_ = 0;
};

// The text wrapped onto new rows at the end, which wait off the screen until they are drawn.
void AppendText(CScrollList& lines, const char* text) {
  const uint32_t before = lines.Count();
  lines.AddText(text);
  // Walks back from the tail over just the new rows: a count going from 1000 to 1003 moves three.
  auto* node = lines.GetTailNode();
  for (uint32_t n = lines.Count(); node && n > before; --n, node = node->prev) node->element->SetPosition(-1000, -1000);
}

}  // namespace

CEyrTextPage::CEyrTextPage(const char* title) : CEyrPageBase(title) {}

CEyrTextPage::~CEyrTextPage() = default;

std::unique_ptr<CScrollList> CEyrTextPage::MakeLines() {
  std::unique_ptr<CScrollList> lines = std::make_unique<CEyrTextLines>();
  lines->colour = FormColour(0xFFFF, 0x7FFF);
  return lines;
}

// Lines held before are dropped, so text meant to be seen has to be added after this call.
void CEyrTextPage::Show() { lines_ = MakeLines(); }

int CEyrTextPage::HandleEvent(CQZEvent& event) {
  if (!lines_ || lines_->IsEmpty()) return 0;
  if (event.GetType() == _CQZEVT_KEYUP_) {
    const auto* input = dynamic_cast<const CInputEvent*>(&event);
    const int32_t key = input ? int32_t(input->GetData().key) : 0;
    if (key == KEY_PAGE_UP || key == KEY_PAGE_DOWN) {
      for (int i = 0; i < PageKeyLines; ++i)
        key == KEY_PAGE_UP ? lines_->ScrollUpOneLine() : lines_->ScrollDownOneLine();
      return 3;
    }
  }
  return lines_->HandleEvent(event);
}

int32_t CEyrTextPage::Draw(int32_t layer) {
  CEyrPageBase::Draw(layer);
  if (lines_ && !lines_->IsEmpty()) {
    lines_->SetPosition(GetLeft(), GetTop());
    lines_->Draw(layer);
  }
  return 0;
}

CSaveNode* CEyrTextPage::Write() {
  auto* block = new CSaveBlockNode;
  if (!lines_) return block;
  for (auto* node = lines_->GetHeadNode(); node; node = node->next) {
    auto* line = dynamic_cast<CTextLine*>(node->element);
    if (!line) continue;
    // Changed in the live rows, not in copies, so the text on screen loses its double quotes too.
    for (std::string* text : {&line->fullText, &line->shownText}) std::replace(text->begin(), text->end(), '"', '\'');
    block->AddChild(new CSavePairNode(KW_NAME, new CSaveStringNode(line->fullText.c_str())));
  }
  return block;
}

int CEyrTextPage::ReadField(CParser& parser) {
  for (;;) {
    const int statement = parser.ReadStatement();
    if (statement == STATEMENT_READ) {
      if (parser.lhs.id != KW_NAME) {
        parser.ReportError("unknown lhs in eyr history");
        return -2;
      }
      if (parser.rhs.id == TOKEN_OPEN_BRACE) {
        if (!parser.SkipValueBlock()) return 0;
        continue;
      }
      // A save can be read into a page that was not shown yet and so has no list.
      if (!lines_) lines_ = MakeLines();
      AppendText(*lines_, parser.rhs.text);
      continue;
    }
    const int end = parser.EndOfBlock(statement);
    if (end <= 0) return 0;
  }
}

CEyrHistoryPage::CEyrHistoryPage() : CEyrTextPage(TextDatabase().GetText("EYRHISTORY")) {
  // Made at once, so lines can be added or read without a Show.
  lines_ = MakeLines();
  pageNumber = PageNumber;
}

CEyrHistoryPage::~CEyrHistoryPage() = default;

void CEyrHistoryPage::AddLine(const char* text) {
  if (!lines_) lines_ = MakeLines();
  AppendText(*lines_, text ? text : "");
}

#include "report/eyr_history_page.h"

#include <algorithm>

#include "core/keyword_ids.h"
#include "core/parser.h"
#include "core/save_node.h"
#include "core/text_database.h"
#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "gfx/input_translator.h"
#include "gfx/scroll_list.h"
#include "gfx/text_widgets.h"

CEyrTextPage::CEyrTextPage(const char* title) : CEyrPageBase(title) {}

CEyrTextPage::~CEyrTextPage() = default;

std::unique_ptr<CScrollList> CEyrTextPage::MakeLines() {
  auto lines = std::make_unique<CScrollList>(ListWidth, ListHeight, true, 0);
  lines->colour = FormColour(0xFFFF, 0x7FFF);
  return lines;
}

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
      if (!lines_) lines_ = MakeLines();
      lines_->AddText(parser.rhs.text);
      continue;
    }
    const int end = parser.EndOfBlock(statement);
    if (end <= 0) return 0;
  }
}

CEyrHistoryPage::CEyrHistoryPage() : CEyrTextPage(TextDatabase().GetText("EYRHISTORY")) {
  lines_ = MakeLines();
  pageNumber = PageNumber;
}

CEyrHistoryPage::~CEyrHistoryPage() = default;

void CEyrHistoryPage::AddLine(const char* text) {
  if (!lines_) lines_ = MakeLines();
  lines_->AddText(text ? text : "");
}

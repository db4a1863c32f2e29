/*
 * Lays out, fills, sorts and draws report tables in which headers, rows, totals and frame share
 * one array of column edges. Columns come first, since each one extends the edges and the page
 * width from which the table is centred. A fill appends rows and ends with FinishFill, which sorts
 * them, builds the totals and finds the row that Hide noted before deleting the old ones. A mouse
 * or key event is offered to the headers first, then tested for the page keys, and otherwise
 * passed to the list.
 */
#include "report/eyr_page.h"

#include <strings.h>
#include <algorithm>
#include <cstdio>

#include "core/text_database.h"
#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "gfx/cached_image.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/input_translator.h"
#include "gfx/palette.h"
#include "gfx/scroll_list.h"
#include "map/improvement.h"

// CEyrPage::Draw clears this before the list is drawn, so the first row drawn is unshaded however
// far the list is scrolled. Each row flips it in turn, and the totals row carries on the
// alternation.
bool g_eyrRowShading = false;

namespace {

CDrawImage* EyrFrame() { return CDisplayManager::GetFrameImage(); }

void ShadeStrip(const CRect& strip) {
  if (CDrawImage* frame = EyrFrame()) frame->ShadeRect({strip.left + 2, strip.top + 1, strip.right, strip.bottom}, 6);
}

// Null becomes an empty text. The cut to 255 characters is the same limit as that of the page
// title.
void CopyCut(std::string& to, const char* from) {
  to = from ? from : "";
  if (to.size() > CEyrPageBase::TitleSize - 1) to.resize(CEyrPageBase::TitleSize - 1);
}

}  // namespace

// --- Page base ---

CEyrPageBase::CEyrPageBase(const char* title) { std::snprintf(title_, TitleSize, "%s", title ? title : ""); }

CEyrPageBase::~CEyrPageBase() = default;

void CEyrPageBase::SetPosition(int32_t x, int32_t y) {
  centreX = x;
  top = y;
}

// Title and number stay centred at x 512 whatever SetPosition has stored; only the table follows
// centreX.
int32_t CEyrPageBase::Draw(int32_t) {
  CFont* font = CFontRegistry::GetFont(TitleFont);
  CDrawImage* frame = EyrFrame();
  if (!frame) return 0;
  font->DrawTextCentred(title_, 512, 25, frame, White());
  char number[16];
  std::snprintf(number, sizeof number, "%d", int(pageNumber + 1));
  font->DrawTextCentred(number, 512, 710, frame, White());
  return 0;
}

// --- Rows ---

CEyrRow::CEyrRow(size_t capacity, CFont* rowFont, CEyrPage* owner) : cells(capacity), font(rowFont), page(owner) {
  CTextWidget::target = EyrFrame();
}

CEyrRow::~CEyrRow() = default;

int32_t CEyrRow::GetWidth() { return page ? page->GetWidth() : 0; }

// Walks the cells along the page's edges and leaves out cells beyond the page's last column.
// Without a font the widgets and symbols are still drawn, only the texts are missing.
int32_t CEyrRow::Draw(int32_t layer) {
  CDrawImage* frame = EyrFrame();
  if (!frame || !page) return 0;
  if (g_eyrRowShading) frame->ShadeRect({x + 4, y + 2, x + 1 + page->GetWidth(), y + Height + 2}, 6);
  g_eyrRowShading = !g_eyrRowShading;
  const size_t columns = page->GetColumnCount();
  // The loop position is kept in the cell array instead of a local variable. After a full pass it
  // holds the number of cells drawn.
  for (cells.drawCursor = 0; cells.drawCursor < cells.Count() && cells.drawCursor < columns; ++cells.drawCursor) {
    const size_t i = cells.drawCursor;
    CEyrCell& cell = *cells.At(i);
    const int32_t left = page->GetEdge(i), right = page->GetEdge(i + 1);
    // This has to come before the widget, the symbol and the text are read, so that a cell can
    // still change them for this draw.
    cell.PrepareDraw();
    // The widget's width, by which the text moves right; it stays 0 in a cell without one.
    int32_t o = 0;
    CDrawable* widget = cell.GetWidget();
    if (widget) {
      widget->SetPosition(x + 4 + left, y + 2);
      widget->Draw(layer);
      o = widget->GetWidth();
    }
    if (cell.IsSymbol()) {
      CGraphicElement& strip = page->GetSymbolStrip();
      strip.SetFrame(cell.GetSymbolIndex());
      // Centres the symbol in its column and on the line y + 12. With edges 100 and 160 and a
      // symbol 20 wide and 16 high, it lands at x + 120, y + 4.
      strip.SetPosition(x + left + (right - left) / 2 - strip.GetWidth() / 2, y + 12 - strip.GetHeight() / 2);
      strip.Draw(layer);
    }
    if (!font) continue;
    if (!cell.IsNumeric()) {
      // Only the right side matters here: the text starts inside the column, and the clip ends 3
      // pixels before the next one so that a long name does not run into it. Numbers are drawn
      // without a clip.
      const CRect clipRect{x, y, x + right - 3, y + Height + 8};
      font->DrawText(cell.GetText(), x + left + 5 + o, y + 6, frame, White(), &clipRect);
    } else if (widget) {
      // Beside a widget the number is set to the left, after the widget, because centring would
      // ignore the space the widget takes.
      font->DrawText(cell.GetText(), x + left + 3 + o, y + 5, frame, White());
    } else {
      font->DrawTextCentred(cell.GetText(), x + (left + right) / 2, y + 5, frame, White());
    }
  }
  return 0;
}

// --- Headers ---

CEyrColumnHeader::CEyrColumnHeader(const char* label, int32_t columnWidth, CFont* font, uint32_t column)
    : CControl(16 * (columnWidth / 4) + 24, (font ? font->GetHeight() : 0) + 8, 16) {
  // The id is what ties a header to its column: GetHeader, PlaceHeaders and the label lookup in
  // GetHintText use it as the column index.
  id = column;
  // The label leaves most of the picture clear; the whole header takes the pointer.
  wholeRectangleHits = 1;
  SetFrameCount(4);
  CCachedImage* picture = GetImage();
  if (picture && font) {
    // The constructor asks for four frames in one picture, each the column width rounded down to a
    // multiple of 4, plus 6. A column of 50 gives 16 * 12 + 24 = 216, so 54 for each frame.
    const int32_t frameWidth = picture->GetWidth() / 4;
    const int32_t y = std::max(0, (picture->GetHeight() - font->GetHeight()) / 2);
    static const char* const escapes[4] = {"%777", "%067", "%067", "%555"};
    for (int k = 0; k < 4; ++k) {
      char text[CEyrPageBase::TitleSize];
      // The four characters of the escape count towards the buffer, so a very long label is cut a
      // little earlier than a title.
      std::snprintf(text, sizeof text, "%s%s", escapes[k], label ? label : "");
      font->DrawText(text, k * frameWidth + 11, y, picture, White());
    }
    // The picture starts as the green key; the shaded strip shows through it around the label.
    picture->SetHasColourKeyPixels(true);
  }
  Reset();
}

CEyrColumnHeader::CEyrColumnHeader(CGraphicElement& strip, int32_t frame, int32_t columnWidth, uint32_t column)
    : CControl(16 * (columnWidth / 4) + 24, 32, 16) {
  id = column;
  wholeRectangleHits = 1;
  SetFrameCount(4);
  CCachedImage* picture = GetImage();
  if (picture) {
    const int32_t frameWidth = picture->GetWidth() / 4;
    // The strip belongs to the page and is only borrowed to paint this picture. Target and shade
    // are put back afterwards; frame and position are not, so each user has to set its own, as
    // CEyrRow::Draw does.
    CImageBase* old = strip.GetTarget();
    const int32_t oldShade = strip.shade;
    strip.SetTarget(picture);
    strip.SetFrame(frame);
    for (int k = 0; k < 4; ++k) {
      strip.shade = k == 0 ? 0 : 2;
      // For a column of 30 the picture is 136 wide and a frame 34, so a symbol 20 wide goes to x
      // 7, 41, 75 and 109.
      strip.SetPosition(k * frameWidth + (frameWidth - strip.GetWidth()) / 2, 0);
      strip.Draw(0);
    }
    strip.shade = oldShade;
    strip.SetTarget(old);
    picture->SetHasColourKeyPixels(true);
  }
  Reset();
}

int32_t CEyrHeaderGroup::Draw(int32_t layer) {
  // The shading goes down first, because the header pictures are drawn over it with their key
  // pixels left clear.
  ShadeStrip(strip);
  buttons.Draw(layer);
  return 0;
}

// --- Table page ---

const char* const CEyrPage::TabletFiles[11] = {
    "gfx\\interface\\eyr\\eyr_tablet_uleft.bmp",   "gfx\\interface\\eyr\\eyr_tablet_ucent.bmp",
    "gfx\\interface\\eyr\\eyr_tablet_uright.bmp",  "gfx\\interface\\eyr\\eyr_tablet_lleft.bmp",
    "gfx\\interface\\eyr\\eyr_tablet_lcenter.bmp", "gfx\\interface\\eyr\\eyr_tablet_lright.bmp",
    "gfx\\interface\\eyr\\eyr_tablet_mleft.bmp",   "gfx\\interface\\eyr\\eyr_tablet_mright.bmp",
    "gfx\\interface\\eyr\\eyr_tablet_linev.bmp",   "gfx\\interface\\eyr\\eyr_tablet_lineh.bmp",
    "gfx\\interface\\eyr\\eyr_tablet_center.bmp",
};

// A new page has no columns and a width of 0. Columns can be added only after this constructor,
// since AddColumn measures labels with the header font set here and AddSymbolColumn paints from
// the symbol strip.
CEyrPage::CEyrPage(const char* title, int32_t height)
    : CEyrPageBase(title),
      tableHeight(height),
      rows_(std::make_unique<CScrollList>(ListWidth, height, true, 0)),
      symbols_(std::make_unique<CGraphicElement>(SymbolStrip)) {
  symbols_->SetFrameCount(SymbolFrames);
  symbols_->SetPalette(::GetPalette(SymbolPalette));
  for (int i = 0; i < 11; ++i) tablet_[i] = std::make_unique<CGraphicElement>(TabletFiles[i]);
  headers_.font = CFontRegistry::GetFont(HeaderFont);
}

// Rows are released into the list as plain pointers, so they are deleted here while the list still
// exists.
CEyrPage::~CEyrPage() { DropRows(); }

// The row keeps a plain pointer to this page for its edges and width, so it must not outlive the
// page.
std::unique_ptr<CEyrRow> CEyrPage::MakeRow(size_t capacity) {
  return std::make_unique<CEyrRow>(capacity, CFontRegistry::GetFont(CEyrRow::FontFile), this);
}

void CEyrPage::AppendRow(std::unique_ptr<CEyrRow> row) {
  if (!row) return;
  // The row was built with the frame as its target; inside the list it takes the list's own.
  row->CTextWidget::target = rows_->GetTarget();
  rows_->AddTail(row.release());
  // Makes the first row of an empty list visible. Later rows leave the scroll position alone.
  if (!rows_->GetFirstVisible()) rows_->ScrollToTop();
}

std::vector<CEyrRow*> CEyrPage::GetRowList() const {
  std::vector<CEyrRow*> list;
  list.reserve(rows_->Count());
  // The cast is unchecked: whatever is put in through GetRows must also be a CEyrRow.
  for (auto* node = rows_->GetHeadNode(); node; node = node->next) list.push_back(static_cast<CEyrRow*>(node->element));
  return list;
}

CEyrColumnHeader* CEyrPage::GetHeader(size_t column) const {
  for (auto* node = headers_.buttons.GetHeadNode(); node; node = node->next)
    if (auto* header = dynamic_cast<CEyrColumnHeader*>(node->element); header && header->id == column) return header;
  return nullptr;
}

void CEyrPage::AddHeader(std::unique_ptr<CEyrColumnHeader> header, const char* label, const char* hint, int32_t w,
                         int32_t stripTop) {
  // Column i needs edges i and i + 1, and the array has MaxColumns + 1 entries, so a 128th column
  // would write past its end. The refused header is deleted with its pointer.
  if (columns_ >= size_t(MaxColumns)) return;
  if (hint) header->hint = hint;
  header->SetTarget(EyrFrame());
  headers_.buttons.Add(header.release());
  std::string text;
  CopyCut(text, label);
  headers_.labels.push_back(text);
  // Widths of 50 and 80 give the edges 0, 50 and 130, and a page width of 130.
  edges_[columns_ + 1] = edges_[columns_] + w;
  ++columns_;
  width = edges_[columns_];
  // Runs after the count and width are updated, since it skips ids beyond the count. The earlier
  // headers move too, because the table is centred: with widths 50 and then 80 the left side goes
  // from 512 - 25 = 487 to 512 - 65 = 447.
  PlaceHeaders(stripTop);
}

// Called only when a column is added, so the page's position has to be set before its columns. The
// rows, in contrast, are placed again at each draw and event.
void CEyrPage::PlaceHeaders(int32_t stripTop) {
  const int32_t left = GetLeft(), topY = GetTop();
  for (auto* node = headers_.buttons.GetHeadNode(); node; node = node->next) {
    auto* header = dynamic_cast<CEyrColumnHeader*>(node->element);
    if (!header || header->id >= columns_) continue;
    const size_t i = header->id;
    header->SetPosition((edges_[i] + edges_[i + 1]) / 2 - header->GetWidth() / 2 + left, topY + 2);
  }
  // One strip spans the whole table, so the column added last decides its top: one pixel lower for
  // a text column than for a symbol column.
  headers_.strip = {left + edges_[0] + 1, stripTop, left + width, topY + 32};
}

void CEyrPage::AddColumn(const char* label, int32_t minimumWidth, const char* hint) {
  CFont* font = headers_.font;
  const int32_t labelWidth = font ? font->GetTextWidth(label ? label : "") : 0;
  int32_t w = minimumWidth;
  // The margin of 12 is part of the test: a label of 60 with a minimum of 65 gives 72, while a
  // minimum of 100 stays 100.
  if (w <= 0 || w < labelWidth + 12) w = labelWidth + 12;
  AddHeader(std::make_unique<CEyrColumnHeader>(label, w, font, uint32_t(columns_)), label, hint, w, GetTop() + 1);
}

void CEyrPage::AddSymbolColumn(int32_t frame, int32_t columnWidth, const char* hint) {
  symbols_->SetFrame(frame);
  const int32_t w = columnWidth == 0 ? symbols_->GetWidth() : columnWidth;
  // Symbol frames count from 1 and improvement types from 0. Without such an improvement the label
  // is empty, and GetHintText falls back on the header's own hint.
  const CImprovement* improvement = GetImprovement(frame - 1);
  AddHeader(std::make_unique<CEyrColumnHeader>(*symbols_, frame, w, uint32_t(columns_)),
            improvement ? improvement->GetName() : "", hint, w, GetTop());
}

// The list is ListWidth wide whatever the columns add up to, so the scroll controls are placed
// separately, beside the table's real right edge.
void CEyrPage::PlaceRows() {
  const int32_t left = GetLeft();
  rows_->SetPosition(left, GetTop() + HeaderHeight);
  rows_->PlaceScrollControls(left + width + 16 + (rows_->GetUpArrow() ? rows_->GetUpArrow()->GetWidth() : 0));
}

// Places the rows first, so that hit tests use the current position even before the next draw.
int CEyrPage::HandleEvent(CQZEvent& event) {
  PlaceRows();
  const int answer = headers_.HandleEvent(event);
  const uint32_t type = event.GetType();
  if (answer == 3 && type == _CQZEVT_MOUSELBUP_) {
    // A click on the sorted column reverses it; another column keeps the current direction. With
    // column 2 sorted and the flag 1, clicking 2 gives flag 0, and clicking 5 then sorts by 5 with
    // the flag still 0.
    if (headers_.selected == sortColumn) orderFlag = !orderFlag;
    sortColumn = headers_.selected;
    SortRows(sortColumn);
    return 3;
  }
  if (type == _CQZEVT_KEYUP_) {
    const auto* input = dynamic_cast<const CInputEvent*>(&event);
    const int32_t key = input ? int32_t(input->GetData().key) : 0;
    if (key == KEY_PAGE_UP || key == KEY_PAGE_DOWN) {
      for (int i = 0; i < PageKeyLines; ++i) key == KEY_PAGE_UP ? rows_->ScrollUpOneLine() : rows_->ScrollDownOneLine();
      return 3;
    }
  }
  return rows_->HandleEvent(event);
}

// Sorts a copy of the row pointers and then links the same rows back into the list, so no row is
// created or deleted.
void CEyrPage::SortRows(size_t column) {
  std::vector<CEyrRow*> list = GetRowList();
  auto cellOf = [column](CEyrRow* row) -> CEyrCell* {
    return column < row->cells.Count() ? row->cells.At(column) : nullptr;
  };
  std::stable_sort(list.begin(), list.end(), [&](CEyrRow* a, CEyrRow* b) {
    CEyrCell* ca = cellOf(a);
    CEyrCell* cb = cellOf(b);
    return ca && cb && ca->SortsBefore(*cb);
  });
  // This must only unlink the rows, as the pointers in the copy are added again below.
  rows_->RemoveAll();
  // The sorted order A, B, C stays so when added at the tail; added at the head it becomes C, B,
  // A.
  if (orderFlag)
    for (CEyrRow* row : list) rows_->AddTail(row);
  else
    for (CEyrRow* row : list) rows_->AddHead(row);
  rows_->ScrollToTop();
}

// The saved row is looked for last, because SortRows scrolls to the top and would undo it.
void CEyrPage::FinishFill() {
  SortRows(sortColumn);
  if (HasTotalsRow()) BuildTotalsRow();
  if (saved_) {
    for (auto* node = rows_->GetHeadNode(); node; node = node->next) {
      auto* row = static_cast<CEyrRow*>(node->element);
      if (row->cells.Count() == 0) continue;
      // Text and id must both match, so rows with the same name but different objects are told
      // apart. If the row no longer exists, the list stays at the top.
      if (strcasecmp(row->cells.At(0)->GetText(), savedText_.c_str()) == 0 && row->target.id == savedId_) {
        rows_->SetFirstVisibleLine(node);
        break;
      }
    }
  }
  // Forgotten after one use, so that another fill without a Hide before it does not jump back.
  savedText_.clear();
  savedId_ = 0;
  saved_ = false;
}

void CEyrPage::DropRows() {
  if (!rows_) return;
  DeleteAll<CTextWidget>(*rows_);
  // Once the rows are deleted, the list must not keep one of them as its first visible line.
  rows_->ScrollToTop();
  totals_.reset();
}

// Notes the first visible row by text and id, not by pointer, because the rows are deleted here
// and the next fill builds new ones. With no visible row, an earlier note is lost too.
void CEyrPage::Hide() {
  savedText_.clear();
  savedId_ = 0;
  saved_ = false;
  if (auto* first = rows_->GetFirstVisible()) {
    auto* row = static_cast<CEyrRow*>(first->element);
    if (row->cells.Count() > 0) {
      CopyCut(savedText_, row->cells.At(0)->GetText());
      savedId_ = row->target.id;
      saved_ = true;
    }
  }
  DropRows();
}

void CEyrPage::BuildTotalsRow() {
  totals_ = std::make_unique<CEyrRow>(columns_, headers_.font, this);
  const std::vector<CEyrRow*> list = GetRowList();
  // The totals row then exists without cells; Draw still gives it its place and frame.
  if (list.empty()) return;
  std::vector<float> sums(columns_, 0.0f);
  for (CEyrRow* row : list)
    for (size_t c = 0; c < columns_ && c < row->cells.Count(); ++c) sums[c] += row->cells.At(c)->GetValue();
  const CEyrRow& first = *list.front();
  // The first row in sorted order decides the kind of each total, so a column should hold one kind
  // of cell. Percentages are added, not averaged: 12.5 and 7.5 give 20. The word for the total
  // appears only if the first column is not numeric.
  for (size_t c = 0; c < columns_; ++c) {
    const CEyrCell* cell = c < first.cells.Count() ? first.cells.At(c) : nullptr;
    std::unique_ptr<CEyrCell> total;
    if (!cell || !cell->IsNumeric())
      total = std::make_unique<CEyrTextCell>(c == 0 ? TextDatabase().GetText("EYRTOTAL") : nullptr);
    else if (cell->IsMoney())
      total = std::make_unique<CEyrMoneyCell>(sums[c]);
    else if (cell->IsPercentage())
      total = std::make_unique<CEyrPercentCell>(sums[c]);
    else
      total = std::make_unique<CEyrDecimalCell>(sums[c]);
    totals_->AddCell(std::move(total));
  }
}

std::string CEyrPage::GetHintText(int32_t px, int32_t py) {
  const int32_t topY = GetTop();
  if (py < topY + 24 + tableHeight) {
    for (auto* node = rows_->GetFirstVisible(); node; node = node->next) {
      auto* row = static_cast<CEyrRow*>(node->element);
      // Rows are in order from top to bottom, so the first one starting below the list ends the
      // search.
      if (row->y >= rows_->y + tableHeight) break;
      if (!row->HitTest(px, py)) continue;
      // The last pixels of a column belong to no cell. With edges 0, 50 and 130, offsets 0 to 47
      // are column 0, 48 and 49 none, and 50 starts column 1.
      for (size_t i = 0; i < row->cells.Count() && i < columns_; ++i)
        if (row->x + edges_[i] <= px && px <= row->x + edges_[i + 1] - 3 && row->y <= py &&
            py <= row->y + CEyrRow::Height + 4)
          return GetRolloverText(*row, px, py, i);
    }
  }
  for (auto* node = headers_.buttons.GetHeadNode(); node; node = node->next) {
    auto* header = dynamic_cast<CEyrColumnHeader*>(node->element);
    if (!header || !header->HitTest(px, py)) continue;
    const std::string& label = header->id < headers_.labels.size() ? headers_.labels[header->id] : std::string();
    // A label takes precedence over the hint, so the hint of a labelled column is not shown here.
    if (!label.empty()) return std::string(TextDatabase().GetText("EYRSORTBY")) + " " + label;
    if (!header->hint.empty()) return header->hint;
  }
  return {};
}

void CEyrPage::OnDoubleClick(int32_t px, int32_t py) {
  // The list is tested first because the loop below runs on past the last visible row to the end
  // of the list.
  if (!rows_->HitTest(px, py)) return;
  for (auto* node = rows_->GetFirstVisible(); node; node = node->next) {
    auto* row = static_cast<CEyrRow*>(node->element);
    if (row->HitTest(px, py)) {
      OnRowClicked(*row);
      // Leaves at once, so the list is not touched again after the callback.
      return;
    }
  }
}

void CEyrPage::OnPointerAction(int32_t px, int32_t py) {
  if (!rows_->HitTest(px, py)) return;
  for (auto* node = rows_->GetFirstVisible(); node; node = node->next) {
    auto* row = static_cast<CEyrRow*>(node->element);
    // The loop goes on after a hit and reads the next node, so OnRowPointerAction must leave the
    // list as it is.
    if (row->HitTest(px, py)) OnRowPointerAction(*row);
  }
}

int32_t CEyrPage::Draw(int32_t layer) {
  const int32_t left = GetLeft(), topY = GetTop();
  PlaceRows();
  CEyrPageBase::Draw(layer);
  g_eyrRowShading = false;
  rows_->Draw(layer);
  headers_.Draw(layer);
  const int32_t t = totals_ ? totals_->GetHeight() : 0;
  // With top 57 and a table height of 600 the bottom is 57 + 33 + 600 = 690, or 710 with a totals
  // row, which is then drawn at y 691.
  const int32_t bottom = topY + HeaderHeight + tableHeight + t;
  if (totals_) {
    totals_->SetPosition(left, bottom - t + 1);
    totals_->Draw(layer);
  }
  DrawFrame(left, topY, bottom, t);
  return 0;
}

// Draws the lines of each part before the joints that cover their ends, so the order of the calls
// matters.
void CEyrPage::DrawFrame(int32_t left, int32_t topY, int32_t bottom, int32_t t) {
  // One element serves for each kind of piece and is moved and drawn again for each place.
  auto at = [&](Tablet piece, int32_t x, int32_t y) {
    CGraphicElement& element = *tablet_[piece];
    element.SetTarget(EyrFrame());
    element.SetPosition(x, y);
    element.Draw(0);
  };
  // These are the steps of the loops below; a piece of size 0 would keep them from ever ending.
  const int32_t h = std::max(1, tablet_[LineV]->GetHeight());
  const int32_t hw = std::max(1, tablet_[LineH]->GetWidth());
  // The last piece may reach past the lower limit by less than its own height. With h = 8, from 65
  // to 90 gives pieces at 65, 73, 81 and 89.
  auto vertical = [&](int32_t x, int32_t from, int32_t below) {
    for (int32_t y = from; y < below; y += h) at(LineV, x, y);
  };
  if (totals_)
    for (int32_t x : {left, left + width}) vertical(x, bottom - t + h, bottom);
  for (int32_t x : {left, left + width}) {
    // Four pieces, then a gap of one piece at topY + 5 * h before the line goes on.
    vertical(x, topY + h, topY + 5 * h);
    vertical(x, topY + 6 * h, bottom - t);
  }
  at(ULeft, left, topY);
  at(URight, left + width, topY);
  at(LLeft, left, bottom);
  at(LRight, left + width, bottom);
  for (size_t i = 0; i < columns_; ++i) {
    for (int32_t x = left + edges_[i] + hw; x < left + edges_[i + 1]; x += hw) {
      for (int32_t y : {topY, topY + HeaderHeight, bottom}) at(LineH, x, y);
      if (totals_) at(LineH, x, bottom - t);
    }
    // The left edge of column 0 is the outer border, which is drawn separately.
    if (i == 0) continue;
    const int32_t x = left + edges_[i];
    vertical(x, topY + h, bottom);
    at(UCent, x, topY);
    at(LCenter, x, bottom);
    at(Center, x, topY + HeaderHeight);
    if (totals_) at(Center, x, bottom - t);
  }
  at(MLeft, left, topY + HeaderHeight);
  at(MRight, left + width, topY + HeaderHeight);
  if (totals_) {
    at(MLeft, left, bottom - t);
    at(MRight, left + width, bottom - t);
  }
}

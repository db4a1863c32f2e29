/*
 * These tests cover the table page that the other report tables build on: column widths, headers,
 * sorting, totals, scrolling, hints and double clicks. A fixture page turns a list of entries into
 * rows whenever it is shown, and hiding it drops them again. A test therefore sets the entries
 * first, then shows the page, and draws it before asking what lies under a point. Rows are
 * recognised by the id in their target, which lasts from one showing to the next although the row
 * objects do not.
 */
#include <memory>
#include <string>
#include <vector>

#include "core/text_database.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/scroll_list.h"
#include "report/eyr_page.h"
#include "report_support.h"

namespace {
namespace eyr_page_test {

namespace {

// The name is a borrowed pointer that Fill reads at each showing, so the string behind it must
// outlive the last Show.
struct Entry {
  const char* name;
  int32_t count;
  float gold;
  uint32_t id;
};

// A table of names, counts and gold; the rows come from the entries each time it is shown, and every cell
// hint names its column.
class FixturePage : public CEyrPage {
public:
  explicit FixturePage(bool totals = false) : CEyrPage("Fixture", 600), totals_(totals) {
    // The number is the least width of the column. 0 and 5 are narrower than their labels and give
    // way to them, while 100 is wide enough to stay.
    AddColumn("Name", 0, nullptr);
    AddColumn("Count", 100, nullptr);
    AddColumn("Gold", 5, nullptr);
  }
  void Fill() override {
    for (const Entry& entry : entries) {
      // Cells go in by column order, and the target is set before the move, because the page owns
      // the row afterwards. FinishFill follows the last row.
      auto row = MakeRow(3);
      row->AddCell(std::make_unique<CEyrTextCell>(entry.name));
      row->AddCell(std::make_unique<CEyrIntCell>(entry.count));
      row->AddCell(std::make_unique<CEyrMoneyCell>(entry.gold));
      row->SetTarget(CObjectId(6, entry.id));
      AppendRow(std::move(row));
    }
    FinishFill();
  }
  bool HasTotalsRow() override { return totals_; }
  // The hint ignores the pixel position and names the row's target and the column, so a test can
  // tell from the text which cell was found.
  std::string GetRolloverText(CEyrRow& row, int32_t, int32_t, size_t column) override {
    return "row " + std::to_string(row.target.id) + " column " + std::to_string(column);
  }

  std::vector<Entry> entries;

private:
  bool totals_;
};

class EyrPage : public ReportScreenTest {
protected:
  // Pressed and released on the column's header.
  void ClickHeader(CEyrPage& page, size_t column) {
    CEyrColumnHeader* header = page.GetHeader(column);
    const int32_t x = header->GetX() + 8, y = header->GetY() + 4;
    // The pointer is moved first, so the header is already under it when the button goes down.
    // Press and release fall on the same point, which makes them one click.
    page.HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, x, y));
    page.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
    page.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, x, y));
  }
};

TEST_F(EyrPage, ColumnsWidenToTheirLabelsAndEveryHeaderStaysCentredOnItsColumn) {
  FixturePage page;
  CFont* font = CFontRegistry::GetFont(CEyrPage::HeaderFont);
  const int32_t name = font->GetTextWidth("Name") + 12, gold = font->GetTextWidth("Gold") + 12;
  // Guards the premise of the next checks: if the label with its 12 pixels were wider than 100,
  // the second column would have grown as well.
  ASSERT_LT(font->GetTextWidth("Count") + 12, 100);
  EXPECT_EQ(page.GetEdge(1), name);
  EXPECT_EQ(page.GetEdge(2), name + 100);
  EXPECT_EQ(page.GetEdge(3), name + 100 + gold);
  EXPECT_EQ(page.GetWidth(), name + 100 + gold);
  // The table is centred on x 512 with whole-number halving: a width of 201 would put the left
  // edge at 512 - 100 = 412.
  EXPECT_EQ(page.GetLeft(), 512 - page.GetWidth() / 2);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const CEyrColumnHeader* header = page.GetHeader(i);
    const int32_t width = const_cast<CEyrColumnHeader*>(header)->GetWidth();
    // Edges count from the table's left side, so the middle of the column is found first and the
    // page's left is added at the end.
    EXPECT_EQ(header->GetX(), (page.GetEdge(i) + page.GetEdge(i + 1)) / 2 - width / 2 + page.GetLeft());
    EXPECT_EQ(header->GetY(), page.GetTop() + 2);
  }
}

// Neither kind of header covers the shaded strip with its picture's green key around the label or symbol.
TEST_F(EyrPage, TheHeadersLeaveTheStripShowingAroundTheirLabelsAndSymbols) {
  FixturePage page;
  // The symbol column becomes the fourth, index 3, which is why the loop below runs over four
  // headers.
  page.AddSymbolColumn(1, 22, nullptr);
  page.entries = {{"a", 1, 1, 1}};
  page.Show();
  CDrawImage& frame = *CDisplayManager::GetFrameImage();
  // The frame starts in a colour other than the key, so a key-coloured pixel found later must have
  // been drawn by a header.
  frame.Fill(0x1234);
  page.Draw(0);
  for (size_t column = 0; column < 4; ++column) {
    CEyrColumnHeader& header = *page.GetHeader(column);
    int keyed = 0;
    for (int32_t y = header.GetY(); y < header.GetY() + header.GetHeight(); ++y)
      for (int32_t x = header.GetX(); x < header.GetX() + header.GetWidth(); ++x)
        keyed += *reinterpret_cast<uint16_t*>(frame.GetPixelAddress(x, y)) == 0x07E0;
    EXPECT_EQ(keyed, 0) << "column " << column;
  }
}

TEST_F(EyrPage, SortsByTheFirstColumnThenByAClickedHeaderAndReversesOnTheSameOne) {
  FixturePage page;
  page.entries = {{"beta", 5, 1, 1}, {"Alpha", 2, 1, 2}, {"alpha", 5, 1, 3}, {"Gamma", 9, 1, 4}, {"beta", 1, 1, 5}};
  page.Show();
  // A to Z, case ignored; equal names in the order they came.
  EXPECT_EQ(RowIds(page), (std::vector<uint32_t>{2, 3, 1, 5, 4}));

  // In the present order the counts are 2, 5, 5, 1, 9. Sorted downwards they are 9, 5, 5, 2, 1,
  // which gives the ids 4, 3, 1, 2, 5. A newly chosen column sets orderFlag to 1, and a second
  // click on it turns the flag to 0.
  ClickHeader(page, 1);
  EXPECT_EQ(page.sortColumn, 1u);
  EXPECT_EQ(page.orderFlag, 1);
  // The largest count first; the two fives in the order of the list they were sorted from.
  EXPECT_EQ(RowIds(page), (std::vector<uint32_t>{4, 3, 1, 2, 5}));

  ClickHeader(page, 1);
  EXPECT_EQ(page.orderFlag, 0);
  // The exact reverse, equals included.
  EXPECT_EQ(RowIds(page), (std::vector<uint32_t>{5, 2, 1, 3, 4}));

  // Showing again keeps the column and the order.
  page.Hide();
  page.Show();
  // The two fives have changed places because the rows were made anew and sorted from the order of
  // the entries: downwards that is 4, 1, 3, 2, 5, and the reverse is 5, 2, 3, 1, 4.
  EXPECT_EQ(RowIds(page), (std::vector<uint32_t>{5, 2, 3, 1, 4}));
}

TEST_F(EyrPage, TheTotalsRowSumsTheNumberColumnsUnderTheTotalsLabel) {
  FixturePage page(true);
  page.entries = {{"a", 5, 1.5f, 1}, {"b", 2, 2.25f, 2}};
  page.Show();
  ASSERT_NE(page.GetTotalsRow(), nullptr);
  const CEyrCellArray& cells = page.GetTotalsRow()->cells;
  ASSERT_EQ(cells.Count(), 3u);
  EXPECT_EQ(std::string(cells.At(0)->GetText()), std::string("%777") + TextDatabase().GetText("EYRTOTAL"));
  // The text is the colour code %777 followed by the sum: 5 + 2 gives 7.0 here, and 1.5 + 2.25
  // gives 3.75 in the next column.
  EXPECT_STREQ(cells.At(1)->GetText(), "%7777.0");
  EXPECT_STREQ(cells.At(2)->GetText(), "%7773.75 $");

  page.Hide();
  EXPECT_EQ(page.GetTotalsRow(), nullptr);
  page.entries.clear();
  page.Show();
  ASSERT_NE(page.GetTotalsRow(), nullptr);
  // Without rows the totals row still exists but has no cells, so code that reads it must check
  // the count first. Drawing it must work too.
  EXPECT_EQ(page.GetTotalsRow()->cells.Count(), 0u);
  page.Draw(0);
}

TEST_F(EyrPage, ShowingAgainStartsAtTheRowLastOnTopWhileItIsThere) {
  FixturePage page;
  // Names in the order of the ids, so that the first column keeps the rows as they came.
  std::vector<std::string> names(60);
  for (uint32_t i = 0; i < 60; ++i) {
    // Tens become a letter and units a digit, so 37 is named D7 and sorting by name gives the
    // order of the ids. The vector has its full size from the start, since growing it could move
    // the strings and spoil the pointers held by the entries.
    names[i] = std::string(1, char('A' + i / 10)) + char('0' + i % 10);
    page.entries.push_back({names[i].c_str(), int32_t(i), 0, i});
  }
  page.Show();
  page.HandleEvent(*Key(KEY_PAGE_DOWN));
  ASSERT_EQ(static_cast<CEyrRow*>(page.GetRows().GetFirstVisible()->element)->target.id, 20u);
  // On to row 30.
  for (int i = 0; i < 10; ++i) page.GetRows().ScrollDownOneLine();
  ASSERT_EQ(static_cast<CEyrRow*>(page.GetRows().GetFirstVisible()->element)->target.id, 30u);

  page.Hide();
  // Hiding destroys the rows, so the place can't be kept as a pointer to one; the row is found
  // again by its target.
  EXPECT_EQ(page.GetRows().Count(), 0u);
  page.Show();
  EXPECT_EQ(static_cast<CEyrRow*>(page.GetRows().GetFirstVisible()->element)->target.id, 30u);

  // Row 30 has gone by the next showing: the top.
  page.Hide();
  page.entries.erase(page.entries.begin() + 30);
  page.Show();
  // The page does not settle for a neighbour such as row 31; if the remembered row is missing it
  // starts from the top.
  EXPECT_EQ(static_cast<CEyrRow*>(page.GetRows().GetFirstVisible()->element)->target.id, 0u);
}

TEST_F(EyrPage, CellHintsStopNineRowsOfPixelsAboveTheTableEndAndHeadersHintTheirSort) {
  FixturePage page;
  std::vector<std::string> names;
  // All the names are made before the first pointer is taken, as push_back may move them. Starting
  // at 100 keeps the numbers at three digits, so they sort as text in the order of the ids.
  for (uint32_t i = 0; i < 40; ++i) names.push_back("n" + std::to_string(100 + i));
  for (uint32_t i = 0; i < 40; ++i) page.entries.push_back({names[i].c_str(), 1, 0, i});
  page.Show();
  page.Draw(0);
  const int32_t left = page.GetLeft(), top = page.GetTop();
  const int32_t inCount = left + page.GetEdge(1) + 10;
  EXPECT_EQ(page.GetHintText(inCount, top + 33 + 5), "row 0 column 1");
  // Rows begin 33 pixels below the top and are 20 high: an offset of 98 gives (98 - 33) / 20 = 3.
  EXPECT_EQ(page.GetHintText(left + 10, top + 33 + 20 * 3 + 5), "row 3 column 0");
  // The last hinted pixel has offset 623, and (623 - 33) / 20 = 29. Offset 624 would still fall in
  // row 29, whose pixels run to 632, but the hints end at 24 + 600.
  EXPECT_EQ(page.GetHintText(inCount, top + 24 + 600 - 1), "row 29 column 1");
  EXPECT_EQ(page.GetHintText(inCount, top + 24 + 600), "");
  EXPECT_EQ(page.GetHintText(inCount, top + 24 + 600 + 5), "");

  CEyrColumnHeader* header = page.GetHeader(2);
  EXPECT_EQ(page.GetHintText(header->GetX() + 8, header->GetY() + 4),
            std::string(TextDatabase().GetText("EYRSORTBY")) + " Gold");
}

TEST_F(EyrPage, ADoubleClickReachesTheRowUnderThePointer) {
  struct ClickedPage : FixturePage {
    void OnRowClicked(CEyrRow& row) override { clicked.push_back(row.target.id); }
    std::vector<uint32_t> clicked;
  } page;
  page.entries = {{"a", 1, 0, 7}, {"b", 1, 0, 8}};
  page.Show();
  page.Draw(0);
  // The offset of 63 lies 30 pixels into the rows, which is the second one. The next click falls
  // below both rows and the last one left of the table; neither may reach OnRowClicked.
  page.OnDoubleClick(page.GetLeft() + 20, page.GetTop() + 33 + 20 + 10);
  page.OnDoubleClick(page.GetLeft() + 20, page.GetTop() + 33 + 20 * 5);
  page.OnDoubleClick(page.GetLeft() - 20, page.GetTop() + 33 + 10);
  EXPECT_EQ(page.clicked, std::vector<uint32_t>{8});
}

TEST_F(EyrPage, APlainPageWithoutColumnsShowsDrawsAndHidesNothing) {
  CEyrPage page("Plain", 600);
  page.Show();
  EXPECT_EQ(page.GetRows().Count(), 0u);
  EXPECT_EQ(page.GetWidth(), 0);
  page.Draw(0);
  // Unlike the text page without lines, an empty table still answers that it handled the key.
  EXPECT_EQ(page.HandleEvent(*Key(KEY_PAGE_DOWN)), 3);
  page.Hide();
}

}  // namespace

}  // namespace eyr_page_test
}  // namespace

/*
 * These tests drive the history text page from lines added to it, through scrolling and drawing,
 * to the save file and back. Each test builds its own page and judges it by walking the nodes of
 * its scroll list. Saving runs from Write, which returns a block, through that block's own Write
 * to a file, and ReadField takes the contents back from just inside the opening brace. What
 * ReadField answers, 0 at the end of the block and -2 at an unknown statement, is checked against
 * clean and damaged text.
 */
#include <memory>
#include <string>
#include <vector>

#include "core/parser.h"
#include "core/save_node.h"
#include "gfx/scroll_list.h"
#include "gfx/text_widgets.h"
#include "report/eyr_history_page.h"
#include "report_support.h"
#include "support/damage.h"

namespace {
namespace eyr_history_page_test {

namespace {

// The cast is unchecked, so the page's list must hold nothing but CTextLine elements. The texts
// are copied, so the result can be compared after the page has changed.
std::vector<std::string> Lines(const CEyrTextPage& page) {
  std::vector<std::string> lines;
  for (auto* node = page.GetLines()->GetHeadNode(); node; node = node->next)
    lines.push_back(static_cast<CTextLine*>(node->element)->fullText);
  return lines;
}

// Counts the nodes passed before the first visible one, so an unscrolled list gives 0. If no node
// is the first visible one, the walk runs off the end and gives the length of the list.
size_t FirstVisibleIndex(const CScrollList& list) {
  size_t i = 0;
  for (auto* node = list.GetHeadNode(); node && node != list.GetFirstVisible(); node = node->next) ++i;
  return i;
}

using EyrHistoryPage = ReportScreenTest;

TEST_F(EyrHistoryPage, ALongLineWrapsAndShowingKeepsTheLinesAndTheirPlace) {
  CEyrHistoryPage page;
  EXPECT_EQ(page.pageNumber, 13);
  EXPECT_STREQ(page.GetTitle(), TextDatabase().GetText("EYRHISTORY"));
  std::string longLine;
  for (int i = 0; i < 60; ++i) longLine += "word" + std::to_string(i) + " ";
  page.AddLine("1066-01-01 : short");
  page.AddLine(longLine.c_str());
  // The short line takes one place, so a count above 3 means that the 410 characters of the long
  // one were split into at least three pieces.
  EXPECT_GT(page.GetLines()->Count(), 3u);
  EXPECT_EQ(Lines(page).front(), "1066-01-01 : short");
  for (int i = 0; i < 60; ++i) page.AddLine("more");
  page.HandleEvent(*Key(KEY_PAGE_DOWN));
  // Both numbers are taken before Hide, since a Show that added the lines again or went back to
  // the top would differ from them.
  const size_t scrolled = FirstVisibleIndex(*page.GetLines());
  const size_t count = page.GetLines()->Count();
  page.Hide();
  page.Show();
  EXPECT_EQ(page.GetLines()->Count(), count);
  EXPECT_EQ(FirstVisibleIndex(*page.GetLines()), scrolled);
}

TEST_F(EyrHistoryPage, PageKeysMoveThirtyLinesAndStopAtTheEnds) {
  CEyrHistoryPage page;
  // With no lines the key is left unhandled and the answer is 0; once there are lines the same key
  // answers 3.
  EXPECT_EQ(page.HandleEvent(*Key(KEY_PAGE_DOWN)), 0);
  for (int i = 0; i < 100; ++i) page.AddLine(("line " + std::to_string(i)).c_str());
  CScrollList& lines = *page.GetLines();
  EXPECT_EQ(page.HandleEvent(*Key(KEY_PAGE_DOWN)), 3);
  EXPECT_EQ(FirstVisibleIndex(lines), 30u);
  page.HandleEvent(*Key(KEY_PAGE_DOWN));
  const size_t last = FirstVisibleIndex(lines);
  EXPECT_GT(last, 30u);
  EXPECT_LT(last, 60u);
  EXPECT_FALSE(lines.CanScrollDown());
  page.HandleEvent(*Key(KEY_PAGE_DOWN));
  EXPECT_EQ(FirstVisibleIndex(lines), last);
  page.HandleEvent(*Key(KEY_PAGE_UP));
  // Going up counts from where the list stopped, not from a multiple of 30. As last lies between
  // 31 and 59, this leaves 1 to 29 lines above, and the next page up is cut short at 0.
  EXPECT_EQ(FirstVisibleIndex(lines), last - 30);
  page.HandleEvent(*Key(KEY_PAGE_UP));
  EXPECT_EQ(FirstVisibleIndex(lines), 0u);
}

TEST_F(EyrHistoryPage, DrawingPlacesTheLinesInViewAndPutsTheOthersOffTheScreen) {
  CEyrHistoryPage page;
  for (int i = 0; i < 200; ++i) page.AddLine(("line " + std::to_string(i)).c_str());
  // An x of -1000 marks a line that is off the screen, so the helper sorts the rows by that alone
  // and returns their indexes in list order.
  auto rowsAt = [&page](bool inView) {
    std::vector<size_t> rows;
    size_t i = 0;
    for (auto* node = page.GetLines()->GetHeadNode(); node; node = node->next, ++i)
      if ((node->element->x != -1000) == inView) rows.push_back(i);
    return rows;
  };
  // Adding lines does not place them; until the first Draw they all stand at -1000.
  EXPECT_TRUE(rowsAt(true).empty());
  page.Draw(0);
  const std::vector<size_t> first = rowsAt(true);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front(), 0u);
  page.HandleEvent(*Key(KEY_PAGE_DOWN));
  page.Draw(0);
  const std::vector<size_t> second = rowsAt(true);
  // With 200 lines the view is still full after moving down 30, so as many rows must be placed as
  // before. Rows 0 to 29 have to go back to -1000, or they would be counted here too.
  ASSERT_EQ(second.size(), first.size());
  EXPECT_EQ(second.front(), 30u);
  const CScrollList& lines = *page.GetLines();
  for (auto* node = lines.GetFirstVisible(); node && node->element->x != -1000; node = node->next) {
    EXPECT_EQ(node->element->x, page.GetLeft());
    EXPECT_LT(node->element->y, lines.y + lines.visibleHeight);
  }
}

TEST_F(EyrHistoryPage, WritesItsLinesWithSingleQuotesAndReadsThemBack) {
  CEyrHistoryPage page;
  page.AddLine("The \"Bold\" rides");
  page.AddLine("plain");
  CSaveNode* block = page.Write();
  // After Write the page's own lines hold single quotes, in the full text and in the shown text. A
  // double quote would end the quoted value in the file.
  EXPECT_EQ(Lines(page), (std::vector<std::string>{"The 'Bold' rides", "plain"}));
  EXPECT_EQ(static_cast<CTextLine*>(page.GetLines()->GetHeadNode()->element)->shownText, "The 'Bold' rides");
  {
    // The inner scope ends the writer before the file is read back.
    CParser writer("history.txt", "w");
    ASSERT_EQ(block->Write(writer, 0), 0);
  }
  // The block that Write returns belongs to the caller.
  delete block;

  // Read back after the block's opening brace.
  std::string text = dir.Read("history.txt");
  const size_t brace = text.find('{');
  // Without this check a missing brace would go unnoticed: npos + 1 wraps round to 0, and the
  // whole text would be copied.
  ASSERT_NE(brace, std::string::npos);
  dir.Write("lines.txt", text.substr(brace + 1));
  CEyrTextPage copy("copy");
  CParser parser("lines.txt", "r");
  EXPECT_EQ(copy.ReadField(parser), 0);
  EXPECT_EQ(Lines(copy), Lines(page));
  EXPECT_TRUE(ReportedErrors().empty());
}

TEST_F(EyrHistoryPage, ReadingStopsAtAnUnknownStatement) {
  dir.Write("lines.txt", "name = \"first\" other = 1 name = \"never\" }");
  CEyrTextPage page("copy");
  CParser parser("lines.txt", "r");
  EXPECT_EQ(page.ReadField(parser), -2);
  // What was read before the unknown statement stays on the page, and nothing after it is read, so
  // the second name is missing.
  EXPECT_EQ(Lines(page), std::vector<std::string>{"first"});
  EXPECT_EQ(ReportedErrors(), std::vector<std::string>{"unknown lhs in eyr history"});

  // The end of input ends the block as its brace would.
  dir.Write("open.txt", "name = \"only\"");
  CEyrTextPage open("open");
  CParser openParser("open.txt", "r");
  EXPECT_EQ(open.ReadField(openParser), 0);
  EXPECT_EQ(Lines(open), std::vector<std::string>{"only"});
}

TEST_F(EyrHistoryPage, DamagedCopiesOfAWrittenHistoryReadWithoutHarm) {
  CEyrHistoryPage page;
  for (int i = 0; i < 20; ++i)
    page.AddLine(("1066-02-" + std::to_string(i) + " : \"The Bold\" { rides } #" + std::to_string(i)).c_str());
  CSaveNode* block = page.Write();
  {
    CParser writer("history.txt", "w");
    ASSERT_EQ(block->Write(writer, 0), 0);
  }
  delete block;
  const std::string text = dir.Read("history.txt");
  // The lines contain braces of their own, but the first one in the file is the block's.
  const std::string body = text.substr(text.find('{') + 1);
  CRandom random;
  for (int n = 0; n < 200; ++n) {
    dir.Write("damaged.txt", Damaged(body, n, random));
    CEyrTextPage copy("copy");
    CParser parser("damaged.txt", "r");
    const int answer = copy.ReadField(parser);
    // Damage may end the reading early or let it run to the end, so both answers are accepted, but
    // no other.
    EXPECT_TRUE(answer == 0 || answer == -2) << n;
    if (CScrollList* lines = copy.GetLines()) {
      // Twenty lines were written. Damage may change how many come back, and the bound of 400
      // catches a reading that runs away.
      EXPECT_LE(lines->Count(), 400u);
    }
    // A page filled from damaged text must also survive being written.
    delete copy.Write();
  }
}

}  // namespace

}  // namespace eyr_history_page_test
}  // namespace

/*
 * Checks the cells that fill a report row and the array that owns them. A table runs each kind of
 * cell through the same checks of text, value and flags; further tests cover the order given by
 * SortsBefore and the cutting of long text. The array tests count living cells through a global,
 * so that a cell refused, released or dropped with its array is seen to be freed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "report/eyr_cell.h"
#include "report/eyr_picture_cells.h"

namespace {
namespace eyr_cell_test {

namespace {

struct CellCase {
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing; each call
  // makes a fresh cell.
  std::unique_ptr<CEyrCell> (*make)();
  // The stored text includes the four characters %777 that start every cell's text, even an empty
  // one.
  const char* text;
  float value;
  bool numeric, money, percentage;
};

// The thousands cell counts in units of 100 000: 12.345 is 1 234 500, cut to 1234 thousands and
// shown as "1, 234 000". 10.05 is 1005 thousands, whose rest 5 must be padded to 005. The ratio
// shows whole numbers but keeps 120.4 as its value.
const CellCase kCells[] = {
    {"int", [] { return std::unique_ptr<CEyrCell>(new CEyrIntCell(7)); }, "%7777", 7.0f, true, false, false},
    {"money", [] { return std::unique_ptr<CEyrCell>(new CEyrMoneyCell(12.0f)); }, "%77712.00 $", 12.0f, true, true,
     false},
    {"decimal", [] { return std::unique_ptr<CEyrCell>(new CEyrDecimalCell(2.25f)); }, "%7772.2", 2.25f, true, false,
     false},
    {"percent", [] { return std::unique_ptr<CEyrCell>(new CEyrPercentCell(75.0f)); }, "%77775.0\\%", 75.0f, true, false,
     true},
    {"signed up", [] { return std::unique_ptr<CEyrCell>(new CEyrSignedPercentCell(0.5f)); }, "%777+0.50\\%", 0.5f, true,
     false, true},
    {"signed down", [] { return std::unique_ptr<CEyrCell>(new CEyrSignedPercentCell(-1.25f)); }, "%777-1.25\\%", -1.25f,
     true, false, true},
    {"ratio", [] { return std::unique_ptr<CEyrCell>(new CEyrRatioCell(120.4f, 300.0f)); }, "%777120/300", 120.4f, true,
     false, false},
    {"thousands", [] { return std::unique_ptr<CEyrCell>(new CEyrThousandsCell(5.0f)); }, "%777500 000", 5.0f, true,
     false, false},
    {"thousands past a million", [] { return std::unique_ptr<CEyrCell>(new CEyrThousandsCell(12.345f)); },
     "%7771, 234 000", 12.345f, true, false, false},
    {"thousands with a short rest", [] { return std::unique_ptr<CEyrCell>(new CEyrThousandsCell(10.05f)); },
     "%7771, 005 000", 10.05f, true, false, false},
    {"null text", [] { return std::unique_ptr<CEyrCell>(new CEyrTextCell(nullptr)); }, "%777", 0.0f, false, false,
     false},
    {"empty text", [] { return std::unique_ptr<CEyrCell>(new CEyrTextCell("")); }, "%777", 0.0f, false, false, false},
    {"plain", [] { return std::make_unique<CEyrCell>(); }, "%777", 0.0f, false, false, false},
};

TEST(EyrCell, EachKindStoresItsTextValueAndFlags) {
  for (const CellCase& c : kCells) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<CEyrCell> cell = c.make();
    EXPECT_STREQ(cell->GetText(), c.text);
    EXPECT_FLOAT_EQ(cell->GetValue(), c.value);
    EXPECT_EQ(cell->IsNumeric(), c.numeric);
    EXPECT_EQ(cell->IsMoney(), c.money);
    EXPECT_EQ(cell->IsPercentage(), c.percentage);
    EXPECT_FALSE(cell->IsSymbol());
    EXPECT_EQ(cell->GetWidget(), nullptr);
  }
}

TEST(EyrCell, NumbersSortLargestFirstAndTextsAToZIgnoringCase) {
  const CEyrIntCell seven(7), three(3), otherSeven(7);
  EXPECT_TRUE(seven.SortsBefore(three));
  EXPECT_FALSE(three.SortsBefore(seven));
  // Equal cells come before each other in neither direction, which a sort needs from its
  // comparison.
  EXPECT_FALSE(seven.SortsBefore(otherSeven));
  EXPECT_FALSE(otherSeven.SortsBefore(seven));
  // Both amounts have the whole part 10, so a comparison of cut values would call them equal.
  const CEyrMoneyCell rich(10.5f), poor(10.25f);
  EXPECT_TRUE(rich.SortsBefore(poor));
  EXPECT_FALSE(poor.SortsBefore(rich));

  // Compared by byte, "ABD" would come before "abc", as capitals have the lower codes.
  const CEyrTextCell abc("abc"), abd("ABD"), empty(""), none(nullptr);
  EXPECT_TRUE(abc.SortsBefore(abd));
  EXPECT_FALSE(abd.SortsBefore(abc));
  // A cell that shows nothing comes before every text.
  EXPECT_TRUE(empty.SortsBefore(abc));
  // Empty and null text both show nothing, so the empty one does not come before the null one.
  EXPECT_FALSE(empty.SortsBefore(none));
  // A plain cell shows nothing either, but it has no order of its own and never claims to come
  // first here.
  EXPECT_FALSE(CEyrCell().SortsBefore(abc));
}

TEST(EyrCell, ALongTextIsCutToTheFieldAndEnds) {
  const std::string longText(600, 'x');
  const CEyrTextCell cell(longText.c_str());
  // TextSize counts the closing zero and the four-character prefix, hence minus 1 and minus 4.
  EXPECT_EQ(std::string(cell.GetText()), "%777" + std::string(CEyrCell::TextSize - 1 - 4, 'x'));
}

// Counts the cells alive, so that a refused one shows whether it was freed.
int g_alive = 0;
struct CountedCell : CEyrCell {
  CountedCell() { ++g_alive; }
  ~CountedCell() override { --g_alive; }
};

TEST(EyrCellArray, KeepsUpToItsCapacityAndDeletesARefusedCell) {
  g_alive = 0;
  {
    CEyrCellArray cells(16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(cells.Append(std::make_unique<CountedCell>()), 0);
    // Seventeen cells were made; the count of 16 below proves that the refused one was deleted.
    EXPECT_EQ(cells.Append(std::make_unique<CountedCell>()), -1);
    EXPECT_EQ(cells.Count(), 16u);
    EXPECT_EQ(g_alive, 16);
    // An index outside the cells gives the first.
    EXPECT_EQ(cells.At(99), cells.At(0));
    cells.Release();
    EXPECT_EQ(g_alive, 0);
    // With no cells left there is no first one to fall back on, so the result is null.
    EXPECT_EQ(cells.At(0), nullptr);
  }
  {
    // No Release here: the array's destructor must free the cell.
    CEyrCellArray cells(2);
    cells.Append(std::make_unique<CountedCell>());
  }
  EXPECT_EQ(g_alive, 0);
}

}  // namespace

}  // namespace eyr_cell_test
}  // namespace

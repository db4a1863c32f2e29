#include "core/ob_list.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace {
namespace ob_list_test {

namespace {

int g_destroyed = 0;

struct Row {
  virtual ~Row() = default;
};

struct CountedRow : Row {
  explicit CountedRow(int id = 0) : id(id) {}
  ~CountedRow() override { ++g_destroyed; }
  int id;
};

// A holder of one heap buffer, the other kind of element the game keeps in these arrays.
struct TextHolder {
  std::unique_ptr<char[]> text = std::make_unique<char[]>(64);
};

class ObList : public testing::Test {
protected:
  void SetUp() override { g_destroyed = 0; }
};

}  // namespace

TEST_F(ObList, NewArrayHasOnlyEmptySlotsAndDestroysNothing) {
  {
    CObList<Row> list;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Capacity(), 256);
    for (int32_t i = 0; i < list.Capacity(); ++i) EXPECT_EQ(list[i], nullptr) << i;
  }
  EXPECT_EQ(g_destroyed, 0);
}

TEST_F(ObList, FullArrayHandsThe257thElementBackUnchanged) {
  CObList<CountedRow> list;
  std::vector<CountedRow*> added;
  for (int i = 0; i < 256; ++i) {
    auto row = std::make_unique<CountedRow>(i);
    added.push_back(row.get());
    EXPECT_EQ(list.AddTail(std::move(row)), nullptr);
  }
  auto extra = std::make_unique<CountedRow>(256);
  CountedRow* const extraRow = extra.get();
  std::unique_ptr<CountedRow> refused = list.AddTail(std::move(extra));
  EXPECT_EQ(refused.get(), extraRow);
  EXPECT_EQ(g_destroyed, 0);
  EXPECT_EQ(list.Count(), 256);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(list[i], added[i]) << i;
}

TEST_F(ObList, IndicesOutsideTheBlockFallBackToSlotZero) {
  CObList<CountedRow> list;
  list.AddTail(std::make_unique<CountedRow>(1));
  list.AddTail(std::make_unique<CountedRow>(2));
  const CObList<CountedRow>& view = list;
  for (int32_t index : {-1, 256, 257, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(&list[index], &list[0]) << index;
    EXPECT_EQ(&view[index], &view[0]) << index;
  }
  // A slot past the count but inside the block passes the check.
  EXPECT_NE(&list[255], &list[0]);
  EXPECT_EQ(list[255], nullptr);

  CountedRow* first = list[0];
  CountedRow* second = list[1];
  list[256] = second;  // writes slot 0
  EXPECT_EQ(list[0], second);
  list[0] = first;
}

TEST_F(ObList, DestroysTheElementsInUseOnly) {
  CountedRow notOwned(99);
  std::unique_ptr<CountedRow> takenBack;
  {
    CObList<Row> list;
    for (int i = 0; i < 3; ++i) list.AddTail(std::make_unique<CountedRow>(i));
    // The caller took slot 1 over and emptied it; slot 10 lies past the count.
    takenBack.reset(static_cast<CountedRow*>(list[1]));
    list[1] = nullptr;
    list[10] = &notOwned;
  }
  EXPECT_EQ(g_destroyed, 2);
  EXPECT_EQ(takenBack->id, 1);

  // Holders free their buffer with themselves; the leak checker sees any left behind.
  CObList<TextHolder> holders;
  holders.AddTail(std::make_unique<TextHolder>());
  holders.AddTail(std::make_unique<TextHolder>());
}

}  // namespace ob_list_test
}  // namespace

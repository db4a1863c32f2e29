/*
 * Runs list boxes of fake items on a small display and checks spacing, stacking, event routing,
 * tooltips and ownership. The fixture writes icon files, the items load them through their
 * elements, and each item reports what it sees to a log in the fixture. A box lays its items out
 * on construction; a pointer move then rearranges the drawing order, and that order governs
 * painting, the offering of events and the choice of tooltip. The results are read back as element
 * positions, pixels of the target and the sequence of names in the log.
 */
#include "gfx/list_box.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gfx/cached_image.h"
#include "gfx/draw_image.h"
#include "gfx/graphic_element.h"
#include "toolkit_support.h"

namespace {
namespace list_box_test {

namespace {

// A top edge other than 0 makes a mix-up of box and screen coordinates show in the vertical
// checks.
constexpr int kTop = 12;
constexpr int kHeight = 10;

// What the items of one test saw: the names of the items offered an event, in turn, and how many items
// were destroyed.
struct ItemLog {
  std::vector<std::string> offered;
  int destroyed = 0;
};

// An item showing the picture it is given (none: no element), answering every event the same way and
// giving its name as its tooltip.
class FakeItem : public CListItem {
public:
  FakeItem(ItemLog& log, std::string name, const char* picture, int answer = 0)
      : log_(log), name_(std::move(name)), answer_(answer) {
    if (picture) element_ = std::make_unique<CGraphicElement>(picture);
  }
  ~FakeItem() override { ++log_.destroyed; }

  int HandleEvent(CQZEvent&) override {
    // Logged before answering, so the item whose answer ends the round is in the log too.
    log_.offered.push_back(name_);
    return answer_;
  }
  CGraphicElement* GetElement() override { return element_.get(); }
  // The point is ignored, so an empty tooltip from a box means that the box itself found no item
  // there.
  std::string RolloverText(const CPoint&) override { return name_; }
  std::string SecondRolloverText(const CPoint&) override { return name_ + "'"; }

private:
  // Held by reference because destructors write to it: the log has to outlive the items. It does,
  // as a fixture member, while the boxes are locals of the tests.
  ItemLog& log_;
  std::string name_;
  int answer_;
  std::unique_ptr<CGraphicElement> element_;
};

std::string Picture(int width) {
  char name[32];
  // The name has a backslash while SetUp writes the file with a forward slash, so loading has to
  // treat both as the same path.
  std::snprintf(name, sizeof name, "gfx\\icon%d.bmp", width);
  return name;
}

// Opaque icons 10 high, each width its own colour, on a 320 x 100 display.
class ListBoxes : public ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_TRUE(StartDisplay(GetParam(), 320, 100));
    for (int width : {20, 40, 80}) {
      char file[32];
      std::snprintf(file, sizeof file, "gfx/icon%d.bmp", width);
      // The red part is three times the width, 60, 120 and 240, which still fits a byte.
      dir.Write(file, Picture24(width, kHeight, [width](int, int) { return Rgb{uint8_t(width * 3), 60, 200}; }));
    }
  }
  void TearDown() override {
    // The picture cache is static and outlives the boxes of a test. It is emptied first, while
    // what the base fixture set up still stands.
    CPictureCache::DeleteAll();
    ToolkitTest::TearDown();
  }

  // Items "1", "2", ... of that picture width.
  CListItems Items(int count, int width, int answer = 0) {
    CListItems items;
    for (int i = 1; i <= count; ++i)
      items.push_back(std::make_unique<FakeItem>(log, std::to_string(i), Picture(width).c_str(), answer));
    return items;
  }
  static std::vector<int32_t> Offsets(const CListBox& box) {
    std::vector<int32_t> offsets;
    // Uses the element without a null check, relying on the box having dropped items that have
    // none. Measuring from the box's left edge makes the result independent of where the box
    // stands.
    for (size_t i = 0; i < box.GetCount(); ++i) offsets.push_back(box.GetItem(i)->GetElement()->GetX() - box.GetX());
    return offsets;
  }
  static std::string Names(const std::vector<CListItem*>& order) {
    std::string names;
    for (CListItem* item : order) names += item->RolloverText({});
    return names;
  }

  ItemLog log;
};

}  // namespace

// The gap between items is the spare width shared among count - 1 gaps, capped at 5. Four of 40 in
// 200 leave 40 for 3 gaps, so 5 applies and the step is 45. Ten of 40 in 200 lack 200 for 9 gaps:
// the gap is -23, the step 17, and the last item starts at 153 and ends inside the box. From right
// to left the first item starts at 200 - 40 = 160 and the steps go down.
TEST_P(ListBoxes, ItemsSpreadAtMostFivePixelsApartOrOverlapEvenly) {
  const struct {
    int count, pictureWidth, zoomShift, boxWidth;
    bool rightToLeft;
    std::vector<int32_t> offsets;
  } cases[] = {
      {4, 40, 0, 200, false, {0, 45, 90, 135}},
      {4, 40, 0, 200, true, {160, 115, 70, 25}},
      {4, 80, 1, 200, false, {0, 45, 90, 135}},  // the width at the zoom
      {2, 40, 0, 80, false, {0, 40}},
      // -200 / 9 is -22.2: rounded down, not towards zero.
      {10, 40, 0, 200, false, {0, 17, 34, 51, 68, 85, 102, 119, 136, 153}},
      {10, 40, 0, 200, true, {160, 143, 126, 109, 92, 75, 58, 41, 24, 7}},
      {1, 40, 0, 200, false, {0}},
      {1, 40, 0, 200, true, {160}},
      {0, 40, 0, 200, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " of " << c.pictureWidth << " in " << c.boxWidth
                                    << (c.rightToLeft ? " right to left" : ""));
    CListBox box(30, kTop, c.boxWidth, kHeight, Items(c.count, c.pictureWidth), c.zoomShift, c.rightToLeft);
    EXPECT_EQ(Offsets(box), c.offsets);
    for (size_t i = 0; i < box.GetCount(); ++i) {
      CGraphicElement* element = box.GetItem(i)->GetElement();
      EXPECT_EQ(element->GetY(), kTop);
      EXPECT_EQ(element->GetWidth(), c.pictureWidth >> c.zoomShift);
      // The icons are opaque, but they are drawn over each other as keyed pictures.
      EXPECT_TRUE(element->GetImage()->HasColourKeyPixels());
      // Before any pointer move the drawing order equals the item order, with the first item
      // top-most.
      EXPECT_EQ(box.GetDrawingOrder()[i], box.GetItem(i));
    }
  }
}

TEST_P(ListBoxes, ItemsWithoutAnElementAreDeletedByEitherConstructor) {
  {
    // Three icons of 40 in 60 with one left out: two overlap by 20; counted as three they would by 30.
    CListItems items;
    items.push_back(std::make_unique<FakeItem>(log, "1", Picture(40).c_str()));
    items.push_back(std::make_unique<FakeItem>(log, "-", nullptr));
    items.push_back(std::make_unique<FakeItem>(log, "3", Picture(40).c_str()));
    CListBox box(0, 0, 60, kHeight, std::move(items), 0, false);
    // Counted while the box is alive: the item without an element goes during construction, not
    // with the box.
    EXPECT_EQ(log.destroyed, 1);
    ASSERT_EQ(box.GetCount(), 2u);
    EXPECT_EQ(Names(box.GetDrawingOrder()), "13");
    EXPECT_EQ(Offsets(box), (std::vector<int32_t>{0, 20}));
  }
  EXPECT_EQ(log.destroyed, 3) << "the box owns its items";

  log = {};
  for (bool rightToLeft : {false, true}) {
    // This constructor takes a single item instead of a list. Dropping that item leaves an empty
    // box, which still has to take events, drawing and tooltip requests and answer each with 0 or
    // an empty text.
    CListBox box(0, 0, 60, kHeight, std::make_unique<FakeItem>(log, "-", nullptr), 0, rightToLeft);
    EXPECT_EQ(box.GetCount(), 0u);
    EXPECT_EQ(box.HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, 5, 5)), 0);
    EXPECT_EQ(box.Draw(0), 0);
    EXPECT_EQ(box.RolloverText({5, 5}), "");
  }
  EXPECT_EQ(log.destroyed, 2);
}

// The hovered item goes to the top, then come the items to its left from near to far, then those
// to its right from near to far. Hovering 4 of 6 gives 4, 3, 2, 1, 5, 6, so on either side the
// nearer item covers the farther one.
TEST_P(ListBoxes, TheHoveredItemComesOnTopWithItsNeighboursStackedTowardsIt) {
  // Six icons of 40 in 200 at 0, 32, 64, 96, 128 and 160: each overlaps the next by 8.
  constexpr int left = 10;
  CListBox box(left, kTop, 200, kHeight, Items(6, 40), 0, false);
  box.SetTarget(CDisplayManager::GetFrameImage());
  CDrawImage& frame = *CDisplayManager::GetFrameImage();
  auto colourOn = [&](int x) { return PixelOf(frame, left + x, kTop + 1); };
  auto colourOf = [&](int item) { return PixelOf(*box.GetItem(size_t(item - 1))->GetElement()->GetImage(), 0, 0); };
  // The icons share one picture: each gets a copy of its own in a colour of its own.
  for (size_t i = 0; i < box.GetCount(); ++i) {
    CGraphicElement* element = box.GetItem(i)->GetElement();
    ASSERT_TRUE(element->MakeImagePrivate());
    // Without the private copy, filling one icon would recolour the picture that all six share.
    // The values run from 0x0101 to 0x0606, so every icon can be told apart by a single pixel.
    element->GetImage()->Fill(uint16_t(0x0101 * (i + 1)));
  }

  box.Draw(0);
  EXPECT_EQ(colourOn(100), colourOf(3)) << "the first item is on top until a pointer moves";

  const struct {
    int x, y;
    const char* order;  // top-most first
  } moves[] = {
      {110, 1, "432156"},       // only item 4 is there
      {100, 1, "432156"},       // 3 and 4 are there; 4 is above
      {70, 1, "321456"},        // 2 and 3; 3 is above
      {70, kHeight, "321456"},  // below the icons: nothing changes
      {195, 1, "654321"},
  };
  for (const auto& move : moves) {
    SCOPED_TRACE(testing::Message() << "move to " << move.x << ", " << move.y);
    log.offered.clear();
    // The moves build on each other: at 100 both 3 and 4 are under the pointer, and 4 wins only
    // because the move before raised it. The log shows the new order, so the box rearranges its
    // items before it offers them the event.
    EXPECT_EQ(box.HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, left + move.x, kTop + move.y)), 0);
    EXPECT_EQ(Names(box.GetDrawingOrder()), move.order);
    std::string offered;
    for (const auto& name : log.offered) offered += name;
    EXPECT_EQ(offered, move.order) << "events go to the top-most first";
  }

  // Drawn bottom-most first: 6, 5, 1, 2, 3, then 4 over its neighbours.
  box.HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, left + 110, kTop + 1));
  // The points lie where two icons overlap. At 130 both 4 (96 to 135) and 5 (128 to 167) are
  // present and 4 shows; at 165 it is 5 over 6, at 35 it is 2 over 1.
  box.Draw(0);
  EXPECT_EQ(colourOn(70), colourOf(3));
  EXPECT_EQ(colourOn(100), colourOf(4));
  EXPECT_EQ(colourOn(130), colourOf(4));
  EXPECT_EQ(colourOn(165), colourOf(5));
  EXPECT_EQ(colourOn(35), colourOf(2));
}

// An answer of 0 passes the event on to the next item; any other stops the round. The box hands
// that answer on, except that 1 becomes 3, so the caller does not take it as a request to delete.
TEST_P(ListBoxes, TheFirstAnsweringItemDecidesAndOneKeepsTheItem) {
  const struct {
    std::vector<int> answers;  // of items 1, 2, 3 in drawing order
    int answer;
    const char* offered;
  } cases[] = {
      {{0, 0, 0}, 0, "123"},  //
      {{0, 1, 2}, 3, "12"},   // 1 would delete the item in a handler group
      {{0, 2, 1}, 2, "12"},   //
      {{-1, 0, 0}, -1, "1"},  //
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offered);
    // The previous round's box destroyed its three items at the end of the loop body, so the count
    // has to start again from 0.
    log = {};
    CListItems items;
    for (int i = 0; i < 3; ++i)
      items.push_back(std::make_unique<FakeItem>(log, std::to_string(i + 1), Picture(20).c_str(), c.answers[i]));
    CListBox box(0, kTop, 200, kHeight, std::move(items), 0, false);
    // The items stand at 0, 25 and 50, so x = 5 is over the first one alone. The others are
    // offered the press as well: a box does not filter events by position.
    EXPECT_EQ(box.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, 5, kTop + 1)), c.answer);
    std::string offered;
    for (const auto& name : log.offered) offered += name;
    EXPECT_EQ(offered, c.offered);
    EXPECT_EQ(box.GetCount(), 3u);
    EXPECT_EQ(log.destroyed, 0);
  }
}

TEST_P(ListBoxes, TooltipsComeFromTheTopMostItemUnderThePoint) {
  // Items of 20 in 30: 1 at 0..19, 2 at 10..29.
  CListBox box(50, kTop, 30, kHeight, Items(2, 20), 0, false);
  const struct {
    int x, y;
    const char *first, *second;
  } points[] = {{55, kTop, "1", "1'"},
                {65, kTop, "1", "1'"},
                {75, kTop + 9, "2", "2'"},
                {80, kTop, "", ""},
                {65, kTop - 1, "", ""}};
  for (const auto& p : points) {
    SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
    EXPECT_EQ(box.RolloverText({p.x, p.y}), p.first);
    EXPECT_EQ(box.SecondRolloverText({p.x, p.y}), p.second);
  }
  // At 75 only item 2 is under the pointer, which raises it. The point 65, shared by both items,
  // then changes its tooltip from 1 to 2.
  box.HandleEvent(*Input(_CQZEVT_MOUSEMOVE_, 75, kTop));
  EXPECT_EQ(box.RolloverText({65, kTop}), "2") << "2 is on top now";
}

// The test goes by the box's own rectangle, x from 30 to 229 and 40 rows from kTop, not by its
// items: the one icon covers just 20 x 10 of it, yet the far corner hits.
TEST_P(ListBoxes, HitTestsExcludeTheRightAndBottomEdges) {
  CListBox box(30, kTop, 200, 40, Items(1, 20), 0, false);
  const struct {
    int x, y;
    bool hits;
  } points[] = {{30, kTop, true},       {229, kTop + 39, true}, {230, kTop, false},
                {30, kTop + 40, false}, {29, kTop, false},      {30, kTop - 1, false}};
  for (const auto& p : points) EXPECT_EQ(box.HitTest(p.x, p.y), p.hits) << p.x << ", " << p.y;
}

TEST_P(ListBoxes, MovingAndRetargetingTheBoxTakeEveryElementAlong) {
  CListBox box(30, kTop, 200, kHeight, Items(3, 40), 0, true);
  const std::vector<int32_t> offsets = Offsets(box);
  // Equal offsets before and after mean that the elements moved with the box, since they are
  // measured from its new left edge.
  box.SetPosition(5, 50);
  EXPECT_EQ(box.GetX(), 5);
  EXPECT_EQ(box.GetY(), 50);
  EXPECT_EQ(Offsets(box), offsets);
  CDrawImage other(8, 8, 16, CImageBase::SystemKind);
  box.SetTarget(&other);
  EXPECT_EQ(box.GetTarget(), &other);
  for (size_t i = 0; i < box.GetCount(); ++i) {
    EXPECT_EQ(box.GetItem(i)->GetElement()->GetY(), 50);
    EXPECT_EQ(box.GetItem(i)->GetElement()->GetTarget(), &other);
  }
}

// Each test runs once per green mask, with six and with five green bits in a 16-bit pixel.
INSTANTIATE_TEST_SUITE_P(, ListBoxes, testing::Values(0x07E0u, 0x03E0u), FormatName);

}  // namespace list_box_test
}  // namespace

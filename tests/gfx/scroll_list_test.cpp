/*
 * Checks a scrolling list of rows: wrapping of texts, which row is the first visible, the arrows,
 * wheel, track and thumb that move it, selection, and drawing into the frame or another surface.
 * The fixture sets up a small display, the sample pictures and a font of known letter sizes, so
 * that expected positions can be worked out by hand. Most tests build a list with Rows, offer it
 * events with Offer, and read the outcome with First or from single pixels. Each test runs once
 * for each of two 16-bit pixel formats.
 */
#include "gfx/scroll_list.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <string>
#include <vector>

#include "core/registry.h"
#include "font_support.h"
#include "gfx/cached_image.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/gfx_hooks.h"
#include "gfx/text_widgets.h"
#include "platform/random.h"
#include "support/damage.h"
#include "support/sample_world.h"
#include "toolkit_support.h"

namespace {
namespace scroll_list_test {

namespace {

// Row i's text "r<i>" (built without string concatenation, which GCC 12 warns about when inlined).
std::string RowText(int i) {
  // Room enough for any 32-bit int: the letter, a sign, ten digits and the closing zero make 13
  // characters.
  char text[16];
  std::snprintf(text, sizeof text, "r%d", i);
  return text;
}

// Paper fills the frame before each test and ink colours the rows, so a single pixel tells whether
// a row was drawn there.
constexpr uint16_t kPaper = 0x1234;
constexpr uint16_t kInk = 0x0841;
constexpr int kLeft = 10, kTop = 10, kWidth = 60;

// The sample world's arrows and thumb (16 x 16 and 16 x 24 frames) and the fixture font (rows 4 high,
// letters 3 wide, the blank 2) as proforma12, on a 200 x 160 display.
class ScrollLists : public ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    ASSERT_TRUE(StartDisplay(GetParam(), 200, 160));
    CopySampleWorld(dir);
    // Written after the sample world is copied, so that the fixture font is the one found under
    // this name. The letter widths used below depend on it.
    dir.Write("gfx/fonts/proforma12.bmp", FontPicture());
    g_fontRegistry = new CFontRegistry;
    ASSERT_TRUE(font.Load(CScrollList::FontFile, kBand));
    CDisplayManager::GetFrameImage()->Fill(kPaper);
  }
  void TearDown() override {
    delete g_fontRegistry;
    g_fontRegistry = nullptr;
    // The picture cache is shared between tests, so it is emptied to make the next one load its
    // own files.
    CPictureCache::DeleteAll();
    ToolkitTest::TearDown();
  }

  // n one-word rows "r0", "r1", ... in a box of the given height at (10, 10).
  static std::unique_ptr<CScrollList> Rows(int n, int visible) {
    // The box is 60 wide; arrows, thumb and track stand to the right of it, from x = 70 on.
    auto list = std::make_unique<CScrollList>(kWidth, visible, false, 0);
    // AddText is given no colour, so the list's own colour is set before the rows are added.
    list->colour = kInk;
    for (int i = 0; i < n; ++i) list->AddText(RowText(i).c_str());
    list->SetPosition(kLeft, kTop);
    return list;
  }
  // The cast is unchecked, so every element of the list must be a text line. Lists holding items
  // or labels must not be passed in.
  static std::vector<std::string> Texts(const CScrollList& list) {
    std::vector<std::string> texts;
    for (auto node = list.GetHeadNode(); node; node = node->next)
      texts.push_back(static_cast<CTextLine*>(node->element)->GetFullText());
    return texts;
  }
  // The index of the first visible row, -1 for none.
  static int First(const CScrollList& list) {
    int i = 0;
    for (auto node = list.GetHeadNode(); node; node = node->next, ++i)
      if (node == list.GetFirstVisible()) return i;
    return -1;
  }
  static uint16_t Frame(int x, int y) { return PixelOf(*CDisplayManager::GetFrameImage(), x, y); }
  static bool FrameUntouched() {
    for (int y = 0; y < 160; ++y)
      for (int x = 0; x < 200; ++x)
        if (Frame(x, y) != kPaper) return false;
    return true;
  }
  // The last argument goes into the event's flags, which for a wheel event carry the signed number
  // of notches cast to unsigned.
  static int Offer(CScrollList& list, uint32_t type, int32_t x, int32_t y, uint32_t flags = 0) {
    return list.HandleEvent(*Input(type, x, y, 0, flags));
  }

  CFont font;
};

}  // namespace

TEST_P(ScrollLists, TextsWrapToTheWidthAtBlanksAndLineBreaks) {
  // 99 times three characters plus two make 299. A cut at 255 falls just behind the 85th "ab ",
  // which leaves 44 characters for the second row.
  const std::string blanks = [] {
    std::string s;
    for (int i = 0; i < 99; ++i) s += "ab ";
    return s + "ab";
  }();
  // With letters 3 wide and blanks 2, "ab " measures 8 and just fits the second case, while "ab
  // cd" needs 14. The 300 letters would need 900 but are not cut at the width of 100: a word
  // without blanks breaks at 255 characters alone.
  const struct {
    std::string text;
    int width;
    std::vector<std::string> rows;
  } cases[] = {
      {"a\r\n\r\nb", 100, {"a", "b"}},      // repeated breaks make no empty row
      {"ab cd", 8, {"ab ", "cd"}},          // too narrow for both: the first keeps its blank
      {"ab cd", 100, {"ab cd"}},            //
      {"ab\ncd ef", 100, {"ab", "cd ef"}},  //
      {"", 100, {}},
      {std::string(300, 'a'), 100, {std::string(255, 'a'), std::string(45, 'a')}},  // a word breaks at 255
      {blanks, 100000, {blanks.substr(0, 255), blanks.substr(255)}},                // and so does a line
  };
  // Both ways of adding text have to wrap alike, so each case is run through both.
  for (bool scrolled : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.text.substr(0, 12) + (scrolled ? " scrolled" : ""));
      // The last argument is far above the number of rows made here, so scrolled text does not
      // move the view and the first row stays the first visible one.
      CScrollList list(c.width, 40, false, 100);
      if (scrolled)
        list.AddTextScrolled(c.text.c_str(), kInk);
      else
        list.AddTextWithColour(c.text.c_str(), kInk);
      EXPECT_EQ(Texts(list), c.rows);
      EXPECT_EQ(list.GetFirstVisible(), list.GetHeadNode());
      // The settings are checked on each row, since wrapping makes several rows out of one text
      // and all of them must receive them.
      for (auto node = list.GetHeadNode(); node; node = node->next) {
        auto* row = static_cast<CTextLine*>(node->element);
        EXPECT_EQ(row->GetWidth(), c.width);
        EXPECT_EQ(row->target, CDisplayManager::GetFrameImage());
        EXPECT_EQ(row->shadow, 1);
      }
    }
  }
}

TEST_P(ScrollLists, AColourMarkerCarriesOnToEveryWrappedRow) {
  const uint16_t yellow = CFont::MakeColour(240, 220, 176);
  // At a width of 12 no two words fit together ("ab cd" measures 14), so four words give four
  // rows.
  CScrollList list(12, 100, false, 0);
  list.shadow = 0;
  list.AddTextWithColour(
      "\xA7Y"
      "ab cd ef gh",
      kInk);
  ASSERT_EQ(list.Count(), 4u);
  list.SetPosition(kLeft, kTop);
  list.Draw(0);
  int i = 0;
  for (auto node = list.GetHeadNode(); node; node = node->next, ++i) {
    SCOPED_TRACE(i);
    // The first row keeps the ink as its colour and turns yellow through the marker in its text.
    // Later rows have no marker and must get yellow as their own colour.
    EXPECT_EQ(node->element->colour, i == 0 ? kInk : yellow);
    EXPECT_EQ(Frame(kLeft, kTop + i * kBand), yellow);
  }
  // The marker's colour also stays behind in the list itself.
  EXPECT_EQ(list.colour, yellow);

  // Scrolled rows keep the colour given.
  CScrollList chat(12, 100, false, 0);
  chat.AddTextScrolled(
      "\xA7Y"
      "ab cd",
      kInk);
  ASSERT_EQ(chat.Count(), 2u);
  EXPECT_EQ(chat.GetTailNode()->element->colour, kInk);
  EXPECT_EQ(chat.colour, kInk);
}

TEST_P(ScrollLists, ScrolledTextKeepsTheNewestRowsInView) {
  // Three rows fit; the list shows its beginning while it holds at most three.
  CScrollList chat(kWidth, 3 * kBand, false, 3);
  chat.SetPosition(kLeft, kTop);
  // Once more than three rows are held, the first visible index is the row count less three: four
  // rows give 1, five give 2.
  const int firsts[] = {0, 0, 0, 1, 2};
  for (int i = 0; i < 5; ++i) {
    chat.AddTextScrolled(RowText(i).c_str(), kInk);
    EXPECT_EQ(First(chat), firsts[i]) << i;
  }
  // Both words fit into one row, so this adds a single row: six rows less three gives 3.
  chat.AddTextScrolled("r5 r6", kInk);
  EXPECT_EQ(First(chat), 3);

  // Rows above the first visible one go out of the way; those below the box are placed, not drawn.
  chat.ScrollUpOneLine();
  // Shifts the visible rows down by one pixel. With row 2 first, rows 2 to 5 start at y = 11, 15,
  // 19 and 23, and the box ends at 22, so the last one is not drawn.
  chat.rowOffset = 1;
  chat.Draw(0);
  auto* above = chat.GetHeadNode()->element;
  auto* last = chat.GetTailNode()->element;
  EXPECT_EQ(above->x, -1000);
  EXPECT_EQ(above->y, -1000);
  EXPECT_EQ(last->y, kTop + 3 * kBand + 1);
  // The clip is the list's box, the same for a row placed below it.
  EXPECT_TRUE(last->clip.left == kLeft && last->clip.top == kTop && last->clip.right == kLeft + kWidth &&
              last->clip.bottom == kTop + 3 * kBand);
  EXPECT_EQ(Frame(kLeft, kTop + 1), kInk);
  EXPECT_EQ(Frame(kLeft, kTop + 3 * kBand + 1), kPaper);
  // A row that starts inside the box is drawn whole.
  chat.visibleHeight += 1;
  chat.Draw(0);
  EXPECT_EQ(Frame(kLeft, kTop + 4 * kBand), kInk);
}

TEST_P(ScrollLists, ListsThatFitShowNoControlsAndTakeNothing) {
  // Five rows of 4 fill the box of 20 exactly, which still counts as fitting. With no rows there
  // is no first visible one either.
  for (int rows : {0, 5}) {
    SCOPED_TRACE(rows);
    auto list = Rows(rows, 5 * kBand);
    list->shadow = 0;
    const uint32_t types[] = {_CQZEVT_MOUSELBDOWN_, _CQZEVT_MOUSELBHELD_, _CQZEVT_MOUSEWHEEL_, _CQZEVT_MOUSELBUP_,
                              _CQZEVT_KEYUP_};
    for (uint32_t type : types) {
      // On the box's right edge, where no row's strict hit test holds, and where the arrows would be.
      EXPECT_EQ(Offer(*list, type, kLeft, kTop + 1, uint32_t(-1)), 0) << type;
      EXPECT_EQ(Offer(*list, type, kLeft + kWidth + 4, kTop + 4), 0) << type;
    }
    EXPECT_EQ(First(*list), rows ? 0 : -1);
    EXPECT_FALSE(list->CanScrollUp() || list->CanScrollDown());
    list->Draw(0);
    // Looks through everything right of the box, where arrows, thumb and track would appear.
    for (int x = kLeft + kWidth; x < 200; ++x)
      for (int y = 0; y < 160; ++y) ASSERT_EQ(Frame(x, y), kPaper) << "no scroll bar at " << x << "," << y;
    if (rows == 0) {
      EXPECT_TRUE(FrameUntouched());
    }
  }
}

TEST_P(ScrollLists, LinesScrollUntilNoRowIsWhollyHidden) {
  // 8 rows of 4 in a box of 22: rows from the third on are the last to be wholly hidden.
  auto list = Rows(8, 22);
  EXPECT_EQ(list->GetContentHeight(), 32);
  const CScrollTrack& track = list->GetTrack();
  EXPECT_EQ(track.x, kLeft + kWidth + 8 - 2);
  EXPECT_EQ(track.top, kTop + 16);
  // The two arrows take 32 of the 22 available, so the track's height is negative, here -10. Code
  // using it must cope with that.
  EXPECT_EQ(track.height, 22 - 32);
  EXPECT_EQ(list->GetUpArrow()->GetX(), kLeft + kWidth);
  EXPECT_EQ(list->GetDownArrow()->GetY(), kTop + 22 - 16);

  list->ScrollUpOneLine();
  EXPECT_EQ(First(*list), 0);
  // With row 1 first, the last row starts 24 below the top and is wholly hidden in a box of 22, so
  // one more step is allowed. With row 2 first it starts at 20 and shows in part, so scrolling
  // stops.
  const int expected[] = {1, 2, 2, 2};
  for (int step : expected) {
    list->ScrollDownOneLine();
    EXPECT_EQ(First(*list), step);
  }
  // Two rows of 4 are scrolled out of the 32 - 22 = 10 that do not fit. The arrows stop short of 1
  // here.
  EXPECT_FLOAT_EQ(list->GetScrollFraction(), 8.0f / 10.0f);
  list->ScrollUpOneLine();
  EXPECT_EQ(First(*list), 1);

  // From a first row further down, the down arrow anchors the last rows at the bottom.
  list->SetFirstVisibleLine(list->GetTailNode());
  list->ScrollDownOneLine();
  EXPECT_EQ(First(*list), 2);
  list->ScrollToTop();
  EXPECT_EQ(First(*list), 0);
}

TEST_P(ScrollLists, ArrowsWheelAndTrackScroll) {
  // 40 rows of 4 in a box of 80: a track of 48 under a thumb of 24.
  auto list = Rows(40, 80);
  CControl& down = *list->GetDownArrow();
  const int downX = down.GetX() + 8, downY = down.GetY() + 8;
  EXPECT_EQ(Offer(*list, _CQZEVT_MOUSELBDOWN_, downX, downY), 3);
  EXPECT_EQ(First(*list), 1);
  // The repeat on a tick depends on this button state and on the timer having moved on. The tick
  // itself answers 0, so others get it too.
  InputState().leftButtonDown = true;
  timer_->Advance(9);
  EXPECT_EQ(list->HandleEvent(*TickEvent()), 0);
  EXPECT_EQ(First(*list), 2) << "held, the arrow repeats";
  InputState().leftButtonDown = false;
  Offer(*list, _CQZEVT_MOUSELBUP_, downX, downY);
  CControl& up = *list->GetUpArrow();
  EXPECT_EQ(Offer(*list, _CQZEVT_MOUSELBDOWN_, up.GetX() + 8, up.GetY() + 8), 3);
  EXPECT_EQ(First(*list), 1);
  Offer(*list, _CQZEVT_MOUSELBUP_, up.GetX() + 8, up.GetY() + 8);

  // One event moves the list by one row however many notches it carries; the sign alone gives the
  // direction. Outside the box the wheel is not taken.
  const struct {
    int32_t x, notches;
    int answer, first;
  } wheel[] = {{kLeft + 5, -1, 3, 2}, {kLeft + 5, -3, 3, 3}, {kLeft + 5, 2, 3, 2}, {kLeft + kWidth + 30, -1, 0, 2}};
  for (const auto& w : wheel) {
    EXPECT_EQ(Offer(*list, _CQZEVT_MOUSEWHEEL_, w.x, kTop + 20, uint32_t(w.notches)), w.answer);
    EXPECT_EQ(First(*list), w.first);
  }

  // A release on the track below the thumb pages down a box's height, above it back up.
  list->ScrollToTop();
  list->ScrollUpOneLine();
  const CScrollTrack& track = list->GetTrack();
  CControl& thumb = *list->GetThumb();
  EXPECT_EQ(thumb.GetY(), track.top);
  // The thumb covers the first 24 pixels of the track, so 30 is below it. A page is 80 / 4 = 20
  // rows, which reaches the end and puts the thumb at 48 - 24 = 24.
  Offer(*list, _CQZEVT_MOUSELBUP_, track.x, track.top + 30);
  EXPECT_EQ(First(*list), 20);
  EXPECT_EQ(thumb.GetY(), track.top + 24);
  // The same height now lies beside the thumb, which covers 24 to 47, so the release is neither
  // above nor below it.
  Offer(*list, _CQZEVT_MOUSELBUP_, track.x + 20, track.top + 30);
  EXPECT_EQ(First(*list), 20) << "on the thumb: no paging";
  Offer(*list, _CQZEVT_MOUSELBUP_, track.x - 4, track.top + 1);
  EXPECT_EQ(First(*list), 0);
  // 40 is below the thumb, which is back at the top, so a page down would follow if the column
  // counted. One column further left, at 20, still does.
  Offer(*list, _CQZEVT_MOUSELBUP_, track.x + 21, track.top + 40);
  EXPECT_EQ(First(*list), 0) << "beside the track";
}

TEST_P(ScrollLists, TheThumbDragsTheRowsAndStaysOnTheTrack) {
  auto list = Rows(40, 80);
  CControl& thumb = *list->GetThumb();
  const CScrollTrack& track = list->GetTrack();
  const int tx = thumb.GetX() + 8;
  EXPECT_EQ(Offer(*list, _CQZEVT_MOUSELBDOWN_, tx, track.top + 5), 3);
  // The thumb's place less the pointer's at the press. Adding it to later pointer positions keeps
  // the thumb from jumping to the pointer.
  EXPECT_EQ(list->dragOffset, -5);
  // The thumb has 48 - 24 = 24 pixels to move for 160 - 80 = 80 pixels of hidden rows. Moved by 3,
  // it gives an offset of 10, and 10 / 4 rounds down to row 2.
  const struct {
    int32_t pointerY;
    int thumbY, first;
  } drags[] = {
      {track.top + 5 + 12, track.top + 12, 10},                                   // half-way: offset 40 of 80
      {track.top + 500, track.top + 24, 20},                                      // to the bottom: the last rows
      {track.top + 5 + 1, track.top + 1, 0},                                      // offset 3: still the first row
      {track.top + 8, track.top + 3, 2},        {track.top - 500, track.top, 0},  // back to the top
  };
  for (const auto& d : drags) {
    EXPECT_EQ(Offer(*list, _CQZEVT_MOUSELBHELD_, tx, d.pointerY), 3);
    EXPECT_EQ(thumb.GetY(), d.thumbY);
    EXPECT_EQ(First(*list), d.first) << d.pointerY;
  }
  EXPECT_TRUE(list->dragging);
  // A running drag takes the release wherever it happens, even far from the list, so that the
  // thumb cannot stay pressed.
  EXPECT_EQ(Offer(*list, _CQZEVT_MOUSELBUP_, 0, 0), 3);
  EXPECT_FALSE(list->dragging);
  EXPECT_TRUE(thumb.IsUp());

  // A track no taller than the thumb: the thumb does not drag.
  auto small = Rows(40, 50);
  ASSERT_LE(small->GetTrack().height, small->GetThumb()->GetHeight());
  CControl& stuck = *small->GetThumb();
  const int stuckY = stuck.GetY();
  Offer(*small, _CQZEVT_MOUSELBDOWN_, stuck.GetX() + 8, stuckY + 2);
  Offer(*small, _CQZEVT_MOUSELBHELD_, stuck.GetX() + 8, stuckY + 40);
  EXPECT_EQ(stuck.GetY(), stuckY);
  EXPECT_EQ(First(*small), 0);
  EXPECT_FALSE(small->dragging);
}

TEST_P(ScrollLists, ReleasesSelectRowsAndTicksMarkTheRowUnderThePointer) {
  auto list = Rows(40, 80);
  auto* second = list->GetHeadNode()->next->element;
  // The second row covers y = 14 to 17 and the point is at 16.
  EXPECT_EQ(Offer(*list, _CQZEVT_MOUSELBUP_, kLeft + 2, kTop + 4 + 2), 3);
  EXPECT_EQ(list->selected, second);
  EXPECT_EQ(Offer(*list, _CQZEVT_MOUSELBUP_, kLeft + kWidth + 40, kTop + 100), 0);
  EXPECT_EQ(list->selected, nullptr);
  // At 0 a release outside the rows leaves the selection as it is; before this line the same
  // release cleared it.
  list->clearOnRelease = 0;
  Offer(*list, _CQZEVT_MOUSELBUP_, kLeft + 2, kTop + 4 + 2);
  Offer(*list, _CQZEVT_MOUSELBUP_, kLeft + kWidth + 40, kTop + 100);
  EXPECT_EQ(list->selected, second);

  // A tick carries no position, so the list takes the pointer's place from the input state set
  // here.
  PointAt(kLeft + 2, kTop + 2 * 4 + 2);
  list->HandleEvent(*TickEvent());
  auto* third = list->GetHeadNode()->next->next->element;
  EXPECT_TRUE(third->IsFlagSet());
  EXPECT_FALSE(second->IsFlagSet());

  // Removing rows moves the first visible and the selected row off them; emptying forgets both.
  list->SetFirstVisibleLine(list->GetHeadNode()->next);
  // Takes the row out of the list without deleting it, so the caller does that next. The row
  // behind it becomes the first visible one and now has index 1.
  list->RemoveNode(CScrollList::Iterator(list->GetHeadNode()->next));
  delete second;
  EXPECT_EQ(list->selected, nullptr);
  EXPECT_EQ(First(*list), 1);
  DeleteAll(*list);
  EXPECT_EQ(list->GetFirstVisible(), nullptr);
  // With the list emptied, a release where the first row used to be finds nothing and is not
  // taken.
  EXPECT_EQ(Offer(*list, _CQZEVT_MOUSELBUP_, kLeft + 2, kTop + 2), 0);
}

TEST_P(ScrollLists, TheBarDrawsOnlyInsideItsTarget) {
  // A list in a 64 x 64 surface, its bar partly and its box wholly outside, then beyond the left edge.
  CDrawImage surface(64, 64, 16, CImageBase::SystemKind);
  // At 20 the bar would start at column 80, right of the surface, and columns 0 to 19 lie left of
  // the box. At -70 the arrows cover columns -10 to 5, so just their right part shows.
  const struct {
    int32_t at;
    int untouchedFrom, untouchedTo;  // columns nothing else draws into
  } cases[] = {{20, 0, 20}, {-70, 8, 64}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    surface.Fill(kPaper);
    auto list = Rows(40, 80);
    list->SetTarget(&surface);
    list->SetPosition(c.at, 10);
    list->Draw(0);
    const CScrollTrack& track = list->GetTrack();
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        // The track's colours start 8 columns left of its x, so this turns a surface column into
        // an index, which can fall outside the table and is checked below.
        const int i = x - (track.x - 8);
        // The thumb stands at the top of the track, so from y = 10 + 16 + 24 = 50 down the track
        // is bare. Columns in the colour key are transparent and left out.
        if (y >= kTop + 16 + 24 && i >= 0 && i < CScrollTrack::Width &&
            track.colours[i] != CDisplayManager::GetColourKey()) {
          ASSERT_EQ(PixelOf(surface, x, y), track.colours[i]) << "the track below the thumb at " << x << "," << y;
        }
        if (x >= c.untouchedFrom && x < c.untouchedTo) {
          ASSERT_EQ(PixelOf(surface, x, y), kPaper) << x << "," << y;
        }
      }
    EXPECT_TRUE(FrameUntouched()) << "nothing reaches the frame";
  }
  // The same colour in both formats: red 7 and blue 4 stay, while green 12 in six bits becomes 6
  // in five.
  EXPECT_EQ(CScrollTrack().colours[6], Is565() ? 0x3984 : 0x1CC4);
}

TEST_P(ScrollLists, ItemsAndCharacterLabels) {
  // The third argument selects the thumb's picture, as the next check shows.
  auto list = std::make_unique<CCharacterScrollList>(kWidth, 80, true, 0);
  EXPECT_EQ(std::string(list->GetThumb()->GetImageName()), "GFX\\interface\\btn_slider_noshadow.bmp");
  list->AddItem("item", 9, false, CObjectId(1, 2));
  auto* item = dynamic_cast<CItemLine*>(list->GetHeadNode()->element);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->value, 9u);
  EXPECT_FALSE(item->enabled);
  EXPECT_EQ(item->object, CObjectId(1, 2));
  DeleteAll(*list);

  // Labels know their person by id alone, so the registries must be ready before the persons are
  // made.
  ResetIdRegistries(NullObjectId, 0);
  struct Person : CIdentifiedObject {
    using CIdentifiedObject::CIdentifiedObject;
  };
  GfxHooks().characterInfoText = [](CIdentifiedObject& who) { return "person " + std::to_string(who.GetId().id); };
  {
    // They live in an inner block, so that both are gone before the registries are destroyed.
    Person first(CObjectId(11, 1)), second(CObjectId(11, 2));
    list->AddTail(new CCharacterLabel(CObjectId(11, 1)));
    list->AddTail(new CCharacterLabel(CObjectId(11, 2)));
    list->SetPosition(kLeft, kTop);
    list->ScrollToTop();
    list->Draw(0);
    // Labels are 32 high, so the second one starts at kTop + 32. The point at 70 is inside the box
    // but below both labels and gives an empty text.
    EXPECT_EQ(list->RolloverText(kLeft + 5, kTop + 32 + 5), "person 2");
    EXPECT_EQ(list->RolloverText(kLeft + 5, kTop + 5), "person 1");
    EXPECT_EQ(list->RolloverText(kLeft + 5, kTop + 70), "");
    EXPECT_EQ(list->SecondRolloverText(kLeft + 5, kTop + 5), "");
  }
  DestroyIdRegistries();
}

TEST_P(ScrollLists, DamagedArrowPicturesGiveTheDummyPicture) {
  CRandom random;
  // A fixed seed gives the same damage on each run, so a failure can be repeated.
  random.Seed(162);
  static const char* const files[] = {"gfx/interface/btn_pil_up.bmp", "gfx/interface/btn_pil_down.bmp",
                                      "gfx/interface/btn_slider.bmp"};
  std::string samples[3];
  // The intact files are read once, so every round damages a fresh copy and damage does not pile
  // up.
  for (int i = 0; i < 3; ++i) samples[i] = dir.Read(files[i]);
  int dummies = 0;
  for (int n = 0; n < 24; ++n) {
    // Without this the pictures of the round before would be used again and the newly written
    // files not read.
    CPictureCache::DeleteAll();
    for (int i = 0; i < 3; ++i) dir.Write(files[i], Damaged(samples[i], n, random));
    auto list = Rows(40, 80);
    for (CControl* control : {list->GetUpArrow(), list->GetDownArrow(), list->GetThumb()})
      if (std::string(control->GetImageName()) == CImageBase::DummyFile) ++dummies;
    // No result is checked for these calls: drawing, dragging and paging just have to get through
    // with whatever pictures were loaded. The points come from the thumb and track themselves, as
    // a dummy picture may differ in size.
    list->Draw(0);
    Offer(*list, _CQZEVT_MOUSELBDOWN_, list->GetThumb()->GetX() + 1, list->GetThumb()->GetY() + 1);
    Offer(*list, _CQZEVT_MOUSELBHELD_, list->GetThumb()->GetX() + 1, 150);
    Offer(*list, _CQZEVT_MOUSELBUP_, list->GetTrack().x, list->GetTrack().top + 40);
  }
  EXPECT_GT(dummies, 0);
}

// The two values are the green masks of the 5-6-5 and 5-5-5 formats, which SetUp passes to
// StartDisplay.
INSTANTIATE_TEST_SUITE_P(BothFormats, ScrollLists, testing::Values(0x07E0u, 0x03E0u), FormatName);

}  // namespace scroll_list_test
}  // namespace

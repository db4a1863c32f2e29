// The credits: which lines the file gives in which font, the scroll of one pixel a tick round and
// round, and the click or key that ends them behind the input lock.

#include "net/credits_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/input_event.h"
#include "front_end_screens.h"
#include "gfx/font.h"
#include "gfx/scroll_list.h"
#include "gfx/text_widgets.h"
#include "support/damage.h"

namespace {
namespace credits_screen_test {

namespace {

// Reads a screen's line store back as pairs of text and font, and drives its clock by hand.
class Credits : public FrontEndScreenTest {
protected:
  // Walks the store from its head node, in file order. An element that is not a CTextLine comes
  // back as "?" with a null font, so it shows up as a mismatch in the comparison.
  static std::vector<std::pair<std::string, CFont*>> Lines(const CCreditsScreen& screen) {
    std::vector<std::pair<std::string, CFont*>> lines;
    for (auto node = screen.Store().GetHeadNode(); node; node = node->next) {
      auto* line = dynamic_cast<CTextLine*>(node->element);
      lines.emplace_back(line ? line->GetFullText() : "?", line ? line->font : nullptr);
    }
    return lines;
  }
  static void Tick(CCreditsScreen& screen, int n) {
    for (int i = 0; i < n; ++i) screen.Update(*Mouse(_CQZEVT_TIMER_TICK_LOOP_, 0, 0));
  }
};

TEST_F(Credits, FontsSeparatorsBlanksAndTheEnd) {
  // A font prefix counts for its own line only: "body" follows a #3 line and still gets the
  // default font. The lone dash and the empty line together leave one row holding a space, and
  // nothing from -END on becomes a row.
  dir.Write("db/credits.txt", "#3Title\r\nbody\r\n-\r\n\r\n#7Odd\r\n#2Heading\r\n-END\r\nafter\r\n");
  CCreditsScreen screen;
  EXPECT_EQ(screen.GetId(), 12);
  EXPECT_EQ(screen.GetNextId(), 0);
  CFont* proforma = CFontRegistry::GetFont("gfx\\fonts\\proforma12.bmp");
  const std::vector<std::pair<std::string, CFont*>> expected = {
      {"Title", CFontRegistry::GetFont("gfx\\fonts\\Lafayette30.bmp")},
      {"body", proforma},
      {" ", proforma},
      {"Odd", proforma},  // a digit outside 0..4: the default font
      {"Heading", CFontRegistry::GetFont("gfx\\fonts\\proformaB12.bmp")},
  };
  EXPECT_EQ(Lines(screen), expected);
  // 0 and 4 are the two ends of the valid range; 7 lies past it and falls back to the default
  // font.
  const struct {
    char digit;
    const char* font;
  } digits[] = {{'0', "gfx\\fonts\\arial8.bmp"}, {'4', "gfx\\fonts\\Lafayette36.bmp"}, {'7', "gfx\\fonts\\proforma12.bmp"}};
  for (const auto& d : digits) EXPECT_STREQ(CCreditsScreen::FontOfDigit(d.digit), d.font);
}

TEST_F(Credits, WithoutAnEndEveryLineComesOnceACycle) {
  // The last line has no line break after it and must still be stored.
  dir.Write("db/credits.txt", "one\r\ntwo\r\nthree");
  CCreditsScreen screen;
  ASSERT_EQ(Lines(screen).size(), 3u);
  screen.inputLock = 0;
  std::vector<std::string> incoming;
  const CTextWidget* last = nullptr;
  // Eight entries are two full rounds; the 400 ticks only bound the loop. As last starts null, the
  // entry after the first tick is recorded too, and it must already be "one".
  for (int tick = 0; tick < 400 && incoming.size() < 8; ++tick) {
    Tick(screen, 1);
    CTextWidget* line = screen.WindowLine(CCreditsScreen::WindowLines - 1);
    if (line != last) {
      // The blank line is one shared object, so its address identifies it before the cast to
      // CTextLine.
      incoming.push_back(line == &screen.BlankLine() ? "blank" : dynamic_cast<CTextLine*>(line)->GetFullText());
      last = line;
    }
    // One pixel a tick: the rest is below the incoming line's height.
    EXPECT_LT(screen.ScrollRest(), uint32_t(std::max(line->GetHeight(), 1)));
  }
  EXPECT_EQ(incoming, (std::vector<std::string>{"one", "two", "three", "blank", "one", "two", "three", "blank"}));
  EXPECT_EQ(screen.WindowLine(0), screen.WindowLine(1)) << "the window starts blank";
}

TEST_F(Credits, AClickOrKeyAfterTheLockAnswersOne) {
  for (uint32_t type : {uint32_t(_CQZEVT_MOUSELBUP_), uint32_t(_CQZEVT_KEYUP_)}) {
    SCOPED_TRACE(type);
    CCreditsScreen screen;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(screen.Update(*Mouse(type, 10, 10)), 3);
    EXPECT_EQ(screen.forward, 1);
    // The press alone answers 0 and leaves the credits running; the release or key-up then ends
    // them with forward cleared, which the front end takes as going back.
    EXPECT_EQ(screen.Update(*Mouse(_CQZEVT_MOUSELBDOWN_, 10, 10)), 0);
    EXPECT_EQ(screen.Update(*Mouse(type, 10, 10)), 1);
    EXPECT_EQ(screen.forward, 0);
  }
}

TEST_F(Credits, DrawsOnBlackAndSurvivesDamagedFiles) {
  const std::string sample = dir.Read("db/credits.txt");
  ASSERT_NE(sample.find("-END"), std::string::npos);
  // The 300 character line gives the MaxLine check below something long to act on.
  const std::string good = std::string(300, 'w') + "\r\n" + sample;
  CRandom random;
  for (int n = 0; n < 30; ++n) {
    dir.Write("db/credits.txt", Damaged(good, n, random));
    CCreditsScreen screen;
    screen.inputLock = 0;
    for (const auto& line : Lines(screen)) EXPECT_LE(line.first.size(), CCreditsScreen::MaxLine);
    Tick(screen, 50);
    screen.Draw(0);
  }
}

}  // namespace

}  // namespace credits_screen_test
}  // namespace

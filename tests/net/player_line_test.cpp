// The rows of the game setup screens' player lists: the cut name, the right column and the click.

#include "net/player_line.h"

#include <gtest/gtest.h>

#include <string>

#include "country/country_tag.h"
#include "front_end_screens.h"
#include "gfx/scroll_list.h"

namespace {
namespace player_line_test {

namespace {

// Puts player rows built with the scroll list's font through tables of cases: how a long name is
// shortened, which text fills the right column, and which mouse events select the row. The font is
// fetched as a member initialiser, which runs after the base fixture's constructor, and the first
// test asserts that it was found.
class PlayerLine : public FrontEndScreenTest {
protected:
  CFont* font = CFontRegistry::GetFont(CScrollList::FontFile);
};

TEST_F(PlayerLine, ANameWiderThan184PixelsEndsInDots) {
  ASSERT_NE(font, nullptr);
  const int32_t dots = font->GetTextWidth("...");
  struct Case {
    std::string name;
    bool cut;
  } cases[] = {
      {"Harold", false},
      {"", false},
      {std::string(300, 'W'), true},
      {std::string(300, 'i'), true},
      {"Guillaume le Conquerant, duc de Normandie et roi", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPlayerLine line(font, "x", 1);
    // The expected result is the name's length, capped at 255, plus one: 7 for Harold, 1 for the
    // empty name, 256 for 300 letters.
    EXPECT_EQ(line.SetPlayerName(c.name.c_str()), std::min<size_t>(c.name.size(), 255) + 1);
    const std::string& shown = line.GetShownName();
    EXPECT_EQ(shown.size() >= 3 && shown.compare(shown.size() - 3, 3, "...") == 0, c.cut);
    if (c.cut) {
      EXPECT_LE(line.GetWidth(), CPlayerLine::NameWidth + dots);
      EXPECT_EQ(c.name.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0);
      // One more character would have reached the limit: the cut is as late as it may be.
      EXPECT_LT(font->GetTextWidth(shown.substr(0, shown.size() - 3).c_str()), CPlayerLine::NameWidth);
      // The shown length less 2 is the kept part plus one more character of the full name, since
      // the three dots are not part of it.
      EXPECT_GE(font->GetTextWidth(c.name.substr(0, shown.size() - 2).c_str()), CPlayerLine::NameWidth);
    } else {
      EXPECT_EQ(shown, c.name);
    }
  }
}

TEST_F(PlayerLine, TheRightColumnShowsTheTransferTheMissingRealmOrTheRealm) {
  constexpr int32_t FRAN = 1278;
  struct Case {
    int32_t percent;  // -1: no transfer
    int32_t country;
    std::string shown;
  } cases[] = {
      {-1, -1, TextDatabase().GetText("FESTR_NOSELECTION")},
      {37, -1, "37/100"},
      {0, FRAN, "0/100"},
      {100, FRAN, "100/100"},
      {-1, FRAN, GetCountryShortName(FRAN)},
  };
  for (const Case& c : cases) {
    CPlayerLine line(font, "Harold", 1);
    line.country = [&c] { return c.country; };
    // For -1 the callback stays unset, which means no transfer. A callback that returns 0 still
    // counts as one and shows 0/100.
    if (c.percent >= 0) line.transferPercent = [&c] { return c.percent; };
    EXPECT_EQ(line.RightColumn(), c.shown) << c.percent << " " << c.country;
    line.Draw(0);
  }
  // Were the key missing, both sides of the first case could be the same placeholder and still
  // agree.
  EXPECT_STRNE(TextDatabase().GetText("FESTR_NOSELECTION"), "UNKNOWN STRING WANTED\n");
}

TEST_F(PlayerLine, AReleaseInsideTheRowSelectsIt) {
  CPlayerLine line(font, "Harold", 1);
  line.SetPosition(100, 200);
  // The right and bottom edges belong to the row: a release exactly on them selects, one pixel
  // further does not. Only the width gets the extra margin.
  const int32_t right = 100 + line.GetWidth() + CPlayerLine::ClickMargin;
  const int32_t bottom = 200 + line.GetHeight();
  struct Case {
    uint32_t type;
    int32_t x, y;
    bool selects;
  } cases[] = {
      {_CQZEVT_MOUSELBUP_, 100, 200, true},
      {_CQZEVT_MOUSELBUP_, right, bottom, true},
      {_CQZEVT_MOUSELBUP_, right + 1, 200, false},
      {_CQZEVT_MOUSELBUP_, 100, bottom + 1, false},
      {_CQZEVT_MOUSELBUP_, 99, 200, false},
      {_CQZEVT_MOUSELBDOWN_, 110, 205, false},
  };
  for (const Case& c : cases) {
    // Cleared for each case so that an earlier hit cannot pass for a new one; HandleEvent returns
    // 0 either way and tells nothing.
    line.selected = 0;
    EXPECT_EQ(line.HandleEvent(*Mouse(c.type, c.x, c.y)), 0);
    EXPECT_EQ(line.selected != 0, c.selects) << c.x << "," << c.y;
  }
}

}  // namespace

}  // namespace player_line_test
}  // namespace

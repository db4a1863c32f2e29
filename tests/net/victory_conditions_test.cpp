// The victory conditions box: the year kept within its bounds, the owner's buttons lent and given back,
// the read-only and imposed variants; and one step of the flame backdrop on a small buffer.

#include "net/victory_conditions_window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/scenario_info.h"
#include "front_end_screens.h"
#include "gfx/control.h"
#include "gfx/graphic_element.h"
#include "gfx/text_entry.h"
#include "net/flame_backdrop.h"
#include "platform/random.h"

namespace {
namespace victory_conditions_test {

namespace {

// Every test's window borrows the two buttons below, so they belong to the fixture and outlive it.
// The scenario info is shared by the whole process and one test sets it, hence the reset in the
// destructor.
class VictoryConditions : public FrontEndScreenTest {
protected:
  VictoryConditions() {
    // An odd starting place tells three cases apart: -100 means never touched, 374 or 520 means
    // placed by a box, -1000 means given back.
    accept.SetPosition(-100, -100);
    cancel.SetPosition(-100, -100);
  }
  ~VictoryConditions() override { SetScenarioInfo(nullptr); }

  // Sends a press and a release at the same point and returns only the release's answer. In these
  // tests 1 comes from accept, cancel and back, and 3 from input that is taken while the box stays
  // open.
  static int Press(CVictoryConditionsWindow& window, CControl& button) {
    // The right end: the sample buttons are wider than the 146 pixels between accept and cancel, and
    // accept is asked first.
    const int32_t x = button.GetX() + button.GetWidth() - 5, y = button.GetY() + 5;
    window.Update(*Mouse(_CQZEVT_MOUSELBDOWN_, x, y));
    return window.Update(*Mouse(_CQZEVT_MOUSELBUP_, x, y));
  }

  CControl accept{"gfx\\interface\\frontend\\btn_frontend.bmp", 1, CControl::NoHotkey};
  CControl cancel{"gfx\\interface\\frontend\\btn_frontend.bmp", 2, CControl::NoHotkey};
  uint32_t year = 0;
};

// The lowest year is exclusive and the highest inclusive: with 1066 and 1453, typing 1066 gives
// 1067, while 1453 stands and 1500 falls back to it. An empty entry counts as too low and also
// gives 1067.
TEST_F(VictoryConditions, AcceptedYearsStayAboveTheLowestAndWithinTheHighest) {
  const struct {
    const char* typed;
    uint32_t taken;
  } cases[] = {{"1200", 1200}, {"1000", 1067}, {"1066", 1067}, {"1453", 1453}, {"1500", 1453}, {"", 1067}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    CVictoryConditionsWindow window(&year, &accept, &cancel, false);
    window.Setup(1066, 1453, 1200);
    EXPECT_STREQ(window.YearEntry().GetText(), "1200");
    window.YearEntry().SetText(c.typed);
    EXPECT_EQ(Press(window, accept), 1);
    EXPECT_EQ(window.accepted, 1);
    EXPECT_EQ(year, c.taken);
    // The corrected year is written back into the entry too, so what is shown and what is stored
    // agree.
    EXPECT_EQ(window.YearEntry().GetText(), std::to_string(c.taken));
    window.Draw(0);
  }
}

// Enter stores the typed year at once and leaves the box open. Cancel afterwards only clears
// accepted; it does not roll the year back, so 1300 remains.
TEST_F(VictoryConditions, EnterTakesTheTypedYearAndCancelKeepsTheOldOne) {
  year = 7;
  CVictoryConditionsWindow window(&year, &accept, &cancel, false);
  window.Setup(1066, 1453, 1200);
  // Setup has already put 1200 in the entry, so it is emptied before the digits are typed one key
  // at a time.
  window.YearEntry().Clear();
  for (char c : std::string("1300")) EXPECT_EQ(window.Update(*Key(uint32_t(c))), 3);
  EXPECT_EQ(window.Update(*Key(13)), 3);
  EXPECT_EQ(year, 1300u);
  EXPECT_EQ(Press(window, cancel), 1);
  EXPECT_EQ(window.accepted, 0);
  EXPECT_EQ(year, 1300u);
}

TEST_F(VictoryConditions, TheOwnersButtonsComeInWithHotkeysAndLeaveWithout) {
  {
    // The inner block matters: the buttons are given back by the window's destructor, which has to
    // run before the checks below.
    CVictoryConditionsWindow window(&year, &accept, &cancel, false);
    EXPECT_EQ(accept.GetX(), 374);
    EXPECT_EQ(accept.GetY(), 305);
    EXPECT_EQ(accept.hotkey, 'a');
    EXPECT_EQ(cancel.GetX(), 520);
    EXPECT_EQ(cancel.hotkey, 14);
    EXPECT_EQ(window.BackButton(), nullptr);
  }
  // The box does not restore the place it found the buttons in. They end at -1000 rather than the
  // fixture's -100, and without a hotkey.
  for (const CControl* button : {&accept, &cancel}) {
    EXPECT_EQ(button->GetX(), -1000);
    EXPECT_EQ(button->GetY(), -1000);
    EXPECT_EQ(button->hotkey, CControl::NoHotkey);
  }
}

TEST_F(VictoryConditions, ReadOnlyShowsADisabledChoiceAndLeavesByBack) {
  {
    CVictoryConditionsWindow window(&year, &accept, &cancel, true);
    window.Setup(1066, 1453, 1200);
    for (int32_t i = 0; i < CVictoryConditionsWindow::Conditions; ++i) EXPECT_TRUE(window.ChoiceButton(i)->disabled);
    // The back button exists only in a read-only box; the editable one above returns null here.
    ASSERT_NE(window.BackButton(), nullptr);
    CControl& back = *window.BackButton();
    EXPECT_EQ(back.GetX(), 510 - back.GetWidth() / 2);
    EXPECT_EQ(back.GetY(), 305);
    EXPECT_EQ(accept.GetX(), -100) << "a read-only box leaves the owner's buttons alone";
    window.Draw(0);
    // Back closes the box with 1 as accept does, so a caller has to look at accepted to tell them
    // apart. The year is not written, even though Setup was given 1200.
    EXPECT_EQ(Press(window, back), 1);
    EXPECT_EQ(window.accepted, 0);
    EXPECT_EQ(year, 0u);
  }
  // Checked again once the window is gone: its destructor must not park buttons it never borrowed,
  // or this would be -1000.
  EXPECT_EQ(accept.GetX(), -100);
}

TEST_F(VictoryConditions, AnotherConditionGreysTheYearAndImposedOptionsFixTheChoice) {
  CVictoryConditionsWindow window(&year, &accept, &cancel, false);
  window.Setup(1066, 1453, 1200);
  EXPECT_TRUE(window.YearEntry().active);
  // Frame 0 is the edit box while the year can be typed, frame 1 its greyed look under another
  // condition.
  EXPECT_EQ(window.EditBox().GetFrame(), 0);
  CRadioButton& second = *window.ChoiceButton(1);
  window.Draw(0);
  EXPECT_EQ(Press(window, second), 3);
  EXPECT_EQ(window.Choice().selected, 1u);
  EXPECT_FALSE(window.YearEntry().active);
  EXPECT_EQ(window.EditBox().GetFrame(), 1);
  EXPECT_EQ(window.Update(*Key('9')), 0) << "the year takes no keys under another condition";
  window.Draw(0);

  // The mode is picked up by Setup, so the same window is set up a second time after the info
  // changes. That also brings the choice back from 1 to 0 and wakes the year entry, which stays
  // usable although the choice buttons are disabled.
  auto info = std::make_unique<ScenarioInfo>();
  info->optionMode = 1;
  SetScenarioInfo(std::move(info));
  window.Setup(1066, 1453, 1300);
  EXPECT_EQ(window.Choice().selected, 0u);
  for (int32_t i = 0; i < CVictoryConditionsWindow::Conditions; ++i) EXPECT_TRUE(window.ChoiceButton(i)->disabled);
  EXPECT_TRUE(window.YearEntry().active);
}

class Flame : public FrontEndScreenTest {};

// Colours are RGB565. The red ramp puts entry / 4 in the five red bits, so 64 gives 16, or 0x8000.
// The yellow ramp keeps red full and puts entry / 2 in the six green bits, so 64 gives 32, or
// 0xFC00. Red ends on 0xF800, where yellow begins.
TEST_F(Flame, RampsRunFromBlackOverRedToYellow) {
  CFlameBackdrop flame(8);
  const struct {
    size_t entry;
    uint16_t red, yellow;
  } cases[] = {{0, 0x0000, 0xF800}, {4, 0x0800, 0xF840}, {64, 0x8000, 0xFC00}, {127, 0xF800, 0xFFE0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(flame.RedRamp()[c.entry], c.red);
    EXPECT_EQ(flame.YellowRamp()[c.entry], c.yellow);
  }
  for (int32_t x = 0; x < 8; ++x) EXPECT_LT(flame.Cell(CFlameBackdrop::Rows - 1, x), 255);
  EXPECT_NE(flame.Stripe()[0] | flame.Stripe()[15], 0) << "the stripe's first bytes are read";
}

// Upper cells become the mean of themselves and three cells below, less 1; walked cells at the
// bottom lose 4, and one that falls below 0 is reseeded as a spark. With everything at 200 that
// gives 199 above and 196 below, so each planted value shows up alone.
TEST_F(Flame, OneStepCoolsEachCellTowardsTheThreeBelowAndReseedsTheBottom) {
  CFlameBackdrop flame(40);
  constexpr int32_t Bottom = CFlameBackdrop::Rows - 1;
  std::fill(flame.Buffer().begin(), flame.Buffer().end(), uint16_t(200));
  flame.Cell(Bottom - 1, 1) = 40;  // row 99 is not cooled, but row 98 reads it
  flame.Cell(Bottom, 20) = 2;      // falls below 0: a spark
  // Seeded right before the step, so that a second generator with the same seed foretells the
  // spark's strength r from its first draw.
  PresentationRandom().Seed(99);
  CRandom expected;
  expected.Seed(99);
  const int r = expected.Next() & 255;
  flame.Step();
  // Row 98 over the 40: (200 + 40 + 200 + 200) >> 2, less 1.
  EXPECT_EQ(flame.Cell(Bottom - 2, 2), (640 >> 2) - 1);
  // Row 97 read row 98 before row 98 was cooled.
  EXPECT_EQ(flame.Cell(Bottom - 3, 2), 199);
  EXPECT_EQ(flame.Cell(0, 0), 200) << "the very first cell is left";
  EXPECT_EQ(flame.Cell(Bottom - 1, 1), 40);
  // With a width of 40 the walk begins at column 24 of row 99. Column 30 therefore loses 4, while
  // the 40 in column 1 above stays.
  EXPECT_EQ(flame.Cell(Bottom - 1, 30), 196) << "the walk starts 16 cells before the bottom row";
  // The spark replaces the old value, and stripe entry 16 lies on the spark itself. A cell at
  // column x thus gets entry x - 20 + 16: 17 at column 21, 13 at column 17. Neighbours keep their
  // cooled 196 and add shares of r.
  EXPECT_EQ(flame.Cell(Bottom, 20), r + (flame.Stripe()[16] >> 1));
  EXPECT_EQ(flame.Cell(Bottom, 21), 196 + (r >> 1) + (r >> 2) + (flame.Stripe()[17] >> 1));
  EXPECT_EQ(flame.Cell(Bottom, 17), 196 + (r >> 2) + (flame.Stripe()[13] >> 1));
  EXPECT_EQ(flame.Cell(Bottom, 36), 196) << "the stripe reaches 15 cells past the spark";
}

// At widths 1 and 3 a spark's stripe is far longer than a row, so it runs over several rows and
// past the ends of the grid. The margin before and after the cells has to take that up.
TEST_F(Flame, SparksAtBothEndsOfTheWalkStayInsideTheBuffer) {
  for (int32_t width : {1, 3, 640}) {
    SCOPED_TRACE(width);
    CFlameBackdrop flame(width);
    std::vector<uint16_t>& cells = flame.Buffer();
    EXPECT_EQ(cells.size(), size_t(width * CFlameBackdrop::Rows + 2 * CFlameBackdrop::Margin));
    for (int step = 0; step < 3; ++step) {
      // Refilled before every step, because the sparks of the last one have raised the cells and
      // fewer would fall below 0.
      std::fill(cells.begin(), cells.end(), uint16_t(0));  // every walked cell sparks
      flame.Step();
    }
    flame.Draw(0);
  }
}

}  // namespace

}  // namespace victory_conditions_test
}  // namespace

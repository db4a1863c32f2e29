// The tutorial chapter screen: its column of buttons, a chapter started with Sweden played here, the way
// back, and the chapter files of the sample world it leads to.

#include "net/tutorial_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "country/country.h"
#include "country/globals.h"
#include "front_end_screens.h"
#include "gfx/control.h"

namespace {
namespace tutorial_screen_test {

namespace {

// The id whose PlayerType entry must be 4 after a chapter starts, while every realm but the
// tutorial's is 0.
constexpr uint32_t REBE = 1422;

class Tutorial : public FrontEndScreenTest {
protected:
  // PlayerType is shared by all tests, and several here seat a realm in it.
  ~Tutorial() override { CGlobals::ResetPlayerTypes(); }

  static int Press(CTutorialScreen& screen, int32_t button) {
    // The top edge: where the button above reaches into this one.
    CControl& control = *screen.GetButton(button);
    // Buttons stand 40 apart, so button 2 starts at y = 240 and is clicked at 242. The test of the
    // chapters expects Chapter3 from that click, so the lower button must win where the two
    // overlap.
    return Click(screen, control.GetX() + 5, control.GetY() + 2);
  }
};

TEST_F(Tutorial, SevenButtonsStandInAColumn) {
  CTutorialScreen screen;
  EXPECT_EQ(screen.GetId(), 1);
  for (int32_t i = 0; i < CTutorialScreen::Buttons; ++i) {
    const CControl& button = *screen.GetButton(i);
    // Centred on x = 400: a button 200 wide would stand at 300. The const_cast is there because
    // GetWidth is called on a const reference.
    EXPECT_EQ(button.GetX(), 400 - const_cast<CControl&>(button).GetWidth() / 2) << i;
    EXPECT_EQ(button.GetY(), 160 + 40 * i) << i;
  }
  screen.Draw(0);
}

TEST_F(Tutorial, AChapterStartsItsFileWithSwedenPlayedHere) {
  const struct {
    int32_t button;
    int32_t next;
    const char* path;
  } cases[] = {{0, 14, "Tutorial\\Chapter1"}, {2, 14, "Tutorial\\Chapter3"}, {5, 14, "Tutorial\\Chapter6"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Must be back at 0 after the press: starting a chapter clears the seats before it sets its
    // own.
    PlayerType[1278] = Player::LocalHuman;  // a realm of the game before
    CTutorialScreen screen;
    // Lifts the lock directly, so that the very first press counts.
    screen.inputLock = 0;
    EXPECT_EQ(Press(screen, c.button), 1);
    EXPECT_EQ(screen.GetNextId(), c.next);
    EXPECT_EQ(screen.forward, 1);
    EXPECT_STREQ(screen.GetStartPath(), c.path);
    for (uint32_t id = 0; id < CountryTagCount; ++id) {
      const uint32_t expected = id == CTutorialScreen::TutorialRealm ? Player::LocalHuman : id == REBE ? 4u : 0u;
      ASSERT_EQ(PlayerType[id], expected) << id;
    }
  }
}

TEST_F(Tutorial, TheSeventhLeadsToTheMenuAndTheLockSwallowsTheFirstClicks) {
  CTutorialScreen screen;
  PlayerType[1278] = Player::LocalHuman;
  // A press is two events, so half the lock's count in presses leaves one event over, which the
  // move below uses up. Events swallowed by the lock answer 3.
  for (uint32_t i = 0; i < CFrontEndScreen::InputLock / 2; ++i) EXPECT_EQ(Press(screen, 2), 3);
  EXPECT_EQ(screen.Update(*Mouse(_CQZEVT_MOUSEMOVE_, 1, 1)), 3);  // the fifth event of the lock
  // The presses on button 2 would have set Chapter3 had they got through.
  EXPECT_STREQ(screen.GetStartPath(), "");
  EXPECT_EQ(Press(screen, 6), 1);
  EXPECT_EQ(screen.GetNextId(), 0);
  EXPECT_EQ(PlayerType[1278], Player::LocalHuman) << "going back seats nobody";
  EXPECT_EQ(screen.Update(*Mouse(_CQZEVT_MOUSEMOVE_, 1, 1)), 0);
}

TEST_F(Tutorial, TheGameEndOfATutorialShowsTheChapters) {
  // The slots come first, because the switch below is called through them.
  FillFrontEndSlots();
  ShellHooks().switchFrontEndScreen(1);
  EXPECT_EQ(ShellHooks().frontEndScreenId(), 1);
  EXPECT_NE(dynamic_cast<CTutorialScreen*>(CFrontEnd::Instance().GetScreen()), nullptr);
  // The front end is a single shared object; without the reset its screen would live on into the
  // next test.
  CFrontEnd::Instance().Reset();
}

TEST_F(Tutorial, EveryChapterIsATutorialOfSwedenAlone) {
  for (int chapter = 1; chapter <= 6; ++chapter) {
    SCOPED_TRACE(chapter);
    const std::string text = dir.Read("tutorial/Chapter" + std::to_string(chapter) + ".qzg");
    EXPECT_NE(text.find("    tutorial = yes"), std::string::npos);
    EXPECT_NE(text.find("    SWED = { gender"), std::string::npos);
    // The search takes in the indent and "= { gender", so a tag that merely turns up elsewhere in
    // the file does not count as a realm with a ruler.
    for (const char* other : {"FRAN", "GERM", "BYZA", "NORM", "BOUR", "FLAN", "C113"})
      EXPECT_EQ(text.find(std::string("    ") + other + " = { gender"), std::string::npos) << other;
  }
}

}  // namespace

}  // namespace tutorial_screen_test
}  // namespace

// The front-end manager with screens of its own making, its seed, and the labels of menu buttons.

#include "net/front_end.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/shell.h"
#include "app/shell_hooks.h"
#include "app/shell_slots.h"
#include "app/startup.h"
#include "core/settings.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/simple_event.h"
#include "gfx/cached_image.h"
#include "gfx/control.h"
#include "gfx/font.h"
#include "gfx/font_support.h"
#include "gfx/gfx_support.h"
#include "platform/random.h"
#include "support/texts.h"

namespace {
namespace front_end_test {

namespace {

// A screen whose answers the test sets; it counts the events that get past the input lock.
class FakeScreen : public CFrontEndScreen {
public:
  // Opens the input lock at once, so that the first event a test sends already reaches the screen.
  FakeScreen(int32_t id, const char* background = nullptr) : CFrontEndScreen(background), id(id) { inputLock = 0; }

  // The base class goes first: while its lock holds, its answer is returned and the event is not
  // counted. Only events it answers with 0 raise reached and get answer_.
  int Update(CQZEvent& event) override {
    if (int answer = CFrontEndScreen::Update(event)) return answer;
    ++reached;
    return answer_;
  }
  int32_t GetId() override { return id; }
  int32_t GetNextId() override { return next; }
  const char* GetStartPath() override { return path.c_str(); }
  const char* GetPlayerName() override { return name.c_str(); }
  uint32_t GetTransport() override { return 1; }

  int32_t id;
  int32_t next = -1;
  int answer_ = 0;
  int reached = 0;
  // Given without an extension; the shell adds ".qzg" when it begins the game.
  std::string path = "scenarios\\Test";
  // Ends in a byte above 127, so the name has to pass through the settings byte for byte.
  std::string name = "Wilhelm \xE9";
};

// The front end, its makers, the settings and the hooks are global, so each test starts from a
// reset front end and puts all of them back afterwards.
class FrontEnd : public testing::Test {
protected:
  FrontEnd() {
    CFrontEnd::Instance().Reset();
    // Only these five ids get a maker. The tests of refused ids rely on 4, 10 and 15 having none.
    for (int32_t id : {0, 2, 3, 5, 7})
      CFrontEnd::Makers()[size_t(id)] = [id](CFrontEndScreen*) { return std::make_unique<FakeScreen>(id); };
    SettingsSlot() = std::make_unique<CSettings>();
  }
  ~FrontEnd() override {
    CFrontEnd::Instance().Reset();
    CFrontEnd::Makers() = {};
    SettingsSlot().reset();
    ShellHooks() = CShellHooks();
    EventHooks() = CEventHooks();
  }

  // Null when no screen is open, and also when the open one is not a FakeScreen, so Finish needs a
  // FakeScreen on show.
  static FakeScreen* Screen() { return dynamic_cast<FakeScreen*>(CFrontEnd::Instance().GetScreen()); }
  // The current screen finishes with this next id (or BACK); answers the manager's answer.
  static uint32_t Finish(int32_t next, bool forward = true) {
    Screen()->next = next;
    Screen()->forward = forward ? 1 : 0;
    // Answer 1 tells the manager that the screen is done; it then reads forward and next to choose
    // where to go.
    Screen()->answer_ = 1;
    CSimpleEvent event(_CQZEVT_MOUSELBUP_, BroadcastObjectId);
    return CFrontEnd::Instance().Update(event);
  }
  // Removes the file after looking, so each call reports only what was written since the call
  // before. A call whose result is dropped just clears the slate.
  bool SettingsWritten() {
    const bool written = std::filesystem::exists(dir.Path() / "config.qz");
    std::filesystem::remove(dir.Path() / "config.qz");
    return written;
  }

  TempDir dir;
};

TEST_F(FrontEnd, ForwardBackAndTheStartOfAGame) {
  CFrontEnd& frontEnd = CFrontEnd::Instance();
  frontEnd.SwitchScreen(0);
  ASSERT_NE(Screen(), nullptr);
  EXPECT_TRUE(frontEnd.IsShown());
  SettingsWritten();

  EXPECT_EQ(Finish(2), 3u);
  EXPECT_EQ(frontEnd.GetScreenId(), 2);
  ASSERT_EQ(frontEnd.GetHistoryCount(), 1u);
  EXPECT_EQ(frontEnd.GetHistory(0), 0u);
  EXPECT_FALSE(SettingsWritten()) << "going forward writes nothing";

  // Going back takes the target from the history, not from next: 0 is popped and the count falls
  // from 1 to 0.
  EXPECT_EQ(Finish(-1, false), 3u);
  EXPECT_EQ(frontEnd.GetScreenId(), 0);
  EXPECT_EQ(frontEnd.GetHistoryCount(), 0u);
  EXPECT_TRUE(SettingsWritten());

  // 14 opens no screen but starts the game: the manager keeps the finished screen's start path,
  // drops the screen and writes the settings.
  EXPECT_EQ(Finish(14), 3u);
  EXPECT_STREQ(frontEnd.GetStartPath(), "scenarios\\Test");
  EXPECT_EQ(frontEnd.GetHistoryCount(), 0u);
  EXPECT_FALSE(frontEnd.IsShown());
  EXPECT_EQ(frontEnd.GetScreen(), nullptr);
  EXPECT_TRUE(SettingsWritten());
  CSimpleEvent event(_CQZEVT_MOUSELBUP_, BroadcastObjectId);
  EXPECT_EQ(frontEnd.Update(event), 0u) << "no screen, nothing handled";
}

// 10, 15 and an id without a row (4) are refused, whether asked for directly or as a screen's next id.
TEST_F(FrontEnd, IdsWithoutAScreenChangeNothing) {
  CFrontEnd& frontEnd = CFrontEnd::Instance();
  frontEnd.SwitchScreen(0);
  // Leaves one entry in the history, so the check in the loop would notice a refused id that still
  // pushed the current screen.
  Finish(2);
  CFrontEndScreen* current = frontEnd.GetScreen();
  for (uint32_t id : {10u, 15u, 4u}) {
    SCOPED_TRACE(id);
    frontEnd.SwitchScreen(id);
    EXPECT_EQ(frontEnd.GetScreen(), current);
    // The finished screen stays open, yet the event still counts as handled, hence 3.
    EXPECT_EQ(Finish(int32_t(id)), 3u);
    EXPECT_EQ(frontEnd.GetScreen(), current);
    EXPECT_TRUE(frontEnd.IsShown());
    EXPECT_EQ(frontEnd.GetHistoryCount(), 1u);
  }
}

TEST_F(FrontEnd, TheFirstFiveEventsAfterASwitchAreSwallowed) {
  CFrontEnd& frontEnd = CFrontEnd::Instance();
  frontEnd.SwitchScreen(0);
  // The constructor of FakeScreen opened the lock, so it is closed again here.
  Screen()->inputLock = CFrontEndScreen::InputLock;
  Screen()->answer_ = 0;
  CSimpleEvent event(_CQZEVT_MOUSELBUP_, BroadcastObjectId);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(frontEnd.Update(event), 3u) << i;
  EXPECT_EQ(Screen()->reached, 0);
  EXPECT_EQ(frontEnd.Update(event), 0u);
  EXPECT_EQ(Screen()->reached, 1);
  // And every screen opened later starts locked again.
  CFrontEnd::Makers()[2] = [](CFrontEndScreen*) { return std::make_unique<CFrontEndScreen>(nullptr); };
  Finish(2);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(frontEnd.Update(event), 3u) << i;
  EXPECT_EQ(frontEnd.Update(event), 0u);
}

// Leaving the connection type screen keeps the player's name in config.qz and its transport, forward
// or back.
TEST_F(FrontEnd, TheConnectionScreenStoresTheNameEitherWay) {
  CFrontEnd& frontEnd = CFrontEnd::Instance();
  for (bool forward : {true, false}) {
    SCOPED_TRACE(forward);
    frontEnd.Reset();
    // Emptied in each round, so that the name found afterwards can only come from leaving screen 3
    // in that round.
    GetSettings()->SetPlayerName("");
    frontEnd.SwitchScreen(0);
    Finish(3);
    SettingsWritten();
    // Going back ignores the 5 and returns to screen 0, from which screen 3 was opened.
    Finish(5, forward);
    EXPECT_STREQ(GetSettings()->record.playerName, "Wilhelm \xE9");
    EXPECT_EQ(frontEnd.GetTransport(), 1u);
    EXPECT_TRUE(SettingsWritten());
    EXPECT_EQ(frontEnd.GetScreenId(), forward ? 5 : 0);
  }
}

TEST_F(FrontEnd, SeedsComeFromTheClockOnTheSinglePlayerAndHostScreens) {
  CFrontEnd& frontEnd = CFrontEnd::Instance();
  // The seed held before any screen has taken one from the clock.
  EXPECT_EQ(frontEnd.GetSeed(), 4711u);
  // 2023-06-13, a Tuesday, 14:25:37.250.
  EXPECT_EQ(SeedFromTime({2023, 6, 2, 13, 14, 25, 37, 250}), 3808900848u);
  EXPECT_EQ(SeedFromTime({2023, 6, 0, 11, 14, 25, 37, 250}), 0u) << "a Sunday";

  CUtcTime now{2023, 6, 2, 13, 14, 25, 37, 250};
  // Captures now by reference, so changing the time below changes what the front end reads.
  frontEnd.clock = [&] { return now; };
  frontEnd.SwitchScreen(0);
  EXPECT_EQ(frontEnd.GetSeed(), 4711u);
  Finish(2);
  EXPECT_EQ(frontEnd.GetSeed(), 3808900848u);
  // With second 38 the seed would be 1358079776, so the old value after screen 5 shows that no new
  // seed was taken there.
  now.second = 38;
  Finish(5);
  EXPECT_EQ(frontEnd.GetSeed(), 3808900848u) << "only 2 and 7 take a seed";
  Finish(7);
  EXPECT_EQ(frontEnd.GetSeed(), SeedFromTime(now));

  // The environment variable wins over the clock. It is read while the screen opens, so it can be
  // removed before the check and does not leak into later tests.
  setenv("VORDANE_SEED", "1234", 1);
  frontEnd.SwitchScreen(2);
  unsetenv("VORDANE_SEED");
  EXPECT_EQ(frontEnd.GetSeed(), 1234u);
}

// The shell starts the game with the front end's start path and seeds the generator with its seed first.
TEST_F(FrontEnd, TheGameStartsFromTheChosenFileWithTheFrontEndsSeed) {
  FillFrontEndSlots();
  CShellHooks& hooks = ShellHooks();
  std::string file;
  uint32_t stateAtCreation = 0;
  // Stands in for the creation of the game and notes the generator's state at that very moment,
  // before anything can draw from it.
  hooks.createGame = [&](const char* name) {
    file = name;
    stateAtCreation = GameRandom().State();
  };
  CFrontEnd& frontEnd = CFrontEnd::Instance();
  frontEnd.clock = [] { return CUtcTime{2023, 6, 2, 13, 14, 25, 37, 250}; };
  hooks.switchFrontEndScreen(0);
  Finish(2);
  Finish(14);
  EXPECT_FALSE(IsFrontEndShown());
  // Puts the generator in a different state after the front end has closed, so the seed seen at
  // creation must have been set by BeginGame.
  GameRandom().Seed(1);
  ASSERT_TRUE(BeginGame());
  EXPECT_EQ(file, "scenarios\\Test.qzg");
  EXPECT_EQ(stateAtCreation, 3808900848u);
  hooks.switchFrontEndScreen(0);
  EXPECT_TRUE(IsFrontEndShown());
  EXPECT_EQ(hooks.frontEndScreenId(), 0);
}

// Runs in both pixel formats with a small font, one text and a button picture of four frames, each
// 100 pixels wide.
class ButtonLabel : public BothFormats {
protected:
  void SetUp() override {
    BothFormats::SetUp();
    dir.Write("gfx/fonts/label.bmp", FontPicture());
    // Integer division gives each frame its own red: x = 250 lies in frame 2 and gets 80.
    dir.Write("gfx/button.bmp", Picture24(400, 40, [](int x, int) { return Rgb{uint8_t(x / 100 * 40), 20, 20}; }));
    LoadTexts(dir, {{"FEBTN_TEST", "ab"}});
    ASSERT_TRUE(font.Load("gfx\\fonts\\label.bmp", kBand));
  }
  void TearDown() override {
    UnloadTexts(dir);
    BothFormats::TearDown();
  }

  CFont font;
};

TEST_P(ButtonLabel, EachFrameIsLabelledInItsColour) {
  CControl control("gfx\\button.bmp", 0, CControl::NoHotkey);
  // Both controls load the same file, so each needs its own copy before anything is drawn on it;
  // otherwise the label would land in the shared picture.
  ASSERT_TRUE(control.MakeImagePrivate());
  CControl expected("gfx\\button.bmp", 0, CControl::NoHotkey);
  ASSERT_TRUE(expected.MakeImagePrivate());
  PrintButtonLabel("FEBTN_TEST", control, font);

  // The same colours in both formats: 0xF6F6 has green 55 of 63, which drops its lowest bit to
  // become 27 of 31 in 0x7B76.
  const uint16_t colours[4] = {uint16_t(Is565() ? 0xFFFF : 0x7FFF), uint16_t(Is565() ? 0xF6F6 : 0x7B76),
                               uint16_t(Is565() ? 0xF6F6 : 0x7B76), uint16_t(Is565() ? 0x8410 : 0x4210)};
  const int32_t y = (40 - kBand) / 2;
  // Builds the wanted picture by hand, with the text centred at 50, 150, 250 and 350, the middle
  // of each frame.
  for (int k = 0; k < 4; ++k) font.DrawTextCentredShadowed("ab", 50 + 100 * k, y, expected.GetImage(), colours[k]);
  CCachedImage& got = *control.GetImage();
  CCachedImage& want = *expected.GetImage();
  int differing = 0;
  int coloured[4] = {};
  for (int py = 0; py < 40; ++py)
    for (int px = 0; px < 400; ++px) {
      const uint16_t pixel = PixelOf(got, px, py);
      differing += pixel != PixelOf(want, px, py);
      // Counts the label's pixels per frame, since two pictures without a label would also be
      // equal.
      coloured[px / 100] += pixel == colours[px / 100];
    }
  EXPECT_EQ(differing, 0);
  for (int k = 0; k < 4; ++k) EXPECT_GT(coloured[k], 0) << k;
  // The label belongs to this picture only.
  CControl other("gfx\\button.bmp", 0, CControl::NoHotkey);
  // Compares one row inside the text band with a freshly loaded control, which must still have the
  // plain picture.
  int labelled = 0;
  for (int px = 0; px < 400; ++px) labelled += PixelOf(*other.GetImage(), px, y + 1) != PixelOf(got, px, y + 1);
  EXPECT_GT(labelled, 0);
  EXPECT_EQ(other.GetImage()->GetWidth(), 400);
}

// The parameters are the green masks of the two formats, six bits for 565 and five for 555.
INSTANTIATE_TEST_SUITE_P(Formats, ButtonLabel, testing::Values(0x07E0u, 0x03E0u), FormatName);

}  // namespace

}  // namespace front_end_test
}  // namespace

/*
 * Drives the display manager from start-up to screenshots and checks what reaches the test window,
 * the debug log and the files it writes. A test starts a display through the fixture with a green
 * mask that selects the pixel format, draws into the frame image, calls Present and reads the
 * shown frame back. The display is reached through static CDisplayManager calls, so tests that
 * need fresh state stop the display or replace the manager first. Shell flags and injected device
 * refusals are shared as well, and must be set before the call they are to affect.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/shell.h"
#include "core/logs.h"
#include "gfx/DirectDraw.h"
#include "gfx/draw_image.h"
#include "gfx/palette.h"
#include "gfx_support.h"

namespace {
namespace display_test {

namespace {

// Rows follow each other without padding: pixel (7, 3) of a frame 8 wide is element 3 * 8 + 7 =
// 31. The caller keeps x and y in range.
uint16_t FramePixel(const Frame565& frame, int x, int y) {
  return frame.pixels[size_t(y) * size_t(frame.width) + size_t(x)];
}

// Reads count bytes, four at most, lowest byte first: 01 04 00 00 gives 0x0401 = 1025. The cast to
// uint8_t keeps bytes above 127 from being sign-extended into the higher ones.
uint32_t LE(const std::string& bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | uint8_t(bytes[at + size_t(i)]);
  return value;
}

// What the debug log holds; the log starts empty again.
std::string DebugLog(const TempDir& dir) {
  // The logs are closed before the read so that their text is in the file.
  CloseLogs();
  const std::string text = dir.Read("savedebug.txt");
  std::filesystem::remove(dir.Path() / "savedebug.txt");
  return text;
}

// A 4 x 4 cursor: green (transparent) on its left column, red elsewhere.
std::string CursorPicture() {
  return Picture24(4, 4, [](int x, int) { return x == 0 ? Rgb{0, 255, 0} : Rgb{255, 0, 0}; });
}

}  // namespace

TEST_F(DisplayTest, SetModeNeedsAnInitialisedDisplayAndAKnownPixelFormat) {
  CloseLogs();
  manager = std::make_unique<CDisplayManager>(false, &window);
  EXPECT_FALSE(CDisplayManager::SetMode(64, 48, 16, true));
  EXPECT_EQ(DebugLog(dir), "DD Is not initialized properly.\r\n");

  // The mask is the green channel's: six bits for RGB565, five for RGB555. Pure green is exactly
  // those bits, so the colour key equals the mask. 0x001F matches neither format, and start-up
  // fails, though the size is still set.
  const struct {
    uint32_t mask;
    int format;
    bool ok;
  } cases[] = {{0x07E0, CDisplayManager::Rgb565, true},
               {0x03E0, CDisplayManager::Rgb555, true},
               {0x001F, CDisplayManager::OtherFormat, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(StartDisplay(c.mask, 80, 60), c.ok) << c.mask;
    EXPECT_EQ(CDisplayManager::GetPixelFormat(), c.format) << c.mask;
    if (c.ok) {
      EXPECT_EQ(CDisplayManager::GetColourKey(), c.mask);
    }
    EXPECT_EQ(CDisplayManager::GetScreenWidth(), 80);
    EXPECT_EQ(CDisplayManager::GetScreenHeight(), 60);
    EXPECT_EQ(CDisplayManager::GetDisplayImage()->GetWidth(), 80) << "in a window the client area";
    EXPECT_EQ(window.Options().width, 80);
    EXPECT_FALSE(window.Options().fullScreen);
  }
  // The loop ends on the unknown format, which is still in force here, so that case must stay
  // last.
  EXPECT_EQ(MakeColour16(255, 255, 255), 0) << "no colour in another format";
}

// The limits are 20 tries for creation, cooperative level and display mode, 10 for the pixel
// format and 26 for the lock. With 19 refusals the 20th try succeeds; with 20 the first three
// steps give up and fail. Running out of tries for the pixel format or the lock does not make the
// call fail.
TEST_F(DisplayTest, DeviceCallsAreTriedAFixedNumberOfTimes) {
  // Each step refused n times; how many tries it took, and whether start-up's display still came up.
  const struct {
    DisplayStep step;
    int refusals;
    int tries;
    bool ok;
  } cases[] = {
      {DisplayStep::Create, 19, 20, true},
      {DisplayStep::Create, 20, 20, false},
      {DisplayStep::CooperativeLevel, 19, 20, true},
      {DisplayStep::CooperativeLevel, 20, 20, false},
      {DisplayStep::DisplayMode, 19, 20, true},
      {DisplayStep::DisplayMode, 20, 20, false},
      {DisplayStep::PixelFormat, 9, 10, true},
      {DisplayStep::PixelFormat, 10, 10, true},
      {DisplayStep::Lock, 25, 26, true},
      {DisplayStep::Lock, 40, 26, true},
  };
  for (const auto& c : cases) {
    StopDisplay();
    DisplayFaults().Clear();
    CloseLogs();
    const bool atCreation = c.step == DisplayStep::Create;
    // Creation happens inside the manager's constructor, so its refusals are set up before it. For
    // the other steps they are set up afterwards, with the counters cleared, so that calls made by
    // the constructor are not counted.
    if (atCreation) DisplayFaults().Fail(c.step, c.refusals);
    manager = std::make_unique<CDisplayManager>(true, &window);
    if (!atCreation) {
      DisplayFaults().Clear();
      DisplayFaults().Fail(c.step, c.refusals);
    }
    // The draw surface's lock is counted alone: pictures made afterwards lock too.
    const bool ok = c.step == DisplayStep::Lock
                        ? CDisplayManager::GetWrapper()->CreateSurfaces()
                        : CDisplayManager::IsDirectDrawReady() && CDisplayManager::SetMode(64, 48, 16, false);
    EXPECT_EQ(ok, c.ok) << int(c.step) << " refused " << c.refusals;
    EXPECT_EQ(DisplayFaults().Tries(c.step), c.tries) << int(c.step) << " refused " << c.refusals;
    if (atCreation && !c.ok) {
      EXPECT_EQ(DebugLog(dir), "Failed to create DirectDraw object! ");
    }
  }

  // The display's other refusals at start-up go to the debug log.
  StopDisplay();
  DisplayFaults().Clear();
  CloseLogs();
  // One refusal is enough here: this step is not tried again.
  DisplayFaults().Fail(DisplayStep::SecondInterface, 1);
  manager = std::make_unique<CDisplayManager>(true, &window);
  EXPECT_FALSE(CDisplayManager::IsDirectDrawReady());
  EXPECT_EQ(DebugLog(dir), "Failed to create DirectDraw2 object! ");
}

TEST_F(DisplayTest, ErrorReportsNameTheSourceTheLineAndTheCode) {
  EXPECT_EQ(DXErrorText("DirectDraw", 220, DisplayResult::SurfaceLost),
            "\nError Reported in DirectDraw (220) Surface lost ");
  // A code without a text of its own is reported with its number.
  EXPECT_EQ(DXErrorText("imagebase", 2444, 1234),
            "\nError Reported in imagebase (2444) DirectX: Unknown Error (1234) ");
  // The report hands its code back, so a caller can report and return in one expression.
  EXPECT_EQ(DXErrorReport("DirectDraw", 62, -7), -7);
}

TEST_F(DisplayTest, PresentShowsTheFrameInTheWindow) {
  ASSERT_TRUE(StartDisplay(0x07E0, 8, 4));
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  CDrawImage* display = CDisplayManager::GetDisplayImage();
  frame->Fill(0x1234);
  // The last of the 32 pixels is marked, so a copy that stops a row or column early shows up.
  SetPixelOf(*frame, 7, 3, 0xBEEF);
  Frame565 shown;
  EXPECT_FALSE(window.ReadFrame(shown));
  CDisplayManager::Present();
  ASSERT_TRUE(window.ReadFrame(shown));
  ASSERT_EQ(shown.width, 8);
  ASSERT_EQ(shown.height, 4);
  EXPECT_EQ(FramePixel(shown, 0, 0), 0x1234);
  EXPECT_EQ(FramePixel(shown, 7, 3), 0xBEEF);

  // While the application is not active nothing is copied or shown.
  Shell().applicationActive = false;
  frame->Fill(0x5555);
  CDisplayManager::Present();
  ASSERT_TRUE(window.ReadFrame(shown));
  EXPECT_EQ(FramePixel(shown, 0, 0), 0x1234);
  // The flag is shared state; left false, it would turn the Present calls below into no-ops.
  Shell().applicationActive = true;

  // A new mode keeps the same two images and makes their pixels again.
  ASSERT_TRUE(CDisplayManager::SetMode(10, 6, 16, true));
  // Code that holds these pointers may keep them across a mode change, because only the pixels
  // behind them are replaced.
  EXPECT_EQ(CDisplayManager::GetFrameImage(), frame);
  EXPECT_EQ(CDisplayManager::GetDisplayImage(), display);
  EXPECT_EQ(frame->GetWidth(), 10);
  EXPECT_EQ(PixelOf(*frame, 9, 5), 0);
  CDisplayManager::Present();
  ASSERT_TRUE(window.ReadFrame(shown));
  EXPECT_EQ(shown.width, 10);

  // Re-activation makes the display again but keeps the frame's pixels.
  frame->Fill(0x0F0F);
  CDisplayManager::ReactivateDisplay();
  EXPECT_EQ(PixelOf(*frame, 3, 3), 0x0F0F);
  // Unlike re-activation, a mode reset makes the frame's pixels anew, so the fill is lost.
  CDisplayManager::ResetMode();
  EXPECT_EQ(PixelOf(*frame, 3, 3), 0);
}

TEST_F(DisplayTest, TheSoftwareCursorShowsInFullScreenOnly) {
  dir.Write("gfx/interface/cursor_active.bmp", CursorPicture());
  ASSERT_TRUE(StartDisplay(0x07E0, 16, 12, false));
  const uint16_t blue = MakeColour16(0, 0, 255), red = MakeColour16(255, 0, 0);
  CDisplayManager::GetFrameImage()->Fill(blue);
  // The pointer is the cursor's top-left corner, so the 4 x 4 picture covers x 5 to 8 and y 6 to
  // 9. Column 5 is the transparent one; (9, 9) and (6, 10) lie just outside.
  window.SetPointer(5, 6);
  Frame565 shown;

  // Cursor 0 is the save-under picture: no cursor.
  EXPECT_EQ(CDisplayManager::GetCurrentCursor(), 0);
  CDisplayManager::Present();
  ASSERT_TRUE(window.ReadFrame(shown));
  EXPECT_EQ(FramePixel(shown, 6, 6), blue);

  EXPECT_EQ(CDisplayManager::AddCursor("gfx\\interface\\cursor_active.bmp"), 1);
  EXPECT_EQ(CDisplayManager::GetCursorCount(), 2);
  CDisplayManager::SetCursor(1);
  CDisplayManager::Present();
  ASSERT_TRUE(window.ReadFrame(shown));
  EXPECT_EQ(FramePixel(shown, 5, 6), blue) << "its green column is left out";
  EXPECT_EQ(FramePixel(shown, 6, 6), red);
  EXPECT_EQ(FramePixel(shown, 8, 9), red);
  EXPECT_EQ(FramePixel(shown, 9, 9), blue);
  EXPECT_EQ(FramePixel(shown, 6, 10), blue);
  EXPECT_EQ(PixelOf(*CDisplayManager::GetCursorPicture(0), 1, 1), blue) << "what it covered is saved";
  EXPECT_EQ(CDirectDrawDisplay::GetLastCursorX(), 5);
  EXPECT_EQ(CDirectDrawDisplay::GetLastCursorY(), 6);

  // At the edge the cursor is cut; off the top-left it is drawn from the corner.
  window.SetPointer(14, 11);
  CDisplayManager::Present();
  // The rectangle is in the cursor's own coordinates: on a 16 x 12 screen 16 - 14 = 2 columns and
  // 12 - 11 = 1 row are left.
  const CRect& saved = CDirectDrawDisplay::GetSavedCursorRect();
  EXPECT_EQ(saved.right, 2);
  EXPECT_EQ(saved.bottom, 1);
  window.SetPointer(-30, -2);
  CDisplayManager::Present();
  ASSERT_TRUE(window.ReadFrame(shown));
  // Column 0 holds the transparent edge, so column 1 is the first that can show red.
  EXPECT_EQ(FramePixel(shown, 1, 0), red);

  // Seventeen slots: the save-under picture and sixteen cursors.
  for (int index = 2; index < CDisplayManager::CursorSlots; ++index)
    EXPECT_EQ(CDisplayManager::AddCursor("gfx\\interface\\cursor_active.bmp"), index);
  // With the slots full the result is 0, the save-under slot, which as a cursor means none.
  EXPECT_EQ(CDisplayManager::AddCursor("gfx\\interface\\cursor_active.bmp"), 0);
  CDisplayManager::ClearCursors();
  EXPECT_EQ(CDisplayManager::GetCursorCount(), 0);

  // A switch to a window: the cursors are set up again and the system pointer shows instead.
  int reloads = 0;
  GfxHooks().reloadScreenRootCursors = [&] { ++reloads; };
  Shell().windowed = true;
  // The reset reads the windowed flag, calls the reload hook once and selects cursor 1, although
  // the cursors were cleared above.
  CDisplayManager::ResetMode();
  EXPECT_EQ(reloads, 1);
  EXPECT_EQ(CDisplayManager::GetActiveCursor(), 1);
  EXPECT_EQ(CDisplayManager::GetCurrentCursor(), 1);
  EXPECT_FALSE(window.Options().fullScreen);
  CDisplayManager::GetFrameImage()->Fill(blue);
  window.SetPointer(5, 6);
  CDisplayManager::Present();
  ASSERT_TRUE(window.ReadFrame(shown));
  EXPECT_EQ(FramePixel(shown, 6, 6), blue);
}

TEST_F(DisplayTest, ScreenshotsInBothFormats) {
  // 0x1234 is red 2, green 17, blue 20 in RGB565 and 4, 17, 20 in RGB555. Five-bit channels are
  // multiplied by 8 and the six-bit green by 4, so green gives 17 * 4 = 68 or 17 * 8 = 136.
  const struct {
    uint32_t mask;
    uint8_t blue, green, red;
  } cases[] = {{0x07E0, 160, 68, 16}, {0x03E0, 160, 136, 32}};
  for (const auto& c : cases) {
    // The width of 1025 makes 3075 bytes a row, which needs one pad byte to reach a multiple of
    // four.
    ASSERT_TRUE(StartDisplay(c.mask, 1025, 2));
    CDrawImage* frame = CDisplayManager::GetFrameImage();
    frame->Fill(0);
    SetPixelOf(*frame, 0, 0, 0x1234);  // top row: the file's last row
    SetPixelOf(*frame, 1024, 1, 0xFFFF);
    // Numbers 0 and 1 are taken, so the next free name is ScreenSave2.bmp.
    dir.Write("ScreenSave0.bmp", "x");
    dir.Write("ScreenSave1.bmp", "x");
    std::filesystem::remove(dir.Path() / "ScreenSave2.bmp");
    ASSERT_TRUE(CDisplayManager::SaveScreenshot());
    const std::string file = dir.Read("ScreenSave2.bmp");
    ASSERT_EQ(file.size(), 54u + 3076u * 2u);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(LE(file, 2, 4), file.size());
    EXPECT_EQ(LE(file, 10, 4), 54u);
    EXPECT_EQ(LE(file, 14, 4), 40u);
    EXPECT_EQ(LE(file, 18, 4), 1025u);
    EXPECT_EQ(LE(file, 22, 4), 2u);
    EXPECT_EQ(LE(file, 26, 2), 1u);
    EXPECT_EQ(LE(file, 28, 2), 24u);
    EXPECT_EQ(LE(file, 38, 4), 2834u);
    EXPECT_EQ(LE(file, 42, 4), 2834u);
    // Rows are stored bottom up, so the image's top row is the second in the file; within a pixel
    // the order is blue, green, red.
    const size_t top = 54 + 3076;
    EXPECT_EQ(uint8_t(file[top]), c.blue);
    EXPECT_EQ(uint8_t(file[top + 1]), c.green);
    EXPECT_EQ(uint8_t(file[top + 2]), c.red);
    // A full channel becomes 31 * 8 = 248, not 255, as the low bits are left at zero.
    EXPECT_EQ(uint8_t(file[54 + 1024 * 3]), 248) << "the bottom row's last pixel";
    EXPECT_EQ(file[54 + 3075], 0) << "the row's pad byte";
  }

  // Another pixel format: the headers and nothing more.
  EXPECT_FALSE(StartDisplay(0x001F, 4, 4));
  std::filesystem::remove(dir.Path() / "ScreenSave2.bmp");
  EXPECT_FALSE(CDisplayManager::SaveScreenshot());
  EXPECT_EQ(dir.Read("ScreenSave2.bmp").size(), 54u);

  // A file that cannot be made.
  ASSERT_TRUE(StartDisplay(0x07E0, 4, 4));
  std::filesystem::remove(dir.Path() / "ScreenSave2.bmp");
  // The link's target folder does not exist, so the file cannot be created through it.
  std::filesystem::create_symlink("no/such/folder/file", dir.Path() / "ScreenSave2.bmp");
  EXPECT_FALSE(CDisplayManager::SaveScreenshot());
}

}  // namespace display_test
}  // namespace

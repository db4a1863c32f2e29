// The way into a game at a typed address, in the whole program on the null platform and through SDL
// under Xvfb: MULTIPLAYER, a name typed, TCP/IP, an address where nobody hosts, JOIN, and the failure box
// over the address screen, closed by Return. Both platforms show the same frame, kept as a screenshot.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/main_window.h"
#include "app/startup.h"
#include "core/settings.h"
#include "gfx/control.h"
#include "gfx/screen_root.h"
#include "gfx/text_entry.h"
#include "gfx/text_windows.h"
#include "net/connection_screens.h"
#include "net/front_end.h"
#include "program_slots.h"
#include "support/scenario_input.h"
#include "ui/gui_game.h"

namespace {
namespace connection_gui_test {

namespace {

struct AddressRun {
  bool nameScreen = false;
  bool addressScreen = false;
  std::string typedName;
  std::string typedAddress;
  bool boxShown = false;
  bool boxClosed = false;
  int searches = 0;
  bool screenshotSaved = false;
  Frame565 frame;
};

AddressRun RunAddress(ScenarioInput& input) {
  std::filesystem::remove(CSettings::FileName);  // each run starts without a name or address
  FillProgramSlots();
  AddressRun run;
  CAddressScreen::Sleep() = [&run](int32_t) { ++run.searches; };
  int frames = 0;
  auto click = [&](int x, int y) {
    input.MoveTo(x, y);
    input.Press(x, y);
    input.Release(x, y);
  };
  const auto draw = ShellHooks().drawFrontEnd;
  ShellHooks().drawFrontEnd = [&, draw] {
    // The capture reads the last frame whole, the windows over the screen included, before this one
    // begins.
    constexpr int CaptureFrame = 60;
    if (frames + 1 != CaptureFrame) draw();
    CFrontEndScreen* screen = CFrontEnd::Instance().GetScreen();
    auto* names = dynamic_cast<CConnectionTypeScreen*>(screen);
    auto* address = dynamic_cast<CAddressScreen*>(screen);
    // Until the capture the pointer moves a little every frame, away from the buttons: each new screen
    // swallows its first input events.
    if (++frames < 52 && frames % 4 != 0) input.MoveTo(600 + frames % 2, 300);
    switch (frames) {
      case 8:
        input.Text("m");
        return;
      case 20:
        run.nameScreen = names != nullptr;
        if (names) click(names->GetEntry()->left + 10, names->GetEntry()->top + 10);
        return;
      case 24:
        input.Text("Harald");
        return;
      case 28:
        if (names) {
          run.typedName = names->GetEntry()->GetText();
          click(names->GetButton(2)->GetX() + 100, names->GetButton(2)->GetY() + 20);
        }
        return;
      case 40:
        run.addressScreen = address != nullptr;
        if (address) click(address->GetEntry()->left + 10, address->GetEntry()->top + 10);
        return;
      case 44:
        input.Text("127.0.0.1");
        return;
      case 48:
        if (address) {
          run.typedAddress = address->GetEntry()->GetText();
          click(address->GetButton(CAddressScreen::Join)->GetX() + 100, 660);
        }
        return;
      case 52:
        click(900, 730);  // the entry lets go: no blinking cursor in the picture
        input.MoveTo(900, 100);
        return;
      case CaptureFrame:
        run.boxShown = TopWindowOf<CMessageBox>() != nullptr;
        MainWindow()->ReadFrame(run.frame);
        run.screenshotSaved = CDisplayManager::SaveScreenshot();
        draw();
        input.Key(0x0D, SDL_SCANCODE_RETURN, 13);
        return;
      case 64:
        run.boxClosed = TopWindowOf<CMessageBox>() == nullptr && address != nullptr;
        input.Close();
        return;
      case 120:
        input.Close();
        return;
      default:
        return;
    }
  };
  EXPECT_EQ(WinMain("WINDOW"), 0);
  CFrontEnd::Instance().Reset();
  return run;
}

class GuiConnection : public GuiGame {
protected:
  GuiConnection() {
    char port[16];
    std::snprintf(port, sizeof port, "%d", 22000 + getpid() % 20000 * 2 % 20000);
    setenv("VORDANE_NET_PORT", port, 1);
    savedSleep = CAddressScreen::Sleep();
  }
  ~GuiConnection() override {
    CAddressScreen::Sleep() = savedSleep;
    unsetenv("VORDANE_NET_PORT");
    CFrontEnd::Instance().Reset();
    CFrontEnd::Makers() = {};
  }
  std::function<void(int32_t)> savedSleep;
};

TEST_F(GuiConnection, NobodyAtTheAddressShowsTheFailureBoxOnSdlAsOnTheNullPlatform) {
  const std::array<AddressRun, 2> runs =
      RunOnBothPlatforms<AddressRun>([](ScenarioInput& input, bool) { return RunAddress(input); });
  EXPECT_EQ(runs[0].typedName, runs[1].typedName);
  for (const AddressRun& run : runs) {
    EXPECT_TRUE(run.nameScreen);
    EXPECT_EQ(run.typedName.rfind("Harald", 0), 0u) << "typed before the computer's name";
    EXPECT_TRUE(run.addressScreen);
    EXPECT_EQ(run.typedAddress, "127.0.0.1");
    EXPECT_EQ(run.searches, CAddressScreen::SearchTries);
    EXPECT_TRUE(run.boxShown);
    EXPECT_TRUE(run.boxClosed) << "Return";
  }
  const AddressRun& sdl = runs[1];
  EXPECT_TRUE(sdl.screenshotSaved);
  ASSERT_EQ(sdl.frame.width, 1024);
  ASSERT_EQ(sdl.frame.height, 768);
  EXPECT_EQ(DifferingPixels(sdl.frame, runs[0].frame), 0u);
  KeepScreenshot(dir, "ScreenSave1.bmp", "vordane_address_failure.bmp");
}

}  // namespace

}  // namespace connection_gui_test
}  // namespace

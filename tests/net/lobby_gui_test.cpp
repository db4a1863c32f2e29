// The online lobby in the whole program on the null platform and through SDL under Xvfb, against the fake
// name and channel servers: MULTIPLAYER, the lobby button, the choose-a-channel box closed, channel Alpha
// chosen in the dropdown, two players and a game added by the fake, the game clicked. Both platforms show
// the same frame, kept as a screenshot.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "app/main_window.h"
#include "app/startup.h"
#include "core/settings.h"
#include "gfx/control.h"
#include "gfx/drop_down_list.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "gfx/text_widgets.h"
#include "gfx/text_windows.h"
#include "net/connection_screens.h"
#include "net/front_end.h"
#include "net/lobby/rpc_message.h"
#include "net/lobby_screen.h"
#include "program_slots.h"
#include "support/fake_channel_server.h"
#include "support/fake_name_server.h"
#include "support/scenario_input.h"
#include "ui/gui_game.h"

namespace {
namespace lobby_gui_test {

namespace {

using Fake = FakeChannelServer;

struct LobbyRun {
  bool lobbyScreen = false;
  bool inAlpha = false;
  size_t players = 0;
  bool gameSelected = false;
  bool screenshotSaved = false;
  int lastStep = 0;
  Frame565 frame;
};

LobbyRun RunLobby(ScenarioInput& input) {
  std::filesystem::remove(CSettings::FileName);
  FillProgramSlots();
  FakeNameServer names({"Alpha", "Beta"});
  names.Delay(100);
  Fake fake(7);
  names.SetAnswer("Alpha", {0, "127.0.0.1", uint32_t(fake.Port())});
  setenv("VORDANE_LOBBY_HOST", "127.0.0.1", 1);
  setenv("VORDANE_LOBBY_PORT", std::to_string(names.Port()).c_str(), 1);
  LobbyRun run;
  int frames = 0, step = 0, since = 0;
  auto click = [&](int x, int y) {
    input.MoveTo(x, y);
    input.Press(x, y);
    input.Release(x, y);
  };
  const auto draw = ShellHooks().drawFrontEnd;
  ShellHooks().drawFrontEnd = [&, draw] {
    ++frames;
    ++since;
    auto* lobby = dynamic_cast<CLobbyScreen*>(CFrontEnd::Instance().GetScreen());
    run.lastStep = step;
    if (frames > 3000) {
      input.Close();
      return;
    }
    const bool capture = step == 9 && since == 8;
    if (!capture) draw();
    // The steps wait for the worker threads and the fake: each goes on once its condition holds and the
    // screen has had a few frames, so that both runs reach the same picture.
    auto next = [&] {
      ++step;
      since = 0;
    };
    if (since < 6) {
      // New screens swallow their first input events; once in the lobby the pointer keeps still, since a
      // move outside the open dropdown closes it.
      if (step < 3) input.MoveTo(600 + frames % 2, 400);
      return;
    }
    switch (step) {
      case 0:
        input.Text("m");
        return next();
      case 1:
        input.Text("e");
        return next();
      case 2: {
        run.lobbyScreen = lobby != nullptr;
        CMessageBox* box = TopWindowOf<CMessageBox>();
        if (!lobby || lobby->WorkersRunning() || !box) return;
        click(box->GetButton()->GetX() + 10, box->GetButton()->GetY() + 8);
        return next();
      }
      case 3:
        if (!lobby || TopWindowOf<CMessageBox>()) return;
        click(lobby->GetChannelDropdown()->GetOpenButton()->GetX() + 6,
              lobby->GetChannelDropdown()->GetOpenButton()->GetY() + 6);
        return next();
      case 4:
        if (!lobby) return;
        for (auto* node = lobby->GetChannelDropdown()->GetList()->GetHeadNode(); node; node = node->next)
          if (static_cast<CTextLine*>(node->element)->GetFullText() == std::string("Alpha"))
            click(node->element->x + 5, node->element->y + 4);
        return next();
      case 5:
        if (!lobby || lobby->WorkersRunning() || lobby->GetHostButton()->disabled) return;
        run.inAlpha = lobby->GetCurrentChannel() == "Alpha";
        fake.Send(Fake::Message(RpcUserEntered, "tti", {3}, {"10.0.0.3", "Bob"}));
        fake.Send(Fake::Message(RpcUserEntered, "tti", {4}, {"10.0.0.4", "Cid"}));
        fake.Send(Fake::Message(RpcGameAdded, "iitttit", {3, 5, 4}, {"-", "Bob's game", "v", "v"}));
        return next();
      case 6:
        if (!lobby || !lobby->GetGamesList() || lobby->GetGamesList()->Count() != 1 ||
            !lobby->GetPlayerList() || lobby->GetPlayerList()->Count() != 3)
          return;
        run.players = lobby->GetPlayerList()->Count();
        return next();
      case 7: {
        CTextWidget* row = lobby->GetGamesList()->GetHeadNode()->element;
        click(row->x + 4, row->y + 4);
        return next();
      }
      case 8:
        run.gameSelected = lobby && lobby->GetSelectedGameId() == 5;
        input.MoveTo(900, 100);
        return next();
      case 9:
        if (!capture) return;
        MainWindow()->ReadFrame(run.frame);
        run.screenshotSaved = CDisplayManager::SaveScreenshot();
        draw();
        input.Close();
        return next();
      default:
        return;
    }
  };
  EXPECT_EQ(WinMain("WINDOW"), 0);
  CFrontEnd::Instance().Reset();
  unsetenv("VORDANE_LOBBY_HOST");
  unsetenv("VORDANE_LOBBY_PORT");
  return run;
}

class GuiLobby : public GuiGame {
protected:
  GuiLobby() {
    savedSleep = CAddressScreen::Sleep();
    // The progress line comes once: the name server answers within the first pause.
    CAddressScreen::Sleep() = [](int32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms / 2)); };
  }
  ~GuiLobby() override {
    CAddressScreen::Sleep() = savedSleep;
    CFrontEnd::Instance().Reset();
    CFrontEnd::Makers() = {};
  }
  std::function<void(int32_t)> savedSleep;
};

TEST_F(GuiLobby, TheLobbyInAChannelWithAGameChosenOnSdlShowsWhatTheNullRunShows) {
  const std::array<LobbyRun, 2> runs =
      RunOnBothPlatforms<LobbyRun>([](ScenarioInput& input, bool) { return RunLobby(input); });
  for (const LobbyRun& run : runs) {
    EXPECT_EQ(run.lastStep, 9) << "the last step reached";
    EXPECT_TRUE(run.lobbyScreen);
    EXPECT_TRUE(run.inAlpha);
    EXPECT_EQ(run.players, 3u);
    EXPECT_TRUE(run.gameSelected);
  }
  const LobbyRun& sdl = runs[1];
  EXPECT_TRUE(sdl.screenshotSaved);
  ASSERT_EQ(sdl.frame.width, 1024);
  ASSERT_EQ(sdl.frame.height, 768);
  EXPECT_EQ(DifferingPixels(sdl.frame, runs[0].frame), 0u);
  KeepScreenshot(dir, "ScreenSave1.bmp", "vordane_lobby.bmp");
}

}  // namespace

}  // namespace lobby_gui_test
}  // namespace

// The host's setup screen in the whole program, on the null platform and through SDL under Xvfb: the
// host's front end played by injected input (MULTIPLAYER, a name, TCP/IP, HOST, the file, FRAN), a copy
// of the real program joining it over 127.0.0.1 as a headless client that takes GERM, and a chat line
// typed. Both platforms show the same frame of two players, the file, both realms and the chat.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/headless_net_run.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "core/settings.h"
#include "country/country_tag.h"
#include "gfx/scroll_list.h"
#include "gfx/text_entry.h"
#include "gfx/text_widgets.h"
#include "net/front_end.h"
#include "net/net_session.h"
#include "net/setup_screens.h"
#include "program_slots.h"
#include "support/scenario_input.h"
#include "host_program.h"

namespace {
namespace host_setup_gui_test {

namespace {

namespace fs = std::filesystem;

struct SetupRun {
  bool hostScreen = false;
  uint32_t players = 0;
  int32_t hostRealm = -1;
  int32_t clientRealm = -1;
  int32_t fran = 0, germ = 0;  // the realms' ids
  std::string chatLine;
  bool screenshotSaved = false;
  Frame565 frame;
};

constexpr const char* ChatText = "Well met";

uint32_t SdlScancode(uint32_t virtualKey) {
  switch (virtualKey) {
    case 8:
      return SDL_SCANCODE_BACKSPACE;
    case 13:
      return SDL_SCANCODE_RETURN;
    default:
      return SDL_SCANCODE_DELETE;
  }
}

SetupRun RunHost(ScenarioInput& input, const fs::path& clientFolder) {
  std::filesystem::remove(CSettings::FileName);
  FillProgramSlots();
  LoadCountryTags();
  CNetRunOptions options;
  options.host = true;
  options.run = "scenarios\\sample_1066.qzg";
  options.country = CountryIdOfTag("FRAN");
  options.players = 3;  // never enough for START: the screen stays
  options.name = "Harald";
  CNetRunInput through;
  through.moveTo = [&input](int32_t x, int32_t y) { input.MoveTo(x, y); };
  through.click = [&input](int32_t x, int32_t y) {
    input.MoveTo(x, y);
    input.Press(x, y);
    input.Release(x, y);
  };
  through.key = [&input](uint32_t virtualKey, uint8_t character) {
    input.Key(virtualKey, SDL_Scancode(SdlScancode(virtualKey)), character);
  };
  through.type = [&input](const std::string& text) { input.Text(text.c_str()); };
  InstallNetRunDriver(options, through);

  SetupRun run;
  run.fran = int32_t(options.country);
  run.germ = int32_t(CountryIdOfTag("GERM"));
  std::unique_ptr<ClientProgram> client;
  int frames = 0, ready = -1;
  const auto begin = std::chrono::steady_clock::now();
  const auto draw = ShellHooks().drawFrontEnd;
  ShellHooks().drawFrontEnd = [&, draw] {
    ++frames;
    auto* host = dynamic_cast<CHostSetupScreen*>(CFrontEnd::Instance().GetScreen());
    CNetSession* session = GetNetSession();
    if (host && !client) {
      run.hostScreen = true;
      client = std::make_unique<ClientProgram>(clientFolder, 1);
    }
    const bool together = host && session && session->PlayerCount() == 2 && host->GetChosenCountry() > 0 &&
                          session->Player(1).country == run.germ;
    if (ready < 0 && together) {
      ready = frames;
      const CTextEntry* entry = host->GetChatEntry();
      through.click(entry->left + 10, entry->top + 10);
      input.Text(ChatText);
      input.Key(13, SDL_SCANCODE_RETURN, 13);
    } else if (ready > 0 && frames == ready + 6) {
      // The entry lets go (no blinking cursor), the pointer rests away from everything.
      through.click(600, 12);
    } else if (ready > 0 && frames == ready + 16) {
      run.players = session ? session->PlayerCount() : 0;
      run.hostRealm = host ? host->GetChosenCountry() : -1;
      run.clientRealm = session ? session->Player(1).country : -1;
      for (auto* node = host ? host->GetChatList()->GetHeadNode() : nullptr; node; node = node->next)
        if (auto* line = dynamic_cast<CTextLine*>(node->element)) run.chatLine = line->GetFullText();
      MainWindow()->ReadFrame(run.frame);
      // ScreenSave0.bmp on the null platform, ScreenSave1.bmp through SDL.
      run.screenshotSaved = CDisplayManager::SaveScreenshot();
      input.Close();
    } else if (std::chrono::steady_clock::now() - begin > std::chrono::seconds(500)) {  // a hung run only
      ADD_FAILURE() << "the client did not come: " << (session ? session->PlayerCount() : 0) << " players";
      input.Close();
    }
    draw();
  };
  EXPECT_EQ(WinMain("WINDOW"), 0);
  client.reset();
  CFrontEnd::Instance().Reset();
  return run;
}

using GuiHostSetup = GuiHostGame;

TEST_F(GuiHostSetup, TwoPlayersTheirRealmsAndAChatLineOnSdlAsOnTheNullPlatform) {
  const fs::path client = clientFolder;
  const std::array<SetupRun, 2> runs =
      RunOnBothPlatforms<SetupRun>([&client](ScenarioInput& input, bool) { return RunHost(input, client); });
  for (const SetupRun& run : runs) {
    EXPECT_TRUE(run.hostScreen);
    EXPECT_EQ(run.players, 2u);
    EXPECT_GT(run.fran, 0);
    EXPECT_EQ(run.hostRealm, run.fran);
    EXPECT_EQ(run.clientRealm, run.germ);
    EXPECT_EQ(run.chatLine, std::string("<Harald> : ") + ChatText);
    EXPECT_TRUE(run.screenshotSaved);
  }
  ExpectTheSameScreenOnBothPlatforms(runs, dir, "vordane_host_setup.bmp");
}

}  // namespace

}  // namespace host_setup_gui_test
}  // namespace

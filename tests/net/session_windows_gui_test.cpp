// A network game's own windows in the whole program, on the null platform and through SDL under Xvfb: the
// host's front end played by injected input up to START, a copy of the real program joining over
// 127.0.0.1 as a headless client that takes GERM, the introduction box closed, then in the game: Pause and
// its countdown, Tab, a line and Enter, and the client stopped (SIGSTOP) until the drop dialog opens. Both
// platforms show the same frame at each of these steps; each is saved as a screenshot.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/headless_net_run.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country_tag.h"
#include "events/event_hooks.h"
#include "gfx/display_manager.h"
#include "gfx/text_button.h"
#include "net/front_end.h"
#include "net/net_session.h"
#include "net/setup_screens.h"
#include "host_program.h"
#include "platform/platform.h"
#include "program_slots.h"
#include "support/scenario_input.h"
#include "ui/chat_window.h"
#include "ui/gui_game.h"
#include "ui/pause_request_window.h"
#include "ui/player_drop_dialog.h"
#include "ui/scenario_info_box.h"
#include "ui/session_windows.h"

namespace {
namespace session_windows_gui_test {

namespace {

namespace fs = std::filesystem;

constexpr const char* ChatText = "Well met";
constexpr uint32_t VkTab = 9, VkReturn = 13, VkPause = 19;
// Where the pointer rests while a frame is read: over nothing that lights up.
constexpr int32_t RestX = 8, RestY = 760;
// The countdown's seconds at which the pause and the chat are read.
constexpr int32_t PauseShotSeconds = 27, ChatShotSeconds = 22;
// A key the game did not see is given again after this many frames.
constexpr int RetryFrames = 100;
// Only ends a hung run: on a loaded machine a run may take minutes.
constexpr auto RunLimit = std::chrono::seconds(500);

struct SessionRun {
  bool inGame = false;
  bool paused = false;
  bool chatShown = false;
  bool clientStopped = false;
  bool dropDialog = false;
  std::string pauseLine, chatLine;
  uint32_t listed = 0;
  bool dropDisabled = false;
  int screenshots = 0;
  Frame565 pause, chat, drop;
};

SDL_Scancode Scancode(uint32_t virtualKey) {
  switch (virtualKey) {
    case 8:
      return SDL_SCANCODE_BACKSPACE;
    case VkTab:
      return SDL_SCANCODE_TAB;
    case VkReturn:
      return SDL_SCANCODE_RETURN;
    case VkPause:
      return SDL_SCANCODE_PAUSE;
    default:
      return SDL_SCANCODE_DELETE;
  }
}

std::string Countdown(int32_t seconds) {
  return FormatPattern(TextDatabase().GetText("PAUSEREMOVAL"), {seconds});
}

// The game's part of the script, one step a frame.
class SessionScript {
public:
  SessionScript(ScenarioInput& input, bool sdl, SessionRun& run, const fs::path& clientFolder)
      : input_(input), sdl_(sdl), run_(run), clientFolder_(clientFolder) {}

  CNetRunInput Through() {
    CNetRunInput through;
    through.moveTo = [this](int32_t x, int32_t y) { PointAt(input_, sdl_, x, y); };
    through.click = [this](int32_t x, int32_t y) { ClickAt(input_, sdl_, x, y); };
    through.key = [this](uint32_t virtualKey, uint8_t character) { Key(virtualKey, character); };
    through.type = [this](const std::string& text) { input_.Text(text.c_str()); };
    return through;
  }

  void OnFrontEndFrame() {
    if (!client_ && dynamic_cast<CHostSetupScreen*>(CFrontEnd::Instance().GetScreen()))
      client_ = std::make_unique<ClientProgram>(clientFolder_, 40);
    CheckTime();
  }

  void OnGameFrame() {
    CheckTime();
    if (done_) return;
    ++inPhase_;
    switch (phase_) {
      case Phase::IntroBox:
        return IntroBox();
      case Phase::Pause:
        return Pause();
      case Phase::Chat:
        return Chat();
      case Phase::Stop:
        return Stop();
      case Phase::Drop:
        return Drop();
    }
  }

  void End() { client_.reset(); }

private:
  enum class Phase { IntroBox, Pause, Chat, Stop, Drop };

  void Next(Phase phase) {
    phase_ = phase;
    inPhase_ = 0;
  }
  void Key(uint32_t virtualKey, uint8_t character = 0) { input_.Key(virtualKey, Scancode(virtualKey), character); }
  void Rest() { PointAt(input_, sdl_, RestX + inPhase_ % 2, RestY); }
  void Finish() {
    done_ = true;
    input_.Close();
  }
  void CheckTime() {
    if (!done_ && std::chrono::steady_clock::now() - begin_ > RunLimit) {
      ADD_FAILURE() << "the run stopped in its step " << int(phase_);
      Finish();
    }
  }
  // This frame as the player sees it, and as the next ScreenSave<n>.bmp.
  void Shoot(Frame565& frame) {
    MainWindow()->ReadFrame(frame);
    run_.screenshots += CDisplayManager::SaveScreenshot();
  }

  // The driver's Enter on the introduction box; then the animations held, as the frames are compared.
  void IntroBox() {
    run_.inGame = true;
    if (NewestWindowOf<CScenarioInfoBox>()) {
      StepNetRunInGame();
      inPhase_ = 0;
      return;
    }
    // No day passes before the pause holds the game, however slow the frames: the days would show.
    EventHooks().mainInterfacePause.Set(1);
    if (inPhase_ < 10) return;
    HoldArmiesStill();
    if (CMainInterface* face = GetMainInterface()) HoldSelectionPictures(*face);
    Next(Phase::Pause);
  }

  void Pause() {
    const CPauseRequestWindow* pause = GetPauseRequestWindow();
    if (!pause) return;
    if (!pause->IsPaused() && inPhase_ % RetryFrames == 1) Key(VkPause);
    Rest();
    if (pause->CurrentLine() != Countdown(PauseShotSeconds)) return;
    run_.paused = GetGameClock() && !GetGameClock()->IsRunning();
    run_.pauseLine = pause->CurrentLine();
    Shoot(run_.pause);
    EventHooks().mainInterfacePause.Set(0);
    Next(Phase::Chat);
  }

  // Tab, the line and Enter; read while the countdown shows its second.
  void Chat() {
    const CChatDisplay* display = GetChatDisplay();
    if (!display) return;
    if (display->GetLines().empty()) {
      if (!GetChatWindow() && inPhase_ % RetryFrames == 1) Key(VkTab);
      if (GetChatWindow() && !typed_) {
        input_.Text(ChatText);
        Key(VkReturn, VkReturn);
        typed_ = true;
      }
      return;
    }
    Rest();
    if (GetChatWindow() || GetPauseRequestWindow()->CurrentLine() != Countdown(ChatShotSeconds)) return;
    run_.chatLine = display->GetLines().front().text;
    run_.chatShown = true;
    Shoot(run_.chat);
    Next(Phase::Stop);
  }

  // Once the line has gone, the client stops answering.
  void Stop() {
    const CChatDisplay* display = GetChatDisplay();
    if (!display || !display->GetLines().empty()) return;
    run_.clientStopped = client_ && client_->Stop();
    Next(Phase::Drop);
  }

  void Drop() {
    Rest();
    CPlayerDropDialog* dialog = GetPlayerDropDialog();
    if (!dialog) {
      inPhase_ = 0;
      return;
    }
    run_.dropDialog = true;
    if (inPhase_ < 10) return;
    run_.listed = dialog->GetListedCount();
    run_.dropDisabled = dialog->GetDropButton() && dialog->GetDropButton()->disabled;
    Shoot(run_.drop);
    Finish();
  }

  ScenarioInput& input_;
  bool sdl_;
  SessionRun& run_;
  fs::path clientFolder_;
  std::unique_ptr<ClientProgram> client_;
  Phase phase_ = Phase::IntroBox;
  int inPhase_ = 0;
  bool typed_ = false;
  bool done_ = false;
  std::chrono::steady_clock::time_point begin_ = std::chrono::steady_clock::now();
};

SessionRun RunHost(ScenarioInput& input, bool sdl, const fs::path& clientFolder) {
  // The slowest speed: no day passes between the game's start and the pause.
  {
    CSettings settings;
    settings.SetDefaults();
    settings.record.gameSpeed = 0;
    settings.record.hintsShown = 0;
    settings.Save();
  }
  FillProgramSlots();
  // A game played with another program counts its time as that one does.
  SetNullTimerInRealTime(true);
  // SDL may leave the pointer at the window's corner between warps: the map stays where it is.
  MapHooks().modalObjectOpen = [] { return true; };
  LoadCountryTags();
  SessionRun run;
  SessionScript script(input, sdl, run, clientFolder);
  CNetRunOptions options;
  options.host = true;
  options.run = "scenarios\\sample_1066.qzg";
  options.country = CountryIdOfTag("FRAN");
  options.players = 2;
  options.name = "Harald";
  InstallNetRunDriver(options, script.Through());
  EXPECT_EQ(RunProgramThroughFrames([&script] { script.OnFrontEndFrame(); }, [&script] { script.OnGameFrame(); }), 0);
  script.End();
  SetNullTimerInRealTime(false);
  ForgetProgramRun();
  return run;
}

using GuiSessionWindows = GuiHostGame;

}  // namespace

TEST_F(GuiSessionWindows, PauseChatAndTheDropDialogOfAStoppedClientOnSdlAsOnTheNullPlatform) {
  const fs::path client = clientFolder;
  const std::array<SessionRun, 2> runs = RunOnBothPlatforms<SessionRun>([&](ScenarioInput& input, bool sdl) {
    RemoveScreenshots(dir);
    return RunHost(input, sdl, client);
  });
  for (const SessionRun& run : runs) {
    SCOPED_TRACE(&run == &runs[0] ? "null platform" : "SDL");
    EXPECT_TRUE(run.inGame);
    EXPECT_TRUE(run.paused) << "the host's pause stops its clock";
    EXPECT_EQ(run.pauseLine, Countdown(PauseShotSeconds));
    EXPECT_TRUE(run.chatShown);
    EXPECT_EQ(run.chatLine, std::string("Harald (France) :") + ChatText);
    EXPECT_TRUE(run.clientStopped);
    EXPECT_TRUE(run.dropDialog) << "the silent client stalls the game";
    EXPECT_EQ(run.listed, 1u);
    EXPECT_TRUE(run.dropDisabled) << "drop-and-continue waits 990 ticks";
    EXPECT_EQ(run.screenshots, 3);
  }
  ExpectTheSameFramesOnBothPlatforms(runs, {&SessionRun::pause, &SessionRun::chat, &SessionRun::drop}, dir,
                                     {"vordane_session_pause.bmp", "vordane_session_chat.bmp", "vordane_session_drop.bmp"});
}

}  // namespace session_windows_gui_test
}  // namespace

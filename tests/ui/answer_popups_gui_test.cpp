// A question to the player in the whole program as FRAN, on the null platform and through SDL under Xvfb:
// Germany attacks Normandy, FRAN's vassal, and the call to arms opens; F11 keeps the screen; a click on
// accept takes FRAN into the war on Germany.

#include <gtest/gtest.h>

#include <SDL.h>

#include "country/country.h"
#include "country/globals.h"
#include "net/front_end.h"
#include "program_slots.h"
#include "ui/message_types.h"
#include "events/event_hooks.h"
#include "gfx/text_button.h"
#include "gui_game.h"
#include "logged_program.h"
#include "ui/answer_popups.h"
#include "ui/main_interface.h"

namespace {
namespace answer_popups_gui_test {

namespace {

constexpr uint32_t FRAN = 1278, NORM = 1149, GERM = 1280;

struct CallRun {
  bool opened = false;
  bool joined = false;
  bool screenshotWritten = false;
  Frame565 frame;
};

CVassalAnswerPopup* OpenCall() {
  for (int32_t i = 0; i < OpenAnswerPopupCount(); ++i)
    if (auto* popup = dynamic_cast<CVassalAnswerPopup*>(OpenAnswerPopup(i)); popup && popup->IsLaidOut())
      return popup;
  return nullptr;
}

CallRun RunCall(ScenarioInput& input, bool sdl, const TempDir& dir) {
  // The declarations only logged: no message box over the question.
  StartProgramAsFranLoggingMessages();
  CallRun run;
  int frames = 0, opened = 0, screenshots = 0;
  ShellHooks().drawConsole = [&] {
    CMainInterface* mi = GetMainInterface();
    ++frames;
    if (frames > 400 || (frames > 2 && !mi)) {
      input.Close();
      return;
    }
    if (frames == 1) {
      PointAt(input, sdl, 600, 400);
      return;
    }
    if (frames == 2) {
      EventHooks().mainInterfacePause.Set(1);
      HoldArmiesStill();
      Countries[GERM]->IssueSetupWar(NORM, 0, 0);
      return;
    }
    HoldArmiesStill();
    CVassalAnswerPopup* popup = OpenCall();
    if (!opened) {
      if (!popup) return;
      run.opened = popup->GetFirst() == NORM && popup->GetSecond() == GERM;
      opened = frames;
      screenshots = CountScreenshots(dir);
      input.Key(VirtualKeyF11, SDL_SCANCODE_F11);
      return;
    }
    if (frames == opened + 4 && popup) {
      MainWindow()->ReadFrame(run.frame);
      run.screenshotWritten = CountScreenshots(dir) == screenshots + 1;
      CTextButton& accept = *popup->GetAcceptButton();
      const int x = accept.GetX() + accept.GetWidth() / 2, y = accept.GetY() + accept.GetHeight() / 2;
      PointAt(input, sdl, x, y);
      input.Press(x, y);
      input.Release(x, y);
      return;
    }
    if (frames > opened + 4 && !popup) {
      run.joined = mi->FindWarWith(GERM) != nullptr;
      input.Close();
    }
  };
  RunProgramAndRestore();
  return run;
}

using GuiAnswers = GuiGame;

}  // namespace

TEST_F(GuiAnswers, NormandysCallToArmsOpensAndAcceptJoinsTheWarOnSdlAsOnTheNullPlatform) {
  const std::array<CallRun, 2> runs =
      RunOnBothPlatforms<CallRun>([&](ScenarioInput& input, bool sdl) { return RunCall(input, sdl, dir); });
  for (const CallRun& run : runs) {
    SCOPED_TRACE(&run == &runs[0] ? "null platform" : "SDL");
    EXPECT_TRUE(run.opened);
    EXPECT_TRUE(run.screenshotWritten);
    EXPECT_TRUE(run.joined) << "FRAN at war with Germany";
  }
  ExpectTheSameScreenOnBothPlatforms(runs, dir, "vordane_call_to_arms.bmp");
}

}  // namespace answer_popups_gui_test
}  // namespace

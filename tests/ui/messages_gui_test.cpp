// The messages in the whole program as FRAN, on the null platform and through SDL under Xvfb: Flanders
// declares war and its pausing box holds the clock, Space goes to Gent, Enter closes it; a right click on
// the war's line sets the type to the log alone, so that Germany's declaration only logs; 'm' hides the
// strip; a QUIT question's first button ends the game on the defeat screen.

#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cctype>
#include <filesystem>
#include <string>

#include "app/game.h"
#include "core/date.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "country/country.h"
#include "country/globals.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "gfx/display_manager.h"
#include "gfx/gfx_hooks.h"
#include "gfx/radio_group.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "gui_game.h"
#include "map/map_hooks.h"
#include "net/front_end.h"
#include "net/net_hooks.h"
#include "net/victory_screen.h"
#include "platform/timer.h"
#include "program_slots.h"
#include "support/scenario_input.h"
#include "ui/main_interface.h"
#include "ui/message_log.h"
#include "ui/message_popups.h"
#include "ui/message_settings.h"
#include "ui/message_types.h"

namespace {
namespace messages_gui_test {

namespace {

// Country numbers, used as indices into Countries; the player is FRAN, and the other two declare
// war on it in turn.
constexpr uint32_t FRAN = 1278, FLAN = 1080, GERM = 1280;
constexpr uint32_t DeclaredWar = 1;  // DECLWAR
constexpr int32_t Gent = 121;
// A step that never gets what it waits for would keep the program running for ever; after this
// many frames the script closes it and the expectations report what was missing.
constexpr int FrameLimit = 3000;

// What one run saw, filled in by Script and checked only after the program has ended. Everything
// starts as false or 0, so a script that stops early fails the expectations it did not reach.
struct MessagesRun {
  bool boxOpened = false;
  bool clockHeld = false;
  bool scrolledToGent = false;
  bool boxClosed = false;
  bool daysRun = false;
  bool setupOpened = false;
  uint32_t choiceAfterSetup = 0;
  bool secondOnlyLogged = false;
  bool stripHidden = false;
  bool defeatQuit = false;
  bool savedAsLogOnly = false;
  int screenshots = 0;
  Frame565 box;
};

// Other boxes (a new papal controller, say) may be open too: only a box of this type counts.
bool OpenBoxOfType(uint32_t type) {
  // A window already marked deleted can still be in the list, so it is passed over; without a
  // screen root the answer is false.
  if (CScreenRoot* root = GetScreenRoot())
    for (auto* node = root->GetWindows().GetHeadNode(); node; node = node->next)
      if (auto* box = dynamic_cast<CMessagePopup*>(node->element); box && !node->deleted && box->messageType == type)
        return true;
  return false;
}

// Walks the whole list and keeps overwriting the match, so the result is the one furthest from the
// head; null without a log or a matching line.
CMessageLogLine* LastLineOfType(int32_t type) {
  CMessageLogLine* found = nullptr;
  if (CMessageLog* log = GetMessageLog())
    for (auto* node = log->GetList()->GetHeadNode(); node; node = node->next)
      if (auto* line = dynamic_cast<CMessageLogLine*>(node->element); line && line->messageType == type) found = line;
  return found;
}

// Only the difference between two counts is used, so lines already in the log do no harm.
int LinesOfType(int32_t type) {
  int n = 0;
  if (CMessageLog* log = GetMessageLog())
    for (auto* node = log->GetList()->GetHeadNode(); node; node = node->next)
      if (auto* line = dynamic_cast<CMessageLogLine*>(node->element); line && line->messageType == type) ++n;
  return n;
}

int32_t Today() { return EventHooks().Today().ToDayNumber(); }

// A small state machine driven by the drawing hooks, one OnFrame per frame. step_ says which
// action is due and inStep_ how many frames it has had; a step either returns to wait or calls
// Next. It keeps references to the input and the run, which must outlive it.
class Script {
public:
  Script(ScenarioInput& input, bool sdl, MessagesRun& run) : input_(input), sdl_(sdl), run_(run) {}

  void OnFrame() {
    CMainInterface* face = GetMainInterface();
    // Counted before anything else, so that the limit also covers frames without a main interface.
    if (++frames_ > FrameLimit) {
      input_.Close();
      return;
    }
    ++inStep_;
    // There is no main interface before the game opens or once it has ended. Step 9 is let through
    // because it is expected to run on the defeat screen.
    if (step_ < 9 && !face) {
      if (dynamic_cast<CDefeatScreen*>(CFrontEnd::Instance().GetScreen())) Finish();
      return;
    }
    // Armies raised by the war after the first frame animate too: hold every army still each frame.
    if (step_ > 0) HoldArmiesStill();
    switch (step_) {
      case 0:
        // Still until Flanders declares: both platforms show the same day.
        EventHooks().mainInterfacePause.Set(1);
        // The call above the switch leaves out step 0, so the armies are held here for the first
        // time.
        HoldArmiesStill();
        PointAt(0, 0);
        Next();
        return;
      case 1:
        Countries[FLAN]->IssueSetupWar(FRAN, 0, 0);
        Next();
        return;
      case 2: {
        CMessageGotoPopup* box = NewestWindowOf<CMessageGotoPopup>();
        if (!box) return;
        run_.boxOpened = box->messageType == DeclaredWar && box->GetProvince() == Gent;
        // The day is noted as soon as the box is seen; steps 3 and 5 compare with it, first for
        // equality and then for a later date.
        day_ = Today();
        Next();
        return;
      }
      case 3:
        // The box holds the clock however long it stays.
        AdvanceNullTimer(400);
        // Twenty frames at 400 each move the null timer on by 8000 before the date is compared, so
        // a clock that was still running would have had time to show it.
        if (inStep_ < 20) return;
        run_.clockHeld = Today() == day_;
        TypeKey(' ', SDL_SCANCODE_SPACE);
        Next();
        return;
      case 4:
        if (inStep_ < 3) return;
        // Written again on each frame from the third to the tenth, so the last one counts: Space
        // must have moved the map to Gent and yet left the box open for the picture.
        run_.scrolledToGent = scrolledTo_ && NewestWindowOf<CMessageGotoPopup>() != nullptr;
        if (inStep_ < 10) return;
        HoldArmiesStill();
        MainWindow()->ReadFrame(run_.box);
        run_.screenshots += CDisplayManager::SaveScreenshot() ? 1 : 0;
        input_.Key(VirtualKeyReturn, SDL_SCANCODE_RETURN, 13);
        Next();
        return;
      case 5:
        // Waits for Enter to take effect; only then may the date move on from day_.
        if (NewestWindowOf<CMessageGotoPopup>()) return;
        run_.boxClosed = true;
        AdvanceNullTimer(400);
        if (Today() <= day_) return;
        run_.daysRun = true;
        EventHooks().mainInterfacePause.Set(1);
        Next();
        return;
      case 6: {
        CMessageLogLine* line = LastLineOfType(DeclaredWar);
        // The line must exist before its position can be used, and the step gets at least three
        // frames before the click.
        if (!line || inStep_ < 3) return;
        PointAt(line->x + 40, line->y + 2);
        input_.RightClick(line->x + 40, line->y + 2);
        Next();
        return;
      }
      case 7: {
        CMessageSetupPopup* setup = NewestWindowOf<CMessageSetupPopup>();
        if (!setup) return;
        run_.setupOpened = setup->GetType() == DeclaredWar;
        // The clicks hang on exact frame counts, 3 for the radio button and 6 for OK, so each is
        // sent once and the choice has frames to register in between.
        if (inStep_ == 3) {
          // The button is found by its id, which equals the number of the choice, so the test does
          // not depend on the order or place of the buttons.
          for (auto* node = setup->GetRadios()->buttons.GetHeadNode(); node; node = node->next)
            if (auto* radio = dynamic_cast<CControl*>(node->element); radio && radio->id == MessageChoice::Log)
              Click(radio->GetX() + radio->GetWidth() / 2, radio->GetY() + radio->GetHeight() / 2);
        }
        if (inStep_ == 6) {
          CTextButton& ok = *setup->GetOk();
          Click(ok.GetX() + ok.GetWidth() / 2, ok.GetY() + ok.GetHeight() / 2);
          Next();
        }
        return;
      }
      // The only case that leaves the switch without returning; its work follows below, spread
      // over frame counts.
      case 8:
        break;
      default:
        return Finish();
    }
    // 8: the choice taken, Germany declares; then 'm'.
    if (inStep_ == 1) {
      if (NewestWindowOf<CMessageSetupPopup>()) {
        // While the settings window is still closing, the count is put back so that the next frame
        // is frame 1 again. The choice is thus read only after the window has gone.
        inStep_ = 0;
        return;
      }
      run_.choiceAfterSetup = ChoiceOf(DeclaredWar);
      // Counted before Germany declares, as the check on frame 10 expects exactly one line more.
      lines_ = LinesOfType(DeclaredWar);
      Countries[GERM]->IssueSetupWar(FRAN, 0, 0);
    }
    if (inStep_ == 10) {
      run_.secondOnlyLogged = LinesOfType(DeclaredWar) == lines_ + 1 && !OpenBoxOfType(DeclaredWar);
      TypeKey('m', SDL_SCANCODE_M);
    }
    if (inStep_ == 14) {
      run_.stripHidden = GetMessageLog() && !GetMessageLog()->IsShown();
      NetHooks().questionBox("QUIT", 0);
    }
    if (inStep_ == 16) {
      CQuestionBox* question = NewestWindowOf<CQuestionBox>();
      if (!question) return;
      CTextButton& yes = *question->GetFirstButton();
      Click(yes.GetX() + yes.GetWidth() / 2, yes.GetY() + yes.GetHeight() / 2);
      // From here on the default case calls Finish on each frame, with or without a main
      // interface.
      step_ = 9;
      inStep_ = 0;
    }
  }

  // Hears where the map is sent.
  void WatchTheMap() {
    // The hook already in the slot is kept and called from the new one, so the map still moves.
    // The slots must therefore be filled before this call, and the new hook needs this Script
    // alive for as long as it is used.
    const auto scroll = GfxHooks().setMapScroll;
    GfxHooks().setMapScroll = [this, scroll](int32_t x, int32_t y) {
      const auto& centre = GfxHooks().provinceCentre;
      if (centre) {
        const CPoint gent = centre(Gent);
        // Assigned and not accumulated: a later scroll to another place makes it false again.
        scrolledTo_ = gent.x == x && gent.y == y;
      }
      return scroll ? scroll(x, y) : false;
    };
  }

private:
  static constexpr uint32_t VirtualKeyReturn = 0x0D;

  void Next() {
    ++step_;
    inStep_ = 0;
  }
  void Finish() { FinishOnDefeatScreen(input_, run_.defeatQuit); }
  void PointAt(int x, int y) { ::PointAt(input_, sdl_, x, y); }
  // A key with a character: SDL gives the character as text of its own.
  void TypeKey(char character, SDL_Scancode scancode) {
    // The key code is the upper-case letter while the character stays as typed: 'm' goes out as
    // code 77 with character 109, and a space is 32 in both.
    input_.Key(uint32_t(std::toupper(character)), scancode, uint8_t(character));
    if (sdl_) input_.Text(std::string(1, character).c_str());
  }
  void Click(int x, int y) { ClickAt(input_, sdl_, x, y); }

  ScenarioInput& input_;
  bool sdl_;
  MessagesRun& run_;
  int step_ = 0;
  // Raised before the step runs, so a step sees 1 on its first frame.
  int inStep_ = 0;
  int frames_ = 0;
  int32_t day_ = 0;
  int lines_ = 0;
  bool scrolledTo_ = false;
};

MessagesRun RunMessages(ScenarioInput& input, bool sdl) {
  // Comes first because the wrappers below take over whatever hooks are in the slots at that
  // moment.
  FillProgramSlots();
  // Every type as it ships, in config.qz too: the run before kept its choices there.
  for (uint32_t type = 0; type < CMessageType::Count; ++type) RestoreDefaults(type);
  {
    CSettings settings;
    settings.SetDefaults();
    settings.Save();
  }
  InstallDirectStartAsFran(true);
  MessagesRun run;
  Script script(input, sdl, run);
  script.WatchTheMap();
  CShellHooks& shell = ShellHooks();
  const auto drawConsole = shell.drawConsole;
  // The lambda holds script by reference, a local of this function. That holds good because
  // WinMain returns only when the program has ended, before script goes away.
  shell.drawConsole = [&script, drawConsole] {
    if (drawConsole) drawConsole();
    script.OnFrame();
  };
  // After the game, the front end's frames: the defeat screen.
  const auto drawFrontEnd = shell.drawFrontEnd;
  // Called without a check, unlike drawConsole, so this slot must have been filled beforehand.
  shell.drawFrontEnd = [&script, drawFrontEnd] {
    drawFrontEnd();
    script.OnFrame();
  };
  EXPECT_EQ(WinMain("WINDOW"), 0);
  {
    CSettings saved;
    saved.Load();
    // Read through a fresh CSettings after the program has ended, so it shows what reached the
    // file and not what was left in memory.
    run.savedAsLogOnly = saved.record.showMessage[DeclaredWar] && !saved.record.popupMessage[DeclaredWar];
  }
  // Both platforms run in the same process; the front end, the player types and the message
  // choices are put back so that the second run starts like the first.
  CFrontEnd::Instance().Reset();
  CFrontEnd::Makers() = {};
  CGlobals::ResetPlayerTypes();
  for (uint32_t type = 0; type < CMessageType::Count; ++type) RestoreDefaults(type);
  return run;
}

using GuiMessages = GuiGame;

}  // namespace

TEST_F(GuiMessages, FlandersDeclarationPausesGoesToGentAndLogsThenQuitEndsTheGameOnSdlAsOnTheNullPlatform) {
  const std::array<MessagesRun, 2> runs = RunOnBothPlatforms<MessagesRun>([&](ScenarioInput& input, bool sdl) {
    // Pictures of the run before are removed, so that this run's screenshot gets the number 0 that
    // KeepScreenshot asks for below. rfind with position 0 tests for a name that begins with the
    // prefix.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      if (entry.path().filename().string().rfind("ScreenSave", 0) == 0) std::filesystem::remove(entry.path());
    return RunMessages(input, sdl);
  });
  for (const MessagesRun& run : runs) {
    SCOPED_TRACE(&run == &runs[0] ? "null platform" : "SDL");
    EXPECT_TRUE(run.boxOpened) << "the DECLWAR box, going to Flanders' capital";
    EXPECT_TRUE(run.clockHeld);
    EXPECT_TRUE(run.scrolledToGent);
    EXPECT_TRUE(run.boxClosed);
    EXPECT_TRUE(run.daysRun);
    EXPECT_TRUE(run.setupOpened);
    EXPECT_EQ(run.choiceAfterSetup, MessageChoice::Log);
    EXPECT_TRUE(run.secondOnlyLogged);
    EXPECT_TRUE(run.stripHidden);
    EXPECT_TRUE(run.defeatQuit);
    EXPECT_TRUE(run.savedAsLogOnly) << "the choice kept in config.qz";
    EXPECT_EQ(run.screenshots, 1);
    // The sizes are asserted before the pixels of the two frames are compared.
    ASSERT_EQ(run.box.width, 1024);
    ASSERT_EQ(run.box.height, 768);
  }
  // runs[0] is the null platform and runs[1] is SDL. Not one pixel may differ, which is why the
  // script holds the armies and the date still and puts the pointer at a fixed place.
  EXPECT_EQ(DifferingPixels(runs[1].box, runs[0].box), 0u);
  KeepScreenshot(dir, "ScreenSave0.bmp", "vordane_messages_declwar.bmp");
}

}  // namespace messages_gui_test
}  // namespace

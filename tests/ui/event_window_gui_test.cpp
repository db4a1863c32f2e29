// The player's answers in the whole program as FRAN, on the null platform and through SDL under Xvfb:
// the feast of event 1001 for FRAN's king, whose second button is clicked; Flanders' offer of an
// alliance, accepted; then war on Flanders, and peace sued for from the actions window with the king's
// claim on Flanders to be won.

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "character/character.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "country/globals.h"
#include "events/event_hooks.h"
#include "gfx/text_button.h"
#include "gui_game.h"
#include "logged_program.h"
#include "net/front_end.h"
#include "program_slots.h"
#include "scriptevents/event_manager.h"
#include "scriptevents/evaluation_context.h"
#include "scriptevents/scripted_event.h"
#include "ui/action_list.h"
#include "ui/actions_window.h"
#include "ui/answer_popups.h"
#include "ui/event_window.h"
#include "ui/main_interface.h"
#include "ui/message_log.h"
#include "ui/message_types.h"
#include "ui/sue_for_peace_action.h"

namespace {
namespace event_window_gui_test {

namespace {

// Plays one fixed script against the running game from a hook called on each console draw, once
// per platform, and then compares what the two runs saw. A step counter selects the case to try in
// a frame; a case either returns to wait for the game to catch up, or acts and moves the counter
// on. Findings go into an AnswersRun whose flags start false, so a script that stalls ends in
// failed expectations when the frame limit closes the game.
constexpr uint32_t FRAN = 1278, FLAN = 1080;

// A flag whose step is never reached keeps its false, which shows how far the script came.
struct AnswersRun {
  bool eventOpened = false;
  bool selectionLogged = false;
  bool actionCarriedOut = false;
  bool allied = false;
  bool peaceSent = false;
  bool requestBlocksList = false;
  bool screenshotWritten = false;
  Frame565 frame;
};

// Finds the part anywhere in the text of a logged entry; a log that does not exist counts as not
// holding it.
bool LogHas(const std::string& part) {
  const CMessageLog* log = GetMessageLog();
  if (!log) return false;
  for (const auto& entry : log->GetEntries())
    if (entry->text.find(part) != std::string::npos) return true;
  return false;
}

void Click(ScenarioInput& input, bool sdl, int x, int y) {
  PointAt(input, sdl, x, y);
  input.Press(x, y);
  input.Release(x, y);
}

// Popups that are not laid out yet are passed over, because the caller reads the accept button's
// position at once.
CRequestAnswerPopup* OpenRequest() {
  for (int32_t i = 0; i < OpenAnswerPopupCount(); ++i)
    if (auto* popup = dynamic_cast<CRequestAnswerPopup*>(OpenAnswerPopup(i)); popup && popup->IsLaidOut()) return popup;
  return nullptr;
}

// The hook below holds the locals of this function by reference, so it may run only inside
// RunProgramAndRestore.
AnswersRun RunAnswers(ScenarioInput& input, bool sdl, const TempDir& dir) {
  StartProgramAsFranLoggingMessages();
  AnswersRun run;
  // The variable mark keeps the frame of the last action that needs a wait, and shots the number
  // of screenshots before the key is pressed.
  int frames = 0, step = 0, mark = 0, shots = 0;
  std::string selection;
  ShellHooks().drawConsole = [&] {
    CMainInterface* mi = GetMainInterface();
    ++frames;
    // The main interface may be missing in the first two frames; later its absence ends the run,
    // as does passing 900 frames.
    if (frames > 900 || (frames > 2 && !mi)) {
      input.Close();
      return;
    }
    if (frames == 1) {
      PointAt(input, sdl, 600, 400);
      return;
    }
    // The game stands still throughout; closing the event window would let it run.
    EventHooks().mainInterfacePause.Set(1);
    HoldArmiesStill();
    CActionsWindow* actions = CActionsWindow::Find();
    switch (step) {
      case 0: {
        CEventManager* manager = GetEventManager();
        CScriptedEvent* feast = manager ? manager->FindEvent(1001) : nullptr;
        if (!feast) {
          input.Close();
          return;
        }
        manager->TriggerEvent(*feast, CEvaluationContext(mi->GetRuler()));
        ++step;
        return;
      }
      case 1: {
        CEventWindow* window = OpenEventWindowAt(0);
        // Button 1 is read below, so the step waits until at least two buttons are laid out.
        if (!window || window->GetLaidOutButtonCount() < 2) return;
        run.eventOpened = window->GetEventId().id == 1001;
        // The expected log line is built while the window is open, since its button text and title
        // are gone once the click closes it. The date is left empty.
        selection = FormatPattern(TextDatabase().GetText("EVENT_SELECTION"),
                                  {"", window->GetButtonText(1), window->GetTitle()});
        shots = CountScreenshots(dir);
        input.Key(VirtualKeyF11, SDL_SCANCODE_F11);
        mark = frames;
        ++step;
        return;
      }
      case 2: {
        CEventWindow* window = OpenEventWindowAt(0);
        // Nothing is read before the fourth frame after the key press, which gives the program
        // time to write its screenshot.
        if (frames < mark + 4 || !window) return;
        MainWindow()->ReadFrame(run.frame);
        run.screenshotWritten = CountScreenshots(dir) == shots + 1;
        CTextButton& second = *window->GetButton(1);
        // The button's position is relative to its window, so the two are added; half the width
        // and height aim at the centre.
        Click(input, sdl, window->GetX() + second.GetX() + second.GetWidth() / 2,
              window->GetY() + second.GetY() + second.GetHeight() / 2);
        ++step;
        return;
      }
      case 3:
        if (OpenEventWindowCount() != 0) return;
        // The date leads the line; what follows it is the choice and the event.
        run.selectionLogged = LogHas(selection.substr(selection.find(':')));
        // The manager's note of the firing goes once the choice has been dealt with; until then
        // this step repeats, log check included.
        if (GetEventManager()->GetNoteCount() != 0) return;
        run.actionCarriedOut = true;
        Countries[FLAN]->ProposeAlliance(*mi);
        ++step;
        return;
      case 4: {
        CRequestAnswerPopup* popup = OpenRequest();
        if (!popup) return;
        CTextButton& accept = *popup->GetAcceptButton();
        // Unlike the event window's button, this one's position is used as it stands, without
        // adding the popup's.
        Click(input, sdl, accept.GetX() + accept.GetWidth() / 2, accept.GetY() + accept.GetHeight() / 2);
        ++step;
        return;
      }
      case 5:
        if (!mi->GetRuler()->allies.Contains(Countries[FLAN]->GetRuler())) return;
        run.allied = true;
        mi->IssueSetupWar(FLAN, 0, 0);
        ++step;
        return;
      case 6:
        // The panel is opened only once the war exists, because the rows offered depend on it.
        if (!mi->FindWarWith(FLAN)) return;
        mi->SetViewedCountry(Countries[FLAN]);
        mi->ShowPanel(CPanelOwner::ActionsPanel, 1);
        ++step;
        return;
      case 7: {
        if (!actions) return;
        // Sue for peace is the first row at war.
        const CScrollList& list = actions->GetActionList();
        Click(input, sdl, list.x + 30, list.y + list.GetHeadNode()->element->GetHeight() / 2);
        ++step;
        return;
      }
      case 8: {
        // The cast gives null when there is no window, no selection or a different action
        // selected, and the run then ends early.
        auto* sue = dynamic_cast<CSueForPeaceAction*>(actions ? actions->GetSelectedAction() : nullptr);
        if (!sue || !sue->GetTerms() || !sue->GetTerms()->GetHeadNode()) {
          input.Close();
          return;
        }
        // The king's claim on Flanders follows the vassalage row; one click wins it.
        CTextWidget* claim = sue->GetTerms()->GetHeadNode()->next->element;
        Click(input, sdl, claim->x + CPeaceTermRow::Width / 2, claim->y + CPeaceTermRow::Height / 2);
        ++step;
        return;
      }
      case 9: {
        auto& sue = static_cast<CSueForPeaceAction&>(actions->GetAction(ActionKind::SueForPeace));
        CTextButton& send = sue.GetButton();
        Click(input, sdl, send.GetX() + send.GetWidth() / 2, send.GetY() + send.GetHeight() / 2);
        mark = frames;
        ++step;
        return;
      }
      default:
        run.peaceSent = LogHas("Sent to " + Countries[FLAN]->GetRuler()->FormatDisplayName());
        run.requestBlocksList = actions && actions->IsBlockedByRequest();
        // Both flags are set afresh on each frame, so the last values count. The game closes as
        // soon as both hold, or from the 21st frame after the click.
        if ((run.peaceSent && run.requestBlocksList) || frames > mark + 20) input.Close();
        return;
    }
  };
  RunProgramAndRestore();
  return run;
}

using GuiEventAnswers = GuiGame;

}  // namespace

TEST_F(GuiEventAnswers, TheFeastsSecondButtonAnAllianceAcceptedAndPeaceSuedOnSdlAsOnTheNullPlatform) {
  const std::array<AnswersRun, 2> runs =
      RunOnBothPlatforms<AnswersRun>([&](ScenarioInput& input, bool sdl) { return RunAnswers(input, sdl, dir); });
  for (const AnswersRun& run : runs) {
    // The loop variable is a reference, so its address tells the first run from the second.
    SCOPED_TRACE(&run == &runs[0] ? "null platform" : "SDL");
    EXPECT_TRUE(run.eventOpened);
    EXPECT_TRUE(run.screenshotWritten);
    EXPECT_TRUE(run.selectionLogged) << "EVENT_SELECTION with the second action";
    EXPECT_TRUE(run.actionCarriedOut) << "the host ran the chosen action";
    EXPECT_TRUE(run.allied) << "FRAN's and Flanders' rulers allied";
    EXPECT_TRUE(run.peaceSent) << "REQUESTSENT in the log";
    EXPECT_TRUE(run.requestBlocksList) << "the pending request in panel 15";
  }
  ExpectTheSameScreenOnBothPlatforms(runs, dir, "vordane_event_window.bmp");
}

}  // namespace event_window_gui_test
}  // namespace

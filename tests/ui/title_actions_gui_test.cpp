// The game begun at once as FRAN on the rich copy of the sample, on the null platform and through SDL
// under Xvfb: the title, church, papal, gift and fostering actions each taken with the same clicks (the
// row, the choices, OK or Send), every view saved as a screenshot and compared between the platforms.

#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "ai/ai_choice_hooks.h"
#include "app/direct_start.h"
#include "app/game.h"
#include "character/character.h"
#include "character/title.h"
#include "character/trait_ids.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "country/crusade.h"
#include "events/character_receiver.h"
#include "events/title_receiver.h"
#include "gfx/display_manager.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "gfx/text_widgets.h"
#include "gui_game.h"
#include "program_slots.h"
#include "rich_copy.h"
#include "ui/action_list.h"
#include "ui/actions_window.h"
#include "ui/bishopry_action.h"
#include "ui/excommunication_actions.h"
#include "ui/gift_actions.h"
#include "ui/main_interface.h"
#include "ui/revoke_usurp_actions.h"
#include "ui/title_actions.h"

namespace {
namespace title_actions_gui_test {

namespace {

// A hook on the console's drawing drives the whole run: WinMain holds the thread, and each drawn
// frame calls the hook, which moves a small state machine on by at most one phase. Clicks go in as
// input and take effect in later frames, so a click and the check of its result always fall in
// different frames. The hook reads the table of steps and writes what it finds into an ActionsRun,
// which the test compares once both platforms have run. When the script cannot go on it records a
// reason and closes the input, so that WinMain returns instead of waiting.
constexpr uint32_t FRAN = 1278, FLAN = 1080, NORM = 1149, BOUR = 1041, GERM = 1280;

// A choice in an action's list: a title by id, or a character by name (empty: the viewed ruler).
using Choice = std::variant<uint32_t, std::string>;

// The choices are clicked in the order given. With none, as for the gift, the script goes straight
// to the button.
struct Step {
  uint32_t country;
  ActionKind kind;
  std::vector<Choice> choices;
};

// The flags start false and are set only from the state of the game, so a run that stops early
// leaves the later ones false. Each finished step adds one frame to the views, while the
// screenshots are counted from the directory after the program has returned.
struct ActionsRun {
  std::vector<ActionKind> taken;  // the actions whose view and confirmation went through
  bool anjouClaimed = false, orleansGranted = false, vexinBishopric = false, goldGiven = false;
  bool adeleOffered = false, wouterExcommunicated = false, foulquesAbsolved = false, caenReturned = false;
  int screenshots = 0;
  std::vector<Frame565> views;
  std::string stop;  // why the script ended early
};

CActionsWindow* Window() { return CActionsWindow::Find(); }

// The list the action offers its choices in now.
CScrollList* ChoiceList(CCharacterAction& action) {
  if (auto* claim = dynamic_cast<CClaimTitleAction*>(&action)) return claim->GetTitles();
  // Granting and making a bishopry are chosen in two stages, so the list has to be asked for again
  // before each choice: with "Raoul" and then 104, the first call gives the recipients and the
  // second the titles.
  if (auto* grant = dynamic_cast<CGrantTitleAction*>(&action))
    return grant->IsChoosingRecipient() ? grant->GetRecipients() : grant->GetTitles();
  if (auto* bishopry = dynamic_cast<CCreateBishopryAction*>(&action))
    return bishopry->IsChoosingCandidate() ? bishopry->GetCandidates() : bishopry->GetCounties();
  if (auto* revoke = dynamic_cast<CRevokeTitleAction*>(&action)) return revoke->GetTitles();
  if (auto* fostering = dynamic_cast<CSendFosterlingAction*>(&action)) return fostering->GetCandidates();
  if (auto* papal = dynamic_cast<CPapalAction*>(&action)) return papal->GetCandidates();
  // An action of another kind has no list here; EntryOf accepts null and finds nothing in it.
  return nullptr;
}

// Ids are matched against title rows only and names against character labels only, so 104 can
// never pick a character with that number. The first match wins, and null means that the choice is
// not listed.
CTextWidget* EntryOf(CScrollList* list, const Choice& choice, const CCountry& viewed) {
  for (auto* node = list ? list->GetHeadNode() : nullptr; node; node = node->next) {
    if (const auto* id = std::get_if<uint32_t>(&choice)) {
      auto* row = dynamic_cast<CTitleRow*>(node->element);
      if (row && row->GetTitle().id == *id) return row;
      continue;
    }
    const std::string& name = std::get<std::string>(choice);
    auto* label = dynamic_cast<CCharacterLabel*>(node->element);
    const CCharacter* character = label ? CCharacter::FromObjectId(label->character) : nullptr;
    if (character && (name.empty() ? character == viewed.GetRuler() : name == character->GetName())) return label;
  }
  return nullptr;
}

void Centre(ScenarioInput& input, bool sdl, CControl& control) {
  ClickAt(input, sdl, control.GetX() + control.GetWidth() / 2, control.GetY() + control.GetHeight() / 2);
}

ActionsRun RunActionsScenario(ScenarioInput& input, bool sdl, const TempDir& dir) {
  // The sample is enriched before WinMain below loads it; the hooks and switches are likewise set
  // before the game begins.
  MakeRichCopy();
  IntrigueCheatSwitch = true;
  // The whole program's slots: the receivers, the papacy and the computer players who answer requests.
  FillProgramSlots();
  // The script is the player's: the computer realms' own choices of titles, marriages and pledges
  // stay out of its way (their looting slot stays).
  CAIChoiceHooks& choices = AIChoiceHooks();
  // Assigning a fresh CAIChoiceHooks empties every slot, so the looting one is saved first and put
  // back afterwards.
  const auto loot = choices.issueAddProvinceEffect;
  choices = CAIChoiceHooks();
  choices.issueAddProvinceEffect = loot;
  InstallDirectStartAsFran(true);
  constexpr uint32_t ANJO = 1011;
  const std::vector<Step> steps = {
      {FRAN, ActionKind::ClaimTitle, {ANJO}},
      {FRAN, ActionKind::GrantTitle, {std::string("Raoul"), 104u}},
      {FRAN, ActionKind::CreateBishopry, {std::string("Renaud"), 103u}},
      {NORM, ActionKind::SendGift, {}},
      {NORM, ActionKind::RevokeTitle, {106u}},
      {GERM, ActionKind::SendFostering, {std::string("Adele")}},
      {FLAN, ActionKind::Excommunicate, {std::string()}},
      {BOUR, ActionKind::RevokeExcommunication, {std::string()}},
  };
  ActionsRun run;
  // `current` indexes the steps and `chosen` the choices of that step. The phases run 0 show the
  // window, 1 click the action's row, 2 make the choices and confirm, 3 wait for quiet and record.
  size_t current = 0, chosen = 0;
  int frames = 0, phase = 0, quiet = 0;
  bool scrolledTo = false;
  CObjectId adeleId;
  float normanGold = 0.0f;
  // The hook that was there before is kept and called first in each frame, so replacing it loses
  // nothing. The new one captures the counters by reference, which is how they last from frame to
  // frame.
  const auto drawConsole = ShellHooks().drawConsole;
  ShellHooks().drawConsole = [&] {
    if (drawConsole) drawConsole();
    CMainInterface* face = GetMainInterface();
    ++frames;
    // The interface may be missing on the first frame only; from the second on its absence ends
    // the run. The limit of 2000 frames makes sure that a script that is stuck still lets WinMain
    // return.
    if (frames > 2000 || (frames > 1 && !face)) {
      run.stop = frames > 2000 ? "out of frames" : "no main interface";
      input.Close();
      return;
    }
    if (!face) return;
    IntrigueCheatSwitch = true;  // the game's start clears the console's switches
    // All steps are done, and the outcomes are read anew each frame, so the values of the last
    // frame are the ones that count.
    if (current == steps.size()) {
      const CCharacter* king = face->GetRuler();
      run.anjouClaimed = CTitle::Get(ANJO)->GetCurrentHolder() == king;
      const CCharacter* orleans = CTitle::Get(104)->GetCurrentHolder();
      run.orleansGranted = orleans && std::string(orleans->GetName()) == "Raoul" && orleans->GetLiege() == king;
      run.vexinBishopric = Countries[103] && Countries[103]->GetFormOfGovernment() == 2;
      run.wouterExcommunicated = Countries[FLAN]->GetRuler()->HasTrait(TRAIT_EXCOMMUNICATED);
      run.foulquesAbsolved = !Countries[BOUR]->GetRuler()->HasTrait(TRAIT_EXCOMMUNICATED);
      // The duke of Normandy answers the request to give Caen back: the switch makes him agree.
      run.caenReturned = CTitle::Get(106)->GetCurrentHolder() == king;
      // The return of Caen needs an answer from the duke, so the run goes on until it comes. The
      // 1200 counts frames from the start of the run, not from here, and stays below the 2000 that
      // would record a failure.
      if (run.caenReturned || frames > 1200) input.Close();
      EventHooks().mainInterfacePause.Set(0);
      AdvanceNullTimer(60);
      return;
    }
    const Step& step = steps[current];
    CCountry* viewed = Countries[step.country];
    switch (phase) {
      case 0:  // the actions window on the country
        EventHooks().mainInterfacePause.Set(1);
        HoldArmiesStill();
        // Step 3 is the gift to Normandy. The gold is noted before anything is clicked, for phase
        // 3 to compare; a change in the order of the steps must change this number too.
        if (current == 3) normanGold = viewed->GetRuler()->GetScore().GetGold();
        face->SetViewedCountry(viewed);
        face->ShowPanel(CPanelOwner::ActionsPanel, 1);
        ++phase;
        return;
      case 1: {
        // The row scrolled up as far as the list goes, then clicked where it stands.
        CActionsWindow* window = Window();
        if (!window) {
          run.stop = "no actions window";
          input.Close();
          return;
        }
        CActionList& list = window->GetActionList();
        list.ScrollToTop();
        int32_t index = 0, scrolled = 0;
        // The row is found by the address of its action, so the order of the rows does not matter.
        for (auto* node = list.GetHeadNode(); node; node = node->next, ++index)
          if (&static_cast<CActionRow*>(node->element)->GetAction() == &window->GetAction(step.kind)) break;
        while (scrolled < index && list.CanScrollDown()) {
          list.ScrollDownOneLine();
          ++scrolled;
        }
        // The head row's height stands for every row, so the sum below needs rows of equal height.
        const int32_t height = list.GetHeadNode()->element->GetHeight();
        // Each line scrolled moves the row up by one. With index 7, 5 lines scrolled and a height
        // of 20, the click lands 2 * 20 + 10 = 50 below the top of the list, in the middle of the
        // row.
        ClickAt(input, sdl, list.x + 30, list.y + (index - scrolled) * height + height / 2);
        chosen = 0;
        ++phase;
        return;
      }
      case 2: {
        CCharacterAction& action = Window()->GetAction(step.kind);
        // The click of phase 1 should have selected the action by now. If not, the message gathers
        // the state that helps to tell why the row was not taken.
        if (Window()->GetSelectedAction() != &action) {
          const CCharacterAction* selected = Window()->GetSelectedAction();
          run.stop = std::string(action.GetName()) + " not selected but " + (selected ? selected->GetName() : "none") +
                     ", rows " + std::to_string(Window()->GetActionList().Count()) + ", controller " +
                     std::to_string(face->GetRuler()->IsPapalController()) + ", available " +
                     std::to_string(action.IsAvailable()) + ", gold " +
                     std::to_string(face->GetRuler()->GetScore().GetGold()) + ", papacy " +
                     std::to_string(GetPapacy() ? GetPapacy()->GetControllerId().id : -1) + ", cwd " +
                     std::filesystem::current_path().string();
          input.Close();
          return;
        }
        if (chosen < step.choices.size()) {
          CScrollList* list = ChoiceList(action);
          CTextWidget* entry = EntryOf(list, step.choices[chosen], *viewed);
          // Each choice takes two frames, one to scroll and one to click, so the entry's position
          // is read only after a frame has passed. A missing entry skips this and ends the run
          // below.
          if (entry && !scrolledTo) {
            // The list scrolled until it shows the choice; the click follows on the next frame.
            list->ScrollToTop();
            for (auto* node = list->GetHeadNode(); node && node->element != entry && list->CanScrollDown();
                 node = node->next)
              list->ScrollDownOneLine();
            scrolledTo = true;
            return;
          }
          // Cleared so that the next choice scrolls its own list first.
          scrolledTo = false;
          // Adele's id is kept at the click, because phase 3 looks her up after the request has
          // gone out.
          if (entry && step.kind == ActionKind::SendFostering)
            if (auto* label = dynamic_cast<CCharacterLabel*>(entry)) adeleId = label->character;
          if (!entry) {
            run.stop = std::string(action.GetName()) + ": choice " + std::to_string(chosen) + " not listed";
            input.Close();
            return;
          }
          ClickAt(input, sdl, entry->x + 20, entry->y + entry->GetHeight() / 2);
          ++chosen;
          return;
        }
        // A gift is sent by the action's own button; the others need the window's OK button, which
        // counts only while there is an approval.
        if (auto* gift = dynamic_cast<CSendGiftAction*>(&action))
          Centre(input, sdl, gift->GetButton());
        else if (Window()->HasApproval())
          Centre(input, sdl, Window()->GetOkButton());
        else {
          run.stop = std::string(action.GetName()) + ": no approval";
          input.Close();
          return;
        }
        // This records only that the confirming click was made; whether the action worked is for
        // the flags to show.
        run.taken.push_back(step.kind);
        // The pointer leaves the button so that no tooltip stays up, since phase 3 waits for both
        // texts to be empty.
        PointAt(input, sdl, 0, 0);
        quiet = 0;
        ++phase;
        return;
      }
      case 3:
        // Three frames in a row must be without text. Two empty frames, one with text and three
        // empty ones make six frames of waiting, as the text sets the count back to 0.
        quiet = face->instantText.empty() && face->delayedText.empty() ? quiet + 1 : 0;
        if (quiet < 3) return;
        // The views must match pixel for pixel between the platforms, so the armies are held again
        // just before the frame is read.
        HoldArmiesStill();
        run.views.emplace_back();
        MainWindow()->ReadFrame(run.views.back());
        CDisplayManager::SaveScreenshot();
        if (step.kind == ActionKind::SendFostering) {
          // Pending, or answered at once: the switch makes the emperor agree.
          const CCharacter* adele = CCharacter::FromObjectId(adeleId);
          run.adeleOffered = face->HasPendingRequest(viewed) || (adele && adele->GetCountry() == viewed);
          if (!run.adeleOffered)
            run.stop = "Adele: " + std::to_string(adele != nullptr) + " in " +
                       std::to_string(adele && adele->GetCountry() ? adele->GetCountry()->GetCountryId() : 0) +
                       ", pending " + std::to_string(face->HasPendingRequest(viewed)) + ", queued " +
                       std::to_string(GetScheduler().TotalCount());
        }
        // The comparison is exact: the duke must have 100 more than was noted in phase 0, with no
        // other income or expense in between.
        if (step.kind == ActionKind::SendGift)
          run.goldGiven = viewed->GetRuler()->GetScore().GetGold() == normanGold + 100.0f;
        phase = 0;
        ++current;
        return;
    }
  };
  // This blocks until the hook closes the input. A wrong result is only noted, so the globals
  // below are still put back.
  EXPECT_EQ(WinMain("WINDOW"), 0);
  run.screenshots = CountScreenshots(dir);
  PlayerType[FRAN] = Player::Computer;
  IntrigueCheatSwitch = false;
  return run;
}

using GuiTitleActions = GuiGame;

}  // namespace

TEST_F(GuiTitleActions, EveryTitleChurchAndGiftActionTakenByClicksOnSdlAsOnTheNullPlatform) {
  // Each run starts from the plain sample, which it makes rich.
  const std::filesystem::path scenario = dir.Path() / "scenarios/sample_1066.qzg";
  std::stringstream plain;
  plain << std::ifstream(scenario, std::ios::binary).rdbuf();
  const std::string sample = plain.str();
  const std::array<ActionsRun, 2> runs = RunOnBothPlatforms<ActionsRun>([&](ScenarioInput& input, bool sdl) {
    // Screenshots of an earlier run would be counted again, giving 16 instead of 8 for the second
    // platform.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      if (entry.path().filename().string().rfind("ScreenSave", 0) == 0) std::filesystem::remove(entry.path());
    std::ofstream(scenario, std::ios::binary | std::ios::trunc) << sample;
    return RunActionsScenario(input, sdl, dir);
  });
  for (const ActionsRun& run : runs) {
    SCOPED_TRACE(&run == &runs[0] ? "null platform" : "SDL");
    EXPECT_EQ(run.stop, "");
    EXPECT_EQ(run.taken.size(), 8u);
    EXPECT_TRUE(run.anjouClaimed);
    EXPECT_TRUE(run.orleansGranted);
    EXPECT_TRUE(run.vexinBishopric);
    EXPECT_TRUE(run.goldGiven);
    EXPECT_TRUE(run.adeleOffered);
    EXPECT_TRUE(run.wouterExcommunicated);
    EXPECT_TRUE(run.foulquesAbsolved);
    EXPECT_TRUE(run.caenReturned);
    EXPECT_EQ(run.screenshots, 8);
    ASSERT_EQ(run.views.size(), 8u);
    for (const Frame565& view : run.views) ASSERT_EQ(view.width, 1024);
  }
  // Views are paired by step, and each differing pair is reported with its index instead of
  // stopping at the first.
  for (size_t i = 0; i < runs[0].views.size() && i < runs[1].views.size(); ++i)
    EXPECT_EQ(DifferingPixels(runs[1].views[i], runs[0].views[i]), 0u) << "view " << i;
  // Numbers follow the steps, so 0 is the claim and 7 the lifted excommunication. The files are
  // those of the run that came last, as each run clears the directory first.
  KeepScreenshot(dir, "ScreenSave0.bmp", "vordane_actions_claim.bmp");
  KeepScreenshot(dir, "ScreenSave7.bmp", "vordane_actions_absolve.bmp");
}

}  // namespace title_actions_gui_test
}  // namespace

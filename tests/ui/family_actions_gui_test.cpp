// The family and alliance actions in the whole program, on the null platform and through SDL under Xvfb.
// As FRAN, whose king holds 1000 gold, 200 prestige and 100 piety: the own host and the realm raised from
// Paris' arms, Raoul offered to Irmgard from Germany's, an assassin and vassalage sent from Flanders';
// with the intrigue switch on, Germany's answer weds them. As C113 with 50 prestige: allegiance sworn to
// FRAN. As GERM with the switch: an alliance offered to Sweden's king.

#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "character/character.h"
#include "country/country.h"
#include "events/character_receiver.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "gfx/display_manager.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "gui_game.h"
#include "logged_program.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "map/province.h"
#include "map_points.h"
#include "ui/action_list.h"
#include "ui/actions_window.h"
#include "ui/main_interface.h"
#include "ui/marriage_action.h"
#include "ui/send_assassin_action.h"

namespace {
namespace family_actions_gui_test {

namespace {

// Drives the whole program through named steps, each a function that answers true once it has
// acted or seen what it waits for. A Write function fills an ActionScript, which RunAs ties to the
// console drawing so that one step is tried per frame. Steps leave their flags and frames in a
// FamilyRun, which outlives the program and is judged by the test. The clock stands still until
// the first RunUntil step and keeps running afterwards, so the steps that need a still game come
// before it.
constexpr uint32_t FRAN = 1278, FLAN = 1080, GERM = 1280, SWED = 1298, C113 = 113;
const CObjectId Raoul(ObjectKind::Character, 5), Irmgard(ObjectKind::Character, 192);

CActionsWindow* Window() { return CActionsWindow::Find(); }

// The king's score block in the game's copy of the scenario made richer.
void EnrichFrancesKing(const TempDir& dir) {
  // Works on the copy in the test's own directory, and must run before the program starts and
  // loads the scenario. A failed assertion leaves this function only, and the calling test goes on
  // with the file unchanged.
  const std::filesystem::path file = dir.Path() / "scenarios" / "sample_1066.qzg";
  std::ifstream in(file, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  const size_t king = text.find("id = { type = 10 id = 3 }");
  ASSERT_NE(king, std::string::npos);
  const size_t score = text.find("score = {", king);
  // The first closing brace after the score's opening ends the block, which therefore must hold no
  // inner braces. If no score was found, this search starts at npos and gives npos too, so the one
  // check below covers both.
  const size_t end = text.find('}', score);
  ASSERT_NE(end, std::string::npos);
  // The length counts the closing brace: a block from 100 to 140 has 41 characters replaced.
  text.replace(score, end + 1 - score, "score = { gold = 1000.000 prestige = 200.000 piety = 100.000 }");
  // The reading stream is closed before the same file is opened for writing and cut to nothing.
  in.close();
  std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// An empty list of failures means that every step was finished; the flags then tell what was seen
// on the way.
struct FamilyRun {
  std::vector<std::string> failures;
  bool hostRaised = false;
  bool vassalsCalled = false;
  bool marriageBlocksList = false;
  bool assassinSent = false;
  bool vassalageSent = false;
  bool married = false;
  bool sworn = false;
  bool allied = false;
  size_t unitsBefore = 0;
  int screenshots = 0;
  std::vector<Frame565> views;
};

// A script of steps, one tried per frame until it answers true; a step that waits too long ends the run
// with its name among the failures.
class ActionScript {
public:
  using Step = std::function<bool(CMainInterface&)>;

  // The input and the run are kept by reference and must outlive the script.
  ActionScript(ScenarioInput& input, bool sdl, FamilyRun& run) : input_(input), sdl_(sdl), run_(run) {}

  // Patience is counted in frames: with 300, the step's 301st false answer ends the run.
  void Add(const char* name, Step step, int patience = 300) { steps_.push_back({name, std::move(step), patience}); }

  // Tries at most one step per frame, so a click made by one step has a frame to take effect
  // before the next step looks for its result.
  void OnFrame() {
    CMainInterface* face = GetMainInterface();
    ++frames_;
    // The game stands still from its first frame until a step lets the clock run.
    if (paused_) EventHooks().mainInterfacePause.Set(1);
    // The first two frames only set the pause and leave the program time to bring up its main
    // interface.
    if (frames_ < 3) return;
    // A script that has come to its end closes the program too, so an empty script would end the
    // run on the third frame.
    if (!face || next_ >= steps_.size()) {
      if (!face) run_.failures.emplace_back("the game ended");
      input_.Close();
      return;
    }
    HoldArmiesStill();
    Entry& entry = steps_[next_];
    if (entry.step(*face)) {
      ++next_;
      // The count starts again for each step, so a slow step does not use up the patience of the
      // next.
      tries_ = 0;
    } else if (++tries_ > entry.patience) {
      run_.failures.emplace_back(entry.name);
      input_.Close();
    }
  }

  // --- Steps ---
  Step ClickArms(uint32_t country) {
    return [this, country](CMainInterface&) {
      // Arms are switched on and units off, so that the click at the capital's town meets the arms
      // and not a unit standing there. The options are written directly, hence the call further
      // down that has the map drawn anew.
      MapDisplayOptions()[ArmsOption] = 1;
      MapDisplayOptions()[UnitsOption] = 0;
      const CProvince* capital = Countries[country]->GetCapitalProvince();
      const CPoint at = OnScreen(capital->GetTownPosition());
      CMapCamera::InvalidateMap();
      Click(at.x, at.y);
      return true;
    };
  }
  // Waits until the panel has turned to the country clicked, so that later steps do not act on the
  // rows of the country viewed before.
  Step PanelOn(uint32_t country) {
    return [country](CMainInterface& face) {
      return face.GetViewedCountry() == Countries[country] && face.currentPanel == 15 && Window();
    };
  }
  Step ClickRow(ActionKind kind) {
    return [this, kind](CMainInterface&) {
      CActionsWindow* window = Window();
      if (!window) return false;
      const CScrollList& list = window->GetActionList();
      int32_t index = 0;
      // The row is found by its name, since its place depends on which actions are offered. Its
      // position is worked out from the index, which takes the rows to be of equal height: with a
      // height of 20, index 2 is clicked 50 below the list's top. A missing row is looked for
      // again on the next frame.
      for (auto* node = list.GetHeadNode(); node; node = node->next, ++index)
        if (std::string(node->element->GetName()) == window->GetAction(kind).GetName()) {
          const int32_t height = node->element->GetHeight();
          Click(list.x + 30, list.y + index * height + height / 2);
          return true;
        }
      return false;
    };
  }
  Step Selected(ActionKind kind) {
    // The selected action is compared by address with the window's own action of that kind.
    return [kind](CMainInterface&) { return Window() && Window()->GetSelectedAction() == &Window()->GetAction(kind); };
  }
  // The pointer moved off the view: the next event after a row that shows its approval then.
  Step Away() {
    return [this](CMainInterface&) {
      PointAt(input_, sdl_, 600, 300);
      return true;
    };
  }
  Step Approval() {
    return [](CMainInterface&) { return Window() && Window()->HasApproval(); };
  }
  // The frame read once no tooltip shows for a few frames, and kept as a screenshot.
  Step View() {
    return [this](CMainInterface& face) {
      if (quiet_ == 0) PointAt(input_, sdl_, 0, 0);
      // The first try moves the pointer to the corner and counts 1; each further frame without a
      // tooltip adds one, and the fourth in a row is read. A tooltip sets the count back to 1
      // rather than 0, so the pointer is not moved a second time.
      quiet_ = face.instantText.empty() && face.delayedText.empty() ? quiet_ + 1 : 1;
      if (quiet_ < 4) return false;
      // Back at 0, the next View step starts by moving the pointer away again.
      quiet_ = 0;
      HoldArmiesStill();
      // The frame is read straight into its place in the list, and the screenshot is saved in the
      // same step, so both show the same moment.
      run_.views.emplace_back();
      MainWindow()->ReadFrame(run_.views.back());
      run_.screenshots += CDisplayManager::SaveScreenshot() ? 1 : 0;
      return true;
    };
  }
  Step Ok() {
    return [this](CMainInterface&) {
      // The OK button is clicked only once an approval is there, so this step can wait by itself
      // even without an Approval step before it.
      if (!Window() || !Window()->HasApproval()) return false;
      CTextButton& ok = Window()->GetOkButton();
      Click(ok.GetX() + ok.GetWidth() / 2, ok.GetY() + ok.GetHeight() / 2);
      return true;
    };
  }
  // A click on the label of the character in the list the getter answers.
  Step ClickLabel(std::function<CScrollList*()> list, std::function<CObjectId()> character) {
    // Both getters are called on each try and not when the script is written, because the window
    // and its lists do not exist at that time.
    return [this, list, character](CMainInterface&) {
      CScrollList* labels = list();
      if (!labels) return false;
      // Elements that are not character labels are passed over. The label's own position is used,
      // so unequal heights do not matter here.
      for (auto* node = labels->GetHeadNode(); node; node = node->next)
        if (auto* label = dynamic_cast<CCharacterLabel*>(node->element); label && label->character == character()) {
          Click(label->x + 20, label->y + label->GetHeight() / 2);
          return true;
        }
      return false;
    };
  }
  // The clock let run until the condition holds.
  Step RunUntil(std::function<bool()> condition) {
    return [this, condition](CMainInterface&) {
      // The fastest speed, so that the real timer's days pass quickly too.
      if (paused_) GetGameClock()->SetGameSpeed(CGameClock::SpeedCount - 1);
      paused_ = false;
      // Lifts the pause that OnFrame has set earlier in this same frame.
      EventHooks().mainInterfacePause.Set(0);
      AdvanceNullTimer(40);
      // The condition is checked after the clock has been pushed on, and is asked again every
      // frame until it holds or patience runs out.
      return condition();
    };
  }
  // Runs the function once and always succeeds; used to take a reading between two other steps.
  Step Note(std::function<void()> note) {
    return [note](CMainInterface&) {
      note();
      return true;
    };
  }

private:
  struct Entry {
    const char* name;
    Step step;
    int patience;
  };
  void Click(int x, int y) { ClickAt(input_, sdl_, x, y); }

  ScenarioInput& input_;
  bool sdl_;
  FamilyRun& run_;
  std::vector<Entry> steps_;
  size_t next_ = 0;
  int frames_ = 0, tries_ = 0, quiet_ = 0;
  bool paused_ = true;
};

// Both helpers go through the open window without a check, so the script reaches them only after a
// Selected step has seen the window with that action.
CMarriageAction& Marriage() { return static_cast<CMarriageAction&>(Window()->GetAction(ActionKind::OfferMarriage)); }
CSendAssassinAction& Assassin() {
  return static_cast<CSendAssassinAction&>(Window()->GetAction(ActionKind::SendAssassin));
}

// An empty country slot counts as having no units.
size_t UnitsOf(uint32_t country) { return Countries[country] ? Countries[country]->GetUnits().Count() : 0; }

// The program begun as the country with every message only logged; the script runs on every frame.
FamilyRun RunAs(const char* tag, uint32_t country, ScenarioInput& input, bool sdl,
                const std::function<void(ActionScript&, FamilyRun&)>& write) {
  FillProgramSlots();
  for (uint32_t type = 0; type < CMessageType::Count; ++type) ApplyChoice(type, MessageChoice::Log);
  InstallDirectStartAs(tag, country, true);
  FamilyRun run;
  ActionScript script(input, sdl, run);
  // The steps must be in place before the program runs, and both script and run must stay alive
  // until it returns, since the hook and the steps refer to them.
  write(script, run);
  ShellHooks().drawConsole = [&script] { script.OnFrame(); };
  RunProgramAndRestore();
  return run;
}

// The order matters in two ways: each panel must be open before its rows are clicked, and the
// three views are taken in the order in which the test later names the screenshots.
void WriteFrance(ActionScript& s, FamilyRun& run) {
  using K = ActionKind;
  s.Add("start", [](CMainInterface&) { return true; });
  s.Add("Paris' arms", s.ClickArms(FRAN));
  s.Add("own panel", s.PanelOn(FRAN));
  s.Add("mobilize host row", s.ClickRow(K::MobilizeHost));
  s.Add("mobilize host approval", s.Approval());
  s.Add("mobilize host view", s.View());
  // The count is taken between the approval and the OK, so that any rise after it comes from the
  // mobilization.
  s.Add("units before", s.Note([&run] { run.unitsBefore = UnitsOf(FRAN); }));
  s.Add("mobilize host OK", s.Ok());
  // The assignment both keeps the flag and answers the step, so the flag is still false if the
  // step runs out of patience.
  s.Add("host raised", [&run](CMainInterface&) { return run.hostRaised = UnitsOf(FRAN) > run.unitsBefore; });
  s.Add("grand mobilization row", s.ClickRow(K::GrandMobilization));
  s.Add("grand mobilization approval", s.Approval());
  s.Add("grand mobilization OK", s.Ok());
  s.Add("vassals called", [&run](CMainInterface& face) { return run.vassalsCalled = face.HasPendingRequest(Countries[1149]); });
  s.Add("Germany's arms", s.ClickArms(GERM));
  s.Add("Germany's panel", s.PanelOn(GERM));
  s.Add("marriage row", s.ClickRow(K::OfferMarriage));
  s.Add("marriage selected", s.Selected(K::OfferMarriage));
  s.Add("Raoul", s.ClickLabel([] { return Marriage().GetCandidates(); }, [] { return Raoul; }));
  // Raoul and Irmgard are picked from the same list getter, so the action must have left the
  // choice of its own side before Irmgard is looked for.
  s.Add("Raoul chosen", [](CMainInterface&) { return !Marriage().IsChoosingOwn(); });
  s.Add("Irmgard", s.ClickLabel([] { return Marriage().GetCandidates(); }, [] { return Irmgard; }));
  s.Add("marriage approval", s.Approval());
  s.Add("marriage view", s.View());
  s.Add("marriage OK", s.Ok());
  // After the OK the request must block the list and the selection must be gone; either alone does
  // not finish the step.
  s.Add("marriage pending", [&run](CMainInterface&) {
    return run.marriageBlocksList = Window()->IsBlockedByRequest() && !Window()->GetSelectedAction();
  });
  s.Add("Flanders' arms", s.ClickArms(FLAN));
  s.Add("Flanders' panel", s.PanelOn(FLAN));
  s.Add("assassin row", s.ClickRow(K::SendAssassin));
  s.Add("assassin selected", s.Selected(K::SendAssassin));
  // The target is whoever stands first in Flanders' court at the moment of the try, so the script
  // does not rely on a fixed character.
  s.Add("a courtier", s.ClickLabel([] { return Assassin().GetTargets(); },
                                   [] { return Countries[FLAN]->GetCourt().GetHeadNode()->element->GetId(); }));
  s.Add("assassin approval", s.Approval());
  s.Add("assassin view", s.View());
  s.Add("assassin OK", s.Ok());
  // Exactly one attempt is expected, so a click that counted twice would fail here.
  s.Add("assassin sent", [&run](CMainInterface& face) { return run.assassinSent = face.assassinationAttempts == 1; });
  s.Add("vassalization row", s.ClickRow(K::OfferVassalization));
  s.Add("vassalization approval", s.Approval());
  s.Add("vassalization OK", s.Ok());
  s.Add("vassalage asked", [&run](CMainInterface& face) { return run.vassalageSent = face.HasPendingRequest(Countries[FLAN]); });
  // Comes last because it sets the clock going. The marriage counts only when Raoul's spouse is
  // Irmgard and she has moved to FRAN; as days must pass first, the patience is ten times the
  // default.
  s.Add("Germany answers",
        s.RunUntil([&run] {
          const CCharacter* raoul = CCharacter::FromObjectId(Raoul);
          const CCharacter* irmgard = CCharacter::FromObjectId(Irmgard);
          return run.married = raoul && irmgard && raoul->GetSpouseId() == Irmgard && irmgard->GetCountry() == Countries[FRAN];
        }),
        3000);
}

void WriteCountess(ActionScript& s, FamilyRun& run) {
  s.Add("start", [](CMainInterface& face) {
    // AddScore adds to what is there, so the difference to 50 is passed: with a prestige of 80 it
    // is -30, which leaves 50.
    face.GetRuler()->AddScore(CScoreTriple(0.0f, 50.0f - face.GetRuler()->GetScore().GetPrestige(), 0.0f));
    return true;
  });
  s.Add("Paris' arms", s.ClickArms(FRAN));
  s.Add("France's panel", s.PanelOn(FRAN));
  s.Add("pledge row", s.ClickRow(ActionKind::PledgeAllegiance));
  s.Add("pledge approval", s.Approval());
  s.Add("pledge OK", s.Ok());
  // The pledge counts as accepted only when the countess has FRAN's ruler as her liege, not when
  // the request is merely sent.
  s.Add("France answers", s.RunUntil([&run] {
          const CCharacter* countess = Countries[C113]->GetRuler();
          return run.sworn = countess && countess->GetLiege() == Countries[FRAN]->GetRuler();
        }),
        3000);
}

// Sweden's answer is read from the allies of GERM's ruler, so the alliance must have been made and
// not just offered.
void WriteGermany(ActionScript& s, FamilyRun& run) {
  s.Add("start", [](CMainInterface&) { return true; });
  s.Add("Sweden's arms", s.ClickArms(SWED));
  s.Add("Sweden's panel", s.PanelOn(SWED));
  s.Add("alliance row", s.ClickRow(ActionKind::OfferAlliance));
  s.Add("the next event", s.Away());
  s.Add("alliance approval", s.Approval());
  s.Add("alliance OK", s.Ok());
  s.Add("Sweden answers", s.RunUntil([&run] {
          CCharacter* ortwin = Countries[GERM]->GetRuler();
          return run.allied = ortwin->allies.Contains(Countries[SWED]->GetRuler());
        }),
        3000);
}

// The intrigue switch is global, so its value is saved on construction and put back even when a
// test ends early on a failed assertion.
class GuiFamilyActions : public GuiGame {
protected:
  GuiFamilyActions() : savedSwitch_(IntrigueCheatSwitch) {}
  ~GuiFamilyActions() override { IntrigueCheatSwitch = savedSwitch_; }

  std::array<FamilyRun, 2> Run(const char* tag, uint32_t country,
                               void (*write)(ActionScript&, FamilyRun&)) {
    return RunOnBothPlatforms<FamilyRun>([&](ScenarioInput& input, bool sdl) {
      // Screenshots left by the run before are removed, so that each platform's run starts with
      // none. Searching backwards from position 0 makes this a test for the prefix.
      for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.path().filename().string().rfind("ScreenSave", 0) == 0) std::filesystem::remove(entry.path());
      return RunAs(tag, country, input, sdl, write);
    });
  }

private:
  bool savedSwitch_;
};

}  // namespace

TEST_F(GuiFamilyActions, FranceRaisesItsHostsOffersRaoulToIrmgardAndSendsAnAssassinOnSdlAsOnTheNullPlatform) {
  EnrichFrancesKing(dir);
  IntrigueCheatSwitch = true;
  const std::array<FamilyRun, 2> runs = Run("FRAN", FRAN, WriteFrance);
  for (const FamilyRun& run : runs) {
    SCOPED_TRACE(&run == &runs[0] ? "null platform" : "SDL");
    // Comparing with an empty list, instead of asking for emptiness, prints the names of the
    // failed steps.
    EXPECT_EQ(run.failures, std::vector<std::string>{});
    EXPECT_TRUE(run.hostRaised);
    EXPECT_TRUE(run.vassalsCalled) << "Normandy asked for its host";
    EXPECT_TRUE(run.marriageBlocksList) << "Germany's panel shows the pending offer in the rows' place";
    EXPECT_TRUE(run.assassinSent);
    EXPECT_TRUE(run.vassalageSent);
    EXPECT_TRUE(run.married) << "Raoul and Irmgard wed, she at FRAN's court";
    EXPECT_EQ(run.screenshots, 3);
    ASSERT_EQ(run.views.size(), 3u);
  }
  for (size_t i = 0; i < runs[0].views.size() && i < runs[1].views.size(); ++i) {
    // The width is checked first, so that two frames that were never filled cannot pass as equal.
    ASSERT_EQ(runs[0].views[i].width, 1024);
    EXPECT_EQ(DifferingPixels(runs[1].views[i], runs[0].views[i]), 0u) << "view " << i;
  }
  // Each run clears the screenshots before it, so the ones kept here are from the run that went
  // last.
  KeepScreenshot(dir, "ScreenSave0.bmp", "vordane_actions_mobilize_host.bmp");
  KeepScreenshot(dir, "ScreenSave1.bmp", "vordane_actions_marriage.bmp");
  KeepScreenshot(dir, "ScreenSave2.bmp", "vordane_actions_assassin.bmp");
}

TEST_F(GuiFamilyActions, TheCountessPledgesToFranceAndIsAcceptedOnSdlAsOnTheNullPlatform) {
  // The returned array is bound to the loop and lives until its end, so the references into it
  // stay valid.
  for (const FamilyRun& run : Run("C113", C113, WriteCountess)) {
    EXPECT_EQ(run.failures, std::vector<std::string>{});
    EXPECT_TRUE(run.sworn) << "her liege is FRAN's king";
  }
}

TEST_F(GuiFamilyActions, GermanyOffersSwedenAnAllianceAndIsAcceptedOnSdlAsOnTheNullPlatform) {
  IntrigueCheatSwitch = true;
  for (const FamilyRun& run : Run("GERM", GERM, WriteGermany)) {
    EXPECT_EQ(run.failures, std::vector<std::string>{});
    EXPECT_TRUE(run.allied) << "Ortwin allied with Sweden's king";
  }
}

}  // namespace family_actions_gui_test
}  // namespace

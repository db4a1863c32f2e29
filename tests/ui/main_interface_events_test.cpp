// The main interface's event handling as FRAN in the 1066 game: the yearly autosave and its copy, the end
// of the game by time and by quitting, the quit question, the end screens, the BACK strips' clicks and the
// clicks at the foot of the panel column and after the report's double click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/saved_game_writer.h"
#include "app/scenario_info.h"
#include "core/logs.h"
#include "core/score_triple.h"
#include "core/text_database.h"
#include "country/country_hooks.h"
#include "events/event_catalogue.h"
#include "events/input_event.h"
#include "events/posting.h"
#include "events/session_receiver.h"
#include "events/simple_event.h"
#include "events/value_event.h"
#include "gfx/input_translator.h"
#include "gfx/screen_root.h"
#include "gfx/screen_root_hooks.h"
#include "gfx/text_button.h"
#include "gfx/window.h"
#include "main_interface_game.h"
#include "map/map_modes.h"
#include "military/diplomatic_request.h"
#include "sample_game.h"
#include "ui/actions_window.h"
#include "ui/budget_panel.h"
#include "ui/info_panel.h"
#include "ui/interface_buttons.h"
#include "ui/land_province_panel.h"
#include "ui/main_interface.h"
#include "ui/realm_panel.h"
#include "ui/technology_panel.h"

namespace {
namespace main_interface_events_test {

namespace {

constexpr const char* SaveGames = "scenarios/save games";
constexpr const char* Autosave = "scenarios/save games/autosave.qzg";
constexpr const char* OldAutosave = "scenarios/save games/oldautosave.qzg";

std::unique_ptr<CQZEvent> Simple(uint32_t type) { return std::make_unique<CSimpleEvent>(type, BroadcastObjectId); }

std::unique_ptr<CQZEvent> Value(uint32_t type, const CObjectId& target, uint32_t value) {
  auto event = std::make_unique<CValueEvent>(type, target);
  event->GetData().value = value;
  return event;
}

// The stored events of the type, in order.
std::vector<CQZEvent*> Stored(uint32_t type) {
  std::vector<CQZEvent*> found;
  GetScheduler().ForEach([&](CQZEvent& event) {
    if (event.GetType() == type) found.push_back(&event);
  });
  return found;
}

uint32_t WordAt(const CQZEvent& event, size_t offset) {
  uint32_t value = 0;
  std::memcpy(&value, event.GetPayload() + offset, sizeof value);
  return value;
}

// A panel that notes the types of the events it is offered.
class RecordingPanel : public CInfoPanel {
public:
  using CInfoPanel::CInfoPanel;
  int HandleEvent(CQZEvent& event) override {
    seen.push_back(event.GetType());
    return CInfoPanel::HandleEvent(event);
  }
  std::vector<uint32_t> seen;
};

// FRAN played here with the settings' autosave choice.
class PlayingFran : public SampleGameTest {
protected:
  explicit PlayingFran(uint32_t autosaveOption = 0)
      : SampleGameTest(true, [autosaveOption] { Settings().record.autosave = autosaveOption; }),
        mi(GetMainInterface()) {}

  int Offer(std::unique_ptr<CQZEvent> event) { return mi->HandleEvent(*event); }
  int Offer(uint32_t type) { return Offer(Simple(type)); }
  // One year change, after a clock tick when asked; whether it asked for the autosave.
  bool YearChange(bool tickFirst) {
    if (tickFirst) Offer(_CQZEVT_TIMER_TICK_LOOP_);
    game->saveRequested = 0;
    Offer(_CQZEVT_TIMER_YEAR_);
    return game->saveRequested && std::string(game->fileName) == CMainInterface::AutosaveFile;
  }
  // FRAN's realm stands first in the ranking when it is the leader, else GERM's.
  static void Lead(uint32_t leader) {
    RulerOf(leader)->AddScore(CScoreTriple(0, 100000, 0));
    Globals().BuildRanking();
  }
  static void SetYear(int32_t year) { GetGameClock()->SetDate(CDate(0, 0, uint16_t(year))); }

  CMainInterface* mi = nullptr;
};

// --- Autosave ---

struct AutosaveCase {
  const char* name;
  uint32_t option;
  bool tickBeforeFirstYear;
  bool client;
  bool tutorial;
  std::vector<int> savedYears;  // of the twelve year changes, from 1
};

class AutosaveYears : public PlayingFran, public testing::WithParamInterface<AutosaveCase> {
protected:
  AutosaveYears() : PlayingFran(GetParam().option) {}
};

TEST_P(AutosaveYears, SaveInTheYearsOfTheChoice) {
  const AutosaveCase& row = GetParam();
  ASSERT_NE(mi, nullptr);
  if (row.client) {
    EventHooks().sessionExists = [] { return true; };
    EventHooks().sessionActive = [] { return true; };
    EventHooks().sessionIsHost = [] { return false; };
  }
  if (row.tutorial) GetScenarioInfo()->tutorial = 1;
  std::vector<int> saved;
  for (int year = 1; year <= 12; ++year) {
    mi->autosaveFlag = 0;
    const bool save = YearChange(year > 1 || row.tickBeforeFirstYear);
    EXPECT_EQ(mi->autosaveFlag != 0, save) << "year " << year;
    if (save) saved.push_back(year);
  }
  EXPECT_EQ(saved, row.savedYears);
  if (row.option == 0) {
    EXPECT_EQ(mi->autosaveCountdown, -1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Choices, AutosaveYears,
    testing::Values(AutosaveCase{"EveryYear", 1, true, false, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                    AutosaveCase{
                        "EveryYearFromTheFirstTick", 1, false, false, false, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
                    AutosaveCase{"EveryThirdYear", 2, true, false, false, {4, 7, 10}},
                    AutosaveCase{"EveryFifthYear", 3, true, false, false, {6, 11}},
                    AutosaveCase{"EveryTenthYear", 4, true, false, false, {11}},
                    AutosaveCase{"AChoiceAboveFourAsFour", 9, true, false, false, {11}},
                    AutosaveCase{"Off", 0, true, false, false, {}},
                    AutosaveCase{"NeverOnAClient", 1, true, true, false, {}},
                    AutosaveCase{"NeverInATutorial", 1, true, false, true, {}}),
    [](const testing::TestParamInfo<AutosaveCase>& info) { return std::string(info.param.name); });

// The options' labels name the years the game saves in.
TEST_F(PlayingFran, TheAutosaveLabelsNameTheYearsOfEachChoice) {
  for (uint32_t option = 0; option <= 4; ++option) {
    Settings().record.autosave = option;
    const int32_t years = CMainInterface::AutosaveYears();
    const std::string label = TextDatabase().GetText(("FEOPT_AUTOSAVE" + std::to_string(option + 1)).c_str());
    const std::string expected = years < 0    ? "Never"
                                 : years == 1 ? "Every year"
                                              : "Every " + std::to_string(years) + " years";
    EXPECT_EQ(label, expected) << "option " << option;
  }
}

class AutosaveFiles : public PlayingFran {
protected:
  AutosaveFiles() : PlayingFran(1) { GameHooks().writeSavedGame = WriteSavedGame; }
  std::string Log() const {
    CloseLogs();
    return std::filesystem::exists(dir.Path() / "savedebug.txt") ? dir.Read("savedebug.txt") : "";
  }
};

TEST_F(AutosaveFiles, TheLastAutosaveIsKeptByteForByteAndAFailureKeepsTheOldCopy) {
  // Binary bytes, a NUL, CR LF and the 16-bit text mark at the start.
  static constexpr char Raw[] =
      "\xFF\xFE"
      "autosave\r\n\x00\x80\xA7Y end";
  const std::string bytes(Raw, sizeof Raw - 1);
  const std::string oldCopy = "the copy of the year before";
  struct Case {
    const char* name;
    std::optional<std::string> autosave;  // none: not there
    bool copyBlocked;                     // the temporary copy cannot be written
    std::string expectedOldCopy;
    const char* logged;  // a line of the debug log, or null
  };
  const Case cases[] = {
      {"a game's first autosave", std::nullopt, false, oldCopy, nullptr},
      {"the autosave copied", bytes, false, bytes, nullptr},
      {"the copy cannot be written", bytes, true, oldCopy, "oldautosave.qzg could not be written"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    std::filesystem::remove_all(dir.Path() / SaveGames);
    dir.Write(OldAutosave, oldCopy);
    if (row.autosave) dir.Write(Autosave, *row.autosave);
    if (row.copyBlocked) std::filesystem::create_directories(dir.Path() / (std::string(OldAutosave) + ".tmp"));

    EXPECT_TRUE(YearChange(true));
    EXPECT_EQ(dir.Read(OldAutosave), row.expectedOldCopy);
    if (!row.copyBlocked) {
      EXPECT_FALSE(std::filesystem::exists(dir.Path() / (std::string(OldAutosave) + ".tmp")));
    }
    if (row.logged) {
      EXPECT_NE(Log().find(row.logged), std::string::npos);
    }
    // The save itself goes ahead.
    std::filesystem::remove(dir.Path() / Autosave);
    game->ServiceRequests();
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / Autosave));
  }
}

// --- The end of the game ---

class WinnerByTime : public PlayingFran, public testing::WithParamInterface<uint32_t> {};

TEST_P(WinnerByTime, TheFirstRealmWinsOnceFromTheEndYearOn) {
  const bool franLeads = GetParam() == FRAN;
  Lead(GetParam());
  game->gameStarted = 1;
  const int32_t endYear = GetGameClock()->GetDate()->year + 2;
  GetScenarioInfo()->endYear = endYear;
  // Two events in each year: before the end year, in it, after it.
  const std::pair<int32_t, size_t> years[] = {
      {endYear - 1, 0}, {endYear, franLeads ? 1 : 0}, {endYear + 1, franLeads ? 1 : 0}};
  for (const auto& [year, notices] : years) {
    SetYear(year);
    Offer(_CQZEVT_REFRESHWINDOWS_);
    Offer(_CQZEVT_REFRESHWINDOWS_);
    EXPECT_EQ(Stored(_CQZEVT_WE_HAVE_A_WINNER_).size(), notices) << year;
  }
  if (!franLeads) return;
  const CQZEvent& notice = *Stored(_CQZEVT_WE_HAVE_A_WINNER_).front();
  EXPECT_EQ(notice.GetHeader().target, SessionReceiverId);
  EXPECT_EQ(WordAt(notice, 20), FRAN);
  EXPECT_EQ(WordAt(notice, 24), 2u);
  EXPECT_EQ(notice.sendFlag, 1);
}

INSTANTIATE_TEST_SUITE_P(Leaders, WinnerByTime, testing::Values(FRAN, GERM),
                         [](const testing::TestParamInfo<uint32_t>& info) {
                           return std::string(info.param == FRAN ? "PlayerLeads" : "AnotherLeads");
                         });

TEST_F(PlayingFran, OnlyOkOfTheQuitQuestionQuitsAndQueuesOneWinner) {
  ASSERT_NE(mi, nullptr);
  game->gameStarted = 1;
  // Paris: the land province panel shows an owned province.
  CMapCamera::SelectProvince(101);
  mi->ShowPanel(CPanelOwner::LandProvincePanel, 1);
  struct Case {
    const char* name;
    uint32_t type;
    uint32_t question;
    bool quits;
  };
  // The answers that change nothing first: the game stays quitting once it quits.
  const Case cases[] = {
      {"cancel", _CQZEVT_QUESTIONBOX_CANCEL_, 0, false},
      {"another question", _CQZEVT_QUESTIONBOX_OK_, 1, false},
      {"ok", _CQZEVT_QUESTIONBOX_OK_, 0, true},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Offer(Value(row.type, mi->GetId(), row.question)), 3);
    EXPECT_EQ(game->quitting != 0, row.quits);
    EXPECT_EQ(mi->currentPanel, row.quits ? CPanelOwner::PlainPanel : CPanelOwner::LandProvincePanel);
    // GAME_END reached the interface, which named this country the winner.
    EXPECT_EQ(Stored(_CQZEVT_GAME_WINNER_).size(), row.quits ? 1u : 0u);
  }

  // Every later event finds the winner queued already.
  for (int i = 0; i < 3; ++i) Offer(_CQZEVT_REFRESHWINDOWS_);
  Offer(_CQZEVT_GAME_END_);
  const std::vector<CQZEvent*> winners = Stored(_CQZEVT_GAME_WINNER_);
  ASSERT_EQ(winners.size(), 1u);
  EXPECT_EQ(winners[0]->GetHeader().target, BroadcastObjectId);
  EXPECT_EQ(WordAt(*winners[0], 20), FRAN);
  // When it runs, the game ends at the next frame.
  EXPECT_EQ(mi->HandleEvent(*winners[0]), 3);
  EXPECT_EQ(game->gameOverCode, FRAN);
}

TEST_F(PlayingFran, GameEndNeverReachesTheCountrysOwnHandler) {
  std::vector<uint32_t> reached;
  CCountryHooks& hooks = CountryHooks();
  const auto kept = hooks.createDiplomaticRequest;
  // The country's handler asks every event it has no row for whether it is a request.
  hooks.createDiplomaticRequest = [&](CQZEvent& event) -> std::unique_ptr<CDiplomaticRequest> {
    reached.push_back(event.GetType());
    return nullptr;
  };
  EXPECT_EQ(Offer(_CQZEVT_GAME_END_), 3);
  Offer(_CQZEVT_REFRESHWINDOWS_);
  hooks.createDiplomaticRequest = kept;
  EXPECT_EQ(reached, std::vector<uint32_t>{_CQZEVT_REFRESHWINDOWS_});
}

TEST_F(PlayingFran, TheEndScreenFollowsTheGameEndCode) {
  ASSERT_NE(GetSessionReceiver(), nullptr);
  std::vector<int32_t> screens;
  std::vector<std::string> texts;
  int draws = 0, presents = 0;
  ShellHooks().switchFrontEndScreen = [&](int32_t screen) { screens.push_back(screen); };
  ShellHooks().drawFrontEnd = [&] { ++draws; };
  ShellHooks().present = [&] { ++presents; };
  MainInterfaceHooks().setEndScreenText = [&](const std::string& text, uint32_t country) {
    EXPECT_EQ(country, FRAN);
    texts.push_back(text);
  };
  struct Case {
    uint32_t code;
    int32_t screen;
    const char* key;
  };
  // Codes outside 0..2 count as leaving the game.
  const Case cases[] = {
      {0, 9, "GAME_END_QUIT"}, {1, 9, "GAME_END_ELIMINATED"}, {2, 8, "GAME_END_WINNER"}, {7, 9, "GAME_END_QUIT"}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.code);
    RunEvent(std::make_unique<CWinnerNoticeEvent>(int32_t(GERM), row.code));
    screens.clear();
    texts.clear();
    draws = presents = 0;
    mi->ShowGameEnd();
    EXPECT_EQ(screens, std::vector<int32_t>{row.screen});
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], TextDatabase().GetText(row.key));
    EXPECT_EQ(texts[0].find("UNKNOWN STRING"), std::string::npos);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(presents, 2);
  }
}

// --- The BACK history ---

TEST_F(PlayingFran, AClickOnAHeaderStripGoesBackAndTheCurrentPanelNeverSeesIt) {
  auto recording = std::make_unique<RecordingPanel>(mi);
  RecordingPanel* countryPanel = recording.get();
  mi->panels[CPanelOwner::CountryPanel] = std::move(recording);
  // Paris: the land province panel shows an owned province.
  CMapCamera::SelectProvince(101);
  mi->ShowPanel(CPanelOwner::LandProvincePanel, 1);
  mi->ShowPanel(CPanelOwner::CountryPanel, 0);
  ASSERT_EQ(mi->history.size(), 1u);
  CHeaderStrip& strip = *mi->history.front();
  strip.SetPosition(300, 300);
  const int32_t x = strip.GetX() + strip.GetWidth() / 2, y = strip.GetY() + strip.GetHeight() / 2;
  countryPanel->seen.clear();

  int answer = 0;
  for (uint32_t type : {_CQZEVT_MOUSEMOVE_, _CQZEVT_MOUSELBDOWN_, _CQZEVT_MOUSELBUP_}) {
    InputState().currentPosition = {x, y};
    auto click = std::make_unique<CInputEvent>(type, BroadcastObjectId);
    click->GetData().x = x;
    click->GetData().y = y;
    answer = Offer(std::move(click));
  }
  EXPECT_EQ(answer, 3);
  EXPECT_EQ(mi->currentPanel, CPanelOwner::LandProvincePanel);
  EXPECT_TRUE(mi->history.empty());
  for (uint32_t type : countryPanel->seen) {
    EXPECT_NE(type, _CQZEVT_MOUSELBDOWN_);
    EXPECT_NE(type, _CQZEVT_MOUSELBUP_);
  }
}

// --- Clicks at the foot of the panel column ---

// FRAN played on the game screen: the clicks go round the screen root as the window's do.
class FranOnScreen : public SampleGameTest {
protected:
  FranOnScreen() : SampleGameTest(true, [] { MakeScreenRoot(); }), mi(GetMainInterface()) {}
  ~FranOnScreen() override {
    game.reset();
    FreeScreenRoot();
  }

  CMainInterface* mi = nullptr;
};

// A left click handed to the screen root as the window gives it, the pointer there first.
void ClickOnScreen(int32_t x, int32_t y) {
  for (uint32_t type : {_CQZEVT_MOUSEMOVE_, _CQZEVT_MOUSELBDOWN_, _CQZEVT_MOUSELBUP_}) {
    InputState().currentPosition = {x, y};
    GetScreenRoot()->HandleKeysAndMouse(*Input(type, x, y));
  }
}

struct FootButtonCase {
  const char* what;
  int32_t panel;
  CTextButton& (*button)(CInfoPanel&);
  bool back;  // BACK, which goes to the country panel
};

template <class Panel>
Panel& As(CInfoPanel& panel) {
  return dynamic_cast<Panel&>(panel);
}

// The buttons at the foot of the panels, just above the map-mode tabs; the technology and realm panels
// disable the tabs.
const FootButtonCase FootButtons[] = {
    {"actions window BACK", CPanelOwner::ActionsPanel,
     [](CInfoPanel& p) -> CTextButton& { return As<CActionsWindow>(p).GetBackButton(); }, true},
    {"budget BACK", CPanelOwner::BudgetPanel,
     [](CInfoPanel& p) -> CTextButton& { return As<CBudgetPanel>(p).GetBackButton(); }, true},
    {"technology focus", CPanelOwner::TechnologyPanel,
     [](CInfoPanel& p) -> CTextButton& { return As<CTechnologyPanel>(p).GetFocusButton(); }, false},
    {"technology BACK", CPanelOwner::TechnologyPanel,
     [](CInfoPanel& p) -> CTextButton& { return As<CTechnologyPanel>(p).GetBackButton(); }, true},
    {"realm enact", CPanelOwner::RealmPanel,
     [](CInfoPanel& p) -> CTextButton& { return As<CRealmPanel>(p).GetEnactButton(); }, false},
    {"realm BACK", CPanelOwner::RealmPanel,
     [](CInfoPanel& p) -> CTextButton& { return As<CRealmPanel>(p).GetBackButton(); }, true},
    {"pillage", CPanelOwner::LandProvincePanel,
     [](CInfoPanel& p) -> CTextButton& { return As<CLandProvincePanel>(p).GetPillageButton(); }, false},
};

TEST_F(FranOnScreen, NoMapModeTabStandsOnAPanelsButtonAndATabStillChangesTheMode) {
  CMapCamera::SelectProvince(101);
  for (const FootButtonCase& row : FootButtons) {
    SCOPED_TRACE(row.what);
    mi->SetViewedCountry(Countries[GERM]);
    mi->OnButton(17);  // the terrain map
    mi->ShowPanel(row.panel, 0);
    mi->Draw(0);
    const int32_t mode = CurrentMapMode();
    CTextButton& button = row.button(*mi->GetCurrentPanel());
    // Every point of the button is the button's: the interface buttons, asked before the panels, take
    // none of them.
    const CPoint at = button.GetScreenPosition();
    ASSERT_GE(at.y, 600);
    int taken = 0;
    for (int32_t y = at.y; y < at.y + button.GetHeight(); ++y)
      for (int32_t x = at.x; x < at.x + button.GetWidth(); ++x)
        taken += button.HitTest(x, y) && GetScreenRoot()->ButtonIdAt(x, y) >= 0;
    EXPECT_EQ(taken, 0);
    if (!row.back) continue;
    ClickOnScreen(at.x + button.GetWidth() / 2, at.y + button.GetHeight() / 2);
    EXPECT_EQ(mi->currentPanel, CPanelOwner::CountryPanel);
    EXPECT_EQ(CurrentMapMode(), mode);
  }
  // The tab of the wealth map takes a click on its middle.
  mi->ShowPanel(CPanelOwner::LandProvincePanel, 1);
  mi->OnButton(17);
  mi->Draw(0);
  InterfaceButton* wealth = mi->GetButtons()->GetButton(19);
  ASSERT_NE(wealth, nullptr);
  ClickOnScreen(wealth->GetX() + 4 + 48 * 2 + 22, wealth->GetY() + wealth->GetHeight() / 2);
  EXPECT_EQ(CurrentMapMode(), 2);
}

// The release that ends the report's double click may be taken by the window the double click opened
// (a character's sheet); the player's next click is a click all the same.
TEST_F(FranOnScreen, TheClickAfterADoubleClickWhoseReleaseAWindowTookReachesItsTarget) {
  auto recording = std::make_unique<RecordingPanel>(mi);
  RecordingPanel* panel = recording.get();
  mi->panels[CPanelOwner::CountryPanel] = std::move(recording);
  mi->ShowPanel(CPanelOwner::CountryPanel, 1);
  bool reportOpen = true;
  CMainInterfaceHooks& hooks = MainInterfaceHooks();
  hooks.reportOpen = [&] { return reportOpen; };
  ScreenRootHooks().reportOpen = [&] { return reportOpen; };
  CWindow* sheet = nullptr;
  hooks.reportDoubleClick = [&](int32_t x, int32_t y) {
    reportOpen = false;
    CPoint corner{x - 50, y - 50};
    sheet = new CWindow(&corner, 100, 100, 8);
    GetScreenRoot()->AddWindow(sheet);
  };
  const int32_t x = 500, y = 400;
  for (uint32_t type : {_CQZEVT_MOUSELBDOWN_, _CQZEVT_MOUSELBUP_, _CQZEVT_MOUSELBDOUBLECLICK_, _CQZEVT_MOUSELBUP_}) {
    InputState().currentPosition = {x, y};
    GetScreenRoot()->HandleKeysAndMouse(*Input(type, x, y));
  }
  // The sheet took the release: the interface still waits for it.
  const bool waiting = mi->swallowNextRelease != 0;
  hooks.reportOpen = nullptr;
  hooks.reportDoubleClick = nullptr;
  ScreenRootHooks().reportOpen = nullptr;
  ASSERT_NE(sheet, nullptr);
  GetScreenRoot()->RemoveWindow(sheet);
  delete sheet;
  ASSERT_TRUE(waiting);

  panel->seen.clear();
  ClickOnScreen(100, 300);
  EXPECT_EQ(std::count(panel->seen.begin(), panel->seen.end(), _CQZEVT_MOUSELBUP_), 1);
}

}  // namespace

}  // namespace main_interface_events_test
}  // namespace

// The in-game menu over the 1066 sample as FRAN, and its file dialog: the clock while it is open, the
// default save name, the dialog's folders, rows and refused names, the quit question by connection, the
// tutorial's locked buttons and the map clicks it keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/game_hooks.h"
#include "app/saved_game_writer.h"
#include "app/scenario_info.h"
#include "app/scenario_reader.h"
#include "app/shell_hooks.h"
#include "core/date.h"
#include "core/parser.h"
#include "core/text_database.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "events/input_event.h"
#include "gfx/control.h"
#include "gfx/file_dialog.h"
#include "gfx/graphic_element.h"
#include "gfx/input_translator.h"
#include "gfx/scroll_list.h"
#include "gfx/text_entry.h"
#include "gfx/text_widgets.h"
#include "main_interface_game.h"
#include "map/province.h"
#include "net/net_hooks.h"
#include "ui/in_game_menu.h"
#include "ui/main_interface.h"
#include "ui_support.h"

namespace {
namespace in_game_menu_test {

namespace {

// Plays the menu and its file dialog without the program's main loop, by handing made-up input
// events straight to the code that takes them. Offer passes an event to the inGameMenu hook and
// gives 0 when that slot is empty; Click and Key build on it. InGameMenuTest sets up a running
// game and hooks that record what the menu asks for, and the tests read the results from the
// global menu, clock and game. FileDialogTest builds dialogs on their own and sends events to them
// directly.
int Offer(CQZEvent& event) { return EventHooks().inGameMenu ? EventHooks().inGameMenu(event) : 0; }

// The centre is worked out before any event is sent, because the release may close the menu and
// destroy the button with it. The answer returned is that of the release; the press's answer is
// dropped.
int Click(CControl& button) {
  const int32_t x = button.GetX() + button.GetWidth() / 2, y = button.GetY() + button.GetHeight() / 2;
  Offer(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
  return Offer(*Input(_CQZEVT_MOUSELBUP_, x, y));
}

// Sends the release alone, which is the event the menu and its dialog act on; 13 is Enter.
int Key(uint32_t key) { return Offer(*Input(_CQZEVT_KEYUP_, 0, 0, key)); }

class InGameMenuTest : public SampleGameTest {
protected:
  InGameMenuTest()
      : SampleGameTest(true, [] {
          // The screen root is made before the menu's slots are filled; the destructor frees it
          // last, after the menu is gone.
          MakeScreenRoot();
          FillInGameMenuSlots();
        }) {
    EventHooks().mainInterfacePause.Set(0);
    // Past the introduction: the game's clock is no longer held for its start.
    game->clockHeld = 0;
    // The real writer, so that a requested save ends as a file the tests can look for and read
    // back.
    GameHooks().writeSavedGame = WriteSavedGame;
    // Records the question instead of showing it, as key and id joined: "QUIT" with 0 becomes
    // "QUIT:0".
    NetHooks().questionBox = [this](const char* key, uint32_t id) { questions.push_back(std::string(key) + ":" + std::to_string(id)); };
    CDate first;
    // Only the year is set. The default month and day count from zero, so the save name offered on
    // this date ends in January_1.
    first.year = 1066;
    GetGameClock()->SetDate(first);
    GetGameClock()->SetRunning(true);
  }
  ~InGameMenuTest() override {
    // A test may leave the menu open or have closed it; deleting null does nothing. The hooks are
    // then emptied, since questionBox holds a pointer to this fixture.
    delete GetInGameMenu();
    InGameMenuHooks() = CInGameMenuHooks();
    NetHooks() = CNetHooks();
    FreeScreenRoot();
  }

  // Opens through the main interface's hook. While a menu exists the hook makes no second one, and
  // the existing menu is returned.
  CInGameMenu* Open() {
    MainInterfaceHooks().openInGameMenu();
    return GetInGameMenu();
  }
  // Measures the clock by what it does: with n at 5 a running clock gives 5 and a stopped one 0.
  uint32_t TicksAfter(int n) {
    const uint32_t before = GetGameClock()->GetGameTicks();
    timer_->Advance(n);
    return GetGameClock()->GetGameTicks() - before;
  }
  // A network with two players is what makes the menu leave the clock alone.
  void PlayMultiplayer() {
    ShellHooks().networkExists = [] { return true; };
    ShellHooks().sessionPlayerCount = [] { return 2; };
  }

  std::vector<std::string> questions;
};

TEST_F(InGameMenuTest, SinglePlayStandsStillWhileOpenAndEveryWayOutLetsTimeRunAgain) {
  // Each way must close the menu and restart the clock, or the next round would begin with a menu
  // still open or with time standing.
  for (const CInGameMenu::Button way : {CInGameMenu::Back, CInGameMenu::Quit, CInGameMenu::Save}) {
    SCOPED_TRACE(way);
    CInGameMenu* menu = Open();
    ASSERT_NE(menu, nullptr);
    MainInterfaceHooks().openInGameMenu();
    EXPECT_EQ(GetInGameMenu(), menu) << "one menu at most";
    EXPECT_EQ(TicksAfter(5), 0u);
    Click(*menu->GetButton(way));
    // SAVE only opens the dialog, and the menu stays until Enter accepts the offered name.
    if (way == CInGameMenu::Save) {
      ASSERT_NE(menu->GetFileDialog(), nullptr);
      Key(13);
    }
    EXPECT_EQ(GetInGameMenu(), nullptr);
    EXPECT_FALSE(AskFlag(EventHooks().inGameMenuOpen));
    EXPECT_EQ(TicksAfter(5), 5u);
  }
  // Three ways out but one question: Back and Save leave without asking.
  EXPECT_EQ(questions, std::vector<std::string>{"QUIT:0"});
}

// A game that ends under the open menu takes the menu with it: a later game's keys would otherwise go to
// a menu of the ended game, and its menu button would open none.
TEST_F(InGameMenuTest, TheMenuEndsWithTheGameUnderItAndLeavesItsClockStopped) {
  ASSERT_NE(Open(), nullptr);
  // Destroys the game while the menu is open. Unlike the ordinary ways out, this one must not
  // start the clock again.
  game.reset();
  EXPECT_EQ(GetInGameMenu(), nullptr);
  EXPECT_FALSE(AskFlag(EventHooks().inGameMenuOpen));
  EXPECT_FALSE(GetGameClock()->IsRunning());
}

TEST_F(InGameMenuTest, ASessionsTimeGoesOnWhileTheMenuIsOpen) {
  PlayMultiplayer();
  ASSERT_NE(Open(), nullptr);
  EXPECT_EQ(TicksAfter(3), 3u);
}

TEST_F(InGameMenuTest, TheDefaultSaveNameTakesCountryYearMonthTextAndDayFromOne) {
  // Month and day both count from zero: month 2 is March and day 4 is written as 5.
  EXPECT_EQ(DefaultSaveName("X", 1200, 2, 4), std::string("X_1200_") + TextDatabase().GetText("MARCH") + "_5");
  // A month past the year's end wraps round: 14 - 12 = 2, March again. The year is not carried and
  // stays 1200.
  EXPECT_EQ(DefaultSaveName("X", 1200, 14, 0), std::string("X_1200_") + TextDatabase().GetText("MARCH") + "_1");
  Click(*Open()->GetButton(CInGameMenu::Save));
  ASSERT_NE(GetInGameMenu()->GetFileDialog(), nullptr);
  EXPECT_STREQ(GetInGameMenu()->GetFileDialog()->GetNameField()->GetText(), "France_1066_January_1");
}

TEST_F(InGameMenuTest, CancelGoesBackToTheMenuAndEnterAsksTheGameToSaveUnderTheSaveFolder) {
  CInGameMenu* menu = Open();
  Click(*menu->GetButton(CInGameMenu::Save));
  // Cancel removes only the dialog; the menu stays open and goes on holding the clock.
  Click(*menu->GetFileDialog()->GetCancelButton());
  EXPECT_EQ(menu->GetFileDialog(), nullptr);
  EXPECT_EQ(GetInGameMenu(), menu);
  EXPECT_EQ(TicksAfter(2), 0u);

  Click(*menu->GetButton(CInGameMenu::Save));
  Key(13);
  EXPECT_EQ(GetInGameMenu(), nullptr);
  // Enter writes nothing itself: it leaves the path and a request in the game, and ServiceRequests
  // carries it out. The game's path uses backslashes, yet the file appears in the ordinary
  // folders.
  EXPECT_STREQ(game->fileName, "scenarios\\save games\\France_1066_January_1.qzg");
  EXPECT_EQ(game->saveRequested, 1);
  game->ServiceRequests();
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "scenarios/save games/France_1066_January_1.qzg"));
}

// What a file's header offers, realm by realm: sex, tier, portrait and titles; the file read as the
// single-player screen reads it.
struct Offered {
  uint32_t female, tier;
  std::string dna;
  std::vector<uint32_t> titles;
};
// Reading a heading replaces what GetScenarioInfo returns, so checks made on it after a call speak
// of the file read last. A file without scenario info gives an empty map and leaves saved
// untouched.
std::map<uint32_t, Offered> RealmsOfHeader(const std::filesystem::path& file, uint8_t* saved = nullptr) {
  CParser parser(file.string().c_str(), "r");
  ReadScenarioHeading(parser);
  std::map<uint32_t, Offered> realms;
  const ScenarioInfo* info = GetScenarioInfo();
  if (!info) return realms;
  if (saved) *saved = info->savedGame;
  for (uint32_t i = 0; i < info->nationCount; ++i) {
    // nationIds lists the ids on offer, and nations is indexed by such an id, not by the position
    // i.
    const CSelectableNation& nation = *info->nations[info->nationIds[i]];
    Offered& row = realms[nation.id];
    row = {nation.female, nation.tier, nation.dna, {}};
    for (auto* node = nation.titles.GetHeadNode(); node; node = node->next) row.titles.push_back(node->element);
    // The main title first; the others in any order.
    if (!row.titles.empty()) std::sort(row.titles.begin() + 1, row.titles.end());
  }
  return realms;
}

TEST_F(InGameMenuTest, AMenuSaveOffersTheRealmsOfItsDayAsTheScenariosHeaderDoesWithCapitalsAndOwners) {
  Click(*Open()->GetButton(CInGameMenu::Save));
  Key(13);
  game->ServiceRequests();
  const CCountry& france = *Countries[FRAN];
  const uint32_t paris = france.GetEffectiveCapital();
  ASSERT_NE(paris, 0u);
  // A premise of the checks below: the owner stored in the save can be FRAN only if the running
  // game has it so.
  ASSERT_EQ(GetProvince(int32_t(paris))->GetOwner(), &france);

  uint8_t saved = 0;
  const auto inSave = RealmsOfHeader(dir.Path() / "scenarios/save games/France_1066_January_1.qzg", &saved);
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(savedCountryId, FRAN);
  // These checks must stand before the scenario's own header is read further down, which replaces
  // the info they look at.
  EXPECT_EQ(GetScenarioInfo()->capitals[FRAN], paris);
  EXPECT_EQ(GetScenarioInfo()->provinceOwners[paris], FRAN);
  EXPECT_EQ(GetScenarioInfo()->provinceOwners[0], 0u) << "no country owns the sea";

  // On the scenario's first day the save offers each of the scenario's realms with the same ruler, whose
  // portrait is his own.
  const auto inScenario = RealmsOfHeader(dir.Path() / "scenarios/sample_1066.qzg");
  // Fixes the number of realms, so the loop below cannot pass by having nothing to compare.
  ASSERT_EQ(inScenario.size(), 8u);
  // Taken by value, since the portrait is overwritten with that of the ruler in the running game
  // before the comparison.
  for (auto [id, realm] : inScenario) {
    SCOPED_TRACE(id);
    // Asserted first, because at() throws for a missing realm.
    ASSERT_TRUE(inSave.count(id));
    realm.dna = Countries[id]->GetRuler()->GetDna();
    const Offered& offered = inSave.at(id);
    EXPECT_EQ(std::tie(offered.female, offered.tier, offered.dna), std::tie(realm.female, realm.tier, realm.dna));
    EXPECT_EQ(offered.titles, realm.titles);
  }
}

TEST_F(InGameMenuTest, TheQuitQuestionFollowsTheConnection) {
  struct Case {
    bool session, host;
    const char* key;
  } cases[] = {{false, false, "QUIT:0"}, {true, true, "QUITHOST:0"}, {true, false, "QUITCLIENT:0"}};
  for (const Case& row : cases) {
    SCOPED_TRACE(row.key);
    // Emptied for each row, so the comparison sees the question of this connection only.
    questions.clear();
    // The lambdas refer to the current row, which lives in the array, and the next round puts its
    // own in their place.
    EventHooks().sessionExists = [&] { return row.session; };
    EventHooks().sessionActive = [&] { return row.session; };
    EventHooks().sessionIsHost = [&] { return row.host; };
    Click(*Open()->GetButton(CInGameMenu::Quit));
    EXPECT_EQ(questions, std::vector<std::string>{row.key});
    EXPECT_EQ(GetInGameMenu(), nullptr);
  }
}

TEST_F(InGameMenuTest, EmptySlotsGreyTheirButtonsAndFilledOnesServeThem) {
  CInGameMenu* menu = Open();
  EXPECT_TRUE(menu->GetButton(CInGameMenu::Export)->disabled);
  EXPECT_TRUE(menu->GetButton(CInGameMenu::Options)->disabled);
  EXPECT_TRUE(menu->GetButton(CInGameMenu::Hints)->disabled);
  EXPECT_FALSE(menu->GetButton(CInGameMenu::Save)->disabled);
  // The click lands on a greyed button and must open nothing.
  Click(*menu->GetButton(CInGameMenu::Export));
  EXPECT_EQ(menu->GetFileDialog(), nullptr);
  // The slots are filled with no menu open, and a fresh one then shows what it makes of them.
  delete menu;

  std::vector<std::string> exported;
  int hints = 0;
  bool hintOpen = false;
  InGameMenuHooks().exportScenario = [&](const char* path) { exported.push_back(path); };
  GameHooks().openHintWindow = [&] { ++hints; };
  MainInterfaceHooks().hintWindowOpen = [&] { return hintOpen; };
  menu = Open();
  Click(*menu->GetButton(CInGameMenu::Export));
  ASSERT_NE(menu->GetFileDialog(), nullptr);
  EXPECT_EQ(menu->GetFileDialog()->GetFolder(), "scenarios\\qz2");
  // The name is typed key by key into an empty field. The path handed over is the folder, the name
  // and the extension the menu adds: mine becomes mine.qzg under scenarios\qz2.
  for (const char c : std::string("mine")) Key(uint8_t(c));
  Key(13);
  EXPECT_EQ(exported, std::vector<std::string>{"scenarios\\qz2\\mine.qzg"});
  EXPECT_EQ(GetInGameMenu(), nullptr);

  // The main interface reports a hint window already up, so the button must not ask for another.
  hintOpen = true;
  Click(*Open()->GetButton(CInGameMenu::Hints));
  EXPECT_EQ(hints, 0) << "no second hint window";
  hintOpen = false;
  Click(*Open()->GetButton(CInGameMenu::Hints));
  EXPECT_EQ(hints, 1);
  EXPECT_EQ(GetInGameMenu(), nullptr);
}

TEST_F(InGameMenuTest, ATutorialLocksSaveAndExport) {
  // With this slot empty, Export would be grey anyway; filling it leaves the tutorial as the only
  // reason.
  InGameMenuHooks().exportScenario = [](const char*) {};
  GetScenarioInfo()->tutorial = 1;
  CInGameMenu* menu = Open();
  // One event passes through the menu before the flags are read, so the lock is seen to hold while
  // the menu is in use.
  Offer(*Input(_CQZEVT_MOUSEMOVE_, 0, 0));
  EXPECT_TRUE(menu->GetButton(CInGameMenu::Save)->disabled);
  EXPECT_TRUE(menu->GetButton(CInGameMenu::Export)->disabled);
  Click(*menu->GetButton(CInGameMenu::Save));
  EXPECT_EQ(menu->GetFileDialog(), nullptr);
  GetScenarioInfo()->tutorial = 0;
}

TEST_F(InGameMenuTest, TheMapIgnoresClicksStrictlyInsideTheMenu) {
  CInGameMenu* menu = Open();
  const CGraphicElement& plate = *menu->GetBackground();
  // On the 1024 by 768 screen the plate begins at 337, 174 and ends at 687, 594. The point 338,
  // 175 is inside, while 337 or 687 across and 594 down lie on the edge and still belong to the
  // map.
  const int32_t left = plate.GetX(), top = plate.GetY(), right = left + 350, bottom = top + 420;
  EXPECT_EQ(left, (1024 - 350) / 2);
  EXPECT_EQ(top, (768 - 420) / 2);
  const struct {
    int32_t x, y;
    bool inside;
  } points[] = {{left + 1, top + 1, true}, {left, top + 5, false}, {right - 1, bottom - 1, true},
                {right, bottom - 1, false}, {left + 5, bottom, false}};
  for (const auto& point : points)
    EXPECT_EQ(MainInterfaceHooks().inGameMenuContains(point.x, point.y), point.inside) << point.x << "," << point.y;
  delete menu;
  // Without a menu, even a point that was inside belongs to the map.
  EXPECT_FALSE(MainInterfaceHooks().inGameMenuContains(left + 1, top + 1));
}

// --- The file dialog ---

class FileDialogTest : public InGameMenuTest {
protected:
  FileDialogTest() {
    // The folder mixes the cases the list must tell apart: an extension in capitals, a file of
    // another kind, and a folder with a dot in its name.
    dir.Write("scenarios/save games/one.qzg", "x");
    dir.Write("scenarios/save games/Two.QZG", "x");
    dir.Write("scenarios/save games/other.txt", "x");
    dir.Write("scenarios/save games/old.v1/three.qzg", "x");
    plate = std::make_unique<CGraphicElement>("gfx\\settings\\setupscreen_bg.bmp");
  }
  // The dialog gets the fixture's plate as a bare pointer, so the plate must outlive it; dialogs
  // are locals of the tests and go first. The extension is given without its dot.
  std::unique_ptr<CFileDialog> Make(const char* folder, const char* name = "") {
    return std::make_unique<CFileDialog>("T", plate.get(), name, folder, "qzg");
  }
  static std::vector<std::string> Rows(const CFileDialog& dialog) {
    std::vector<std::string> rows;
    for (auto* node = dialog.GetList()->GetHeadNode(); node; node = node->next)
      rows.push_back(static_cast<CTextLine*>(node->element)->GetFullText());
    return rows;
  }
  // Rows count from 0 and include the parent row and the folders. The index must lie within the
  // list, as the walk does not check for its end.
  static void Select(CFileDialog& dialog, size_t index) {
    auto* node = dialog.GetList()->GetHeadNode();
    for (size_t i = 0; i < index; ++i) node = node->next;
    dialog.GetList()->SetSelected(node->element);
  }
  // Sends the press and release to the dialog itself, since no menu is open here to pass them on.
  static void ClickOk(CFileDialog& dialog) {
    CControl& ok = *dialog.GetOkButton();
    const int32_t x = ok.GetX() + ok.GetWidth() / 2, y = ok.GetY() + ok.GetHeight() / 2;
    dialog.HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
    dialog.HandleEvent(*Input(_CQZEVT_MOUSELBUP_, x, y));
  }
  static CItemLine& Row(CFileDialog& dialog, size_t index) {
    auto* node = dialog.GetList()->GetHeadNode();
    for (size_t i = 0; i < index; ++i) node = node->next;
    return *static_cast<CItemLine*>(node->element);
  }
  std::unique_ptr<CGraphicElement> plate;
};

TEST_F(FileDialogTest, FoldersThenFilesOfTheExtensionWithAParentRowBelowTheTop) {
  auto top = Make("scenarios");
  EXPECT_FALSE(top->GoUp(true));
  EXPECT_EQ(Rows(*top).front(), "%373[qz2]") << "no parent row in a top folder";

  auto saves = Make("scenarios\\save games");
  // The parent row comes first, then folders, then files. Two.QZG counts despite its capitals and
  // stands after one, so the order is not that of the bytes, where T comes before o. The text file
  // is left out.
  EXPECT_EQ(Rows(*saves), (std::vector<std::string>{"%070[ . . ]", "%373[old]", "%766one", "%766Two"}));
  // A file row's value counts files only: row 2 of the list is the first file, after the parent
  // row and one folder.
  EXPECT_EQ(Row(*saves, 2).value, CFileDialog::FileRow + 0);
  // The dotted folder shows cut but is entered whole.
  Select(*saves, 1);
  ClickOk(*saves);
  EXPECT_EQ(saves->GetFolder(), "scenarios\\save games\\old.v1");
  EXPECT_EQ(Rows(*saves), (std::vector<std::string>{"%070[ . . ]", "%766three"}));
  EXPECT_FALSE(saves->done);
  // Row 0 is the parent row, and OK on it goes up one folder; twice leads from old.v1 through save
  // games to scenarios.
  Select(*saves, 0);
  ClickOk(*saves);
  Select(*saves, 0);
  ClickOk(*saves);
  EXPECT_EQ(saves->GetFolder(), "scenarios");
}

TEST_F(FileDialogTest, AClickFillsTheNameADoubleClickOrEnterFinishes) {
  auto dialog = Make("scenarios\\save games");
  // Drawn before the rows' positions are read for the clicks.
  dialog->Draw(0);
  const auto at = [&](size_t index) {
    CItemLine& row = Row(*dialog, index);
    return std::pair{row.x + 10, row.y + row.GetHeight() / 2};
  };
  // Rows 2 and 3 are the two files, after the parent row and the folder.
  auto [x, y] = at(3);
  dialog->HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
  dialog->HandleEvent(*Input(_CQZEVT_MOUSELBUP_, x, y));
  EXPECT_STREQ(dialog->GetNameField()->GetText(), "Two");
  EXPECT_FALSE(dialog->done);
  std::tie(x, y) = at(2);
  dialog->HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, x, y));
  dialog->HandleEvent(*Input(_CQZEVT_MOUSELBUP_, x, y));
  dialog->HandleEvent(*Input(_CQZEVT_MOUSELBDOUBLECLICK_, x, y));
  EXPECT_TRUE(dialog->done);
  EXPECT_TRUE(dialog->accepted);
  // The path comes without the extension, which is left to the caller.
  EXPECT_EQ(dialog->GetChosenPath(), "scenarios\\save games\\one");

  auto typed = Make("scenarios\\save games", "mine");
  typed->HandleEvent(*Input(_CQZEVT_KEYUP_, 0, 0, 13));
  EXPECT_TRUE(typed->done);
  EXPECT_TRUE(typed->accepted);
  EXPECT_EQ(typed->GetChosenPath(), "scenarios\\save games\\mine");
  auto cancelled = Make("scenarios\\save games", "mine");
  const CControl& cancel = *cancelled->GetCancelButton();
  cancelled->HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, cancel.GetX() + 5, cancel.GetY() + 5));
  cancelled->HandleEvent(*Input(_CQZEVT_MOUSELBUP_, cancel.GetX() + 5, cancel.GetY() + 5));
  // done says only that the dialog is finished; accepted tells OK from Cancel, so a caller has to
  // look at both.
  EXPECT_TRUE(cancelled->done);
  EXPECT_FALSE(cancelled->accepted);
}

// A saved game may be named "a.b": its row shows the name the save gave it, which a click also takes.
TEST_F(FileDialogTest, AFileRowShowsItsWholeNameUpToTheExtension) {
  dir.Write("saves/a.b.qzg", "x");
  auto dialog = Make("saves");
  // Only the final .qzg is cut off, unlike a folder's row, where old.v1 shows as old.
  EXPECT_EQ(Rows(*dialog), std::vector<std::string>{"%766a.b"});
  dialog->Draw(0);
  CItemLine& row = Row(*dialog, 0);
  dialog->HandleEvent(*Input(_CQZEVT_MOUSELBDOWN_, row.x + 10, row.y + row.GetHeight() / 2));
  dialog->HandleEvent(*Input(_CQZEVT_MOUSELBUP_, row.x + 10, row.y + row.GetHeight() / 2));
  EXPECT_STREQ(dialog->GetNameField()->GetText(), "a.b");
}

TEST_F(FileDialogTest, NamesThatWouldLeaveTheFolderAndOverlongStepsAreRefused) {
  for (const char* name : {"..", "a/b", "a\\b", "C:x", "."}) {
    SCOPED_TRACE(name);
    auto dialog = Make("scenarios\\save games");
    dialog->GetNameField()->SetText(name);
    dialog->HandleEvent(*Input(_CQZEVT_KEYUP_, 0, 0, KEY_END));
    dialog->HandleEvent(*Input(_CQZEVT_KEYUP_, 0, 0, 13));
    // A refused name leaves the dialog open for another try and gives an empty path.
    EXPECT_FALSE(dialog->done);
    EXPECT_EQ(dialog->GetChosenPath(), "");
  }
  // One character too many: MaxFolder - 3, a separator and the three letters make MaxFolder + 1.
  auto deep = Make(std::string(CFileDialog::MaxFolder - 3, 'f').c_str());
  EXPECT_FALSE(deep->Enter("abc"));
  // The limit from both sides: MaxPath - 4 and a separator leave room for three letters. With abcd
  // the path would have MaxPath + 1 characters and comes back empty; with abc it has exactly
  // MaxPath and is accepted.
  auto longPath = Make(std::string(CFileDialog::MaxPath - 4, 'f').c_str(), "abcd");
  EXPECT_EQ(longPath->GetChosenPath(), "");
  auto fits = Make(std::string(CFileDialog::MaxPath - 4, 'f').c_str(), "abc");
  EXPECT_EQ(fits->GetChosenPath().size(), CFileDialog::MaxPath);
}

}  // namespace

}  // namespace in_game_menu_test
}  // namespace

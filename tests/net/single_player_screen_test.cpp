// The single-player screen: choosing a scenario or a saved game, a realm and the options, and START,
// which hands the game to the shell with the realm played here.

#include "net/single_player_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/settings.h"
#include "core/text_database.h"
#include "country/globals.h"
#include "gfx/control.h"
#include "gfx/scroll_list.h"
#include "net/game_file_list.h"
#include "net/game_options_window.h"
#include "net/ruler_selection.h"
#include "platform/random.h"
#include "ruler_screens.h"
#include "support/damage.h"

namespace {
namespace single_player_screen_test {

namespace {

// Fixture that makes ready the settings, two extra game files and a drawn screen whose input lock
// is used up. Its helpers drive the screen by clicks alone: they walk a list for the wanted row,
// then click at the place that row or button reports. The tests then read the outcome from the
// screen, the global PlayerType table and the global settings.
class SinglePlayer : public RulerScreenTest {
protected:
  SinglePlayer() {
    // The options as a first run leaves them (speed 2, the slowest the window offers).
    GetSettings()->SetDefaults();
    // A saved game of FRAN as the game would write it, with options beyond their ranges.
    std::string saved = dir.Read("scenarios/sample_1066.qzg");
    // Both edits below hang on this exact line of the sample. Without it find would give npos and
    // replace would throw std::out_of_range, failing every test of the fixture.
    const std::string anchor = "    tutorial = no";
    // The values lie above, below and inside their ranges: 9 is expected to come back as 4, -3 as
    // 0, and 2 unchanged.
    saved.replace(
        saved.find(anchor), anchor.size(),
        anchor + "\n    saved = FRAN\n    set_difficulty = 9\n    set_gamespeed = -3\n    set_ai_aggresive = 2");
    dir.Write("scenarios/save games/fran.qzg", saved);
    // An option file reached through "..", though it names a record there is.
    std::string climbing = dir.Read("scenarios/sample_1066.qzg");
    // The path leads back to the same folder as the plain one, so the file exists and only the
    // ".." can be the reason for not reading it.
    climbing.replace(climbing.find(anchor), anchor.size(),
                     anchor + "\n    optionfile = \"scenarios\\..\\scenarios\\sample_imposed.cfg\"");
    dir.Write("scenarios/climbing.qzg", climbing);
    // Made after both files are written, so that they exist when the lists are filled; the tests
    // need rows for "fran" and "climbing".
    screen = std::make_unique<CSinglePlayerScreen>();
    screen->Draw(0);
    // Each event uses up one count of the lock. Without these moves the first clicks of a test
    // would be swallowed.
    for (uint32_t i = 0; i < CFrontEndScreen::InputLock; ++i) screen->Update(*Mouse(_CQZEVT_MOUSEMOVE_, 0, 0));
  }
  // PlayerType is global and outlives the test, so a realm seated by START has to be cleared for
  // the next one.
  ~SinglePlayer() override {
    screen.reset();
    CGlobals::ResetPlayerTypes();
  }

  // A click on the row of the file in the list.
  void ChooseFile(CSinglePlayerScreen::List which, const char* fileName) {
    CScrollList* list = screen->GetList(which);
    // Drawn before the rows' x and y are read, so that the click lands where the row stands now.
    screen->Draw(0);
    for (auto* node = list->GetHeadNode(); node; node = node->next)
      if (auto* row = dynamic_cast<CGameFileItem*>(node->element); row && row->fileName == fileName) {
        Click(*screen, row->x + 5, row->y + 3);
        return;
      }
    ADD_FAILURE() << "no row " << fileName;
  }
  // Looks through the tiers in turn and takes the first row with this id, whether or not its tier
  // is the one on show. If another tier is showing, its button is clicked first, since a row can
  // only be clicked while its own list is up.
  void ChooseRealm(uint32_t id) {
    screen->Draw(0);
    CRulerSelection* rulers = screen->GetRulerSelection();
    // A failed ASSERT leaves only this helper; the calling test runs on with no realm chosen.
    ASSERT_NE(rulers, nullptr);
    for (const auto tier : {CRulerSelection::Kingdom, CRulerSelection::Duchy, CRulerSelection::County}) {
      for (auto* node = rulers->GetList(tier)->GetHeadNode(); node; node = node->next)
        if (auto* row = dynamic_cast<CRulerRow*>(node->element); row && row->GetCountryId() == id) {
          if (rulers->GetTier() != tier) {
            CControl* button = rulers->GetTierButton(tier);
            Click(*screen, button->GetX() + 5, button->GetY() + 5);
            // Redrawn after the change of tier, before the row's position is used.
            screen->Draw(0);
          }
          Click(*screen, row->x + 40, row->y + 5);
          return;
        }
    }
    ADD_FAILURE() << "no realm " << id;
  }
  // The answer is what Click returns. The tests take 1 to mean that the screen is done, which
  // holds for START and for Back alike.
  void Press(CSinglePlayerScreen::Button which, int* answer = nullptr) {
    CControl* button = screen->GetButton(which);
    const int got = Click(*screen, button->GetX() + 10, button->GetY() + 10);
    if (answer) *answer = got;
  }
  // Reads the flag as the last event left it. The tests therefore send a mouse move after choosing
  // a realm or after opening or closing the options, before they ask.
  bool StartEnabled() const { return screen->GetButton(CSinglePlayerScreen::Start)->disabled == 0; }
  // The options window's difficulty row clicked the given number of times, then ACCEPT.
  void ChangeDifficulty(int clicks) {
    Press(CSinglePlayerScreen::Options);
    ASSERT_TRUE(screen->AreOptionsOpen());
    screen->Draw(0);
    COptionRow* row = screen->GetOptionsWindow()->FindRow(OptionId::Difficulty);
    ASSERT_NE(row, nullptr);
    // Each click moves the value one step and wraps round after five, so clicks = 5 ends where it
    // began.
    for (int i = 0; i < clicks; ++i) Click(*screen, row->x + 5, row->y + 3);
    Press(CSinglePlayerScreen::Accept);
    EXPECT_FALSE(screen->AreOptionsOpen());
  }

  std::unique_ptr<CSinglePlayerScreen> screen;
};

}  // namespace

TEST_F(SinglePlayer, StartWaitsForARealmAndForTheOptionsAndThenSeatsThePlayer) {
  EXPECT_FALSE(StartEnabled());
  ChooseFile(CSinglePlayerScreen::Scenarios, "sample_1066");
  ASSERT_NE(screen->GetRulerSelection(), nullptr);
  EXPECT_FALSE(StartEnabled()) << "no realm yet";
  // Starts at 0 so that the check after the press on the disabled START rests on what Click
  // answered.
  int answer = 0;
  Press(CSinglePlayerScreen::Start, &answer);
  EXPECT_NE(answer, 1);

  ChooseRealm(FRAN);
  EXPECT_EQ(screen->GetChosenRealm(), FRAN);
  ASSERT_NE(screen->GetMapFrame(), nullptr);
  screen->Update(*Mouse(_CQZEVT_MOUSEMOVE_, 1, 1));
  EXPECT_TRUE(StartEnabled());

  Press(CSinglePlayerScreen::Options);
  EXPECT_TRUE(screen->AreOptionsOpen());
  screen->Update(*Mouse(_CQZEVT_MOUSEMOVE_, 1, 1));
  EXPECT_FALSE(StartEnabled()) << "while the options are open";
  Press(CSinglePlayerScreen::Start, &answer);
  EXPECT_NE(answer, 1);
  // With the options open this button closes them and leaves the screen up; the realm stays
  // chosen, so START comes back without another choice.
  Press(CSinglePlayerScreen::CancelBack);
  EXPECT_FALSE(screen->AreOptionsOpen());
  screen->Update(*Mouse(_CQZEVT_MOUSEMOVE_, 1, 1));
  EXPECT_TRUE(StartEnabled());

  Press(CSinglePlayerScreen::Start, &answer);
  EXPECT_EQ(answer, 1);
  EXPECT_EQ(screen->GetNextId(), 14);
  EXPECT_STREQ(screen->GetStartPath(), "scenarios\\sample_1066");
  // Goes through the whole table, not just FRAN, so that a second realm seated by mistake is
  // caught and named by its id.
  for (uint32_t id = 0; id < CountryTagCount; ++id) {
    const uint32_t expected = id == FRAN ? Player::LocalHuman : id == REBE ? 4u : 0u;
    ASSERT_EQ(PlayerType[id], expected) << id;
  }
}

TEST_F(SinglePlayer, ASavedGamePreselectsItsRealmWithTheMapFrameAndItsOptionsKeepTheirRanges) {
  ChooseFile(CSinglePlayerScreen::SavedGames, "fran");
  // No ChooseRealm was needed: the realm comes from the "saved = FRAN" line the fixture put into
  // the file.
  EXPECT_EQ(screen->GetChosenRealm(), FRAN);
  ASSERT_NE(screen->GetMapFrame(), nullptr);
  EXPECT_EQ(screen->GetMapFrame()->GetCountryId(), FRAN);
  EXPECT_EQ(screen->GetRulerSelection()->GetSelected(), FRAN);
  EXPECT_STREQ(screen->GetStartPath(), "scenarios\\save games\\fran");
  const CSettingsRecord& record = GetSettings()->record;
  EXPECT_EQ(record.difficulty, 4u);
  EXPECT_EQ(record.gameSpeed, 0u);
  EXPECT_EQ(record.aiAggressiveness, 2u);

  // A scenario is no saved game: nothing is preselected.
  ChooseFile(CSinglePlayerScreen::Scenarios, "sample_1066");
  // FRAN was chosen a moment ago, so this also shows that picking another file drops the earlier
  // realm and its map frame.
  EXPECT_EQ(screen->GetChosenRealm(), CSinglePlayerScreen::NoRealm);
  EXPECT_EQ(screen->GetMapFrame(), nullptr);
}

TEST_F(SinglePlayer, AScenariosOptionFileIsTakenOnlyFromUnderTheGameFolder) {
  CSettingsRecord& record = GetSettings()->record;
  // A marker that differs from the 80 in the sample's option record: if 11 survives, the record
  // was not applied.
  record.soundVolume = 11;
  ChooseFile(CSinglePlayerScreen::Scenarios, "climbing");
  EXPECT_EQ(record.soundVolume, 11u) << "a path with .. is not read";
  ChooseFile(CSinglePlayerScreen::Scenarios, "sample_imposed");
  EXPECT_EQ(record.soundVolume, 80u);
  EXPECT_EQ(record.gameSpeed, 3u);
  // A second settings object loads from disk, so it sees 80 only if the choice of the file already
  // saved it, without START or ACCEPT.
  CSettings written;
  written.Load();
  EXPECT_EQ(written.record.soundVolume, 80u) << "config.qz takes the record at once";
}

TEST_F(SinglePlayer, CutAndDamagedOptionRecordsNeverBreakTheScreen) {
  const std::string record = dir.Read("scenarios/sample_imposed.cfg");
  // Pins the length of the intact record, so that a sample of another size fails here and not
  // somewhere in the damaged rounds.
  ASSERT_EQ(record.size(), 460u);
  CRandom random;
  // A fixed seed gives the same 30 damages in every run, so the round named by the trace can be
  // repeated.
  random.Seed(460);
  for (int n = 0; n < 30; ++n) {
    SCOPED_TRACE(n);
    // Each round damages the intact record anew; the damage does not pile up.
    dir.Write("scenarios/sample_imposed.cfg", Damaged(record, n, random));
    ChooseFile(CSinglePlayerScreen::Scenarios, "sample_imposed");
    ChooseRealm(FRAN);
    Press(CSinglePlayerScreen::Options);
    screen->Draw(0);
    Press(CSinglePlayerScreen::Accept);
    screen->Draw(0);
    // Whatever the bytes held, the settings must end within 0 to 4 for difficulty and 0 to 7 for
    // speed.
    EXPECT_LE(GetSettings()->record.difficulty, 4u);
    EXPECT_LE(GetSettings()->record.gameSpeed, 7u);
  }
}

TEST_F(SinglePlayer, AChangedOptionAddsOneGreenLineAndOneSetBackNone) {
  ChooseFile(CSinglePlayerScreen::Scenarios, "sample_1066");
  CScrollList* changes = screen->GetChangeList();
  ChangeDifficulty(1);
  ASSERT_EQ(changes->Count(), 1u);
  auto* line = dynamic_cast<CTextLine*>(changes->GetHeadNode()->element);
  ASSERT_NE(line, nullptr);
  // Full green in 5-6-5 colour: all six green bits set, red and blue zero.
  EXPECT_EQ(line->colour, 0x07E0);
  const uint32_t difficulty = GetSettings()->record.difficulty;
  // The text keys run against the value: difficulty 0 is FE_DIFFI5 and 3 is FE_DIFFI2, so the
  // number is 5 minus the value.
  const std::string expected = std::string(TextDatabase().GetText("FEOPT_DIFFICULTY")) + " is now " +
                               TextDatabase().GetText(difficulty == 0   ? "FE_DIFFI5"
                                                      : difficulty == 1 ? "FE_DIFFI4"
                                                      : difficulty == 2 ? "FE_DIFFI3"
                                                      : difficulty == 3 ? "FE_DIFFI2"
                                                                        : "FE_DIFFI1") +
                               ".";
  EXPECT_EQ(line->GetFullText(), expected);
  // Five clicks bring the value round to where the window found it.
  ChangeDifficulty(5);
  // Still the one line from the first change: the second visit to the window neither added a line
  // nor removed the old one.
  EXPECT_EQ(changes->Count(), 1u);
}

TEST_F(SinglePlayer, BackLeavesWithoutStarting) {
  int answer = 0;
  Press(CSinglePlayerScreen::Back, &answer);
  EXPECT_EQ(answer, 1);
  // Back answers 1 just as START does; forward staying 0 is what tells the two apart.
  EXPECT_EQ(screen->forward, 0);
}

}  // namespace single_player_screen_test
}  // namespace

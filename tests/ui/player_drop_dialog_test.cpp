// The dialog that waits for a stalled player, and the lag meter, in a session on the in-process hub.

#include "ui/player_drop_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game.h"
#include "events/animation_tick_event.h"
#include "events/event_catalogue.h"
#include "events/value_event.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "session_game.h"
#include "ui_support.h"

namespace {
namespace player_drop_dialog_test {

namespace {

// Four records, this machine's first; Bob's and Dan's machines have gone silent.
const std::vector<SeatRecord> FourPlayers{
    {"Ann", FRAN, 0}, {"Bob", GERM, 1200}, {"Cid", NORM, 50}, {"Dan", FLAN, 1000}};

// Every test plays the same four seats, so the numbers below follow from their lags: Bob at 1200
// and Dan at 1000 count as stalled, Cid at 50 does not. Events go straight to the dialog in most
// tests, so its answer can be checked; an answer of 1 means it wants closing, and the test must
// then call Close itself.
class PlayerDropTest : public SessionGame {
protected:
  // A dialog made as the frames make it, with a recording stand-in for destroying players; the screen
  // root owns it.
  CPlayerDropDialog* OpenDialog() {
    // The second callback stands in for the network's own removal of a player. It notes the id and
    // reports success, so whatever else changes in the session on a drop is not its doing.
    auto dialog = std::make_unique<CPlayerDropDialog>([] { return GetNetSession(); },
                                                      [this](uint32_t id) {
                                                        destroyed.push_back(id);
                                                        return true;
                                                      });
    // A gtest ASSERT needs a function returning void, so this helper can only use EXPECT and
    // carries on after a failure.
    EXPECT_TRUE(dialog->Open(0));
    // Set by hand because this dialog bypasses openPlayerDropWindow. With stalled at 0 the next
    // tick would answer 1 and end the dialog.
    dialog->stalled = 1;
    // Ownership passes to the screen root here, so the returned pointer holds until Close, or
    // until the root itself removes the dialog.
    return dialog.release();
  }
  // Closes what answered 1, as the screen root does.
  static void Close(CPlayerDropDialog* dialog) {
    // Removal comes before the delete, or the screen root would keep a pointer to a freed window.
    GetScreenRoot()->RemoveWindow(dialog);
    delete dialog;
  }
  static int Tick(CPlayerDropDialog& dialog, uint32_t ticks) {
    CAnimationTickEvent tick(BroadcastObjectId, ticks);
    return dialog.HandleEvent(tick);
  }
  static int Click(CPlayerDropDialog& dialog, CTextButton& button) {
    // Zero ticks lay out the buttons without adding to the wait that enables the drop button.
    Tick(dialog, 0);  // the buttons take their places
    // Button positions are relative to the dialog, so its own corner is added to reach the middle
    // of the button on the screen.
    return ClickAt([&dialog](CQZEvent& event) { return dialog.HandleEvent(event); },
                   dialog.GetX() + button.GetX() + button.GetWidth() / 2,
                   dialog.GetY() + button.GetY() + button.GetHeight() / 2);
  }
  static std::vector<int32_t> Lags(CNetSession& session) {
    std::vector<int32_t> lags;
    for (uint32_t i = 0; i < session.PlayerCount(); ++i) lags.push_back(session.Player(i).lag);
    return lags;
  }

  // Ids in the order of the drops. The list is not emptied between two dialogs of one test, so
  // later checks count on top of earlier ones.
  std::vector<uint32_t> destroyed;
};

TEST_F(PlayerDropTest, TwoLaggingOfFourAreListedAndOnlyTheHostMayDropThemAfter990Ticks) {
  for (bool host : {true, false}) {
    CNetSession& session = OpenSession(FourPlayers, 0, host);
    CPlayerDropDialog* dialog = OpenDialog();
    // 300 / 16 is 18.75, cut to 18 tiles, and 18 * 16 = 288. The height of 176 is exactly 11
    // tiles.
    EXPECT_EQ(dialog->GetWidth(), 288) << "300 in whole 16-pixel tiles";
    EXPECT_EQ(dialog->GetHeight(), 176);
    ASSERT_EQ(dialog->GetListedCount(), 2u);
    EXPECT_EQ(dialog->GetListed(0).name, "Bob");
    // The list keeps the order of the records but skips Cid, so its entry 1 is the session's
    // record 3. An index into the list must not be used as a player index.
    EXPECT_EQ(dialog->GetListed(1).id, session.Player(3).id);
    EXPECT_EQ(dialog->GetList()->Count(), 2u);
    EXPECT_FALSE(GetGameClock()->IsRunning());

    // 989 and then 1 more make 990, which pins the limit to the tick. Before it the button is
    // disabled for the host as well; after it a guest's button stays disabled.
    EXPECT_EQ(Tick(*dialog, 989), 0);
    EXPECT_EQ(dialog->GetDropButton()->disabled, 1);
    Tick(*dialog, 1);
    EXPECT_EQ(dialog->GetDropButton()->disabled, host ? 0 : 1) << "host " << host;
    Close(dialog);
  }
}

TEST_F(PlayerDropTest, SaveAndQuitNamesTheYearsSaveAndEndsTheGameOneEventLater) {
  OpenSession(FourPlayers, 0);
  GetGameClock()->SetDate(CDate(0, 0, 1200));
  CPlayerDropDialog* dialog = OpenDialog();
  // Emptied after the dialog opens, so the counts below show what the save click and the following
  // tick put in.
  GetScheduler().Clear();
  EXPECT_EQ(Click(*dialog, *dialog->GetSaveButton()), 3);
  EXPECT_STREQ(game->fileName, "scenarios\\save games\\playerdrop1200.qzg");
  EXPECT_EQ(game->saveRequested, 1);
  EXPECT_EQ(GetScheduler().TotalCount(), 0u);
  // The click answered 3 and left the dialog open with the save requested. The next tick queues
  // the winner event and answers 1, so the request stands before the game's end is queued.
  EXPECT_EQ(Tick(*dialog, 1), 1);
  ASSERT_EQ(GetScheduler().QueueCount(), 1u);
  auto winner = GetScheduler().PopDue();
  EXPECT_EQ(winner->GetType(), uint32_t(_CQZEVT_GAME_WINNER_));
  EXPECT_EQ(static_cast<CValueEvent&>(*winner).GetData().value, uint32_t(-1));
  Close(dialog);
}

TEST_F(PlayerDropTest, DropDestroysTheLaggingAndWaitGivesThemAnother1000Ticks) {
  CNetSession& session = OpenSession(FourPlayers, 0);
  CPlayerDropDialog* dialog = OpenDialog();
  // Without these ticks the drop button would still be disabled and the click would have no effect
  // to check.
  Tick(*dialog, 990);
  EXPECT_EQ(Click(*dialog, *dialog->GetDropButton()), 1);
  EXPECT_EQ(destroyed, (std::vector<uint32_t>{session.Player(1).id, session.Player(3).id}));
  EXPECT_EQ(session.Player(1).active, 0);
  EXPECT_EQ(session.Player(2).active, 1);
  EXPECT_EQ(session.Player(3).active, 0);
  // Dropped players have their lag cleared too, while Cid, who was never listed, keeps his 50.
  EXPECT_EQ(Lags(session), (std::vector<int32_t>{0, 0, 50, 0}));
  Close(dialog);
  EXPECT_TRUE(GetGameClock()->IsRunning()) << "its end lets the clock run";

  // Wait: the counters start again, and 1,000 silent ticks later the frames open the dialog anew.
  CNetSession& again = OpenSession(FourPlayers, 0);
  dialog = OpenDialog();
  EXPECT_EQ(Click(*dialog, *dialog->GetWaitButton()), 1);
  EXPECT_EQ(Lags(again), (std::vector<int32_t>{0, 0, 50, 0}));
  EXPECT_EQ(destroyed.size(), 2u) << "nobody dropped";
  Close(dialog);
  CNetwork network(true);
  // The arguments run from one time to another. After 949 ticks Cid stands at 50 + 949 = 999 and
  // the others who were reset at 949, so nobody reaches 1,000. The next call adds 51, which brings
  // Bob and Dan to exactly 1,000, enough to count as stalled, and Cid to 1,050.
  EXPECT_FALSE(network.AddElapsedTime(0, 949));
  EXPECT_EQ(GetPlayerDropDialog(), nullptr);
  EXPECT_TRUE(network.AddElapsedTime(949, 1000));
  ShellHooks().openPlayerDropWindow();
  ASSERT_NE(GetPlayerDropDialog(), nullptr);
  EXPECT_EQ(GetPlayerDropDialog()->GetListedCount(), 3u) << "Cid's 50 ran past 1,000 too";
}

TEST_F(PlayerDropTest, TheDialogClosesItselfWhenTheStallEndsOrThePlayersChange) {
  CNetSession& session = OpenSession(FourPlayers, 0);
  // Opened by the frames and closed by the screen root: the slots forget it.
  ShellHooks().openPlayerDropWindow();
  CPlayerDropDialog* dialog = GetPlayerDropDialog();
  ASSERT_NE(dialog, nullptr);
  ShellHooks().openPlayerDropWindow();
  EXPECT_EQ(GetPlayerDropDialog(), dialog) << "one at a time";
  // Release merely clears the flag; the dialog is still alive on the next line. It goes when a
  // tick reaches it through the screen root, after which this pointer must not be used.
  ShellHooks().releasePlayerDropWindow();
  EXPECT_EQ(dialog->stalled, 0);
  CAnimationTickEvent tick(BroadcastObjectId, 1);
  GetScreenRoot()->HandleEvent(tick);
  EXPECT_EQ(GetPlayerDropDialog(), nullptr);
  EXPECT_TRUE(GetGameClock()->IsRunning());
  EXPECT_EQ(Lags(session), (std::vector<int32_t>{0, 0, 50, 0}));
  ShellHooks().releasePlayerDropWindow();

  // A fifth player joins: the dialog goes.
  dialog = OpenDialog();
  CPlayerDataPayload data{};
  data.index = 4;
  data.id = 9100;
  data.playerCount = 5;
  ASSERT_TRUE(session.ApplyPlayerData(data));
  // The dialog's stalled flag is still 1 here, so the answer of 1 comes from the changed number of
  // players and not from the end of the stall.
  EXPECT_EQ(Tick(*dialog, 1), 1);
  Close(dialog);

  // On the last day of the game it keeps the clock stopped.
  GetGameClock()->SetRunning(false);
  OpenSession(FourPlayers, 0);
  dialog = OpenDialog();
  // The date moves while the dialog is open, because it is the dialog's end that would otherwise
  // set the clock running again, as it did above.
  GetGameClock()->SetDate(GetScenarioEndDate());
  Close(dialog);
  EXPECT_FALSE(GetGameClock()->IsRunning());
}

TEST_F(PlayerDropTest, TheLagMeterShowsDotsByLagAndLaggingAbove100) {
  CNetSession& session = OpenSession({{"Ann", FRAN}, {"Bob", GERM}}, 0);
  // The rows fit steps of 20: up to 20 gives five dots, 21 gives four, 80 gives two and 100 still
  // gives one. The frame is one less than the dots and stays at 0 when there are none; 101 is the
  // first lag shown as lagging.
  struct Case {
    int32_t lag;
    int32_t dots, frame;
    bool lagging;
  } cases[] = {{0, 5, 4, false},  {20, 5, 4, false},  {21, 4, 3, false}, {45, 3, 2, false},
               {80, 2, 1, false}, {100, 1, 0, false}, {101, 0, 0, true}};
  CLagMeter meter("gfx\\interface\\pause_button.bmp", GERM, [] { return GetNetSession(); });
  meter.SetPosition(400, 300);
  for (const Case& c : cases) {
    session.Player(1).lag = c.lag;
    // One meter serves every row, so each draw must work out dots, frame and lagging afresh from
    // the session's current lag.
    meter.Draw(0);
    EXPECT_EQ(meter.shownDots.count, c.dots) << c.lag;
    EXPECT_EQ(meter.shownDots.frame, c.frame) << c.lag;
    EXPECT_EQ(meter.shownLagging, c.lagging) << c.lag;
    EXPECT_EQ(meter.GetFrame(), 3) << "a played country shows disabled";
  }
  // A country nobody else plays: no dots.
  CLagMeter own("gfx\\interface\\pause_button.bmp", FRAN, [] { return GetNetSession(); });
  own.Draw(0);
  // Another player with no lag would get five dots, so a count of 0 tells this country apart from
  // a prompt player.
  EXPECT_EQ(own.shownDots.count, 0);
  EXPECT_FALSE(own.shownLagging);
}

}  // namespace

}  // namespace player_drop_dialog_test
}  // namespace

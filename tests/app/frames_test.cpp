/*
 * Checks what one in-game or front-end frame does by calling RunInGameFrame and RunFrontEndFrame
 * directly. Time comes from a NullTimer that the tests and the costly events advance, so the
 * events that fit into a frame, the pings and the lag spans come out as exact numbers. The fixture
 * counts the events that ran, JoinSession writes down what is sent, and RecordActions lists the
 * hooks called. Shell() carries state from frame to frame, such as lastPingTick, and some tests
 * set it by hand to stage a case.
 */
#include "app/frames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/shell.h"
#include "app/shell_hooks.h"
#include "core/object_id.h"
#include "core/text_database.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "events/net_message.h"
#include "events/posting.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "platform/timer.h"
#include "shell_fixture.h"

namespace {
namespace frames_test {

namespace {

// The frames on a clock that the test advances. With no game running every broadcast reaches the front
// end:
// the frames' TIMER_TICK_LOOP is counted there, and events of the test's own type cost the ticks the
// test chose when they run.
class Frames : public ShellTest {
protected:
  // The frames do not post this type themselves, so ran counts just the events a test has queued.
  static constexpr uint32_t kCostly = _CQZEVT_REFRESHWINDOWS_;

  Frames() {
    auto timer = std::make_unique<NullTimer>();
    // The clock takes over the timer in the next line, so the pointer is taken before the move and
    // is valid only while that clock lives.
    timer_ = timer.get();
    EXPECT_TRUE(CreateGameClock(15, std::move(timer)));
    EventHooks().frontEndUpdate = [this](CQZEvent& event) {
      if (event.GetType() == _CQZEVT_TIMER_TICK_LOOP_) ++tickLoops;
      if (event.GetType() == kCostly) {
        ++ran;
        // Advancing inside the handler makes the event appear to take cost ticks, which uses up
        // the frame's time while it runs.
        timer_->Advance(cost);
      }
      return 0;
    };
  }

  void Post(int count) {
    for (int i = 0; i < count; ++i) QueueEvent(std::make_unique<CSimpleEvent>(kCostly, BroadcastObjectId));
  }

  // A session this machine plays in, in a game; the messages it sends are written down as type and value.
  void JoinSession() {
    CEventHooks& events = EventHooks();
    events.sessionExists = [] { return true; };
    events.sessionActive = [] { return true; };
    events.sendToAll = [this](CNetMessage& message) {
      uint32_t value = 0;
      // The value is four bytes at offset 20, so a message shorter than 24 is noted with 0 and not
      // read beyond its end.
      if (message.GetSize() >= 24) std::memcpy(&value, message.GetPayload() + 20, 4);
      sent.push_back(std::to_string(message.GetType()) + ":" + std::to_string(value));
    };
    ShellHooks().sessionInGame = [] { return true; };
    // This 3 comes back as the value in the expected ping, 269:3.
    ShellHooks().localPlayerId = [] { return 3u; };
  }

  NullTimer* timer_ = nullptr;
  int tickLoops = 0;
  int ran = 0;
  int cost = 0;
  std::vector<std::string> sent;
};

}  // namespace

TEST_F(Frames, TheSliceRunsSlowEventsOneAFrameAndQuickOnesAllAtOnce) {
  // One event of 5 ticks uses up the slice of a frame. Of the three posted, two run in the two
  // frames here and the third stays queued.
  cost = 5;
  Post(3);
  RunInGameFrame();
  EXPECT_EQ(ran, 1);
  RunInGameFrame();
  EXPECT_EQ(ran, 2);

  // The cost is read when an event runs and not when it is posted, so the event left over is quick
  // now too.
  cost = 0;
  ran = 0;
  Post(20);
  RunInGameFrame();
  EXPECT_EQ(ran, 21);       // the last slow one and all the quick ones
  EXPECT_EQ(tickLoops, 3);  // one TIMER_TICK_LOOP a frame
}

TEST_F(Frames, ANestedInGameFrameReturnsAtOnce) {
  int presents = 0;
  // Present is called from within the frame, so this call re-enters it. Without the frameBusy
  // guard the two would call each other without end.
  ShellHooks().present = [&] {
    ++presents;
    RunInGameFrame();
  };
  RunInGameFrame();
  EXPECT_EQ(presents, 1);
  EXPECT_EQ(tickLoops, 1);
  EXPECT_FALSE(Shell().frameBusy);
}

TEST_F(Frames, ThePingGoesOutMoreThanAHundredTicksAfterTheLast) {
  JoinSession();
  // The clock starts at tick 1, the last ping at 0.
  timer_->Advance(99);
  RunInGameFrame();  // 100 ticks since
  EXPECT_TRUE(sent.empty());
  // One tick more makes 101 since the last ping, which is over the limit, and 101 becomes the new
  // lastPingTick.
  timer_->Advance(1);
  RunInGameFrame();
  EXPECT_EQ(sent, (std::vector<std::string>{"269:3"}));
  EXPECT_EQ(Shell().lastPingTick, 101);

  // A counter below the last ping (a clock made anew): none this frame, and counting restarts at 0.
  Shell().lastPingTick = 5000;
  RunInGameFrame();
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(Shell().lastPingTick, 0);
  // The counter still stands at 101; measured from 0 that is over the limit again, so the ping
  // goes out though the timer has not moved.
  RunInGameFrame();
  EXPECT_EQ(sent.size(), 2u);

  // No ping while a front-end screen is current.
  ShellHooks().frontEndScreenId = [] { return 0; };
  // Enough ticks for a ping to be due, so it is the screen alone that holds it back.
  timer_->Advance(200);
  RunInGameFrame();
  EXPECT_EQ(sent.size(), 2u);
}

TEST_F(Frames, AStalledPlayerOpensThePlayerDropWindowUntilNoneStalls) {
  JoinSession();
  RecordActions();
  bool stalled = true;
  std::vector<std::pair<uint32_t, uint32_t>> elapsed;
  // Receives the tick counted up to so far and the tick now, and answers whether a player stalls.
  // The counter starts at 1, so the advances by 4 and 7 below give 5 and 12.
  ShellHooks().addElapsedTime = [&](uint32_t seen, uint32_t now) {
    elapsed.emplace_back(seen, now);
    return stalled;
  };
  timer_->Advance(4);
  RunInGameFrame();
  // From here the frames count as later ones of the same game: the next reports 5 to 12, while the
  // first, with the flag still false, reported 5 to 5.
  Shell().gameFrameActive = true;
  timer_->Advance(7);
  RunInGameFrame();
  stalled = false;
  RunInGameFrame();
  RunInGameFrame();
  // Both stalled frames ask for the window, but it is released once: the fourth frame finds no
  // window left to release.
  EXPECT_EQ(Only({"openPlayerDropWindow", "releasePlayerDropWindow"}),
            (std::vector<std::string>{"openPlayerDropWindow", "openPlayerDropWindow", "releasePlayerDropWindow"}));
  // The game's first frame counts from itself; each later one every tick since the frame before, though
  // the frame's own clock update has already seen them.
  const std::vector<std::pair<uint32_t, uint32_t>> want = {{5u, 5u}, {5u, 12u}, {12u, 12u}, {12u, 12u}};
  EXPECT_EQ(elapsed, want);
  EXPECT_FALSE(Shell().playerDropWindow);

  // A new game's first frame starts counting again, and so does a clock made anew (a counter gone back).
  Shell().gameFrameActive = false;
  // The counter goes from 12 to 42. As the flag is false, the frame reports 42 to 42 and leaves
  // out the 30 ticks between the games.
  timer_->Advance(30);
  RunInGameFrame();
  Shell().gameFrameActive = true;
  // A last tick ahead of the counter is dropped and counting starts at 42 again, so no span runs
  // backwards.
  Shell().lastLagTick = 5000;
  RunInGameFrame();
  ASSERT_EQ(elapsed.size(), 6u);
  EXPECT_EQ(elapsed[4], std::make_pair(42u, 42u));
  EXPECT_EQ(elapsed[5], std::make_pair(42u, 42u));
}

TEST_F(Frames, AGameOverCodeEndsTheGameInThatFrame) {
  for (bool tutorial : {false, true}) {
    log.clear();
    RecordActions();
    CShellHooks& hooks = ShellHooks();
    bool exists = true;
    int32_t screen = -1;
    hooks.gameExists = [&] { return exists; };
    hooks.gameOverCode = [] { return 2u; };
    hooks.isTutorialScenario = [tutorial] { return tutorial; };
    // From here on gameExists answers false, and the rest of the frame has to cope with a game
    // that went away in its middle.
    hooks.deleteGame = [&] {
      log.push_back("deleteGame");
      exists = false;
    };
    hooks.switchFrontEndScreen = [&](int32_t id) { screen = id; };
    RunInGameFrame();
    const std::vector<std::string> want =
        tutorial ? std::vector<std::string>{"resetMode", "loadFrameImages", "closeAllWindows", "deleteGame", "present"}
                 : std::vector<std::string>{"resetMode", "loadFrameImages", "showGameEnd", "deleteGame", "present"};
    // serviceRequests is in the filter but not in want: once the game is deleted the frame still
    // presents but serves no requests.
    EXPECT_EQ(Only({"resetMode", "loadFrameImages", "showGameEnd", "closeAllWindows", "deleteGame", "present",
                    "serviceRequests"}),
              want);
    // -1 is the starting value, so a standard game has not switched the screen.
    EXPECT_EQ(screen, tutorial ? 1 : -1);
  }
}

TEST_F(Frames, DrawingWaitsForTheStartedGameAndTheWaitingPictureListsThePlayers) {
  RecordActions();
  CShellHooks& hooks = ShellHooks();
  bool started = false;
  std::vector<std::string> lines;
  hooks.gameExists = [] { return true; };
  hooks.gameStarted = [&] { return started; };
  hooks.frontEndShown = [] { return false; };
  hooks.isMultiplayerGame = [] { return true; };
  hooks.sessionPlayerCount = [] { return 2u; };
  // The last member picks the text: true gives MP_OK for Anna, false gives MP_WAITING for Bero.
  hooks.sessionPlayer = [](uint32_t i) {
    return i == 0 ? CSessionPlayerInfo{"Anna", 1000, true} : CSessionPlayerInfo{"Bero", 1001, false};
  };
  hooks.countryShortName = [](uint32_t id) { return id == 1000 ? "FRAN" : "NORM"; };
  hooks.writeOnFrame = [&](const char* font, const char* text, int32_t x, int32_t y) {
    lines.push_back(std::string(font) + " " + text + " " + std::to_string(x) + "," + std::to_string(y));
  };
  // Set by hand. The frames keep drawing the picture while it is set, and the first one that finds
  // the game started deletes it and clears the flag.
  Shell().waitingPicture = true;
  dir.Write("config/text.csv", "MP_OK;Ready;b;c;d;e;f;g;h;i;j;x\r\nMP_WAITING;Waiting;b;c;d;e;f;g;h;i;j;x\r\n");
  TextDatabase().Load(0);

  RunInGameFrame();
  EXPECT_EQ(Only({"drawHandlerChain", "drawWaitingPicture", "deleteWaitingPicture"}),
            (std::vector<std::string>{"drawWaitingPicture"}));
  // Each player's line stands 16 below the one before: 308, then 324.
  EXPECT_EQ(lines, (std::vector<std::string>{"gfx\\fonts\\proformaB12.bmp Anna(FRAN)   -    Ready 512,308",
                                             "gfx\\fonts\\proformaB12.bmp Bero(NORM)   -    Waiting 512,324"}));

  log.clear();
  started = true;
  RunInGameFrame();
  EXPECT_EQ(Only({"drawHandlerChain", "drawConsole", "drawWaitingPicture", "deleteWaitingPicture"}),
            (std::vector<std::string>{"drawHandlerChain", "drawConsole", "deleteWaitingPicture"}));
  EXPECT_FALSE(Shell().waitingPicture);
}

TEST_F(Frames, AnUnwatchedRunPlaysItsEventsButDrawsAndPresentsNothing) {
  const struct {
    bool unwatched;
    std::vector<std::string> calls;
  } cases[] = {
      {false, {"drawHandlerChain", "drawConsole", "present", "serviceRequests"}},
      {true, {"serviceRequests"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unwatched);
    RecordActions();
    CShellHooks& hooks = ShellHooks();
    hooks.gameExists = [] { return true; };
    hooks.gameStarted = [] { return true; };
    hooks.frontEndShown = [] { return false; };
    // The hook gets its own copy, since it stays installed after this pass and its loop variable
    // have ended.
    const bool unwatched = c.unwatched;
    hooks.unwatchedRun = [unwatched] { return unwatched; };
    log.clear();
    ran = tickLoops = 0;
    // cost is 0 in this test, so all three events fit into one frame.
    Post(3);
    RunInGameFrame();
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(tickLoops, 1);
    EXPECT_EQ(Only({"drawHandlerChain", "drawConsole", "present", "serviceRequests"}), c.calls);
  }
}

TEST_F(Frames, TheFrontEndFrameDrainsEverythingAndPingsOnlyFromTheSetupScreens) {
  JoinSession();
  RecordActions();
  int32_t screen = 0;
  ShellHooks().frontEndScreenId = [&] { return screen; };
  // At this cost an in-game frame would run one event; the front-end frame runs all four, as it
  // has no slice to keep to.
  cost = 5;
  Post(4);
  timer_->Advance(200);
  RunFrontEndFrame();
  EXPECT_EQ(ran, 4);
  EXPECT_EQ(tickLoops, 1);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(Only({"pollMouse", "drawFrontEnd", "drawHandlerChain", "present"}),
            (std::vector<std::string>{"pollMouse", "drawFrontEnd", "drawHandlerChain", "present"}));
  // Each pass advances another 200 ticks, so a ping is due on both screens, unlike on screen 0,
  // where the same wait sent none.
  for (int32_t setup : {6, 7}) {
    screen = setup;
    timer_->Advance(200);
    RunFrontEndFrame();
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"269:3", "269:3"}));
}

}  // namespace frames_test
}  // namespace

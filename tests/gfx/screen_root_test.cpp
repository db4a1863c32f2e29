/*
 * Checks how the screen root passes events on, draws its layers, owns its windows and answers
 * point queries, by comparing the order of calls with a written-out list. The fixture builds
 * display, settings, clock, handler chain, coverage table and frames, puts recording fakes into
 * the hook tables, and makes the root last. A test switches fakes by name through two maps, calls
 * the root, and compares the shared log, so it has to clear the log before each call it judges.
 * TearDown destroys the root while everything it was built on still stands.
 */
#include "gfx/screen_root.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/shell_hooks.h"
#include "app/shell_slots.h"
#include "app/static_fonts.h"
#include "core/object_id.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "events/chat_event.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "events/input_event.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/handler_chain.h"
#include "gfx/handler_group.h"
#include "gfx/input_listener.h"
#include "gfx/input_translator.h"
#include "gfx/palette.h"
#include "gfx/screen_root_hooks.h"
#include "gfx/window.h"
#include "gfx_support.h"
#include "platform/timer.h"
#include "support/sample_world.h"

namespace {
namespace screen_root_test {

namespace {

using Log = std::vector<std::string>;

// A window or drawable that records "name" when offered an event and "name:layer" when drawn.
template <class Base>
class Logged : public Base {
public:
  // The log is held by reference and must outlive the object. The base is default-constructed, so
  // a logged window has no place or size until Create is called on it.
  Logged(std::string name, Log& log, int answer = 0) : answer(answer), name_(std::move(name)), log_(log) {}
  int HandleEvent(CQZEvent&) override {
    log_.push_back(name_);
    return answer;
  }
  int32_t Draw(int32_t layer) override {
    log_.push_back(name_ + ":" + std::to_string(layer));
    return 0;
  }
  // Public so that a test can change the answer after the object has been handed to the root.
  int answer;

protected:
  const std::string& Name() const { return name_; }

private:
  std::string name_;
  Log& log_;
};

// The window also shows its name as its rollover text.
class LoggedWindow : public Logged<CWindow> {
public:
  using Logged::Logged;
  // The pointer leads into the window's own name, so it is good only while the window lives.
  const char* RolloverText(const CPoint&) override { return Name().c_str(); }
};

// The same for buttons and the search panel.
using LoggedDrawable = Logged<CDrawable>;

// Listeners stay the property of the test, which keeps them on its stack and gives the root plain
// pointers.
class LoggedListener : public CInputListener {
public:
  LoggedListener(std::string name, Log& log, int answer) : answer(answer), name_(std::move(name)), log_(log) {}
  int OnEvent(CQZEvent&) override {
    log_.push_back(name_);
    return answer;
  }
  int answer;

private:
  std::string name_;
  Log& log_;
};

// The root on a 1024 x 768 frame of the sample world with its chain, the coverage table and the frame
// sets; every other subsystem is a recording fake whose answer a test sets by name.
class ScreenRoot : public DisplayTest {
protected:
  // The chain has to exist before the root, which enters itself there. The fakes go in before it
  // too, so that hooks called during construction already reach the recording versions.
  void SetUp() override {
    CopySampleWorld(dir);
    ASSERT_TRUE(StartDisplay(0x07E0, 1024, 768));
    TextDatabase().Load(0);
    SettingsSlot() = std::make_unique<CSettings>();
    ASSERT_TRUE(CreateGameClock(15, std::make_unique<NullTimer>()));
    g_handlerChain = new CHandlerChain;
    CreateCoverageTable();
    BuildFrame(16);
    InputState() = CInputState{};
    FakeEverything();
    root = std::make_unique<CScreenRoot>();
  }
  // Resetting the root takes its entries out of the chain, so it must happen before the chain is
  // deleted.
  void TearDown() override {
    root.reset();
    delete g_handlerChain;
    g_handlerChain = nullptr;
    FreeFrames();
    DestroyCoverageTable();
    DestroyGameClock();
    SettingsSlot().reset();
    // The hook tables are global and their lambdas capture this fixture. Putting back default
    // tables keeps the next test from calling into a destroyed object.
    ScreenRootHooks() = CScreenRootHooks{};
    EventHooks() = CEventHooks{};
    ShellHooks() = CShellHooks{};
    InputState() = CInputState{};
    // The chat test leaves events waiting, and the scheduler is shared, so they would otherwise
    // reach the next test.
    GetScheduler().Clear();
    TextDatabase().Load(0);
    DisplayTest::TearDown();
  }

  // The answer is looked up when the handler is called, not when it is made, so tests can change
  // it after SetUp. A name without an entry answers 0, which lets the event travel on.
  CScreenRootHooks::Handler Handler(const std::string& name) {
    return [this, name](CQZEvent&) {
      log.push_back(name);
      return answers[name];
    };
  }
  // Also read at call time, with a missing name counting as false. Hence flags.clear() turns off
  // the running game and the main interface as well, and tests put back what they need.
  CScreenRootHooks::Flag Flag(const std::string& name) {
    return [this, name] { return flags[name]; };
  }

  // In a running game with a main interface, a search panel and a console; nothing open.
  void FakeEverything() {
    CScreenRootHooks& h = ScreenRootHooks();
    h.makeSearchPanel = [this] { return std::make_unique<LoggedDrawable>("searchPanel", log); };
    // Logged as "search", while the panel object itself is named "searchPanel". The expected logs
    // hold just the former, which shows that input and drawing go through these hooks and not
    // through the panel's own methods.
    h.searchPanelInput = [this](CDrawable&, CQZEvent&) {
      log.push_back("search");
      return answers["search"];
    };
    h.drawSearchPanel = [this](CDrawable&) { log.push_back("search:draw"); };
    h.mainInterfaceExists = Flag("mainInterface");
    h.dialogOpen = Flag("dialogOpen");
    h.dialogInput = Handler("dialog");
    h.keysAndMouse = Handler("keysAndMouse");
    h.chatEntryOpen = Flag("chatOpen");
    h.chatEntryInput = Handler("chat");
    h.chatLineFinished = Flag("chatFinished");
    h.chatText = [] { return std::string("well met"); };
    h.deleteChatEntry = [this] { log.push_back("deleteChat"); };
    h.messageLogInput = Handler("messageLog");
    h.drawMessageLog = [this](int32_t layer) { log.push_back("messageLog:" + std::to_string(layer)); };
    // Text and both numbers are joined into one string, so a single comparison covers all three
    // arguments. They go to their own list because the order of handler calls is judged
    // separately.
    h.addMessageLogEntry = [this](const char* text, int32_t a, int32_t b) {
      entries.push_back(std::string(text) + "|" + std::to_string(a) + "|" + std::to_string(b));
    };
    h.restoreMessageLogVisibility = [this] { log.push_back("restoreLog"); };
    h.minimapInput = Handler("minimap");
    h.mapViewInput = Handler("mapView");
    h.reportOpen = Flag("report");
    h.hintPictureUp = Flag("hint");
    h.drawHintPicture = [this] { log.push_back("hint:draw"); };

    CEventHooks& e = EventHooks();
    e.isGameRunning = Flag("running");
    e.consoleInput = Handler("console");
    // "menu" is used in both maps: the flag says that the menu is open, the answer is what its
    // handler returns.
    e.inGameMenuOpen = Flag("menu");
    e.inGameMenu = Handler("menu");
    e.frontEndUpdate = Handler("frontEnd");
    ShellHooks().frontEndShown = Flag("frontEndShown");
    flags["running"] = true;
    flags["mainInterface"] = true;
  }

  // The root takes ownership, so the test must not delete the window unless it removes it first.
  void AddLoggedWindow(const std::string& name, int answer = 0) {
    root->AddWindow(new LoggedWindow(name, log, answer));
  }

  // The event carries the key alone. Whether Ctrl is held is read from InputState(), which a test
  // sets beforehand.
  static std::unique_ptr<CInputEvent> Key(uint32_t key) {
    auto event = std::make_unique<CInputEvent>(_CQZEVT_KEYUP_, BroadcastObjectId);
    event->GetData().key = key;
    return event;
  }
  static std::unique_ptr<CInputEvent> Click() {
    return std::make_unique<CInputEvent>(_CQZEVT_MOUSELBDOWN_, BroadcastObjectId);
  }

  // Declared before the log, it would be destroyed after it, although its windows hold references
  // to the log. TearDown therefore resets it by hand.
  std::unique_ptr<CScreenRoot> root;
  Log log;
  Log entries;
  std::map<std::string, int> answers;
  std::map<std::string, bool> flags;
};

}  // namespace

TEST_F(ScreenRoot, MadeWithItsChainEntriesPicturesAndCursors) {
  std::vector<std::pair<int32_t, uint32_t>> entries;
  // Collects just the entries that belong to the root, in chain order, as pairs of priority and
  // data word. The data words 0, 4 and 2 match the layer numbers that DrawsItsLayers passes to
  // Draw.
  for (auto* node = g_handlerChain->GetHeadNode(); node; node = node->next)
    if (node->element.handler == root.get()) entries.push_back({node->element.priority, node->element.dataWord});
  EXPECT_EQ(entries, (std::vector<std::pair<int32_t, uint32_t>>{{1000, 0}, {2200, 4}, {2500, 2}}));
  EXPECT_EQ(root->GetInactiveCursor(), 1);
  EXPECT_EQ(root->GetActiveCursor(), 2);
  EXPECT_EQ(CDisplayManager::GetCursorCount(), 3);
  EXPECT_EQ(CDisplayManager::GetCursorPicture(1)->GetName(), CScreenRoot::InactiveCursorFile);
  EXPECT_EQ(CDisplayManager::GetCursorPicture(2)->GetName(), CDisplayManager::ActiveCursorFile);
  EXPECT_EQ(root->shown, 1);
  EXPECT_EQ(root->GetPalette(), GetPalette("topblob.act"));
  // The middle picture makes up what the other two leave: with the places checked in
  // DrawsItsLayers that is 50 + 590 + 128 = 768.
  EXPECT_EQ(root->GetTop()->GetHeight() + root->GetMiddle()->GetHeight() + root->GetBottom()->GetHeight(), 768);
  EXPECT_EQ(root->GetTop()->GetWidth(), 244);
  EXPECT_NE(root->GetSearchPanel(), nullptr);
  ASSERT_EQ(GetCoverageTable()->GetRow(0)->size(), 1u) << "the table is reset";

  // The kind is not the cursor's number: kind 1 selects the inactive cursor, number 1, and kind 0
  // the active one, number 2.
  root->SetCursorKind(1);
  EXPECT_EQ(CDisplayManager::GetCurrentCursor(), 1);
  root->SetCursorKind(0);
  EXPECT_EQ(CDisplayManager::GetCurrentCursor(), 2);

  // Windows are deleted with the root; listeners are not.
  Log windowLog;
  root->AddWindow(new LoggedWindow("w", windowLog));
  LoggedListener listener("l", windowLog, 0);
  root->AddKeyListener(&listener);
  // Reset here and not left to TearDown, because the window writes to a log local to this test.
  // The listener is on the stack, so a root that deleted it would crash at this point.
  root.reset();
  EXPECT_EQ(g_handlerChain->Count(), 0u);
  EXPECT_EQ(CDisplayManager::GetCursorCount(), 0);
}

// Speeds run from 0 to 7. At either end the key is still taken with 3, but the speed stays and no
// message is logged.
TEST_F(ScreenRoot, CtrlPlusAndMinusChangeTheGameSpeed) {
  const struct {
    uint32_t key;
    uint32_t speed;
    bool client;
    uint32_t want;
    const char* entry;
  } cases[] = {
      {'+', 3, false, 4, "Game speed: brisk|-1|-1"},
      {'+', 6, false, 7, "Game speed: fastest|-1|-1"},
      {'+', 7, false, 7, nullptr},
      {'-', 1, false, 0, "Game speed: slowest|-1|-1"},
      {'-', 0, false, 0, nullptr},
      {'+', 3, true, 3, nullptr},  // a client does not set the speed
  };
  InputState().ctrlDown = true;
  for (const auto& c : cases) {
    // Setting and clock both start from the row's speed, because a key press has to change the two
    // together and both are checked below.
    GetSettings()->record.gameSpeed = c.speed;
    GetGameClock()->SetGameSpeed(c.speed);
    EventHooks().sessionExists = [] { return true; };
    // A session exists and this side is not its host in every row, so this flag alone decides
    // whether the row plays as a client. The value is copied into the lambda, which outlives the
    // loop variable.
    EventHooks().sessionActive = [client = c.client] { return client; };
    EventHooks().sessionIsHost = [] { return false; };
    entries.clear();
    log.clear();
    EXPECT_EQ(root->HandleKeysAndMouse(*Key(c.key)), 3);
    EXPECT_EQ(GetSettings()->record.gameSpeed, c.want);
    EXPECT_EQ(GetGameClock()->GetTicksPerDay(), CGameClock::TicksPerDayBySpeed[c.want]);
    EXPECT_EQ(entries, c.entry ? Log{c.entry} : Log{}) << c.key << c.speed;
    // The speed keys are handled after the console and the search panel but before the dialog, so
    // either of those two could take the key first.
    EXPECT_EQ(log, (Log{"console", "search"})) << "only what comes before the keys";
  }
  // Without Ctrl the key goes its usual way.
  InputState().ctrlDown = false;
  log.clear();
  root->HandleKeysAndMouse(*Key('+'));
  EXPECT_EQ(GetSettings()->record.gameSpeed, 3u);
  // Reaching the map view, the last stop of the round, shows that nobody took the key.
  EXPECT_EQ(log.back(), "mapView");
}

// The rows show what each state removes. An open chat entry silences the search panel and is asked
// after the general keys. A dialog drops message log and minimap. The report also drops console,
// chat entry and buttons. The menu ends the round after itself, and the front end asks listeners
// before windows.
TEST_F(ScreenRoot, KeysAndMouseGoRoundInOrder) {
  AddLoggedWindow("window");
  root->AddButton(new LoggedDrawable("button", log));
  LoggedListener first("listener1", log, 0), second("listener2", log, 0);
  root->AddKeyListener(&first);
  root->AddKeyListener(&second);

  const struct {
    const char* what;
    std::vector<std::string> setFlags;
    Log want;
    int answer;
  } cases[] = {
      {"in the game",
       {},
       {"console", "search", "dialog", "keysAndMouse", "window", "messageLog", "button", "minimap", "listener1",
        "listener2", "mapView"},
       0},
      {"a chat entry open",
       {"chatOpen"},
       {"console", "dialog", "keysAndMouse", "chat", "window", "messageLog", "button", "minimap", "listener1",
        "listener2", "mapView"},
       0},
      {"a dialog open",
       {"dialogOpen"},
       {"console", "search", "dialog", "keysAndMouse", "window", "button", "listener1", "listener2", "mapView"},
       0},
      {"the report open",
       {"report", "chatOpen"},
       {"dialog", "keysAndMouse", "window", "listener1", "listener2", "mapView"},
       0},
      {"the menu open", {"menu"}, {"console", "menu"}, 0},
      {"the front end", {"frontEndShown"}, {"console", "listener1", "listener2", "window", "frontEnd"}, 0},
  };
  for (const auto& c : cases) {
    // Each row starts from cleared flags, so that nothing a former row opened is still open.
    flags.clear();
    flags["mainInterface"] = true;
    for (const std::string& f : c.setFlags) flags[f] = true;
    // No game runs while the front end shows.
    flags["running"] = !flags["frontEndShown"];
    log.clear();
    EXPECT_EQ(root->HandleKeysAndMouse(*Click()), c.answer) << c.what;
    EXPECT_EQ(log, c.want) << c.what;
  }

  // A taker ends the round: the window's answer 3 (through its group), then the console's 2.
  flags.clear();
  flags["running"] = true;
  flags["mainInterface"] = true;
  // A window's answer lives in the object and not in the answers map, so it has to be fetched from
  // the list. It is the one window there, which makes the tail node the right one.
  dynamic_cast<LoggedWindow*>(root->GetWindows().GetTailNode()->element)->answer = 3;
  log.clear();
  EXPECT_EQ(root->HandleKeysAndMouse(*Click()), 3);
  EXPECT_EQ(log, (Log{"console", "search", "dialog", "keysAndMouse", "window"}));
  dynamic_cast<LoggedWindow*>(root->GetWindows().GetTailNode()->element)->answer = 0;

  flags["menu"] = true;
  answers["console"] = 2;
  log.clear();
  EXPECT_EQ(root->HandleKeysAndMouse(*Click()), 2);
  EXPECT_EQ(log, (Log{"console"})) << "a console answer skips the menu and everything after";
  answers.clear();
  flags["menu"] = false;

  // Listeners answering 1, 2 and 3: each is asked, 3 ends it and hides the event from the map view.
  LoggedListener third("listener3", log, 3);
  // Answers 1 and 2 let the next listener be asked, while 3 stops the round. The third is added
  // last and so is asked last.
  first.answer = 1;
  second.answer = 2;
  root->AddKeyListener(&third);
  log.clear();
  EXPECT_EQ(root->HandleKeysAndMouse(*Click()), 3);
  EXPECT_EQ(Log(log.end() - 3, log.end()), (Log{"listener1", "listener2", "listener3"}));
  // A non-zero last answer is the answer too.
  root->RemoveKeyListener(&third);
  log.clear();
  // The later listener's 2 replaces the first one's 1 as the result, and the log ends with that
  // listener because the map view is not asked.
  EXPECT_EQ(root->HandleKeysAndMouse(*Click()), 2);
  EXPECT_EQ(log.back(), "listener2");
}

// Broadcasts enter through HandleEvent and take a shorter way than keys and mouse: console, search
// panel and minimap are not asked. Windows come before the chat entry here too. Without a main
// interface the dialog is passed over, and under an open report its answer is dropped, so 3
// becomes 0.
TEST_F(ScreenRoot, BroadcastsGoRoundInOrder) {
  AddLoggedWindow("window");
  root->AddButton(new LoggedDrawable("button", log));
  CSimpleEvent tick(_CQZEVT_TIMER_TICK_LOOP_, BroadcastObjectId);
  const struct {
    const char* what;
    std::vector<std::string> setFlags;
    std::map<std::string, int> answerWith;
    Log want;
    int answer;
  } cases[] = {
      {"in the game", {"mainInterface"}, {}, {"dialog", "window", "messageLog", "button"}, 0},
      {"no main interface", {}, {}, {"window", "messageLog", "button"}, 0},
      {"a dialog takes it", {"mainInterface"}, {{"dialog", 3}}, {"dialog"}, 3},
      {"a chat entry", {"mainInterface", "chatOpen"}, {{"chat", 3}}, {"dialog", "window", "chat"}, 3},
      {"the report open", {"mainInterface", "report"}, {{"dialog", 3}}, {"dialog"}, 0},
      {"the front end", {"frontEndShown"}, {}, {"frontEnd", "window"}, 0},
  };
  for (const auto& c : cases) {
    flags.clear();
    for (const std::string& f : c.setFlags) flags[f] = true;
    flags["running"] = !flags["frontEndShown"];
    // Replaces the whole map, so an answer from the row before cannot linger.
    answers = c.answerWith;
    log.clear();
    EXPECT_EQ(root->HandleEvent(tick), c.answer) << c.what;
    EXPECT_EQ(log, c.want) << c.what;
  }
}

TEST_F(ScreenRoot, AFinishedChatLineGoesToEveryPlayingPeer) {
  // Each peer has a number, a country, a mark for the local player and a mark for playing. Number
  // 2 with country 1001 is local, numbers 0 and 5 are playing elsewhere, and number 3 is not
  // playing and must get nothing.
  ScreenRootHooks().sessionPlayers = [] {
    return std::vector<CChatPeer>{
        {0, 1010, false, true}, {2, 1001, true, true}, {3, 1020, false, false}, {5, 1030, false, true}};
  };
  flags["chatOpen"] = true;
  answers["chat"] = 3;
  answers["dialog"] = 0;

  // An unfinished line: the entry's answer, nothing sent.
  EXPECT_EQ(root->HandleKeysAndMouse(*Key('a')), 3);
  EXPECT_EQ(GetScheduler().QueueCount(), 0u);

  // Closed without a line: deleted, 3.
  answers["chat"] = 1;
  log.clear();
  // The entry's own answer of 1 means closed here. The root turns it into 3, so its caller sees
  // the key as taken.
  EXPECT_EQ(root->HandleKeysAndMouse(*Key(14)), 3);
  EXPECT_EQ(Log(log.end() - 2, log.end()), (Log{"chat", "deleteChat"}));

  answers["chat"] = 3;
  flags["chatFinished"] = true;
  log.clear();
  EXPECT_EQ(root->HandleKeysAndMouse(*Key('\r')), 3);
  EXPECT_EQ(Log(log.end() - 3, log.end()), (Log{"chat", "restoreLog", "deleteChat"}));
  // One run here for the local country, one sent only for each other playing peer; every copy carries
  // the sender's number.
  ASSERT_EQ(GetScheduler().QueueCount(), 1u);
  // Peeking leaves the event in the queue, so the counts stay valid for the checks that follow.
  const auto* queued = dynamic_cast<const CChatEvent*>(GetScheduler().PeekNext());
  ASSERT_NE(queued, nullptr);
  EXPECT_EQ(queued->GetHeader().target, CObjectId(ObjectKind::Country, 1001));
  EXPECT_EQ(queued->GetData().value, 2u);
  EXPECT_STREQ(queued->GetText(), "well met");
  // Two copies, for peers 0 and 5; the local player's run is the queued one above.
  EXPECT_EQ(GetScheduler().NetworkOutCount(), 2u);
}

TEST_F(ScreenRoot, DrawsItsLayers) {
  AddLoggedWindow("older");
  AddLoggedWindow("newer");
  root->AddButton(new LoggedDrawable("button", log));
  // Windows are drawn newest first. A hint picture replaces the windows and the search panel on
  // their layer. While the front end shows, windows are drawn on layer 0 as well as on 2, and with
  // neither game nor front end nothing is drawn.
  const struct {
    const char* what;
    std::vector<std::string> setFlags;
    int32_t layer;
    Log want;
  } cases[] = {
      {"column", {"running"}, 0, {"messageLog:0"}},
      {"buttons", {"running"}, 4, {"button:4"}},
      {"windows", {"running"}, 2, {"newer:2", "older:2", "search:draw"}},
      {"hint", {"running", "hint"}, 2, {"hint:draw"}},
      {"front end", {"frontEndShown"}, 2, {"newer:2", "older:2"}},
      {"front end, column layer", {"frontEndShown"}, 0, {"newer:0", "older:0"}},
      {"no game", {}, 2, {}},
  };
  for (const auto& c : cases) {
    flags.clear();
    for (const std::string& f : c.setFlags) flags[f] = true;
    log.clear();
    GetCoverageTable()->GetRow(5)->clear();
    EXPECT_EQ(root->Draw(c.layer), 0);
    EXPECT_EQ(log, c.want) << c.what;
  }
  // The column's three pictures one below the other at x 0.
  flags["running"] = true;
  // With the frame at 0, a non-zero pixel afterwards must come from this Draw.
  CDisplayManager::GetFrameImage()->Fill(0);
  root->Draw(0);
  EXPECT_EQ(root->GetMiddle()->GetY(), 50);
  EXPECT_EQ(root->GetBottom()->GetY(), 640);
  // Point (10, 700) lies in the bottom picture, which starts at row 640. Column 300 lies right of
  // the column, which is 244 wide.
  EXPECT_NE(PixelOf(*CDisplayManager::GetFrameImage(), 10, 700), 0);
  EXPECT_EQ(PixelOf(*CDisplayManager::GetFrameImage(), 300, 700), 0);

  // A multiplayer game waiting for its players says so in white over the map, centred right of the column.
  const auto whiteInWaitingLine = [] {
    // Counts full-white pixels in rows 58 to 73 right of the column, so the column's own pictures
    // cannot add to the count.
    CDrawImage& frame = *CDisplayManager::GetFrameImage();
    int white = 0;
    for (int y = 58; y < 74; ++y)
      for (int x = 244; x < 1024; ++x) white += PixelOf(frame, x, y) == 0xFFFF;
    return white;
  };
  FillFontSlots();
  // The registry must exist before a font is loaded into it, and the font must be loaded before
  // the waiting line can be drawn.
  CallHook(ShellHooks().createFontRegistry);
  ShellHooks().loadStaticFont(kStaticFonts[1]);
  ShellHooks().isMultiplayerGame = [] { return true; };
  ShellHooks().gameExists = [] { return true; };
  CDisplayManager::GetFrameImage()->Fill(0);
  root->Draw(0);
  EXPECT_GT(whiteInWaitingLine(), 0);
  // Nothing but this hook changes between the two draws, so the missing text is due to the started
  // game.
  ShellHooks().gameStarted = [] { return true; };
  CDisplayManager::GetFrameImage()->Fill(0);
  root->Draw(0);
  EXPECT_EQ(whiteInWaitingLine(), 0);
  // Goes through a hook, so it has to run before TearDown puts back the default hook tables.
  CallHook(ShellHooks().deleteFontRegistry);
}

TEST_F(ScreenRoot, WindowsPointsAndTooltips) {
  // Two windows, the newer over the older at (150, 150); drawn through the root's window pass.
  CPoint at{100, 100};
  auto* older = new CWindow(&at, 96, 96, 16);
  root->AddWindow(older);
  at = {150, 150};
  auto* newer = new LoggedWindow("newer", log);
  // A logged window is built without arguments for its base, so place and size are given here; the
  // plain window above takes them in its constructor.
  newer->Create(&at, 96, 96, 16);
  root->AddWindow(newer);
  flags["running"] = true;
  // The point queries below rely on what this pass leaves in the coverage table. All points lie
  // outside the newer window, whose Draw merely logs, so they test the older one.
  root->Draw(2);

  const struct {
    int x, y;
    bool covered;
  } points[] = {
      {-1, 5, false},   {1024, 5, false},  {5, 768, false},   {5, -1, false},  // off the screen
      {99, 120, false}, {100, 120, false},  // the uncovered span ends at 2 x 100, both ends included
      {101, 120, true}, {195, 120, true},  {196, 120, false}, {120, 100, true}, {50, 50, false},
  };
  // The older window covers columns 100 to 195, since 100 + 96 = 196 is the first one beyond it.
  // Its left column still counts as uncovered, because the span before it includes its end.
  for (const auto& p : points) EXPECT_EQ(root->IsPointCovered(p.x, p.y), p.covered) << p.x << "," << p.y;

  // (160, 160) lies in both windows, and the newer one on top gives the text. (110, 110) lies in
  // the older one alone.
  EXPECT_STREQ(root->WindowRolloverText({160, 160}), "newer");
  EXPECT_EQ(root->WindowRolloverText({110, 110}), nullptr) << "the older window has none";
  EXPECT_EQ(root->WindowRolloverText({10, 10}), nullptr);
  EXPECT_EQ(root->WindowSecondRolloverText({160, 160}), nullptr);

  // A window put at the back is offered events last; one removed is not deleted.
  root->AddWindowAtBack(new LoggedWindow("back", log));
  log.clear();
  CSimpleEvent tick(_CQZEVT_TIMER_TICK_LOOP_, BroadcastObjectId);
  root->GetWindows().HandleEvent(tick);
  // The older window is offered the event between these two, but a plain window records nothing.
  EXPECT_EQ(log, (Log{"newer", "back"}));
  // Removal gives the window back to the caller, who then has to delete it.
  root->RemoveWindow(older);
  EXPECT_EQ(root->GetWindows().Count(), 2u);
  delete older;
  root->CloseAllWindows();
  EXPECT_EQ(root->GetWindows().Count(), 0u);
}

TEST_F(ScreenRoot, ButtonIdAtFindsTheOldestButtonHit) {
  // Hands each control to the root, which searches them in the order they were added.
  const auto button = [&](uint32_t id, int x, int y) {
    auto* control = new CControl("gfx\\interface\\btn_pil_up.bmp", id, char(-1));
    control->SetPosition(x, y);
    root->AddButton(control);
    return control;
  };
  button(7, 10, 700);
  button(9, 40, 700);
  button(11, 40, 700);  // under the one before
  // The result is the button's id, not its index. At (45, 705) buttons 9 and 11 both match and the
  // one added first wins; a point that hits none gives -1.
  EXPECT_EQ(root->ButtonIdAt(15, 705), 7);
  EXPECT_EQ(root->ButtonIdAt(45, 705), 9);
  EXPECT_EQ(root->ButtonIdAt(300, 300), -1);
  EXPECT_EQ(root->ButtonIdAt(-5, 705), -1);
}

}  // namespace screen_root_test
}  // namespace

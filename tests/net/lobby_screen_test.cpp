// The online lobby screen against the fake name and channel servers over the loopback: the channels, the
// players, chat and games it lists, hosting and joining through it, and its teardown while its worker
// threads are still busy.

#include "net/lobby_screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/version.h"
#include "core/text_format.h"
#include "core/text_helpers.h"
#include "events/game_clock.h"
#include "events/simple_event.h"
#include "network_screens.h"
#include "gfx/control.h"
#include "gfx/drop_down_list.h"
#include "gfx/handler_chain.h"
#include "gfx/handler_group.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "gfx/text_entry.h"
#include "gfx/text_widgets.h"
#include "gfx/text_windows.h"
#include "gfx/window.h"
#include "net/connection_screens.h"
#include "net/lobby/Bsocket.h"
#include "net/lobby/ClientLobby.h"
#include "net/lobby/PThread.h"
#include "net/lobby/rpc_message.h"
#include "net/net_session.h"
#include "net/network.h"
#include "net/setup_screens.h"
#include "platform/session_transport.h"
#include "platform/timer.h"
#include "support/fake_channel_server.h"
#include "support/fake_name_server.h"

namespace {
namespace lobby_screen_test {

namespace {

using Fake = FakeChannelServer;
using Clock = std::chrono::steady_clock;

std::string T(const char* key) { return TextDatabase().GetText(key); }

// The signature orders the arguments on the wire, here address, name, id, although integers and
// texts are passed in separate lists.
std::string Entered(uint32_t id, const std::string& name, const std::string& address = "127.0.0.1") {
  return Fake::Message(RpcUserEntered, "tti", {id}, {address, name});
}
// The host is given by the user id from Entered, so a game needs a user with that id to have a
// host name and address. The first text is filled with a dummy because the screen takes the
// address from the user's entry instead.
std::string Game(uint32_t host, uint32_t game, const std::string& name, const std::string& version) {
  return Fake::Message(RpcGameAdded, "iitttit", {host, game, 4}, {"ignored", name, version, version});
}

// Runs the real screen, its worker threads and its transport against two fake servers in the same
// process. A test drives frames by hand through Send, Frame and Until, and what the workers bring
// in is awaited with Until before it is checked. A test that opens the screen several times calls
// FrontEnd().Reset() between rounds, which ends the life of any screen reference it still holds.
class LobbyScreenTest : public NetworkScreenTest {
protected:
  LobbyScreenTest() {
    SetNetTimeout(300);
    SetNetTrace(false);
    FillSetupScreenSlots();
    FillLobbyScreenSlot();
    GetSettings()->SetPlayerName("Ann");
    // The screen looks for the name server at the address in the shell state, so host and port
    // must be set before a test opens it.
    CopyString("127.0.0.1", Shell().lobbyHost);
    Shell().lobbyPort = names.Port();
    names.SetChannels({"Alpha", "Beta"});
    names.Delay(100);
    names.SetAnswer("Alpha", {0, "127.0.0.1", uint32_t(fake.Port())});
    names.SetAnswer("Beta", {0, "127.0.0.1", uint32_t(fake.Port())});
    // Replaces the screens' pauses: search pauses are only counted and take no time, while a
    // status pause really sleeps 150 ms so that the name server, delayed by 100, can answer within
    // the first one.
    CAddressScreen::Sleep() = [this](int32_t ms) {
      if (ms == CLobbyScreen::SearchPauseMs) ++enumerationPauses;
      if (ms == CLobbyScreen::StatusPauseMs) std::this_thread::sleep_for(std::chrono::milliseconds(150));
    };
    // The waits are shared by all screens, so the old ones are kept for the destructor before the
    // short ones go in.
    savedWaits = CLobbyScreen::Timeouts();
    CLobbyScreen::Timeouts() = {600, 1500};
  }
  ~LobbyScreenTest() override {
    // The screen has to go first, since its teardown is what ends the workers. Some may outlast
    // its waits, so the counts are checked only after WaitForWorkers, and the shared waits and
    // shell state are put back last.
    CFrontEnd::Instance().Reset();
    WaitForWorkers();
    EXPECT_EQ(CLobbyScreen::RunningWorkers(), 0);
    EXPECT_EQ(PThread::LiveCount(), 0) << "no thread object outlives the screen's workers";
    CLobbyScreen::Timeouts() = savedWaits;
    DestroyIdentityRegistry();
    Shell() = CShellState();
  }

  // A worker left running past the screen's waits ends on its own, within the network's time-outs.
  static void WaitForWorkers() {
    // Running out of the five seconds is not reported here; the callers check the counts
    // afterwards.
    const auto end = Clock::now() + std::chrono::seconds(5);
    while ((CLobbyScreen::RunningWorkers() > 0 || PThread::LiveCount() > 0) && Clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  static CFrontEnd& FrontEnd() { return CFrontEnd::Instance(); }
  // Null when another kind of screen is showing, which tests use after a switch.
  CLobbyScreen* Screen() { return dynamic_cast<CLobbyScreen*>(FrontEnd().GetScreen()); }

  // Draws before delivering the event, so every event meets a screen that has been drawn at least
  // once.
  static uint32_t Send(CQZEvent& event) {
    FrontEnd().Draw(0);
    return FrontEnd().Update(event);
  }
  static void Frame() { Send(*Mouse(_CQZEVT_MOUSEMOVE_, 0, 0)); }
  // Frames until the condition holds (at most three seconds).
  static bool Until(const std::function<bool()>& condition) {
    // The condition is tested before the clock, so one that already holds runs no frame, and one
    // that comes true during the last frame still counts.
    const auto end = Clock::now() + std::chrono::seconds(3);
    while (!condition()) {
      if (Clock::now() > end) return false;
      Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }
  // Only the release's result is returned; the press's is dropped.
  static uint32_t ClickAt(int32_t x, int32_t y) {
    Send(*Mouse(_CQZEVT_MOUSELBDOWN_, x, y));
    return Send(*Mouse(_CQZEVT_MOUSELBUP_, x, y));
  }
  static uint32_t ClickOn(const CGraphicElement& element) { return ClickAt(element.GetX() + 8, element.GetY() + 8); }

  // The texts and colours of a list's rows.
  static std::vector<std::string> Rows(const CScrollList* list) {
    // A null list gives no rows, which covers lists that exist only inside a channel. Elements of
    // other types are skipped, so an index here need not match the node's place in the list,
    // whereas Colours takes every node.
    std::vector<std::string> rows;
    for (auto* node = list ? list->GetHeadNode() : nullptr; node; node = node->next) {
      if (auto* line = dynamic_cast<CTextLine*>(node->element))
        rows.push_back(line->GetFullText());
      else if (auto* entry = dynamic_cast<CLobbyGameEntry*>(node->element))
        rows.push_back(entry->GetDisplayText());
    }
    return rows;
  }
  static std::vector<uint16_t> Colours(const CScrollList* list) {
    std::vector<uint16_t> colours;
    for (auto* node = list ? list->GetHeadNode() : nullptr; node; node = node->next)
      colours.push_back(node->element->colour);
    return colours;
  }
  static bool Has(const CScrollList* list, const std::string& text) {
    for (const std::string& row : Rows(list))
      if (row == text) return true;
    return false;
  }
  static size_t Boxes() { return GetScreenRoot()->GetWindows().Count(); }

  // The screen opened from the connection type screen's lobby button, past its input lock, its channels
  // listed.
  CLobbyScreen& Open() {
    // Each screen ignores input for its first InputLock frames, so the lock is sat out twice: once
    // before the key that opens the lobby and once in the lobby itself. The extra frame at the end
    // lets the screen act on what the finished workers left.
    FrontEnd().SwitchScreen(3);
    for (uint32_t i = 0; i < CFrontEndScreen::InputLock; ++i) Frame();
    Send(*Key('e'));
    CLobbyScreen* screen = Screen();
    EXPECT_NE(screen, nullptr);
    for (uint32_t i = 0; i < CFrontEndScreen::InputLock; ++i) Frame();
    EXPECT_TRUE(Until([screen] { return !screen->WorkersRunning(); }));
    Frame();
    return *screen;
  }
  // The channel chosen in the dropdown, the change over.
  void Choose(CLobbyScreen& screen, const std::string& name) {
    // Opens the dropdown, draws so that the rows have their positions, and clicks the row with the
    // name. The loop stops after the click because choosing closes the dropdown and may change its
    // list. A name that is not listed is not clicked and raises no failure here, so callers must
    // pass a listed one.
    CDropDownList& dropdown = *screen.GetChannelDropdown();
    ClickOn(*dropdown.GetOpenButton());
    ASSERT_FALSE(dropdown.IsClosed());
    FrontEnd().Draw(0);
    for (auto* node = dropdown.GetList()->GetHeadNode(); node; node = node->next)
      if (static_cast<CTextLine*>(node->element)->GetFullText() == name) {
        ClickAt(node->element->x + 2, node->element->y + 2);
        break;
      }
    EXPECT_TRUE(Until([&screen] { return !screen.WorkersRunning(); }));
    Frame();
  }
  // In channel Alpha as "Ann" with the welcome's users and games; the fake's requests waited for.
  CLobbyScreen& InAlpha(std::vector<std::string> welcome = {}) {
    // The welcome must be set before the channel is chosen, as the fake sends it on connecting.
    // The 7 becomes the player's own id, which places "Ann" after users with lower ids.
    fake.SetWelcome(7, std::move(welcome));
    CLobbyScreen& screen = Open();
    Choose(screen, "Alpha");
    // The two requests are the entering itself and the chat line that announces the player. HOST
    // coming on shows that the channel has accepted the player.
    EXPECT_TRUE(fake.WaitRequests(2));
    EXPECT_TRUE(Until([&screen] { return screen.GetHostButton()->disabled == 0; }));
    Frame();
    return screen;
  }
  // Returns copies in order of arrival, so back() is the latest request of that id.
  std::vector<Fake::Request> RequestsOf(uint32_t id) {
    std::vector<Fake::Request> found;
    for (const auto& request : fake.Requests())
      if (request.id == id) found.push_back(request);
    return found;
  }

public:
  // Public because the arrange functions in the case tables reach the servers through a
  // LobbyScreenTest reference, which protected access would not allow from a derived test class.
  FakeNameServer names;
  Fake fake{7};
  CLobbyScreen::Waits savedWaits;
  int enumerationPauses = 0;
};

// An empty channel list is treated like an unreachable name server. In both cases the dropdown
// keeps its no-channel entry first, so the named channels start at the second row.
TEST_F(LobbyScreenTest, OpeningListsTheChannelsWithProgressLinesOrSaysTheLobbyCannotBeReached) {
  struct Case {
    std::vector<std::string> channels;
    std::vector<std::string> dropdown;
    const char* box;
  };
  const Case cases[] = {
      {{"Alpha", "Beta"}, {T("MN_NO_CHANNEL"), "Alpha", "Beta"}, "MN_CHOOSE_CHANNEL"},
      {{}, {T("MN_NO_CHANNEL")}, "MN_NO_NAME_SERVER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    names.SetChannels(c.channels);
    CLobbyScreen& screen = Open();
    EXPECT_EQ(screen.GetId(), 5);
    std::vector<std::string> listed;
    for (auto* node = screen.GetChannelDropdown()->GetList()->GetHeadNode(); node; node = node->next)
      listed.push_back(static_cast<CTextLine*>(node->element)->GetFullText());
    EXPECT_EQ(listed, c.dropdown);
    const std::vector<std::string> chat = Rows(screen.GetChatList());
    ASSERT_FALSE(chat.empty());
    EXPECT_EQ(chat[0], T("MN_GETTING_CHANNEL_LIST") + " try:1");
    EXPECT_EQ(chat.back(), T(c.box)) << "the answer stays in the chat after its box";
    EXPECT_EQ(screen.lastBoxText, T(c.box));
    EXPECT_EQ(Boxes(), 1u);
    EXPECT_TRUE(screen.GetHostButton()->disabled);
    EXPECT_TRUE(screen.GetJoinButton()->disabled);
    // Listing channels talks to the name server alone; the channel server hears nothing until a
    // channel is chosen.
    EXPECT_EQ(fake.Requests().size(), 0u);
    GetScreenRoot()->CloseAllWindows();
    FrontEnd().Reset();
  }
}

// With no lobby server listening at all the wait ends in the no-lobby box. The box closes itself after
// its lifetime; the screen must not go on reading as if it still asked: no progress line comes after the
// answer, which stays in the chat. BACK then leaves.
TEST_F(LobbyScreenTest, WithNobodyListeningTheWaitEndsInTheNoLobbyBoxAndAnAnswerThatStays) {
  // Listening and closing again yields a port number that was free a moment ago, so nothing
  // answers there.
  Bsocket listener;
  ASSERT_EQ(listener.listen(1), 1);
  Shell().lobbyPort = int32_t(listener.getPort());
  listener.close();
  listener.release();
  CLobbyScreen& screen = Open();
  EXPECT_EQ(screen.lastBoxText, T("MN_NO_NAME_SERVER"));
  EXPECT_EQ(Boxes(), 1u);
  EXPECT_EQ(screen.GetChannelDropdown()->GetList()->Count(), 1u) << "only the no-channel entry";
  // The game clock runs on a timer the test moves itself, so the box's four seconds pass at once;
  // the extra tick takes the clock beyond the limit.
  auto* timer = dynamic_cast<NullTimer*>(GetGameClock()->GetTimer());
  ASSERT_NE(timer, nullptr);
  // A frame's tick reaches the screen and the screen root's windows, as in the program's front end.
  timer->Advance(4 * CInfoText::TicksPerSecond + 1);
  CSimpleEvent tick(_CQZEVT_TIMER_TICK_LOOP_, BroadcastObjectId);
  GetScreenRoot()->HandleEvent(tick);
  EXPECT_EQ(Boxes(), 0u) << "the box's lifetime is over";
  const std::vector<std::string> chat = Rows(screen.GetChatList());
  ASSERT_FALSE(chat.empty());
  EXPECT_EQ(chat.back(), T("MN_NO_NAME_SERVER"));
  // Every row but the last must be a progress line counted from 1: with three rows, the first two
  // read try:1 and try:2 and the third is the answer.
  for (size_t k = 0; k + 1 < chat.size(); ++k)
    EXPECT_EQ(chat[k], T("MN_GETTING_CHANNEL_LIST") + " try:" + std::to_string(k + 1));
  Send(*Key(14));  // Escape, BACK's hotkey
  EXPECT_EQ(FrontEnd().GetScreenId(), 3);
}

TEST_F(LobbyScreenTest, InAChannelThePlayerEntersChatsAndSeesThePlayersInIdOrder) {
  CLobbyScreen& screen = InAlpha({Entered(3, "ann"), Entered(1, "Bob")});
  EXPECT_TRUE(Has(screen.GetChatList(), T("MN_GAME_CHANNEL_FOUND")));
  EXPECT_EQ(screen.GetCurrentChannel(), "Alpha");
  const auto enter = RequestsOf(RpcEnterChannel);
  ASSERT_EQ(enter.size(), 1u);
  EXPECT_EQ(enter[0].texts, std::vector<std::string>{"Ann"});
  const auto chat = RequestsOf(RpcChat);
  ASSERT_EQ(chat.size(), 1u);
  EXPECT_EQ(chat[0].texts.at(0), "<Ann>: " + T("MN_PLAYER_LOGGED_IN_TO_CHANNEL"));
  ASSERT_TRUE(Until([&] { return Rows(screen.GetPlayerList()).size() == 3; }));
  // The order is by id, 1, 3, 7, and not by name or arrival: "ann" was sent first but comes
  // second. "ann" and "Ann" are different players, and only the player's own row has the colour
  // 0xFFF9.
  EXPECT_EQ(Rows(screen.GetPlayerList()), (std::vector<std::string>{"Bob", "ann", "Ann"}));
  EXPECT_EQ(Colours(screen.GetPlayerList()), (std::vector<uint16_t>{0xFFFF, 0xFFFF, 0xFFF9}));

  Choose(screen, "Alpha");
  EXPECT_EQ(RequestsOf(RpcEnterChannel).size(), 1u) << "the channel the screen is in starts no change";

  // Two lines between two frames both show, in order, in the received colour.
  ASSERT_TRUE(fake.Send(Fake::Message(RpcChatLine, "t", {}, {"<Bob>: one"})));
  ASSERT_TRUE(fake.Send(Fake::Message(RpcChatLine, "t", {}, {"<Bob>: two"})));
  ASSERT_TRUE(Until([&] { return Has(screen.GetChatList(), "<Bob>: two"); }));
  const auto rows = Rows(screen.GetChatList());
  const auto one = std::find(rows.begin(), rows.end(), "<Bob>: one");
  ASSERT_NE(one, rows.end());
  EXPECT_EQ(*(one + 1), "<Bob>: two");
  EXPECT_EQ(Colours(screen.GetChatList()).back(), 0xF6F6);

  // Enter: nothing with an empty entry, the line with text.
  const size_t boxes = Boxes();
  Send(*Key(13));
  EXPECT_EQ(Boxes(), boxes);
  screen.GetChatEntry()->SetText("hi");
  Send(*Key(13));
  EXPECT_STREQ(screen.GetChatEntry()->GetText(), "");
  // The entry is cleared at once, but the line travels through the transport's thread, so its
  // arrival is awaited. It is the second chat request because entering already sent one.
  ASSERT_TRUE(Until([&] { return RequestsOf(RpcChat).size() == 2; }));
  EXPECT_EQ(RequestsOf(RpcChat)[1].texts.at(0), "<Ann>: hi");

  // The no-channel entry, or a name sharing its first five characters, leaves the channel.
  Choose(screen, T("MN_NO_CHANNEL"));
  // Leaving drops the connection and the player list with it, so code that uses either must expect
  // null outside a channel.
  EXPECT_EQ(screen.GetConnection(), nullptr);
  EXPECT_EQ(screen.GetPlayerList(), nullptr);
  EXPECT_TRUE(screen.GetHostButton()->disabled);
  screen.GetChatEntry()->SetText("lost");
  Send(*Key(13));
  EXPECT_STREQ(screen.GetChatEntry()->GetText(), "") << "outside a channel the entry is cleared";
  EXPECT_EQ(screen.lastBoxText, T("MN_CHOOSE_CHANNEL"));
}

TEST_F(LobbyScreenTest, AChannelThatCannotBeEnteredLeavesNoConnectionAndHostingOff) {
  struct Case {
    const char* name;
    std::function<void(LobbyScreenTest&)> arrange;
    const char* box;
    // Whether a connection object remains after the failure: it does when the lookup fails, and it
    // is gone when the channel refuses the name.
    bool connection;
  };
  const Case cases[] = {
      {"lookup status 4", [](LobbyScreenTest& t) { t.names.SetAnswer("Alpha", {4, "", 0}); }, "MN_GAME_NOT_FOUND",
       true},
      {"name taken", [](LobbyScreenTest& t) {
         // The servers live as long as the test, so the failing lookup set by the case before has
         // to be replaced here.
         t.names.SetAnswer("Alpha", {0, "127.0.0.1", uint32_t(t.fake.Port())});
         t.fake.SetRule(RpcEnterChannel, [](Fake&, const Fake::Request&) {
           return std::vector<std::string>{Fake::Message(RpcEnterChannelResult, "i", {12})};
         });
       },
       "MN_USER_EXISTS_CHANNEL", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange(*this);
    // InAlpha cannot be used, since it waits for HOST to come on, which must not happen in these
    // cases.
    CLobbyScreen& screen = Open();
    Choose(screen, "Alpha");
    ASSERT_TRUE(Until([&] { return screen.lastBoxText == T(c.box); }));
    Frame();
    // The chosen channel stays the current one even though entering it failed, so the name alone
    // does not prove that the player is inside.
    EXPECT_EQ(screen.GetCurrentChannel(), "Alpha");
    EXPECT_EQ(screen.GetConnection() != nullptr, c.connection);
    EXPECT_TRUE(screen.GetHostButton()->disabled);
    EXPECT_TRUE(Rows(screen.GetGamesList()).empty());
    GetScreenRoot()->CloseAllWindows();
    FrontEnd().Reset();
  }
}

TEST_F(LobbyScreenTest, GamesAreListedInIdOrderAndAClickShowsTheirDetails) {
  const std::string version = VersionRecord().versionText;
  CLobbyScreen& screen = InAlpha({Entered(3, "Bob", "10.0.0.2"), Entered(4, "Cid"), Game(4, 9, "Late", version),
                                  Game(3, 5, "Bob's game", version)});
  ASSERT_TRUE(Until([&] { return Rows(screen.GetGamesList()).size() == 2; }));
  // Game 9 was announced before game 5, yet 5 comes first: the list is ordered by game id.
  EXPECT_EQ(Rows(screen.GetGamesList()), (std::vector<std::string>{"Bob's game", "Late"}));
  EXPECT_TRUE(screen.GetJoinButton()->disabled);

  // The row's position is read after a draw, since the list has changed since the last one.
  FrontEnd().Draw(0);
  CTextWidget* first = screen.GetGamesList()->GetHeadNode()->element;
  ClickAt(first->x + 2, first->y + 2);
  ASSERT_NE(screen.GetSelectedEntry(), nullptr);
  EXPECT_EQ(screen.GetSelectedGameId(), 5);
  EXPECT_FALSE(screen.GetJoinButton()->disabled);
  // Address and host name come from user 3, whom the game names as its host; the address text in
  // the game message itself is not shown.
  EXPECT_EQ(Rows(screen.GetGameInfoList()),
            (std::vector<std::string>{T("MN_GAME_INFO_IP_ADDRESS") + "10.0.0.2", T("MN_VERSION") + version,
                                      T("MN_GAME_INFO_HOSTED_BY") + "Bob", T("MN_GAME_INFO_PLAYERS"), "Bob"}));

  // A new game keeps the selection but disables JOIN; the selected game's end clears it.
  ASSERT_TRUE(fake.Send(Entered(6, "Dan")));
  ASSERT_TRUE(fake.Send(Game(6, 12, "Third", version)));
  ASSERT_TRUE(Until([&] { return Rows(screen.GetGamesList()).size() == 3; }));
  EXPECT_EQ(screen.GetSelectedGameId(), 5);
  EXPECT_EQ(screen.GetSelectedEntry()->selected, 1);
  EXPECT_TRUE(screen.GetJoinButton()->disabled);
  // The message carries the host's user id 3, not the game id 5, and still ends Bob's game.
  ASSERT_TRUE(fake.Send(Fake::Message(RpcGameClosed, "i", {3})));
  ASSERT_TRUE(Until([&] { return !Has(screen.GetGamesList(), "Bob's game"); }));
  EXPECT_EQ(screen.GetSelectedEntry(), nullptr);
  // With nothing selected the entry is null and the id is -1, and both must change together.
  EXPECT_EQ(screen.GetSelectedGameId(), -1);
}

TEST_F(LobbyScreenTest, AGameEntryCutsItsNameAtAHundredAndFiftyPixelsAndIsHitBesideIt) {
  // The list font with every glyph 10 pixels wide for the test's time.
  CFont& tens = *CFontRegistry::GetFont(CLobbyScreen::ListFont);
  std::vector<std::pair<CFontGlyph*, int16_t>> saved;
  for (int c = 0; c < 256; ++c)
    if (auto* glyph = const_cast<CFontGlyph*>(tens.GetGlyph(uint8_t(c)))) {
      // The old width is saved before it is overwritten. Characters without a glyph are skipped,
      // as they have nothing to restore.
      saved.emplace_back(glyph, glyph->width);
      glyph->width = 10;
    }
  // Restores in a destructor, so the widths come back however the test ends. It refers to the
  // saved list and must therefore be declared after it, to be destroyed first.
  struct Restore {
    std::vector<std::pair<CFontGlyph*, int16_t>>& saved;
    ~Restore() {
      for (auto& [glyph, width] : saved) glyph->width = width;
    }
  } restore{saved};
  // At 10 pixels a letter, 15 letters make exactly 150 and are already cut, while 14 letters make
  // 140 and stay whole. A cut name keeps the 14 letters below the limit and gets its dots on top,
  // so the shown text may be wider than 150.
  struct Case {
    std::string name, shown;
  };
  const Case cases[] = {
      {"ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMN..."},
      {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMN..."},
      {"ABCDEFGHIJKLMN", "ABCDEFGHIJKLMN"},
      {"", ""},
  };
  for (const Case& c : cases) {
    CLobbyGameEntry entry(1, c.name, &tens);
    EXPECT_EQ(entry.GetDisplayText(), c.shown) << c.name;
    EXPECT_EQ(entry.GetGameName(), c.name);
  }
  CLobbyGameEntry entry(1, "ABC", &tens);
  entry.SetPosition(100, 50);
  // The hit area runs from the left edge to 20 pixels past the text, and from the top down to the
  // font's height, with both far edges included: right + 20 hits, right + 21 misses.
  const int32_t right = 100 + entry.GetWidth();
  EXPECT_TRUE(entry.HitTest(right + 20, 50));
  EXPECT_FALSE(entry.HitTest(right + 21, 50));
  EXPECT_TRUE(entry.HitTest(100, 50 + tens.GetHeight()));
  EXPECT_FALSE(entry.HitTest(100, 50 + tens.GetHeight() + 1));
  EXPECT_FALSE(entry.HitTest(99, 50));
}

TEST_F(LobbyScreenTest, JoinIsRefusedForAnotherVersionOrALongAddressAndGivesUpWhenNobodyAnswers) {
  struct Case {
    const char* name;
    std::string address, version;
    // Picks the expected text rather than naming it: anything but MN_WRONG_VERSION expects
    // FETCP_FAILTEXT filled in with the address.
    std::string boxHeading;
    int pauses;
  };
  const std::string own = VersionRecord().versionText;
  // A wrong version and an overlong address are refused before any search, hence no pauses; with
  // nobody there the search runs through all its SearchTries pauses before giving up.
  const Case cases[] = {
      {"another version", "127.0.0.1", own + "x", "MN_WRONG_VERSION", 0},
      {"a 40-character address", std::string(40, '1'), own, "FETCP_FAIL", 0},
      {"nobody there", "127.0.0.1", own, "FETCP_FAIL", CLobbyScreen::SearchTries},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter belongs to the fixture and would otherwise carry over from the case before.
    enumerationPauses = 0;
    CLobbyScreen& screen = InAlpha({Entered(3, "Bob", c.address), Game(3, 5, "G", c.version)});
    ASSERT_TRUE(Until([&] { return Rows(screen.GetGamesList()).size() == 1; }));
    FrontEnd().Draw(0);
    CTextWidget* row = screen.GetGamesList()->GetHeadNode()->element;
    ClickAt(row->x + 2, row->y + 2);
    ASSERT_FALSE(screen.GetJoinButton()->disabled);
    // Boxes left from opening the lobby must go first, because the loop below takes any open box
    // as the answer to JOIN.
    GetScreenRoot()->CloseAllWindows();
    // What the screen asked earlier may still reach the server meanwhile, late on a loaded machine:
    // only the joins are counted.
    const size_t before = RequestsOf(RpcJoinGame).size();
    // The press is skipped while a worker holds the connection, as a busy lobby skips a player's
    // click: press again, as the player would, until the box answers.
    ASSERT_TRUE(Until([&] {
      ClickOn(*screen.GetJoinButton());
      return Boxes() != 0;
    }));
    const std::string expected = c.boxHeading == "MN_WRONG_VERSION"
                                     ? T("MN_WRONG_VERSION")
                                     : FormatPattern(T("FETCP_FAILTEXT").c_str(), {c.address.c_str()});
    EXPECT_EQ(screen.lastBoxText, expected);
    EXPECT_EQ(Boxes(), 1u);
    EXPECT_EQ(enumerationPauses, c.pauses);
    EXPECT_EQ(FrontEnd().GetScreen(), &screen);
    // Gives a join request sent by mistake time to reach the fake before the count is compared.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(RequestsOf(RpcJoinGame).size(), before) << "no request 2";
    // An address longer than 31 characters must not end up as the remembered last address, not
    // even in part of the failed attempt.
    if (c.address.size() > 31) {
      EXPECT_STRNE(GetSettings()->record.lastAddress, c.address.c_str());
    }
    GetScreenRoot()->CloseAllWindows();
    FrontEnd().Reset();
    fake.Close();
  }
}

TEST_F(LobbyScreenTest, HostingAnnouncesTheGameAndTheSetupScreenFreesTheLobbyWhenTheGameStarts) {
  CLobbyScreen& screen = InAlpha();
  const size_t before = fake.Requests().size();
  ClickOn(*screen.GetHostButton());
  EXPECT_EQ(FrontEnd().GetScreenId(), 7);
  EXPECT_STREQ(GetSettings()->record.lastAddress, "localhost");
  ASSERT_NE(GetNetSession(), nullptr);
  // Hosting sends two messages, the game itself and the chat line announcing it. The launch is the
  // third and goes out only when the setup screen is torn down.
  ASSERT_TRUE(fake.WaitRequests(before + 2));
  const auto host = RequestsOf(RpcHostGame);
  ASSERT_EQ(host.size(), 1u);
  const std::string version = VersionRecord().versionText;
  // The game is named after the player, and the version text is sent twice, on either side of the
  // integer 32.
  EXPECT_EQ(host[0].texts, (std::vector<std::string>{"Ann" + T("MN_HOST_GAME_NAME"), version, version}));
  EXPECT_EQ(host[0].integers, std::vector<uint32_t>{32});
  EXPECT_EQ(RequestsOf(RpcChat).back().texts.at(0), "<Ann>: " + T("MN_GAME_STARTED_WITH_NAME") + "Ann" +
                                                         T("MN_HOST_GAME_NAME"));

  // The setup screen hands the lobby its last event and frees it: the launch goes out first.
  FrontEnd().Reset();
  ASSERT_TRUE(fake.WaitRequests(before + 3));
  EXPECT_EQ(RequestsOf(RpcLaunchGame).size(), 1u);
  EXPECT_EQ(PThread::LiveCount(), 0);
}

TEST_F(LobbyScreenTest, BackInAChannelSendsTheLeavingLine) {
  CLobbyScreen& screen = InAlpha();
  const size_t before = fake.Requests().size();
  ClickOn(*screen.GetBackButton());
  EXPECT_EQ(FrontEnd().GetScreenId(), 3);
  // The screen has already changed by now, so this shows that teardown still delivers the queued
  // line instead of dropping it.
  ASSERT_TRUE(fake.WaitRequests(before + 1));
  EXPECT_EQ(RequestsOf(RpcChat).back().texts.at(0), "<Ann>: " + T("MN_USER_LEFT_CHANNEL"));
}

TEST_F(LobbyScreenTest, TheScreenGoesWithinItsWaitsWhateverTheServersDo) {
  struct Case {
    const char* name;
    std::function<void(LobbyScreenTest&)> arrange;
    bool choose;
  };
  const Case cases[] = {
      {"no connection number", [](LobbyScreenTest& t) { t.fake.SetWelcome(0, {}); }, true},
      {"a silent name server", [](LobbyScreenTest& t) { t.names.Stall(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange(*this);
    // Goes to the lobby directly instead of through Open, which would wait for the workers that
    // these cases want to catch still busy.
    FrontEnd().SwitchScreen(13);
    CLobbyScreen* screen = Screen();
    ASSERT_NE(screen, nullptr);
    if (c.choose) {
      ASSERT_TRUE(Until([&] { return !screen->WorkersRunning(); }));
      for (uint32_t i = 0; i < CFrontEndScreen::InputLock; ++i) Frame();
      CDropDownList& dropdown = *screen->GetChannelDropdown();
      ClickOn(*dropdown.GetOpenButton());
      FrontEnd().Draw(0);
      // The head row is the no-channel entry, so the next one is Alpha.
      CTextWidget* alpha = dropdown.GetList()->GetHeadNode()->next->element;
      ClickAt(alpha->x + 2, alpha->y + 2);
      // Lets the channel worker get into its wait for the number that the fake withholds.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const auto start = Clock::now();
    FrontEnd().Reset();
    // Allows four waits of 600 ms, the first value in Timeouts, plus a second of slack: 3400 ms in
    // all.
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(4 * 600 + 1000));
    EXPECT_EQ(PThread::LiveCount(), 0);
  }
}

TEST_F(LobbyScreenTest, ThreadsThatCannotStartLeaveALineOrABoxAndTheProgramRunsOn) {
  // The next thread to start is the one that fetches the channel list, so its failure shows as the
  // only line in the chat.
  PThread::FailNextStarts(1);
  FrontEnd().SwitchScreen(13);
  EXPECT_EQ(Rows(Screen()->GetChatList()), std::vector<std::string>{T("MN_NOT_CREATE_CONNECT_THREAD")});
  FrontEnd().Reset();

  // The channel thread starts, its connection's transport does not: the screen stays without a connection.
  CLobbyScreen& screen = Open();
  CDropDownList& dropdown = *screen.GetChannelDropdown();
  ClickOn(*dropdown.GetOpenButton());
  FrontEnd().Draw(0);
  CTextWidget* alpha = dropdown.GetList()->GetHeadNode()->next->element;
  Send(*Mouse(_CQZEVT_MOUSELBDOWN_, alpha->x + 2, alpha->y + 2));
  Send(*Mouse(_CQZEVT_MOUSELBUP_, alpha->x + 2, alpha->y + 2));
  PThread::FailNextStarts(1);  // the channel thread runs: the next start is the transport's
  ASSERT_TRUE(Until([&] { return !screen.WorkersRunning(); }));
  // Clears a failure that was not used up, so that it cannot hit a later thread.
  PThread::FailNextStarts(0);
  Frame();
  EXPECT_EQ(screen.lastBoxText, T("MN_ERROR_RPC_THREAD"));
  EXPECT_EQ(screen.GetConnection(), nullptr);
  EXPECT_TRUE(screen.GetHostButton()->disabled);
  EXPECT_EQ(FrontEnd().GetScreen(), &screen);
}

// A welcome cut in the middle of a frame, or with a frame's bytes spoiled, leaves the screen showing the
// users that arrived whole before it, and working.
TEST_F(LobbyScreenTest, CutAndCorruptedWelcomesLeaveTheScreenShowingWhatArrived) {
  const std::string eve = Fake::Frame(Entered(5, "Eve"));
  std::string spoiled = eve;
  // Leaves the first four bytes alone and alters every third one from there on. XOR with a nonzero
  // value always changes a byte, so none of those touched keeps its value by chance.
  for (size_t i = 4; i < spoiled.size(); i += 3) spoiled[i] = char(spoiled[i] ^ 0x5A);
  const std::string damages[] = {eve.substr(0, eve.size() / 2), spoiled, std::string(64, '\xFF')};
  for (const std::string& damage : damages) {
    CLobbyScreen& screen = InAlpha({Entered(3, "Bob")});
    ASSERT_TRUE(Until([&] { return Rows(screen.GetPlayerList()).size() == 2; }));
    fake.SendRaw(damage);
    // Ends the stream right after the damage, so the half frame can never be completed by later
    // data.
    fake.Close();
    // Twenty frames give the screen time to take in the damage; Eve must not appear, and Bob and
    // Ann must stay.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(Rows(screen.GetPlayerList()), (std::vector<std::string>{"Bob", "Ann"}));
    EXPECT_EQ(FrontEnd().GetScreen(), &screen);
    GetScreenRoot()->CloseAllWindows();
    FrontEnd().Reset();
  }
}

// Opens and closes race channel changes against a fake that stalls at random points; run under the
// sanitizers, the point is that nothing breaks.
TEST_F(LobbyScreenTest, ManyOpensAndClosesWithStallsAndRacingChannelChangesStayClean) {
  // Shorter waits keep 200 rounds quick and make it likelier that a worker outlives its screen.
  // The fixture's destructor puts the original waits back.
  CLobbyScreen::Timeouts() = {50, 100};
  names.Delay(0);
  // The fixed seed repeats the same choices in each run, though the timing between threads still
  // varies.
  std::mt19937 random(78);
  for (int round = 0; round < 200; ++round) {
    // 1 makes the fake stop reading and 3 skips choosing a channel; 0 and 2 leave the round
    // undisturbed.
    const int stall = int(random() % 4);
    if (stall == 1) fake.StopReading();
    FrontEnd().SwitchScreen(13);
    CLobbyScreen* screen = Screen();
    ASSERT_NE(screen, nullptr);
    for (uint32_t i = 0; i < CFrontEndScreen::InputLock + random() % 4; ++i) Frame();
    CDropDownList& dropdown = *screen->GetChannelDropdown();
    // A count of 1 means the channel names have not arrived yet, so there is nothing but the
    // no-channel entry to pick.
    if (dropdown.GetList()->Count() > 1 && stall != 3) {
      ClickOn(*dropdown.GetOpenButton());
      FrontEnd().Draw(0);
      auto* node = dropdown.GetList()->GetHeadNode();
      // Steps 0, 1 or 2 rows down, to the no-channel entry, Alpha or Beta, and stops at the last
      // row if the list is shorter.
      for (uint32_t k = random() % 3; k > 0 && node->next; --k) node = node->next;
      ClickAt(node->element->x + 2, node->element->y + 2);
    }
    // At most two frames pass between the click and the teardown, so the change of channel is
    // often still under way when the screen goes.
    for (uint32_t i = random() % 3; i > 0; --i) Frame();
    FrontEnd().Reset();
    fake.Resume();
    GetScreenRoot()->CloseAllWindows();
  }
  // Under load a worker may still be finishing its shortened wait: no thread object is left once it has.
  WaitForWorkers();
  EXPECT_EQ(PThread::LiveCount(), 0);
}

}  // namespace

}  // namespace lobby_screen_test
}  // namespace

// The three screens that lead into a multiplayer game, driven through the front-end manager: the name
// kept in config.qz, the sessions of the network listed and joined, the address searched, on the
// in-process hub and over ENet with a second process hosting on the loopback.

#include "net/connection_screens.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/version.h"
#include "events/game_clock.h"
#include "network_screens.h"
#include "gfx/control.h"
#include "gfx/drop_down_list.h"
#include "gfx/handler_chain.h"
#include "gfx/handler_group.h"
#include "gfx/input_translator.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "gfx/text_entry.h"
#include "gfx/text_widgets.h"
#include "gfx/text_windows.h"
#include "gfx/window.h"
#include "net/ban_box.h"
#include "net/net_session.h"
#include "net/network.h"
#include "platform/session_transport.h"
#include "platform/timer.h"

namespace {
namespace connection_screens_test {

namespace {

// A port pair of its own for each ENet use of each process, so that parallel runs do not meet.
uint16_t FreshBasePort() {
  // Counts the calls in this process. Each call moves on by 2, so two pairs never share a port,
  // and neighbouring process ids start 64 apart, which leaves room for 32 pairs each. Process 100
  // gets 21000 + 6432 = 27432, then 27434. The remainder keeps the result below 61000, within 16
  // bits.
  static int used = 0;
  return uint16_t(21000 + (getpid() * 64 + 32 + used++ * 2) % 40000);
}

// By default the session matches this program in both data checksum and version, so a test that
// passes another version changes just the one thing that makes it unjoinable.
CSessionInfo Description(const char* name, uint32_t version = CVersionRecord::Number) {
  CSessionInfo description;
  description.name = name;
  description.user1 = VersionRecord().dataChecksum;
  description.user2 = version;
  return description;
}

// config.qz as it is on disk now.
CSettingsRecord SavedSettings() {
  // A fresh object is loaded from the file, so a name held in memory but not yet written would not
  // show up here.
  CSettings saved;
  saved.Load();
  return saved.record;
}

// Sends events straight to the front-end manager and replaces the address search's pause by a
// counter, so that a search of many tries ends at once and its tries can be counted.
class ConnectionScreenTest : public NetworkScreenTest {
protected:
  ConnectionScreenTest() {
    CAddressScreen::Sleep() = [this](int32_t ms) {
      EXPECT_EQ(ms, 100);
      ++sleeps;
    };
  }

  static CFrontEnd& FrontEnd() { return CFrontEnd::Instance(); }
  // Opens the screen and lets its input lock pass.
  template <class Screen>
  Screen& Open(uint32_t id) {
    FrontEnd().SwitchScreen(id);
    auto* screen = dynamic_cast<Screen*>(FrontEnd().GetScreen());
    EXPECT_NE(screen, nullptr);
    PassLock();
    return *screen;
  }
  static void PassLock() {
    // Moves in the corner use up the events a new screen ignores without touching a button.
    for (uint32_t i = 0; i < CFrontEndScreen::InputLock; ++i) Send(*Mouse(_CQZEVT_MOUSEMOVE_, 0, 0));
  }
  static uint32_t Send(CQZEvent& event) {
    // A frame is drawn before each event, so a screen that the last event brought in has been
    // drawn once before it has to handle anything.
    FrontEnd().Draw(0);
    return FrontEnd().Update(event);
  }
  static uint32_t ClickAt(int32_t x, int32_t y) {
    Send(*Mouse(_CQZEVT_MOUSELBDOWN_, x, y));
    // The result passed on is that of the release, the event that completes the click.
    return Send(*Mouse(_CQZEVT_MOUSELBUP_, x, y));
  }
  static uint32_t ClickOn(const CGraphicElement& element) { return ClickAt(element.GetX() + 8, element.GetY() + 8); }
  static void Type(const std::string& keys) {
    // The cast keeps a character above 127 from turning into a negative key code where char is
    // signed.
    for (char c : keys) Send(*Key(uint8_t(c)));
  }
  // The entry made active and its text replaced by the keys typed.
  static void TypeInto(CTextEntry& entry, const std::string& keys) {
    // The click gives the entry the keys. END then puts the cursor behind the last character,
    // because backspace (8) removes what stands before it and the loop runs until nothing is left.
    ClickAt(entry.left + 4, entry.top + 4);
    Send(*Key(KEY_END));
    while (entry.GetLength() > 0) Send(*Key(8));
    Type(keys);
  }
  // Gives the rows in the order of the list. The cast relies on every row being a text line.
  static std::vector<std::string> Listed(const CDropDownList& dropdown) {
    std::vector<std::string> names;
    for (auto* node = dropdown.GetList()->GetHeadNode(); node; node = node->next)
      names.push_back(static_cast<CTextLine*>(node->element)->GetFullText());
    return names;
  }
  // Opens the dropdown and clicks the row of that name.
  static void Choose(CDropDownList& dropdown, const std::string& name) {
    // The list has to be open and drawn before the rows' positions are read. If no row has the
    // name, nothing is clicked, the dropdown stays open and the last check fails.
    ClickOn(*dropdown.GetOpenButton());
    ASSERT_FALSE(dropdown.IsClosed());
    FrontEnd().Draw(0);
    for (auto* node = dropdown.GetList()->GetHeadNode(); node; node = node->next)
      if (static_cast<CTextLine*>(node->element)->GetFullText() == name)
        ClickAt(node->element->x + 2, node->element->y + 2);
    EXPECT_STREQ(dropdown.GetSelectedText(), name.c_str());
    EXPECT_TRUE(dropdown.IsClosed());
  }
  static CMessageBox* OpenBox() {
    // The tail is the last of the windows. The result is null when there is no window or when that
    // one is not a message box.
    CHandlerGroup& windows = GetScreenRoot()->GetWindows();
    return windows.IsEmpty() ? nullptr : dynamic_cast<CMessageBox*>(windows.GetTailNode()->element);
  }
  // A session hosted on the hub by another machine.
  ISessionTransport& Host(const CSessionInfo& description) {
    // The vector owns the transports through pointers, so a reference returned here stays good
    // while more hosts are added.
    hosts.push_back(MakeHubTransport(hub));
    EXPECT_TRUE(hosts.back()->Host(description, "host"));
    return *hosts.back();
  }

  // Keeps the hosted sessions open until the test ends, and is destroyed before the base fixture's
  // own members.
  std::vector<std::unique_ptr<ISessionTransport>> hosts;
  int sleeps = 0;
};

TEST_F(ConnectionScreenTest, TheNameTypedIsKeptByEveryButtonAndWrittenToConfig) {
  Open<CFrontEndScreen>(0);
  Send(*Key('m'));
  auto* screen = dynamic_cast<CConnectionTypeScreen*>(FrontEnd().GetScreen());
  ASSERT_NE(screen, nullptr);
  PassLock();
  EXPECT_EQ(screen->GetBox()->GetX(), 512 - 200);
  EXPECT_EQ(screen->GetButton(0)->GetX(), 512 - 2 * 200);
  EXPECT_EQ(screen->GetButton(3)->GetY(), 640);
  EXPECT_EQ(screen->GetEntry()->left, 512 - 200 + 30);
  EXPECT_EQ(screen->GetEntry()->top, 560 + 38);

  // The entry takes 16 characters: "Harald", a space, "Hardrada" and a second space fill it, and
  // the rest is dropped.
  TypeInto(*screen->GetEntry(), "Harald Hardrada of Norway");
  EXPECT_STREQ(screen->GetEntry()->GetText(), "Harald Hardrada ") << "a 17th character is refused";
  ClickOn(*screen->GetButton(CConnectionTypeScreen::Back));
  EXPECT_EQ(FrontEnd().GetScreenId(), 0) << "back along the history";
  EXPECT_STREQ(SavedSettings().playerName, "Harald Hardrada ") << "without Enter, by BACK";

  // TCP/IP: config.qz holds the new name before the address screen is made.
  std::string onDisk;
  // The maker runs in the middle of the switch to screen 5, so reading the file there proves that
  // the name was written before the new screen existed, not just some time later.
  CFrontEnd::Makers()[5] = [&onDisk](CFrontEndScreen*) {
    onDisk = SavedSettings().playerName;
    return std::make_unique<CAddressScreen>();
  };
  // Screen 0 ignores its first events again after the return, so the hotkey would be lost without
  // this.
  PassLock();
  Send(*Key('m'));
  screen = dynamic_cast<CConnectionTypeScreen*>(FrontEnd().GetScreen());
  ASSERT_NE(screen, nullptr);
  PassLock();
  EXPECT_STREQ(screen->GetEntry()->GetText(), "Harald Hardrada ");
  TypeInto(*screen->GetEntry(), "Olaf");
  ClickOn(*screen->GetButton(2));
  EXPECT_EQ(FrontEnd().GetScreenId(), 5);
  EXPECT_EQ(onDisk, "Olaf");
  EXPECT_EQ(FrontEnd().GetTransport(), 1u);

  // The lobby's screen is not there yet: its switch is refused and the screen stays.
  FrontEnd().SwitchScreen(3);
  PassLock();
  auto* again = dynamic_cast<CConnectionTypeScreen*>(FrontEnd().GetScreen());
  ASSERT_NE(again, nullptr);
  ClickOn(*again->GetButton(1));
  EXPECT_EQ(FrontEnd().GetScreen(), again);
  // The refused switch still leaves its target as the next id, although the current screen stays.
  EXPECT_EQ(again->GetNextId(), 13);
}

TEST_F(ConnectionScreenTest, TheSessionListShowsJoinableSessionsOfThisVersionOnce) {
  Host(Description("A"));
  Host(Description("B", CVersionRecord::Number + 1));
  ISessionTransport& c = Host(Description("C"));
  Host(Description("A"));
  // Open to nobody once joining is closed, so D must stay off the list although its version fits.
  Host(Description("D")).CloseJoining();
  auto& screen = Open<CSessionListScreen>(4);
  EXPECT_EQ(screen.GetBox()->GetY(), 520);
  EXPECT_EQ(screen.GetList()->GetX(), screen.GetBox()->GetX() + 14);
  EXPECT_EQ(screen.GetButton(0)->GetX(), 512 - 300);
  EXPECT_TRUE(screen.GetButton(CSessionListScreen::Join)->disabled) << "nothing chosen yet";
  // The sessions are looked up while an event is handled, so one more event is needed before the
  // list fills and the first row is chosen.
  Send(*Mouse(_CQZEVT_MOUSEMOVE_, 0, 0));
  EXPECT_EQ(Listed(*screen.GetList()), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(screen.GetList()->GetSelectedId(), 0) << "the first listed is chosen at once";
  EXPECT_FALSE(screen.GetButton(CSessionListScreen::Join)->disabled);
  Choose(*screen.GetList(), "C");
  // The ids count the sessions as found, before any is filtered out: A is 0, B is 1 and C is 2.
  // The list shows C second, so using the row number would join the wrong session.
  EXPECT_EQ(screen.GetList()->GetSelectedId(), 2) << "its place in the found table";
  EXPECT_EQ(ClickOn(*screen.GetButton(CSessionListScreen::Join)), 3u);
  EXPECT_EQ(FrontEnd().GetScreenId(), 6) << "the client's set-up";
  ASSERT_TRUE(GetNetSession() && GetNetSession()->IsActive());
  // The host and the new client make two, which shows that the choice led to C and not to A.
  EXPECT_EQ(c.Players().size(), 2u) << "C's own session joined";
}

TEST_F(ConnectionScreenTest, AnAddressWithNobodyThereIsSearchedExactly101Times) {
  const uint16_t port = FreshBasePort();
  // The port is captured by value, since the maker is called later, whenever the network needs a
  // transport.
  CNetwork::MakeTransport() = [port] { return MakeEnetTransport(port); };
  auto& screen = Open<CAddressScreen>(5);
  Send(*Mouse(_CQZEVT_MOUSEMOVE_, 0, 0));
  EXPECT_TRUE(screen.GetButton(CAddressScreen::Join)->disabled) << "empty entry";
  // Forty characters are more than the entry holds, so its length stops at the limit.
  TypeInto(*screen.GetEntry(), std::string(40, '1'));
  EXPECT_EQ(screen.GetEntry()->GetLength(), CAddressScreen::MaxAddress);
  TypeInto(*screen.GetEntry(), "127.0.0.1");
  Send(*Mouse(_CQZEVT_MOUSEMOVE_, 0, 0));
  EXPECT_FALSE(screen.GetButton(CAddressScreen::Join)->disabled);
  EXPECT_EQ(ClickOn(*screen.GetButton(CAddressScreen::Join)), 3u);
  // One pause follows each try that finds nobody. At 100 ms each, the 101 would take about ten
  // seconds without the counter.
  EXPECT_EQ(sleeps, 101);
  CMessageBox* box = OpenBox();
  ASSERT_NE(box, nullptr) << "FETCP_FAIL";
  EXPECT_FALSE(GetNetSession()->IsActive());
  // The address is kept even though nobody answered, so that it need not be typed again.
  EXPECT_STREQ(SavedSettings().lastAddress, "127.0.0.1");
  EXPECT_EQ(FrontEnd().GetScreen(), &screen);
}

TEST_F(ConnectionScreenTest, LettersTypedIntoTheAddressAreTheAddressNotTheButtonsHotkeys) {
  auto& screen = Open<CAddressScreen>(5);
  TypeInto(*screen.GetEntry(), "hj.local");  // h and j are HOST's and JOIN's hotkeys
  EXPECT_STREQ(screen.GetEntry()->GetText(), "hj.local");
  EXPECT_EQ(FrontEnd().GetScreen(), &screen);
  // Neither hotkey may have acted: hosting or joining would have left an active session behind.
  EXPECT_FALSE(GetNetSession() && GetNetSession()->IsActive());
  EXPECT_FALSE(screen.GetButton(CAddressScreen::Join)->disabled);
  EXPECT_EQ(sleeps, 0) << "no search started";
}

TEST_F(ConnectionScreenTest, AHostOfAnotherVersionIsRefusedAndOneOfThisVersionJoined) {
  ISessionTransport& other = Host(Description("Old", 1));
  auto& screen = Open<CAddressScreen>(5);
  TypeInto(*screen.GetEntry(), "127.0.0.1");
  ClickOn(*screen.GetButton(CAddressScreen::Join));
  EXPECT_NE(OpenBox(), nullptr) << "MN_WRONG_VERSION";
  EXPECT_FALSE(GetNetSession()->IsActive());
  // The host is still alone in its session, so the version was compared before any attempt to
  // join.
  EXPECT_EQ(other.Players().size(), 1u) << "no join tried";
  // The first try found the host. A wrong version ends the search at once instead of using up the
  // other tries.
  EXPECT_EQ(sleeps, 1);

  // The box and the old session both go before the second attempt, so that the search meets just
  // the new host and a box found at the end could only come from that attempt.
  GetScreenRoot()->CloseAllWindows();
  other.Close();
  ISessionTransport& current = Host(Description("New"));
  EXPECT_EQ(ClickOn(*screen.GetButton(CAddressScreen::Join)), 3u);
  EXPECT_EQ(FrontEnd().GetScreenId(), 6);
  EXPECT_EQ(OpenBox(), nullptr);
  EXPECT_EQ(current.Players().size(), 2u);
}

TEST_F(ConnectionScreenTest, ReturnClosesTheFailureBoxOverTheScreen) {
  auto& screen = Open<CAddressScreen>(5);
  TypeInto(*screen.GetEntry(), "nobody.invalid");
  ClickOn(*screen.GetButton(CAddressScreen::Join));
  ASSERT_NE(OpenBox(), nullptr);
  ClickAt(0, 0);  // the entry lets go of the keys
  // The key goes to the screen root because the box is one of its windows, while Send reaches the
  // front end's screen.
  GetScreenRoot()->HandleKeysAndMouse(*Key(13));
  EXPECT_EQ(OpenBox(), nullptr);
}

// A banned player's box outlives the screen that opened it and stays over the one gone back to.
TEST_F(ConnectionScreenTest, TheBanBoxStaysOverTheScreenReturnedTo) {
  Open<CAddressScreen>(5);
  // The box puts itself among the root's windows, where OpenBox finds it, so no pointer is kept
  // here.
  new CBanBox;
  FrontEnd().SwitchScreen(0);
  PassLock();
  FrontEnd().Draw(0);
  ASSERT_NE(dynamic_cast<CBanBox*>(OpenBox()), nullptr);
  EXPECT_EQ(FrontEnd().GetScreen()->GetId(), 0);
  GetScreenRoot()->HandleKeysAndMouse(*Key(13));
  EXPECT_EQ(OpenBox(), nullptr);
}

// Another process hosts on the loopback; the session list finds it among the network's sessions and the
// address screen at 127.0.0.1, and both join it.
TEST_F(ConnectionScreenTest, ASessionOfAnotherProcessIsListedAndJoinedOverEnet) {
  // Chosen before the fork, so that both processes use the same port.
  const uint16_t port = FreshBasePort();
  // The child reports through this pipe once it is hosting, so the parent cannot begin its search
  // too early.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    auto host = MakeEnetTransport(port);
    const bool hosting = host->Host(Description("Loopback"), "host");
    const char mark = hosting ? 1 : 0;
    // The child leaves by _exit, so it never returns into the test runner and does not run the
    // fixture's clean-up a second time.
    if (write(ready[1], &mark, 1) != 1 || !hosting) _exit(2);
    // Ends the child by itself if the parent stops at a failed ASSERT and never reaches the kill
    // below.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      CSessionPacket packet;
      // Whatever arrives is thrown away. The polling itself matters, because ENet handles its
      // traffic when the host is serviced.
      while (host->Receive(packet)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    _exit(0);
  }
  // With the parent's write end closed, a child that dies early makes the read below return 0 and
  // the test fail. Left open, it would make the read wait forever.
  close(ready[1]);
  char mark = 0;
  ASSERT_EQ(read(ready[0], &mark, 1), 1);
  close(ready[0]);
  ASSERT_EQ(mark, 1);

  CNetwork::MakeTransport() = [port] { return MakeEnetTransport(port); };
  auto& list = Open<CSessionListScreen>(4);
  // The answer comes from another process and takes time, so the list is polled up to 300 times
  // with 10 ms between, about three seconds at most.
  for (int i = 0; i < 300 && Listed(*list.GetList()).empty(); ++i) {
    Send(*Mouse(_CQZEVT_MOUSEMOVE_, 0, 0));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(Listed(*list.GetList()), (std::vector<std::string>{"Loopback"}));
  ClickOn(*list.GetButton(CSessionListScreen::Join));
  EXPECT_EQ(FrontEnd().GetScreenId(), 6);
  EXPECT_TRUE(GetNetSession()->IsActive());

  // A real pause is needed from here on. With the counter in its place the tries could be used up
  // before the other process had answered.
  CAddressScreen::Sleep() = savedSleep;
  auto& address = Open<CAddressScreen>(5);
  TypeInto(*address.GetEntry(), "127.0.0.1");
  ClickOn(*address.GetButton(CAddressScreen::Join));
  EXPECT_EQ(FrontEnd().GetScreenId(), 6);
  EXPECT_TRUE(GetNetSession()->IsActive());
  EXPECT_EQ(OpenBox(), nullptr);

  // Ends the host without waiting for its 30 seconds to pass. The wait that follows collects it,
  // so no dead process is left over.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

}  // namespace

}  // namespace connection_screens_test
}  // namespace

// The host and client game setup screens over an in-process session: who may start, chat colours, the
// ban, the file request and the host's options as a client reports them.

#include "net/setup_screens.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "app/shell.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "net/front_end.h"
#include "events/chat_event.h"
#include "events/event_factory.h"
#include "events/net_message.h"
#include "events/posting.h"
#include "events/scenario_event.h"
#include "events/sender_gate.h"
#include "events/set_options_event.h"
#include "events/setup_events.h"
#include "events/value_event.h"
#include "gfx/control.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "gfx/text_widgets.h"
#include "gfx/window.h"
#include "net/ban_box.h"
#include "net/game_file_list.h"
#include "net/net_session.h"
#include "net/player_line.h"
#include "net/ruler_selection.h"
#include "platform/session_transport.h"
#include "ruler_screens.h"
#include "support/damage.h"

namespace {
namespace setup_screens_test {

namespace {

// Both sessions live in one process and share one scheduler and one set of event hooks, so a test
// must seat a session with Use before anything is sent or polled in its name. Delivered does that
// switching by itself.
class SetupScreens : public RulerScreenTest {
protected:
  // The host's session is this machine's unless a client test keeps it beside.
  explicit SetupScreens(bool seatHost = true) {
    auto host = Connected();
    EXPECT_TRUE(host->Host("Hugo"));
    host->ResetPlayers();
    // The raw pointer is taken before the move, which leaves the local unique_ptr empty. From then
    // on the owner is either the global session slot or hostOwned_.
    host_ = host.get();
    if (seatHost)
      SetNetSession(std::move(host));
    else
      hostOwned_ = std::move(host);
    Use(*host_);
    host_->EnumPlayers();
    // Drops whatever hosting and enumerating have queued, so a test starts with an empty queue.
    GetScheduler().Clear();
  }
  // The screen goes first, while the sessions it was opened over still exist. The seated session
  // follows, then the ones kept beside; a pointer already moved away is null and its reset does
  // nothing.
  ~SetupScreens() override {
    screen.reset();
    SetNetSession(nullptr);
    client_.reset();
    hostOwned_.reset();
  }

  // Every session gets its own transport on the shared hub, which is how a client finds the host
  // without a real network. The result is connected but in no game: the caller still has to call
  // Host or Join.
  std::unique_ptr<CNetSession> Connected() {
    auto session = std::make_unique<CNetSession>(MakeHubTransport(hub));
    session->EnumConnections();
    session->InitConnection(CNetSession::TcpIpProvider, CNetSession::InitialiseConnection, nullptr);
    return session;
  }
  // Carl joins; the host lists him.
  void JoinClient() {
    client_ = Connected();
    // Join takes an index into the sessions found, so they have to be enumerated first; 0 is
    // Hugo's game, the only one on the hub.
    client_->EnumSessions();
    ASSERT_EQ(client_->Join("Carl", 0), 0);
    Use(*host_);
    // The host's table does not show Carl until it enumerates again; the count of 2 is Hugo and
    // Carl.
    host_->EnumPlayers();
    ASSERT_EQ(host_->PlayerCount(), 2u);
  }
  // The machine's session sends through the event system.
  static void Use(CNetSession& session) {
    // The hooks are global and each call replaces the previous session's. The lambdas hold the
    // session by reference, so it must outlive any use of them.
    CEventHooks& hooks = EventHooks();
    hooks.sessionExists = [] { return true; };
    hooks.sessionActive = [&session] { return session.IsActive(); };
    hooks.sessionIsHost = [&session] { return session.IsHost(); };
    hooks.sendToAll = [&session](CNetMessage& message) { SendEventMessage(session, message); };
  }
  // What the sender sent this frame, as the receiver queues it.
  static std::vector<uint32_t> Delivered(CNetSession& from, CNetSession& to) {
    // Flushing has to happen under the sender's hooks and polling under the receiver's. The
    // scheduler's queue is shared, so an event already waiting there would be popped and listed
    // with the delivered ones; tests therefore clear or drain it beforehand. The sender is seated
    // again at the end.
    Use(from);
    GetScheduler().FlushNetworkOut();
    Use(to);
    to.Poll();
    std::vector<uint32_t> types;
    while (GetScheduler().QueueCount() > 0) types.push_back(GetScheduler().PopDue()->GetType());
    Use(from);
    return types;
  }

  template <class Screen>
  Screen& Open() {
    auto made = std::make_unique<Screen>();
    // The reference keeps the concrete type, since the screen member only knows the base class. It
    // stays valid until the next Open replaces the screen.
    Screen& opened = *made;
    screen = std::move(made);
    screen->Draw(0);
    // Uses up the updates during which a new screen ignores input; without this the first click of
    // a test would be lost.
    for (uint32_t i = 0; i < CFrontEndScreen::InputLock; ++i) screen->Update(*Mouse(_CQZEVT_MOUSEMOVE_, 0, 0));
    GetScheduler().Clear();
    return opened;
  }
  // Gives the screen an update in which to bring its buttons up to date; tests call it after
  // changing a record and before reading a disabled flag.
  int Move() { return screen->Update(*Mouse(_CQZEVT_MOUSEMOVE_, 1, 1)); }
  // Clicks five pixels in from the button's top left corner, so the point lies inside and not on
  // the edge.
  int Press(CControl& button) { return Click(*screen, button.GetX() + 5, button.GetY() + 5); }

  void ChooseFile(CHostSetupScreen& host, const char* fileName) {
    // The click below uses the row's own coordinates, so the list is drawn first.
    host.Draw(0);
    for (auto* node = host.GetFileList()->GetHeadNode(); node; node = node->next)
      if (auto* row = dynamic_cast<CGameFileItem*>(node->element); row && row->fileName == fileName) {
        Click(*screen, row->x + 5, row->y + 3);
        return;
      }
    // Marks the test as failed but does not stop it; the caller carries on with no file chosen.
    ADD_FAILURE() << "no row " << fileName;
  }
  // Searches all three tiers for the realm, whichever one is showing. A scenario must already be
  // chosen or accepted, as there is no ruler selection before that.
  void ChooseRealm(CGameSetupScreen& setup, uint32_t id) {
    setup.Draw(0);
    CRulerSelection* rulers = setup.GetRulerSelection();
    ASSERT_NE(rulers, nullptr);
    for (const auto tier : {CRulerSelection::Kingdom, CRulerSelection::Duchy, CRulerSelection::County})
      for (auto* node = rulers->GetList(tier)->GetHeadNode(); node; node = node->next)
        if (auto* row = dynamic_cast<CRulerRow*>(node->element); row && row->GetCountryId() == id) {
          // A row of a hidden tier cannot be clicked, so its tier is brought up first and drawn
          // again before the row's position is read.
          if (rulers->GetTier() != tier) {
            Press(*rulers->GetTierButton(tier));
            setup.Draw(0);
          }
          Click(*screen, row->x + 40, row->y + 5);
          return;
        }
    ADD_FAILURE() << "no realm " << id;
  }
  static const CTextLine* LastLine(CScrollList& list) {
    const CTextLine* last = nullptr;
    // Each step overwrites the result, so it is null for an empty list and also when the last
    // element is not a text line.
    for (auto* node = list.GetHeadNode(); node; node = node->next) last = dynamic_cast<CTextLine*>(node->element);
    return last;
  }

  // Declared first and so destroyed last, after the sessions whose transports use it.
  std::shared_ptr<CSessionHub> hub = MakeSessionHub();
  // Not owned here; see the constructor for who holds the session.
  CNetSession* host_ = nullptr;
  // Empty until JoinClient, and empty again once ClientSetup has seated Carl's session.
  std::unique_ptr<CNetSession> client_;
  std::unique_ptr<CNetSession> hostOwned_;
  std::unique_ptr<CFrontEndScreen> screen;
};

TEST_F(SetupScreens, TheHostStartsOnlyWhenEveryOneOfSeveralPlayersHasARealm) {
  auto& host = Open<CHostSetupScreen>();
  CControl& start = *host.GetButton(CGameSetupScreen::Start);
  ChooseFile(host, "sample_1066");
  ASSERT_NE(host.GetRulerSelection(), nullptr);
  EXPECT_STREQ(host.GetStartPath(), "scenarios\\sample_1066");
  ChooseRealm(host, FRAN);
  EXPECT_EQ(host_->Player(0).country, int32_t(FRAN));
  Move();
  EXPECT_TRUE(start.disabled) << "alone";

  JoinClient();
  Move();
  EXPECT_EQ(host.GetPlayerList()->Count(), 2u);
  EXPECT_TRUE(start.disabled) << "Carl has no realm";
  // Written straight into the host's record, with no request from Carl, so only the start rule is
  // tested here and not the arbitration.
  host_->Player(1).country = int32_t(FLAN);
  Move();
  EXPECT_FALSE(start.disabled);
  // Drains what choosing and joining have sent, so that the next call returns only what START
  // sends.
  Delivered(*host_, *client_);

  EXPECT_EQ(Press(start), 1);
  EXPECT_EQ(screen->forward, 1);
  const std::vector<uint32_t> sent = Delivered(*host_, *client_);
  // One country message for each of the two players comes first and the load message last. Others
  // may lie between, hence a minimum and not an exact count.
  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent[0], uint32_t(APPMSG_COUNTRY));
  EXPECT_EQ(sent[1], uint32_t(APPMSG_COUNTRY));
  EXPECT_EQ(sent.back(), uint32_t(APPMSG_LOADGAME));
}

TEST_F(SetupScreens, ChatLinesTakeTheColourOfTheMachineTheyCameFrom) {
  JoinClient();
  auto& host = Open<CHostSetupScreen>();
  // Colours are 16-bit, five bits red, six green, five blue: 0xFFE0 has red and green full and
  // blue at zero, which gives yellow.
  const uint16_t white = 0xFFFF, yellow = 0xFFE0, green = 0x07E0;
  struct Case {
    uint32_t claimed;
    bool fromCarl;
    uint16_t colour;
  } cases[] = {
      {0, false, white}, {uint32_t(-1), false, green},
      // A peer cannot pass for the host or the system.
      {1, true, yellow}, {0, true, yellow}, {uint32_t(-1), true, yellow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.claimed << " " << c.fromCarl);
    CChatEvent line("<x> : hi", c.claimed, BroadcastObjectId);
    // Only Carl's lines get a sender; the others keep the one the constructor gave them and count
    // as made on this machine. The claimed index decides the colour of those alone.
    if (c.fromCarl) line.senderPlayer = client_->OwnPlayerId();
    EXPECT_EQ(screen->Update(line), 3);
    const CTextLine* shown = LastLine(*host.GetChatList());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->colour, c.colour);
  }
}

TEST_F(SetupScreens, TheHostBansOthersAndSendsTheFileOncePerRequest) {
  JoinClient();
  auto& host = Open<CHostSetupScreen>();
  host.Draw(0);
  CControl& ban = *host.GetBanButton();
  CScrollList& players = *host.GetPlayerList();
  // The list follows the player table: the host's line is first and Carl's second.
  auto* own = dynamic_cast<CPlayerLine*>(players.GetHeadNode()->element);
  auto* carl = dynamic_cast<CPlayerLine*>(players.GetHeadNode()->next->element);
  ASSERT_TRUE(own && carl);
  Click(*screen, own->x + 3, own->y + 3);
  Move();
  EXPECT_TRUE(ban.disabled) << "the host's own line";
  Click(*screen, carl->x + 3, carl->y + 3);
  Move();
  EXPECT_FALSE(ban.disabled);
  // Empties the outgoing messages so the comparison after the ban can demand exactly one.
  Delivered(*host_, *client_);
  Press(ban);
  EXPECT_EQ(Delivered(*host_, *client_), std::vector<uint32_t>{_CQZEVT_KICKOUT_PLAYER_});

  ChooseFile(host, "sample_1066");
  CValueEvent request(_CQZEVT_I_WANT_SCENARIO_, BroadcastObjectId);
  // Carl's index in the host's table, which is also the index his sender is looked up by.
  request.GetData().value = 1;
  request.senderPlayer = client_->OwnPlayerId();
  screen->Update(request);
  CScenarioSender* sender = host.GetSender(1);
  ASSERT_NE(sender, nullptr);
  // The same pointer afterwards shows that the running transfer was neither replaced nor
  // restarted.
  screen->Update(request);
  EXPECT_EQ(host.GetSender(1), sender) << "a second request while the first runs";
}

// Turns the fixture round: Carl's session is this machine's and the host's is kept beside in
// hostOwned_.
class ClientSetup : public SetupScreens {
protected:
  ClientSetup() : SetupScreens(false) {
    JoinClient();
    carl_ = client_.get();
    // Carl learns his place in the host's table.
    Use(*host_);
    // Done by hand because Delivered returns only the types, while here the player records
    // themselves must be applied to Carl's table. Until that is done he does not know his own
    // index.
    GetScheduler().FlushNetworkOut();
    Use(*carl_);
    carl_->Poll();
    while (GetScheduler().QueueCount() > 0) {
      const std::unique_ptr<CQZEvent> event = GetScheduler().PopDue();
      if (auto* data = dynamic_cast<CPlayerDataEvent*>(event.get())) carl_->ApplyPlayerData(data->GetData());
    }
    EXPECT_EQ(carl_->GetLocalIndex(), 1);
    SetNetSession(std::move(client_));
    Use(*carl_);
  }

  CNetSession* carl_ = nullptr;
};


TEST_F(ClientSetup, TheClientAsksForAFileItLacksAndIgnoresPathsItMayNotWrite) {
  auto& client = Open<CClientSetupScreen>();
  const std::string file = dir.Read("scenarios/sample_1066.qzg");
  uint32_t sum = 0;
  // The checksum adds the bytes as signed values modulo 2^32, so a byte 0xFF counts as -1. The
  // explicit cast keeps the result the same where plain char is unsigned.
  for (char c : file) sum += uint32_t(int32_t(static_cast<int8_t>(c)));
  struct Case {
    const char* path;
    uint32_t size;
    bool asks;
    bool accepts;
  } cases[] = {
      {"scenarios\\..\\config\\text", 10, false, false},
      {"..\\sample_1066", uint32_t(file.size()), false, false},
      {"scenarios\\sample_1066", uint32_t(file.size()) + 1, true, false},
      {"scenarios\\missing", 10, true, false},
      {"scenarios\\sample_1066", uint32_t(file.size()), false, true},
  };
  // The order matters: the one acceptable announcement comes last, because the earlier rows expect
  // that no ruler selection exists yet. A size off by one makes the client ask for the file even
  // though it has one of that name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    CScenarioEvent announcement(77, c.path, c.size, sum);
    announcement.senderPlayer = host_->OwnPlayerId();
    EXPECT_EQ(screen->Update(announcement), 3);
    const std::vector<uint32_t> sent = Delivered(*carl_, *host_);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), uint32_t(_CQZEVT_I_WANT_SCENARIO_)), c.asks ? 1 : 0);
    EXPECT_EQ(client.GetRulerSelection() != nullptr, c.accepts);
  }
  EXPECT_STREQ(client.GetStartPath(), "scenarios\\sample_1066");
  EXPECT_EQ(CFrontEnd::Instance().GetSeed(), 77u);
  ChooseRealm(client, FLAN);
  EXPECT_EQ(client.GetChosenCountry(), int32_t(FLAN));
  // The same path again keeps the realm; START is never the client's.
  CScenarioEvent again(78, "scenarios\\sample_1066", uint32_t(file.size()), sum);
  screen->Update(again);
  EXPECT_EQ(client.GetChosenCountry(), int32_t(FLAN));
  EXPECT_TRUE(client.GetButton(CGameSetupScreen::Start)->disabled);
  CFrontEnd::Instance().Reset();
}

TEST_F(ClientSetup, TheHostsOptionsShowAsLinesAndABanEndsOnlyTheBannedClient) {
  auto& client = Open<CClientSetupScreen>();
  CSettingsRecord& record = GetSettings()->record;
  record.aiAggressiveness = 1;
  record.difficulty = 2;
  record.gameSpeed = 4;
  // AI unchanged, difficulty 0 (shown with the last key), speed beyond the clock's range.
  const uint32_t words[9] = {1, 0, 99, 0, 0, 0, 0, 0, 0};
  COptionsEvent options(words);
  screen->Update(options);
  CScrollList& chat = *client.GetChatList();
  // Two lines for three words: the AI word equals the record's 1 and adds none, while difficulty
  // goes from 2 to 0 and speed changes from 4. Difficulty comes first in the list.
  ASSERT_EQ(chat.Count(), 2u);
  const std::string difficulty = dynamic_cast<CTextLine*>(chat.GetHeadNode()->element)->GetFullText();
  EXPECT_NE(difficulty.find(TextDatabase().GetText("FE_DIFFI5")), std::string::npos) << difficulty;
  EXPECT_EQ(record.difficulty, 0u);
  EXPECT_GE(record.gameSpeed, 2u);
  EXPECT_LE(record.gameSpeed, 7u);

  CValueEvent other(_CQZEVT_KICKOUT_PLAYER_, BroadcastObjectId);
  // Carl's index is 1, so 2 names someone else and the update returns 0 with the session
  // untouched.
  other.GetData().value = uint32_t(carl_->GetLocalIndex()) + 1;
  EXPECT_EQ(screen->Update(other), 0);
  CValueEvent own(_CQZEVT_KICKOUT_PLAYER_, BroadcastObjectId);
  own.GetData().value = uint32_t(carl_->GetLocalIndex());
  EXPECT_EQ(screen->Update(own), 1);
  EXPECT_EQ(screen->forward, 0);
  EXPECT_FALSE(carl_->IsActive());
}

// The ban box belongs to the screen root; where none stands nobody would close or free one.
TEST_F(ClientSetup, ABanWithoutAScreenRootLeavesNoBoxBehind) {
  Open<CClientSetupScreen>();
  ASSERT_EQ(GetScreenRoot(), nullptr);
  ResetWindowPlacement();
  CValueEvent own(_CQZEVT_KICKOUT_PLAYER_, BroadcastObjectId);
  own.GetData().value = uint32_t(carl_->GetLocalIndex());
  EXPECT_EQ(screen->Update(own), 1);
  EXPECT_FALSE(carl_->IsActive());
  // The cast gives null both when there is no last window and when it is of another class, so
  // either outcome passes.
  EXPECT_EQ(dynamic_cast<CBanBox*>(GetLastCreatedWindow()), nullptr);
}

// What a host sends while its players set up a game of the sample scenario, cut and overwritten on the
// way: the client rebuilds what it can and stays sound, and the whole messages still give it the realms.
TEST_F(ClientSetup, DamagedCopiesOfTheHostsMessagesLeaveTheClientSound) {
  const std::string file = dir.Read("scenarios/sample_1066.qzg");
  uint32_t sum = 0;
  for (char c : file) sum += uint32_t(int32_t(static_cast<int8_t>(c)));
  const uint32_t words[9] = {1, 3, 5, 0, 0, 0, 0, 0, 0};
  const uint8_t flags[] = {1, 0, 1};
  std::vector<std::unique_ptr<CQZEvent>> sent;
  sent.push_back(std::make_unique<CScenarioEvent>(1066, "scenarios\\sample_1066", uint32_t(file.size()), sum));
  sent.push_back(std::make_unique<COptionsEvent>(words));
  sent.push_back(std::make_unique<CSetOptionsEvent>(BroadcastObjectId, std::span<const uint8_t>(flags)));
  sent.push_back(std::make_unique<CChatEvent>("<Hugo> : welcome", 0, BroadcastObjectId));
  sent.push_back(std::make_unique<CCountryChoiceEvent>(host_->Player(0).id, int32_t(FRAN), true));
  sent.push_back(std::make_unique<CValueEvent>(_CQZEVT_KICKOUT_PLAYER_, BroadcastObjectId));
  static_cast<CValueEvent&>(*sent.back()).GetData().value = 0;  // another's record
  std::vector<std::string> wires;
  for (const auto& event : sent) {
    const CNetMessage message(*event);
    wires.emplace_back(reinterpret_cast<const char*>(message.GetBuffer()), message.GetByteCount());
  }

  CRandom random;
  // A fixed seed makes the damage the same on every run, so a failing pass can be repeated from
  // the traced n.
  random.Seed(57);
  // Pass -1 sends the messages whole and proves that they work; passes 0 to 23 send damaged
  // copies, each to a freshly opened screen.
  for (int n = -1; n < 24; ++n) {
    SCOPED_TRACE(n);
    auto& client = Open<CClientSetupScreen>();
    for (const std::string& wire : wires) {
      const std::string bytes = n < 0 ? wire : Damaged(wire, n, random);
      CNetMessage message;
      // Bytes that cannot be attached as a message are skipped, as are those that rebuild into no
      // event or that the sender gate refuses. What gets past these checks reaches the screen.
      if (!message.Attach(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), host_->OwnPlayerId())) continue;
      const std::unique_ptr<CQZEvent> event = CreateEventFromMessage(message);
      if (!event || !AcceptFromSender(*event, *carl_)) continue;
      screen->Update(*event);
      client.Draw(0);
      const char* path = client.GetStartPath();
      // Whatever the damage, the start path must be empty or one allowed for transfer; the length
      // passed includes the terminating zero.
      EXPECT_TRUE(path[0] == 0 || IsTransferPath(path, std::strlen(path) + 1)) << path;
      EXPECT_TRUE(client.GetButton(CGameSetupScreen::Start)->disabled);
    }
    if (n < 0) {
      EXPECT_NE(client.GetRulerSelection(), nullptr) << "the whole messages";
      EXPECT_NE(LastLine(*client.GetChatList()), nullptr) << "the chat line";
    }
    EXPECT_TRUE(carl_->IsActive());
    GetScheduler().Clear();
  }
  CFrontEnd::Instance().Reset();
}

TEST_F(SetupScreens, TheFrontEndOpensBothSetupScreens) {
  FillSetupScreenSlots();
  for (uint32_t id : {6u, 7u}) {
    CFrontEnd::Instance().SwitchScreen(id);
    EXPECT_EQ(CFrontEnd::Instance().GetScreenId(), int32_t(id));
  }
  // The front end and its makers outlive the test, so the open screen is dropped and both slots
  // are emptied for the tests that follow.
  CFrontEnd::Instance().Reset();
  CFrontEnd::Makers()[6] = nullptr;
  CFrontEnd::Makers()[7] = nullptr;
}

}  // namespace

}  // namespace setup_screens_test
}  // namespace

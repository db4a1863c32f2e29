// The chat line and the chat display of a session game, through the main interface's Tab, the screen
// root's sending and the message log.

#include "ui/chat_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "country/country_tag.h"
#include "country/globals.h"
#include "events/animation_tick_event.h"
#include "events/chat_event.h"
#include "events/event_catalogue.h"
#include "events/event_factory.h"
#include "events/net_message.h"
#include "events/sender_gate.h"
#include "events/typed_event.h"
#include "events/value_event.h"
#include "gfx/control.h"
#include "gfx/font.h"
#include "gfx/input_translator.h"
#include "gfx/screen_root.h"
#include "gfx/text_button.h"
#include "platform/random.h"
#include "session_game.h"
#include "support/damage.h"
#include "ui/pause_request_window.h"
#include "ui_support.h"

namespace {
namespace chat_window_test {

namespace {

constexpr uint32_t SWED = 1298, BYZA = 1271, THES = 1208, CUMA = 1274, SELJ = 1395;

class ChatWindowTest : public SessionGame {
protected:
  int Tab() {
    CInputEvent event(_CQZEVT_KEYUP_, BroadcastObjectId);
    event.GetData().key = KEY_TAB;
    return mi->OnMapKey(event);
  }
  // Keys and clicks as the program routes them while the chat line is open.
  static int Root(CQZEvent& event) { return GetScreenRoot()->HandleKeysAndMouse(event); }
  static int Key(uint32_t key) { return Root(*Input(_CQZEVT_KEYUP_, 0, 0, key)); }
  static void Click(CControl& button) {
    ClickAt(Root, button.GetX() + button.GetWidth() / 2, button.GetY() + button.GetHeight() / 2);
  }
  static int32_t ButtonHeight() { return CFontRegistry::GetFont(CChatWindow::ButtonFont)->GetHeight(); }

  std::vector<uint8_t> Flags(CNetSession& session) {
    std::vector<uint8_t> flags;
    for (uint32_t i = 0; i < session.PlayerCount(); ++i) flags.push_back(session.Player(i).chatRecipient);
    return flags;
  }
};

TEST_F(ChatWindowTest, TabOpensOneButtonPerLivePlayerAndEscapeClosesItUnsent) {
  constexpr uint32_t Gone = 1400;
  ASSERT_EQ(Countries[Gone], nullptr);
  CNetSession& session = OpenSession({{"Ann", FRAN}, {"Bob", GERM}, {"Cid", SWED}, {"Dan", -1}, {"Eve", Gone}}, 0);
  EXPECT_EQ(Tab(), 3);
  CChatWindow* chat = GetChatWindow();
  ASSERT_NE(chat, nullptr);
  EXPECT_FALSE(GetMessageLog()->IsShown());

  // Stacked upwards from the entry line, the first record's lowest; this machine's own disabled.
  const int32_t h = ButtonHeight();
  for (uint32_t i = 0; i < 3; ++i) {
    ASSERT_NE(chat->GetPlayerButton(i), nullptr) << i;
    EXPECT_EQ(chat->GetPlayerButton(i)->GetX(), 252);
    EXPECT_EQ(chat->GetPlayerButton(i)->GetY(), 560 - (h + 1) * int32_t(i) - h + 1) << i;
    EXPECT_EQ(chat->GetPlayerButton(i)->disabled, i == 0 ? 1 : 0) << i;
  }
  EXPECT_EQ(session.Player(3).country, 0);
  EXPECT_EQ(chat->GetPlayerButton(3), nullptr);
  EXPECT_EQ(chat->GetPlayerButton(4), nullptr);
  EXPECT_EQ(Flags(session), (std::vector<uint8_t>{1, 1, 1, 0, 0}));

  // NONE lifts every other live player's button, ALL presses them again; this machine's stays.
  Click(*chat->GetGroupButton(CChatWindow::None));
  EXPECT_EQ(Flags(session), (std::vector<uint8_t>{1, 0, 0, 0, 0}));
  EXPECT_TRUE(chat->GetPlayerButton(1)->IsUp());
  Click(*chat->GetGroupButton(CChatWindow::All));
  EXPECT_EQ(Flags(session), (std::vector<uint8_t>{1, 1, 1, 0, 0}));
  EXPECT_TRUE(chat->GetPlayerButton(2)->IsDown());
  // One player's own button.
  Click(*chat->GetPlayerButton(2));
  EXPECT_EQ(Flags(session), (std::vector<uint8_t>{1, 1, 0, 0, 0}));

  // Escape: the window answers 1; the root deletes it, nothing is queued or sent, the log is back.
  EXPECT_EQ(chat->HandleEvent(*Input(_CQZEVT_KEYUP_, 0, 0, KEY_ESCAPE)), 1);
  EXPECT_EQ(Key(KEY_ESCAPE), 3);
  EXPECT_EQ(GetChatWindow(), nullptr);
  EXPECT_EQ(GetScheduler().TotalCount(), 0u);
  EXPECT_EQ(GetScheduler().NetworkOutCount(), 0u);
  EXPECT_TRUE(GetMessageLog()->IsShown());
}

TEST_F(ChatWindowTest, EnterQueuesTheLineHereAndSendsItToEachFlaggedPlayer) {
  CNetSession& session = OpenSession({{"Ann", FRAN}, {"Bob", GERM}, {"Cid", SWED}, {"Dan", FLAN}}, 0);
  session.Player(2).chatRecipient = 0;
  EXPECT_EQ(Tab(), 3);
  for (char c : std::string("hi")) Key(uint32_t(c));
  Key(13);
  EXPECT_EQ(GetChatWindow(), nullptr);
  EXPECT_TRUE(GetMessageLog()->IsShown());
  ASSERT_EQ(GetScheduler().QueueCount(), 1u);
  auto here = GetScheduler().PopDue();
  EXPECT_EQ(here->GetType(), uint32_t(APPMSG_CHATSTRING));
  EXPECT_STREQ(static_cast<CChatEvent&>(*here).GetText(), "hi");
  EXPECT_EQ(here->GetHeader().target, CObjectId(ObjectKind::Country, FRAN));
  EXPECT_EQ(GetScheduler().NetworkOutCount(), 2u) << "Bob and Dan";
}

// Each group's rule as BYZA plays: THES its vassal, CUMA its ally, SELJ its enemy.
TEST_F(ChatWindowTest, EachGroupPicksItsPlayersForByzantium) {
  CNetSession& session = OpenSession(
      {{"Ann", int32_t(BYZA)}, {"Bob", int32_t(THES)}, {"Cid", int32_t(CUMA)}, {"Dan", int32_t(SELJ)}, {"Eve", GERM}},
      0);
  // The flags as the day's and the month's steps leave them.
  Globals().RebuildRelationFlags();
  Globals().RebuildWarFlags();
  Globals().RebuildNeighbourRealms();
  CCountry& byza = *Countries[BYZA];
  std::vector<uint8_t> neighbours{1};
  for (uint32_t id : {THES, CUMA, SELJ, GERM}) neighbours.push_back(byza.neighbourFlags[id] != 0);
  struct Case {
    CChatWindow::Group group;
    std::vector<uint8_t> flags;
  } cases[] = {
      {CChatWindow::Realm, {1, 1, 0, 0, 0}},
      {CChatWindow::Allies, {1, 0, 1, 0, 0}},
      {CChatWindow::Enemy, {1, 0, 0, 1, 0}},
      {CChatWindow::Neighbor, neighbours},
  };
  EXPECT_EQ(Tab(), 3);
  CChatWindow* chat = GetChatWindow();
  ASSERT_NE(chat, nullptr);
  for (const Case& c : cases) {
    Click(*chat->GetGroupButton(CChatWindow::All));
    Click(*chat->GetGroupButton(c.group));
    EXPECT_EQ(Flags(session), c.flags) << c.group;
    for (uint32_t i = 1; i < 5; ++i) EXPECT_EQ(chat->GetPlayerButton(i)->IsDown(), c.flags[i] != 0) << c.group << i;
  }
}

class ChatDisplayTest : public ChatWindowTest {
protected:
  ChatDisplayTest() {
    session = &OpenSession({{"Ann", FRAN}, {"Bob", GERM}, {nullptr, SWED}}, 0);
    sound_->Take();
  }
  void Show(CQZEvent& event) { mi->HandleEvent(event); }
  std::vector<std::string> Shown() const {
    std::vector<std::string> lines;
    for (const auto& line : GetChatDisplay()->GetLines()) lines.push_back(line.text);
    return lines;
  }
  std::string LastLogged() const {
    return GetMessageLog()->Count() ? GetMessageLog()->GetEntries().back()->text : std::string("(none)");
  }
  // The event as rebuilt from a peer's message: the payload's bytes, from the sender's player id.
  static std::unique_ptr<CChatEvent> FromPeer(const std::vector<uint8_t>& bytes, uint32_t sender) {
    auto event = std::make_unique<CChatEvent>(CReceivedRecord{bytes.data(), uint16_t(bytes.size())});
    event->senderPlayer = sender;
    return event;
  }
  static std::vector<uint8_t> Bytes(const CChatEvent& event) {
    return std::vector<uint8_t>(event.GetPayload(), event.GetPayload() + event.GetSize());
  }

  CNetSession* session = nullptr;
};

TEST_F(ChatDisplayTest, ALineShowsItsSendersNameWithASoundAndALogEntryForEighteenSeconds) {
  ASSERT_NE(GetChatDisplay(), nullptr);
  Show(*std::make_unique<CChatEvent>("hello", 0, CObjectId(ObjectKind::Country, FRAN)));
  const std::string line = std::string("Ann (") + GetCountryShortName(FRAN) + ") :hello";
  EXPECT_EQ(Shown(), std::vector<std::string>{line});
  EXPECT_EQ(LastLogged(), line);
  EXPECT_EQ(GetMessageLog()->Count(), 1u);
  EXPECT_EQ(sound_->Take(), std::vector<int>{25});

  // Without a named record: the text alone.
  Show(*std::make_unique<CChatEvent>("bare", uint32_t(-1), CObjectId(ObjectKind::Country, FRAN)));
  Show(*std::make_unique<CChatEvent>("nameless", 2, CObjectId(ObjectKind::Country, FRAN)));
  EXPECT_EQ(Shown(), (std::vector<std::string>{line, "bare", "nameless"}));

  // 18 x 70 ticks after it came.
  timer_->Advance(1259);
  Show(*std::make_unique<CAnimationTickEvent>(BroadcastObjectId, 1));
  EXPECT_EQ(Shown().size(), 3u);
  timer_->Advance(1);
  Show(*std::make_unique<CAnimationTickEvent>(BroadcastObjectId, 1));
  EXPECT_TRUE(Shown().empty());
}

TEST_F(ChatDisplayTest, APeersLineIsReadInsideItsPayloadAndNamedAfterItsSender) {
  const uint32_t bob = session->Player(1).id;
  const std::string bobPrefix = std::string("Bob (") + GetCountryShortName(GERM) + ") :";
  const std::string longText(10000, 'x');
  std::vector<uint8_t> overlong = Bytes(CChatEvent("short", 1, CObjectId(ObjectKind::Country, FRAN)));
  overlong[24] = 200;  // the length runs past the bytes that came
  std::vector<uint8_t> unterminated = Bytes(CChatEvent("abc", 1, CObjectId(ObjectKind::Country, FRAN)));
  unterminated[26 + 3] = 'd';  // over the NUL
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string shown;  // empty: dropped
  } cases[] = {
      {"a pattern", Bytes(CChatEvent("%s%n%d", 1, CObjectId(ObjectKind::Country, FRAN))), bobPrefix + "%s%n%d"},
      {"long", Bytes(CChatEvent(longText.c_str(), 1, CObjectId(ObjectKind::Country, FRAN))),
       bobPrefix + std::string(256, 'x')},
      {"past the payload", overlong, ""},
      {"no NUL", unterminated, ""},
      {"claims Ann", Bytes(CChatEvent("me", 0, CObjectId(ObjectKind::Country, FRAN))), bobPrefix + "me"},
      {"claims no record", Bytes(CChatEvent("anon", uint32_t(-1), CObjectId(ObjectKind::Country, FRAN))),
       bobPrefix + "anon"},
  };
  for (const Case& c : cases) {
    const size_t before = GetMessageLog()->Count();
    Show(*FromPeer(c.bytes, bob));
    if (c.shown.empty()) {
      EXPECT_EQ(GetMessageLog()->Count(), before) << c.what;
      continue;
    }
    EXPECT_EQ(Shown().back(), c.shown) << c.what;
    EXPECT_EQ(LastLogged(), c.shown) << c.what;
  }
}

// Chat and pause messages from a peer cut short or with bytes overwritten: what the factory or the sender
// gate lets through reaches the pause window and the chat display without harm; the rest is dropped.
TEST_F(ChatDisplayTest, CutAndCorruptedChatAndPauseMessagesAreDroppedWithoutHarm) {
  const uint32_t bob = session->Player(1).id;
  CChatEvent chat("hello there", 1, CObjectId(ObjectKind::Country, FRAN));
  CValueEvent pause(_CQZEVT_PAUSE_, BroadcastObjectId);
  pause.GetData().value = 1;
  CValueEvent lift(_CQZEVT_UNPAUSE_, BroadcastObjectId);
  CRandom random;
  random.Seed(17);
  size_t delivered = 0;
  for (CQZEvent* original : std::initializer_list<CQZEvent*>{&chat, &pause, &lift}) {
    CNetMessage message(*original);
    const std::string whole(reinterpret_cast<const char*>(message.GetBuffer()), message.GetByteCount());
    std::vector<std::string> copies{whole};
    for (size_t n = 0; n < whole.size(); n += 3) copies.push_back(whole.substr(0, n));
    for (int n = 0; n < 80; ++n) copies.push_back(Damaged(whole, n, random));
    for (const std::string& bytes : copies) {
      CNetMessage received;
      if (!received.Attach(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), bob)) continue;
      std::unique_ptr<CQZEvent> event = CreateEventFromMessage(received);
      if (!event || !AcceptFromSender(*event, *session)) continue;
      ++delivered;
      mi->HandleEvent(*event);
    }
  }
  EXPECT_GE(delivered, 3u) << "the whole messages pass";
  for (const std::string& line : Shown()) EXPECT_LE(line.size(), 300u);
  // Whatever came, the pause is one of the window's states and a lift by anyone ends it.
  GetScheduler().Clear();
  CValueEvent end(_CQZEVT_UNPAUSE_, BroadcastObjectId);
  mi->HandleEvent(end);
  EXPECT_FALSE(GetPauseRequestWindow()->IsPaused());
}

}  // namespace

}  // namespace chat_window_test
}  // namespace

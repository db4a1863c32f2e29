/*
 * Checks the bytes, target and delivery of the events a country posts when it issues a command.
 * The fixture installs hooks that copy each event reaching the title or character receiver, and a
 * recording country copies the ones addressed to it. Commands that run at once show up in those
 * copies during the call; the others wait in the scheduler until a test pops or drains them. The
 * session hooks decide between host and client behaviour, and the network count shows what went
 * out to peers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/game_hooks.h"
#include "events/event_catalogue.h"
#include "events/event_router.h"
#include "events/scheduler.h"
#include "events/title_receiver.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "platform/random.h"
#include "support/country_world.h"
#include "support/raw_event.h"

namespace {
namespace title_commands_test {

namespace {

using Bytes = std::vector<uint8_t>;

// Events are destroyed once handled or popped, so tests keep the payload bytes, header included,
// instead of a pointer.
Bytes Copy(const CQZEvent& event) { return Bytes(event.GetPayload(), event.GetPayload() + event.GetSize()); }

// Copied with memcpy because a byte buffer may not be read through a uint32_t pointer. Nothing
// checks the range here: offset + 4 must not pass the end.
uint32_t U32(const Bytes& bytes, size_t offset) {
  uint32_t value;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

// A handle fills eight bytes, so one at offset 12 ends where the fields after the 20-byte header
// begin.
CObjectId Handle(const Bytes& bytes, size_t offset) {
  CObjectId id;
  std::memcpy(&id, bytes.data() + offset, 8);
  return id;
}

// Never calls the base handler, so a command that arrives here is noted and changes nothing in the
// country.
class RecordingCountry : public CCountry {
public:
  int HandleEvent(CQZEvent& event) override {
    received.push_back(Copy(event));
    return 0;
  }
  std::vector<Bytes> received;
};

constexpr uint32_t Own = 1300;

// The country's commands on the road to their receivers: the router stands behind {2, x}, and the
// title and character receivers keep a copy of what reaches them. The character receiver makes the
// cousin a CREATE_RANDOM_COUSIN asks for under the handle it carries, as the host's does.
class CountryCommands : public CountryWorld {
protected:
  CountryCommands() : country(Make<RecordingCountry>(Own)) {
    EventHooks().isGameRunning = [] { return true; };
    EventHooks().titleReceiver = [this](CQZEvent& event) {
      atTitleReceiver.push_back(Copy(event));
      return 0;
    };
    EventHooks().characterReceiver = [this](CQZEvent& event) {
      atCharacterReceiver.push_back(Copy(event));
      if (event.GetType() == _CQZEVT_CREATE_RANDOM_COUSIN_) {
        auto cousin = std::make_unique<CCharacter>();
        // The handle sits at offset 20. Registering the character under it during the call is what
        // lets IssueCreateRandomCousin find somebody to return.
        cousin->Register(Handle(Copy(event), 20));
        // The vector owns the cousin. Growing it moves only the unique_ptrs, so pointers a test
        // already holds stay valid.
        cousins.push_back(std::move(cousin));
      }
      return 0;
    };
    character = Character(Own);
  }
  // Waiting events go first, then the cousins, both while the router and the base world still
  // stand.
  ~CountryCommands() override {
    GetScheduler().Clear();
    cousins.clear();
  }

  // There is no way back to single player within a test, which is why loops over both roles run
  // the host first.
  static void BecomeClient() {
    EventHooks().sessionExists = [] { return true; };
    EventHooks().sessionActive = [] { return true; };
    EventHooks().sessionIsHost = [] { return false; };
  }

  // The events waiting in the immediate queue, with their flags, taken out unrun.
  struct Queued {
    Bytes bytes;
    uint8_t send, execute;
  };
  // Stops at the first null from PopDue. Each event dies at the end of its turn, so bytes and
  // flags are copied out before that.
  static std::vector<Queued> TakeQueued() {
    std::vector<Queued> queued;
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue())
      queued.push_back({Copy(*event), event->sendFlag, event->executeFlag});
    return queued;
  }

  CEventRouter router;
  RecordingCountry* country;
  CCharacter* character = nullptr;
  std::vector<Bytes> atTitleReceiver;
  std::vector<Bytes> atCharacterReceiver;
  std::vector<std::unique_ptr<CCharacter>> cousins;
};

// Pairs an event type with the call that should post it. The lambdas capture nothing, so they
// convert to plain function pointers.
struct TitleIssuer {
  uint32_t type;
  void (*issue)(CCountry&, const CCharacter&, const CTitle&);
};
const TitleIssuer TitleIssuers[] = {
    {_CQZEVT_GRANTTITLE_, [](CCountry& c, const CCharacter& who, const CTitle& t) { c.IssueGrantTitle(who, t); }},
    {_CQZEVT_GRABTITLE_, [](CCountry& c, const CCharacter& who, const CTitle& t) { c.IssueGrabTitle(who, t); }},
    {_CQZEVT_USURPTITLE_, [](CCountry& c, const CCharacter& who, const CTitle& t) { c.IssueUsurpTitle(who, t); }},
    {_CQZEVT_CLAIMTITLE_, [](CCountry& c, const CCharacter& who, const CTitle& t) { c.IssueClaimTitle(who, t); }},
    {_CQZEVT_CREATEBISHOPRY_,
     [](CCountry& c, const CCharacter& who, const CTitle& t) { c.IssueCreateBishopric(who, t); }},
};

}  // namespace

TEST_F(CountryCommands, TitleCommandsAreSentToTheTitleReceiverWithTheCountryAndBothHandles) {
  const CTitle* title = CTitle::Get(1240);
  for (bool host : {true, false}) {
    if (!host) BecomeClient();
    for (const TitleIssuer& issuer : TitleIssuers) {
      SCOPED_TRACE(testing::Message() << issuer.type << (host ? " host" : " client"));
      issuer.issue(*country, *character, *title);
      // Emptying the queue on each pass makes the size of 1 below speak for this command alone.
      const std::vector<Queued> queued = TakeQueued();
      ASSERT_EQ(queued.size(), 1u);
      const Bytes& bytes = queued[0].bytes;
      // 20 bytes of header, 4 for the country id and 8 for each of the two handles make 40.
      ASSERT_EQ(bytes.size(), 40u);
      EXPECT_EQ(U32(bytes, 0), issuer.type);
      EXPECT_EQ(Handle(bytes, 12), TitleReceiverId);
      EXPECT_EQ(U32(bytes, 20), Own);
      EXPECT_EQ(Handle(bytes, 24), character->GetId());
      EXPECT_EQ(Handle(bytes, 32), CObjectId(ObjectKind::Title, title->GetObjectIdNumber()));
      // The host carries it out itself; a client only sends it.
      EXPECT_EQ(queued[0].send, host ? 0 : 1);
      EXPECT_EQ(queued[0].execute, host ? 1 : 0);
    }
  }
}

// The same claim is issued twice. As a client, draining sends it to the network and the country
// hears nothing; once sessionIsHost answers true, draining brings it back to the country through
// the title receiver.
TEST_F(CountryCommands, ATitleCommandReachesTheCountryThroughTheHostsTitleReceiverOnly) {
  FillTitleReceiverSlots();
  GameHooks().createTitleReceiver();
  BecomeClient();
  country->IssueClaimTitle(*character, *CTitle::Get(1240));
  GetScheduler().Drain();
  EXPECT_TRUE(country->received.empty());
  EXPECT_EQ(GetScheduler().NetworkOutCount(), 1u);

  EventHooks().sessionIsHost = [] { return true; };
  country->IssueClaimTitle(*character, *CTitle::Get(1240));
  GetScheduler().Drain();
  ASSERT_EQ(country->received.size(), 1u);
  EXPECT_EQ(U32(country->received[0], 0), uint32_t(_CQZEVT_CLAIMTITLE_));
  EXPECT_EQ(Handle(country->received[0], 24), character->GetId());
  // The receiver is deleted through its hook, so this has to come before the hooks are reset to
  // their defaults.
  GameHooks().deleteTitleReceiver();
  GameHooks() = CGameHooks();
}

// Nothing is drained here: all five events reach the title receiver during the calls, and their
// order there is the order of issue.
TEST_F(CountryCommands, LiberationDeclarationAndAnswerCarryTheirFieldsAtTheirOffsets) {
  country->IssueLiberateVassal(77, 1);
  country->IssueSetupWar(1301, 1, 0);
  country->IssueSetupWar(1302, 0, 1);

  RawEvent diplomatic(_CQZEVT_DIPLOMATIC_EVENT_, 168, CObjectId(ObjectKind::Country, Own));
  // Since 7 is odd, the 148 bytes written all differ, so a field copied from the wrong offset
  // shows. Offset 28, for example, holds 28 * 7 + 1 = 197.
  for (size_t i = 20; i < 168; ++i) diplomatic.GetPayload()[i] = uint8_t(i * 7 + 1);
  country->AnswerDiplomaticEvent(diplomatic, 2);
  country->AnswerDiplomaticEvent(diplomatic, 1);

  ASSERT_EQ(atTitleReceiver.size(), 5u);
  const Bytes& liberate = atTitleReceiver[0];
  ASSERT_EQ(liberate.size(), 32u);
  EXPECT_EQ(U32(liberate, 0), uint32_t(_CQZEVT_LIBERATE_VASSAL_));
  EXPECT_EQ(U32(liberate, 20), 77u);
  EXPECT_EQ(U32(liberate, 24), Own);
  EXPECT_EQ(U32(liberate, 28), 1u);  // the flag and three zero bytes

  for (size_t i : {1u, 2u}) {
    const Bytes& war = atTitleReceiver[i];
    ASSERT_EQ(war.size(), 40u);
    EXPECT_EQ(U32(war, 0), uint32_t(_CQZEVT_REQ_SETUP_WAR_));
    // The request carries no war handle yet; the null one fills bytes 20 to 27, and the two
    // countries follow at 28 and 32.
    EXPECT_EQ(Handle(war, 20), NullObjectId);
    EXPECT_EQ(U32(war, 28), Own);
    // The loop index doubles as the opponent: i = 1 is the war on 1301, i = 2 the one on 1302.
    EXPECT_EQ(U32(war, 32), 1300 + i);
    EXPECT_EQ(war[36], i == 1 ? 1 : 0);
    EXPECT_EQ(war[37], i == 1 ? 0 : 1);
    EXPECT_EQ(war[38] | war[39], 0);
  }

  for (size_t i : {3u, 4u}) {
    const Bytes& answer = atTitleReceiver[i];
    ASSERT_EQ(answer.size(), 168u);
    EXPECT_EQ(U32(answer, 0), uint32_t(_CQZEVT_DIPLOMATIC_EVENT_));
    EXPECT_EQ(Handle(answer, 12), TitleReceiverId);
    EXPECT_EQ(U32(answer, 20), 21u);
    // The answer given, 2 for the first call and 1 for the second.
    EXPECT_EQ(U32(answer, 24), i == 3 ? 2u : 1u);
    EXPECT_EQ(U32(answer, 28), Own);
    // The field at 28 of the incoming event moves to 32, because the answering country now takes
    // 28. From 40 on the 128 remaining bytes are passed through unchanged.
    EXPECT_EQ(U32(answer, 32), diplomatic.U32(28));
    EXPECT_EQ(U32(answer, 36), 0u);
    EXPECT_EQ(Bytes(answer.begin() + 40, answer.end()),
              Bytes(diplomatic.GetPayload() + 40, diplomatic.GetPayload() + 168));
  }
}

// Looks in all three places an event could go: run at once, left in the queue, or sent to the
// peers.
TEST_F(CountryCommands, ADeclarationAgainstItselfPostsNothingOnAnyMachine) {
  for (bool host : {true, false}) {
    if (!host) BecomeClient();
    country->IssueSetupWar(Own, 0, 0);
  }
  EXPECT_TRUE(atTitleReceiver.empty());
  EXPECT_TRUE(TakeQueued().empty());
  EXPECT_EQ(GetScheduler().NetworkOutCount(), 0u);
}

TEST_F(CountryCommands, ANewRulerGoesToTheCharacterReceiverWithTheCharacterAndCountry) {
  country->IssueNewRuler(*character);
  ASSERT_EQ(atCharacterReceiver.size(), 1u);
  const Bytes& bytes = atCharacterReceiver[0];
  ASSERT_EQ(bytes.size(), 36u);
  EXPECT_EQ(U32(bytes, 0), uint32_t(_CQZEVT_NEW_RULER_));
  EXPECT_EQ(Handle(bytes, 12), CharacterReceiverId);
  EXPECT_EQ(Handle(bytes, 20), character->GetId());
  EXPECT_EQ(Handle(bytes, 28), CObjectId(ObjectKind::Country, Own));
  EXPECT_EQ(GetScheduler().NetworkOutCount(), 0u);
}

TEST_F(CountryCommands, EachCousinGetsANewIdAndADrawAndTheHostAnswersTheCharacterMadeUnderIt) {
  GameRandom().Seed(1234);
  // A second generator with the same seed foretells the draws. The loop takes one value per
  // cousin, so a command drawing more or fewer than one would make the second comparison fail.
  CRandom expected;
  expected.Seed(1234);
  CCharacter* first = country->IssueCreateRandomCousin();
  CCharacter* second = country->IssueCreateRandomCousin();

  ASSERT_EQ(atCharacterReceiver.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const Bytes& bytes = atCharacterReceiver[i];
    ASSERT_EQ(bytes.size(), 40u);
    EXPECT_EQ(U32(bytes, 0), uint32_t(_CQZEVT_CREATE_RANDOM_COUSIN_));
    // Only the kind is compared with the generator's; that the two ids differ is checked after the
    // loop.
    EXPECT_EQ(Handle(bytes, 20).kind, CurrentGeneratorId().kind);
    EXPECT_EQ(Handle(bytes, 28), CObjectId(ObjectKind::Country, Own));
    EXPECT_EQ(U32(bytes, 36), uint32_t(expected.Next()));
  }
  EXPECT_NE(Handle(atCharacterReceiver[0], 20), Handle(atCharacterReceiver[1], 20));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->GetId(), Handle(atCharacterReceiver[0], 20));
  EXPECT_EQ(second->GetId(), Handle(atCharacterReceiver[1], 20));
  // Run everywhere: each went out to the peers.
  EXPECT_EQ(GetScheduler().NetworkOutCount(), 2u);

  // A client's router passes nothing on: no cousin yet, and none is answered.
  BecomeClient();
  EXPECT_EQ(country->IssueCreateRandomCousin(), nullptr);
  EXPECT_EQ(atCharacterReceiver.size(), 2u);
  EXPECT_EQ(GetScheduler().NetworkOutCount(), 3u);
}

// 255 is there to catch a comparison with 1. The event is a bare 20-byte header: the value is not
// sent, the event type alone says on or off.
TEST_F(CountryCommands, GodModeIsSwitchedOnForAnyNonZeroValueAtOnceEverywhere) {
  for (uint8_t on : {1, 255, 0}) country->IssueGodmode(on);
  ASSERT_EQ(country->received.size(), 3u);
  const uint32_t expected[] = {_CQZEVT_ENABLE_GODMODE_, _CQZEVT_ENABLE_GODMODE_, _CQZEVT_DISABLE_GODMODE_};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(U32(country->received[i], 0), expected[i]);
    EXPECT_EQ(country->received[i].size(), 20u);
    EXPECT_EQ(Handle(country->received[i], 12), CObjectId(ObjectKind::Country, Own));
  }
  EXPECT_EQ(GetScheduler().NetworkOutCount(), 3u);
}

TEST_F(CountryCommands, RefreshingWindowsOnAClientStaysOnThatMachine) {
  BecomeClient();
  PostRefreshWindows();
  ASSERT_EQ(GetScheduler().QueueCount(), 1u);
  std::unique_ptr<CQZEvent> event = GetScheduler().PopDue();
  EXPECT_EQ(event->GetType(), uint32_t(_CQZEVT_REFRESHWINDOWS_));
  EXPECT_EQ(event->GetHeader().target, BroadcastObjectId);
  EXPECT_EQ(event->GetSize(), 20u);
  EXPECT_EQ(event->sendFlag, 0);
  EXPECT_EQ(event->executeFlag, 1);
  // Running the event must not send it on either, so the network count is read only afterwards.
  event->Process();
  EXPECT_EQ(GetScheduler().NetworkOutCount(), 0u);
}

TEST_F(CountryCommands, RefreshingTheMapKeepsItsModeAndRedrawsIt) {
  SetMapMode(0, 0);
  // Read after SetMapMode, so that only a redraw caused by RefreshMapMode can raise the counter.
  const uint32_t before = CMapCamera::MapRedrawCounter();
  country->RefreshMapMode();
  EXPECT_EQ(CurrentMapMode(), 0);
  EXPECT_GT(CMapCamera::MapRedrawCounter(), before);
}

}  // namespace title_commands_test
}  // namespace

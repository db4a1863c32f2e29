#include "events/title_receiver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "app/game_hooks.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "event_system.h"
#include "events/event_catalogue.h"
#include "events/event_router.h"
#include "events/posting.h"
#include "events/request_events.h"
#include "events/scheduler.h"
#include "events/title_command_events.h"
#include "military/diplomatic_request.h"
#include "support/raw_event.h"

namespace {
namespace title_receiver_test {

namespace {

// A country that keeps a copy of every event handed to it.
class RecordingCountry : public CCountry {
public:
  int HandleEvent(CQZEvent& event) override {
    received.emplace_back(event.GetPayload(), event.GetPayload() + event.GetSize());
    return 0;
  }
  std::vector<std::vector<uint8_t>> received;
};

uint32_t U32(const std::vector<uint8_t>& bytes, size_t offset) {
  uint32_t value;
  std::memcpy(&value, bytes.data() + offset, 4);
  return value;
}

CObjectId Handle(const std::vector<uint8_t>& bytes, size_t offset) {
  CObjectId id;
  std::memcpy(&id, bytes.data() + offset, 8);
  return id;
}

// What the receiver posted, as it sits in the immediate queue.
struct Posted {
  uint32_t type;
  CObjectId target;
  uint8_t send, execute;
  std::vector<uint8_t> bytes;
};

class RequestEvent : public CTypedEvent<CRequestPayload> {
public:
  RequestEvent(uint32_t type, const CObjectId& target, const CObjectId& id, uint32_t sender, uint32_t recipient,
               const CDate& date)
      : CTypedEvent(type, target) {
    GetData().request = id;
    GetData().sender = sender;
    GetData().recipient = recipient;
    GetData().date = date;
  }
};

// The settings of a test kind of request: the answer it lapses with, its reply delay, whether it still
// stands, and how many of its objects were deleted.
struct FakeKindState {
  bool stillValid = true;
  int32_t delayDays = 3;
  int deleted = 0;
};

// A request of a kind made for the tests: the revocation type lapses as acceptance (1), every other as
// refusal (0).
class FakeRequest : public CDiplomaticRequest {
public:
  FakeRequest(uint32_t type, const CObjectId& id, uint32_t sender, uint32_t recipient, FakeKindState& state)
      : type_(type), state_(state) {
    id_ = id;
    senderId_ = sender;
    recipientId_ = recipient;
  }
  ~FakeRequest() override { ++state_.deleted; }
  uint32_t GetDefaultAnswer() const override { return type_ == _CQZEVT_REQUEST_REVOKE_TITLE_ ? 1 : 0; }
  bool IsStillValid() const override { return IsValid() && state_.stillValid; }
  CDate GetAnswerDate() const override {
    CDate date = GetDate();
    date.AddDays(state_.delayDays);
    return date;
  }

protected:
  std::unique_ptr<CQZEvent> BuildEvent(const CObjectId& target) const override {
    return std::make_unique<RequestEvent>(type_, target, id_, senderId_, recipientId_, GetDate());
  }

private:
  uint32_t type_;
  FakeKindState& state_;
};

constexpr uint32_t Sender = 1300, Recipient = 1301, Third = 1302;
const CDate Day(10, 4, 1066);

class TitleReceiverTest : public EventSystem {
protected:
  TitleReceiverTest() {
    for (uint32_t id : {Sender, Recipient, Third}) Live(id);
    FillTitleReceiverSlots();
    GameHooks().createTitleReceiver();
    receiver = GetTitleReceiver();
    SetToday(Day);
    // The test factory makes requests of two types only, as the kinds would from their records.
    CountryHooks().createDiplomaticRequest = [this](CQZEvent& event) -> std::unique_ptr<CDiplomaticRequest> {
      const uint32_t type = event.GetType();
      if (type != _CQZEVT_REQUEST_OFFER_VASSALIZATION_ && type != _CQZEVT_REQUEST_REVOKE_TITLE_) return nullptr;
      std::vector<uint8_t> bytes(event.GetPayload(), event.GetPayload() + event.GetSize());
      return std::make_unique<FakeRequest>(type, Handle(bytes, 20), U32(bytes, 28), U32(bytes, 32), kind);
    };
  }
  ~TitleReceiverTest() override {
    GameHooks().deleteTitleReceiver();
    GameHooks() = CGameHooks();
    CountryHooks() = CCountryHooks();
    for (auto& [id, country] : countries) Countries.Set(id, nullptr);
  }

  RecordingCountry* Live(uint32_t id) {
    auto& country = countries[id];
    country = std::make_unique<RecordingCountry>();
    country->SetId(CObjectId(ObjectKind::Country, id));
    Countries.Set(id, country.get());
    return country.get();
  }
  void Destroy(uint32_t id) {
    Countries.Set(id, nullptr);
    countries.erase(id);
  }

  // A request event as the proposing machine sends it to {2, 9}, under run-time id n.
  void Propose(uint32_t n, uint32_t sender = Sender, uint32_t recipient = Recipient,
               uint32_t type = _CQZEVT_REQUEST_OFFER_VASSALIZATION_) {
    RequestEvent event(type, TitleReceiverId, Id(n), sender, recipient, CDate(1, 0, 1000));
    EXPECT_EQ(receiver->HandleEvent(event), 0);
  }
  static CObjectId Id(uint32_t n) { return CObjectId(ObjectKind::RunTimeBase + 1, n); }

  int Answer(const CObjectId& id, uint32_t answer) {
    RawEvent event(_CQZEVT_RESPONSE_, 32, TitleReceiverId);
    event.PutId(20, id);
    event.PutU32(28, answer);
    return receiver->HandleEvent(event);
  }
  void Review(const CDate& date) {
    SetToday(date);
    CSimpleEvent day(_CQZEVT_TIMER_DAY_, BroadcastObjectId);
    EXPECT_EQ(receiver->HandleEvent(day), 0);
  }

  std::vector<uint32_t> PendingIds() const {
    std::vector<uint32_t> ids;
    for (auto it = receiver->Begin(); !it.IsEnd(); it.PostIncrement()) ids.push_back(it.GetElement()->GetId().id);
    return ids;
  }

  static std::vector<Posted> TakeQueued() {
    std::vector<Posted> posted;
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue())
      posted.push_back({event->GetType(), event->GetHeader().target, event->sendFlag, event->executeFlag,
                        std::vector<uint8_t>(event->GetPayload(), event->GetPayload() + event->GetSize())});
    return posted;
  }

  // The responses posted: request id and answer.
  static std::vector<std::pair<uint32_t, uint32_t>> TakeResponses(const CObjectId& target = TitleReceiverId) {
    std::vector<std::pair<uint32_t, uint32_t>> answers;
    for (const Posted& p : TakeQueued()) {
      EXPECT_EQ(p.type, uint32_t(_CQZEVT_RESPONSE_));
      EXPECT_EQ(p.target, target);
      EXPECT_EQ(p.bytes.size(), 32u);
      answers.emplace_back(Handle(p.bytes, 20).id, U32(p.bytes, 28));
    }
    return answers;
  }

  FakeKindState kind;
  CTitleReceiver* receiver = nullptr;
  std::map<uint32_t, std::unique_ptr<RecordingCountry>> countries;
};

using Answers = std::vector<std::pair<uint32_t, uint32_t>>;
using Ids = std::vector<uint32_t>;

}  // namespace

TEST_F(TitleReceiverTest, RequestsWaitByDateInArrivalOrderAndAreDeliveredToTheRecipient) {
  Propose(1);
  Propose(2, Third, Recipient);
  Propose(3, Recipient, Sender);
  // A later day goes to the tail, an earlier one before every later request.
  SetToday(CDate(12, 4, 1066));
  Propose(4);
  SetToday(CDate(11, 4, 1066));
  Propose(5);
  EXPECT_EQ(PendingIds(), (Ids{1, 2, 3, 5, 4}));

  // Each is dated on its arrival and broadcast to its recipient, carrying its own id and countries.
  const std::vector<Posted> delivered = TakeQueued();
  ASSERT_EQ(delivered.size(), 5u);
  const uint32_t recipients[] = {Recipient, Recipient, Sender, Recipient, Recipient};
  for (size_t i = 0; i < delivered.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(delivered[i].type, uint32_t(_CQZEVT_REQUEST_OFFER_VASSALIZATION_));
    EXPECT_EQ(delivered[i].target, CObjectId(ObjectKind::Country, recipients[i]));
    EXPECT_EQ(delivered[i].send, 1);
    EXPECT_EQ(delivered[i].execute, 1);
    EXPECT_EQ(Handle(delivered[i].bytes, 20), Id(uint32_t(i) + 1));
    EXPECT_EQ(U32(delivered[i].bytes, 32), recipients[i]);
  }
  EXPECT_EQ(delivered[0].bytes[40], 10);
  EXPECT_EQ(delivered[3].bytes[40], 12);
  EXPECT_EQ(receiver->FindRequest(Id(5))->GetDate(), CDate(11, 4, 1066));
}

TEST_F(TitleReceiverTest, ARequestThatCannotStandIsNeitherKeptNorDelivered) {
  Propose(1, Sender, 1200);  // no such country
  Propose(2, Sender, Sender + 5000);
  Propose(3, 0, Recipient);  // not a real country
  EXPECT_TRUE(receiver->IsEmpty());
  EXPECT_EQ(kind.deleted, 3);
  EXPECT_TRUE(TakeQueued().empty());
}

TEST_F(TitleReceiverTest, OnAClientTheReceiverDoesNothing) {
  Propose(1);
  TakeQueued();
  ActAs(false);
  Review(CDate(0, 0, 1070));  // long past its answer date
  Propose(2);
  Answer(Id(1), 1);
  EXPECT_EQ(PendingIds(), Ids{1});
  EXPECT_TRUE(TakeQueued().empty());
}

TEST_F(TitleReceiverTest, RequestsLapseTheDayAfterTheirAnswerDateWithTheirKindsDefaultAnswer) {
  Propose(1);
  Propose(2, Sender, Recipient, _CQZEVT_REQUEST_REVOKE_TITLE_);
  TakeQueued();
  Review(CDate(13, 4, 1066));  // the answer date itself
  EXPECT_TRUE(TakeQueued().empty());
  Review(CDate(14, 4, 1066));
  EXPECT_EQ(TakeResponses(), (Answers{{1, 0}, {2, 1}}));
  // Answered, they wait for their responses: a review before those run answers again.
  EXPECT_EQ(PendingIds(), (Ids{1, 2}));
  Review(CDate(15, 4, 1066));
  EXPECT_EQ(TakeResponses(), (Answers{{1, 0}, {2, 1}}));
}

TEST_F(TitleReceiverTest, TheReviewAnswersWhatNoLongerStandsAndDropsWhatHasNoSender) {
  Propose(1);                     // stands, not yet lapsed
  Propose(2, Sender, Third);      // its recipient will be destroyed
  Propose(3, Third, Recipient);   // its sender will be destroyed
  Propose(4, Recipient, Sender);  // stands
  Propose(5, Third, Sender);      // both gone
  TakeQueued();
  Destroy(Third);
  Review(Day);
  EXPECT_EQ(TakeResponses(), (Answers{{2, 0}}));
  EXPECT_EQ(PendingIds(), (Ids{1, 2, 4}));
  EXPECT_EQ(kind.deleted, 2);

  // A kind's own condition failing is answered at once, lapsed or not.
  kind.stillValid = false;
  Review(Day);
  EXPECT_EQ(TakeResponses(), (Answers{{1, 0}, {2, 0}, {4, 0}}));
}

TEST_F(TitleReceiverTest, AResponseForwardsTheAnswerToALivingSenderAndASecondOneFindsNothing) {
  Propose(1);
  Propose(2);
  Propose(3);
  TakeQueued();
  const int32_t open = CDiplomaticRequest::OpenCount();

  EXPECT_EQ(Answer(Id(2), 7), 0);
  EXPECT_EQ(TakeResponses(CObjectId(ObjectKind::Country, Sender)), (Answers{{2, 7}}));
  EXPECT_EQ(PendingIds(), (Ids{1, 3}));
  EXPECT_EQ(CDiplomaticRequest::OpenCount(), open - 1);
  EXPECT_EQ(receiver->FindRequest(Id(2)), nullptr);

  Answer(Id(2), 7);
  Answer(CObjectId(ObjectKind::RunTimeBase + 2, 1), 7);  // same number, other kind
  EXPECT_TRUE(TakeQueued().empty());
  EXPECT_EQ(PendingIds(), (Ids{1, 3}));

  // Without its sender the answer goes nowhere, but the request still leaves.
  Destroy(Sender);
  Answer(Id(3), 1);
  EXPECT_TRUE(TakeQueued().empty());
  EXPECT_EQ(PendingIds(), Ids{1});
}

TEST_F(TitleReceiverTest, TitleCommandsGoOnToALivingIssuingCountryWhateverTheyName) {
  for (uint32_t type : {490u, 491u, 492u, 493u, 494u}) {
    SCOPED_TRACE(type);
    RawEvent command(type, 40, TitleReceiverId);
    command.PutU32(20, Sender);
    command.PutId(24, CObjectId(6, 999999));  // no such character
    command.PutU16(26, 0xBEEF);               // padding from the sender carries nothing
    command.PutId(32, CObjectId(ObjectKind::Title, 5000));
    EXPECT_EQ(receiver->HandleEvent(command), 0);
    const std::vector<Posted> posted = TakeQueued();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].type, type);
    EXPECT_EQ(posted[0].target, CObjectId(ObjectKind::Country, Sender));
    EXPECT_EQ(posted[0].send, 1);
    EXPECT_EQ(posted[0].execute, 1);
    std::vector<uint8_t> expected(command.GetPayload() + 20, command.GetPayload() + 40);
    expected[6] = expected[7] = 0;
    EXPECT_EQ(std::vector<uint8_t>(posted[0].bytes.begin() + 20, posted[0].bytes.end()), expected);
  }
  // A vanished country, or an id that names none, and nothing goes on.
  for (uint32_t country : {Third, 0u, 1423u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(country);
    Destroy(Third);
    RawEvent command(_CQZEVT_GRANTTITLE_, 40, TitleReceiverId);
    command.PutU32(20, country);
    receiver->HandleEvent(command);
    EXPECT_TRUE(TakeQueued().empty());
  }
}

TEST_F(TitleReceiverTest, AnAcceptedDeclarationMakesTheWarAtOnceUnderANewRunTimeId) {
  RecordingCountry* attacker = countries[Sender].get();
  auto declare = [this](uint32_t a, uint32_t b, uint8_t first = 0, uint8_t second = 0) {
    RawEvent event(_CQZEVT_REQ_SETUP_WAR_, 40, TitleReceiverId);
    event.PutU32(28, a);
    event.PutU32(32, b);
    event.GetPayload()[36] = first;
    event.GetPayload()[37] = second;
    EXPECT_EQ(receiver->HandleEvent(event), 0);
  };
  declare(Sender, Recipient, 1, 0);
  declare(Sender, 1200, 0, 1);  // the defender need not exist
  ASSERT_EQ(attacker->received.size(), 2u);
  const std::vector<uint8_t>& war = attacker->received[0];
  ASSERT_EQ(war.size(), 40u);
  EXPECT_EQ(U32(war, 0), uint32_t(_CQZEVT_EXEC_SETUP_WAR_));
  EXPECT_EQ(Handle(war, 12), CObjectId(ObjectKind::Country, Sender));
  EXPECT_EQ(Handle(war, 20).kind, CurrentGeneratorId().kind);
  EXPECT_NE(Handle(war, 20).id, 0u);
  EXPECT_EQ(U32(war, 28), Sender);
  EXPECT_EQ(U32(war, 32), Recipient);
  EXPECT_EQ(war[36], 1);
  EXPECT_EQ(war[37], 0);
  EXPECT_EQ(attacker->received[1][37], 1);
  EXPECT_NE(Handle(attacker->received[1], 20), Handle(war, 20));
  // Run everywhere at once: nothing is left queued, a network copy is made.
  EXPECT_TRUE(TakeQueued().empty());
  EXPECT_EQ(GetScheduler().NetworkOutCount(), 2u);

  // Dropped: against an enemy, against itself, an attacker that is gone, ids that name no country.
  attacker->atWarWith[Recipient] = 1;
  declare(Sender, Recipient);
  declare(Sender, Sender);
  declare(Third + 1, Recipient);
  declare(Sender, 1423);
  declare(Sender, 0xFFFFFFFF);
  declare(0xFFFFFFFF, Recipient);
  EXPECT_EQ(attacker->received.size(), 2u);
  EXPECT_EQ(GetScheduler().NetworkOutCount(), 2u);
}

TEST_F(TitleReceiverTest, OtherTypesAreOfferedToTheRequestFactoryAndDroppedWhenItMakesNothing) {
  for (uint32_t type : {uint32_t(_CQZEVT_LIBERATE_VASSAL_), uint32_t(_CQZEVT_DIPLOMATIC_EVENT_),
                        uint32_t(_CQZEVT_REQUEST_GRAND_MOBILIZATION_)}) {
    RawEvent event(type, 168, TitleReceiverId);
    event.PutU32(24, Sender);
    event.PutU32(28, Sender);
    EXPECT_EQ(receiver->HandleEvent(event), 0);
  }
  CountryHooks().createDiplomaticRequest = nullptr;
  Propose(1);
  EXPECT_TRUE(receiver->IsEmpty());
  EXPECT_TRUE(TakeQueued().empty());
}

TEST_F(TitleReceiverTest, TheReceiverIsTheRoutersAndTheGameEndDeletesWhatIsPending) {
  CEventRouter router;
  EventHooks().isGameRunning = [] { return true; };
  RequestEvent event(_CQZEVT_REQUEST_OFFER_VASSALIZATION_, TitleReceiverId, Id(1), Sender, Recipient, Day);
  event.Process();
  Propose(2, Recipient, Third);
  EXPECT_EQ(PendingIds(), (Ids{1, 2}));

  // A tag change renames the country in every pending request.
  receiver->ReplaceCountry(Recipient, 1250);
  EXPECT_EQ(receiver->FindRequest(Id(1))->GetRecipientId(), 1250u);
  EXPECT_EQ(receiver->FindRequest(Id(2))->GetSenderId(), 1250u);
  EXPECT_EQ(receiver->FindRequest(Id(2))->GetRecipientId(), Third);

  GameHooks().deleteTitleReceiver();
  EXPECT_EQ(GetTitleReceiver(), nullptr);
  EXPECT_EQ(kind.deleted, 2);
  EXPECT_FALSE(EventHooks().titleReceiver);
  GameHooks().createTitleReceiver();
  EXPECT_TRUE(GetTitleReceiver()->IsEmpty());
}

}  // namespace title_receiver_test
}  // namespace

/*
 * Checks how a diplomatic request between two countries is numbered, dated, validated and turned
 * into events. A small subclass supplies the event that the base class lacks; the tests call the
 * sending methods, drain the scheduler and read the queued events' targets, flags and payload
 * bytes without running them. The fixture puts the global hooks, queue, registries and country
 * table into a known state before and after each test, because requests take their ids and dates
 * from them.
 */
#include "military/diplomatic_request.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/registry.h"
#include "country/country.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/qz_event.h"
#include "events/request_events.h"
#include "events/scheduler.h"

namespace {
namespace diplomatic_request_test {

namespace {

constexpr uint32_t Sender = 1300, Recipient = 1301;
// The fixture registers a country under both of these ids too, so a request naming one of them is
// refused for the id itself and not because the country is missing.
constexpr uint32_t NoneId = 1401, RebelId = 1422;
const CDate Today(5, 2, 1067);

class RequestEvent : public CTypedEvent<CRequestPayload> {
public:
  RequestEvent(const CObjectId& target) : CTypedEvent(_CQZEVT_REQUEST_OFFER_ALLIANCE_, target) {}
};

// A kind with a request event of its own; the base builds none.
class AllianceOffer : public CDiplomaticRequest {
public:
  using CDiplomaticRequest::CDiplomaticRequest;

protected:
  // Send and Deliver pass different targets and share this payload, so the recipient's event
  // carries the same request id as the one sent as a command.
  std::unique_ptr<CQZEvent> BuildEvent(const CObjectId& target) const override {
    auto event = std::make_unique<RequestEvent>(target);
    event->GetData().request = GetId();
    event->GetData().sender = GetSenderId();
    event->GetData().recipient = GetRecipientId();
    event->GetData().date = GetDate();
    return event;
  }
};

// A copy of what matters in a queued event, since the event itself is destroyed as soon as it has
// been popped.
struct Posted {
  uint32_t type;
  CObjectId target;
  uint8_t send, execute;
  std::vector<uint8_t> bytes;
};

class DiplomaticRequests : public testing::Test {
protected:
  DiplomaticRequests() {
    // Must come first: it replaces the hooks, and would throw away the date hook set on the next
    // line.
    Reset();
    EventHooks().today = [] { return Today; };
    for (uint32_t id : {Sender, Recipient, NoneId, RebelId}) {
      countries.push_back(std::make_unique<CCountry>());
      countries.back()->SetId(CObjectId(ObjectKind::Country, id));
      Countries.Set(id, countries.back().get());
    }
  }
  ~DiplomaticRequests() override {
    // The table holds plain pointers, so the entries are cleared here, before the countries vector
    // is destroyed after this body.
    for (auto& country : countries) Countries.Set(country->GetCountryId(), nullptr);
    Reset();
  }
  // The id registries are set up again last, because they have just been destroyed and new
  // requests draw their ids from them.
  static void Reset() {
    EventHooks() = CEventHooks();
    GetScheduler().Clear();
    DestroyIdRegistries();
    ObjectTables() = CObjectTables();
    ResetIdRegistries(NullObjectId, 0);
  }
  static std::vector<Posted> TakeQueued() {
    std::vector<Posted> posted;
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue())
      posted.push_back({event->GetType(), event->GetHeader().target, event->sendFlag, event->executeFlag,
                        std::vector<uint8_t>(event->GetPayload(), event->GetPayload() + event->GetSize())});
    return posted;
  }
  // Copies the bytes because an offset into the vector need not be aligned for a uint32_t. The
  // caller must keep offset + 4 within the vector.
  static uint32_t U32(const std::vector<uint8_t>& bytes, size_t offset) {
    uint32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
  }

  std::vector<std::unique_ptr<CCountry>> countries;
};

}  // namespace

TEST_F(DiplomaticRequests, EachNewRequestHasItsOwnRunTimeIdIsDatedTodayAndCountsAsOpen) {
  // Taken as a baseline, so the test checks the change in the count: two more while both requests
  // live, and back to this number when the block destroys them.
  const int32_t open = CDiplomaticRequest::OpenCount();
  {
    AllianceOffer first(Sender, Recipient);
    AllianceOffer second(Sender, Recipient);
    EXPECT_EQ(CDiplomaticRequest::OpenCount(), open + 2);
    EXPECT_EQ(first.GetId().kind, CurrentGeneratorId().kind);
    EXPECT_NE(first.GetId(), second.GetId());
    EXPECT_EQ(first.GetDate(), Today);
    EXPECT_EQ(first.GetSender(), Countries[Sender]);
    EXPECT_EQ(first.GetRecipient(), Countries[Recipient]);
    EXPECT_EQ(first.GetDefaultAnswer(), 0u);
    first.SetDate(CDate(1, 1, 1070));
    // A computer recipient of the sender's diplomacy answers within 30 days (a month of the calendar).
    EXPECT_EQ(first.GetAnswerDate(), CDate(1, 2, 1070));
  }
  EXPECT_EQ(CDiplomaticRequest::OpenCount(), open);
}

TEST_F(DiplomaticRequests, OnlyTwoLivingRealCountriesMakeAValidRequest) {
  struct Case {
    uint32_t sender, recipient;
    bool valid;
  };
  // No country is registered under 1200, 5000 or 0, while 1401 and 1422 do have one and are still
  // refused. The bad id stands on the sender's side in some cases and on the recipient's in
  // others, so both ends are checked.
  for (const Case& c : {Case{Sender, Recipient, true}, Case{Sender, 1200, false}, Case{5000, Recipient, false},
                        Case{Sender, NoneId, false}, Case{RebelId, Recipient, false}, Case{0, Recipient, false}}) {
    SCOPED_TRACE(testing::Message() << c.sender << " to " << c.recipient);
    AllianceOffer request(c.sender, c.recipient);
    EXPECT_EQ(request.IsValid(), c.valid);
    EXPECT_EQ(request.IsStillValid(), c.valid);
  }
  // A tag change moves the request to the country's new id.
  AllianceOffer request(Sender, Recipient);
  // The new id 1250 has no country behind it in this test, which is why the request is no longer
  // valid once it has been moved.
  request.ReplaceCountry(Recipient, 1250);
  EXPECT_EQ(request.GetRecipientId(), 1250u);
  EXPECT_EQ(request.GetSenderId(), Sender);
  EXPECT_FALSE(request.IsValid());
}

TEST_F(DiplomaticRequests, RequestsAndAnswersGoWhereAndHowTheyShould) {
  AllianceOffer request(Sender, Recipient);
  // Each of the four calls queues one event, and they are popped in this order, so index 0 is
  // Send, 1 Deliver, 2 SendResponse and 3 ForwardResponse.
  request.Send();
  request.Deliver();
  request.SendResponse(1);
  request.ForwardResponse(2);
  const std::vector<Posted> posted = TakeQueued();
  ASSERT_EQ(posted.size(), 4u);

  // The request to the title receiver as a command, then again to the recipient on every machine.
  EXPECT_EQ(posted[0].target, TitleReceiverId);
  EXPECT_EQ(posted[0].send, 0);
  EXPECT_EQ(posted[0].execute, 1);
  EXPECT_EQ(posted[1].target, CObjectId(ObjectKind::Country, Recipient));
  EXPECT_EQ(posted[1].send, 1);
  EXPECT_EQ(posted[1].execute, 1);
  for (int i : {0, 1}) {
    EXPECT_EQ(posted[i].type, uint32_t(_CQZEVT_REQUEST_OFFER_ALLIANCE_));
    EXPECT_EQ(posted[i].bytes.size(), 44u);
    EXPECT_EQ(U32(posted[i].bytes, 24), request.GetId().id);
    EXPECT_EQ(U32(posted[i].bytes, 28), Sender);
    EXPECT_EQ(U32(posted[i].bytes, 32), Recipient);
    EXPECT_EQ(posted[i].bytes[40], Today.day);
    EXPECT_EQ(posted[i].bytes[41], Today.month);
  }

  // The answer: to the title receiver as a command, and forwarded to the sender on every machine.
  EXPECT_EQ(posted[2].target, TitleReceiverId);
  EXPECT_EQ(posted[2].send, 0);
  EXPECT_EQ(posted[3].target, CObjectId(ObjectKind::Country, Sender));
  EXPECT_EQ(posted[3].send, 1);
  // The calls used different answers, 1 and 2, so the value at offset 28 also shows which call
  // built the event.
  for (int i : {2, 3}) {
    EXPECT_EQ(posted[i].type, uint32_t(_CQZEVT_RESPONSE_));
    EXPECT_EQ(posted[i].bytes.size(), 32u);
    EXPECT_EQ(U32(posted[i].bytes, 24), request.GetId().id);
    EXPECT_EQ(U32(posted[i].bytes, 28), i == 2 ? 1u : 2u);
  }

  // A client only sends its answer; a request without an event of its kind posts nothing.
  EventHooks().sessionExists = [] { return true; };
  EventHooks().sessionActive = [] { return true; };
  request.SendResponse(0);
  const std::vector<Posted> fromClient = TakeQueued();
  ASSERT_EQ(fromClient.size(), 1u);
  EXPECT_EQ(fromClient[0].send, 1);
  EXPECT_EQ(fromClient[0].execute, 0);
  CDiplomaticRequest plain(Sender, Recipient);
  plain.Send();
  plain.Deliver();
  EXPECT_TRUE(TakeQueued().empty());
}

}  // namespace diplomatic_request_test
}  // namespace

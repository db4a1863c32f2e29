/*
 * Checks what the event classes have in common: a 20-byte header at fixed offsets, default flags,
 * zeroed memory, a reported size and delivery to a receiver. The layout tests write through typed
 * accessors and read the raw payload back, so they catch a field that moves. A table then builds
 * one event of each listed class and checks it through the base type, and the last test follows an
 * event through the three delivery calls into a recording receiver.
 */
#include "events/qz_event.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "core/date.h"
#include "core/object_id.h"
#include "core/registry.h"
#include "events/animation_tick_event.h"
#include "events/chat_event.h"
#include "events/date_event.h"
#include "events/inherit_event.h"
#include "events/peace_offer_event.h"
#include "events/scenario_event.h"
#include "events/set_options_event.h"
#include "events/simple_event.h"
#include "events/unit_path_event.h"
#include "events/value_event.h"
#include "payload_bytes.h"

namespace {
namespace qz_event_test {

TEST(EventHeader, FieldsSitAtTheirWireOffsets) {
  // The handle's values fill their fields with distinct bytes, so a truncated or misordered write
  // shows. The negative year needs a signed 16-bit read.
  CSimpleEvent event(0x1F8, CObjectId(0xBEEF, 0x89ABCDEF));
  event.GetHeader().dueDate = CDate(29, 11, -1066);

  EXPECT_EQ(event.GetSize(), 20);
  EXPECT_EQ(U32At(event, 0), 0x1F8u);
  EXPECT_EQ(U8At(event, 8), 29u);
  EXPECT_EQ(U8At(event, 9), 11u);
  EXPECT_EQ(I16At(event, 10), -1066);
  EXPECT_EQ(U16At(event, 12), 0xBEEFu);
  EXPECT_EQ(U32At(event, 16), 0x89ABCDEFu);
  // The date's first half and the handle's middle carry nothing and stay zero.
  EXPECT_EQ(FirstNonZero(event, 4, 8), -1);
  EXPECT_EQ(FirstNonZero(event, 14, 16), -1);
}

TEST(EventHeader, NewEventHasNoDueDateAndTheDefaultFlags) {
  CValueEvent event(5, RouterId);
  EXPECT_TRUE(CDate(event.GetHeader().dueDate).IsZero());
  EXPECT_EQ(event.GetHeader().target, RouterId);
  EXPECT_EQ(event.GetType(), 5u);
  EXPECT_EQ(event.sendFlag, 0);
  EXPECT_EQ(event.executeFlag, 1);
  EXPECT_EQ(event.copyFlag, 0);
  EXPECT_EQ(U32At(event, 20), 0u);  // left to the caller
  EXPECT_STREQ(event.TypeName(), "APPSET_VICTORY");
  // Type 5 has a name and type 380 has none, so both kinds of answer from TypeName are covered.
  CSimpleEvent unnamed(380, RouterId);
  EXPECT_STREQ(unnamed.TypeName(), "Uknown event 380");
}

// Dropped events' memory is used again: a new event must not show what an old one carried.
TEST(EventHeader, ANewEventInTheMemoryOfADroppedOneStartsZeroed) {
  for (int round = 0; round < 2; ++round) {
    std::vector<std::unique_ptr<CValueEvent>> dropped;
    // Fills eight payloads of the same class with 0xFF, header included, and frees them, so that
    // the next event is likely to get such a block. Without clearing, its due date or the value at
    // 20 could show the old bytes.
    for (int i = 0; i < 8; ++i) {
      dropped.push_back(std::make_unique<CValueEvent>(7, RouterId));
      std::memset(dropped.back()->GetPayload(), 0xFF, dropped.back()->GetSize());
    }
    dropped.clear();
    CValueEvent event(5, RouterId);
    EXPECT_TRUE(CDate(event.GetHeader().dueDate).IsZero());
    EXPECT_EQ(event.GetHeader().target, RouterId);
    EXPECT_EQ(FirstNonZero(event, 20, 24), -1);
  }
}

TEST(DateEvent, CarriesItsDateAt24) {
  CDateEvent event(10, BroadcastObjectId, CDate(14, 9, 1066));
  EXPECT_EQ(event.GetSize(), 28);
  EXPECT_EQ(FirstNonZero(event, 20, 24), -1);
  EXPECT_EQ(U8At(event, 24), 14u);
  EXPECT_EQ(U8At(event, 25), 9u);
  EXPECT_EQ(I16At(event, 26), 1066);
  // The carried date at 24 and the header's due date are separate: setting the first leaves the
  // second zero.
  EXPECT_TRUE(CDate(event.GetHeader().dueDate).IsZero());
}

// Destroyed through the base pointer: the sanitizer catches a payload freed twice or never.
TEST(Events, EveryClassReportsItsSizeFlagsAndReceiver) {
  const CObjectId handles[] = {CObjectId(11, 4), CObjectId(6, 9)};
  const uint16_t path[] = {17, 18, 19};
  const uint8_t flags[] = {1, 0, 1};
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CQZEvent>()> make;
    uint32_t type;
    uint16_t size;
    // In this table the fixed-size events have 0, and those built from a chat text or a list have
    // 1.
    uint8_t copyFlag;
    CObjectId defaultReceiver;
  };
  const std::vector<Case> cases = {
      {"simple", [] { return std::make_unique<CSimpleEvent>(8, RouterId); }, 8, 20, 0, NullObjectId},
      {"value", [] { return std::make_unique<CValueEvent>(9, RouterId); }, 9, 24, 0, NullObjectId},
      {"date", [] { return std::make_unique<CDateEvent>(10, RouterId, CDate(1, 2, 3)); }, 10, 28, 0, NullObjectId},
      {"animation", [] { return std::make_unique<CAnimationTickEvent>(BroadcastObjectId, 4); }, 26, 24, 0,
       NullObjectId},
      {"scenario", [] { return std::make_unique<CScenarioEvent>(1, "a", 2, 3); }, 2, 160, 0, NullObjectId},
      {"chat", [] { return std::make_unique<CChatEvent>("hi", 1, ChatTargetId); }, 0, 33, 1, NullObjectId},
      {"peace",
       [&] {
         CPeaceOfferEvent::Terms terms;
         // Two handles add 2 * 8 bytes to the 102 of an empty offer, which gives the 118 expected
         // below.
         terms.weClaim = handles;
         return std::make_unique<CPeaceOfferEvent>(472, TitleReceiverId, CObjectId(), 1, 2, CDate(), terms);
       },
       472, 118, 1, NullObjectId},
      {"inherit",
       [&] {
         CInheritEvent::Summary summary;
         summary.wars = handles;
         return std::make_unique<CInheritEvent>(446, CharacterReceiverId, CObjectId(), CObjectId(), summary);
       },
       446, 98, 1, NullObjectId},
      {"path", [&] { return std::make_unique<CUnitPathEvent>(CObjectId(4712, 3), 1, path); }, 49, 44, 1,
       MovementReceiverId},
      {"options", [&] { return std::make_unique<CSetOptionsEvent>(RealmReceiverId, flags); }, 276, 29, 1, NullObjectId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CQZEvent> event = c.make();
    EXPECT_EQ(event->GetType(), c.type);
    EXPECT_EQ(event->GetSize(), c.size);
    EXPECT_EQ(event->copyFlag, c.copyFlag);
    EXPECT_EQ(event->sendFlag, 0);
    EXPECT_EQ(event->executeFlag, 1);
    EXPECT_EQ(event->GetDefaultReceiver(), c.defaultReceiver);
    EXPECT_TRUE(CDate(event->GetHeader().dueDate).IsZero());
  }
}

namespace {

// Works with any base that can be default-constructed and has a matching virtual HandleEvent. It
// keeps addresses, not copies, so a test can tell that the very same event arrived; the pointers
// are valid only while that event lives.
template <typename Base>
class RecordingReceiver : public Base {
public:
  int answer = 0;
  std::vector<const CQZEvent*> seen;

  int HandleEvent(CQZEvent& event) override {
    seen.push_back(&event);
    return answer;
  }
};

}  // namespace

TEST(Events, ForwardersHandTheEventToTheirBaseAndPassTheAnswerBack) {
  CChatEvent event("x", 0, ChatTargetId);
  // Several answers are tried so that a forwarder returning a constant, or squeezing the answer
  // into a bool, would fail: 2 and 3 would both become 1.
  for (int answer : {0, 1, 2, 3}) {
    SCOPED_TRACE(answer);
    RecordingReceiver<CDynamicObject> dynamic;
    RecordingReceiver<CIdHolder> holder;
    RecordingReceiver<CIdentifiedObject> identified;
    dynamic.answer = holder.answer = identified.answer = answer;

    CQZEvent& base = event;
    EXPECT_EQ(base.DeliverToDynamic(dynamic), answer);
    EXPECT_EQ(base.DeliverToHolder(holder), answer);
    EXPECT_EQ(base.DeliverToIdentified(identified), answer);
    // The receivers are new for each answer, so each list must hold exactly one entry, the event's
    // own address: delivered once and not as a copy.
    EXPECT_EQ(dynamic.seen, std::vector<const CQZEvent*>{&event});
    EXPECT_EQ(holder.seen, std::vector<const CQZEvent*>{&event});
    EXPECT_EQ(identified.seen, std::vector<const CQZEvent*>{&event});
  }
}

}  // namespace qz_event_test
}  // namespace

// The commands a country issues on its armies, its provinces and its policies: their records on the
// wire, where each is posted, and what a client and a host make of them.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "app/game_hooks.h"
#include "country/army_handlers.h"
#include "events/event_catalogue.h"
#include "events/event_router.h"
#include "events/realm_receiver.h"
#include "events/scheduler.h"
#include "map/four_estates.h"
#include "map/province.h"
#include "military/military_composition.h"
#include "support/payload_copy.h"
#include "support/raw_event.h"

namespace {
namespace command_issuers_test {

namespace {

using namespace payload_copy;

constexpr uint32_t Own = 1300;

// Gives the tests a country that records the events it receives, and a hook that keeps a byte copy
// of each unit request, so that records can be compared field by field at their offsets.
class Issuers : public ArmyHandlerWorld {
protected:
  Issuers() : issuer(Make<RecordingCountry>(Own)) {
    EventHooks().isGameRunning = [] { return true; };
    EventHooks().unitRequestReceiver = [this](CQZEvent& event) {
      atUnitRequests.push_back(Copy(event));
      return 0;
    };
  }
  // Clears the slots some tests fill for the realm receiver, so that they do not reach a later
  // test.
  ~Issuers() override { GameHooks() = CGameHooks(); }

  // Sets the three answers that together decide the role here: a session exists, it is active, and
  // this machine is or is not its host.
  static void InSession(bool host) {
    EventHooks().sessionExists = [] { return true; };
    EventHooks().sessionActive = [] { return true; };
    EventHooks().sessionIsHost = [host] { return host; };
  }
  // Takes the due events off the queue and copies their bytes without running them, unlike a
  // drain. It stops at the first null, when nothing more is due.
  static std::vector<Bytes> TakeQueued() {
    std::vector<Bytes> queued;
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue()) queued.push_back(Copy(*event));
    return queued;
  }

  CEventRouter router;
  RecordingCountry* issuer;
  std::vector<Bytes> atUnitRequests;
};

}  // namespace

// Every order on the country's own armies runs at once here, addressed to the country, and goes out to
// the peers.
TEST_F(Issuers, ArmyCommandsRunAtOnceOnTheCountryAndGoToThePeers) {
  InSession(true);
  // The army is FRAN's while the issuer is another country: the records are checked for the ids
  // they carry and for being addressed to the issuer.
  CUnit* army = Army(fran, 101, {100, 200});
  const CDivision* division = First(army);
  CObjectId newArmy;
  NewDynamicId(newArmy);
  CCharacter* leader = Character(Own);
  struct Case {
    const char* what;
    uint32_t type, size;
    std::function<void()> issue;
    std::function<void(const Bytes&)> check;
  };
  // The rows capture the locals above by reference and run in the loop below, so those locals must
  // outlive the table.
  const Case cases[] = {
      {"create army", _CQZEVT_CREATE_ARMY_, 76, [&] { issuer->IssueCreateArmy(101, newArmy); },
       [&](const Bytes& b) {
         EXPECT_EQ(U32(b, 20), 101u);
         EXPECT_EQ(b[48], today.day);
         EXPECT_EQ(b[49], today.month);
         // The year is a signed 16-bit number with its low byte first.
         EXPECT_EQ(int16_t(b[50] | b[51] << 8), today.year);
         EXPECT_EQ(HandleAt(b, 52), newArmy);
         EXPECT_EQ(HandleAt(b, 60).kind, ObjectKind::RunTimeBase);
         EXPECT_NE(HandleAt(b, 60), newArmy) << "a fresh id of its own";
         EXPECT_EQ(HandleAt(b, 36), NullObjectId);
         EXPECT_EQ(HandleAt(b, 68), NullObjectId);
       }},
      {"create division", _CQZEVT_CREATE_DIVISION_, 108,
       [&] {
         issuer->IssueCreateDivision(newArmy, 101, leader, 3, CAdvanceSet(), CMilitaryComposition(), 1, 0, 1);
       },
       [&](const Bytes& b) {
         EXPECT_EQ(HandleAt(b, 20), newArmy);
         EXPECT_EQ(HandleAt(b, 32), leader->GetId());
         EXPECT_EQ(U32(b, 104), 0u) << "its own, not the realm receiver's";
       }},
      {"add division", _CQZEVT_ADD_DIVISION_, 40, [&] { issuer->IssueAddDivisionTo(*army, *division); },
       [&](const Bytes& b) {
         EXPECT_EQ(HandleAt(b, 20), army->GetId());
         EXPECT_EQ(HandleAt(b, 28), division->GetId());
         EXPECT_EQ(U32(b, 36), 0u);
       }},
      {"remove division", _CQZEVT_REMOVE_DIVISION_, 40, [&] { issuer->IssueRemoveDivision(*division); },
       [&](const Bytes& b) {
         EXPECT_EQ(HandleAt(b, 20), division->GetId());
         // The division's id is written in both places. The handler reads the one at 28.
         EXPECT_EQ(HandleAt(b, 28), division->GetId());
         EXPECT_EQ(U32(b, 36), 0u);
       }},
      {"kill division", _CQZEVT_KILL_DIVISION_, 36, [&] { issuer->IssueKillDivision(*division, 1, 0); },
       [&](const Bytes& b) {
         EXPECT_EQ(HandleAt(b, 20), division->GetId());
         // The two arguments land in neighbouring bytes in the order given; the second, at 29, is
         // the one that asks for an announcement.
         EXPECT_EQ(b[28], 1);
         EXPECT_EQ(b[29], 0);
       }},
      {"mobilise province", _CQZEVT_MOBILIZE_PROVINCE_, 28, [&] { issuer->IssueMobilizeProvince(105, 2); },
       [&](const Bytes& b) {
         EXPECT_EQ(U32(b, 20), 105u);
         EXPECT_EQ(U32(b, 24), 2u);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared so that the single entry expected below belongs to this command.
    issuer->received.clear();
    // The counter keeps growing from case to case, so each one is measured from its own start.
    const uint32_t out = GetScheduler().NetworkOutCount();
    c.issue();
    ASSERT_EQ(issuer->received.size(), 1u) << "run at once";
    const Bytes& b = issuer->received[0];
    ASSERT_EQ(b.size(), c.size);
    EXPECT_EQ(U32(b, 0), c.type);
    // The header holds the addressee's id at 12; the command's own fields begin at 20.
    EXPECT_EQ(HandleAt(b, 12), issuer->GetId());
    c.check(b);
    EXPECT_EQ(GetScheduler().NetworkOutCount(), out + 1) << "copied to the network";
  }
}

TEST_F(Issuers, MergingPostsOneRequestPerArmyAfterTheFirstNamingTheFirst) {
  CUnit* armies[] = {Army(fran, 101), Army(fran, 101), Army(fran, 101)};
  CList<CUnit*> one;
  one.AddTail(armies[0]);
  // A list of one has nothing to merge with, so no request is made.
  issuer->IssueMergeUnits(one);
  EXPECT_TRUE(atUnitRequests.empty());

  CList<CUnit*> three;
  for (CUnit* army : armies) three.AddTail(army);
  issuer->IssueMergeUnits(three);
  // Three armies give two requests, (first, second) and (first, third). They are seen without
  // draining the scheduler, because the hook receives them while the command is being issued.
  ASSERT_EQ(atUnitRequests.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(U32(atUnitRequests[i], 0), uint32_t(_CQZEVT_REQUEST_MERGE_));
    EXPECT_EQ(HandleAt(atUnitRequests[i], 20), armies[0]->GetId());
    EXPECT_EQ(HandleAt(atUnitRequests[i], 28), armies[i + 1]->GetId());
  }
  EXPECT_EQ(three.Count(), 3u) << "the list is left as it was";
}

// The province and policy commands go to the realm receiver; a client sends each once and changes
// nothing of its own.
TEST_F(Issuers, ProvinceAndPolicyCommandsCarryTheirFieldsToTheRealmReceiver) {
  const CProvince& p = *GetProvince(105);
  const float levels[6] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  struct Case {
    uint32_t type, size;
    std::function<void()> issue;
    uint32_t at20, at24;  // the words expected (a float's bits for a shift)
  };
  // Copies the float's bits unchanged, so that a shift can be compared as a 32-bit word like the
  // other fields.
  const auto bits = [](float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
  };
  // The field order differs by command. Most put the province at 20 and the value at 24, but
  // religion and culture put the value first, as do law and focus, which then name the country.
  // The budget names the country and then carries six floats, 24 + 6 * 4 = 48 bytes.
  const Case cases[] = {
      {451, 28, [&] { issuer->IssueStartProvinceImprovement(p, 7); }, 105, 7},
      {452, 24, [&] { issuer->IssueCancelProvinceImprovement(p); }, 105, 0},
      {453, 28, [&] { issuer->IssueCreateProvinceImprovement(p, 8); }, 105, 8},
      {454, 28, [&] { issuer->IssueDestroyProvinceImprovement(p, 9); }, 105, 9},
      {457, 28, [&] { issuer->IssueChangePeasantNoblesPrivileges(p, -0.5f); }, 105, bits(-0.5f)},
      {458, 28, [&] { issuer->IssueChangeBurgherClergyPrivileges(p, 0.25f); }, 105, bits(0.25f)},
      {438, 28, [&] { issuer->IssueSetProvinceReligion(p, 3); }, 3, 105},
      {440, 28, [&] { issuer->IssueSetProvinceCulture(p, 41); }, 41, 105},
      {455, 28, [&] { issuer->IssueAddAdvance(p, 149); }, 105, 149},
      {456, 28, [&] { issuer->IssueRemoveAdvance(p, 0); }, 105, 0},
      {486, 28, [&] { issuer->IssueAddProvinceEffect(p, 14); }, 105, 14},
      {487, 28, [&] { issuer->IssueRemoveProvinceEffect(p, 2); }, 105, 2},
      {467, 28, [&] { issuer->IssueInstituteLaw(11); }, 11, Own},
      {469, 28, [&] { issuer->IssueSetDevelopmentFocus(1234); }, 1234, Own},
      {229, 48, [&] { issuer->IssueChangeBudget(levels); }, Own, bits(0.1f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    c.issue();
    // Emptying the queue here also keeps one case's event from being counted in the next.
    const std::vector<Bytes> queued = TakeQueued();
    ASSERT_EQ(queued.size(), 1u);
    const Bytes& b = queued[0];
    ASSERT_EQ(b.size(), c.size);
    EXPECT_EQ(U32(b, 0), c.type);
    EXPECT_EQ(HandleAt(b, 12), RealmReceiverId);
    EXPECT_EQ(U32(b, 20), c.at20);
    // The cancel command ends at 24 bytes and has no second word to read; the 0 in its row is just
    // a filler.
    if (c.size > 24) {
      EXPECT_EQ(U32(b, 24), c.at24);
    }
    if (c.type == 229) {
      for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(F32(b, 24 + 4 * size_t(i)), levels[i]);
    }
  }

  // On a client: one message each, nothing run here.
  InSession(false);
  // The slots must be filled before the receiver is created through them, and the receiver must
  // exist before the drain delivers anything to it.
  FillRealmReceiverSlots();
  GameHooks().createRealmReceiver();
  for (const Case& c : cases) c.issue();
  GetScheduler().Drain();
  // Compared with the whole total and not a difference, so the first loop, whose events were taken
  // off the queue unrun, must have sent nothing.
  EXPECT_EQ(GetScheduler().NetworkOutCount(), std::size(cases));
  EXPECT_TRUE(issuer->received.empty());
  GameHooks().deleteRealmReceiver();
}

// On the host the realm receiver passes each command on at once: the budget is set in the frame that
// drains the queue, six zeros included, and a shift of -0.5 is one of 0.5 towards the lower estate.
TEST_F(Issuers, OnTheHostACommandTakesEffectInTheFrameThatDrainsIt) {
  FillRealmReceiverSlots();
  GameHooks().createRealmReceiver();
  const float levels[6] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  fran->IssueChangeBudget(levels);
  GetScheduler().Drain();
  for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(fran->budget[i], levels[i]);
  // Sent after non-zero levels, so the zeros can only come from this second command; a budget of
  // nothing must not be taken for no change.
  const float zeros[6] = {};
  fran->IssueChangeBudget(zeros);
  GetScheduler().Drain();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(fran->budget[i], 0.0f);

  for (bool nobles : {true, false}) {
    SCOPED_TRACE(nobles ? "peasants and nobles" : "burghers and clergy");
    CProvince* issued = GetProvince(101);
    // A second province with the same even quarters gets the shift directly, so the command's
    // result is compared with the shift itself and no figures need to be written out here.
    CProvince* reference = GetProvince(102);
    const CFourEstates even(0.25f, 0.25f, 0.25f, 0.25f);
    issued->SetPrivileges(even);
    reference->SetPrivileges(even);
    if (nobles) {
      // The sign picks the side: -0.5 between peasants and nobles must equal a direct shift of
      // +0.5 to the peasants, and likewise for burghers against clergy.
      fran->IssueChangePeasantNoblesPrivileges(*issued, -0.5f);
      reference->ShiftPrivileges(CFourEstates::Peasants, 0.5f);
    } else {
      fran->IssueChangeBurgherClergyPrivileges(*issued, -0.5f);
      reference->ShiftPrivileges(CFourEstates::Burghers, 0.5f);
    }
    GetScheduler().Drain();
    for (int estate = 0; estate < 4; ++estate)
      EXPECT_FLOAT_EQ(issued->GetRawPrivileges().Get(estate), reference->GetRawPrivileges().Get(estate)) << estate;
    // Two provinces that had both stayed at 0.25 would also compare equal, so this makes sure that
    // the shift really moved something.
    EXPECT_NE(issued->GetRawPrivileges().Get(nobles ? 0 : 1), 0.25f);
  }
  // Paired with the creation above, and done through the slots before the fixture clears them.
  GameHooks().deleteRealmReceiver();
}

}  // namespace command_issuers_test
}  // namespace

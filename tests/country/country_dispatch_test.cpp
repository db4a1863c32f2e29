/*
 * Checks how HandleEvent spreads events over a country's virtual slots, its pending diplomatic
 * requests and its units. RecordingCountry overrides the slots and notes each call, so a test can
 * tell from the slots list and the answer where an event went. Routed types end in their slot;
 * other events are offered to the units in order. Requests and units count or log into fixture
 * members, so the countries that own them are deleted before those members go.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "core/owning_list.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "military/diplomatic_request.h"
#include "military/unit.h"
#include "support/country_world.h"
#include "support/raw_event.h"

namespace {
namespace country_dispatch_test {

namespace {

// A request with fixed sender, id and validity. It keeps the answers it is given and adds one to a
// counter of the fixture when deleted, which shows when the country has disposed of it.
class Request : public CDiplomaticRequest {
public:
  Request(CCountry* sender, const CObjectId& id, bool valid, int* deleted)
      : sender_(sender), id_(id), valid_(valid), deleted_(deleted) {}
  ~Request() override { ++*deleted_; }
  CCountry* GetSender() const override { return sender_; }
  CCountry* GetRecipient() const override { return nullptr; }
  CObjectId GetId() const override { return id_; }
  bool IsValid() const override { return valid_; }
  void OnAnswer(uint32_t answer) override { answers.push_back(answer); }
  void ReplaceCountry(uint32_t, uint32_t) override {}
  CDate GetAnswerDate() const override { return CDate(); }
  std::vector<uint32_t> answers;

private:
  CCountry* sender_;
  CObjectId id_;
  bool valid_;
  int* deleted_;
};

// Every slot that the dispatch reaches records its number and answers 100 + its number.
#define RECORD(name, slot)       \
  int name(CQZEvent&) override { \
    slots.push_back(slot);       \
    return 100 + slot;           \
  }

class RecordingCountry : public CCountry {
public:
  RECORD(OnNewRuler, 10)
  RECORD(OnCreateRandomCousin, 11)
  RECORD(OnMobilizeHost, 12)
  RECORD(OnMobilizeProvince, 13)
  RECORD(OnGrantTitle, 16)
  RECORD(OnGrabTitle, 17)
  RECORD(OnUsurpTitle, 18)
  RECORD(OnClaimTitle, 19)
  RECORD(OnCreateBishopry, 20)
  RECORD(OnChangeBudget, 26)
  RECORD(OnDiplomaticEvent, 28)
  RECORD(OnChangeTag, 29)
  RECORD(OnExecuteEvent, 30)
  RECORD(OnGameStarted, 31)
  RECORD(OnExecSetupWar, 33)
  RECORD(OnWeDeclareWar, 34)
  RECORD(OnTheyDeclareWar, 35)
  RECORD(OnJoinWar, 36)
  RECORD(OnProvChangeControl, 37)
  RECORD(OnProvChangeOwner, 38)
  RECORD(OnProvBattleWon, 39)
  RECORD(OnProvSiegeWon, 40)
  RECORD(OnProvBattleLost, 41)
  RECORD(OnProvSiegeLost, 42)
  RECORD(OnUnitDelete, 43)
  RECORD(OnExecRelation, 44)
  RECORD(OnSendGift, 45)
  RECORD(OnDisbandUnit, 46)
  RECORD(OnRenameObject, 47)
  RECORD(OnChangeModifier, 48)
  RECORD(OnTransferAllArmies, 49)
  RECORD(TickLoop, 50)
  RECORD(TimerYear, 51)
  RECORD(TimerMonth, 52)
  RECORD(TimerDay, 53)
  RECORD(OnCreateArmy, 54)
  RECORD(OnCreateDivision, 55)
  RECORD(OnAddDivision, 56)
  RECORD(OnRemoveDivision, 57)
  RECORD(OnReinforceDivision, 58)
  RECORD(OnKillDivision, 59)
  RECORD(OnCreateCountry, 60)
  RECORD(OnSetSendDate, 61)
  RECORD(OnSwitchAllegiance, 62)
  RECORD(OnAssassinate, 63)
  RECORD(OnAddCore, 64)
  RECORD(OnRemoveCore, 65)
  RECORD(OnExecSetAnnexation, 66)
  RECORD(OnCheckEcoData, 67)
  RECORD(OnWinSiege, 68)
  RECORD(OnRebelSpawnRate, 69)
  RECORD(OnEventChance, 70)
  RECORD(OnPeace, 72)
  RECORD(OnStartBuildingImprovement, 73)
  RECORD(OnCancelBuildingImprovement, 74)
  RECORD(OnCreateProvinceImprovement, 75)
  RECORD(OnDestroyProvinceImprovement, 76)
  RECORD(OnAddAdvance, 77)
  RECORD(OnRemoveAdvance, 78)
  RECORD(OnSetProvReligion, 79)
  RECORD(OnSetProvCulture, 80)
  RECORD(OnAddProvinceEffect, 81)
  RECORD(OnRemoveProvinceEffect, 82)
  RECORD(OnChangePeasantNoblesPrivileges, 83)
  RECORD(OnChangeBurgherClergyPrivileges, 84)
  RECORD(OnInstituteLaw, 85)
  RECORD(OnSetDevelopmentFocus, 86)
  RECORD(OnStartCrusades, 87)

  int OnGodmode(uint8_t value) override {
    slots.push_back(27);
    // Two event types share this slot, so the value is kept to tell them apart: 166 passes 1 and
    // 167 passes 0.
    godmode.push_back(value);
    return 127;
  }
  int OnCrusadesLost() override {
    slots.push_back(88);
    return 0;
  }
  int OnCrusadesWon() override {
    slots.push_back(89);
    return 0;
  }
  int OnDiplomaticRequest(std::unique_ptr<CDiplomaticRequest> request) override {
    slots.push_back(14);
    // The slot owns the request it is given; keeping it in received stops it from being deleted at
    // the end of the call.
    received.push_back(std::move(request));
    return 114;
  }
  int OnRequestAnswer(CDiplomaticRequest& request, uint32_t answer) override {
    slots.push_back(15);
    answered.push_back(&request);
    answers.push_back(answer);
    // The base slot does the real work of handing the answer to the request. It answers 3, and 3 +
    // 112 gives 115, so the result follows the 100 + slot pattern yet also depends on the base's
    // answer.
    const int answer3 = CCountry::OnRequestAnswer(request, answer);
    requestAnswers = static_cast<Request&>(request).answers;
    return answer3 + 112;
  }

  std::vector<int> slots;
  std::vector<int> godmode;
  std::vector<std::unique_ptr<CDiplomaticRequest>> received;
  std::vector<CDiplomaticRequest*> answered;
  std::vector<uint32_t> answers;
  std::vector<uint32_t> requestAnswers;  // what the request was told, read before it goes
};
#undef RECORD

// A unit that notes the order in which it was offered events.
class Unit : public CUnit {
public:
  // The answer is fixed: 0 declines an event, so the next unit is asked, and 3 takes it.
  Unit(std::vector<int>* log, int name, int answer) : CUnit(nullptr), log_(log), name_(name), answer_(answer) {}
  int HandleEvent(CQZEvent&) override {
    log_->push_back(name_);
    return answer_;
  }

private:
  std::vector<int>* log_;
  int name_;
  int answer_;
};

class CountryDispatch : public CountryWorld {
protected:
  CountryDispatch() : country(Make<RecordingCountry>(1278)), sender(Make(1280)) {}
  ~CountryDispatch() override {
    // The hooks go back to defaults because a test's lambda refers to its own locals.
    CountryHooks() = CCountryHooks();
    // The requests and units count into members of this fixture: they go first.
    for (CCountry* c : made) delete c;
    // Emptied so that the base fixture doesn't delete the same countries again.
    made.clear();
  }

  int Handle(uint32_t type, uint16_t size = 64) {
    RawEvent event(type, size, CObjectId(3, 1278));
    return country->HandleEvent(event);
  }
  void AddUnits(std::initializer_list<int> answers) {
    // Units are named 1, 2, 3 in the order of their answers, and unitLog lists those names.
    int name = 0;
    for (int answer : answers) country->AddUnit(std::make_unique<Unit>(&unitLog, ++name, answer));
  }

  RecordingCountry* country;
  CCountry* sender;
  std::vector<int> unitLog;
  int deleted = 0;
};

TEST_F(CountryDispatch, EveryRoutedTypeReachesItsSlotAndAnswersItsAnswer) {
  struct Route {
    uint32_t type;
    int slot;
  };
  const Route routes[] = {
      {22, 53},  {23, 52},  {24, 51},  {25, 50},  {51, 43},  {56, 47},  {62, 46},  {74, 31},  {84, 49},  {100, 54},
      {104, 55}, {105, 56}, {106, 59}, {107, 57}, {109, 58}, {111, 37}, {112, 38}, {113, 39}, {114, 41}, {115, 40},
      {116, 42}, {125, 28}, {128, 48}, {149, 30}, {156, 60}, {164, 61}, {165, 62}, {184, 34}, {185, 35}, {188, 36},
      {203, 66}, {216, 33}, {222, 45}, {229, 26}, {231, 29}, {248, 64}, {249, 65}, {256, 44}, {275, 67}, {323, 70},
      {378, 72}, {419, 69}, {425, 68}, {438, 79}, {440, 80}, {444, 63}, {445, 10}, {447, 11}, {449, 12}, {450, 13},
      {451, 73}, {452, 74}, {453, 75}, {454, 76}, {455, 77}, {456, 78}, {457, 83}, {458, 84}, {467, 85}, {469, 86},
      {486, 81}, {487, 82}, {490, 16}, {491, 17}, {492, 18}, {493, 19}, {494, 20}, {497, 87},
  };
  // This unit would take any event offered, so an empty unitLog at the end proves that none was.
  AddUnits({3});
  for (const Route& route : routes) {
    SCOPED_TRACE(route.type);
    country->slots.clear();
    // 100 + slot shows the slot's own answer coming back unchanged; type 22, for example, reaches
    // slot 53 and answers 153.
    EXPECT_EQ(Handle(route.type), 100 + route.slot);
    EXPECT_EQ(country->slots, std::vector<int>{route.slot});
  }
  EXPECT_TRUE(unitLog.empty()) << "routed events stay with the country";
}

TEST_F(CountryDispatch, GodmodeAndCrusadeResultsTakeNoEvent) {
  EXPECT_EQ(Handle(166), 127);
  EXPECT_EQ(Handle(167), 127);
  EXPECT_EQ(country->godmode, (std::vector<int>{1, 0}));
  EXPECT_EQ(Handle(498), 0);
  EXPECT_EQ(Handle(499), 0);
  EXPECT_EQ(country->slots, (std::vector<int>{27, 27, 88, 89}));

  // The plain country answers 0 to both crusade results, and 3 to the slots with a base answer.
  CCountry* plain = Make(1300);
  for (const auto& [type, answer] : {std::pair{498u, 0}, std::pair{499u, 0}, std::pair{497u, 0}, std::pair{419u, 3},
                                     std::pair{378u, 3}, std::pair{22u, 0}}) {
    RawEvent event(type, 64);
    EXPECT_EQ(plain->HandleEvent(event), answer) << type;
  }
}

TEST_F(CountryDispatch, EventsInsideTheDispatch) {
  EXPECT_EQ(Handle(274, 28), 3);  // ADD_VP
  EXPECT_EQ(Handle(496), 3);      // REQUEST_CHARACTER_TRANSFER
  EXPECT_EQ(country->willInherit, 0);
  // This type sets a field in the dispatch itself; no slot is called, as the empty list below
  // confirms.
  EXPECT_EQ(Handle(500), 3);  // SET_WILLINHERIT
  EXPECT_EQ(country->willInherit, 1);
  EXPECT_TRUE(country->slots.empty());
}

TEST_F(CountryDispatch, OtherEventsAreOfferedToTheUnitsInOrder) {
  AddUnits({0, 3, 3});
  EXPECT_EQ(Handle(44), 0) << "UNITMOVE: a unit took it, the country answers 0";
  // Unit 1 declines with 0, unit 2 takes the event with 3, and so unit 3 isn't asked.
  EXPECT_EQ(unitLog, (std::vector<int>{1, 2}));

  // Never the month, the year, the window refresh or the start of the game.
  unitLog.clear();
  EXPECT_EQ(Handle(72), 0);
  for (uint32_t type : {23u, 24u, 72u, 74u, 44u}) {
    RawEvent event(type, 64);
    country->ForwardEventToUnits(event);
  }
  // Of the five types only 44 gets through, so the log holds a single round of units 1 and 2.
  EXPECT_EQ(unitLog, (std::vector<int>{1, 2}));
}

TEST_F(CountryDispatch, AResponseAnswersTheLastMatchingPendingRequest) {
  const CObjectId id(4712, 9);
  // All three have the same sender; first and last share an id, and other differs only in the
  // second part.
  auto* first = new Request(sender, id, true, &deleted);
  auto* other = new Request(sender, CObjectId(4712, 10), true, &deleted);
  auto* last = new Request(sender, id, true, &deleted);
  country->AddPendingRequest(std::unique_ptr<CDiplomaticRequest>(first));
  country->AddPendingRequest(std::unique_ptr<CDiplomaticRequest>(other));
  country->AddPendingRequest(std::unique_ptr<CDiplomaticRequest>(last));

  RawEvent response(471, 32, CObjectId(3, 1278));
  response.PutId(20, id);
  response.PutU32(28, 1);
  country->answered.clear();
  EXPECT_EQ(country->HandleEvent(response), 115);
  EXPECT_EQ(country->answered, std::vector<CDiplomaticRequest*>{last});
  EXPECT_EQ(country->answers, std::vector<uint32_t>{1});
  EXPECT_EQ(country->requestAnswers, std::vector<uint32_t>{1}) << "the base slot hands the answer on";
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(country->GetPendingRequests().Count(), 2u);
  // The next one with the same id is the first.
  EXPECT_EQ(country->HandleEvent(response), 115);
  EXPECT_EQ(country->answered.back(), first);
  EXPECT_EQ(deleted, 2);

  // No match left: through to the units, answer 0; a kind that differs is no match.
  AddUnits({0});
  EXPECT_EQ(country->HandleEvent(response), 0);
  // The second part, 10, matches the request still pending, but the first doesn't, so it stays
  // there.
  response.PutId(20, CObjectId(4713, 10));
  EXPECT_EQ(country->HandleEvent(response), 0);
  EXPECT_EQ(unitLog, (std::vector<int>{1, 1}));
  EXPECT_EQ(country->GetPendingRequests().Count(), 1u);
}

TEST_F(CountryDispatch, AnInvalidRequestIsDeletedUnanswered) {
  auto* stale = new Request(sender, CObjectId(4712, 5), false, &deleted);
  country->AddPendingRequest(std::unique_ptr<CDiplomaticRequest>(stale));
  RawEvent response(471, 32);
  response.PutId(20, CObjectId(4712, 5));
  response.PutU32(28, 1);
  // An answer of 3 with no slot called: the stale request is removed, and the event doesn't fall
  // through with 0 as an unmatched one does.
  EXPECT_EQ(country->HandleEvent(response), 3);
  EXPECT_TRUE(country->slots.empty());
  EXPECT_EQ(deleted, 1);
  EXPECT_TRUE(country->GetPendingRequests().IsEmpty());
}

TEST_F(CountryDispatch, RequestEventsBecomeRequests) {
  // A local counter of requests created; it hides the fixture's list of countries with the same
  // name.
  int made = 0;
  CCountry* requestSender = sender;
  CountryHooks().createDiplomaticRequest = [&](CQZEvent& event) -> std::unique_ptr<CDiplomaticRequest> {
    if (event.GetType() < 473 || event.GetType() > 481) return nullptr;
    ++made;
    return std::make_unique<Request>(requestSender, CObjectId(4712, 77), true, &deleted);
  };
  AddUnits({0});

  EXPECT_EQ(Handle(475), 114);
  // The hook is called twice for one event, once for the sender's pending list and once for the
  // object this country receives. One shared object would have two owners and be deleted twice.
  EXPECT_EQ(made, 2);
  EXPECT_EQ(sender->GetPendingRequests().Count(), 1u);
  ASSERT_EQ(country->received.size(), 1u);
  EXPECT_NE(country->received[0].get(), sender->GetPendingRequests().GetHeadNode()->element)
      << "each side owns a request of its own";
  EXPECT_TRUE(unitLog.empty());

  // Without a sender the request is dropped and the event goes on to the units.
  requestSender = nullptr;
  // The first object is deleted when it turns out to have no sender, so no second is made and
  // received stays at one.
  EXPECT_EQ(Handle(476), 0);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(unitLog, std::vector<int>{1});
  EXPECT_EQ(country->received.size(), 1u);

  // The plain country's slot takes the second object over and deletes it.
  requestSender = sender;
  CCountry* plain = Make(1300);
  RawEvent event(480, 64);
  EXPECT_EQ(plain->HandleEvent(event), 3);
  // The deletion here is of the recipient's object; the sender's own stays pending, its second
  // after the one of event 475.
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(sender->GetPendingRequests().Count(), 2u);
}

TEST_F(CountryDispatch, TheBudgetKeepsLevelsThatAreNoNumbers) {
  CCountry* plain = Make(1300);
  RawEvent event(229, 48);
  const float values[] = {
      0.1f, std::numeric_limits<float>::quiet_NaN(), 0.3f, std::numeric_limits<float>::infinity(), 0.7f, -0.2f};
  // Six levels of 4 bytes fill offsets 24 to 47, the end of the 48-byte payload.
  for (int i = 0; i < 6; ++i) event.PutF32(24 + 4 * size_t(i), values[i]);
  EXPECT_EQ(plain->HandleEvent(event), 3);
  // The levels at index 1 and 3 keep their earlier 0.5, because NaN and infinity are skipped; -0.2
  // is a number and is taken as it is.
  EXPECT_EQ(std::vector<float>(std::begin(plain->budget), std::end(plain->budget)),
            (std::vector<float>{0.1f, 0.5f, 0.3f, 0.5f, 0.7f, -0.2f}));

  // A short payload changes only the levels it carries.
  RawEvent shortEvent(229, 32);
  // At 32 bytes the event has room for the levels at 24 and 28 only, so the other four keep what
  // the first event left.
  shortEvent.PutF32(24, 0.9f);
  shortEvent.PutF32(28, 0.8f);
  plain->HandleEvent(shortEvent);
  EXPECT_EQ(std::vector<float>(std::begin(plain->budget), std::end(plain->budget)),
            (std::vector<float>{0.9f, 0.8f, 0.3f, 0.5f, 0.7f, -0.2f}));
}

TEST_F(CountryDispatch, EventsReachTheCountryByItsHandleAndAsReceiverOfBroadcasts) {
  RawEvent event(22, 20, CObjectId(3, 1278));
  // Process finds the country by the handle in the event and returns the slot's answer, 100 + 53.
  EXPECT_EQ(event.Process(), 153);
  EXPECT_EQ(country->slots, std::vector<int>{53});

  // The countries' receiver list holds them as named objects.
  COwningList receivers;
  receivers.AddTail(country);
  RawEvent broadcast(23, 20, BroadcastObjectId);
  // A broadcast returns 3 from the list, not the 152 of the slot that ran.
  EXPECT_EQ(receivers.Dispatch(broadcast), 3);
  EXPECT_EQ(country->slots, (std::vector<int>{53, 52}));
  // The country still belongs to made, so the list has to let it go before it ends.
  receivers.RemoveAll();
}

}  // namespace

}  // namespace country_dispatch_test
}  // namespace

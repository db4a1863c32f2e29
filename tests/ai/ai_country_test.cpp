// The computer-played country: the requests it receives and answers, its daily step, its King's life,
// and its place in the factory, dissolution and shut-down.
#include "ai/ai_country.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ai/ai_king.h"
#include "ai/ai_object.h"
#include "app/game_hooks.h"
#include "character/attributes.h"
#include "core/unsaved_objects.h"
#include "country/country_handler_hooks.h"
#include "country/realm_world.h"
#include "events/event_catalogue.h"
#include "events/qz_event.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "map/territory_block.h"
#include "military/diplomatic_request.h"
#include "military/unit.h"
#include "platform/random.h"

namespace {
namespace ai_country_test {

namespace {

// Ours is the usual id of the computer-played country under test. Sender and Other get a country
// and a character in the fixture's constructor, so requests from them count as valid. Tests that
// need more countries take ids from 1303 up, and 1399 is left without a country on purpose.
constexpr uint32_t Ours = 1300, Sender = 1301, Other = 1302;

// What the fake requests went through, by sender id.
struct RequestLog {
  // Sender ids in the order AskRecipient was called, so it shows both which requests were answered
  // and in what order.
  std::vector<uint32_t> asked;
  std::vector<uint32_t> askedAtState;  // the generator's state when each was asked
  // Written by the destructor, so an entry means that whoever owned the request has let it go. A
  // request still waiting in a country's list is missing here.
  std::vector<uint32_t> deleted;
};

// A request whose forced test and answer date the test sets, and that records being asked and deleted.
class FakeRequest : public CDiplomaticRequest {
public:
  // The due date is fixed at construction. Moving the world's date afterwards brings the request
  // closer to its answer without touching the request.
  FakeRequest(uint32_t sender, uint32_t recipient, const CDate& due, std::shared_ptr<RequestLog> log,
              bool mustAccept = false)
      : CDiplomaticRequest(sender, recipient), due_(due), log_(std::move(log)), mustAccept_(mustAccept) {}
  ~FakeRequest() override { log_->deleted.push_back(GetSenderId()); }

  bool MustAccept() const override { return mustAccept_; }
  CDate GetAnswerDate() const override { return due_; }
  // Reads the generator's state without drawing from it, so the recorded state is the one the
  // country's own draws left behind just before asking.
  void AskRecipient(CAICountry& country) override {
    EXPECT_EQ(country.GetCountryId(), GetRecipientId());
    log_->asked.push_back(GetSenderId());
    log_->askedAtState.push_back(GameRandom().State());
  }

private:
  CDate due_;
  std::shared_ptr<RequestLog> log_;  // the requests may outlive the test's body
  bool mustAccept_;
};

class AICountryTest : public RealmWorld {
protected:
  AICountryTest() {
    // With this hook in place a day's choices only note the country's id. The lambda holds this,
    // so it must not outlive the fixture.
    AICountryHooks().dailyChoices = [this](CAICountry& country) { choices.push_back(country.GetCountryId()); };
    for (uint32_t id : {Sender, Other}) Character(id, 0, 1, Make(id));
  }
  // Resets the hooks that tests fill with lambdas over the fixture or over their own locals. Left
  // in place, they would be called in a later test with dangling captures.
  ~AICountryTest() override {
    AICountryHooks() = CAICountryHooks();
    GameHooks() = CGameHooks();
    CountryHandlerHooks() = CCountryHandlerHooks();
    SetUnsavedObjectTest(nullptr);
    ClearAgentLists();
  }

  // A computer-played country under the id, its ruler of the diplomacy (none: no ruler).
  CAICountry* Computer(uint32_t id, int32_t diplomacy = -1) {
    // A negative diplomacy leaves the country without a character, which differs from a ruler of
    // diplomacy 0: the first gets no daily choices at all. The value goes in as the second of the
    // six attributes, the rest being 0.
    auto* country = Make<CAICountry>(id);
    if (diplomacy >= 0) Character(id, 0, 1, country)->effectiveAttributes = CAttributes(0, diplomacy, 0, 0, 0, 0);
    return country;
  }
  std::unique_ptr<FakeRequest> Request(uint32_t sender, uint32_t recipient, int32_t dueInDays, bool must = false) {
    // Works on a copy, as AddDays changes the date in place and today must stay put. A negative
    // count gives a request that is already overdue.
    CDate due = today;
    due.AddDays(dueInDays);
    return std::make_unique<FakeRequest>(sender, recipient, due, logged, must);
  }
  static std::vector<uint32_t> Senders(const CAICountry& country) {
    std::vector<uint32_t> ids;
    // Walks the list from its beginning, so the ids come out in list order and tests can compare
    // order as well as content.
    for (auto it = country.GetReceivedRequests().Begin(); !it.IsEnd(); it.PostIncrement())
      ids.push_back(it.GetElement()->GetSenderId());
    return ids;
  }
  // Calls the day's handler directly instead of queueing the event, so the result can be checked
  // at once and anything the handler posts is still in the scheduler.
  int Day(CAICountry& country) {
    CSimpleEvent day(_CQZEVT_TIMER_DAY_, country.GetId());
    return country.TimerDay(day);
  }
  // The answers queued by SendResponse: (type, target kind.id, answer).
  static std::vector<std::string> TakeResponses() {
    std::vector<std::string> out;
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue()) {
      uint32_t answer = 0;
      // The answer is the four bytes at offset 28 of the payload, hence the check for at least 32.
      // A shorter event is reported with answer 0. For example, "471 to 2.9: 1" is an event of
      // type 471 for target kind 2, id 9, with answer 1.
      if (event->GetSize() >= 32) std::memcpy(&answer, event->GetPayload() + 28, 4);
      const CObjectId target = event->GetHeader().target;
      out.push_back(std::to_string(event->GetType()) + " to " + std::to_string(target.kind) + "." +
                    std::to_string(target.id) + ": " + std::to_string(answer));
    }
    return out;
  }
  // Delivers the queued events (the King's KILL among them).
  static void ProcessQueued() {
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue()) event->Process();
  }

  std::shared_ptr<RequestLog> logged = std::make_shared<RequestLog>();
  // Bound to the object logged points to, so it has to be declared after it. Assigning a fresh
  // RequestLog to it clears that same object, and requests made earlier go on writing to it.
  RequestLog& log = *logged;
  std::vector<uint32_t> choices;
};

TEST_F(AICountryTest, ArrivingRequestsAreAcceptedWhenTheyMustBeElseKept) {
  struct Case {
    const char* what;
    uint32_t sender;  // 1399: no such country, so not valid
    bool must;
    int answer;
    std::vector<uint32_t> kept;
    std::vector<std::string> responses;
  } cases[] = {
      {"must be accepted", Sender, true, 3, {}, {"471 to 2.9: 1"}},
      {"an ordinary request", Sender, false, 0, {Sender}, {}},
      {"must be accepted but not valid", 1399, true, 0, {1399}, {}},
  };
  uint32_t id = 1310;
  for (const Case& c : cases) {
    // Each case takes a new id and so a new country with an empty list. A request kept by an
    // earlier case cannot show up in this one.
    CAICountry* computer = Computer(id);
    log = RequestLog();
    EXPECT_EQ(computer->OnDiplomaticRequest(Request(c.sender, id, 10, c.must)), c.answer) << c.what;
    EXPECT_EQ(Senders(*computer), c.kept) << c.what;
    EXPECT_EQ(TakeResponses(), c.responses) << c.what;
    EXPECT_TRUE(log.asked.empty()) << c.what;
    // The accepted request is destroyed within the call, while a kept one lives on in the
    // country's list. The invalid one is kept even though it must be accepted, so validity is
    // tested before the forced acceptance.
    EXPECT_EQ(log.deleted.size(), c.kept.empty() ? 1u : 0u) << c.what << ": an accepted request is done with";
    ++id;
  }
  // A null request gives 3, the same result as an accepted one, and not the 0 of a request that is
  // kept.
  EXPECT_EQ(Computer(Ours)->OnDiplomaticRequest(nullptr), 3);
}

TEST_F(AICountryTest, PendingRequestsAreAnsweredOnADrawBelowDiplomacyOrWhenDue) {
  constexpr uint32_t Seed = 4242;
  CRandom copy;
  copy.Seed(Seed);
  // The draw the country will make, worked out beforehand on a separate generator with the same
  // seed. The cases r + 1 and r then sit on both sides of the strict comparison: were r 37,
  // diplomacy 38 would answer and 37 would not.
  const int32_t r = copy.Next() % 100;
  constexpr int32_t NoRuler = -1;
  struct Case {
    const char* what;
    // The date alone decides up to two days ahead, overdue requests included. From three days on
    // the draw has to succeed, and without a ruler it cannot.
    int32_t dueInDays;
    int32_t diplomacy;
    bool answered;
  } cases[] = {
      {"two days ahead", 2, 0, true},
      {"due today", 0, 0, true},
      {"overdue", -40, 0, true},
      {"three days ahead, draw below diplomacy", 3, r + 1, true},
      {"three days ahead, draw equal to diplomacy", 3, r, false},
      {"three days ahead, diplomacy 0", 3, 0, false},
      {"a month ahead, diplomacy 100", 30, 100, true},
      {"without ruler, three days ahead", 3, NoRuler, false},
      {"without ruler, two days ahead", 2, NoRuler, true},
  };
  uint32_t id = 1310;
  for (const Case& c : cases) {
    CAICountry* computer = Computer(id, c.diplomacy);
    log = RequestLog();
    computer->OnDiplomaticRequest(Request(Sender, id, c.dueInDays));
    // Seeded after the country and the request are set up, so that the first draw of the day is r
    // whatever the setup has used.
    GameRandom().Seed(Seed);
    EXPECT_EQ(Day(*computer), 0) << c.what;
    EXPECT_EQ(log.asked, c.answered ? std::vector<uint32_t>{Sender} : std::vector<uint32_t>{}) << c.what;
    EXPECT_EQ(log.deleted, log.asked) << c.what << ": answered means deleted";
    EXPECT_EQ(Senders(*computer).empty(), c.answered) << c.what;
    ++id;
  }
}

TEST_F(AICountryTest, EachValidRequestDrawsOnceAndAnInvalidOneWaitsUntouched) {
  CAICountry* computer = Computer(Ours, 0);
  computer->OnDiplomaticRequest(Request(Sender, Ours, 1));
  // Five days overdue and placed between two valid requests: if it were asked it would be in the
  // log, and if it drew, the state seen by the third request would be one step too far.
  computer->OnDiplomaticRequest(Request(1399, Ours, -5));  // its sender does not exist
  computer->OnDiplomaticRequest(Request(Other, Ours, 1));
  GameRandom().Seed(77);
  Day(*computer);
  CRandom copy;
  copy.Seed(77);
  // Both valid requests are due within two days and would be answered without luck, yet each still
  // uses one draw before it is asked. The expected states are therefore those after one and after
  // two draws.
  copy.Next();
  const uint32_t afterOne = copy.State();
  copy.Next();
  EXPECT_EQ(log.asked, (std::vector<uint32_t>{Sender, Other}));
  EXPECT_EQ(log.askedAtState, (std::vector<uint32_t>{afterOne, copy.State()})) << "no draw for the invalid one";
  EXPECT_EQ(Senders(*computer), std::vector<uint32_t>{1399});
}

// The day walks the list only for a country that has been sent requests since its list was last seen
// empty: one left waiting is asked again on the next day, and one sent after the list emptied is too.
TEST_F(AICountryTest, ARequestLeftWaitingOrSentLaterIsAnsweredOnALaterDay) {
  CAICountry* computer = Computer(Ours, 0);
  computer->OnDiplomaticRequest(Request(Sender, Ours, 4));
  Day(*computer);
  ASSERT_TRUE(log.asked.empty()) << "four days ahead with diplomacy 0";
  // The due date stays where it was, so four days ahead becomes two, which is the limit for
  // answering without a lucky draw.
  today.AddDays(2);
  Day(*computer);
  EXPECT_EQ(log.asked, std::vector<uint32_t>{Sender}) << "now two days ahead";
  // This day finds the list empty, which ends the daily walk for the country. The next request has
  // to switch it on again, or it would never be looked at.
  Day(*computer);
  computer->OnDiplomaticRequest(Request(Other, Ours, 0));
  Day(*computer);
  EXPECT_EQ(log.asked, (std::vector<uint32_t>{Sender, Other})) << "sent after the list emptied";
}

TEST_F(AICountryTest, TheDailyChoicesNeedARealCountryWithARuler) {
  CAICountry* ruled = Computer(Ours, 5);
  CAICountry* unruled = Computer(1303);
  CAICountry* none = Make<CAICountry>(realm::NONE);
  // Gives the NONE country a ruler, so that only its id can keep it from the choices. The unruled
  // country fails on the other condition alone.
  Character(realm::NONE, 0, 1, none);
  for (CAICountry* country : {ruled, unruled, none}) Day(*country);
  EXPECT_EQ(choices, std::vector<uint32_t>{Ours});
}

TEST_F(AICountryTest, DissolvingACountryDropsExactlyTheRequestsItSent) {
  Populate();
  CAICountry* first = Computer(Ours, 0);
  CAICountry* second = Computer(1303, 0);
  for (CAICountry* computer : {first, second}) {
    computer->OnDiplomaticRequest(Request(realm::C107, computer->GetCountryId(), 30));
    computer->OnDiplomaticRequest(Request(realm::FLAN, computer->GetCountryId(), 30));
    computer->OnDiplomaticRequest(Request(realm::C107, computer->GetCountryId(), 30));
    computer->OnDiplomaticRequest(Request(1399, computer->GetCountryId(), 30));  // no sender: stays
  }
  // Fills the hooks through which the dissolution reaches the computer-played countries, so it has
  // to come before DissolveInto.
  FillComputerCountrySlots();
  // The count has lost his county to the duke, so his country ends in the duke's.
  world->SetHolder(*world->GetTitle(107), duke);
  norm->DissolveInto(realm::C107, 0);
  // The fixture's list must not keep a pointer to the country that the dissolution has just ended.
  made.erase(std::remove(made.begin(), made.end(), c107), made.end());
  ASSERT_EQ(Countries[realm::C107], nullptr);
  for (CAICountry* computer : {first, second})
    EXPECT_EQ(Senders(*computer), (std::vector<uint32_t>{realm::FLAN, 1399}));
  // Two requests from each of the two lists. They are deleted without having been asked, and the
  // one whose sender does not exist is left alone.
  EXPECT_EQ(log.deleted, (std::vector<uint32_t>{realm::C107, realm::C107, realm::C107, realm::C107}));
  EXPECT_TRUE(log.asked.empty());
}

TEST_F(AICountryTest, TheReceivedRequestsFollowATagChange) {
  CAICountry* computer = Computer(Ours, 0);
  computer->OnDiplomaticRequest(Request(Sender, Ours, 30));
  FillComputerCountrySlots();
  // The waiting request stays in the list and only its sender id changes, from 1301 to 1304.
  CountryHandlerHooks().replaceReceivedRequests(*computer, Sender, 1304);
  EXPECT_EQ(Senders(*computer), std::vector<uint32_t>{1304});
}

TEST_F(AICountryTest, TheEleventhProposalDropsTheOldest) {
  CAICountry* computer = Computer(Ours);
  for (uint32_t id = 1; id <= 11; ++id) computer->RememberProposal(id);
  EXPECT_EQ(computer->GetRecentProposals().Count(), CAICountry::MaxRecentProposals);
  EXPECT_FALSE(computer->WasProposedTo(1));
  EXPECT_TRUE(computer->WasProposedTo(2));
  EXPECT_TRUE(computer->WasProposedTo(11));
  // Ids are not checked for duplicates: the second 11 pushes out 2, the oldest left after 1 was
  // dropped.
  computer->RememberProposal(11);
  EXPECT_FALSE(computer->WasProposedTo(2)) << "an id offered again takes a place of its own";
}

TEST_F(AICountryTest, SlotsThatAnswerWithoutTheCountrysOwnHandling) {
  CAICountry* computer = Computer(Ours, 5);
  EXPECT_TRUE(computer->IsComputerPlayed());
  EXPECT_FALSE(computer->IsMilitaryAIHalted());
  EXPECT_TRUE(computer->HasKing());
  EXPECT_FALSE(computer->GetKing()->IsStarted()) << "started only when the game starts";
  EXPECT_FALSE(computer->GetKing()->GetId().IsNull()) << "registered under a run-time handle";
  // A diplomatic event would, for a plain country, absorb the country it names.
  CSimpleEvent diplomatic(_CQZEVT_DIPLOMATIC_EVENT_, computer->GetId());
  EXPECT_EQ(computer->OnDiplomaticEvent(diplomatic), 3);
  CSimpleEvent allegiance(_CQZEVT_SWITCH_ALLEGIANCE_, computer->GetId());
  EXPECT_EQ(computer->OnSwitchAllegiance(allegiance), 3);
  EXPECT_EQ(computer->GetWeakestEnemy(), nullptr);
  EXPECT_EQ(computer->GetWorstEnemy(), nullptr);
  EXPECT_EQ(computer->GetVassalWarFlag(), 0);
}

TEST_F(AICountryTest, TheKingStartsOnceStopsAndEnds) {
  CAICountry* computer = Computer(Ours, 5);
  auto owned = std::make_unique<CUnit>(computer);
  CUnit* unit = owned.get();
  ASSERT_TRUE(unit->RegisterNew());
  computer->AddUnit(std::move(owned));
  CAIKing* king = computer->GetKing();
  // Kept by value, since the King will be gone when it is looked up. Searching by handle tells
  // whether he still exists without touching a dead pointer.
  const CObjectId kingHandle = king->GetId();

  EXPECT_EQ(computer->ActivateAgents(), 0);
  EXPECT_TRUE(king->IsStarted());
  EXPECT_EQ(computer->ActivateAgents(), 0) << "a second start changes nothing";
  EXPECT_EQ(computer->GetKing(), king);

  // Stopping cancels the King, which goes through its queued KILL.
  unit->SetAgent(king);
  // The country lets go of its King and the unit of its agent at once, but the King himself is
  // deleted only when the queue is processed.
  computer->ReleaseAgents();
  EXPECT_FALSE(computer->HasKing());
  EXPECT_EQ(unit->GetAgent(), nullptr);
  ProcessQueued();
  EXPECT_EQ(FindDynamicObject(kingHandle), nullptr);
  EXPECT_EQ(computer->ActivateAgents(), 0) << "nothing to start";
  // Releasing the agents does not mark the country as ended; StopAgents below does.
  EXPECT_FALSE(computer->IsEnded());

  // Ending deletes the King at once and frees the units of every agent.
  CAICountry* other = Computer(1303, 5);
  auto second = std::make_unique<CUnit>(other);
  CUnit* watched = second.get();
  other->AddUnit(std::move(second));
  const CObjectId kingId = other->GetKing()->GetId();
  watched->SetAgent(other->GetKing());
  watched->AddWatcher(other->GetKing());
  EXPECT_EQ(other->StopAgents(), 0);
  EXPECT_TRUE(other->IsEnded());
  EXPECT_FALSE(other->HasKing());
  // No queued event has been processed since StopAgents, so the King was deleted inside that call.
  EXPECT_EQ(FindDynamicObject(kingId), nullptr);
  EXPECT_EQ(watched->GetAgent(), nullptr);
  EXPECT_TRUE(watched->GetWatchers().empty());
}

TEST_F(AICountryTest, AgentsStoppedJustBeforeTheirCountryGoesGoWithIt) {
  // Made with plain new and not through the fixture, because the test deletes the country itself.
  auto* computer = new CAICountry;
  computer->SetId(CObjectId(ObjectKind::Country, Ours));
  auto owned = std::make_unique<CUnit>(computer);
  CUnit* unit = owned.get();
  ASSERT_TRUE(unit->RegisterNew());
  computer->AddUnit(std::move(owned));
  computer->GetKing()->Start();
  ASSERT_NE(computer->GetKing()->GetPlainAgent(), nullptr);
  const CObjectId king = computer->GetKing()->GetId();
  const CObjectId plain = computer->GetKing()->GetPlainAgent()->GetId();
  computer->ReleaseAgents();
  EXPECT_NE(FindDynamicObject(plain), nullptr) << "cancelled, waiting for its KILL";
  // Deleted while the KILL events are still queued. The cancelled agents must go with the country,
  // as they would otherwise outlive it until the queue is processed.
  delete computer;
  EXPECT_EQ(FindDynamicObject(king), nullptr);
  EXPECT_EQ(FindDynamicObject(plain), nullptr);
  ProcessQueued();  // the KILLs find nobody
}

// Records the wars it is asked to weigh.
class JoiningRecorder : public CAICountry {
public:
  // Overrides the decision itself, so the test sees just what the two war handlers pass on: the
  // parties in the order given, and true from OnVassalWar but false from OnVassalWarAlt.
  void ConsiderJoiningWar(CCountry* party, CCountry* enemy, bool asLiege) override {
    calls.push_back(std::to_string(party->GetCountryId()) + " against " + std::to_string(enemy->GetCountryId()) +
                    (asLiege ? " as liege" : " as vassal"));
  }
  std::vector<std::string> calls;
};

TEST_F(AICountryTest, AWarSetUpInTheRealmIsWeighedAsLiegeOrAsVassal) {
  auto* computer = Make<JoiningRecorder>(Ours);
  computer->OnVassalWar(Countries[Sender], Countries[Other]);
  computer->OnVassalWarAlt(Countries[Other], Countries[Sender]);
  EXPECT_EQ(computer->calls, (std::vector<std::string>{"1301 against 1302 as liege", "1302 against 1301 as vassal"}));
}

TEST_F(AICountryTest, ADeletedUnitLeavesTheKingsUnits) {
  CAICountry* computer = Computer(Ours, 5);
  auto owned = std::make_unique<CUnit>(computer);
  CUnit* unit = owned.get();
  ASSERT_TRUE(unit->RegisterNew());
  computer->AddUnit(std::move(owned));
  computer->GetKing()->GetCommandedUnits()->AddTail(unit);
  EXPECT_EQ(computer->DeleteUnit(unit->GetId()), 0);
  EXPECT_EQ(computer->GetUnitCount(), 0u);
  EXPECT_TRUE(computer->GetKing()->GetCommandedUnits()->IsEmpty());
  // DeleteUnit takes the unit out of the lists but leaves the object allocated, so the test frees
  // it. The queue is emptied first, so no waiting event can reach the unit after that.
  GetScheduler().Clear();
  delete unit;
}

TEST_F(AICountryTest, OnlyAStartedKingHearsOfTerritoryBlocks) {
  std::vector<std::string> heard;
  AICountryHooks().territoryBlockAdded = [&](CAIKing&, CTerritoryBlock*) { heard.push_back("added"); };
  AICountryHooks().territoryBlockRemoved = [&](CAIKing&, CTerritoryBlock*) { heard.push_back("removed"); };
  CAICountry* computer = Computer(Ours, 5);
  auto* block = reinterpret_cast<CTerritoryBlock*>(&heard);  // only its address travels
  computer->TrackObject(block);
  computer->UntrackObject(block);
  EXPECT_TRUE(heard.empty()) << "the King is not started";
  computer->GetKing()->Start();
  computer->TrackObject(block);
  EXPECT_EQ(computer->trackedObjects.Count(), 1u);
  computer->UntrackObject(block);
  EXPECT_EQ(heard, (std::vector<std::string>{"added", "removed"}));
  EXPECT_TRUE(computer->trackedObjects.IsEmpty());
  computer->StopAgents();
  // Without a King the hook is silent, but the country still adds the block to its own list, so
  // the count goes to 1.
  computer->TrackObject(block);
  EXPECT_EQ(heard.size(), 2u) << "no King";
  EXPECT_EQ(computer->trackedObjects.Count(), 1u);
}

TEST_F(AICountryTest, TheKingsTreasuryMovesOnlyWhenAppliedToAStartedKing) {
  CAICountry* computer = Computer(Ours, 5);
  CAIKing* king = computer->GetKing();
  computer->AdjustKingTreasury(10.0f, true);
  EXPECT_EQ(king->GetPool(0), 0.0f) << "not started";
  king->Start();
  computer->AdjustKingTreasury(10.0f, true);
  computer->AdjustKingTreasury(-4.0f, true);
  computer->AdjustKingTreasury(50.0f, false);
  // 10 - 4 = 6. The 10 sent before the start is lost and not caught up later, which would give 16,
  // and the 50 sent with false is ignored.
  EXPECT_EQ(king->GetPool(0), 6.0f);
}

TEST_F(AICountryTest, TheFactoryMakesAComputerCountryOnlyWhereDecisionsAreTaken) {
  FillComputerCountrySlots();
  // Registered before the country is made, so its id is lower than the King's run-time handle. If
  // the King were counted, the highest id would be his and not the unit's.
  auto unit = std::make_unique<CUnit>(nullptr);
  ASSERT_TRUE(unit->RegisterNew());
  PlayerType[Ours] = Player::Computer;
  CreateCountry(Ours);
  made.push_back(Countries[Ours]);
  EXPECT_NE(dynamic_cast<CAICountry*>(Countries[Ours]), nullptr);
  EXPECT_EQ(HighestRunTimeIds(), std::vector<CObjectId>{unit->GetId()}) << "a saved game leaves the King out";

  // An active session in which this machine is not the host makes it a client, and there the
  // factory makes a country of another class.
  EventHooks().sessionExists = [] { return true; };
  EventHooks().sessionActive = [] { return true; };
  EventHooks().sessionIsHost = [] { return false; };
  CreateCountry(1303);
  made.push_back(Countries[1303]);
  EXPECT_EQ(dynamic_cast<CAICountry*>(Countries[1303]), nullptr) << "a client";
}

TEST_F(AICountryTest, ShutDownEndsEveryComputerPlayerAndEmptiesTheAgentLists) {
  CAICountry* first = Computer(Ours, 5);
  CAICountry* second = Computer(1303, 5);
  // Puts an entry in list 3, so that finding it empty after the shut-down proves something.
  first->GetKing()->RegisterInList(3, false);
  FillComputerCountrySlots();
  GameHooks().releaseComputerPlayers();
  EXPECT_TRUE(first->IsEnded());
  EXPECT_TRUE(second->IsEnded());
  EXPECT_FALSE(first->HasKing());
  EXPECT_TRUE(AIAgentList(3).IsEmpty());
}

TEST_F(AICountryTest, ShutDownLeavesNoUnitOrProvincePointingAtAnAgent) {
  CAICountry* first = Computer(Ours, 5);
  Computer(1303, 5);
  // An army of a country without computer player under the first King, a province under it and a front.
  auto owned = std::make_unique<CUnit>(Countries[Sender]);
  ASSERT_TRUE(owned->RegisterNew());
  CUnit* army = owned.get();
  Countries[Sender]->AddUnit(std::move(owned));
  // The army belongs to a country with no King of its own, so clearing only the units of
  // computer-played countries would leave this pointer behind.
  army->SetAgent(first->GetKing());
  GetProvince(101)->SetAIAgent(first->GetKing());
  GetProvince(102)->SetAIFront(first->GetKing());
  FillComputerCountrySlots();
  GameHooks().releaseComputerPlayers();
  EXPECT_EQ(army->GetAgent(), nullptr);
  EXPECT_EQ(GetProvince(101)->GetAIAgent(), nullptr);
  EXPECT_EQ(GetProvince(102)->GetAIFront(), nullptr);
  // Counts agents of both Kings, and the queue has not been processed, so the shut-down deletes
  // them itself and does not wait for KILL events.
  EXPECT_EQ(CAIAgent::GetLiveCount(), 0);
}

}  // namespace

}  // namespace ai_country_test
}  // namespace

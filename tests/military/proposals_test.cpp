// Proposals from a country: each request sent through the title receiver, announced to a person who
// plays the proposer here, and the calls of a vassal's host down the realm.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "character/character_hooks.h"
#include "country/country_hooks.h"
#include "events/event_catalogue.h"
#include "events/levy_events.h"
#include "events/scheduler.h"
#include "military/diplomatic_request.h"
#include "military/sue_for_peace_request.h"
#include "peace_world.h"
#include "support/texts.h"

namespace {
namespace proposals_test {

namespace {

// The fixture replaces two hooks: one counts messages instead of showing them, the other gives
// each province a levy of 50 men. The tests then judge a proposal by what it left in the scheduler
// and by how far the counter moved.
class Proposals : public PeaceWorld {
protected:
  Proposals() {
    FillDiplomaticRequestSlots();
    CharacterHooks().sendMessage2 = [this](uint32_t, uint32_t, const char*, const char*, const char*) {
      ++announced;
    };
    // Every vassal has men enough at home to be called.
    CountryHooks().levyTotal = [](CProvince*, bool) { return 50.0f; };
  }
  ~Proposals() override { UnloadTexts(dir); }

  // Empties the scheduler and hands the events to the caller, so each call returns only what was
  // posted since the last one and a second call in a row returns nothing.
  static std::vector<std::unique_ptr<CQZEvent>> Posted() {
    std::vector<std::unique_ptr<CQZEvent>> posted;
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue()) posted.push_back(std::move(event));
    return posted;
  }
  // The recipients of the posted mobilise-host requests, in order.
  static std::vector<uint32_t> HostRequests(const std::vector<std::unique_ptr<CQZEvent>>& posted) {
    std::vector<uint32_t> recipients;
    for (const auto& event : posted)
      if (event->GetType() == _CQZEVT_REQUEST_MOBILIZE_HOST_) {
        // The recipient's country index is the word at payload offset 32. It is copied out as
        // bytes, so the read does not depend on the payload's alignment.
        uint32_t recipient = 0;
        std::memcpy(&recipient, event->GetPayload() + 32, 4);
        recipients.push_back(recipient);
      }
    return recipients;
  }
  // Stays in force once called, because nothing here sets the hooks back.
  static void OnClient() {
    EventHooks().sessionExists = [] { return true; };
    EventHooks().sessionActive = [] { return true; };
    EventHooks().sessionIsHost = [] { return false; };
  }

  int announced = 0;
};

}  // namespace

TEST_F(Proposals, EveryProposalSendsOneRequestAndOnlyAPersonPlayingHereHearsOfIt) {
  CCharacter* groom = Character(realm::FRAN);
  CCharacter* bride = Character(realm::FLAN);
  bride->female = 1;
  struct Proposal {
    const char* what;
    uint32_t type;
    std::function<void()> propose;
  };
  // The lambdas hold references to the fixture and the two characters and run once for each seat,
  // so no proposal may use up what the next pass needs.
  const Proposal proposals[] = {
      {"vassalization", 475, [&] { fran->ProposeVassalization(*flan); }},
      {"pledge", 476, [&] { fran->ProposePledgeAllegiance(*flan); }},
      {"alliance", 481, [&] { fran->ProposeAlliance(*flan); }},
      {"marriage", 477, [&] { fran->ProposeMarriage(*flan, *groom, *bride); }},
      {"fosterling", 478, [&] { fran->ProposeFosterling(*child, *flanders); }},
      {"revocation", 480, [&] { fran->ProposeRevokeTitle(*CTitle::Get(105)); }},
      {"peace", 479, [&] { fran->ProposePeace(Terms()); }},
      {"host", 473, [&] { fran->IssueMobilizeHost(*norm, 1); }},
  };
  struct Seat {
    const char* who;
    uint32_t player;
    bool client;
    int announcements;
  };
  // The client seat has to stay last: OnClient is not undone, and a seat after it would run as a
  // client too.
  const Seat seats[] = {
      {"computer", Player::Computer, false, 0},
      {"another machine's player", Player::RemoteHuman, false, 0},
      {"a person here", Player::LocalHuman, false, 1},
      {"a person on a client", Player::LocalHuman, true, 1},
  };
  for (const Seat& seat : seats) {
    if (seat.client) OnClient();
    PlayerType[realm::FRAN] = seat.player;
    for (const Proposal& p : proposals) {
      SCOPED_TRACE(testing::Message() << p.what << ", " << seat.who);
      announced = 0;
      // The count is compared with its value before the proposal, so a request object that
      // outlived its sending would show up here.
      const int32_t open = CDiplomaticRequest::OpenCount();
      p.propose();
      EXPECT_EQ(CDiplomaticRequest::OpenCount(), open);
      EXPECT_EQ(announced, seat.announcements);
      // On a client the event must wait in the outgoing queue and survive a local drain. Clearing
      // afterwards lets the next proposal again expect exactly one.
      if (seat.client) {
        // Sent to the host, nothing run here.
        GetScheduler().Drain();
        EXPECT_EQ(GetScheduler().NetworkOutCount(), 1u);
        GetScheduler().Clear();
        continue;
      }
      const auto posted = Posted();
      ASSERT_EQ(posted.size(), 1u);
      EXPECT_EQ(posted[0]->GetType(), p.type);
      EXPECT_EQ(posted[0]->GetHeader().target, TitleReceiverId);
    }
  }
}

// Three proposals whose recipient has no country: a guardian with country index 0, a title without
// a holder, and peace terms naming a courtier moved to index 0. One look at the scheduler at the
// end covers them all.
TEST_F(Proposals, NobodyToAskMeansNothingSent) {
  CCharacter* stray = Character(0);
  fran->ProposeFosterling(*child, *stray);
  fran->ProposeRevokeTitle(*CTitle::Get(114));  // vacant: no holder
  courtier->SetCountryIndex(0);
  fran->ProposePeace(CPeaceTerms(war, king, courtier));
  EXPECT_TRUE(Posted().empty());
}

// Level 1 asks NORM alone, level 2 also asks C107 below it, and level 3 is back to NORM alone, so
// the reach does not grow with the level.
TEST_F(Proposals, AHostCallReachesEveryLevelBelowTheCalledVassalOnlyAtLevelTwo) {
  for (CCharacter* ruler : {king, duke, count, flanders}) ruler->RebuildVassalList();
  struct Case {
    uint32_t level;
    std::vector<uint32_t> asked;
  };
  for (const Case& c : {Case{1, {realm::NORM}}, Case{2, {realm::NORM, realm::C107}}, Case{3, {realm::NORM}}}) {
    SCOPED_TRACE(c.level);
    fran->IssueMobilizeHost(*norm, c.level);
    const auto posted = Posted();
    EXPECT_EQ(HostRequests(posted), c.asked);
    // HostRequests skips other event types, so the total is compared as well; a stray command
    // beside the requests would make it too large.
    EXPECT_EQ(posted.size(), c.asked.size()) << "no MOBILIZE_HOST for another country";
  }

  // For itself: the command, no request.
  const int32_t open = CDiplomaticRequest::OpenCount();
  fran->IssueMobilizeHost(*fran, 3);
  const auto posted = Posted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0]->GetType(), uint32_t(_CQZEVT_MOBILIZE_HOST_));
  EXPECT_EQ(posted[0]->GetHeader().target, fran->GetId());
  // The first word is the country called and the second the level passed in, here 3.
  const CTwoWordPayload& data = static_cast<CTwoWordEvent&>(*posted[0]).GetData();
  EXPECT_EQ(data.first, realm::FRAN);
  EXPECT_EQ(data.second, 3u);
  EXPECT_EQ(CDiplomaticRequest::OpenCount(), open);
}

// With the duke under the count and the count under the duke, a walk down the vassals would go
// round for ever unless it remembers whom it has met. At most two requests, one for each country
// in the loop, may come out, the called one first.
TEST_F(Proposals, AVassalLoopInBadDataIsAskedOnce) {
  // The count is made the duke's liege while the duke stays the count's: each may call the other.
  for (CCharacter* ruler : {king, duke, count}) ruler->RebuildVassalList();
  duke->SetLiege(count);
  for (CCharacter* ruler : {king, duke, count}) ruler->RebuildVassalList();
  fran->IssueMobilizeHost(*c107, 2);
  const auto asked = HostRequests(Posted());
  EXPECT_LE(asked.size(), 2u);
  EXPECT_EQ(asked.front(), realm::C107);
}

// The realm's own command comes first and carries level 3. The requests follow from the top down,
// the duke before his count, and FLAN is absent because its duke has no liege here.
TEST_F(Proposals, TheRealmsCallMobilisesItselfAndEachVassalItMayCall) {
  for (CCharacter* ruler : {king, duke, count, flanders}) ruler->RebuildVassalList();
  fran->IssueMobilizeRealm();
  const auto posted = Posted();
  ASSERT_FALSE(posted.empty());
  EXPECT_EQ(posted[0]->GetType(), uint32_t(_CQZEVT_MOBILIZE_HOST_));
  EXPECT_EQ(static_cast<CTwoWordEvent&>(*posted[0]).GetData().second, 3u);
  EXPECT_EQ(HostRequests(posted), (std::vector<uint32_t>{realm::NORM, realm::C107}));
}

}  // namespace proposals_test
}  // namespace

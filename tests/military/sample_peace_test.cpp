// The 1066 sample world on a host and on a client fed only the host's events: the Seljuk sultan sues the
// Byzantine emperor for white peace, which is accepted or left unanswered.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/game_hooks.h"
#include "app/scenario_reader.h"
#include "character/sample_people_world.h"
#include "character/title.h"
#include "country/country.h"
#include "country/globals.h"
#include "events/event_catalogue.h"
#include "events/event_factory.h"
#include "events/event_router.h"
#include "events/net_message.h"
#include "events/posting.h"
#include "events/scheduler.h"
#include "events/simple_event.h"
#include "events/title_receiver.h"
#include "military/peace_terms.h"
#include "military/sue_for_peace_request.h"
#include "military/war.h"
#include "military/war_list.h"
#include "sample_diplomacy_world.h"

namespace {
namespace sample_peace_test {

namespace {

// Plays a suit for peace through to its answer on the host, then has the client replay the
// captured messages, and compares snapshots of the two machines. SueForWhitePeace sends the
// request, Now records war, truce, requests and gold, and ExpectState compares two such records.
// The host's part must come first, since Client takes its messages out of wire and reads the world
// afresh.
constexpr uint32_t BYZA = 1271, SELJ = 1395;
const CObjectId Sultan(ObjectKind::Character, 145), Emperor(ObjectKind::Character, 123);

class SamplePeace : public SampleDiplomacy {
protected:
  void SueForWhitePeace() {
    CCharacter* sultan = CCharacter::FromObjectId(Sultan);
    CCharacter* emperor = CCharacter::FromObjectId(Emperor);
    ASSERT_TRUE(sultan && emperor);
    ASSERT_EQ(Countries[SELJ]->GetRuler(), sultan);
    CWar* war = Countries[SELJ]->FindWarWith(BYZA);
    ASSERT_TRUE(war);
    Countries[SELJ]->ProposePeace(CPeaceTerms(war, sultan, emperor));
    Run();
  }
  struct State {
    bool atWar, truce;
    uint32_t wars, pending;
    float sultanGold, emperorGold;
  };
  static State Now() {
    CCharacter* sultan = CCharacter::FromObjectId(Sultan);
    CCharacter* emperor = CCharacter::FromObjectId(Emperor);
    // Either flag alone counts as war, so a peace that cleared only one direction would still show
    // as war.
    return {Countries[SELJ]->atWarWith[BYZA] != 0 || Countries[BYZA]->atWarWith[SELJ] != 0,
            sultan->HasTruceWith(*emperor), GetWarList().Count(), Countries[SELJ]->GetPendingRequests().Count(),
            sultan->GetScore().GetGold(), emperor->GetScore().GetGold()};
  }
  static void ExpectState(const State& got, const State& want) {
    EXPECT_EQ(got.atWar, want.atWar);
    EXPECT_EQ(got.truce, want.truce);
    EXPECT_EQ(got.wars, want.wars);
    EXPECT_EQ(got.pending, want.pending);
    EXPECT_EQ(got.sultanGold, want.sultanGold);
    EXPECT_EQ(got.emperorGold, want.emperorGold);
  }

};

TEST_F(SamplePeace, AnAcceptedWhitePeaceEndsTheWarWithATruceOnBothMachines) {
  StartGame(true);
  const State before = Now();
  ASSERT_TRUE(before.atWar);
  SueForWhitePeace();
  ASSERT_EQ(Countries[SELJ]->GetPendingRequests().Count(), 1u);
  // BYZA's ruler accepts.
  Countries[SELJ]->GetPendingRequests().Begin().GetElement()->SendResponse(1);
  Run();
  const State host = Now();
  ExpectState(host, {false, true, before.wars - 1, 0, before.sultanGold, before.emperorGold});
  // Counted before Client runs, because Client moves the messages out of wire.
  ASSERT_EQ(wire.size(), 2u) << "the request to BYZA and the answer to SELJ";

  Client();
  // Now looks both rulers up again, because Client has ended the host's game; host holds plain
  // values and outlives it.
  ExpectState(Now(), host);
}

TEST_F(SamplePeace, AnUnansweredSuitIsDeclinedTheDayAfterItsAnswerDateAndChangesNothingElse) {
  StartGame(true);
  const State before = Now();
  SueForWhitePeace();
  // The date is copied because the request is gone once declined. The loop stops with today equal
  // to due, a review having run on that very day, and one more HostDay brings the refusal.
  const CDate due = Countries[SELJ]->GetPendingRequests().Begin().GetElement()->GetAnswerDate();
  while (due.IsAfter(today)) HostDay();
  EXPECT_EQ(Countries[SELJ]->GetPendingRequests().Count(), 1u) << "still awaited on its answer date";
  HostDay();
  // The refusal must also take the request off the pending list, since pending is compared with
  // its count before the suit.
  ExpectState(Now(), before);
  ASSERT_EQ(wire.size(), 2u) << "the request to BYZA and the refusal to SELJ";

  Client();
  ExpectState(Now(), before);
}

}  // namespace

}  // namespace sample_peace_test
}  // namespace

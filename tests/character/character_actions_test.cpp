// The requests a character posts to the character receiver, and what they cost.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "character/character.h"
#include "character/character_summary.h"
#include "character/claim.h"
#include "character/people_world.h"
#include "character/trait_ids.h"
#include "core/logs.h"
#include "events/event_router.h"
#include "events/inherit_event.h"
#include "events/payload_bytes.h"
#include "events/record_event.h"
#include "events/scheduler.h"
#include "support/temp_dir.h"

namespace {
namespace character_actions_test {

namespace {

// The same numbers name a country in Ruler and its title in CTitle::Get and ObjectKind::Title
// handles.
constexpr uint32_t FRAN = 1278, NORM = 1149, BOUR = 1041, FLAN = 1080;

// What reached the character receiver {2, 10}: each event's bytes, and whether the character it names
// counted as dead on this machine at that moment.
class Actions : public PeopleWorld {
protected:
  // The scheduler is shared by the whole program, so an event left queued by an earlier test would
  // otherwise show up here. The hook takes the place of real handling: it records the event and
  // carries nothing out, so the characters change only by what the request itself does.
  Actions() {
    GetScheduler().Clear();
    EventHooks().characterReceiver = [this](CQZEvent& event) {
      const uint8_t* bytes = event.GetPayload();
      // The bytes are copied, so a test can read them after the event has been executed and is
      // gone.
      received.emplace_back(bytes, bytes + event.GetSize());
      return 0;
    };
  }
  // Requests that a test posts but never drains must not reach the next test.
  ~Actions() override { GetScheduler().Clear(); }

  // A client of a session: what it sends goes out, nothing is executed here.
  static void BeClient() {
    // All three answers are needed for a client: a session that exists, is active, and is hosted
    // elsewhere. They stay in force for the rest of the test, so the deciding side has to be
    // tested first.
    CEventHooks& hooks = EventHooks();
    hooks.sessionExists = [] { return true; };
    hooks.sessionActive = [] { return true; };
    hooks.sessionIsHost = [] { return false; };
  }

  // An event that reached the receiver, rebuilt as a record to read its fields.
  CRecordEvent At(size_t i) const {
    // at() throws when too few events arrived, which fails the test instead of reading past the
    // end.
    const std::vector<uint8_t>& bytes = received.at(i);
    return CRecordEvent(CReceivedRecord{bytes.data(), uint16_t(bytes.size())});
  }
  // The one event that reached it.
  CRecordEvent Only() const {
    // This check does not stop the test: with several events the first is still returned, and with
    // none At throws.
    EXPECT_EQ(received.size(), 1u);
    return At(0);
  }

  CEventRouter router;
  // One entry per event, in order of arrival. Tests clear it between phases so that counts start
  // again from zero.
  std::vector<std::vector<uint8_t>> received;
};

}  // namespace

// Each row posts one request and checks its own fields. The loop checks what the events share:
// type, size, receiver and the empty due date.
TEST_F(Actions, EachRequestCarriesItsFieldsToTheCharacterReceiver) {
  // Day, month and year all differ and none is zero, so the death case can tell them apart at
  // offsets 32, 33 and 34.
  today = CDate(14, 9, 1070);
  CCharacter* king = Ruler(1, FRAN);
  CCharacter* duke = Ruler(2, NORM);
  // The claim gets a fixed handle, {13, 40}, so that the lost-claim case can look for exactly
  // those numbers.
  auto* claim = new CClaim(NORM, king->GetId(), today);
  claim->Register(CObjectId(13, 40));
  CTitle::Get(NORM)->AddClaim(claim);

  struct Case {
    const char* what;
    std::function<void()> act;
    // Fields start at offset 20 and a handle takes 8 bytes. One handle gives 20 + 8 = 28, as in
    // leaving court; two give 36, as in peace.
    uint32_t type, size;
    std::function<void(const CQZEvent&)> check;
  };
  const Case cases[] = {
      {"death", [&] { king->RequestDeath(); }, 423, 36,
       [&](const CQZEvent& e) {
         EXPECT_TRUE(HandleAt(e, 20, 10, 1));
         // FirstNonZero answers -1 when the whole range is zero. These four bytes lie between the
         // handle and the date.
         EXPECT_EQ(FirstNonZero(e, 28, 32), -1);
         EXPECT_EQ(U8At(e, 32), 14u);
         EXPECT_EQ(U8At(e, 33), 9u);
         EXPECT_EQ(I16At(e, 34), 1070);
       }},
      {"death in childbirth", [&] { duke->RequestDeathInChildbirth(); }, 502, 28,
       [](const CQZEvent& e) { EXPECT_TRUE(HandleAt(e, 20, 10, 2)); }},
      {"leaving court", [&] { duke->PostLeaveCourt(); }, 503, 28,
       [](const CQZEvent& e) { EXPECT_TRUE(HandleAt(e, 20, 10, 2)); }},
      {"peace", [&] { king->PostSetPeace(*duke); }, 504, 36,
       [](const CQZEvent& e) {
         EXPECT_TRUE(HandleAt(e, 20, 10, 1));
         EXPECT_TRUE(HandleAt(e, 28, 10, 2));
       }},
      {"new claim", [&] { king->PostCreateClaim(FLAN); }, 488, 40,
       [](const CQZEvent& e) {
         EXPECT_TRUE(HandleAt(e, 20, 10, 1));
         // The title is a plain 32-bit number here, not a handle, so the new claim's handle
         // follows at 32 and the event ends at 40.
         EXPECT_EQ(U32At(e, 28), FLAN);
         EXPECT_GE(U16At(e, 32), uint32_t(ObjectKind::RunTimeBase)) << "a run-time handle";
       }},
      {"lost claim", [&] { king->PostLoseClaim(*claim); }, 489, 36,
       [](const CQZEvent& e) {
         EXPECT_TRUE(HandleAt(e, 20, 10, 1));
         EXPECT_TRUE(HandleAt(e, 28, 13, 40));
       }},
      {"lifted excommunication", [&] { duke->LiftExcommunication(); }, 443, 32,
       [](const CQZEvent& e) {
         // In this record the trait number comes first, so the character's handle starts at 24
         // instead of 20.
         EXPECT_EQ(U32At(e, 20), uint32_t(TRAIT_EXCOMMUNICATED));
         EXPECT_TRUE(HandleAt(e, 24, 10, 2));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    received.clear();
    c.act();
    EXPECT_TRUE(received.empty()) << "posted, not run at once";
    // Drain executes what is queued, and only then does the receiver hook see the event.
    GetScheduler().Drain();
    const CRecordEvent event = Only();
    EXPECT_EQ(event.GetType(), c.type);
    EXPECT_EQ(event.GetSize(), c.size);
    EXPECT_TRUE(HandleAt(event, 12, 2, 10));
    EXPECT_EQ(FirstNonZero(event, 4, 12), -1) << "no due date";
    c.check(event);
  }

  // Every new claim has a handle of its own.
  received.clear();
  king->PostCreateClaim(FLAN);
  king->PostCreateClaim(FLAN);
  GetScheduler().Drain();
  ASSERT_EQ(received.size(), 2u);
  // Offset 32 to the end holds just the new claim's handle. Character and title, at 20 to 31, are
  // the same in both events, so comparing them would prove nothing.
  EXPECT_NE(std::vector<uint8_t>(received[0].begin() + 32, received[0].end()),
            std::vector<uint8_t>(received[1].begin() + 32, received[1].end()));
}

// The request sets deathPending at once where deaths are decided, and IsAlive answers by it. A
// client leaves the flag alone, because the decision is the host's.
TEST_F(Actions, ADeathCountsAtOnceOnlyOnTheDecidingSide) {
  CCharacter* king = Ruler(1, FRAN);
  CCharacter* queen = Person(2, FRAN, true);
  bool deadWhenExecuted = false;
  // This replaces the recording hook, so received stays empty in this test. It looks at the king
  // at the moment his event is executed.
  EventHooks().characterReceiver = [&](CQZEvent&) {
    deadWhenExecuted = !king->IsAlive();
    return 0;
  };
  king->RequestDeath();
  EXPECT_EQ(king->deathPending, 1);
  EXPECT_FALSE(king->IsAlive()) << "before the event has run";
  GetScheduler().Drain();
  EXPECT_TRUE(deadWhenExecuted);

  // From here on the machine is a client. The king's half had to be finished first, since his
  // death is decided and executed locally.
  BeClient();
  queen->RequestDeath();
  queen->RequestDeathInChildbirth();
  EXPECT_EQ(queen->deathPending, 0);
  EXPECT_TRUE(queen->IsAlive()) << "until the host's death event arrives";
  GetScheduler().Drain();
  EXPECT_EQ(GetScheduler().NetworkOutCount(), 2u) << "both go to the host";
  EXPECT_EQ(queen->deathPending, 0);
}

// Each part of the cost is held against the same part of the score: gold 0, prestige 99.9, piety
// 5. An equal amount is enough, 100 prestige is not covered by 99.9, and a negative part is
// affordable even with no gold at all.
TEST_F(Actions, PayingAScore) {
  CCharacter c;
  c.score = CScoreTriple(0.0f, 99.9f, 5.0f);
  const struct {
    CScoreTriple cost;
    bool affords;
  } cases[] = {
      {CScoreTriple(0, 100, 0), false},  {CScoreTriple(-50, 0, 0), true},   {CScoreTriple(0, 99.9f, 5), true},
      {CScoreTriple(0, 0, 5.5f), false}, {CScoreTriple(0.5f, 0, 0), false}, {CScoreTriple(-1, -1, -1), true},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(c.CanAfford(k.cost), k.affords) << k.cost.GetGold() << " " << k.cost.GetPrestige();
    EXPECT_EQ(CharacterWorld()->CanAfford(c, k.cost), k.affords) << "the realm rules pay alike";
  }
}

TEST_F(Actions, ExcommunicationCostsThePopeAndPostsTheTrait) {
  CCharacter* king = Ruler(1, FRAN);
  CTitle::Get(BOUR)->SetHolder(king);
  // The vassals are bare handles; the test makes no characters for them.
  for (int32_t id : {11, 12, 13}) king->vassals.AddTail(CObjectId(ObjectKind::Character, id));
  king->score = CScoreTriple(0, 0, 0.2f);

  const struct {
    float piety;
    bool heretic;
    // Piety 0.2 and 1.0 cost the same 28.5, while 10.0 costs 33.0, which is 4.5 more for 9 points.
    // A heretic costs a tenth: 2.85.
    float cost;
  } costs[] = {{0.2f, false, 28.5f}, {0.2f, true, 2.85f}, {1.0f, false, 28.5f}, {10.0f, false, 33.0f}};
  for (const auto& k : costs) {
    king->score = CScoreTriple(0, 0, k.piety);
    if (k.heretic) king->GainTrait(TRAIT_HERETIC);
    EXPECT_FLOAT_EQ(king->GetExcommunicationCost(), k.cost) << k.piety << " " << k.heretic;
    EXPECT_FLOAT_EQ(CharacterWorld()->GetExcommunicationCost(*king), k.cost);
    // Taken away after every row, or the heretic's tenth would carry over into the rows that
    // follow.
    king->LoseTrait(TRAIT_HERETIC);
  }
  // The last row left the piety at 10.0, which would cost 33.0. At 0.2 the pope's payment below is
  // 28.5.
  king->score = CScoreTriple(0, 0, 0.2f);

  // No pope: the trait alone.
  king->Excommunicate();
  GetScheduler().Drain();
  {
    const CRecordEvent trait = Only();
    EXPECT_EQ(trait.GetType(), 442u);
    EXPECT_EQ(U32At(trait, 20), uint32_t(TRAIT_EXCOMMUNICATED));
    EXPECT_TRUE(HandleAt(trait, 24, 10, 1));
  }

  CCharacter* pope = Person(9);
  CountryHooks().pope = [pope] { return pope; };
  // Without this the trait event of the first half would make the count three.
  received.clear();
  king->Excommunicate();
  GetScheduler().Drain();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(At(0).GetType(), 442u) << "the trait first";
  const CRecordEvent prestige = At(1);
  EXPECT_EQ(prestige.GetType(), 377u);
  EXPECT_EQ(prestige.GetSize(), 32);
  // The cost travels as a negative change of prestige, addressed to the pope {10, 9} and not to
  // the king.
  EXPECT_FLOAT_EQ(F32At(prestige, 20), -28.5f) << "the pope pays";
  EXPECT_TRUE(HandleAt(prestige, 24, 10, 9));
}

TEST_F(Actions, AnInheritanceRunsAtOnceAndCarriesTheShare) {
  TempDir dir;
  // A log still open from earlier is closed first, because savedebug.txt is read from this
  // directory below.
  CloseLogs();
  CCharacter* heir = Ruler(1, FRAN);
  CCharacter* father = Person(2, FRAN);
  CCharacterSummary share;
  share.SetFormOfGovernment(3);
  // Gold, prestige and piety all differ, and one is negative, so a swapped or unsigned field would
  // show.
  share.AddScore(CScoreTriple(120.5f, 7, -1));
  share.AddTitle(CObjectId(ObjectKind::Title, NORM));
  share.AddClaim(CObjectId(13, 40));
  // Added after the claim on purpose: in the event the titles still stand together, at 72 and 80,
  // and the claim follows at 88.
  share.AddTitle(CObjectId(ObjectKind::Title, BOUR));
  // Three handles of 8 bytes.
  EXPECT_EQ(share.GetPayloadSize(), 24u);

  heir->PostInherit(father->GetId(), share);
  EXPECT_TRUE(GetScheduler().IsIdle()) << "executed at once, nothing queued";
  const CRecordEvent event = Only();
  EXPECT_EQ(event.GetType(), 446u);
  EXPECT_EQ(event.GetSize(), 82 + 24);
  EXPECT_TRUE(HandleAt(event, 20, 10, 1)) << "the heir";
  EXPECT_TRUE(HandleAt(event, 28, 10, 2)) << "who left it";
  EXPECT_EQ(U32At(event, 36), 3u);
  EXPECT_FLOAT_EQ(F32At(event, 44), 120.5f);
  // Counts of titles, claims and wars, then at 68 their sum, 2 + 1 + 0 = 3, in 16 bits. The reader
  // relies on these agreeing.
  EXPECT_EQ(U32At(event, 56), 2u);
  EXPECT_EQ(U32At(event, 60), 1u);
  EXPECT_EQ(U32At(event, 64), 0u);
  EXPECT_EQ(U16At(event, 68), 3u);
  EXPECT_TRUE(HandleAt(event, 72, 11, NORM));
  EXPECT_TRUE(HandleAt(event, 80, 11, BOUR));
  EXPECT_TRUE(HandleAt(event, 88, 13, 40));

  // Read back as the heir's handler reads it.
  const CCharacterSummary back(event);
  EXPECT_EQ(back.GetFormOfGovernment(), 3u);
  EXPECT_FLOAT_EQ(back.GetScore().GetGold(), 120.5f);
  EXPECT_FLOAT_EQ(back.GetScore().GetPrestige(), 7.0f);
  EXPECT_FLOAT_EQ(back.GetScore().GetPiety(), -1.0f);
  EXPECT_EQ(Elements(back.GetTitles()), Elements(share.GetTitles()));
  EXPECT_EQ(Elements(back.GetClaims()), Elements(share.GetClaims()));
  EXPECT_TRUE(back.GetWars().IsEmpty());
  // The genuine record logs nothing, so the lines counted further down come from the forgeries
  // alone.
  EXPECT_EQ(dir.Read("savedebug.txt"), "");

  // A peer's counts that do not add up to the number of handles: an empty share and a log line each.
  const struct {
    // The first row adds up to 2 instead of 3. The second is 0xFFFFFFFF + 4 = 2^32 + 3, which
    // wraps to 3, so the sum has to be made in more than 32 bits.
    uint32_t titles, claims;
  } forgeries[] = {{2, 0}, {0xFFFFFFFF, 4}};  // the second adds up to 3 only in 32 bits
  for (const auto& f : forgeries) {
    // Built from the genuine event, so only the two counts are wrong.
    CInheritEvent forged(CReceivedRecord{received[0].data(), uint16_t(received[0].size())});
    forged.GetData().titleCount = f.titles;
    forged.GetData().claimCount = f.claims;
    const CCharacterSummary empty(forged);
    EXPECT_TRUE(empty.GetTitles().IsEmpty());
    EXPECT_TRUE(empty.GetClaims().IsEmpty());
    // The score bytes were intact, yet they are dropped too: a record with bad counts is refused
    // as a whole.
    EXPECT_TRUE(empty.GetScore().IsZero());
  }
  // Closed before reading, so that both lines have reached the file.
  CloseLogs();
  const std::string log = dir.Read("savedebug.txt");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;

  // Nobody left it: nothing is posted. A client sends the share to the host.
  received.clear();
  // Character 77 does not exist.
  heir->PostInherit(CObjectId(ObjectKind::Character, 77), share);
  EXPECT_TRUE(received.empty());
  BeClient();
  heir->PostInherit(father->GetId(), share);
  EXPECT_TRUE(received.empty());
  // Only the client's share is counted; the attempt with no one to inherit from left nothing
  // behind.
  EXPECT_EQ(GetScheduler().NetworkOutCount(), 1u);
}

}  // namespace character_actions_test
}  // namespace

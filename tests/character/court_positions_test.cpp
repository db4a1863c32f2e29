// Who is fit for which council post, and the appointments a character posts.

#include <cstdint>
#include <vector>

#include "character/people_world.h"
#include "character/trait_ids.h"
#include "core/culture.h"
#include "events/event_router.h"
#include "events/payload_bytes.h"
#include "events/record_event.h"
#include "events/scheduler.h"

namespace {
namespace court_positions_test {

namespace {

constexpr uint32_t Realm = 1278;

// A realm with a ruler and a receiver that records appointments without carrying them out. The
// scheduler is emptied before and after, so that no posted event passes from one test to another.
class CourtPositions : public PeopleWorld {
protected:
  CourtPositions() {
    GetScheduler().Clear();
    EventHooks().characterReceiver = [this](CQZEvent& event) {
      const uint8_t* bytes = event.GetPayload();
      // The payload is copied, so it can still be decoded after the event is gone.
      received.emplace_back(bytes, bytes + event.GetSize());
      return 0;
    };
    ruler = Ruler(1, Realm);
  }
  ~CourtPositions() override { GetScheduler().Clear(); }

  // A man of 30 at the realm's court with the attributes martial, diplomacy, intrigue, stewardship.
  CCharacter* Courtier(uint32_t id, bool woman = false) {
    CCharacter* c = Person(id, Realm, woman);
    c->birthDate = CDate(0, 0, 1070);
    // Four different values, so that an aptitude shows which attribute it came from: 7 for post 2
    // is diplomacy, 11 for post 3 stewardship, 4 for post 4 martial and 9 for post 5 intrigue.
    CAttributes a;
    a.AddMartial(4);
    a.AddDiplomacy(7);
    a.AddIntrigue(9);
    a.AddStewardship(11);
    c->SetBaseAttributes(a);
    c->RecomputeAttributes();
    // The third score is the piety behind the chaplain's aptitude: 60 x 0.05 = 3.
    c->score = CScoreTriple(0.0f, 0.0f, 60.0f);
    return c;
  }
  // (character id, position) of each appointment that reached the receiver, in order.
  std::vector<std::pair<uint32_t, uint32_t>> Appointments() const {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& bytes : received) {
      // Rebuilds the record from the received bytes; the character's id is read at offset 24 and
      // the position at 28, the last eight of its 32 bytes.
      const CRecordEvent e(CReceivedRecord{bytes.data(), uint16_t(bytes.size())});
      EXPECT_EQ(e.GetType(), 66u);
      EXPECT_EQ(e.GetSize(), 32u);
      out.emplace_back(U32At(e, 24), U32At(e, 28));
    }
    return out;
  }

  CEventRouter router;
  CCharacter* ruler = nullptr;
  std::vector<std::vector<uint8_t>> received;
};

}  // namespace

// An aptitude of -1 means unfit, while 0 still means fit, for posts that no attribute measures.
// The woman is unfit as marshal, the boy of 15 for everything, and the holder of a title for
// everything but post 1, the plain courtier.
TEST_F(CourtPositions, AptitudeByPostAndWhoIsUnfit) {
  CCharacter* man = Courtier(2);
  CCharacter* woman = Courtier(3, true);
  CCharacter* boy = Courtier(4);
  boy->birthDate = CDate(0, 0, 1085);  // 15
  CCharacter* lord = Courtier(5);
  CTitle::Get(77)->SetHolder(lord);
  CCharacter* priest = Courtier(6);
  priest->GainTrait(TRAIT_DETACHED_PRIEST);
  const struct {
    CCharacter* who;
    float aptitude[7];
  } cases[] = {
      {man, {0.0f, 0.0f, 7.0f, 11.0f, 4.0f, 9.0f, -1.0f}},  // no priest training
      {woman, {0.0f, 0.0f, 7.0f, 11.0f, -1.0f, 9.0f, -1.0f}},
      {boy, {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f}},
      {lord, {-1.0f, 0.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f}},
      {priest, {0.0f, 0.0f, 7.0f, 11.0f, 4.0f, 9.0f, 3.0f}},
  };
  for (const auto& e : cases) {
    for (uint32_t p = 0; p < 7; ++p) {
      EXPECT_EQ(e.who->GetCourtPositionAptitude(p), e.aptitude[p]) << e.who->GetId().id << " post " << p;
      EXPECT_EQ(e.who->CanHoldCourtPosition(p), e.aptitude[p] >= 0.0f) << e.who->GetId().id << " post " << p;
    }
    // The council's posts asked at once give the same.
    float council[7] = {};
    // Only the slots from chancellor to chaplain are compared; posts 0 and 1 are not part of the
    // council's answer.
    e.who->GetCouncilAptitudes(council);
    for (uint32_t p = Court::Chancellor; p <= Court::Chaplain; ++p)
      EXPECT_EQ(council[p], e.aptitude[p]) << e.who->GetId().id << " council post " << p;
  }
}

TEST_F(CourtPositions, AChaplainIsAPriestOfHisRulersFaith) {
  CCharacter* priest = Courtier(2);
  priest->GainTrait(TRAIT_DETACHED_PRIEST);
  EXPECT_FLOAT_EQ(priest->GetCourtPositionAptitude(Court::Chaplain), 3.0f) << "piety x 0.05";
  priest->religion = RELIGION_ORTHODOX;
  EXPECT_FLOAT_EQ(priest->GetCourtPositionAptitude(Court::Chaplain), -1.0f) << "a catholic ruler";
  // He is still orthodox here; with the ruler gone there is no faith to compare, so he is fit
  // again.
  Countries[Realm]->SetRulerRecord(nullptr);
  EXPECT_FLOAT_EQ(priest->GetCourtPositionAptitude(Court::Chaplain), 3.0f) << "no ruler, no faith test";
  // The mastermind theologian serves only as a catholic or orthodox.
  CCharacter* scholar = Courtier(3);
  scholar->GainTrait(TRAIT_MASTERMIND_THEOLOGIAN);
  Countries[Realm]->SetRulerRecord(ruler);
  for (uint32_t religion : {0u, 1u, 2u, 3u, 4u}) {
    // Ruler and scholar change faith together, so the comparison between them always passes and
    // only the trait's own limit to religions 0 and 1 is tested.
    scholar->religion = ruler->religion = religion;
    EXPECT_EQ(scholar->CanHoldCourtPosition(Court::Chaplain), religion <= 1) << religion;
  }
}

// Posting fresh as marshal, post 4, queues two appointments: old goes back to plain courtier, post
// 1, and then fresh takes the post. Nothing reaches the receiver until the scheduler is drained.
TEST_F(CourtPositions, TheOldHolderIsPostedBackFirst) {
  CCharacter* old = Courtier(2);
  CCharacter* fresh = Courtier(3);
  old->SetCourtPosition(Court::Marshal);
  ASSERT_EQ(Countries[Realm]->GetCourtPosition(Court::Marshal), old);
  fresh->PostChangeCourtPosition(Court::Marshal);
  EXPECT_TRUE(received.empty()) << "posted, not run at once";
  GetScheduler().Drain();
  EXPECT_EQ(Appointments(), (std::vector<std::pair<uint32_t, uint32_t>>{{2, 1}, {3, 4}}));

  received.clear();
  // The receiver only recorded the earlier appointments. Posting someone as plain courtier yields
  // just his own record, since post 1 has no single holder to send back.
  old->PostChangeCourtPosition(Court::Courtier);
  GetScheduler().Drain();
  EXPECT_EQ(Appointments(), (std::vector<std::pair<uint32_t, uint32_t>>{{2, 1}})) << "p = 1 demotes nobody";
}

}  // namespace court_positions_test
}  // namespace

// How many divisions the computer keeps raised (disbanding, levies, vassals' hosts) and when it offers
// peace.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ai/ai_walks.h"
#include "events/event_catalogue.h"
#include "military/diplomatic_request.h"
#include "realm_choices_world.h"

namespace {
namespace armies_test {

namespace {

using namespace payload_copy;

class PlainRequest : public CDiplomaticRequest {
public:
  using CDiplomaticRequest::CDiplomaticRequest;
};

class Armies : public RealmChoicesWorld {
protected:
  // The levy totals the realm's rules read are the provinces' own.
  Armies() {
    CountryHooks().levyTotal = [](CProvince* p, bool maximum) {
      return float((maximum ? p->GetMaximumRegimentSize() : p->GetCurrentRegimentSize()).Total());
    };
  }
  // Our realm: a duchy holding and controlling the counties.
  RecordingAI* Realm(const std::vector<uint32_t>& counties) {
    auto* us = Land<RecordingAI>(1149, counties.front());
    for (uint32_t id : counties) {
      CTitle::Get(id)->SetHolder(us->GetRuler());
      GetProvince(int32_t(id))->SetControllerRecord(us);
    }
    SetCounties(us->GetRuler(), counties);
    return us;
  }
  // A division of the men raised at home, in a new army of the country or in the given one.
  static CDivision* Division(CCountry* owner, uint32_t home, float men, bool mercenaries = false,
                             CUnit* army = nullptr) {
    if (!army) army = Army(owner, home);
    auto division = MilitiaDivision(owner, men);
    division->home = home;
    division->mercenaries = mercenaries ? 1 : 0;
    division->unit = army;
    CDivision* kept = division.get();
    army->AddDivision(std::move(division));
    return kept;
  }
  static void Levy(uint32_t province, float full, float available) {
    CProvince* p = GetProvince(int32_t(province));
    p->GetMaximumRegimentSize() = CMilitaryComposition();
    p->GetMaximumRegimentSize().AddToType(TroopMilitia, full);
    p->GetCurrentRegimentSize() = CMilitaryComposition();
    p->GetCurrentRegimentSize().AddToType(TroopMilitia, available);
  }
  // The divisions killed and provinces raised by order since the last call.
  static std::vector<CObjectId> Killed(RecordingAI* us) {
    std::vector<CObjectId> ids;
    for (const Bytes& b : us->Received(_CQZEVT_KILL_DIVISION_)) {
      EXPECT_EQ(b[28], 1);
      EXPECT_EQ(b[29], 0);
      ids.push_back(HandleAt(b, 20));
    }
    return ids;
  }
  static std::vector<uint32_t> Raised(RecordingAI* us) {
    std::vector<uint32_t> ids;
    for (const Bytes& b : us->Received(_CQZEVT_MOBILIZE_PROVINCE_)) {
      EXPECT_EQ(U32(b, 24), 0u);
      ids.push_back(U32(b, 20));
    }
    return ids;
  }
  // The recipients of the requests of the type queued since the last call.
  std::vector<uint32_t> Recipients(uint32_t type) {
    std::vector<uint32_t> ids;
    for (const Bytes& b : Sent(type)) ids.push_back(U32(b, 32));
    return ids;
  }
};

}  // namespace

TEST_F(Armies, AtPeaceOneDivisionGoesEachRunTheHomelessFirstAndTheMercenaryLast) {
  RecordingAI* us = Realm({101, 102});
  CUnit* army = Army(us, 101);
  CDivision* mercenary = Division(us, 101, 500.0f, true, army);
  CDivision* regular = Division(us, 101, 500.0f, false, army);
  CDivision* homeless = Division(us, 105, 4000.0f);  // Rouen is not ours: alone in its army

  us->ManageArmies();
  EXPECT_EQ(Killed(us), std::vector<CObjectId>{homeless->GetId()}) << "one division a run";
  EXPECT_EQ(Sent(_CQZEVT_REQUEST_DISBAND_UNIT_).size(), 1u) << "its army goes with it";
  homeless->unit->RemoveDivision(homeless);

  us->ManageArmies();
  EXPECT_EQ(Killed(us), std::vector<CObjectId>{regular->GetId()});
  EXPECT_TRUE(Sent(_CQZEVT_REQUEST_DISBAND_UNIT_).empty()) << "the army keeps the mercenaries";
  army->RemoveDivision(regular);

  // A siege in the demesne wants one division: the last stays.
  GetProvince(102)->SetSiegeProgress(0.5f);
  us->ManageArmies();
  EXPECT_TRUE(Killed(us).empty());
  GetProvince(102)->SetSiegeProgress(0.0f);
  us->ManageArmies();
  EXPECT_EQ(Killed(us), std::vector<CObjectId>{mercenary->GetId()});
  EXPECT_TRUE(Raised(us).empty());
}

TEST_F(Armies, AtPeaceAnArmyInTheDemesneWantsALevyOnlyWhenItsOwnerIsHostile) {
  RecordingAI* us = Realm({101});
  Levy(101, 1000.0f, 1000.0f);
  CCountry* neighbour = Land(1080, 104);
  CUnit* visitor = Army(neighbour, 101, 500.0f);
  visitor->SetInProvince(101);  // listed there
  us->ManageArmies();
  EXPECT_TRUE(Raised(us).empty()) << "a neutral army";

  // At war by the flags alone (the war flag down), as after an id changes hands.
  us->atWarWith[neighbour->GetCountryId()] = 1;
  us->ManageArmies();
  EXPECT_EQ(Raised(us), std::vector<uint32_t>{101}) << "an enemy's army";
  us->atWarWith[neighbour->GetCountryId()] = 0;
  us->ManageArmies();
  EXPECT_TRUE(Raised(us).empty()) << "the war over";
  visitor->SetInProvince(104);

  CCountry* rebels = Make(RebelCountryId);
  CUnit* revolt = Army(rebels, 104, 500.0f);
  revolt->SetInProvince(104);
  us->ManageArmies();
  EXPECT_TRUE(Raised(us).empty()) << "rebels elsewhere";
  revolt->SetInProvince(101);
  us->ManageArmies();
  EXPECT_EQ(Raised(us), std::vector<uint32_t>{101}) << "rebels in the demesne";
}

TEST_F(Armies, AtWarWithEitherHordeEveryLevyAboveTwoThirdsIsRaised) {
  RecordingAI* us = Realm({101, 102, 103, 104, 114});
  Levy(101, 1000.0f, 1000.0f);
  Levy(102, 1000.0f, 660.0f);  // 0.66: not above
  Levy(103, 0.0f, 0.0f);       // no full levy: counted as half
  Levy(104, 1000.0f, 670.0f);
  Levy(114, 1000.0f, 900.0f);
  // As many divisions raised as the realm has counties: without a horde one more would be wanted, 101's.
  CUnit* army = Army(us, 101);
  for (int i = 0; i < 5; ++i) Division(us, 101, 100.0f, false, army);
  for (const uint32_t hordeId : {GoldenHordeId, IlkhanateId}) {
    SCOPED_TRACE(hordeId);
    CCountry* horde = Land(hordeId, 801, 3, GetKingdomTier());
    AtWar(us, horde);
    War(horde, us);
    us->ManageArmies();
    EXPECT_EQ(Raised(us), (std::vector<uint32_t>{101, 104, 114}));
    EXPECT_TRUE(Killed(us).empty());
    us->atWarWith[hordeId] = horde->atWarWith[us->GetCountryId()] = 0;  // the next horde alone
  }
}

TEST_F(Armies, AtWarWithoutAnOpponentInTheRulersWarsNothingIsRaisedAndTheArmiesGo) {
  RecordingAI* us = Realm({101, 102});
  CCountry* enemy = Land(1278, 131, 0, GetKingdomTier());
  AtWar(us, enemy);  // flags alone: the ruler fights no war of the list
  Levy(101, 1000.0f, 1000.0f);
  CDivision* division = Division(us, 101, 800.0f);
  us->ManageArmies();
  EXPECT_TRUE(Raised(us).empty());
  EXPECT_EQ(Killed(us), std::vector<CObjectId>{division->GetId()});
}

TEST_F(Armies, AVassalsHostIsCalledByLoyaltyPassAndNeverBelowAThird) {
  RecordingAI* us = Realm({101});
  CCountry* enemy = Land(1278, 131, 0, GetKingdomTier());
  AtWar(us, enemy);
  War(enemy, us);
  Army(enemy, 131, 5000.0f);  // far stronger than our none
  struct Vassal {
    uint32_t id, county;
    float loyalty;
  };
  const Vassal vassals[] = {{102, 102, 0.7f}, {103, 103, 0.3f}, {104, 104, 0.8f}, {114, 114, 0.95f}, {108, 108, 0.5f}};
  for (const Vassal& v : vassals) {
    CCountry* vassal = Land(v.id, v.county);
    CCharacter* lord = vassal->GetRuler();
    CTitle::Get(v.county)->SetHolder(lord);
    SetLiege(lord, us->GetRuler());
    lord->SetLoyalty(v.loyalty);
    GetProvince(int32_t(v.county))->SetControllerRecord(vassal);
    SetCounties(lord, {v.county});
    Levy(v.county, 1000.0f, 1000.0f);
  }
  us->RebuildVassals();
  us->ManageArmies();
  // 0.95 in the first pass; 0.7 and 0.8 (at most 0.8) in the second, in list order; 0.5 in the third.
  EXPECT_EQ(Recipients(_CQZEVT_REQUEST_MOBILIZE_HOST_), (std::vector<uint32_t>{114, 102, 104, 108}));
}

TEST_F(Armies, PeaceIsOfferedOnlyInWarsOldEnoughWithoutAPendingRequest) {
  RecordingAI* us = Realm({101});
  CCountry* enemy = Land(1278, 131, 0, GetKingdomTier());
  enemy->controlledProvinces.AddTail(131);
  AtWar(us, enemy);
  CWar* war = War(us, enemy);
  us->controlledProvinces.RemoveAll();
  auto offers = [&](int days) {
    today = CDate(0, 0, 1066);
    war->startDate = today;
    war->startDate.AddDays(-days);
    us->ConsiderPeace();
    return Sent(_CQZEVT_REQUEST_SUE_FOR_PEACE_).size();
  };
  EXPECT_EQ(offers(2000), 0u) << "a country that controls no province offers nothing";
  us->controlledProvinces.AddTail(101);
  EXPECT_EQ(offers(30), 0u) << "under 31 days";
  EXPECT_EQ(offers(1000), 0u) << "stale, but not over 1080 days";
  EXPECT_EQ(offers(1081), 1u) << "stale and over 1080 days: a draw";
  us->AddPendingRequest(std::make_unique<PlainRequest>(us->GetCountryId(), enemy->GetCountryId()));
  EXPECT_EQ(offers(1081), 0u) << "a request to them still waits";
}

}  // namespace armies_test
}  // namespace

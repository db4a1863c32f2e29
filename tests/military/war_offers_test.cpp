// The peace a computer player builds and offers in a war: FRAN's king against the duke of FLAN.

#include <memory>
#include <vector>

#include "events/qz_event.h"
#include "events/scheduler.h"
#include "military/diplomatic_request.h"
#include "peace_world.h"

namespace {
namespace war_offers_test {

using realm::FLAN;
using realm::NORM;

namespace {

class WarOffers : public PeaceWorld {
protected:
  WarOffers() {
    GetScheduler().Clear();
    CharacterHooks().provinceValue = [](uint32_t county) { return county == 121 ? 10.0f : 40.0f; };
  }
  ~WarOffers() override { GetScheduler().Clear(); }

  // How many offers went out since the last call.
  static int Offers() {
    int n = 0;
    while (std::unique_ptr<CQZEvent> event = GetScheduler().PopDue()) ++n;
    return n;
  }
  static void Gold(CCharacter* c, float gold) { c->score = CScoreTriple(gold, 0.0f, 0.0f); }
};

}  // namespace

TEST_F(WarOffers, TotalVictoryIsNotRepeatedUnchangedWhileTheEnemyHoldsLand) {
  war->OfferPeaceTotalVictory(*king);
  EXPECT_EQ(Offers(), 1);
  war->OfferPeaceTotalVictory(*king);
  EXPECT_EQ(Offers(), 0) << "no battle, same value, FLAN holds land";
  flan->controlledProvinces.RemoveAll();
  war->OfferPeaceTotalVictory(*king);
  EXPECT_EQ(Offers(), 1);
  // A draw goes out every time; it leaves the last offer alone.
  const float last = war->lastOfferValue;
  war->OfferPeaceDraw(*king);
  war->OfferPeaceDraw(*king);
  EXPECT_EQ(Offers(), 2);
  EXPECT_EQ(war->lastOfferValue, last);
}

TEST_F(WarOffers, TotalVictoryTakesEveryClaimAndTheEnemysGold) {
  const CObjectId own = ClaimOn(king, 121);
  const CObjectId theirs = ClaimOn(flanders, 101);
  // The duke's realm fights FLAN too: his claims join, a title already claimed once.
  norm->atWarWith[FLAN] = 1;
  const CObjectId dukes = ClaimOn(duke, 122);
  ClaimOn(duke, 121);
  fran->RebuildVassals();
  Gold(flanders, 300.0f);
  CPeaceTerms terms = war->BuildTotalVictoryTerms(*king);
  EXPECT_EQ(terms.GetClaimsPressedByFirst(), (CPeaceTerms::ClaimList{own, dukes}));
  EXPECT_EQ(terms.GetClaimsYieldedBySecond(), CPeaceTerms::ClaimList{theirs});
  EXPECT_EQ(terms.GetScore().GetGold(), 300.0f);
  Gold(flanders, -50.0f);
  EXPECT_EQ(war->BuildTotalVictoryTerms(*king).GetScore().GetGold(), 0.0f);

  // The minimal terms: the king's first claim only.
  terms = war->BuildMinimalTerms(*king);
  EXPECT_EQ(terms.GetClaimsPressedByFirst(), CPeaceTerms::ClaimList{own});
  EXPECT_TRUE(terms.GetClaimsYieldedBySecond().empty());
  EXPECT_EQ(war->BuildMinimalTerms(*flanders).GetClaimsPressedByFirst(), CPeaceTerms::ClaimList{theirs});
}

TEST_F(WarOffers, BalancedTermsAimAtTheScorePlusTheTarget) {
  ASSERT_EQ(war->GetScore(), 0.0f);
  const CObjectId own = ClaimOn(king, 121);
  Gold(king, 100000.0f);
  Gold(flanders, 100000.0f);

  // +25: the claim (worth 10) while it keeps the value below 25, then gold up to 25.
  CPeaceTerms up = war->BuildBalancedTerms(*king, 25.0f);
  EXPECT_EQ(up.GetClaimsPressedByFirst(), CPeaceTerms::ClaimList{own});
  EXPECT_NEAR(up.Evaluate(), 25.0f, 0.01f);
  // -25: the king yields his claim and pays.
  CPeaceTerms down = war->BuildBalancedTerms(*king, -25.0f);
  EXPECT_TRUE(down.GetClaimsPressedByFirst().empty());
  EXPECT_EQ(down.GetClaimsYieldedByFirst(), CPeaceTerms::ClaimList{own});
  EXPECT_NEAR(down.Evaluate(), -25.0f, 0.01f);

  // Gold only within the payer's purse; a king in debt asks none of his enemy.
  Gold(flanders, 1000.0f);
  DropClaims(king);
  EXPECT_EQ(war->BuildBalancedTerms(*king, 25.0f).GetScore().GetGold(), 1000.0f);
  Gold(king, -20000.0f);
  EXPECT_EQ(war->BuildBalancedTerms(*king, 25.0f).GetScore().GetGold(), 0.0f);
  Gold(king, 20.0f);
  EXPECT_EQ(war->BuildBalancedTerms(*king, -25.0f).GetScore().GetGold(), -20.0f);
}

TEST_F(WarOffers, ALoyalVassalsWarRaisesTheBestValue) {
  CWar* dukes = War(duke, flanders);
  ClaimOn(duke, 121);
  ClaimOn(duke, 122);
  const float own = war->BuildTotalVictoryTerms(*king).Evaluate();
  const float his = dukes->BuildTotalVictoryTerms(*duke).Evaluate();
  ASSERT_GT(his * 0.5f, own);
  duke->SetLoyalty(0.4f);
  EXPECT_EQ(war->GetBestTotalVictoryValue(*king), own) << "loyalty 0.4 is not enough";
  duke->SetLoyalty(0.8f);
  EXPECT_FLOAT_EQ(war->GetBestTotalVictoryValue(*king), his * 0.8f * 0.5f);
  EXPECT_FLOAT_EQ(war->GetBestMinimalTermsValue(*king),
                  dukes->BuildMinimalTerms(*duke).Evaluate() * 0.8f * 0.5f);
}

TEST_F(WarOffers, AnAttackerWithoutHisOwnLandLosesHisTotalVictoryTermsWithoutGold) {
  FillWarOfferSlots();
  ClaimOn(king, 121);
  ClaimOn(flanders, 101);
  Gold(flanders, 5000.0f);
  CPeaceTerms terms = war->BuildTotalVictoryTerms(*king);
  terms.SetScore(CScoreTriple());
  const float value = terms.Evaluate();
  ASSERT_GT(value, 0.0f);
  float held = 0.0f;
  for (int32_t id : {101, 102, 103, 104, 111, 112}) {
    GetProvince(id)->LinkController(flan);
    held += GetProvince(id)->GetValue();
  }
  EXPECT_FLOAT_EQ(war->GetScore(), -held - value);
}

}  // namespace war_offers_test
}  // namespace

// The 1066 sample world on a host and on a client fed only the host's events: the countess of C113
// pledges herself to the king of France, and France offers its heir Raoul to Irmgard of Germany.

#include <gtest/gtest.h>

#include "character/character.h"
#include "country/country.h"
#include "sample_diplomacy_world.h"

namespace {
namespace sample_requests_test {

namespace {

constexpr uint32_t FRAN = 1278, GERM = 1280, C113 = 113;
const CObjectId Raoul(ObjectKind::Character, 5), Irmgard(ObjectKind::Character, 192);

class SampleRequests : public SampleDiplomacy {
protected:
  // The recipient's ruler accepts the one pending request of the sender.
  void Accept(uint32_t sender) {
    ASSERT_EQ(Countries[sender]->GetPendingRequests().Count(), 1u);
    Countries[sender]->GetPendingRequests().Begin().GetElement()->SendResponse(1);
    Run();
  }
};

TEST_F(SampleRequests, TheCountessOfC113PledgesHerselfToTheKingOfFrance) {
  StartGame(true);
  CCharacter* countess = Countries[C113]->GetRuler();
  CCharacter* king = Countries[FRAN]->GetRuler();
  ASSERT_TRUE(countess && king);
  ASSERT_NE(countess->GetLiege(), king);
  const float prestige = countess->GetScore().GetPrestige();
  Countries[C113]->ProposePledgeAllegiance(*Countries[FRAN]);
  Run();
  Accept(C113);
  auto check = [&] {
    CCharacter* her = Countries[C113]->GetRuler();
    EXPECT_EQ(her->GetLiege(), Countries[FRAN]->GetRuler());
    EXPECT_FLOAT_EQ(her->GetLoyalty(), 1.0f);
    EXPECT_FLOAT_EQ(her->GetScore().GetPrestige(), prestige - 25.0f);
  };
  check();
  Client();
  check();
}

TEST_F(SampleRequests, RaoulOfFranceMarriesIrmgardOfGermanyAndTheKingsMakeATruce) {
  StartGame(true);
  CCharacter* raoul = CCharacter::FromObjectId(Raoul);
  CCharacter* irmgard = CCharacter::FromObjectId(Irmgard);
  ASSERT_TRUE(raoul && irmgard);
  EXPECT_STREQ(irmgard->GetName(), "Irmgard");
  EXPECT_EQ(irmgard->GetCountryIndex(), GERM);
  ASSERT_TRUE(raoul->CanMarry(*irmgard));
  Countries[FRAN]->ProposeMarriage(*Countries[GERM], *raoul, *irmgard);
  Run();
  Accept(FRAN);
  auto check = [] {
    CCharacter* groom = CCharacter::FromObjectId(Raoul);
    CCharacter* bride = CCharacter::FromObjectId(Irmgard);
    EXPECT_EQ(groom->GetSpouseId(), Irmgard);
    EXPECT_EQ(bride->GetSpouseId(), Raoul);
    EXPECT_EQ(bride->GetCountryIndex(), FRAN) << "the landless bride joins his court";
    EXPECT_TRUE(Countries[FRAN]->GetRuler()->HasTruceWith(*Countries[GERM]->GetRuler()));
  };
  check();
  Client();
  check();
}

}  // namespace

}  // namespace sample_requests_test
}  // namespace

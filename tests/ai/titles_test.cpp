// The computer's management of its ruler's titles: county and duchy grants, revocations, usurpations
// and vacant titles claimed.

#include <gtest/gtest.h>

#include <vector>

#include "country/country_tag.h"
#include "events/event_catalogue.h"
#include "realm_choices_world.h"

namespace {
namespace titles_test {

namespace {

using namespace payload_copy;

class Titles : public RealmChoicesWorld {
protected:
  // Our ruler holds and controls the counties (and their titles), in that order.
  static void Hold(CCountry* us, const std::vector<uint32_t>& counties) {
    for (uint32_t id : counties) {
      if (CTitle::Get(id)->GetCurrentHolder() != us->GetRuler()) CTitle::Get(id)->SetHolder(us->GetRuler());
      GetProvince(int32_t(id))->SetControllerRecord(us);
    }
    SetCounties(us->GetRuler(), counties);
  }
  // A grown son of the ruler at his court.
  CCharacter* Son(CCountry* us) {
    CCharacter* son = Character(us->GetCountryId());
    son->father = us->GetRuler()->GetId();
    us->GetRuler()->AddChild(*son);
    return son;
  }
  // The (character, title id) of each title command of the type queued since the last call.
  std::vector<std::pair<CObjectId, uint32_t>> Commands(uint32_t type) {
    std::vector<std::pair<CObjectId, uint32_t>> found;
    for (const Bytes& b : Sent(type)) found.emplace_back(HandleAt(b, 24), uint32_t(HandleAt(b, 32).id));
    return found;
  }
  std::vector<uint32_t> RevokedTitles() {
    std::vector<uint32_t> titles;
    for (const Bytes& b : Sent(_CQZEVT_REQUEST_REVOKE_TITLE_)) titles.push_back(uint32_t(HandleAt(b, 44).id));
    return titles;
  }
};

using Granted = std::vector<std::pair<CObjectId, uint32_t>>;

}  // namespace

TEST_F(Titles, ALandlessSonGetsThePoorestCountyButNeverTheCapitalNorTheLastOne) {
  auto* us = Land<RecordingAI>(CountryIdOfTag("DFRA"), 101);
  CCharacter* son = Son(us);
  Hold(us, {101});
  EXPECT_FALSE(us->HasTitleToGrant()) << "a single demesne county stays, sons or not";

  Hold(us, {101, 108, 104});  // Paris (8, the capital), Dijon (5), Orleans (2)
  EXPECT_TRUE(us->HasTitleToGrant());
  us->GrantCounties();
  EXPECT_EQ(Commands(_CQZEVT_GRANTTITLE_), (Granted{{son->GetId(), 104}}));

  us->GetRuler()->RemoveTitle(CTitle::Get(104));  // as the grant will have it
  Hold(us, {101, 108});
  us->GrantCounties();
  EXPECT_EQ(Commands(_CQZEVT_GRANTTITLE_), (Granted{{son->GetId(), 108}}));
  son->SetCountryIndex(CountryIdOfTag("NORM"));  // gone abroad: no longer landless at our court
  EXPECT_FALSE(us->HasTitleToGrant());
}

TEST_F(Titles, ADuchyHeldFirstIsNeverGrantedAndAnotherGoesToTheCountWhoSitsInIt) {
  // Normandy's duke holds no higher title: his duchy stays.
  auto* duke = Land<RecordingAI>(CountryIdOfTag("NORM"), 105, 0, GetKingdomTier());
  duke->GrantDuchies();
  EXPECT_TRUE(Commands(_CQZEVT_GRANTTITLE_).empty());

  auto* us = Land<RecordingAI>(CountryIdOfTag("FRAN"), 101, 0, GetKingdomTier());
  CTitle* burgundy = CTitle::Get(CountryIdOfTag("BOUR"));
  burgundy->SetHolder(us->GetRuler());
  ASSERT_NE(us->GetRuler()->GetPrimaryTitle(), burgundy);
  CCountry* macon = Land(110, 110, 0, GetCountyTier());  // Macon lies in Burgundy
  CCountry* angers = Land(111, 111, 0, GetCountyTier());  // Angers does not
  for (CCountry* county : {macon, angers}) {
    CCharacter* count = county->GetRuler();
    CTitle::Get(county->GetCountryId())->SetHolder(count);
    SetLiege(count, us->GetRuler());
    SetAttributes(count, 0, 0, 0, county == macon ? 2 : 9);
    count->SetLoyalty(0.8f);
  }
  us->RebuildVassals();
  us->GrantDuchies();
  EXPECT_EQ(Commands(_CQZEVT_GRANTTITLE_), (Granted{{macon->GetRuler()->GetId(), burgundy->GetId()}}));
}

TEST_F(Titles, AnEmptyDemesneAsksForARevocationEvenAtWar) {
  auto* us = Land<RecordingAI>(CountryIdOfTag("DFRA"), 101);
  AtWar(us, Land(CountryIdOfTag("NORM"), 105));
  EXPECT_TRUE(us->ChooseRevocation());
  Hold(us, {101, 102});
  EXPECT_FALSE(us->ChooseRevocation()) << "at war";
}

TEST_F(Titles, RevocationSparesAHumansVassalAmongSeveralAndTheRulersChild) {
  auto* us = Land<RecordingAI>(CountryIdOfTag("FRAN"), 101, 0, GetKingdomTier());
  Hold(us, {101, 102});
  struct Vassal {
    const char* tag;
    uint32_t county;
    float loyalty;
    bool computer;
    bool child;
  };
  const Vassal vassals[] = {{"NORM", 105, 0.0f, false, false},  // human, least loyal
                            {"BOUR", 108, 0.2f, true, true},    // our son
                            {"ANJO", 111, 0.5f, true, false}};
  const uint32_t second[] = {107, 109, 113};  // a second county of each
  std::vector<CCharacter*> lords;
  for (size_t i = 0; i < 3; ++i) {
    const Vassal& v = vassals[i];
    CCountry* country = v.computer ? static_cast<CCountry*>(Land<CAICountry>(CountryIdOfTag(v.tag), v.county))
                                   : Land(CountryIdOfTag(v.tag), v.county);
    CCharacter* lord = country->GetRuler();
    CTitle::Get(v.county)->SetHolder(lord);
    CTitle::Get(second[i])->SetHolder(lord);
    SetLiege(lord, us->GetRuler());
    lord->SetLoyalty(v.loyalty);
    if (v.child) {
      lord->father = us->GetRuler()->GetId();
      us->GetRuler()->AddChild(*lord);
    }
    lords.push_back(lord);
  }
  us->GetRuler()->RebuildVassalList();
  us->RevokeTitles();
  // Of ANJO's titles (the duchy, Angers, Saumur) the last is asked back.
  EXPECT_EQ(RevokedTitles(), std::vector<uint32_t>{113});

  // Alone, the human's vassal may lose a title.
  for (CCharacter* lord : {lords[1], lords[2]}) lord->SetLiege(nullptr);
  us->GetRuler()->RebuildVassalList();
  ASSERT_EQ(us->GetRuler()->GetVassals().Count(), 1u);
  us->RevokeTitles();
  EXPECT_EQ(RevokedTitles(), std::vector<uint32_t>{107});
}

TEST_F(Titles, AHolderAtALevyRatioOfOneAndAHalfKeepsHisTitleAndOneTitleIsUsurpedAMonth) {
  auto* us = Land<RecordingAI>(3, 101);
  us->topRealmLevies = 100.0f;
  // Four of France's five counties and two of Normandy's three: enough of each duchy.
  Hold(us, {101, 102, 103, 104, 105, 106});
  CCountry* france = Land(CountryIdOfTag("DFRA"), 114);
  CCountry* normandy = Land(CountryIdOfTag("NORM"), 107);
  const struct {
    float franceLevy, normandyLevy;
    uint32_t usurped;
  } cases[] = {{150.0f, 100.0f, CountryIdOfTag("NORM")}, {149.0f, 100.0f, CountryIdOfTag("DFRA")}};
  for (const auto& c : cases) {
    france->realmLevies = c.franceLevy;
    normandy->realmLevies = c.normandyLevy;
    us->UsurpTitles();
    EXPECT_EQ(Commands(_CQZEVT_USURPTITLE_), (Granted{{us->GetRuler()->GetId(), c.usurped}})) << c.franceLevy;
  }
}

TEST_F(Titles, AVacantDeJureDuchyOfOurLandsIsClaimed) {
  auto* us = Land<RecordingAI>(3, 101);
  us->GetRuler()->score = CScoreTriple(1000.0f, 0.0f, 0.0f);
  Hold(us, {101, 102, 103, 104});
  us->ClaimVacantTitles();
  EXPECT_EQ(Commands(_CQZEVT_CLAIMTITLE_), (Granted{{us->GetRuler()->GetId(), CountryIdOfTag("DFRA")}}));
  us->GetRuler()->religion = RELIGION_MUSLIM;
  us->ClaimVacantTitles();
  EXPECT_TRUE(Commands(_CQZEVT_CLAIMTITLE_).empty());
}

}  // namespace titles_test
}  // namespace

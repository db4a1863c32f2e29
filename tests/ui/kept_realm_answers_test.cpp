// Answers a realm keeps from one asking to the next, over the started 1066 game.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "character/character.h"
#include "character/title.h"
#include "country/country.h"
#include "country/globals.h"
#include "map/province.h"
#include "map/terrain.h"
#include "sample_game.h"

namespace {
namespace kept_realm_answers_test {

namespace {

using KeptRealmAnswers = SampleGameTest;

// A realm's coast and a country's neighbours are kept from one asking to the next while nothing they are
// built from changes: a realm losing the control of its coast, and a county given to a far realm's
// ruler, are seen by the next asking as by the walks made afresh; so is the county given on to a third
// realm by the month's pass over every country, which keeps what stands until then.
TEST_F(KeptRealmAnswers, KeptCoastsAndNeighboursFollowControlAndRule) {
  auto expectCoastsAsWalked = [] {
    for (uint32_t id = 0; id < CountryTagCount; ++id)
      if (CCountry* country = Countries[id]) {
        country->UpdateCoastalFlag();
        EXPECT_EQ(country->coastal, country->GetTopLiege()->IsRealmCoastal()) << id;
      }
  };
  expectCoastsAsWalked();
  CCountry* coastal = nullptr;
  for (uint32_t id = 1; id < CountryTagCount; ++id)
    if (CCountry* c = Countries[id]; !coastal && c && c->GetTopLiege() == c && c->coastal) coastal = c;
  ASSERT_NE(coastal, nullptr);
  for (int32_t id = 1; id <= MaxProvinceId; ++id)
    if (CProvince* p = GetProvince(id); p && p->IsCoastal() && p->GetController() &&
                                        p->GetController()->GetTopLiege() == coastal)
      p->SetController(nullptr);
  coastal->UpdateCoastalFlag();
  EXPECT_EQ(coastal->coastal, 0) << "its coast is in the rebels' hands";
  expectCoastsAsWalked();

  // A county of a realm whose neighbour is its own, given to the ruler of a realm it does not border.
  CCountry *near = nullptr, *far = nullptr;
  uint32_t given = 0;
  for (uint32_t a = 1; a < CountryTagCount; ++a) {
    CCountry* ca = Countries[a];
    if (given || !ca || !IsRealCountry(a) || !ca->GetRuler()) continue;
    for (uint32_t county : ca->GetRulerDemesne()) {
      const CProvince* p = GetProvince(int32_t(county));
      bool ownNeighbour = false;
      for (int32_t i = 0; p && i < p->GetMovementNeighbourCount(); ++i)
        if (const CProvince* q = GetProvince(int32_t(p->GetNeighbourRecord(i).neighbour)); q && q->GetOwner() == ca)
          ownNeighbour = true;
      if (!ownNeighbour) continue;
      for (uint32_t b = 1; b < CountryTagCount; ++b)
        if (CCountry* cb = Countries[b]; cb && IsRealCountry(b) && cb != ca && cb->GetRuler() && !ca->neighbourFlags[b]) far = cb;
      if (far) {
        near = ca;
        given = county;
        break;
      }
    }
  }
  ASSERT_NE(given, 0u);
  near->RefreshNeighbours();
  CTitle::Get(given)->SetHolder(far->GetRuler());
  near->RefreshNeighbours();
  EXPECT_TRUE(near->neighbourFlags[far->GetCountryId()]) << given;
  float weights[CountryTagCount];
  for (uint32_t id = 0; id < CountryTagCount; ++id) weights[id] = near->borderWeights[id];
  near->RebuildNeighbours();
  for (uint32_t id = 0; id < CountryTagCount; ++id) EXPECT_EQ(near->borderWeights[id], weights[id]) << id;

  CCountry* third = nullptr;
  for (uint32_t b = 1; b < CountryTagCount && !third; ++b)
    if (CCountry* cb = Countries[b]; cb && IsRealCountry(b) && cb != near && cb != far && cb->GetRuler() &&
                                     cb->GetTopLiege() == cb && !near->neighbourFlags[b])
      third = cb;
  ASSERT_NE(third, nullptr);
  Globals().RebuildNeighbourRealms();
  Globals().RebuildNeighbourRealms();
  EXPECT_TRUE(near->neighbourFlags[far->GetCountryId()]);
  CTitle::Get(given)->SetHolder(third->GetRuler());
  Globals().RebuildNeighbourRealms();
  EXPECT_TRUE(near->neighbourFlags[third->GetCountryId()]) << given;
  EXPECT_TRUE(near->GetTopLiege()->neighbourRealms.Contains(third->GetCountryId()));
  for (uint32_t id = 0; id < CountryTagCount; ++id)
    if (CCountry* country = Countries[id]) {
      const std::vector<uint8_t> kept(country->neighbourFlags.begin(), country->neighbourFlags.end());
      country->RebuildNeighbours();
      EXPECT_TRUE(std::equal(kept.begin(), kept.end(), country->neighbourFlags.begin())) << id;
    }
}

// A province's owner is kept while the realm epoch stands: a county given to another realm's ruler, its
// holder moving to another country and a county left vacant are seen by the next asking as by the walk
// from the county's holder.
TEST_F(KeptRealmAnswers, KeptOwnersFollowTheCountysHolderAndHisCountry) {
  auto walked = [](const CProvince& p) -> CCountry* {
    const CTitle* title = CTitle::Get(uint32_t(p.GetId()));
    const CCharacter* holder = title ? title->GetCurrentHolder() : nullptr;
    return holder && !IsWaterTerrain(p.GetTerrain()) ? Countries[holder->GetCountryIndex()] : nullptr;
  };
  auto expectOwnersAsWalked = [&] {
    for (int32_t id = 0; id < ProvinceRecordCount; ++id)
      if (const CProvince* p = GetProvince(id)) {
        EXPECT_EQ(p->GetOwner(), walked(*p)) << id;
      }
  };
  expectOwnersAsWalked();
  // Two counties of two rulers of real countries.
  CProvince *first = nullptr, *second = nullptr;
  for (int32_t id = 1; id <= MaxProvinceId && !second; ++id) {
    CProvince* p = GetProvince(id);
    CCountry* owner = p ? p->GetOwner() : nullptr;
    if (!owner || !IsRealCountry(owner->GetCountryId()) || !owner->GetRuler()) continue;
    if (!first)
      first = p;
    else if (owner != first->GetOwner())
      second = p;
  }
  ASSERT_TRUE(first && second);
  CCountry* const firstOwner = first->GetOwner();
  CCountry* const secondOwner = second->GetOwner();

  CTitle::Get(uint32_t(first->GetId()))->SetHolder(secondOwner->GetRuler());
  EXPECT_EQ(first->GetOwner(), secondOwner);
  expectOwnersAsWalked();

  secondOwner->GetRuler()->SetCountry(firstOwner);
  EXPECT_EQ(first->GetOwner(), firstOwner);
  EXPECT_EQ(second->GetOwner(), firstOwner);
  expectOwnersAsWalked();

  CTitle::Get(uint32_t(second->GetId()))->SetHolder(nullptr);
  EXPECT_EQ(second->GetOwner(), nullptr);
  expectOwnersAsWalked();
}

}  // namespace

}  // namespace kept_realm_answers_test
}  // namespace

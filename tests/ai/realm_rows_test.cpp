// The computer's rows of the realms answer what the records answer, while rulers, faiths and capitals
// change under them.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>
#include <vector>

#include "ai/ai_realm_rows.h"
#include "character/realm_epoch.h"
#include "map/province.h"
#include "events/character_events.h"
#include "events/event_catalogue.h"
#include "realm_choices_world.h"
#include "support/raw_event.h"

namespace {
namespace realm_rows_test {

namespace {

class RealmRows : public RealmChoicesWorld {
protected:
  // Every row of the countries made agrees with their records, and so do the distances and the lists
  // of realms near each.
  void ExpectInStep(const std::vector<CCountry*>& countries) {
    const CRealmRow* rows = ::RealmRows();
    for (CCountry* c : countries) {
      const CRealmRow& row = rows[c->GetCountryId()];
      EXPECT_EQ(row.country, c);
      EXPECT_EQ(row.ruler, c->GetRuler());
      EXPECT_EQ(row.religion, c->GetRuler()->GetReligion());
      EXPECT_EQ(row.culture, c->GetRuler()->GetCulture());
      EXPECT_EQ(row.capital, c->capital);
      const CProvince* seat = c->capital != 0 ? c->GetCapitalProvince() : nullptr;
      EXPECT_EQ(row.region, seat ? seat->GetRegion() : -1) << c->GetName();
      for (CCountry* other : countries) {
        const float d = std::max(1.0f, CCountry::ProvinceDistance(c->capital, other->capital));
        EXPECT_EQ(RowCapitalDistance(row, rows[other->GetCountryId()]), d) << c->GetName() << " " << other->GetName();
      }
      // Each reach a list is kept for, the default one first.
      for (const float reach : {NearReach, 10.0f, 15.0f}) {
        std::vector<uint32_t> near;
        for (CCountry* other : countries)
          if (std::max(1.0f, CCountry::ProvinceDistance(c->capital, other->capital)) <= reach)
            near.push_back(other->GetCountryId());
        std::sort(near.begin(), near.end());
        std::vector<uint32_t> listed;
        for (const CNearRealm& n : reach == NearReach ? RealmsNear(c->GetCountryId()) : RealmsNear(c->GetCountryId(), reach))
          listed.push_back(n.id);
        EXPECT_EQ(listed, near) << c->GetName() << " within " << reach;
      }
    }
  }
};

}  // namespace

TEST_F(RealmRows, FollowTheRulersTheirFaithsAndTheCapitals) {
  CCountry* fran = Land(CountryIdOfTag("FRAN"), 101);
  CCountry* norm = Land(CountryIdOfTag("NORM"), 105);
  CCountry* far = Land(CountryIdOfTag("BYZA"), 101);  // at first on FRAN's capital: a distance of 1
  // Between the reaches the lists are kept for, from FRAN.
  CCountry* middle = Land(CountryIdOfTag("ANJO"), 110);
  CCountry* outer = Land(CountryIdOfTag("BOUR"), 136);
  const std::vector<CCountry*> all{fran, norm, far, middle, outer};
  for (const auto& [country, from, to] : {std::tuple{middle, 10.0f, 15.0f}, {outer, 15.0f, NearReach}}) {
    const float d = CCountry::ProvinceDistance(fran->capital, country->capital);
    ASSERT_TRUE(d > from && d <= to) << country->GetName() << " at " << d;
  }
  {
    SCOPED_TRACE("as made");
    ExpectInStep(all);
  }
  const uint64_t rowsMade = RealmRowsMade();
  ExpectInStep(all);
  EXPECT_EQ(RealmRowsMade(), rowsMade) << "nothing changed: the rows are kept";

  CCharacter* heir = Character(norm->GetCountryId(), 0, 2);
  norm->SetRulerRecord(heir);
  {
    SCOPED_TRACE("a new ruler");
    ExpectInStep(all);
  }
  CCharacterReligionEvent religion(heir->GetId(), 3, heir->GetId());
  heir->HandleEvent(religion);
  ASSERT_EQ(heir->GetReligion(), 3u);
  {
    SCOPED_TRACE("his new religion");
    ExpectInStep(all);
  }
  // BYZA's ruler holds the county of a far province and makes it his capital by its order.
  CTitle::Get(762)->SetHolder(far->GetRuler());
  ::RealmRows();  // the holding changed the realms: the rows are made again before the capital moves
  RawEvent move(_CQZEVT_SET_CAPITAL_, 40, CObjectId(4, 762));
  GetProvince(762)->HandleEvent(move);
  ASSERT_EQ(far->capital, 762u);
  ASSERT_NE(GetProvince(762)->GetRegion(), GetProvince(101)->GetRegion()) << "the move changes the region";
  {
    SCOPED_TRACE("a capital moved");
    ExpectInStep(all);
  }
  EXPECT_GT(RowCapitalDistance(::RealmRows()[fran->GetCountryId()], ::RealmRows()[far->GetCountryId()]), NearReach);

  // NORM, near FRAN, ends: it leaves FRAN's list of those near.
  const uint32_t normId = norm->GetCountryId();
  fran->DissolveInto(normId, 0);
  made.erase(std::remove(made.begin(), made.end(), norm), made.end());
  ASSERT_EQ(Countries[normId], nullptr);
  {
    SCOPED_TRACE("a realm ended");
    ExpectInStep({fran, far, middle, outer});
  }
}

TEST_F(RealmRows, CountAChangeOnlyWhenARowComesOutOtherThanItWas) {
  Land(CountryIdOfTag("FRAN"), 101);
  CCountry* norm = Land(CountryIdOfTag("NORM"), 105);
  ::RealmRows();
  uint64_t changed = RealmRowsChanged();
  // The writers tell of a change, yet no row comes out other than it was.
  RealmChanged();
  FaithChanged();
  CapitalChanged();
  const uint64_t made = RealmRowsMade();
  ::RealmRows();
  EXPECT_GT(RealmRowsMade(), made) << "the rows are made again";
  EXPECT_EQ(RealmRowsChanged(), changed) << "but none changed";

  CCharacter* heir = Character(norm->GetCountryId(), 0, 2);
  const struct {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"a new ruler", [&] { norm->SetRulerRecord(heir); }},
      {"his new religion",
       [&] {
         CCharacterReligionEvent religion(heir->GetId(), 3, heir->GetId());
         heir->HandleEvent(religion);
       }},
      {"a capital moved",
       [&] {
         CTitle::Get(762)->SetHolder(heir);
         ::RealmRows();
         RawEvent move(_CQZEVT_SET_CAPITAL_, 40, CObjectId(4, 762));
         GetProvince(762)->HandleEvent(move);
         ASSERT_EQ(norm->capital, 762u);
       }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    ::RealmRows();
    EXPECT_EQ(RealmRowsChanged(), changed + 1);
    changed = RealmRowsChanged();
  }
}

}  // namespace realm_rows_test
}  // namespace

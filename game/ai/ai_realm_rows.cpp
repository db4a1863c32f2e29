// The computer's rows of the realms: ruler, faith and capital of every country id, kept in step with the
// records through the epochs of their writers.
#include "ai/ai_realm_rows.h"

#include <vector>

#include "character/character.h"
#include "character/realm_epoch.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "map/province.h"

namespace {

struct CRows {
  std::vector<CRealmRow> rows = std::vector<CRealmRow>(CountryTagCount);
  uint64_t realm = 0, faith = 0, capitals = 0;  // the epochs they were made at; 0 never
  uint64_t made = 0;
  // RealmsNear's lists, each with the count of the rows it was made from (0: not made).
  std::vector<std::vector<CNearRealm>> near = std::vector<std::vector<CNearRealm>>(CountryTagCount);
  std::vector<uint64_t> nearMade = std::vector<uint64_t>(CountryTagCount);
};

CRows& Rows() {
  static CRows rows;
  return rows;
}

void Make(CRows& kept) {
  for (uint32_t id = 0; id < CountryTagCount; ++id)
    kept.rows[id] = Countries[id] ? RealmRowOf(*Countries[id]) : CRealmRow();
  kept.realm = RealmEpoch();
  kept.faith = FaithEpoch();
  kept.capitals = CapitalEpoch();
  ++kept.made;
}

}  // namespace

CRealmRow RealmRowOf(CCountry& country) {
  CRealmRow row;
  row.country = &country;
  row.ruler = country.GetRuler();
  if (row.ruler) {
    row.religion = row.ruler->GetReligion();
    row.culture = row.ruler->GetCulture();
  }
  row.capital = country.capital;
  if (const CProvince* province = GetProvince(int32_t(row.capital))) {
    row.capitalKnown = true;
    row.x = province->GetSiegePosition().x;
    row.y = province->GetSiegePosition().y;
  }
  return row;
}

const CRealmRow* RealmRows() {
  CRows& kept = Rows();
  if (kept.realm != RealmEpoch() || kept.faith != FaithEpoch() || kept.capitals != CapitalEpoch()) Make(kept);
  return kept.rows.data();
}

uint64_t RealmRowsMade() { return Rows().made; }

const std::vector<CNearRealm>& RealmsNear(uint32_t id) {
  const CRealmRow* rows = RealmRows();
  CRows& kept = Rows();
  id %= CountryTagCount;
  std::vector<CNearRealm>& near = kept.near[id];
  if (kept.nearMade[id] != kept.made) {
    near.clear();
    for (uint32_t other = 0; other < CountryTagCount; ++other) {
      if (!rows[other].country) continue;
      const float d = RowCapitalDistance(rows[id], rows[other]);
      if (d <= NearReach) near.push_back({uint16_t(other), d});
    }
    kept.nearMade[id] = kept.made;
  }
  return near;
}

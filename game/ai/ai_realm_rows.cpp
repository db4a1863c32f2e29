// The computer's rows of the realms: ruler, faith and capital of every country id, kept in step with the
// records through the epochs of their writers.
#include "ai/ai_realm_rows.h"

#include <cstdlib>
#include <iterator>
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
  uint64_t changed = 0;  // the makings that found a row changed
  // The makings that found a country's place changed: a country come or gone, a capital or its siege
  // point moved. The lists of those near hold while it stands, whoever rules.
  uint64_t placed = 0;
  // RealmsNear's lists by id and reach, each with the count of places it was made from (0: not made).
  static constexpr float Reaches[] = {10.0f, 15.0f, NearReach};
  static constexpr size_t ReachCount = std::size(Reaches);
  std::vector<std::vector<CNearRealm>> near = std::vector<std::vector<CNearRealm>>(CountryTagCount * ReachCount);
  std::vector<uint64_t> nearMade = std::vector<uint64_t>(CountryTagCount * ReachCount);
};

CRows& Rows() {
  static CRows rows;
  return rows;
}

void Make(CRows& kept) {
  bool moved = kept.placed == 0, changed = kept.changed == 0;
  for (uint32_t id = 0; id < CountryTagCount; ++id) {
    const CRealmRow row = Countries[id] ? RealmRowOf(*Countries[id]) : CRealmRow();
    const CRealmRow& was = kept.rows[id];
    moved |= (row.country != nullptr) != (was.country != nullptr) || row.capital != was.capital ||
             row.capitalKnown != was.capitalKnown || row.x != was.x || row.y != was.y;
    changed |= !(row == was);
    kept.rows[id] = row;
  }
  if (moved) ++kept.placed;
  if (changed) ++kept.changed;
  kept.realm = TitleHoldersEpoch();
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
    if (row.capital != 0) row.region = int16_t(province->GetRegion());
  }
  return row;
}

const CRealmRow* RealmRows() {
  CRows& kept = Rows();
  // A liege title set anew leaves every country's ruler and the live countries as the rows read them, and
  // most of a day's realm changes are of that kind.
  if (kept.realm != TitleHoldersEpoch() || kept.faith != FaithEpoch() || kept.capitals != CapitalEpoch()) Make(kept);
  return kept.rows.data();
}

uint64_t RealmRowsMade() { return Rows().made; }

uint64_t RealmRowsChanged() { return Rows().changed; }

const std::vector<CNearRealm>& RealmsNear(uint32_t id, float reach) {
  const CRealmRow* rows = RealmRows();
  CRows& kept = Rows();
  id %= CountryTagCount;
  size_t band = 0;
  while (band + 1 < CRows::ReachCount && CRows::Reaches[band] < reach) ++band;
  const float limit = CRows::Reaches[band];
  const size_t at = id * CRows::ReachCount + band;
  std::vector<CNearRealm>& near = kept.near[at];
  if (kept.nearMade[at] != kept.placed) {
    near.clear();
    const CRealmRow& from = rows[id];
    // A capital that far from ours along either axis (in map pixels, a hundred to the unit, with room
    // for the rounding) lies beyond the limit: no root taken for it.
    const int64_t beyond = int64_t(limit * 100.0f) + 2;
    for (uint32_t other = 0; other < CountryTagCount; ++other) {
      const CRealmRow& row = rows[other];
      if (!row.country) continue;
      if (from.capital != row.capital && from.capitalKnown && row.capitalKnown) {
        int64_t dx = std::llabs(int64_t(from.x) - row.x);
        if (dx > MapWidth / 2) dx = MapWidth - dx;
        if (dx >= beyond || std::llabs(int64_t(from.y) - row.y) >= beyond) continue;
      }
      const float d = RowCapitalDistance(from, row);
      if (d <= limit) near.push_back({uint16_t(other), d});
    }
    kept.nearMade[at] = kept.placed;
  }
  return near;
}

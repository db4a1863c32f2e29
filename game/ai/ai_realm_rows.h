#pragma once

#include <cstdint>
#include <vector>

#include "country/siege_distance.h"

class CCharacter;
class CCountry;

// What the computer's searches over every realm read first of each country, side by side in id order:
// a walk over them touches a few lines instead of a country's and its ruler's records for each id. The
// rows are made anew once a ruler, a religion, the live countries or a capital has changed since they
// were made (see realm_epoch.h), so they always answer what the records would.
struct CRealmRow {
  CCountry* country = nullptr;
  CCharacter* ruler = nullptr;  // null without country or ruler
  uint32_t religion = 0;        // the ruler's; 0 without ruler
  uint32_t culture = 0;         // the ruler's; 0 without ruler
  uint32_t capital = 0;         // the country's capital province, 0 without
  bool capitalKnown = false;    // the capital's province record exists
  int16_t region = -1;          // the capital's region; -1 without capital (0) or its record
  int32_t x = 0, y = 0;         // its siege point
  bool operator==(const CRealmRow&) const = default;
};

// The row of one country, read from its records now.
CRealmRow RealmRowOf(CCountry& country);
// The rows of the country ids 0 .. CountryTagCount - 1.
const CRealmRow* RealmRows();
// How often the rows were made; for tests.
uint64_t RealmRowsMade();
// How many makings of the rows found one changed: what is drawn from the rows alone holds while it stands.
uint64_t RealmRowsChanged();
// CCountry::ProvinceDistance between the capitals of two rows, counted as 1 when below 1.
inline float RowCapitalDistance(const CRealmRow& a, const CRealmRow& b) {
  // As CCountry::ProvinceDistance measures between siege points.
  float d = 0.0f;
  if (a.capital != b.capital && a.capitalKnown && b.capitalKnown)
    d = SiegePointDistance(CPoint{a.x, a.y}, CPoint{b.x, b.y});
  return d < 1.0f ? 1.0f : d;
}

// The farthest reach RealmsNear answers for.
inline constexpr float NearReach = 25.0f;
// A country near another: its id and the RowCapitalDistance between their capitals.
struct CNearRealm {
  uint16_t id;
  float distance;
};
// The countries, ascending by id, whose capital lies at a RowCapitalDistance of the reach or less from
// the capital of the country of the id (itself among them). Lists are kept for the reaches 10, 15 and
// NearReach: another reach gets the list of the next of those up, which may hold a few farther; one
// beyond NearReach gets NearReach's. Kept while no country comes or goes and no capital moves.
const std::vector<CNearRealm>& RealmsNear(uint32_t id, float reach = NearReach);

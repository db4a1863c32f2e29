#pragma once

#include <cstdint>

#include "country/country_tag.h"

// The countries' relation rows, one row of CountryTagCount floats a country, kept side by side in
// large blocks rather than inside each country's record. The month's turn and the game start drift
// every pair of countries and write both rows of a pair: one walk along the country's own row and one
// down a column, through every other country's row. Rows packed into a few large pages keep that
// column within reach of the cache and the address translation; a country's row is read only for the
// live countries, so a record no longer carries a row it may never use.
namespace RelationRows {

// Floats from one row to the next: the row rounded up to whole cache lines.
inline constexpr uint32_t Stride = (CountryTagCount + 15) / 16 * 16;

// A row of zeros, owned by the caller until given back.
float* Acquire();
// Takes a row back (null: nothing); it is zeroed for its next owner.
void Release(float* row);

// The row of the live country of each id (Countries), null where none lives: the column walk reads
// the rows by id without visiting each country's record. CCountryArray keeps it.
float** LiveRows();

}  // namespace RelationRows

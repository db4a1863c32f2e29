#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "country/country_flag_row.h"

namespace {
namespace country_flag_row_test {

namespace {

struct Write {
  uint16_t id;
  uint8_t value;  // 0xFF: clear the row
};
constexpr uint8_t ClearRow = 0xFF;

std::vector<uint16_t> Scanned(const CCountryFlagRow& row) {
  std::vector<uint16_t> ids;
  for (uint32_t id = 0; id < CountryTagCount; ++id)
    if (row[id]) ids.push_back(uint16_t(id));
  return ids;
}

// The listed ids must be exactly what a scan of the whole row finds, whatever the order of the writes:
// an id set twice, set back to 0, set again after that, or set before a clear.
TEST(CountryFlagRow, SetIdsAreWhatAScanOfTheRowFinds) {
  const std::vector<std::vector<Write>> cases = {
      {},
      {{7, 1}},
      {{900, 1}, {3, 1}, {CountryTagCount - 1, 1}, {0, 1}},
      {{5, 1}, {5, 2}},
      {{5, 1}, {5, 0}},
      {{5, 1}, {5, 0}, {5, 1}, {4, 1}},
      {{5, 1}, {6, 1}, {ClearRow, 0}, {6, 1}},
      {{5, 1}, {ClearRow, 0}},
      {{12, 0}, {11, 1}},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    CCountryFlagRow row;
    for (const Write& w : cases[c]) {
      if (w.value == ClearRow)
        row.Clear();
      else
        row[w.id] = w.value;
    }
    std::vector<uint16_t> listed = {9999};  // what is already in the list stays in front
    row.AppendSetIds(listed);
    std::vector<uint16_t> expected = {9999};
    for (uint16_t id : Scanned(row)) expected.push_back(id);
    EXPECT_EQ(listed, expected) << "case " << c;
  }
}

}  // namespace

}  // namespace country_flag_row_test
}  // namespace

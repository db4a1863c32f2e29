/*
 * Joins a realm map with a fixed tag list into semicolon-separated text, built whole in memory
 * before the file is opened.
 */
#include "qz2_country_table.h"

#include <cstdint>
#include <fstream>
#include <map>
#include <string>

namespace {

constexpr uint32_t kFirstFixedId = 1000, kLastNamedId = 1400;
// Indexed by id minus 1000, giving 423 slots; a shorter include would leave null pointers, from
// which no std::string can be built.
constexpr const char* kFixedTags[1423 - kFirstFixedId] = {
#include "country/fixed_tags.inc"
};

// The realms of the sample world; county countries come first, as the table lists them.
const std::map<std::string, const char*>& RealmTags() {
  static const std::map<std::string, const char*> tags = {
      {"FRAN", "FRA"}, {"NORM", "NRM"}, {"C107", "NRM"}, {"BOUR", "BUR"}, {"C113", "ANJ"}, {"FLAN", "FLA"},
      {"GERM", "GER"}, {"SAXO", "SAC"}, {"BAVA", "BAY"}, {"C142", "BAY"}, {"SWED", "SWE"}, {"PAPA", "PAP"},
      {"VENI", "VEN"}, {"BYZA", "BYZ"}, {"THES", "THE"}, {"SELJ", "SEL"}, {"DAMA", "DAM"}, {"HOSP", "KNI"},
      {"TEMP", "KNI"}, {"CUMA", "CUM"}, {"GOLD", "NOG"}, {"REBE", "REB"},
  };
  return tags;
}

}  // namespace

bool MakeQz2CountryTable(const std::filesystem::path& root) {
  std::string text = "our tag;qz2 tag\r\n";
  for (const char* county : {"C107", "C113", "C142"}) text += std::string(county) + ";" + RealmTags().at(county) + "\r\n";
  for (uint32_t id = kFirstFixedId; id < 1423; ++id) {
    const std::string tag = kFixedTags[id - kFirstFixedId];
    const auto realm = RealmTags().find(tag);
    // Past id 1400 only mapped tags get a row: an unmapped 1400 still yields xzx, an unmapped 1401
    // nothing.
    if (realm != RealmTags().end()) text += tag + ";" + realm->second + "\r\n";
    else if (id <= kLastNamedId) text += tag + ";xzx\r\n";
  }
  // Not tested here, since without the directory the stream fails to open.
  std::error_code error;
  std::filesystem::create_directories(root / "db", error);
  std::ofstream out(root / "db" / "qz2_country.csv", std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  // Closing flushes first, so a failed open, write or flush all give false.
  return bool(out);
}

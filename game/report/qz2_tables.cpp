/*
 * Holds the translation between the game's countries and provinces and the numbers of the qz2
 * format. The tag table is fixed and filled before main; LoadConversionTables clears the other
 * tables and fills them from four csv files, and it needs the tags because two of those files name
 * them. In the country and province number tables 0 means no conversion, and readers depend on
 * that.
 */
#include "report/qz2_tables.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstring>
#include <functional>
#include <string>

#include "core/culture.h"
#include "core/logs.h"
#include "core/parser.h"
#include "core/table_reader.h"
#include "core/text_helpers.h"
#include "country/country_tag.h"
#include "map/province.h"
#include "map/terrain.h"

// The position in this table is not the number; go through Qz2NumberOfTag and Qz2TagOfNumber.
Qz2Tag Qz2TagTable[Qz2TagCount];
// Several game countries may carry the same number.
int32_t Qz2NumberOfCountry[Qz2CountryIdCount];
// Read from its own file and not derived from the table above, so converting a country to its
// number and back may yield a different country.
int32_t CountryOfQz2Number[Qz2TagCount];
int32_t Qz2ProvinceOf[Qz2MapProvinceCount];
int32_t Qz2ProvinceCulture[Qz2ProvinceCount];
int32_t Qz2ProvinceReligion[Qz2ProvinceCount];

namespace {

constexpr const char* kTags[Qz2TagCount] = {
    "ENG", "FRA", "HAB", "HOL", "POR", "PRU", "RUS", "SPA", "SWE", "TUR", "VEN", "xzx", "POL", "ADE", "ALD", "ARA",
    "AST", "BAD", "BAY", "KLE", "BOH", "KNI", "CRI", "CYR", "DAN", "GEN", "HAN", "HSA", "HEL", "HEI", "HES", "HUN",
    "HYD", "IRA", "KAZ", "KOL", "LAT", "LOR", "MAM", "MOR", "MLO", "MOL", "MYS", "OHI", "OMA", "PAP", "PAR", "PER",
    "PFA", "SAC", "SAV", "SCO", "SIB", "STE", "SUD", "THU", "TOS", "TRI", "TUN", "WAL", "WUR", "CHI", "NIP", "MOG",
    "AZT", "INC", "USA", "UKR", "COR", "EIR", "SIC", "CAT", "ROY", "FPR", "SPR", "BAN", "MAH", "NAP", "KAL", "ITA",
    "NAV", "GEO", "BRA", "SHL", "SAR", "PSK", "ARG", "BRI", "BUR", "NOR", "PRO", "KUR", "GRA", "MEC", "BRE", "POM",
    "GEL", "FRI", "FLA", "MAG", "OLD", "MAI", "MUN", "WLS", "ORL", "AQU", "BOU", "LUX", "HAU", "AUV", "CAS", "NVG",
    "RYA", "LIT", "TVE", "PRM", "NOG", "MOS", "UZB", "KZK", "AFG", "SUZ", "MAN", "PIS", "SIE", "BYZ", "RAG", "GRE",
    "SER", "BUL", "BOS", "ALB", "ARM", "AMI", "TRE", "TIM", "AKK", "QAR", "CYP", "CAL", "BAL", "HUR", "CHE", "CRE",
    "APA", "DAK", "SHA", "DEL", "QUE", "HAI", "MEX", "ZAP", "MAA", "COL", "LAP", "BRZ", "CHM", "ETH", "KON", "SON",
    "BEN", "ZIM", "ZAN", "MAL", "DAH", "ASH", "KOR", "MCH", "TIB", "BGL", "VIJ", "KSH", "ASS", "AYU", "DAI", "ANN",
    "VIE", "LUA", "MYA", "TAU", "ARK", "KHM", "CAM", "ATJ", "PUR", "FUC", "FEZ", "ATH", "KAR", "DUL", "CAN", "TEK",
    "CRO", "JER", "XHO", "ZUL", "MLW", "GUJ", "JAI", "CHA", "PEG", "FIN", "DLH", "ORI", "STR", "MLC", "CHG", "SLZ",
    "MTR", "BEI", "MKS", "GBR", "FR2", "ABB", "ALE", "ALM", "ALT", "ANH", "ANJ", "APU", "AMG", "ART", "ASU", "AYY",
    "BAE", "BAS", "BEA", "BUK", "CMG", "CRG", "COI", "CON", "CRD", "CNW", "CUM", "DAM", "DAU", "EDE", "EGY", "FAT",
    "FRC", "GER", "GOT", "HAM", "HLL", "ICE", "IST", "JUT", "KIE", "KRE", "KUS", "KRN", "LAN", "LGD", "LEI", "LEO",
    "LIV", "LOU", "MLL", "MEA", "MES", "MSK", "MST", "NRM", "NAF", "PAM", "PEU", "PET", "PIC", "POD", "POI", "POK",
    "PRT", "ROM", "SEL", "SEV", "SIL", "SKA", "SLO", "SMO", "SEI", "STT", "SWA", "SYR", "TAN", "THE", "TOU", "TOX",
    "TYR", "ULS", "VAL", "VER", "VOL", "YOR", "ZEE", "REB",
};

// The number of the entry at index i: 1..199, then 201..212 (200 belongs to none), GBR and FR2 sharing
// ENG's and FRA's, then the index itself.
constexpr int32_t NumberAt(int32_t i) {
  // Index 198 gives 199, index 199 gives 201 and index 210 gives 212; from 213 on, index and
  // number agree.
  if (i <= 198) return i + 1;
  if (i <= 210) return i + 2;
  if (i == 211) return 1;
  if (i == 212) return 2;
  return i;
}

// Built by the initialiser of this unit, before main.
const bool g_tagsReady = (InitQz2Tags(), true);

// Rebuilt by each load, in ascending id order.
std::vector<int32_t> g_unmapped;

// Longest field a conversion table holds; longer ones are cut.
constexpr uint32_t FieldSize = 256;
using Row = std::array<std::string, 3>;

// The rows after the header, each cut to its first three fields with line ends and trailing blanks
// dropped (the reader leaves a CR in the last field of a line).
void ForEachRow(const char* path, const std::function<void(const Row&)>& onRow) {
  CTableReader reader(path);
  const uint32_t lines = reader.CountLines();
  if (lines == 0 || !reader.SkipLines(1)) return;
  for (uint32_t line = 1; line < lines; ++line) {
    // A fresh row for each line, so fields that a short line lacks reach onRow as empty strings.
    Row row;
    bool more = true, lineEnded = false;
    for (std::string& field : row) {
      char buffer[FieldSize] = {};
      more = reader.ReadString(buffer);
      field = buffer;
      while (!field.empty() && std::isspace(static_cast<unsigned char>(field.back()))) field.pop_back();
      lineEnded = reader.EndedAtLineEnd();
      if (!more || lineEnded) break;
    }
    // Called before the end of the file is acted on, so a last line without a line end still
    // counts.
    onRow(row);
    if (!more) return;
    // Skips the fields after the third. When the row has already reached its line end, skipping
    // again would lose the next row.
    if (!lineEnded && !reader.SkipLines(1)) return;
  }
}

}  // namespace

void Qz2Tag::Set(const char* text, int32_t value) {
  // strncpy leaves no terminator when the text fills the buffer, hence the explicit one below;
  // longer tags are cut.
  std::strncpy(tag, text, sizeof tag - 1);
  tag[sizeof tag - 1] = '\0';
  number = value;
}

void InitQz2Tags() {
  for (int32_t i = 0; i < Qz2TagCount; ++i) Qz2TagTable[i].Set(kTags[i], NumberAt(i));
}

// Ignores case. Null and unknown tags give 0, the same value as no conversion.
int32_t Qz2NumberOfTag(const char* tag) {
  if (!tag) return 0;
  for (const Qz2Tag& entry : Qz2TagTable)
    if (CompareNoCase(entry.tag, tag) == 0) return entry.number;
  return 0;
}

const char* Qz2TagOfNumber(int32_t number) {
  // The first match wins, so 1 gives ENG although GBR shares it. A number no entry has, such as
  // 200, gives MIN.
  for (const Qz2Tag& entry : Qz2TagTable)
    if (entry.number == number) return entry.tag;
  return "MIN";
}

// Reads leading digits and ignores what follows: "12abc" gives 12, while an empty or wordy field
// gives 0.
int32_t Qz2ParseNumber(const char* text) {
  if (!text) return 0;
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  int64_t value = 0;
  // Capping at INT32_MAX + 1 on every digit keeps the product from overflowing and still lets a
  // negative number reach INT32_MIN; "99999999999" ends as 2147483647.
  for (; *text >= '0' && *text <= '9'; ++text) value = std::min<int64_t>(value * 10 + (*text - '0'), int64_t(INT32_MAX) + 1);
  if (negative) value = -value;
  return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

const std::vector<int32_t>& Qz2UnmappedLandProvinces() { return g_unmapped; }

void LoadConversionTables() {
  (void)g_tagsReady;
  // Everything is cleared first, so a second load keeps nothing from the one before.
  std::fill(std::begin(Qz2NumberOfCountry), std::end(Qz2NumberOfCountry), 0);
  std::fill(std::begin(CountryOfQz2Number), std::end(CountryOfQz2Number), 0);
  std::fill(std::begin(Qz2ProvinceOf), std::end(Qz2ProvinceOf), 0);
  std::fill(std::begin(Qz2ProvinceCulture), std::end(Qz2ProvinceCulture), 0);
  std::fill(std::begin(Qz2ProvinceReligion), std::end(Qz2ProvinceReligion), int32_t(RELIGION_UNKNOWN));
  g_unmapped.clear();

  ForEachRow("db\\qz2_country.csv", [](const Row& row) {
    const uint32_t id = TagToId(row[0].c_str());
    if (id == 0 || id >= uint32_t(Qz2CountryIdCount)) return;
    const int32_t number = Qz2NumberOfTag(row[1].c_str());
    // A later row for the same country replaces an earlier one; a row with an unknown tag changes
    // nothing.
    if (!row[1].empty() && number != 0) Qz2NumberOfCountry[id] = number;
  });
  // Every id from 1000 to 1400 must have an entry; ids outside that range may stay 0 without a
  // message.
  for (uint32_t id = 1000; id <= 1400; ++id)
    if (Qz2NumberOfCountry[id] == 0) CriticalError("%s is missing conversion entry.", IdToTag(id));

  ForEachRow("db\\qz2_prov.csv", [](const Row& row) {
    // A blank line parses as 0 and 0 and is dropped by the qz2 < 1 test.
    const int32_t province = Qz2ParseNumber(row[0].c_str());
    const int32_t qz2 = Qz2ParseNumber(row[1].c_str());
    // A qz2 id outside the format's range would index past the records.
    if (province < 0 || province >= Qz2MapProvinceCount || qz2 < 1 || qz2 >= Qz2ProvinceCount) return;
    Qz2ProvinceOf[province] = qz2;
  });
  // Must follow the province file, since it looks for what that file left at 0. Water provinces
  // need no entry and are not reported.
  for (int32_t id = 0; id < Qz2MapProvinceCount; ++id) {
    const CProvince* province = GetProvince(id);
    if (Qz2ProvinceOf[id] != 0 || !province) continue;
    const TerrainType terrain = province->GetTerrain();
    if (terrain == TERRAIN_OCEAN || terrain == TERRAIN_RIVER || terrain == TERRAIN_SEA) continue;
    g_unmapped.push_back(id);
    DebugTrace("%d (%s) lacks an qz2 province.\n", int(id), province->GetName());
  }

  ForEachRow("db\\qz2_culture.csv", [](const Row& row) {
    // A field without a number lands in entry 0, which no game province is mapped to.
    const int32_t qz2 = Qz2ParseNumber(row[0].c_str());
    if (qz2 < 0 || qz2 >= Qz2ProvinceCount) return;
    Qz2ProvinceCulture[qz2] = CultureIndexByName(row[1].c_str());
    Qz2ProvinceReligion[qz2] = ReligionFromName(row[2].c_str());
  });

  ForEachRow("db\\qz2_rev_country.csv", [](const Row& row) {
    const int32_t number = Qz2NumberOfTag(row[0].c_str());
    if (number == 0) return;
    const uint32_t id = TagToId(row[1].c_str());
    // A second field starting with '-' means the number has no game country, so its entry is left
    // as it is. Tags sharing a number write the same entry, and the last valid row wins.
    if (!row[1].empty() && row[1][0] != '-' && id != 0 && id < uint32_t(Qz2CountryIdCount))
      CountryOfQz2Number[number] = int32_t(id);
  });
}

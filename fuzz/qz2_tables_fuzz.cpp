// The export's conversion tables of any content: db\qz2_country.csv, db\qz2_rev_country.csv,
// db\qz2_prov.csv and db\qz2_culture.csv (the input's parts between form feeds in that order, the whole
// input for a part that is missing), then the two copied files, and an export of a small world into the
// game folder. Every array holds only values of its range and the file ends with its include.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/culture.h"
#include "country/country_tag.h"
#include "fuzz_support.h"
#include "map/province.h"
#include "report/qz2_records.h"
#include "report/qz2_tables.h"
#include "report/scenario_export.h"

namespace {

constexpr const char* kFiles[] = {"db/qz2_country.csv", "db/qz2_rev_country.csv", "db/qz2_prov.csv",
                                  "db/qz2_culture.csv", "db/qz2_rotw_cot.txt",    "db/qz2_rotw_misc.txt"};

// FRAN over NORM over C107, BOUR under FRAN, C113 on its own; forty provinces among them.
Qz2SourceWorld SmallWorld() {
  Qz2SourceWorld world;
  const struct {
    uint32_t id, top;
    bool liege;
  } countries[] = {{107, 1278, true}, {113, 113, false}, {1041, 1278, true}, {1149, 1278, true}, {1278, 1278, false}};
  for (const auto& row : countries) {
    Qz2SourceCountry& country = world.countries.emplace_back();
    country.id = row.id;
    country.topLiege = row.top;
    country.hasRuler = true;
    country.rulerHasLiege = row.liege;
    country.capital = int32_t(row.id % 40);
    country.gold = float(row.id) - 600;
    country.culture = int32_t(row.id % 50);
    country.claims = {{5, true}, {1100, false}};
  }
  for (int32_t id = 0; id < 40; ++id) {
    Qz2SourceProvince& province = world.provinces.emplace_back();
    province.id = id;
    province.owner = countries[id % 5].id;
    province.culture = id % 50;
    province.religion = id % 5;
    province.improvements[size_t(id % 44)] = true;
    province.advances[size_t(id * 3 % 150)] = true;
    province.levy[id % 7] = float(id * 50);
    province.gold = float(id) / 3;
    province.homeTags[0] = 1100;
  }
  return world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  static const bool ready = [] {
    LoadCountryTags();
    CreateProvinceArray();
    return true;
  }();
  (void)ready;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    const size_t end = input.find('\f', start);
    parts.push_back(input.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  for (size_t i = 0; i < std::size(kFiles); ++i) run.Write(kFiles[i], i < parts.size() ? parts[i] : input);

  LoadConversionTables();
  for (int32_t number : Qz2NumberOfCountry) FUZZ_CHECK(number >= 0 && number < Qz2TagCount && number != 200);
  for (int32_t id : CountryOfQz2Number) FUZZ_CHECK(id >= 0 && id < Qz2CountryIdCount);
  for (int32_t q : Qz2ProvinceOf) FUZZ_CHECK(q >= 0 && q < Qz2ProvinceCount);
  for (int32_t culture : Qz2ProvinceCulture) FUZZ_CHECK(culture >= 0 && culture < CultureCount);
  for (int32_t religion : Qz2ProvinceReligion) FUZZ_CHECK(religion >= 0 && religion <= 5);

  static Qz2Records records;
  const Qz2SourceWorld world = SmallWorld();
  BuildQz2Records(world, records);
  std::string text;
  const bool written = WriteQz2Scenario(world, records, Qz2StartDate(CDate()), [&](const char* bytes, size_t n) {
    text.append(bytes, n);
    return true;
  });
  FUZZ_CHECK(written);
  FUZZ_CHECK(text.ends_with("include = \"db\\events.txt\"\r\n"));
  FUZZ_CHECK(ExportScenario("scenarios\\qz2\\fuzz.qzg"));
  FUZZ_CHECK(run.Exists("scenarios/qz2/fuzz.qzg"));
  return 0;
}

// db\country.csv of any content over the tag table: every record keeps its tag and its id (or 0),
// colours and cultures stay indices of their tables, names fit their fields, and the palettes asked
// for a flag are plain names in the palette folder.

#include <cstring>
#include <string>
#include <string_view>

#include "core/culture.h"
#include "country/country_tag.h"
#include "fuzz_support.h"

namespace {

// "flag_top_<colour>.bmp" or "flag_bottom_<colour>.bmp" with a colour of letters, digits, '_' and '-'.
bool IsFlagPaletteName(const char* name) {
  std::string_view rest(name);
  for (const std::string_view prefix : {std::string_view("flag_top_"), std::string_view("flag_bottom_")}) {
    if (rest.substr(0, prefix.size()) != prefix) continue;
    rest.remove_prefix(prefix.size());
    if (rest.size() <= 4 || rest.substr(rest.size() - 4) != ".bmp") return false;
    rest.remove_suffix(4);
    for (const char c : rest)
      if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
        return false;
    return true;
  }
  return false;
}

uint32_t g_table[CFlagPalette::Size];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzRun run;
  CountryHooks().findPalette = [](const char* name, bool, CPaletteTables& out) {
    FUZZ_CHECK(IsFlagPaletteName(name));
    out = {g_table, g_table, g_table, g_table};
    return true;
  };
  run.Write("db/country.csv", std::string_view(reinterpret_cast<const char*>(data), size));
  LoadCountryTags();
  CountryHooks().findPalette = nullptr;

  for (uint32_t id = 0; id < CountryTagCount; ++id) {
    const CCountryTag& record = *GetCountryTag(id);
    FUZZ_CHECK(record.id == id || record.id == 0);
    FUZZ_CHECK(CountryIdOfTag(record.tag) == id);
    FUZZ_CHECK(record.colour < uint32_t(CountryColourCount));
    FUZZ_CHECK(record.culture < uint32_t(CultureCount));
    FUZZ_CHECK(strnlen(record.name, CCountryTag::TextSize) < CCountryTag::TextSize);
  }
  return 0;
}

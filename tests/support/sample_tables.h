#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "country/country_tag.h"
#include "map/province.h"
#include "map/province_table.h"
#include "support/temp_dir.h"

// The sample world's province and country tables copied into the test's folder, then read as the game
// reads them at start-up: the country tags, the province array and the province rows.
inline void ReadSampleProvinceTables(const TempDir& dir) {
  const auto data = std::filesystem::path(VORDANE_FIXTURES).parent_path().parent_path() / "data" / "db";
  for (const char* name : {"province.csv", "country.csv"}) {
    std::ifstream in(data / name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    dir.Write(std::string("db/") + name, bytes.str());
  }
  LoadCountryTags();
  CreateProvinceArray();
  OpenProvinceTable();
  ReadProvinceRows();
}

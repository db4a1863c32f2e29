#pragma once

// The mini world of the realm tests: provinces 101-114 and 121-122 of the sample world with hand-set
// neighbours, two sea provinces (901 and 903, the second in a region of its own), and the realms
// around them: the kingdom FRAN, its duke NORM, NORM's count C107, the independent duchy FLAN, REBE
// and NONE, eight characters and the titles they hold.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/parser.h"
#include "core/save_node.h"
#include "core/title_tier.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "country/country_tag.h"
#include "map/geography.h"
#include "map/map_hooks.h"
#include "map/province.h"
#include "map/province_table.h"
#include "map/territory_block.h"
#include "support/country_world.h"
#include "support/temp_dir.h"

namespace realm {

inline constexpr uint32_t FRAN = 1278, NORM = 1149, C107 = 107, FLAN = 1080, NONE = 1401, REBE = 1422;

// Neighbours, both ways, movement neighbours only.
inline const std::map<int, std::vector<int>>& Neighbours() {
  static const std::map<int, std::vector<int>> lists = {
      {101, {107, 104, 901}}, {102, {106, 107, 103, 104}},
      {103, {121, 102, 114}}, {104, {102, 101, 114, 111}},
      {105, {106, 107, 901}}, {106, {105, 121, 102}},
      {107, {105, 102, 101}}, {108, {112, 109}},
      {109, {108, 110}},      {110, {109}},
      {111, {104, 112, 113}}, {112, {114, 111, 108}},
      {113, {111, 903}},      {114, {103, 104, 112}},
      {121, {106, 122, 103}}, {122, {121}},
      {901, {101, 105, 903}}, {903, {901, 113}},
  };
  return lists;
}

}  // namespace realm

class RealmWorld : public CountryWorld {
protected:
  RealmWorld() {
    const auto data = std::filesystem::path(VORDANE_FIXTURES).parent_path().parent_path() / "data";
    std::ifstream in(data / "db" / "province.csv", std::ios::binary);
    std::stringstream rows;
    rows << in.rdbuf();
    std::string table = rows.str();
    // 903 lies in a region of its own.
    const size_t at = table.find("\n903;PROV903;Bay of Biscay;region_sea;");
    if (at != std::string::npos) table.replace(table.find("region_sea", at), 10, "region_lake");
    // Two placeholder rows get siege points at both ends of the map.
    for (const char* row : {"700;PROV700;", "701;PROV701;"}) {
      const size_t start = table.find(std::string("\n") + row);
      const std::string points = ";;;;;0;0;0;0;";
      const size_t at = start == std::string::npos ? start : table.find(points, start);
      if (at != std::string::npos)
        table.replace(at, points.size(), row[2] == '0' ? ";;;;;0;0;100;500;" : ";;;;;0;0;9400;800;");
    }
    // Provinces 600-699 become the de jure land of ALME, held by nobody.
    for (int id = 600; id < 700; ++id) {
      const std::string row = std::to_string(id) + ";PROV" + std::to_string(id) + ";-;-;-;0;river;-;none;0.0;;";
      const size_t at = table.find("\n" + row);
      if (at != std::string::npos)
        table.replace(at + 1, row.size(),
                      std::to_string(id) + ";PROV" + std::to_string(id) + ";-;-;-;0;plains;-;none;0.0;ALME;");
    }
    dir.Write("db/province.csv", table);
    std::ifstream countries(data / "db" / "country.csv", std::ios::binary);
    std::stringstream countryRows;
    countryRows << countries.rdbuf();
    dir.Write("db/country.csv", countryRows.str());

    LoadCountryTags();
    CreateProvinceArray();
    OpenProvinceTable();
    ReadProvinceRows();
    for (const auto& [id, ns] : realm::Neighbours()) {
      CProvince* p = GetProvince(id);
      p->SetNeighbourCount(int32_t(ns.size()), int32_t(ns.size()));
      for (size_t i = 0; i < ns.size(); ++i) p->SetAdjacency(int32_t(i), {uint32_t(ns[i]), 0, 0});
    }
    EventHooks().today = [this] { return today; };
  }

  ~RealmWorld() override {
    DestroyTerritoryBlocks();
    MapHooks() = CMapHooks();
    CountryHooks() = CCountryHooks();
    CloseProvinceTable();
    ResetGeographyLists();
    FreeProvinceArray();
    SetTagToIdHook(nullptr);
    SetIdToTagHook(nullptr);
    // Loading the tags again keeps the cultures of tags the next file leaves out.
    for (uint32_t id = 0; id < CountryTagCount; ++id) const_cast<CCountryTag*>(GetCountryTag(id))->culture = 0;
  }

  // The title of the id, given to the holder when there is one. Its tier follows from the id; the
  // tier named is the realm's, which may differ (a duchy under a kingdom's id).
  CTitle* Title(uint32_t id, const CTitleTier*, CCharacter* holder = nullptr) {
    CTitle* t = CTitle::Get(id);
    if (holder) t->SetHolder(holder);
    return t;
  }

  // A country of the tier, ruled by a new character who holds its title and the counties.
  CCountry* Realm(uint32_t id, const CTitleTier* tier, std::vector<uint32_t> counties, CCharacter* liege = nullptr) {
    CCountry* country = Make(id);
    country->SetTier(tier);
    CCharacter* ruler = Character(id, 0, 1, country);
    if (id > 999) Title(id, tier, ruler);
    for (uint32_t county : counties) {
      world->SetHolder(*world->GetTitle(county), ruler);
      GetProvince(int32_t(county))->LinkController(country);
    }
    if (liege) ruler->SetLiege(liege);
    world->RebuildCountyList(*ruler);
    return country;
  }

  // The mini world; blocks are not built.
  void Populate() {
    fran = Realm(realm::FRAN, GetKingdomTier(), {101, 102, 103, 104, 111, 112});
    king = fran->GetRuler();
    norm = Realm(realm::NORM, GetDuchyTier(), {105, 106}, king);
    duke = norm->GetRuler();
    c107 = Realm(realm::C107, GetCountyTier(), {107}, duke);
    count = c107->GetRuler();
    flan = Realm(realm::FLAN, GetDuchyTier(), {121, 122});
    flanders = flan->GetRuler();
    rebe = Make(realm::REBE);
    rebel = Character(realm::REBE, 0, 1, rebe);
    none = Make(realm::NONE);
    Title(114, GetCountyTier());  // vacant
    courtier = Character(realm::FRAN);
    courtier->courtPosition = 1;
    child = Character(realm::FRAN);
    Facts(child).age = 8;
    for (CCountry* country : {fran, norm, c107, flan, rebe, none}) {
      country->RebuildCharacterList();
      country->RebuildCourt();
    }
  }

  // Takes the mini world down again, for a table of cases that each populate it anew.
  void Depopulate() {
    for (int32_t id = 0; id <= MaxProvinceId; ++id)
      if (CProvince* p = GetProvince(id)) p->SetControllerRecord(nullptr);
    FreeTitleTable();
    DeleteCharacterList();
    for (CCountry* country : made) delete country;
    made.clear();
    CreateTitleTable();
    CreateCharacterList();
  }

  TempDir dir;
  CDate today{1, 0, 1066};
  CCountry *fran = nullptr, *norm = nullptr, *c107 = nullptr, *flan = nullptr, *rebe = nullptr, *none = nullptr;
  CCharacter *king = nullptr, *duke = nullptr, *count = nullptr, *flanders = nullptr, *rebel = nullptr,
             *courtier = nullptr, *child = nullptr;
};

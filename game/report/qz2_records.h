#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "report/qz2_tables.h"

// The running game condensed for the qz2 export: one record per qz2 province merging every province
// mapped onto it, one per qz2 country number merging every country mapped onto it, and the two orders
// that pick the headline countries and the centres of trade. The records are built from a plain copy
// of what the export reads of the world, so that nothing of the game changes while they are made.

// What the export reads of one land province of the game.
struct Qz2SourceProvince {
  int32_t id = 0;
  uint32_t owner = 0;  // country id; 0 for none
  int32_t culture = 0;
  int32_t religion = 0;
  std::bitset<44> improvements;
  std::bitset<150> advances;
  float levy[7] = {};  // the maximum levy by troop type
  float gold = 0;      // of the monthly income under the province's modifier
  float baseValue = 0;
  uint32_t homeTags[5] = {};
};

// What the export reads of one live country and its ruler.
struct Qz2SourceCountry {
  struct Claim {
    uint32_t title = 0;
    bool county = false;
  };
  uint32_t id = 0;
  uint32_t topLiege = 0;  // 0 when the walk finds none
  int32_t capital = 0;    // province id
  uint32_t government = 0;
  bool hasRuler = false;
  bool rulerHasLiege = false;
  float gold = 0;
  int32_t culture = 0;
  int32_t religion = 0;
  std::vector<Claim> claims;  // the ruler's claims that still resolve
};

struct Qz2SourceWorld {
  std::vector<Qz2SourceProvince> provinces;  // ascending id, ids 0..1003
  std::vector<Qz2SourceCountry> countries;   // ascending id, live countries only

  const Qz2SourceCountry* Country(uint32_t id) const;
};

// Reads the running game: every province 0..1003 with an owner and every live country.
Qz2SourceWorld GatherQz2World();

// Lists of the records are std::vector (the game's CList in the original format's writer).
struct Qz2ProvinceRecord {
  int32_t sourceCount = 0;
  std::vector<int32_t> ownerVotes;
  std::vector<int32_t> cultureVotes;
  std::vector<int32_t> religionVotes;
  int32_t culture = 0;
  int32_t religion = 0;
  float population = 0;
  float income = 0;
  float manpower = 0;
  int32_t fortressLevel = 0;
  bool bailiff = false;
  float tradeTech = 0;
  float infraTech = 0;
  float landTech = 0;
  float navalTech = 0;
  float aristocracy = 7;
  float centralization = 3;
  float innovative = 5;
  float mercantilism = 5;
  float offensive = 5;
  float landPolicy = 8;
  float quality = 2;
  float serfdom = 7;
  float infantry = 0;
  float cavalry = 0;
  float tradeWeight = 0;
};

struct Qz2CountryRecord {
  std::vector<int32_t> provinces;
  std::vector<int32_t> nationalProvinces;
  float stabilitySource = 0;
  float vassalPenalty = 0;
  float diplomatSource = 0;
  float treasury = 0;
  float weight = 0;
  float infantry = 0;
  float cavalry = 0;
  int32_t religion = 5;
  int32_t mainCulture = 0;
  std::vector<int32_t> cultures;
  bool hasCentreOfTrade = false;
  std::vector<int32_t> vassals;
};

struct Qz2Records {
  Qz2ProvinceRecord provinces[Qz2ProvinceCount];
  Qz2CountryRecord countries[Qz2TagCount];
  int32_t countryOrder[Qz2TagCount] = {};      // by weight, heaviest first
  int32_t provinceOrder[Qz2ProvinceCount] = {};  // by trade weight, heaviest first
};
// The records of the last export.
Qz2Records& Qz2ExportRecords();

// Resets the records and fills them from the world under the loaded conversion tables.
void BuildQz2Records(const Qz2SourceWorld& world, Qz2Records& records);

// Second minus first, truncated toward zero: weights less than 1 apart compare equal.
int CompareCountryWeight(const Qz2CountryRecord& first, const Qz2CountryRecord& second);
int CompareProvinceTradeWeight(const Qz2ProvinceRecord& first, const Qz2ProvinceRecord& second);

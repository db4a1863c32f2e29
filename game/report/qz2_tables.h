#pragma once

#include <cstdint>
#include <vector>

// What translates this game's world into the qz2 scenario format, which has its own country tags and
// its own province numbering: the fixed table of the format's 296 tags with their numbers, and five
// conversion arrays that every export reads afresh from db\qz2_country.csv, db\qz2_rev_country.csv,
// db\qz2_prov.csv and db\qz2_culture.csv.

inline constexpr int32_t Qz2TagCount = 296;          // also the qz2 country numbers 0..295
inline constexpr int32_t Qz2ProvinceCount = 1615;    // qz2 province ids 0..1614; 0 is never mapped
inline constexpr int32_t Qz2MapProvinceCount = 1004;  // this game's province ids 0..1003
inline constexpr int32_t Qz2CountryIdCount = 1423;   // this game's country ids 0..1422

// One entry of the tag table.
struct Qz2Tag {
  char tag[256];
  int32_t number;

  void Set(const char* text, int32_t value);
};

// The 296 entries in the format's fixed order; filled before main runs.
extern Qz2Tag Qz2TagTable[Qz2TagCount];
void InitQz2Tags();

// The number of the first entry whose tag equals the text without regard to case; 0 for none.
int32_t Qz2NumberOfTag(const char* tag);
// The tag of the first entry with the number; "MIN" for a number no entry has (0 and 200). GBR and FR2
// share ENG's and FRA's numbers and are never answered.
const char* Qz2TagOfNumber(int32_t number);

// The conversion arrays; 0 means no entry, except the religion, where 5 means none given.
extern int32_t Qz2NumberOfCountry[Qz2CountryIdCount];  // country id -> qz2 number
extern int32_t CountryOfQz2Number[Qz2TagCount];         // qz2 number -> representative country id
extern int32_t Qz2ProvinceOf[Qz2MapProvinceCount];      // province id -> qz2 province id
extern int32_t Qz2ProvinceCulture[Qz2ProvinceCount];    // qz2 province id -> default culture
extern int32_t Qz2ProvinceReligion[Qz2ProvinceCount];   // qz2 province id -> default religion

// Clears the five arrays and fills them from the four tables. A named country (ids 1000..1400) left
// without a qz2 number raises the critical-error box, one per country.
void LoadConversionTables();

// The land provinces the last load left without a qz2 province, ascending (water needs none).
const std::vector<int32_t>& Qz2UnmappedLandProvinces();

// The C library's decimal conversion (leading blanks, a sign, digits; 0 without digits), held within
// the 32-bit range instead of overflowing.
int32_t Qz2ParseNumber(const char* text);

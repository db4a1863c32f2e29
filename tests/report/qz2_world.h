#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

#include "core/culture.h"
#include "report/qz2_records.h"
#include "report/qz2_tables.h"
#include "report/scenario_export.h"

// A small world for the export, made by hand: conversion arrays set directly, countries and provinces
// with only what the export reads of them.
class Qz2World {
public:
  Qz2World() {
    std::fill(std::begin(Qz2NumberOfCountry), std::end(Qz2NumberOfCountry), 0);
    std::fill(std::begin(CountryOfQz2Number), std::end(CountryOfQz2Number), 0);
    std::fill(std::begin(Qz2ProvinceOf), std::end(Qz2ProvinceOf), 0);
    std::fill(std::begin(Qz2ProvinceCulture), std::end(Qz2ProvinceCulture), 0);
    std::fill(std::begin(Qz2ProvinceReligion), std::end(Qz2ProvinceReligion), int32_t(RELIGION_UNKNOWN));
  }

  // A live independent country with a ruler, mapped onto the number (and its representative when
  // representative is set).
  Qz2SourceCountry& Country(uint32_t id, int32_t number, bool representative = true, float gold = 0) {
    Qz2SourceCountry& country = world.countries.emplace_back();
    country.id = id;
    country.topLiege = id;
    country.hasRuler = true;
    country.gold = gold;
    Qz2NumberOfCountry[id] = number;
    if (representative) CountryOfQz2Number[number] = int32_t(id);
    std::sort(world.countries.begin(), world.countries.end(),
              [](const Qz2SourceCountry& a, const Qz2SourceCountry& b) { return a.id < b.id; });
    return *const_cast<Qz2SourceCountry*>(world.Country(id));
  }
  Qz2SourceCountry& Of(uint32_t id) { return *const_cast<Qz2SourceCountry*>(world.Country(id)); }
  // Makes the country a vassal whose realm is topped by the liege.
  void Vassal(uint32_t id, uint32_t topLiege) {
    Of(id).rulerHasLiege = true;
    Of(id).topLiege = topLiege;
  }

  // A land province of the owner mapped onto the qz2 province.
  Qz2SourceProvince& Province(int32_t id, uint32_t owner, int32_t qz2, int32_t culture = 16, int32_t religion = 0) {
    Qz2SourceProvince& province = world.provinces.emplace_back();
    province.id = id;
    province.owner = owner;
    province.culture = culture;
    province.religion = religion;
    Qz2ProvinceOf[id] = qz2;
    std::sort(world.provinces.begin(), world.provinces.end(),
              [](const Qz2SourceProvince& a, const Qz2SourceProvince& b) { return a.id < b.id; });
    for (Qz2SourceProvince& p : world.provinces)
      if (p.id == id) return p;
    return world.provinces.back();
  }

  Qz2Records& Build() {
    BuildQz2Records(world, *records);
    return *records;
  }
  std::string Write(const CDate& start = CDate(0, 0, 1419)) {
    Build();
    std::string text;
    WriteQz2Scenario(world, *records, start, [&](const char* bytes, size_t size) {
      text.append(bytes, size);
      return true;
    });
    return text;
  }

  Qz2SourceWorld world;
  std::unique_ptr<Qz2Records> records = std::make_unique<Qz2Records>();
};

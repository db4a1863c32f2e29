#pragma once

#include <cstdint>

#include "core/list.h"

class CCountry;
class CProvince;

// Areas, regions and climates: the provinces' places in the world, named in db\province.csv. Index 0
// ("-") of each table is none. Every look-up takes any index: one outside its table answers as
// index 0 would, or an empty list.

inline constexpr int32_t AreaCount = 122;
inline constexpr int32_t RegionCount = 17;
inline constexpr int32_t ClimateCount = 8;

// The index whose name equals the text, compared without regard to case; 0 when none does.
int32_t AreaIndexFromName(const char* name);
int32_t RegionIndexFromName(const char* name);
int32_t ClimateIndexFromName(const char* name);

const char* GetAreaName(int32_t area);
const char* GetRegionName(int32_t region);
// "AREA_" or "REGION_" and the name in capitals, except a few keys the language files spell their
// own way (region 0 is "REG").
const char* GetAreaKey(int32_t area);
const char* GetRegionKey(int32_t region);
// The key's text in the loaded language.
const char* GetAreaText(int32_t area);
const char* GetRegionText(int32_t region);

// The provinces of an area or region in the order the province table lists them, and the areas next
// to an area in the order they were found. Kept for the whole run.
const CList<CProvince*>& GetAreaProvinces(int32_t area);
const CList<CProvince*>& GetRegionProvinces(int32_t region);
const CList<CProvince*>& GetClimateProvinces(int32_t climate);  // nothing fills these
const CList<uint32_t>& GetAreaNeighbours(int32_t area);

// Appended by the province table reader as it reads each row; an index outside the table is ignored.
void AddProvinceToArea(int32_t area, CProvince* province);
void AddProvinceToRegion(int32_t region, CProvince* province);

// Empties every area's province and neighbour lists and every region's province list.
void ResetGeographyLists();
// For every land province 1..1003 with an area: each movement neighbour that is land of another area
// adds that area to this area's neighbour list, once. Reads the neighbour records the map loader left
// in the provinces.
void BuildAreaNeighbours();
// Some province of the area is controlled by the country.
bool AreaHasProvinceOf(int32_t area, const CCountry* country);

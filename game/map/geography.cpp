/*
 * Turns area, region and climate names into indices, and indices into names, text keys and
 * province lists. The name tables fix the numbering that everything else here shares: the keys are
 * derived from them once, and the lists are arrays with the same indices. The lists start empty;
 * provinces are appended to them first, and BuildAreaNeighbours then works out which areas touch
 * from the provinces' own neighbour records. Resetting has to come before a second filling,
 * because appending does not look for duplicates.
 */
#include "map/geography.h"

#include <array>

#include "core/text_database.h"
#include "core/text_helpers.h"
#include "map/province.h"
#include "map/terrain.h"

namespace {

// clang-format off
constexpr const char* kAreaNames[AreaCount] = {
    "-", "ad_dahna", "al_hijaz", "algiers", "alpes_martimes", "alpi_carniche", "alps", "anatolia",  // 0
    "appennino", "armenia", "atlantic", "atlas", "aulne", "axios", "baden", "baleares",  // 8
    "baltic", "bay_of_biscaye", "berbers", "bothnia", "bulgar", "canarias", "carpathians", "carthago",  // 16
    "caucasus", "coast_of_italy", "crimea", "crna_gora", "cyclades", "cyprus", "cyrenaica", "danube",  // 24
    "daugava", "delta", "depression", "dinara_planina", "dnepr", "dniester", "don", "donau",  // 32
    "duna", "dunarea", "dunav", "ebro", "eire", "elbe", "elburz", "extremadura",  // 40
    "fjords", "garonne", "haut_atlas", "hellespont", "iceland", "ionia", "jordan", "kama",  // 48
    "karakumy", "kazakhs", "khoper", "kuban", "kura", "kurdistan", "kuzey_anadolu", "la_mancha",  // 56
    "lake_area", "leyn", "livonia", "loire", "main", "maritsa", "marocco", "massif_central",  // 64
    "mediterranean", "mesopotamia", "nieder_rhein", "nile", "north_england", "norwegian_sea", "nubia", "oder",  // 72
    "oka", "papal_states", "peloponnes", "phoenicia", "pindhos_oros", "po", "polesye", "portugal_coast",  // 80
    "pyrenees", "qattara", "rhein", "rhone", "ribbaroja", "sahara", "salt_desert", "samara",  // 88
    "sardegna", "schelde", "scotland", "sea_of_adriatic", "seine", "sicilia", "sierra_nevada", "sinai",  // 96
    "south_england", "sredne_russka", "sura", "syrian_desert", "taurus", "tejo", "tripolitania", "urals",  // 104
    "ustyurt", "wales", "wesser", "vetluga", "white_sea", "wisla", "vltava", "volga",  // 112
    "volkhov", "zagros",  // 120
};
// clang-format on

constexpr const char* kRegionNames[RegionCount] = {
    "-",      "asia_minor",  "balkan",      "britain",      "eastern_europe", "france",       "germany",
    "italy",  "middle_east", "netherlands", "north_africa", "region_lake",    "region_river", "region_sea",
    "russia", "scandinavia", "spain",
};

constexpr const char* kClimateNames[ClimateCount] = {"-",     "Arctic",        "Subarctic",   "Temperate",
                                                     "Muddy", "Mediterranean", "Subtropical", "Tropical"};

// "AREA_" or "REGION_" and the name in capitals; the language files spell a few keys their own way.
template <int32_t N>
std::array<std::array<char, 40>, N> MakeKeys(const char* const (&names)[N], const char* prefix) {
  // Zero-filled fixed buffers of 40 characters, so a key needs no allocation and its address holds
  // as long as the array does.
  std::array<std::array<char, 40>, N> keys{};
  for (int32_t i = 0; i < N; ++i) {
    char* out = keys[i].data();
    // The minus 1 steps back onto the terminator after the prefix, so the name overwrites it:
    // after "AREA_" writing goes on at index 5.
    size_t at = CopyString(prefix, out, keys[i].size()) - 1;
    // Stops one short of the buffer's end to leave room for the terminator, so a longer key would
    // be cut at 39 characters. Only a to z are raised; underscores and the "-" of index 0 pass
    // through.
    for (const char* c = names[i]; *c && at + 1 < keys[i].size(); ++c)
      out[at++] = (*c >= 'a' && *c <= 'z') ? char(*c - 'a' + 'A') : *c;
    out[at] = '\0';
  }
  return keys;
}

// The member initialisers derive every key before the constructor body runs, so the special
// spellings replace derived ones. They are placed by number: 5 is alpi_carniche, 77 norwegian_sea
// and 107 syrian_desert among the areas, 5 france among the regions. Inserting a name earlier in a
// table means moving these numbers too. The trailing spaces belong to the keys.
struct Keys {
  std::array<std::array<char, 40>, AreaCount> areas = MakeKeys(kAreaNames, "AREA_");
  std::array<std::array<char, 40>, RegionCount> regions = MakeKeys(kRegionNames, "REGION_");
  Keys() {
    CopyString("AREA_ALPI_CARNICHE ", areas[5].data(), areas[5].size());
    CopyString("AREA_NORVEGIAN_SEA", areas[77].data(), areas[77].size());
    CopyString("AREA_SYRIAN DESERT", areas[107].data(), areas[107].size());
    CopyString("REG", regions[0].data(), regions[0].size());
    CopyString("REGION_FRANCE ", regions[5].data(), regions[5].size());
  }
};

// Built at the first call and kept until the program ends, so the pointers GetAreaKey and
// GetRegionKey return stay valid.
const Keys& GetKeys() {
  static const Keys keys;
  return keys;
}

struct Lists {
  CList<CProvince*> areaProvinces[AreaCount];
  CList<CProvince*> regionProvinces[RegionCount];
  CList<CProvince*> climateProvinces[ClimateCount];
  CList<uint32_t> areaNeighbours[AreaCount];
};

// The single set of lists that all the functions below read and change.
Lists& GetLists() {
  static Lists lists;
  return lists;
}

// Scans from the front, so the first match wins. The answer 0 stands both for "-" and for an
// unknown name; a caller cannot tell them apart.
template <int32_t N>
int32_t IndexFromName(const char* const (&names)[N], const char* name) {
  for (int32_t i = 0; i < N; ++i)
    if (CompareNoCase(name, names[i]) == 0) return i;
  return 0;
}

// Sends an index outside the table to entry 0: for the areas, -1 and 122 both become 0, while 121
// stays.
template <int32_t N>
constexpr int32_t Checked(int32_t index) {
  return index >= 0 && index < N ? index : 0;
}

template <class T, int32_t N>
const CList<T>& ListAt(CList<T> (&lists)[N], int32_t index) {
  // Static because a reference to it is returned; a local list would be gone by the time the
  // caller read it.
  static const CList<T> empty;
  return index >= 0 && index < N ? lists[index] : empty;
}

}  // namespace

int32_t AreaIndexFromName(const char* name) { return IndexFromName(kAreaNames, name); }
int32_t RegionIndexFromName(const char* name) { return IndexFromName(kRegionNames, name); }
int32_t ClimateIndexFromName(const char* name) { return IndexFromName(kClimateNames, name); }

const char* GetAreaName(int32_t area) { return kAreaNames[Checked<AreaCount>(area)]; }
const char* GetRegionName(int32_t region) { return kRegionNames[Checked<RegionCount>(region)]; }
const char* GetAreaKey(int32_t area) { return GetKeys().areas[Checked<AreaCount>(area)].data(); }
const char* GetRegionKey(int32_t region) { return GetKeys().regions[Checked<RegionCount>(region)].data(); }
const char* GetAreaText(int32_t area) { return TextDatabase().GetText(GetAreaKey(area)); }
const char* GetRegionText(int32_t region) { return TextDatabase().GetText(GetRegionKey(region)); }

const CList<CProvince*>& GetAreaProvinces(int32_t area) { return ListAt(GetLists().areaProvinces, area); }
const CList<CProvince*>& GetRegionProvinces(int32_t region) { return ListAt(GetLists().regionProvinces, region); }
const CList<CProvince*>& GetClimateProvinces(int32_t climate) { return ListAt(GetLists().climateProvinces, climate); }
const CList<uint32_t>& GetAreaNeighbours(int32_t area) { return ListAt(GetLists().areaNeighbours, area); }

// Appends without checking for the province, so adding it twice lists it twice.
void AddProvinceToArea(int32_t area, CProvince* province) {
  if (area >= 0 && area < AreaCount) GetLists().areaProvinces[area].AddTail(province);
}

void AddProvinceToRegion(int32_t region, CProvince* province) {
  if (region >= 0 && region < RegionCount) GetLists().regionProvinces[region].AddTail(province);
}

// Empties the lists but keeps the list objects, so references handed out earlier remain usable and
// simply show no entries. The climate lists are not touched.
void ResetGeographyLists() {
  Lists& lists = GetLists();
  for (auto& list : lists.areaProvinces) list.RemoveAll();
  for (auto& list : lists.areaNeighbours) list.RemoveAll();
  for (auto& list : lists.regionProvinces) list.RemoveAll();
}

// Works from one side at a time: a province adds its neighbour's area to its own area's list, and
// the reverse entry comes only when the other province's records name this one. Areas and terrain
// must therefore be set for all provinces before the call.
void BuildAreaNeighbours() {
  Lists& lists = GetLists();
  for (int32_t id = 1; id <= MaxProvinceId; ++id) {
    const CProvince* province = GetProvince(id);
    if (!province) return;  // no province array
    const int32_t area = province->GetArea();
    // Water provinces and those without an area contribute nothing of their own.
    if (IsWaterTerrain(province->GetTerrain()) || area <= 0 || area >= AreaCount) continue;
    for (int32_t i = 0; i < province->GetMovementNeighbourCount(); ++i) {
      const CProvince* neighbour = GetProvince(int32_t(province->GetNeighbourRecord(i).neighbour));
      if (!neighbour || IsWaterTerrain(neighbour->GetTerrain())) continue;
      const int32_t other = neighbour->GetArea();
      // Neighbours within the same area are no border. Area 0 passes this test, so a land
      // neighbour without an area is entered as 0.
      if (other == area || other < 0 || other >= AreaCount) continue;
      // Many province pairs can share one border between areas; the look-up keeps each area to one
      // entry, even if the build is run again.
      if (!lists.areaNeighbours[area].Contains(uint32_t(other))) lists.areaNeighbours[area].AddTail(uint32_t(other));
    }
  }
}

// Compares controllers by pointer and stops at the first match. An area outside the table has an
// empty list and so answers false.
bool AreaHasProvinceOf(int32_t area, const CCountry* country) {
  const CList<CProvince*>& provinces = GetAreaProvinces(area);
  for (auto node = provinces.GetHeadNode(); node; node = node->next)
    if (node->element->GetController() == country) return true;
  return false;
}

#include "map/province.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "map/geography.h"
#include "map/map_hooks.h"
#include "map/port.h"
#include "map/province_flags.h"
#include "map/province_pictures.h"
#include "military/unit_list.h"

namespace {

// Copies a record's coastal flag into the table IsCoastalProvince reads.
void NoteCoastal(const CProvince* p, uint8_t coastal);

}  // namespace

CProvince::CProvince() {
  Reset();
  terrain_ = TERRAIN_OCEAN;
  controller_ = nullptr;
  siegeProgress_ = 0;
  attacked_ = 0;
  units_ = std::make_unique<CUnitList>();
  besieger_ = NullObjectId;
  privileges_ = CFourEstates(0.5f, 0.5f, 0.5f, 0.5f);
  privileges_.Normalise();
  loyalty_ = CFourEstates(1, 1, 1, 1);
  improvements_ = std::make_unique<CImprovementSet>();
  effects_ = std::make_unique<CEffectSet>();
  underConstruction_ = ImprovementTypeCount;
  baseValue_ = 10.0f;
}

CProvince::~CProvince() = default;

void CProvince::Reset() {
  siegeProgress_ = 0;
  attacked_ = 0;
  privileges_ = CFourEstates(0.25f, 0.25f, 0.25f, 0.25f);
  privileges_.Normalise();
  loyalty_ = CFourEstates(1, 1, 1, 1);
  baseValue_ = 10.0f;
  level_ = 0;
  revoltRisk_ = 0;
  fortification_ = 0;
  secondFortification_ = 0;
  underConstruction_ = ImprovementTypeCount;
  // The sites of the game before would stand in the next one.
  while (!constructionSites_.IsEmpty() && constructionSites_.Remove(constructionSites_.begin()->get())) {
  }
  shadeLevel_ = 15;
  buildingPositionCount_ = 0;
  riverCrossing_ = 0;
  coastal_ = 0;
  NoteCoastal(this, coastal_);
  shore_ = 0;
  controller_ = nullptr;
  SetPort(nullptr);
  // The province owns the battles fought in it: those still running when the game ends go with it.
  if (combats_)
    for (auto it = combats_->Begin(); !it.IsEnd(); it.PostIncrement())
      if (MapHooks().deleteCombat) MapHooks().deleteCombat(it.GetElement());
  combats_.reset();
  extraLinkCount_ = 0;
  exposure_ = 0;
  pathState_ = {};
  drawnMark_ = 0;
  armsKey_[0] = armsKey_[1] = 0;
}

CIdentifiedObject* CProvince::GetBesieger() const { return ResolveObjectId(besieger_); }

// A handle that names no live division answers null and stays as it is: what a save writes never depends
// on who asked.
CDynamicObject* CProvince::GetDivision() { return FindDynamicObject(division_); }

bool CProvince::IsIsland() const {
  if (IsWaterTerrain(terrain_)) return false;
  for (int32_t i = 0; i < movementNeighbourCount_; ++i) {
    const CProvince* neighbour = GetProvince(int32_t(neighbours_[i].neighbour));
    if (neighbour && !IsWaterTerrain(neighbour->terrain_)) return false;
  }
  return true;
}

const CFourEstates& CProvince::GetLoyalty() {
  loyalty_.Clamp();
  return loyalty_;
}

const CFourEstates& CProvince::GetPrivileges() {
  privileges_.Clamp();
  privileges_.Normalise();
  return privileges_;
}

void CProvince::SetPort(std::unique_ptr<CPort> port) {
  port_ = std::move(port);
  if (port_) port_->SetSeaProvince(uint32_t(portSeaZone_));
}

void CProvince::SetNeighbourCount(int32_t count, int32_t movementCount) {
  if (count < 0) count = 0;
  neighbourCount_ = count;
  movementNeighbourCount_ = movementCount < 0 ? 0 : movementCount > count ? count : movementCount;
  neighbours_ = count > 0 ? std::make_unique<CAdjacency[]>(size_t(count)) : nullptr;
  ++g_adjacencyEpoch;
}

void CProvince::SetAdjacency(int32_t index, const CAdjacency& record) {
  if (index < 0 || index >= neighbourCount_) return;
  neighbours_[index] = record;
  ++g_adjacencyEpoch;
  if (const CProvince* neighbour = GetProvince(int32_t(record.neighbour))) {
    const bool land = !IsWaterTerrain(terrain_);
    const bool neighbourLand = !IsWaterTerrain(neighbour->terrain_);
    if (land && neighbour->terrain_ == TERRAIN_OCEAN) {
      coastal_ = 1;
      NoteCoastal(this, coastal_);
    }
    if ((terrain_ == TERRAIN_OCEAN || terrain_ == TERRAIN_SEA) && neighbourLand) shore_ = 1;
  }
  if (record.acrossRiver == 1) riverCrossing_ = 1;
}

namespace {

struct ProvinceArray {
  std::unique_ptr<CProvince[]> records;
  CIdentifiedObject* handles[ProvinceRecordCount] = {};
  // Each record's siege position side by side, for the distance asked between many pairs of provinces.
  CPoint siegePositions[ProvinceRecordCount] = {};
  // Each record's first two home tags side by side, for the search of a title's de jure land.
  uint32_t homeTags[ProvinceRecordCount][2] = {};
  // The same as (tag, province id) pairs in order of tag and then of id, each province once a tag:
  // the search reads one tag's run. Built at the first search after the table above changed; every
  // writer of the table (SetHomeTag, CreateProvinceArray) marks it stale.
  std::vector<std::pair<uint32_t, int32_t>> byHomeTag;
  bool byHomeTagStale = true;
  // Each record's coastal flag side by side, for the realms' daily question whether they hold a coast.
  // Made with the records rather than held in place: a table in place moved every static after it, and
  // the characters' day came out measurably slower with them so placed.
  std::unique_ptr<uint8_t[]> coastal;
};

ProvinceArray g_provinces;

}  // namespace

CProvince* GetProvince(int32_t id) {
  if (!g_provinces.records || id < 0 || id >= ProvinceRecordCount) return nullptr;
  return &g_provinces.records[id];
}

const CPoint* SiegePositionOf(int32_t id) {
  if (!g_provinces.records || id < 0 || id >= ProvinceRecordCount) return nullptr;
  return &g_provinces.siegePositions[id];
}

void CProvince::SetSiegePosition(const CPoint& at) {
  siege_ = at;
  if (g_provinces.records && this >= &g_provinces.records[0] && this < &g_provinces.records[ProvinceRecordCount])
    g_provinces.siegePositions[this - &g_provinces.records[0]] = at;
}

bool IsCoastalProvince(int32_t id) {
  return g_provinces.records && id >= 0 && id < ProvinceRecordCount && g_provinces.coastal[id] != 0;
}

namespace {

void NoteCoastal(const CProvince* p, uint8_t coastal) {
  if (g_provinces.records && p >= &g_provinces.records[0] && p < &g_provinces.records[ProvinceRecordCount])
    g_provinces.coastal[p - &g_provinces.records[0]] = coastal;
}

}  // namespace

void CProvince::SetHomeTag(int32_t index, uint32_t tag) {
  if (index < 0 || index >= HomeTagCount) return;
  homeTags_[index] = tag;
  if (index < 2 && g_provinces.records && this >= &g_provinces.records[0] &&
      this < &g_provinces.records[ProvinceRecordCount]) {
    g_provinces.homeTags[this - &g_provinces.records[0]][index] = tag;
    g_provinces.byHomeTagStale = true;
  }
}

std::vector<CProvince*> ProvincesWithHomeTag(uint32_t tag) {
  std::vector<CProvince*> found;
  ProvincesWithHomeTag(tag, found);
  return found;
}

void ProvincesWithHomeTag(uint32_t tag, std::vector<CProvince*>& found) {
  found.clear();
  if (!g_provinces.records) return;
  std::vector<std::pair<uint32_t, int32_t>>& index = g_provinces.byHomeTag;
  if (g_provinces.byHomeTagStale) {
    index.clear();
    for (int32_t id = 0; id <= MaxProvinceId && id < ProvinceRecordCount; ++id) {
      const uint32_t(&tags)[2] = g_provinces.homeTags[id];
      index.emplace_back(tags[0], id);
      if (tags[1] != tags[0]) index.emplace_back(tags[1], id);
    }
    std::sort(index.begin(), index.end());
    g_provinces.byHomeTagStale = false;
  }
  auto at = std::lower_bound(index.begin(), index.end(), std::pair<uint32_t, int32_t>(tag, INT32_MIN));
  for (; at != index.end() && at->first == tag; ++at) found.push_back(&g_provinces.records[at->second]);
}

void CreateProvinceArray() {
  if (g_provinces.records) return;
  std::fill(std::begin(g_provinces.siegePositions), std::end(g_provinces.siegePositions), CPoint());
  for (auto& tags : g_provinces.homeTags) tags[0] = tags[1] = 0;
  g_provinces.byHomeTagStale = true;
  g_provinces.coastal = std::make_unique<uint8_t[]>(ProvinceRecordCount);
  g_provinces.records = std::make_unique<CProvince[]>(ProvinceRecordCount);
  for (int32_t id = 0; id < ProvinceRecordCount; ++id) g_provinces.handles[id] = &g_provinces.records[id];
  ProvinceFaithChanged();
  ObjectTables().provinces = g_provinces.handles;
  ObjectTables().provinceCount = ProvinceRecordCount;
}

void FreeProvinceArray() {
  ResetGeographyLists();  // they point into the array
  ObjectTables().provinces = nullptr;
  ObjectTables().provinceCount = 0;
  g_provinces.records.reset();
  g_provinces.coastal.reset();
  ProvinceFaithChanged();
}

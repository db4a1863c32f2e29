/*
 * Times two things that units do in bulk: taking a day event and working out their attrition. Both
 * benches build the same world first, outside the timed loop, and then walk its units through
 * plain pointers. The world loads the game's global tables, fills the country slots and provinces,
 * and takes all of it down again in its destructor, so only one such world may exist at a time.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/keyword_table.h"
#include "core/registry.h"
#include "core/text_database.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "events/event_catalogue.h"
#include "events/value_event.h"
#include "map/advance.h"
#include "map/map_loading.h"
#include "map/province.h"
#include "map/province_effect.h"
#include "map/terrain.h"
#include "military/division.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "world_tables.h"

namespace {

constexpr int UnitCount = 1000;

// The sample world's map with 1,000 armies of two divisions each on its land, owned by four countries
// of which two are at war, each province held by one of them.
class ArmiesOnTheMap {
public:
  // The order matters: tables first, then empty registries, then countries, then the provinces
  // they control, and last the units, which need both an owner and a place.
  ArmiesOnTheMap() {
    TextDatabase().Load(0);
    BuildKeywordDictionary();
    LoadTerrainTable();
    LoadCountryTags();
    LoadMapTables();
    LoadProvinceEffects();
    LoadAdvances();
    FillModifierSlots();
    FillUnitListSlots();
    ResetIdRegistries(NullObjectId, 0);
    for (uint32_t i = 0; i < 4; ++i) {
      auto country = std::make_unique<CCountry>();
      country->SetId(CObjectId(ObjectKind::Country, 1270 + i));
      country->budget[4] = 0.75f;
      // The global slot gets a plain pointer; countries_ keeps the ownership.
      Countries.Set(1270 + i, country.get());
      countries_.push_back(std::move(country));
    }
    // War is marked on both sides, each indexed by the other's tag.
    countries_[0]->atWarWith[1271] = countries_[1]->atWarWith[1270] = 1;
    std::vector<CProvince*> land;
    for (int32_t id = 1; id <= MaxProvinceId; ++id) {
      CProvince* p = GetProvince(id);
      if (IsWaterTerrain(p->GetTerrain())) continue;
      // Control goes round by id: province 6 falls to the third country, 6 % 4 = 2.
      p->SetControllerRecord(countries_[size_t(id) % countries_.size()].get());
      // Steps of 7 from the province's id, wrapped at AdvanceCount, give neighbouring provinces
      // different advances.
      for (int32_t a = 0; a < 20; ++a) p->GetAdvances().Add((id + a * 7) % AdvanceCount);
      land.push_back(p);
    }
    for (int i = 0; i < UnitCount; ++i) {
      CCountry* owner = countries_[size_t(i) % countries_.size()].get();
      auto unit = std::make_unique<CUnit>(owner);
      unit->RegisterNew();
      for (float men : {800.0f + float(i % 50), 300.0f}) {
        auto d = std::make_unique<CDivision>();
        d->RegisterNew();
        CMilitaryComposition strength;
        strength.AddToType(TroopMilitia, men);
        // A quarter as many again: unit 0 has 800 + 200 and 300 + 75, in all 1,375 men.
        strength.AddToType(TroopHeavyInfantry, men * 0.25f);
        d->SetStrength(strength);
        d->owner = owner;
        d->unit = unit.get();
        unit->AddDivision(std::move(d));
      }
      // Units 0, 1 and 2 stand on land entries 0, 7 and 14, wrapping round at the end of the list.
      CProvince* p = land[size_t(i * 7) % land.size()];
      unit->SetLocation(p->GetId());
      p->AddUnit(unit.get());
      // The pointer is noted before the move below hands the unit to its owner and empties the
      // local one.
      units_.push_back(unit.get());
      owner->AddUnit(std::move(unit));
    }
  }
  ~ArmiesOnTheMap() {
    // Units leave their provinces while they still exist; the slots are then emptied before
    // clear() frees the countries. Registries and tables go last.
    for (CUnit* unit : units_) GetProvince(int32_t(unit->GetLocationId()))->RemoveUnit(unit);
    for (auto& country : countries_) Countries.Set(country->GetCountryId(), nullptr);
    countries_.clear();
    DestroyIdRegistries();
    FreeAdvanceGroups();
    UnloadProvinceEffects();
    FreeMapTables();
  }

  const std::vector<CUnit*>& Units() const { return units_; }

private:
  // Declared first, so it is in place before the constructor loads anything and goes only after
  // the destructor's body has run.
  WorldTablesFolder folder_;
  std::vector<std::unique_ptr<CCountry>> countries_;
  std::vector<CUnit*> units_;
};

}  // namespace

// A day as 1,000 units take it; goal: under 0.2 ms.
static void BM_UnitsTimerDay(benchmark::State& state) {
  ArmiesOnTheMap world;
  // One event object serves every unit and iteration.
  CValueEvent day(_CQZEVT_TIMER_DAY_, NullObjectId);
  for (auto _ : state) {
    for (CUnit* unit : world.Units()) benchmark::DoNotOptimize(unit->HandleEvent(day));
  }
}
BENCHMARK(BM_UnitsTimerDay)->Unit(benchmark::kMicrosecond);

// The monthly attrition rate of 1,000 units where they stand; goal: under 1 ms.
static void BM_UnitsAttrition(benchmark::State& state) {
  ArmiesOnTheMap world;
  for (auto _ : state) {
    float total = 0;
    for (CUnit* unit : world.Units()) total += unit->GetAttrition(unit->GetLocation());
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_UnitsAttrition)->Unit(benchmark::kMicrosecond);

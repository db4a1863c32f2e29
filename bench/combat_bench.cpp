/*
 * Times one day of fighting across a thousand land battles. The constructor sets up registries,
 * provinces, characters, troop values and two countries, then gives each battle two fresh armies;
 * FightDay takes every battle through one day, and the benchmark throws away the posted events
 * between passes. Registries, provinces, countries and troop values are shared by the whole
 * process, so only one such set can live at a time, and the destructor undoes it.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "character/character.h"
#include "core/registry.h"
#include "country/country.h"
#include "events/create_division_event.h"
#include "events/event_hooks.h"
#include "events/scheduler.h"
#include "map/province.h"
#include "military/combat.h"
#include "military/combat_side.h"
#include "military/combat_stats.h"
#include "military/division.h"
#include "military/land_combat.h"
#include "military/unit.h"
#include "platform/random.h"

namespace {

constexpr int kBattles = 1000;

// A thousand battles in the FRONT phase between two armies of the sample's size: three divisions, about
// 3,000 men a side. The day's losses are posted but never applied, so every day is fought the same.
class RunningBattles {
public:
  RunningBattles() {
    ResetIdRegistries(NullObjectId, 0);
    CreateProvinceArray();
    CreateCharacterList();
    // Has to exist before the first army, whose divisions name it as leader.
    CreateAnonymousSoldier();
    // One entry per troop type: the loop reads TroopTypeCount of them, so a new type needs a value
    // in each list.
    const int32_t attack[] = {8, 4, 4, 4, 5, 4, 2}, defence[] = {8, 4, 3, 5, 6, 2, 2};
    const int32_t size[] = {250, 250, 250, 500, 500, 500, 1000}, shock[] = {12, 6, 4, 4, 8, 2, 2};
    const int32_t morale[] = {4, 3, 3, 3, 3, 2, 1};
    for (int32_t t = 0; t < TroopTypeCount; ++t) {
      CombatStats().attack.Set(t, attack[t]);
      CombatStats().defence.Set(t, defence[t]);
      CombatStats().size.Set(t, size[t]);
      CombatStats().shock.Set(t, shock[t]);
      CombatStats().morale.Set(t, morale[t]);
    }
    for (uint32_t id : {1271u, 1395u}) {
      auto country = std::make_unique<CCountry>();
      country->SetId(CObjectId(ObjectKind::Country, id));
      Countries.Set(id, country.get());
      countries_.push_back(std::move(country));
    }
    GameRandom().Seed(1066);
    for (int i = 0; i < kBattles; ++i) {
      auto combat = std::make_unique<CLandCombat>(GetProvince(495), CObjectId(ObjectKind::RunTimeBase, 100000 + i));
      combat->AddUnit(Army(countries_[0].get()), true);
      combat->AddUnit(Army(countries_[1].get()), false);
      combat->SetPhase(PhaseFront, 1);
      combats_.push_back(std::move(combat));
    }
  }
  ~RunningBattles() {
    GetScheduler().Clear();
    // Ended while their units still live, since the battles were given plain pointers to them; the
    // units in turn go before the countries they point to as owner.
    for (auto& combat : combats_) combat->End();
    combats_.clear();
    units_.clear();
    for (uint32_t id : {1271u, 1395u}) Countries.Set(id, nullptr);
    countries_.clear();
    DeleteCharacterList();
    FreeProvinceArray();
    DestroyIdRegistries();
    CombatStats() = CCombatStats();
  }

  // One battle day of every battle, the phase held at FRONT.
  void FightDay() {
    for (auto& combat : combats_) {
      // Set again each day, so that a battle that moved on to another phase does not change the
      // work measured.
      combat->SetPhase(PhaseFront, 1);
      combat->FightDay();
    }
  }

private:
  CUnit* Army(CCountry* owner) {
    auto unit = std::make_unique<CUnit>(owner);
    unit->RegisterNew();
    // The rows hold 1,000, 1,000 and 900 men, 2,900 in the army.
    const float men[3][TroopTypeCount] = {
        {100, 150, 0, 300, 250, 200, 0}, {0, 0, 100, 300, 200, 200, 200}, {0, 100, 0, 200, 200, 100, 300}};
    for (const auto& row : men) {
      CCreateDivisionPayload payload{};
      for (int32_t t = 0; t < TroopTypeCount; ++t) payload.strength[t] = row[t];
      payload.leader = AnonymousSoldierId;
      payload.culture = 3;
      auto division = std::make_unique<CDivision>();
      division->RegisterNew();
      division->InitFromPayload(payload);
      division->owner = owner;
      division->unit = unit.get();
      unit->AddDivision(std::move(division));
    }
    units_.push_back(std::move(unit));
    // Stays valid as units_ grows: the vector moves its unique_ptrs, not the units.
    return units_.back().get();
  }

  std::vector<std::unique_ptr<CCountry>> countries_;
  std::vector<std::unique_ptr<CUnit>> units_;
  std::vector<std::unique_ptr<CCombat>> combats_;
};

}  // namespace

// One battle day of 1,000 running battles; goal: under 50 ms on the 8-core machine.
static void BM_CombatDay(benchmark::State& state) {
  RunningBattles battles;
  for (auto _ : state) {
    battles.FightDay();
    state.PauseTiming();
    // Untimed; without it the events would pile up from pass to pass.
    GetScheduler().Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CombatDay)->Unit(benchmark::kMillisecond);

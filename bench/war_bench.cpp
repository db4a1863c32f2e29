/*
 * Times the score of one long war. The setup loads the province and title tables, makes two realms
 * with their rulers, shares out the land and fills the war with battles; only GetScore is inside
 * the timed loop. Realms, rulers and war refer to each other through global slots and lists, so
 * the teardown runs from the war outwards to the tables.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "character/character.h"
#include "character/character_record_world.h"
#include "character/title.h"
#include "core/registry.h"
#include "core/text_database.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "map/modifier.h"
#include "map/province.h"
#include "map/province_table.h"
#include "map/terrain.h"
#include "military/battle_result.h"
#include "military/war.h"
#include "military/war_list.h"
#include "world_tables.h"

// The score of a war with 500 battles between two realms of 60 controlled provinces each, half of
// them the enemy's; goal: under 20 us.
static void BM_WarScore(benchmark::State& state) {
  WorldTablesFolder folder;
  TextDatabase().Load(0);
  LoadTerrainTable();
  LoadCountryTags();
  CreateProvinceArray();
  OpenProvinceTable();
  ReadProvinceRows();
  FillModifierSlots();
  FillWarSlots();
  ResetIdRegistries(NullObjectId, 0);
  InstallCharacterWorld(std::make_unique<CCharacterRecordWorld>());
  CreateTitleTable();
  CreateCharacterList();
  {
    std::vector<uint32_t> land;
    // Takes the 60 lowest ids that are not water.
    for (int32_t id = 1; id <= MaxProvinceId && land.size() < 60; ++id)
      if (!IsWaterTerrain(GetProvince(id)->GetTerrain())) land.push_back(uint32_t(id));
    CCountry attackerRealm, defenderRealm;
    CCharacter* rulers[2] = {};
    CCountry* realms[2] = {&attackerRealm, &defenderRealm};
    const uint32_t ids[2] = {1278, 1080};
    for (int side = 0; side < 2; ++side) {
      realms[side]->SetId(CObjectId(ObjectKind::Country, ids[side]));
      // The slot points at a local object, so it must be emptied before the scope ends.
      Countries.Set(ids[side], realms[side]);
      rulers[side] = new CCharacter;
      rulers[side]->Register(CObjectId(ObjectKind::Character, 1 + side));
      rulers[side]->SetCountryIndex(ids[side]);
      AllCharacters()->Add(rulers[side]);
      realms[side]->SetRulerRecord(rulers[side]);
    }
    for (size_t i = 0; i < land.size(); ++i) {
      // Titles alternate between the rulers while both realms list all 60 provinces as controlled,
      // so 30 in each list are held by the other ruler.
      CTitle::Get(land[i])->SetHolder(rulers[i % 2]);
      for (CCountry* realm : realms) realm->controlledProvinces.AddTail(land[i]);
    }
    for (uint32_t id : land) GetProvince(int32_t(id))->RebuildModifier();

    auto war = std::make_unique<CWar>(rulers[0]->GetId(), rulers[1]->GetId());
    war->RegisterNew();
    // The same 2,100 men for either side in every battle.
    CMilitaryComposition losses(100, 200, 50, 300, 250, 400, 800);
    // Battles go round the provinces: 500 over 60 gives the first 20 nine each and the others
    // eight. The i % 2 flag splits them evenly, and i % 3 == 0 marks 167.
    for (int i = 0; i < 500; ++i)
      war->AddBattleResult(new CBattleResult(uint32_t(land[size_t(i) % land.size()]), {}, {}, losses, losses,
                                             uint8_t(i % 2), uint8_t(i % 3 == 0), 1, 1));
    // Taken before the move, which leaves war empty; the pointer is good until DestroyAll.
    CWar* scored = war.get();
    GetWarList().Add(std::move(war));
    for (auto _ : state) benchmark::DoNotOptimize(scored->GetScore());
    // The war goes first, while its realms and rulers still exist.
    GetWarList().DestroyAll();
    for (uint32_t id : ids) Countries.Set(id, nullptr);
  }
  FreeTitleTable();
  DeleteCharacterList();
  InstallCharacterWorld(nullptr);
  CloseProvinceTable();
  FreeProvinceArray();
  DestroyIdRegistries();
}
BENCHMARK(BM_WarScore)->Unit(benchmark::kMicrosecond);

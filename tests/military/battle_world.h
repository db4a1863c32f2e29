#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "app/shell_hooks.h"
#include "character/character.h"
#include "core/registry.h"
#include "core/table_reader.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "events/combat_event.h"
#include "events/create_division_event.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/event_router.h"
#include "events/posting.h"
#include "events/scheduler.h"
#include "events/unit_move_add_dest_event.h"
#include "map/map_hooks.h"
#include "map/province.h"
#include "military/combat.h"
#include "military/combat_hooks.h"
#include "military/combat_side.h"
#include "military/combat_stats.h"
#include "military/division.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "platform/random.h"
#include "support/country_world.h"
#include "support/temp_dir.h"

// A country that records what a battle asks of it: the units it is told to delete and the divisions
// it kills (taken out of their unit at once, as the realm does).
class BattleCountry : public CCountry {
public:
  int DeleteUnit(const CObjectId& unit) override {
    deletedUnits.push_back(unit);
    if (auto* u = dynamic_cast<CUnit*>(FindDynamicObject(unit))) u->MarkDeleted();
    return 0;
  }
  int OnKillDivision(CQZEvent& event) override {
    CObjectId id;
    std::memcpy(&id, event.GetPayload() + 20, sizeof id);
    killedDivisions.push_back(id);
    if (auto* d = dynamic_cast<CDivision*>(FindDynamicObject(id)); d && d->unit) d->unit->RemoveDivision(d);
    return 3;
  }

  std::vector<CObjectId> deletedUnits;
  std::vector<CObjectId> killedDivisions;
};

// Countries, units and battles in province 495 of a fresh map, one game day at a time. The combat
// values are the sample file's.
class BattleWorld : public CountryWorld {
protected:
  static constexpr uint32_t BattleProvince = 495;

  BattleWorld() {
    // The battle's province and its two neighbours across the straits and the land, without home tags.
    dir.Write("db/country.csv", "tag;colour;culture;top;bottom;x\r\nEND;x\r\n");
    LoadCountryTags();
    dir.Write(
        "db/province.csv",
        "id;name;label;region;area;port;terrain;climate;culture;value;tag1;tag2;tag3;tag4;tag5;town x;town y;siege "
        "x;siege y;port x;port y;works x;works y;building1 x;building1 y;building1 kind;building2 x;building2 "
        "y;building2 kind;building3 x;building3 y;building3 kind;building4 x;building4 y;building4 kind\r\n"
        "495;PROV495;Adrianople;balkan;maritsa;0;plains;Mediterranean;greek;3.0;;;;;;5303;3166;0;0;0;0;0;0;0;0;0;0;0;0;"
        "0;0;0;0;0;0\r\n"
        "496;PROV496;Constantinople;balkan;maritsa;0;plains;Mediterranean;greek;8.0;;;;;;5319;2907;0;0;0;0;0;0;5349;"
        "2932;1;5289;2932;1;0;0;0;0;0;0\r\n"
        "744;PROV744;Kyzikos;asia_minor;anatolia;0;hills;Subtropical;turkish;2.0;;;;;;5588;3175;0;0;0;0;0;0;0;0;0;0;0;"
        "0;0;0;0;0;0;0\r\n");
    CreateProvinceArray();
    {
      CTableReader reader("db\\province.csv");
      reader.SkipLines(1);
      for (int32_t id : {495, 496, 744}) GetProvince(id)->ReadCsvRow(reader, id);
    }
    FillCombatSlots();
    CombatStats() = SampleStats();
    soldier = CreateAnonymousSoldier();
    SetToday(CDate(1, 3, 1066));
    byza = Make<BattleCountry>(1271);
    selj = Make<BattleCountry>(1395);
    byza->atWarWith[1395] = 1;
    selj->atWarWith[1271] = 1;
    GameRandom().Seed(12345);
    router = std::make_unique<CEventRouter>();
  }
  ~BattleWorld() override {
    router.reset();
    GetScheduler().Clear();
    for (const CObjectId& id : combats)
      if (CCombat::Find(id)) GetProvince(int32_t(BattleProvince))->EndCombat(id);
    units.clear();
    GetScheduler().Clear();
    CombatStats() = CCombatStats();
    CombatHooks() = CCombatHooks();
    MapHooks() = CMapHooks();
    ShellHooks().loadCombatStats = nullptr;
    FreeProvinceArray();
  }

  static CCombatStats SampleStats() {
    CCombatStats s;
    const int attack[] = {8, 4, 4, 4, 5, 4, 2}, defence[] = {8, 4, 3, 5, 6, 2, 2};
    const int size[] = {250, 250, 250, 500, 500, 500, 1000}, upkeep[] = {30, 15, 15, 8, 10, 6, 3};
    const int shock[] = {12, 6, 4, 4, 8, 2, 2}, morale[] = {4, 3, 3, 3, 3, 2, 1};
    for (int32_t t = 0; t < TroopTypeCount; ++t) {
      s.attack.Set(t, attack[t]);
      s.defence.Set(t, defence[t]);
      s.size.Set(t, size[t]);
      s.upkeep.Set(t, upkeep[t]);
      s.shock.Set(t, shock[t]);
      s.morale.Set(t, morale[t]);
    }
    return s;
  }

  void SetToday(const CDate& date) {
    today = date;
    EventHooks().today = [this] { return today; };
  }
  // The next game day: every event due by then runs.
  void NextDay() {
    today.AddDays(1);
    GetScheduler().Drain();
  }

  // A registered division of men by troop type, raised as the realm raises them (its morale capacity
  // from its men), led by the anonymous soldier.
  CDivision* Division(CUnit* unit, const CMilitaryComposition& men, uint32_t culture = 3) {
    CCreateDivisionPayload payload{};
    for (int32_t t = 0; t < TroopTypeCount; ++t) payload.strength[t] = men.GetValue(t);
    payload.leader = AnonymousSoldierId;
    payload.culture = culture;
    auto d = std::make_unique<CDivision>();
    d->RegisterNew();
    d->InitFromPayload(payload);
    d->owner = unit->GetOwner();
    d->unit = unit;
    CDivision* raw = d.get();
    unit->AddDivision(std::move(d));
    return raw;
  }
  static CMilitaryComposition Men(int32_t type, int32_t n) {
    CMilitaryComposition c;
    c.Set(type, n);
    return c;
  }
  CUnit* Unit(CCountry* owner) {
    auto unit = std::make_unique<CUnit>(owner);
    unit->RegisterNew();
    units.push_back(std::move(unit));
    return units.back().get();
  }
  CUnit* Unit(CCountry* owner, int32_t type, int32_t men) {
    CUnit* unit = Unit(owner);
    Division(unit, Men(type, men));
    return unit;
  }

  // COMBAT_CREATE to the province, as the movement receiver runs it, under a new run-time handle.
  CCombat* NewCombat() {
    CObjectId id;
    NewDynamicId(id);
    ExecuteEventNow(std::make_unique<CCombatEvent>(_CQZEVT_COMBAT_CREATE_,
                                                   CObjectId(ObjectKind::Province, BattleProvince), 1, id, today));
    combats.push_back(id);
    return CCombat::Find(id);
  }
  static void Start(CCombat* combat) {
    ExecuteEventNow(
        std::make_unique<CCombatEvent>(_CQZEVT_COMBAT_STARTED_, combat->GetId(), 1, combat->GetId(), CDate()));
  }
  // A battle of the attacking and defending units, started.
  CCombat* Battle(std::initializer_list<CUnit*> attackers, std::initializer_list<CUnit*> defenders) {
    CCombat* combat = NewCombat();
    for (CUnit* u : attackers) combat->AddAttacker(u);
    for (CUnit* u : defenders) combat->AddDefender(u);
    Start(combat);
    return combat;
  }
  static void Delete(CCombat* combat) {
    ExecuteEventNow(std::make_unique<CCombatEvent>(
        _CQZEVT_COMBAT_DELETE_, CObjectId(ObjectKind::Province, BattleProvince), 1, combat->GetId(), CDate()));
  }

  TempDir dir;
  std::unique_ptr<CEventRouter> router;
  CDate today;
  CCharacter* soldier = nullptr;
  BattleCountry* byza = nullptr;
  BattleCountry* selj = nullptr;
  std::vector<std::unique_ptr<CUnit>> units;
  std::vector<CObjectId> combats;
};

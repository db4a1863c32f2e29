#pragma once

// The realm tests' mini world (FRAN 101-104, 111, 112; NORM 105, 106; C107 107; FLAN 121, 122; 114
// vacant; the river placeholder 1, the ocean 901 and the lake 921) with the event router, the combat
// and movement receivers of a running game, and armies that their countries own. FRAN and FLAN are at
// war. Without the terrain table every leg takes one day.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "app/game_hooks.h"
#include "character/character.h"
#include "country/realm_world.h"
#include "events/combat_event.h"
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
#include "military/combat_receiver.h"
#include "military/combat_side.h"
#include "military/division.h"
#include "military/movement_receiver.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "support/militia.h"

// A country whose killed divisions leave their unit at once, as the realm's handler does, and which
// notes them.
class FieldCountry : public CCountry {
public:
  int OnKillDivision(CQZEvent& event) override {
    CObjectId id;
    std::memcpy(&id, event.GetPayload() + 20, sizeof id);
    killed.push_back(id);
    if (auto* d = dynamic_cast<CDivision*>(FindDynamicObject(id)); d && d->unit) d->unit->RemoveDivision(d);
    return 3;
  }
  int OnUnitDelete(CQZEvent& event) override {
    CObjectId id;
    std::memcpy(&id, event.GetPayload() + 20, sizeof id);
    deletedUnits.push_back(id);
    return 0;
  }
  std::vector<CObjectId> killed;
  std::vector<CObjectId> deletedUnits;
};

class ReceiverWorld : public RealmWorld {
protected:
  ReceiverWorld() {
    Populate();
    FillUnitListSlots();
    MapHooks().isHostileTo = [](CCountry* of, CCountry* to) { return of && to && of->IsHostileTo(to->GetCountryId()); };
    FillCombatSlots();
    FillCombatReceiverSlots();
    FillMovementReceiverSlots();
    router = std::make_unique<CEventRouter>();
    GameHooks().createCombatReceiver();
    GameHooks().createMovementReceiver();
    EventHooks().isGameRunning = [] { return true; };
    AtWar(fran, flan);
  }
  ~ReceiverWorld() override {
    GetScheduler().Clear();
    for (int32_t id = 0; id <= MaxProvinceId; ++id) {
      CProvince* p = GetProvince(id);
      std::vector<CObjectId> combats;
      if (p && p->GetCombats())
        for (auto it = p->GetCombats()->Begin(); !it.IsEnd(); it.PostIncrement())
          combats.push_back(it.GetElement()->GetId());
      for (const CObjectId& c : combats) p->EndCombat(c);
    }
    for (CCountry* country : made) DeleteAll(country->GetUnits());
    GameHooks().deleteMovementReceiver();
    GameHooks().deleteCombatReceiver();
    GameHooks() = CGameHooks();
    CombatHooks() = CCombatHooks();
    router.reset();
  }

  static void AtWar(CCountry* a, CCountry* b) {
    a->atWarWith[b->GetCountryId()] = 1;
    b->atWarWith[a->GetCountryId()] = 1;
  }
  static void AtPeace(CCountry* a, CCountry* b) {
    a->atWarWith[b->GetCountryId()] = 0;
    b->atWarWith[a->GetCountryId()] = 0;
  }

  // A registered army of the owner standing in the province, one division of militia for each number;
  // the owner keeps it in its unit list.
  CUnit* Army(CCountry* owner, uint32_t province, std::vector<float> divisions = {100}) {
    auto unit = std::make_unique<CUnit>(owner);
    unit->RegisterNew();
    for (float men : divisions) Division(unit.get(), men);
    unit->SetLocation(province);
    if (CProvince* p = GetProvince(int32_t(province))) p->AddUnit(unit.get());
    CUnit* raw = unit.get();
    owner->AddUnit(std::move(unit));
    return raw;
  }
  static CDivision* Division(CUnit* unit, float men) {
    auto d = MilitiaDivision(unit->GetOwner(), men);
    CDivision* raw = d.get();
    unit->AddDivision(std::move(d));
    return raw;
  }

  // A battle under way in the province between the units, no other unit offered to it.
  CCombat* Battle(uint32_t province, std::initializer_list<CUnit*> attackers, std::initializer_list<CUnit*> defenders) {
    CObjectId id;
    NewDynamicId(id);
    const CObjectId where(ObjectKind::Province, province);
    ExecuteEventNow(std::make_unique<CCombatEvent>(_CQZEVT_COMBAT_CREATE_, where, 1, id, today));
    CCombat* combat = CCombat::Find(id);
    for (CUnit* u : attackers) combat->AddAttacker(u);
    for (CUnit* u : defenders) combat->AddDefender(u);
    ExecuteEventNow(std::make_unique<CCombatEvent>(_CQZEVT_COMBAT_STARTED_, id, 1, id, today));
    return combat;
  }

  // The order as the interface sends it; the host carries it out at once.
  static void Order(CUnit* unit, uint32_t destination, uint8_t replace = 1, const CDate& notBefore = CDate()) {
    SendEvent(std::make_unique<CUnitMoveAddDestEvent>(unit->GetId(), uint16_t(destination), replace, notBefore));
    GetScheduler().Drain();
  }
  // The next game day: every event due by then runs.
  void NextDay() {
    today.AddDays(1);
    GetScheduler().Drain();
  }
  void Days(int n) {
    for (int i = 0; i < n; ++i) NextDay();
  }

  // The stored events of the type, in the scheduler's order.
  static std::vector<CQZEvent*> Stored(uint32_t type) {
    std::vector<CQZEvent*> found;
    GetScheduler().ForEach([&](CQZEvent& e) {
      if (e.GetType() == type) found.push_back(&e);
    });
    return found;
  }
  // The arrivals still addressed to the movement receiver.
  static int LiveArrivals() {
    int n = 0;
    for (CQZEvent* e : Stored(57)) n += e->GetHeader().target == MovementReceiverId;
    return n;
  }
  static std::vector<CCombat*> Combats(uint32_t province) {
    std::vector<CCombat*> list;
    if (const CList<CCombat*>* combats = GetProvince(int32_t(province))->GetCombats())
      for (auto it = combats->Begin(); !it.IsEnd(); it.PostIncrement()) list.push_back(it.GetElement());
    return list;
  }

  std::unique_ptr<CEventRouter> router;
};

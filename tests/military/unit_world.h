#pragma once

// Units on the realm tests' mini world (FRAN 101-104, 111, 112; its duke NORM 105, 106; NORM's count
// C107 107; the independent FLAN 121, 122; 114 vacant; seas 901 and 903): armies of militia made,
// placed and taken away again by the fixture.

#include <memory>
#include <vector>

#include "country/realm_world.h"
#include "military/division.h"
#include "military/unit.h"
#include "military/unit_list.h"
#include "support/militia.h"

class UnitWorld : public RealmWorld {
protected:
  UnitWorld() {
    Populate();
    FillUnitListSlots();
    MapHooks().isHostileTo = [](CCountry* of, CCountry* to) { return of && to && of->IsHostileTo(to->GetCountryId()); };
  }
  ~UnitWorld() override {
    for (auto& unit : units)
      if (CProvince* p = GetProvince(int32_t(unit->GetLocationId()))) p->RemoveUnit(unit.get());
    units.clear();
  }

  // A registered army of the owner standing in the province, one division of militia for each number.
  CUnit* Army(CCountry* owner, uint32_t province, std::vector<float> divisions = {100}) {
    auto unit = std::make_unique<CUnit>(owner);
    unit->RegisterNew();
    for (float men : divisions) {
      auto d = MilitiaDivision(owner, men);
      d->unit = unit.get();
      unit->AddDivision(std::move(d));
    }
    unit->SetLocation(province);
    if (CProvince* p = GetProvince(int32_t(province))) p->AddUnit(unit.get());
    units.push_back(std::move(unit));
    return units.back().get();
  }

  void AtWar(CCountry* a, CCountry* b) {
    a->atWarWith[b->GetCountryId()] = 1;
    b->atWarWith[a->GetCountryId()] = 1;
  }

  std::vector<std::unique_ptr<CUnit>> units;
};

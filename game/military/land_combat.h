#pragma once

#include "military/combat.h"
#include "military/combat_side.h"
#include "military/unit_list.h"

// The side of a land battle: the base side with its units, in joining order, not owned.
class CLandCombatSide : public CCombatSide {
public:
  explicit CLandCombatSide(bool attacker) : CCombatSide(attacker) {}

  void OnUnit(CUnit*, CCombatSide*) override {}
  CUnitList* GetUnits() override { return &units_; }

private:
  CUnitList units_;
};

// Every battle is a land battle (kind 1); its province makes it on COMBAT_CREATE.
class CLandCombat : public CCombat {
public:
  static constexpr uint32_t Kind = 1;

  // The defending side is made first.
  CLandCombat(CProvince* province, const CObjectId& id);
  const char* GetTypeName() const override { return "Landcombat"; }
};

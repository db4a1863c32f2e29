#pragma once

#include <memory>

#include "military/division.h"
#include "military/military_composition.h"

class CCountry;

// A registered division of that many militia, belonging to the owner and standing in no unit yet.
inline std::unique_ptr<CDivision> MilitiaDivision(CCountry* owner, float men) {
  auto division = std::make_unique<CDivision>();
  division->RegisterNew();
  CMilitaryComposition strength;
  strength.AddToType(TroopMilitia, men);
  division->SetStrength(strength);
  division->owner = owner;
  return division;
}

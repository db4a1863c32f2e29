#pragma once

#include "country/country.h"

// The rebels (REBE): a country without agents. A province they take costs the ruler of its owner
// prestige and gets the revolt effect in place of the looted one, and may lose an improvement; at each
// month's turn their armies standing together merge.
class CRebelCountry : public CCountry {
public:
  static constexpr int32_t LootedEffect = 0;
  static constexpr int32_t RevoltEffect = 14;
  static constexpr float PrestigeLoss = -25.0f;

  int OnProvChangeControl(CQZEvent& event) override;
  int TimerMonth(CQZEvent& event) override;
  void MergeArmies() override;
};

// Fills the country factory's slot: REBE is made as a CRebelCountry.
void FillRebelCountrySlot();

#pragma once

#include <string>

#include "ui/character_action.h"

// Swearing the viewed country's ruler allegiance: the player's country asks to become its vassal. The
// approval follows at once, with the price in prestige and, under a present liege, the treachery.
class CPledgeAllegianceAction : public CInstantAction {
public:
  static constexpr const char* Icon = "gfx\\interface\\action_vassalize.bmp";

  CPledgeAllegianceAction();
  bool IsAvailable() override;
  bool CanPerform() override { return IsAvailable(); }
  // Nothing is sent once the pledge can no longer be made (days may pass on an open approval).
  void Perform() override;
  // The cost line, then the treachery line while the player's ruler has a liege.
  void AppendApprovalDetails(std::string& text) override;
  // The explanation, or line by line why no pledge can be made: tier, loyalty, cost; empty when the cause
  // is another (war, a request waiting, a knight order).
  std::string RowRolloverText(int32_t x, int32_t y) override;
};

// Fills the actions window's row of pledging allegiance.
void FillPledgeAllegianceSlots();

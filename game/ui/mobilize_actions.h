#pragma once

#include <string>

#include "ui/character_action.h"

// Raising the viewed country's host: the player's own demesne levies, or a vassal's asked by a request.
class CMobilizeHostAction : public CInstantAction {
public:
  static constexpr const char* Icon = "gfx\\interface\\action_mobilize.bmp";

  CMobilizeHostAction();
  bool IsAvailable() override;
  bool CanPerform() override { return IsAvailable(); }
  // Nothing is sent once the host can no longer be raised (days may pass on an open approval).
  void Perform() override;
  std::string RowRolloverText(int32_t x, int32_t y) override;
};

// Raising the player's own host and calling every vassal of the realm to arms.
class CGrandMobilizationAction : public CInstantAction {
public:
  CGrandMobilizationAction();
  bool IsAvailable() override;
  bool CanPerform() override { return IsAvailable(); }
  void Perform() override;
  std::string RowRolloverText(int32_t x, int32_t y) override;
};

// Fills the actions window's rows of both mobilizations.
void FillMobilizeSlots();

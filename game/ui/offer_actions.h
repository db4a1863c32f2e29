#pragma once

#include <string>

#include "ui/character_action.h"

class CCharacter;

// Offering the viewed country's ruler an alliance: the row leads straight to the approval.
class COfferAllianceAction : public CCharacterAction {
public:
  static constexpr const char* Icon = "gfx\\interface\\action_treaty.bmp";

  COfferAllianceAction();
  // Shows the approval with the offer's description while none is shown; answers 0.
  int HandleEvent(CQZEvent& event) override;
  bool IsAvailable() override;
  bool CanPerform() override { return IsAvailable(); }
  // Nothing is sent once the offer can no longer be made (days may pass on an open approval).
  void Perform() override;
  bool ReturnsToListOnCancel() override { return true; }
  // Why no alliance can be offered, the first reason that holds, or the offer's explanation.
  std::string RowRolloverText(int32_t x, int32_t y) override;
};

// Asking the viewed country to become the player's vassal.
class COfferVassalizationAction : public CInstantAction {
public:
  static constexpr const char* Icon = "gfx\\interface\\action_vassalize.bmp";

  COfferVassalizationAction();
  bool IsAvailable() override;
  bool CanPerform() override { return IsAvailable(); }
  void Perform() override;
  // The explanation, or line by line why the viewed ruler would not become a vassal; empty when the
  // cause is another (a request waiting, a knight order).
  std::string RowRolloverText(int32_t x, int32_t y) override;
};

// The rank text of the ruler's first held title; empty without one.
std::string RulerRankText(const CCharacter* ruler);

// Fills the actions window's rows of both offers.
void FillOfferSlots();

#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/text_widgets.h"
#include "ui/character_action.h"

class CCharacter;
class CScrollList;

// A possible victim in the assassin's list: drawn grey while the player cannot pay for the deed.
class CAssassinationTargetLabel : public CCharacterLabel {
public:
  using CCharacterLabel::CCharacterLabel;
  uint16_t GetTextColour() override;
};

// Hiring an assassin against a member of the viewed country's court, or its ruler: the view lists them,
// the chosen one's price is the approval, OK sends the assassin.
class CSendAssassinAction : public CCharacterAction {
public:
  static constexpr const char* Icon = "gfx\\interface\\action_assassin.bmp";
  static constexpr int32_t ListWidth = 200, ListHeight = 250;

  CSendAssassinAction();
  ~CSendAssassinAction() override;

  // The list made anew: the court in court order, then the ruler of a foreign country.
  void OnSelect() override;
  int32_t Draw(const CPoint& at, int32_t layer) override;
  // The list takes the event; a chosen target the player can pay for then shows its price.
  int HandleEvent(CQZEvent& event) override;
  bool IsAvailable() override;
  // A chosen target who still lives and whose price the player's ruler can pay.
  bool CanPerform() override;
  // Sends nothing once the target can no longer be paid for (days may pass on an open approval).
  void Perform() override;
  // Over a label: its price, and its character's information.
  std::string RolloverText(int32_t x, int32_t y) override;
  std::string SecondRolloverText(int32_t x, int32_t y) override;
  std::string RowRolloverText(int32_t x, int32_t y) override;

  CScrollList* GetTargets() const { return targets_.get(); }
  // The chosen target; null without a choice or when the choice no longer resolves.
  CCharacter* GetTarget() const;
  // The price of the deed against the character: plain, then with the prestige and piety of a plot found out.
  const std::string& CostText(const CCharacter& target);

private:
  std::unique_ptr<CScrollList> targets_;
  std::string text_;
};

// Fills the actions window's row of sending an assassin.
void FillSendAssassinSlots();

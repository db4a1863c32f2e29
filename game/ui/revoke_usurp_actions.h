#pragma once

#include <cstdint>
#include <string>

#include "ui/action_choices.h"

class CCharacter;
class CTitle;

// Asking a direct vassal to give one of his titles back: a request he answers.
class CRevokeTitleAction : public CTitleChoiceAction {
public:
  static constexpr const char* Icon = "gfx\\interface\\action_revoketitle.bmp";

  CRevokeTitleAction();

  void OnSelect() override;
  bool CanPerform() override;
  bool IsAvailable() override;
  // Sends nothing once the title can no longer be asked back.
  void Perform() override;
  std::string RowRolloverText(int32_t x, int32_t y) override;

protected:
  std::string ApprovalText(const CTitle& title) const override;
};

// Taking a duchy or kingdom of the viewed ruler in whose lands the player's ruler rules, for prestige.
class CUsurpTitleAction : public CTitleChoiceAction {
public:
  static constexpr const char* Icon = "gfx\\interface\\action_usurp.bmp";

  CUsurpTitleAction();

  void OnSelect() override;
  bool CanPerform() override;
  bool IsAvailable() override;
  // Logs and usurps nothing once the title can no longer be usurped.
  void Perform() override;
  std::string RolloverText(int32_t x, int32_t y) override;
  std::string RowRolloverText(int32_t x, int32_t y) override;

  // The tooltip of a title: the claim already held, or the share of its lands ruled and the cost.
  static std::string UsurpText(const CTitle& title, const CCharacter& ruler);

protected:
  std::string ApprovalText(const CTitle& title) const override;

private:
  // The viewed ruler's titles that may be listed: no counties, none the player's ruler has a claim on.
  static bool Usurpable(const CTitle& title, const CCharacter* ruler);
};

// Fills the actions window's rows of revoking and usurping titles.
void FillRevokeUsurpSlots();

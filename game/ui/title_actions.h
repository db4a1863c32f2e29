#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/action_choices.h"
#include "ui/character_action.h"

class CCharacter;
class CScrollList;
class CTitle;

// Creating a vacant duchy or kingdom in whose lands the player's ruler rules. The list holds every such
// title once; the tooltip over a title counts its de jure provinces and tells what claiming costs.
class CClaimTitleAction : public CTitleChoiceAction {
public:
  static constexpr const char* Icon = "gfx\\interface\\action_claimtitle.bmp";

  CClaimTitleAction();

  void OnSelect() override;
  bool CanPerform() override;
  bool IsAvailable() override;
  // Logs and claims nothing once the title can no longer be claimed (days pass on an open approval).
  void Perform() override;
  std::string RolloverText(int32_t x, int32_t y) override;
  std::string RowRolloverText(int32_t x, int32_t y) override;

  // The vacant duchies and kingdoms of the provinces the ruler rules, each once, in province order
  // (a province's duchy before its kingdom); never title 0 or NONE's.
  static std::vector<CTitle*> VacantTitlesOf(const CCharacter& ruler);
  // The tooltip of a title of the list, for the ruler who would claim it.
  static std::string ClaimText(const CTitle& title, const CCharacter& ruler);

protected:
  std::string ApprovalText(const CTitle& title) const override;
};

// Paying prestige for a claim on one of the viewed ruler's titles.
class CGrabTitleAction : public CTitleChoiceAction {
public:
  static constexpr const char* Icon = "gfx\\interface\\action_grab.bmp";

  CGrabTitleAction();

  void OnSelect() override;
  bool CanPerform() override;
  bool IsAvailable() override { return true; }
  void Perform() override;
  std::string RolloverText(int32_t x, int32_t y) override;
  std::string RowRolloverText(int32_t x, int32_t y) override;

  // The tooltip of a title: the claim already held, or the cost against the ruler's prestige.
  std::string CostText(const CTitle& title) const;

protected:
  std::string ApprovalText(const CTitle& title) const override;
};

// Giving one of the player's ruler's titles to a courtier, or to the ruler of the viewed vassal realm:
// first the recipient, then the title.
class CGrantTitleAction : public CCharacterTitleAction {
public:
  static constexpr const char* Icon = "gfx\\interface\\action_vassalize.bmp";

  CGrantTitleAction();

  void OnSelect() override;
  bool CanPerform() override;
  bool IsAvailable() override;
  void Perform() override;
  std::string RolloverText(int32_t x, int32_t y) override;
  std::string RowRolloverText(int32_t x, int32_t y) override;

  bool IsChoosingRecipient() const { return IsChoosingCharacter(); }
  CScrollList* GetRecipients() const { return GetCharacters(); }

protected:
  std::string ApprovalText(const CCharacter& recipient, const CTitle& title) const override;
};

// Fills the actions window's rows of claiming, grabbing and granting titles.
void FillTitleActionSlots();

#pragma once

#include <cstdint>
#include <string>

#include "ui/action_choices.h"

class CCharacter;
class CScrollList;
class CTitle;

// Founding a bishopric in one of the ruler's counties: first a courtier who can serve as chaplain, then
// the county; the tooltip over a county tells the piety it would give.
class CCreateBishopryAction : public CCharacterTitleAction {
public:
  static constexpr const char* Icon = "gfx\\interface\\action_bishopry.bmp";

  CCreateBishopryAction();

  void OnSelect() override;
  // Both chosen, the county still the viewed ruler's and the candidate still fit to be chaplain: a
  // county granted away while the approval stood open would otherwise change hands.
  bool CanPerform() override;
  bool IsAvailable() override;
  void Perform() override;
  std::string RolloverText(int32_t x, int32_t y) override;
  // The explanation, or line by line what the realm lacks.
  std::string RowRolloverText(int32_t x, int32_t y) override;

  bool IsChoosingCandidate() const { return IsChoosingCharacter(); }
  CScrollList* GetCandidates() const { return GetCharacters(); }
  CScrollList* GetCounties() const { return GetTitles(); }

protected:
  std::string ApprovalText(const CCharacter& candidate, const CTitle& county) const override;
};

// The name of the province of a county title; empty for another title.
std::string CountyProvinceName(const CTitle& county);

// Fills the actions window's row of founding a bishopric.
void FillBishoprySlots();

#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/character_action.h"

class CCharacter;
class CScrollList;
class CTitle;

// Founding a bishopric in one of the ruler's counties: first a courtier who can serve as chaplain, then
// the county; the tooltip over a county tells the piety it would give.
class CCreateBishopryAction : public CCharacterAction {
public:
  static constexpr const char* Icon = "gfx\\interface\\action_bishopry.bmp";

  CCreateBishopryAction();
  ~CCreateBishopryAction() override;

  void OnSelect() override;
  int32_t Draw(const CPoint& at, int32_t layer) override;
  int HandleEvent(CQZEvent& event) override;
  // Both chosen, the county still the viewed ruler's and the candidate still fit to be chaplain: a
  // county granted away while the approval stood open would otherwise change hands.
  bool CanPerform() override;
  bool IsAvailable() override;
  void Perform() override;
  std::string RolloverText(int32_t x, int32_t y) override;
  // The explanation, or line by line what the realm lacks.
  std::string RowRolloverText(int32_t x, int32_t y) override;

  bool IsChoosingCandidate() const { return choosingCandidate_; }
  CScrollList* GetCandidates() const { return candidates_.get(); }
  CScrollList* GetCounties() const { return counties_.get(); }

private:
  CScrollList* StageList() const { return choosingCandidate_ ? candidates_.get() : counties_.get(); }

  bool choosingCandidate_ = true;
  std::unique_ptr<CScrollList> candidates_;
  std::unique_ptr<CScrollList> counties_;
};

// The name of the province of a county title; empty for another title.
std::string CountyProvinceName(const CTitle& county);

// Fills the actions window's row of founding a bishopric.
void FillBishoprySlots();

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/object_id.h"
#include "ui/character_action.h"

class CCharacter;
class CCountry;
class CGraphicElement;
class CListBox;
class CScrollList;

// Offering a marriage to the viewed country in two stages: first a member of the player's ruling
// family, then a partner among the viewed country's ruler and court, each stage a list of those who can
// marry someone on the other side. Both chosen, the approval names the pair; OK sends the offer.
class CMarriageAction : public CCharacterAction {
public:
  static constexpr const char* Icon = "gfx\\interface\\action_marriage.bmp";
  static constexpr const char* FirstBackground = "gfx\\interface\\marriage_bground.bmp";
  static constexpr const char* SecondBackground = "gfx\\interface\\marriage_bground2.bmp";
  static constexpr const char* Font = "gfx\\fonts\\proforma12.bmp";
  static constexpr int32_t ListWidth = 200, FirstHeight = 253, SecondHeight = 221;
  static constexpr int32_t Portrait = 64, BoxWidth = 152, BoxHeight = 126;

  CMarriageAction();
  ~CMarriageAction() override;

  void OnSelect() override;
  // Only the stage changes; the choices stay until the next OnSelect.
  void OnDeselect() override { choosingOwn_ = false; }
  int32_t Draw(const CPoint& at, int32_t layer) override;
  int HandleEvent(CQZEvent& event) override;
  bool CanPerform() override;
  bool IsAvailable() override;
  // Sends nothing once the pair no longer passes CanPerform (days may pass on an open approval).
  void Perform() override;
  std::string RolloverText(int32_t x, int32_t y) override;
  std::string RowRolloverText(int32_t x, int32_t y) override;

  // The candidate list of the current stage made anew.
  void BuildCandidateList();

  bool IsChoosingOwn() const { return choosingOwn_; }
  CScrollList* GetCandidates() const { return candidates_.get(); }
  CListBox* GetOwnPortrait() const { return ownPortrait_.get(); }
  CListBox* GetPartnerPortrait() const { return partnerPortrait_.get(); }
  CCharacter* GetOwnMember() const;
  CCharacter* GetPartner() const;
  // The view's text of the second stage: MARRY_ALL with both chosen, else MARRY_ONE.
  const std::string& PairText();

private:
  // The stage's candidates in side order; stops at the first when firstOnly.
  std::vector<CCharacter*> Search(bool firstOnly);

  bool choosingOwn_ = true;
  std::unique_ptr<CGraphicElement> firstBackground_;
  std::unique_ptr<CGraphicElement> secondBackground_;
  std::unique_ptr<CListBox> ownPortrait_;
  std::unique_ptr<CListBox> partnerPortrait_;
  std::unique_ptr<CScrollList> candidates_;
  CObjectId ownMember_;
  CObjectId partner_;
  std::string text_;
};

// Fills the actions window's row of offering a marriage.
void FillMarriageSlots();

#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ui/character_action.h"

class CCharacter;
class CHSlider;
class CScrollList;
class CTextButton;

// Sending the viewed country's ruler gold chosen on a slider: the button sends at once, with no approval.
class CSendGiftAction : public CCharacterAction {
public:
  static constexpr const char* Icon = "gfx\\interface\\action_gift.bmp";
  static constexpr const char* Font = "gfx\\fonts\\proforma12.bmp";
  static constexpr float Maximum = 1000.0f, StartValue = 100.0f;
  static constexpr int32_t ButtonCentreX = 124, ButtonTop = 580;

  CSendGiftAction();
  ~CSendGiftAction() override;

  // The slider back at 100, its usable track up to the ruler's gold (at most the whole track).
  void OnSelect() override;
  int32_t Draw(const CPoint& at, int32_t layer) override;
  // A click on the button sends and answers 1; else the slider takes the event.
  int HandleEvent(CQZEvent& event) override;
  bool IsAvailable() override { return true; }
  // A gift of nothing sends nothing.
  void Perform() override;

  CHSlider& GetSlider() const { return *slider_; }
  CTextButton& GetButton() const { return *button_; }

private:
  std::unique_ptr<CHSlider> slider_;
  std::unique_ptr<CTextButton> button_;
};

// Offering a child of the player's court to the viewed ruler as a fosterling.
class CSendFosterlingAction : public CCharacterAction {
public:
  static constexpr const char* Icon = "gfx\\interface\\action_fosterling.bmp";

  CSendFosterlingAction();
  ~CSendFosterlingAction() override;

  void OnSelect() override;
  int32_t Draw(const CPoint& at, int32_t layer) override;
  int HandleEvent(CQZEvent& event) override;
  bool CanPerform() override;
  bool IsAvailable() override;
  // Sends nothing once the child can no longer be sent.
  void Perform() override;
  std::string SecondRolloverText(int32_t x, int32_t y) override;
  std::string RowRolloverText(int32_t x, int32_t y) override;

  CScrollList* GetCandidates() const { return candidates_.get(); }

private:
  std::unique_ptr<CScrollList> candidates_;
};

// Fills the actions window's rows of gifts and fostering.
void FillGiftSlots();

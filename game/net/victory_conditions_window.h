#pragma once

#include <cstdint>
#include <memory>

#include "gfx/drawable.h"
#include "gfx/radio_group.h"

class CControl;
class CGraphicElement;
class CQZEvent;
class CScrollList;
class CTextEntry;

// The box in which a host would choose how a game is won and the year it ends: four conditions (only the
// first, the standard one, has texts), and for it a year typed into an edit box, kept between the
// lowest year (exclusive) and the highest. The accept and cancel buttons are the owning screen's, placed
// here while the box is open; a read-only box shows the choice with a BACK button of its own. Nothing in
// the front end's flow opens it yet.
class CVictoryConditionsWindow : public CDrawable {
public:
  static constexpr const char* RadioPicture = "gfx\\settings\\btn_radio.bmp";
  static constexpr const char* EditBoxPicture = "gfx\\interface\\frontend\\editbox.bmp";
  static constexpr const char* TitleFont = "gfx\\fonts\\proformaB12.bmp";
  static constexpr const char* TextFont = "gfx\\fonts\\proforma12.bmp";
  static constexpr const char* YearFont = "gfx\\fonts\\Lafayette30.bmp";
  static constexpr int32_t Conditions = 4;
  static constexpr int32_t DescriptionWidth = 322;
  static constexpr int32_t YearDigits = 4;
  static constexpr int32_t Away = -1000;  // where the owner's buttons wait while the box is closed

  // The year chosen goes to *year. Not read-only: the owner's accept button (hotkey a) and cancel button
  // (Escape) come into the box. Read-only: the choice is disabled and BACK closes the box.
  CVictoryConditionsWindow(uint32_t* year, CControl* accept, CControl* cancel, bool readOnly);
  ~CVictoryConditionsWindow() override;
  CVictoryConditionsWindow(const CVictoryConditionsWindow&) = delete;
  CVictoryConditionsWindow& operator=(const CVictoryConditionsWindow&) = delete;

  // The year bounds and the year shown; condition 0 selected. A scenario that imposes its options
  // (optionmode) fixes the condition.
  void Setup(int32_t lowest, int32_t highest, int32_t current);
  // 1 when the box is done (accepted tells how), 3 for a key or click the year entry took, else the
  // choice's answer or 0.
  int Update(CQZEvent& event);
  int32_t Draw(int32_t layer) override;

  CRadioGroup& Choice() { return choice_; }
  CRadioButton* ChoiceButton(int32_t i) const { return radios_[i]; }
  CTextEntry& YearEntry() const { return *entry_; }
  CGraphicElement& EditBox() const { return *editBox_; }
  CControl* BackButton() const { return back_.get(); }

  uint8_t readOnly = 0;
  uint8_t accepted = 0;

private:
  int HandleInput(CQZEvent& event);
  void TakeYear();
  void FollowChoice();

  CRadioGroup choice_;
  CRadioButton* radios_[Conditions] = {};
  std::unique_ptr<CTextEntry> entry_;
  uint32_t* year_ = nullptr;
  std::unique_ptr<CScrollList> description_;
  std::unique_ptr<CGraphicElement> editBox_;
  CControl* accept_ = nullptr;
  CControl* cancel_ = nullptr;
  std::unique_ptr<CControl> back_;
  int32_t lowest_ = 0;
  int32_t highest_ = 0;
};

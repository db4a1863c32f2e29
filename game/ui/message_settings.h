#pragma once

#include <cstdint>
#include <memory>

#include "gfx/window.h"

class CRadioGroup;
class CScrollList;
class CTextButton;
struct CMessageType;

// The small window a right click on a message box or a log line opens for the message's type: the
// four choices (only the box choices for a type without a box), DEFAULT, CANCEL (the type as it was
// when the window opened) and OK. A choice applies at once. The screen root owns it.
class CMessageSetupPopup : public CWindow {
public:
  static constexpr int32_t Width = 300;
  static constexpr int32_t Height = 155;
  static constexpr const char* RadioPicture = "gfx\\settings\\btn_radio.bmp";
  static constexpr const char* TextFont = "gfx\\fonts\\proforma12.bmp";
  static constexpr const char* TitleFont = "gfx\\fonts\\proformaB12.bmp";

  CMessageSetupPopup(uint32_t type, CPoint point);
  ~CMessageSetupPopup() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;

  uint32_t GetType() const { return type_; }
  CRadioGroup* GetRadios() const { return radios_.get(); }
  CTextButton* GetOk() const { return ok_.get(); }
  CTextButton* GetCancel() const { return cancel_.get(); }
  CTextButton* GetDefault() const { return default_.get(); }

private:
  void PaintLabels();
  // The button at its window place, or at its screen place for the events.
  void Place(CTextButton& button, int32_t x, bool onScreen) const;

  uint32_t type_;
  std::unique_ptr<CRadioGroup> radios_;
  std::unique_ptr<CTextButton> ok_, cancel_, default_;
  std::unique_ptr<CScrollList> name_;
};

// Opens the setup pop-up of the type at the point; nothing for a type outside the table.
void OpenMessageSetupPopup(uint32_t type, int32_t x, int32_t y);

#pragma once

#include <cstdint>
#include <memory>

#include "gfx/window.h"
#include "ui/message_log.h"

class CRadioGroup;
class CScrollList;
class CTextButton;
class CControl;
class CGraphicElement;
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

// A row of the message settings screen: the type's "%s_SETUP" text wrapped as a log line is, with the
// icon of its current choice. A left click selects it and leaves the event to the list.
class CMessageSettingsRow : public CMessageLogLine {
public:
  static constexpr const char* PauseIcon = "gfx\\settings\\msg_setting_pause.bmp";
  static constexpr const char* BoxIcon = "gfx\\settings\\msg_setting_box.bmp";
  static constexpr const char* LogIcon = "gfx\\settings\\msg_setting_log.bmp";

  CMessageSettingsRow(CFont* font, const char* text, int32_t width, uint32_t type);
  ~CMessageSettingsRow() override;

  int32_t Draw(int32_t layer) override;
  int HandleEvent(CQZEvent& event) override;
  // The icon of a choice 1..4: none, log, box, pause.
  void SetIcon(uint32_t choice);
  const char* GetIconFile() const { return iconFile_; }

  uint8_t selected = 0;

private:
  std::unique_ptr<CGraphicElement> icon_;
  const char* iconFile_ = nullptr;
};

// The options window's messages page: the configurable types under four headings, the four choices for
// the selected one, DEFAULT, CANCEL (every type back as it was at Open) and OK (the current choices into
// the settings record). One object for the whole run, empty until Open.
class CMessageSettingsScreen : public CDrawable {
public:
  static constexpr const char* Background = "gfx\\settings\\bg_settings_listbox.bmp";
  static constexpr uint32_t HeadingType = 103;
  enum RecordKind : uint32_t { Row = 0, Heading = 1, End = 2 };
  struct CLayoutRecord {
    uint32_t type;
    uint32_t kind;
    const char* key;
    const char* font;
  };
  static constexpr size_t LayoutSize = 100;

  static CMessageSettingsScreen& Get();
  static const CLayoutRecord* Layout();

  // Built on the parent's screen rectangle.
  void Open(int32_t x, int32_t y, int32_t width, int32_t height);
  void Close();
  // 1 when OK or CANCEL closes the page, 3 when the event was used.
  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;

  bool IsActive() const { return active_ != 0; }
  int32_t GetSelectedType() const { return selectedType_; }
  CScrollList* GetList() const { return list_.get(); }
  CRadioGroup* GetRadios() const { return radios_.get(); }
  CTextButton* GetOk() const { return ok_.get(); }
  CTextButton* GetCancel() const { return cancel_.get(); }
  CTextButton* GetDefault() const { return default_.get(); }
  CControl* GetRadio(uint32_t choice) const;

private:
  void EnableByKind(uint32_t type);

  CMessageSettingsRow* highlighted_ = nullptr;
  int32_t x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  std::unique_ptr<CScrollList> list_;
  std::unique_ptr<CRadioGroup> radios_;
  uint8_t active_ = 0;
  int32_t selectedType_ = -1;
  std::unique_ptr<CTextButton> ok_, cancel_, default_;
  std::unique_ptr<CGraphicElement> background_;
  CControl* radio1_ = nullptr;
  CControl* radio2_ = nullptr;
};

// Opens the setup pop-up of the type at the point; nothing for a type outside the table.
void OpenMessageSetupPopup(uint32_t type, int32_t x, int32_t y);

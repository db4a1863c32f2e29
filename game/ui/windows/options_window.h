#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "gfx/radio_group.h"
#include "gfx/text_widgets.h"
#include "ui/in_game_menu.h"

class CFont;
class CGraphicElement;
class CHSlider;
class CQZEvent;
class CScrollList;
class CTextButton;

// A row of an options list: its label, and whether it is open (showing its choices or slider). Only the
// label is drawn by the row itself; an open row draws its controls where its window placed them.
class CFrontEndOption : public CTextWidget {
public:
  static constexpr int32_t Width = 228;
  static constexpr int32_t ExtraHeight = 20;

  CFrontEndOption(CFont* font, const char* label, uint32_t kind);

  int32_t Draw(int32_t layer) override;
  int32_t GetWidth() override { return Width; }
  int32_t GetHeight() override;
  // The row's rectangle, 20 pixels taller.
  bool HitTest(int32_t px, int32_t py) override;

  CFont* font = nullptr;  // shared
  std::string label;
  uint8_t expanded = 0;
  uint32_t kind = 0;

protected:
  // True for a left release on the row.
  bool ReleasedOnRow(CQZEvent& event);
};

// An option row whose value is one of a few radio choices; the chosen index is written to a bound int.
class CFrontEndChoiceOption : public CFrontEndOption {
public:
  static constexpr const char* RadioPicture = "gfx\\settings\\btn_radio.bmp";

  CFrontEndChoiceOption(CFont* font, const char* label, uint32_t current, uint32_t count, const char* const* keys,
                        uint32_t kind);

  uint32_t GetValue() const { return choices.selected; }
  void Bind(int32_t* value) { bound = value; }

  CRadioGroup choices;
  const char* const* keys = nullptr;  // static texts, one per choice
  uint32_t count = 0;
  int32_t* bound = nullptr;
};

// The in-game options window's choice row (game speed, autosave): open on a click, its choices then
// pick the value. In a multiplayer game the choices of every kind but 1 stay disabled.
class CInGameChoiceOption : public CFrontEndChoiceOption {
public:
  using CFrontEndChoiceOption::CFrontEndChoiceOption;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
};

// The in-game options window's volume row: open on a click, its slider then sets 0..100.
class CSliderOption : public CFrontEndOption {
public:
  // The slider is centred on the window's background 256 pixels below its top.
  CSliderOption(CFont* font, const char* label, int32_t start, int32_t rangeEnd, const CGraphicElement& background);
  ~CSliderOption() override;

  int32_t GetValue() const;
  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  CHSlider* GetSlider() const { return slider_.get(); }

private:
  std::unique_ptr<CHSlider> slider_;
};

// The window the in-game menu's OPTIONS opens on the menu's background: game speed, autosave and the two
// volumes in an accordion list. The volumes play at once; OK stores all four in the settings and
// config.qz, CANCEL puts the stored volumes back. Its third button opens the message settings.
class COptionsWindow : public IMenuSubWindow {
public:
  static constexpr const char* ButtonFont = "gfx\\fonts\\proforma12.bmp";
  static constexpr const char* HeaderFont = "gfx\\fonts\\Lafayette30.bmp";

  explicit COptionsWindow(CGraphicElement& background);
  ~COptionsWindow() override;
  COptionsWindow(const COptionsWindow&) = delete;
  COptionsWindow& operator=(const COptionsWindow&) = delete;

  // 0, 1 or the answer of the widget that took the event.
  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  bool IsDone() const override { return done_; }

  CScrollList* GetList() const { return list_.get(); }
  CInGameChoiceOption* GetSpeedRow() const { return speed_; }
  CInGameChoiceOption* GetAutosaveRow() const { return autosave_; }
  CSliderOption* GetSoundRow() const { return sound_; }
  CSliderOption* GetMusicRow() const { return music_; }
  CFrontEndOption* GetOpenRow() const { return openRow_; }
  CTextButton* GetOk() const { return ok_.get(); }
  CTextButton* GetCancel() const { return cancel_.get(); }
  CTextButton* GetMessages() const { return messages_.get(); }
  bool IsSettingsScreenOpen() const { return settingsScreen_; }

private:
  // Sound device and music playlist at those volumes.
  static void SetVolumes(int32_t sound, int32_t music);

  CGraphicElement& background_;
  int32_t left_ = 0, top_ = 0;
  bool settingsScreen_ = false;
  int32_t gameSpeed_ = 0;
  int32_t soundVolume_ = 0;
  int32_t musicVolume_ = 0;
  int32_t autosaveChoice_ = 0;
  std::unique_ptr<CScrollList> list_;
  CFrontEndOption* openRow_ = nullptr;
  bool done_ = false;
  std::unique_ptr<CTextButton> ok_, cancel_, messages_;
  CInGameChoiceOption* speed_ = nullptr;
  CInGameChoiceOption* autosave_ = nullptr;
  CSliderOption* sound_ = nullptr;
  CSliderOption* music_ = nullptr;
};

// Fills the in-game menu's options slot.
void FillOptionsWindowSlot();

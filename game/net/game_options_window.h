#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/radio_group.h"
#include "net/game_file_list.h"

class CControl;
class CGraphicElement;
class CScrollList;
class ScenarioInfo;

// The texts of the option values: difficulty and AI aggressiveness by level 0..4, the game speed from
// speed GameSpeedKeyShift (2) up to 7.
inline constexpr const char* DifficultyKeys[] = {"FE_DIFFI5", "FE_DIFFI4", "FE_DIFFI3", "FE_DIFFI2", "FE_DIFFI1"};
inline constexpr const char* AggressionKeys[] = {"FEOPT_AI_LEVEL1", "FEOPT_AI_LEVEL2", "FEOPT_AI_LEVEL3",
                                                 "FEOPT_AI_LEVEL4", "FEOPT_AI_LEVEL5"};
inline constexpr const char* GameSpeedKeys[] = {"FEOPT_GAMESPEED2", "FEOPT_GAMESPEED3", "FEOPT_GAMESPEED4",
                                                "FEOPT_GAMESPEED5", "FEOPT_GAMESPEED6", "FEOPT_GAMESPEED7"};
inline constexpr uint32_t GameSpeedKeyShift = 2;

// One option of the game about to start: its title, and its value shown by the text key of that value
// right of it. A click moves to the next value, when this machine may change options and the row is
// not fixed by the scenario. The value is kept as the selected id of radio buttons that are never drawn.
class COptionRow : public CGameFileItem {
public:
  static constexpr int32_t ValueColumn = 158;
  static constexpr const char* RadioPicture = "gfx\\settings\\btn_radio.bmp";
  static constexpr const char* ValueFont = "gfx\\fonts\\proforma12.bmp";

  // The value keys are static texts, one for each value 0 .. count - 1.
  COptionRow(CFont* font, const char* title, uint32_t value, uint32_t count, const char* const* valueKeys, int32_t id);

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  uint32_t GetValue() const { return valueHolder.selected; }

  CRadioGroup valueHolder;
  uint32_t count = 0;
  const char* const* valueKeys = nullptr;
  uint8_t changeable = 1;
};

// The option ids of the rows; a named flag's row has -1.
namespace OptionId {
inline constexpr int32_t Difficulty = 0, AiAggressiveness = 1, GameSpeed = 2, Autosave = 4, NamedFlag = -1;
}

// The box of the game options over the single-player and set-up screens: difficulty, AI aggressiveness,
// game speed, autosave and the scenario's named flags, read from the settings and written back when the
// host, or the player alone, accepts. A client sees the values and an OK button only.
class CGameOptionsWindow {
public:
  static constexpr const char* PlatePicture = "gfx\\interface\\frontend\\options_plate.bmp";
  static constexpr const char* OkPicture = "gfx\\interface\\frontend\\btn_frontend.bmp";
  static constexpr const char* TitleFont = "gfx\\fonts\\proformaB12.bmp";

  // The two buttons stay the calling screen's.
  CGameOptionsWindow(CControl* cancel, CControl* accept);
  ~CGameOptionsWindow();
  CGameOptionsWindow(const CGameOptionsWindow&) = delete;
  CGameOptionsWindow& operator=(const CGameOptionsWindow&) = delete;

  // The rows anew from the settings, the scenario's imposed options written in first; at every opening.
  void Layout();
  // 1 when the window is done (accepted tells how), else 0 or the rows' answer.
  int Update(CQZEvent& event);
  int32_t Draw(int32_t layer);

  CScrollList* GetRows() const { return rows_.get(); }
  CControl* GetOkButton() const { return ok_.get(); }
  // The row of an option id (the first named flag's for -1), null when there is none.
  COptionRow* FindRow(int32_t id) const;

  uint8_t accepted = 0;

private:
  void Accept();

  std::unique_ptr<CGraphicElement> plate_;
  std::unique_ptr<CScrollList> rows_;
  CControl* cancel_;
  CControl* accept_;
  std::unique_ptr<CControl> ok_;
  COptionRow* underSelection_ = nullptr;
};

// The settings' nine option words (APPSET_OPTIONS) and named flags (_CQZEVT_SET_OPTIONS_) to the other
// machines of an active session.
void SendGameOptions();

// Writes the options a scenario imposes (those not -1) into the settings, each kept to its range.
void ApplyImposedOptions(const ScenarioInfo& info);

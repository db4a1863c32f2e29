#pragma once

#include <cstdint>
#include <memory>

#include "net/front_end.h"

class CControl;
class CGameFileItem;
class CGameOptionsWindow;
class CRulerSelection;
class CScenarioMapFrame;
class CScrollList;

// Front-end screen 2: a scenario or saved game chosen on the left, a realm in the ruler lists on the
// right with its map frame between, the game options in their window, and START. The path of the game
// leaves as the start path, the realm through the player types and the local player's record.
class CSinglePlayerScreen : public CFrontEndScreen {
public:
  static constexpr const char* Background = "GFX\\interface\\frontend\\bg_frontend.bmp";
  static constexpr const char* ButtonPicture = "GFX\\interface\\frontend\\btn_frontend.bmp";
  static constexpr const char* LabelFont = "gfx\\fonts\\proformaB12.bmp";
  static constexpr const char* CaptionFont = "gfx\\fonts\\Lafayette30.bmp";
  static constexpr const char* ChangeFont = "gfx\\fonts\\proforma12.bmp";
  static constexpr const char* ScenarioFolder = "scenarios";
  static constexpr const char* SavedGameFolder = "scenarios\\save games";
  static constexpr uint32_t NoRealm = uint32_t(-1);
  static constexpr size_t StartPathSize = 256;
  static constexpr int32_t ChangeLineWidth = 346;

  // The buttons in the order they are made; only OPTIONS, START and the first BACK show on this screen.
  enum Button { Options, Start, Accept, Back, SecondBack, CancelBack, Cancel, ButtonCount };
  // The lists of game files.
  enum List { Scenarios, SavedGames, ListSlots = 4 };

  explicit CSinglePlayerScreen(const char* background = Background);
  ~CSinglePlayerScreen() override;

  int Update(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  int32_t GetId() override { return 2; }
  int32_t GetNextId() override { return 14; }
  const char* GetStartPath() override { return startPath_; }

  // The option flags cleared and OPTIONS up.
  void ResetOptionsState();

  CControl* GetButton(Button button) const { return buttons_[button].get(); }
  CScrollList* GetList(List list) const { return list < ListSlots ? lists_[list].get() : nullptr; }
  CRulerSelection* GetRulerSelection() const { return rulers_.get(); }
  CScenarioMapFrame* GetMapFrame() const { return mapFrame_.get(); }
  CGameOptionsWindow* GetOptionsWindow() const { return options_.get(); }
  CScrollList* GetChangeList() const { return changes_.get(); }
  uint32_t GetChosenRealm() const { return chosenRealm_; }
  bool AreOptionsOpen() const { return optionsOpen_ != 0; }

private:
  // A row of a list chosen: its game read, its saved realm preselected, its option file taken.
  void ChooseGameFile(CGameFileItem& row);
  void OpenOptions();
  // One line for each of the three main options whose value the window changed.
  void AddChangeLines();
  void AddChangeLine(const char* nameKey, const char* valueKey);
  void SetButtonStates();

  std::unique_ptr<CScrollList> lists_[ListSlots];
  std::unique_ptr<CControl> buttons_[ButtonCount];
  char startPath_[StartPathSize] = {};
  std::unique_ptr<CRulerSelection> rulers_;
  CGameFileItem* chosenRow_ = nullptr;
  uint32_t chosenRealm_ = NoRealm;
  uint8_t optionsApplied_ = 0;
  uint8_t optionsOpen_ = 0;
  std::unique_ptr<CScenarioMapFrame> mapFrame_;
  std::unique_ptr<CGameOptionsWindow> options_;
  std::unique_ptr<CScrollList> changes_;
  // The options part of the settings record as it was when the window opened: AI aggressiveness,
  // difficulty, game speed, music and sound volume, autosave, hints, hint page, the last word.
  uint32_t optionValues_[9] = {};
};

// A button of the front end's button picture labelled with the key's text, out of sight at (-100, -100).
std::unique_ptr<CControl> MakeFrontEndButton(const char* textKey);
// Every country computer-played but this one, played here; the session's record of this machine takes
// it, and the others hear of a change.
void SeatLocalHuman(uint32_t country);
// The seven buttons of the screens that set up a game, in the order of CSinglePlayerScreen::Button:
// OPTIONS (staying down while pressed), START and the first BACK placed at the bottom, the rest out of
// sight.
void MakeGameScreenButtons(std::unique_ptr<CControl> (&buttons)[CSinglePlayerScreen::ButtonCount]);

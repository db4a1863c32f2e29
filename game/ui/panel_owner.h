#pragma once

#include <cstdint>

#include "core/object_id.h"

class CCountry;
class CQZEvent;
class CUnit;
class CUnitList;

// What the panels and the character sheet ask of the main interface: switching panels with their BACK
// history, the player's unit selection and orders, and the country the panels show. The main interface
// implements it; while no game runs there is none.
class CPanelOwner {
public:
  virtual ~CPanelOwner() = default;

  // Panel ids 0..16.
  enum Panel : int32_t {
    PlainPanel = 0,
    CourtPanel = 1,
    SeaProvincePanel = 2,
    DiplomacyHeaderPanel = 3,
    BattlePanel = 4,
    LandProvincePanel = 5,
    ArmyPanel = 6,
    ReorganisationPanel = 7,
    RegimentTransferPanel = 8,
    ArmyChoicePanel = 9,
    CountryPanel = 10,
    BudgetPanel = 11,
    RegimentPanel = 12,
    RankingsPanel = 13,
    RealmPanel = 14,
    ActionsPanel = 15,
    TechnologyPanel = 16,
    PanelCount = 17
  };

  // Records the old panel in the BACK history unless noHistory is set, then shows the panel.
  virtual void ShowPanel(int32_t id, uint8_t noHistory) = 0;
  // Back to the newest panel of the history; nothing when it is empty.
  virtual void GoBack() = 0;
  // The panel that fits the unit selection (also called ShowSelectionPanel).
  virtual void ShowUnitPanel(uint8_t noHistory) = 0;
  // The title of the current panel (also called SetHeaderText).
  virtual void SetPanelTitle(const char* text) = 0;

  // The object the next panel shows (the handle to show); ShowPanel clears it after the panel's refresh.
  virtual CObjectId GetPendingTarget() const = 0;
  virtual void SetPendingTarget(const CObjectId& target) = 0;
  // The country of the country panel and the actions window (the shown country); null when none.
  virtual CCountry* GetViewedCountry() const = 0;
  virtual void SetViewedCountry(CCountry* country) = 0;
  // The regiment the army panel's rows chose, for the regiment panel and the disband question.
  virtual CObjectId GetChosenRegiment() const = 0;
  virtual void SetChosenRegiment(const CObjectId& regiment) = 0;

  virtual CUnitList& GetSelection() = 0;
  // The first army of the selection that is not on its way out; null for none.
  CUnit* GetFirstSelected();
  virtual void SelectUnit(CUnit* unit) = 0;
  virtual void DeselectUnit(CUnit* unit) = 0;
  // A right-button release over the map moves the selected armies (also called HandleMoveOrder); 0 when it
  // did nothing with the event.
  virtual int IssueMoveOrder(CQZEvent& event) = 0;
  // Asks before disbanding (also called AskDisband): mode 1 the chosen regiment, 0 the selected armies.
  virtual void ConfirmDisband(int32_t mode) = 0;
  // The interface buttons' handler.
  virtual void OnButton(uint32_t id) = 0;

  // The locally played country.
  virtual CCountry* GetPlayerCountry() const = 0;

  // The map's settings kept while a panel shows a map mode of its own, and brought back when it is left
  // (also called PushMapMode and PopMapMode); the fog of war worked out again at the next frame. Nothing
  // here.
  virtual void SaveMapSettings() {}
  virtual void RestoreMapSettings() {}
  virtual void RequestFogUpdate() {}

  // The law the law map mode (3) shows and the advance group the advance map mode (4) shows; -1 none.
  int32_t lawMap = -1;
  int32_t advanceMap = -1;
  // The province the land and sea province panels showed last (also called the current province); 0
  // none.
  uint32_t currentProvince = 0;
};

// Null while no game runs.
CPanelOwner* GetPanelOwner();
void SetPanelOwner(CPanelOwner* owner);

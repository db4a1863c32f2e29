#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/object_id.h"
#include "country/country.h"
#include "gfx/handler_group.h"
#include "gfx/input_listener.h"
#include "gfx/text_button.h"
#include "map/map_modes.h"
#include "ui/panel_owner.h"

class CCoatOfArmsWidget;
class CControl;
class CGraphicElement;
class CInfoPanel;
class CInterfaceButtons;
class CListBox;
class CMainInterface;
class CScrollList;
class CSprite;
class CUnitList;
class CWindow;

// One entry of the BACK history: a strip on "gfx\interface\header.bmp" showing the title of the panel
// that was left, which remembers that panel and the object it showed. A click on it goes back there.
class CHeaderStrip : public CTextButton {
public:
  CHeaderStrip(const char* title, int32_t panelId, const CObjectId& target);

  int32_t panelId = 0;
  CObjectId target;
};

// The makers of the column's panels by id; an empty row makes a plain CInfoPanel. Each panel's issue
// fills its row where the program starts (the army panel's is filled with the main interface's).
using PanelMaker = std::function<std::unique_ptr<CInfoPanel>(CPanelOwner* owner)>;
std::array<PanelMaker, CPanelOwner::PanelCount>& PanelMakers();

// The game screen of the player on this machine, and at the same time the live country object of the
// country played here: the map lies beneath, and around it the main interface shows the panel column with
// its BACK history, the interface buttons, the top bar with the realm's figures, the ruler's portrait and
// arms, eight alert icons and the tooltip; it makes the autosave and ends the game. One exists while a
// game runs (GetMainInterface).
//
// Its operations are kept by concern: main_interface.cpp (the object, panels and BACK history, buttons),
// main_interface_events.cpp (event handling, autosave, game end), main_interface_draw.cpp (the five
// drawing layers, top bar, ruler widgets, tooltip box), main_interface_alerts.cpp (the alerts),
// main_interface_map_input.cpp (hit tests, selection, clicks and boxes on the map, the map settings
// stack), main_interface_orders.cpp (move and disband orders), main_interface_fog.cpp (the fog of war),
// main_interface_tooltip.cpp (the tooltip's texts) and main_interface_keys.cpp (map keys, unit groups).
class CMainInterface : public CCountry, public CPanelOwner, public CButtonListener, public CInputListener {
public:
  static constexpr const char* AutosaveFile = "scenarios\\save games\\autosave.qzg";
  static constexpr const char* OldAutosaveFile = "scenarios\\save games\\oldautosave.qzg";
  static constexpr int AlertCount = 8;
  // Priorities in the handler chain and the layer each draws.
  static constexpr struct {
    int32_t priority, layer;
  } ChainEntries[5] = {{1250, 0}, {400, 3}, {2202, 2}, {9000, 5}, {2400, 4}};

  CMainInterface();
  ~CMainInterface() override;
  CMainInterface(const CMainInterface&) = delete;
  CMainInterface& operator=(const CMainInterface&) = delete;

  // --- Events (main_interface_events.cpp) ---
  int HandleEvent(CQZEvent& event) override;
  // The key-listener part.
  int OnEvent(CQZEvent& event) override { return OnKeyEvent(event); }
  int OnKeyEvent(CQZEvent& event);
  // The screen root's key and mouse-move events its own handling left: the ruler's arms and portrait.
  int OnScreenInput(CQZEvent& event);
  void CheckGameEnd();
  void ShowGameEnd();
  int OnQuestionAnswer(CQZEvent& event);
  // The open disband or transport confirmation takes the event, and goes when it is done; 0 without one.
  int OfferConfirmation(CQZEvent& event);
  // On TIMER_YEAR; and on every clock tick the countdown follows the option.
  void AutosaveStep();
  void AdjustAutosaveCountdown();
  // Years until the next autosave by the settings' choice, as an autosave sets them; -1 off.
  static int32_t AutosaveYears();

  // --- Drawing (main_interface_draw.cpp) ---
  int32_t Draw(int32_t layer) override;
  void RebuildRulerWidgets();
  // Rebuilt first when stale.
  CCoatOfArmsWidget* GetRulerArmsWidget();
  CGraphicElement* GetCrusadeBanner();
  void UpdateOwnerArms();
  bool RulerWidgetsStale() const;
  // The key of the save label the top bar shows ("AUTOSAVE", "NORMALSAVE"); null for none.
  const char* GetSaveLabel() const;
  // The frame behind the tooltip for texts of that size, made anew only when its size changes.
  void PlaceTooltipFrame(int32_t width, int32_t height);
  // The top of the panel column: just under the screen root's top picture.
  static int32_t PanelColumnTop();

  // --- Alerts (main_interface_alerts.cpp) ---
  bool IsAlertActive(int32_t index);
  // Cut at 16,383 characters.
  std::string GetAlertText(int32_t index);

  // --- Panels, BACK history, buttons (main_interface.cpp) ---
  void ShowPanel(int32_t id, uint8_t noHistory) override;
  void GoBack() override;
  // A click on a strip of the history: back to its panel, the strip and every newer one gone.
  void OnHeaderStrip(CHeaderStrip& strip);
  // The current panel shown again without history.
  void RefreshPanel();
  void LayoutButtons();
  void HideButtons();
  void OnButton(uint32_t id) override;

  // --- The player's answers (main_interface_answers.cpp): the questions a computer realm would weigh
  // open answer pop-ups; answers and crusade ends reach the player as messages ---
  int OnRequestAnswer(CDiplomaticRequest& request, uint32_t answer) override;
  // OnScriptedEvent: a map event shows its province and name over the map and in the log; any other
  // opens the event window.
  int OnScriptedEventHook(CScriptedEvent* event, const CEvaluationContext& context) override;
  int OnCrusadesLost() override;
  int OnCrusadesWon() override;
  // OnVassalCallToArms and OnAllyCallToArms.
  void OnVassalWar(CCountry* asking, CCountry* enemy) override;
  void OnVassalWarAlt(CCountry* asking, CCountry* enemy) override;

  // --- Map input (main_interface_map_input.cpp) ---
  // What lies under a screen point; sets the hovered unit, province and construction site.
  int32_t HitTestMap(int32_t x, int32_t y);
  // The province level of HitTestMap alone.
  int32_t HitTestProvince(int32_t x, int32_t y);
  // The point lies on the in-game menu, the message log or the panel column rather than on the map.
  bool IsOverInterface(int32_t x, int32_t y) const;
  // While the left button drags over the map: the pointer is far enough from the press for a box.
  bool IsBoxSelecting() const;
  // The same for a release at the point.
  bool IsBoxTo(const CPoint& at) const;
  bool IsSelectable(const CUnit* unit) const;
  // On every clock tick: the hovered objects under the pointer.
  void UpdateHover();
  // The drag's start and end on a mouse move or a left press; never takes the event.
  void OnMapPointer(CQZEvent& event);
  // A left release or double click that nothing above the map took: box selection or click reaction.
  int OnMapRelease(CQZEvent& event);
  // The release of a box drawn from the drag start: the armies in it selected.
  int SelectInBox(int32_t x, int32_t y);
  // The reaction to a click whose hit test gave the code; 3 when it was taken.
  int OnMapClick(int32_t code, int32_t x, int32_t y);
  int OnArmyClick(int32_t x, int32_t y);
  void DisarmDrag() { dragArmed = 0; }
  void SaveMapSettings() override;
  void RestoreMapSettings() override;
  void AddAnswerPopup(CDrawable* popup);
  void RemoveAnswerPopup(CDrawable* popup);
  void SetFocusObject(CUnit* unit);

  // --- Orders (main_interface_orders.cpp) ---
  // Makes the confirmation the open one (which sees every event first) and empties the tooltip.
  void OpenConfirmation(std::unique_ptr<CDrawable> confirmation);
  // The confirmed disband: mode 0 the first selected army, 1 the regiment shown.
  void ExecuteDisband(int32_t mode);

  // --- Fog of war (main_interface_fog.cpp) ---
  // Which provinces this country sees, worked out from scratch; local, never sent.
  void UpdateFogOfWar();

  // --- Tooltip (main_interface_tooltip.cpp) ---
  // The instant and the delayed text for whatever lies under the pointer.
  void UpdateTooltip();

  // --- Map keys and unit groups (main_interface_keys.cpp) ---
  // 3 when the key was used, else 0.
  int OnMapKey(CQZEvent& event);

  // --- Selection and orders ---
  void ShowUnitPanel(uint8_t noHistory) override;
  void SetPanelTitle(const char* text) override;
  CObjectId GetPendingTarget() const override { return pendingTarget; }
  void SetPendingTarget(const CObjectId& target) override { pendingTarget = target; }
  CCountry* GetViewedCountry() const override { return viewedCountry; }
  void SetViewedCountry(CCountry* country) override { viewedCountry = country; }
  CObjectId GetChosenRegiment() const override { return chosenRegiment; }
  void SetChosenRegiment(const CObjectId& regiment) override { chosenRegiment = regiment; }
  CUnitList& GetSelection() override { return *selection; }
  void SelectUnit(CUnit* unit) override;
  void DeselectUnit(CUnit* unit) override;
  int IssueMoveOrder(CQZEvent& event) override;
  void ConfirmDisband(int32_t mode) override;
  CCountry* GetPlayerCountry() const override { return const_cast<CMainInterface*>(this); }
  void RequestFogUpdate() override { fogRefreshRequested = 1; }

  CInfoPanel* GetPanel(int32_t id) const { return id >= 0 && id < PanelCount ? panels[id].get() : nullptr; }
  CInfoPanel* GetCurrentPanel() const { return GetPanel(currentPanel); }
  CInterfaceButtons* GetButtons() const { return buttons.get(); }
  const std::vector<std::unique_ptr<CHeaderStrip>>& GetHistory() const { return history; }

  // --- Fields that other parts of the interface read and write ---
  std::unique_ptr<CInterfaceButtons> buttons;
  uint8_t swallowNextRelease = 0;
  std::unique_ptr<CCoatOfArmsWidget> rulerArms;
  CCharacter* widgetsRuler = nullptr;  // not owned
  std::unique_ptr<CListBox> rulerPortrait;
  std::unique_ptr<CCoatOfArmsWidget> ownerArms;
  uint32_t ownerArmsCountry = 0;
  uint32_t widgetsCountry = 0;
  bool widgetsPapalController = false;  // the portrait wears the controller's mark
  CObjectId ownerArmsRuler;
  std::unique_ptr<CGraphicElement> crusadeBanner;
  std::unique_ptr<CGraphicElement> intenseCrusadeBanner;
  std::unique_ptr<CControl> pauseButton;
  std::unique_ptr<CControl> alertButtons[AlertCount];
  uint8_t winnerReported = 0;
  uint8_t quitWinnerQueued = 0;  // while quitting, GAME_WINNER is queued once
  CObjectId pendingTarget;
  std::unique_ptr<CScrollList> tooltipList;
  CHandlerGroup windowGroup;
  // The disband or transport confirmation; while set it takes every event that reaches it.
  std::unique_ptr<CDrawable> openConfirmation;
  std::unique_ptr<CWindow> tooltipFrame;
  int32_t tooltipFrameWidth = 0;  // the size the frame was made for
  int32_t tooltipFrameHeight = 0;
  std::vector<std::unique_ptr<CHeaderStrip>> history;  // newest at the back
  CCountry* viewedCountry = nullptr;                   // not owned
  std::string instantText;
  std::string delayedText;
  std::unique_ptr<CInfoPanel> panels[PanelCount];
  std::unique_ptr<CGraphicElement> topBar;
  std::unique_ptr<CGraphicElement> bannerAdd;  // "gfx\interface\banneradd.bmp", right of the top bar
  std::unique_ptr<CGraphicElement> prestigeIcon;
  std::unique_ptr<CGraphicElement> pietyIcon;
  std::unique_ptr<CGraphicElement> moneyIcon;
  std::unique_ptr<CSprite> selectionBar;
  std::unique_ptr<CUnitList> selection;
  int32_t currentPanel = 0;
  int32_t previousPanel = 0;
  uint8_t fogRefreshRequested = 0;
  // Drawn over each selected army.
  std::unique_ptr<CSprite> selectionFlash;
  std::unique_ptr<CGraphicElement> headerPicture;
  std::string panelTitle;
  uint8_t autosaveFlag = 0;
  int32_t autosaveCountdown = -1;
  CObjectId chosenRegiment;  // the regiment the regiment panel shows

  // --- Map input ---
  static constexpr int32_t UnitGroupCount = 10;
  CUnit* hoveredUnit = nullptr;  // not owned
  int32_t hoveredProvince = 0;
  CDynamicObject* hoveredSite = nullptr;  // a construction site, not owned
  CPoint dragStart;
  uint8_t dragArmed = 0;
  uint8_t boxSwapped = 0;
  std::vector<CMapViewSettings> savedMapSettings;  // newest at the back
  int32_t lastRecalledGroup = -1;
  std::vector<CDrawable*> answerPopups;  // not owned
  CObjectId focusObject;
  // The handles of the armies on the digit keys, saved with the game.
  std::array<std::vector<CObjectId>, UnitGroupCount> unitGroups;
};

// Null while no game runs.
CMainInterface* GetMainInterface();

// The move and refused-order markers still playing, taken out of the handler chain and deleted.
void DeleteOrderMarkers();

// The country's capital selected and the map centred on it and redrawn.
void CentreOnCapital(const CCountry& country);

// The services of screens built later that the main interface reaches; empty means absent.
struct CMainInterfaceHooks {
  using Handler = std::function<int(CMainInterface&, CQZEvent&)>;
  using Step = std::function<void(CMainInterface&)>;
  // --- What the map input asks of screens built later ---
  // The in-game menu: open, and holding the point; the message log holding the point.
  std::function<bool()> inGameMenuOpen;
  std::function<bool(int32_t x, int32_t y)> inGameMenuContains;
  std::function<bool(int32_t x, int32_t y)> messageLogContains;
  // The minimap: holding the screen point, and the map point it shows there.
  std::function<bool(int32_t x, int32_t y)> minimapContains;
  std::function<CPoint(int32_t x, int32_t y)> minimapToMap;
  // The confirmation of a move across water (the selection to the province, queued with Shift) and of a
  // disband (its text and mode); null or empty: none can be asked.
  std::function<std::unique_ptr<CDrawable>(CMainInterface&, uint32_t province, bool queued)> makeNavalConfirmation;
  std::function<std::unique_ptr<CDrawable>(CMainInterface&, const std::string& text, int32_t mode)>
      makeDisbandConfirmation;
  // The message box with a text and a number.
  std::function<void(const std::string& text, int32_t value)> showMessageBox;
  // --- The map keys: chat (Tab), hints (F1), the standard game's information box (F2) ---
  std::function<bool()> chatEnabled;  // a multiplayer game whose chat is on
  Step openChat;                      // opened, or the open one reactivated
  std::function<bool()> hintWindowOpen;
  std::function<bool()> standardGameInfoOpen;
  Step openStandardGameInfo;
  // --- Tooltip texts of subjects built later; empty answers "" ---
  std::function<std::string(CCharacter&)> rulerInfoText;
  std::function<std::string(CCharacter&)> prestigeChangeLine;
  std::function<std::string(CCharacter&)> prestigeChangeText;
  std::function<std::string(CCharacter&)> pietyChangeLine;
  std::function<std::string(CCharacter&)> pietyChangeText;
  std::function<std::string(CCountry&)> demesneSizeText;
  std::function<std::string()> crusadeInstantText;
  std::function<std::string()> crusadeDelayedText;
  // The end-of-year report's two texts for a point.
  std::function<std::string(int32_t x, int32_t y)> reportInstantText;
  std::function<std::string(int32_t x, int32_t y)> reportDelayedText;
  // --- End-of-year report (the report part): its input, drawing, opening; whether open ---
  std::function<int(CQZEvent&)> reportInput;
  std::function<void(int32_t layer)> reportDraw;
  std::function<void()> openReport;
  std::function<bool()> reportOpen;
  std::function<void()> createReportPages;  // when it has not built its pages yet
  std::function<void(int32_t x, int32_t y)> reportDoubleClick;
  // The report made with the interface and destroyed with it.
  std::function<void()> createReport;
  std::function<void()> destroyReport;
  // --- Network: the pause-request window and the chat manager ---
  // The pause window made with the interface (and in a session the chat display); both go with it.
  Step createSessionWindows;
  std::function<void()> destroySessionWindows;
  std::function<int(CQZEvent&)> pauseRequestWindowInput;
  std::function<void(int32_t layer)> pauseRequestWindowDraw;
  std::function<void(CQZEvent&)> chatInput;
  std::function<void(int32_t layer)> chatDraw;
  // --- In-game menu, message log, hints, marker dots ---
  std::function<void()> openInGameMenu;
  std::function<void()> trimMessageLog;  // the oldest entry of a log of more than 100
  std::function<bool()> hintFullScreen;
  std::function<void()> resetMarkerDots;
  // The battle dots over the minimap: made with the interface (kept by the screen root, in the chain),
  // taken out of the chain when it goes.
  std::function<void(CMainInterface& owner)> createMarkerDots;
  std::function<void()> removeMarkerDots;
  // A scripted event shown on the map: "province - event" rising over the province's city. Nothing for
  // province 0 or one that does not exist.
  std::function<void(int32_t province, const std::string& eventName)> showEventOnMap;
  // --- End screens: the victory or defeat screen just switched to takes the text and the country ---
  std::function<void(const std::string& text, uint32_t countryId)> setEndScreenText;
};

CMainInterfaceHooks& MainInterfaceHooks();

// Fills the country factory's, the event system's, the screen root's, the shell's, the map's and the
// units' slots that the main interface serves; the program calls it before start-up.
void FillMainInterfaceSlots();

// The main interface as an object: its making and ending, the panel column with its BACK history, the
// interface buttons and what they do, the unit selection, and the slots it fills for the world.
#include "ui/main_interface.h"
#include "ui/unit_panel_slots.h"

#include <algorithm>
#include <cstring>

#include "app/game_hooks.h"
#include "app/shell.h"
#include "app/shell_hooks.h"
#include "app/static_fonts.h"
#include "character/coat_of_arms.h"
#include "core/settings.h"
#include "country/country_handler_hooks.h"
#include "country/country_hooks.h"
#include "country/crusade.h"
#include "country/day_hooks.h"
#include "events/pause_holds.h"
#include "events/event_hooks.h"
#include "gfx/control.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/handler_chain.h"
#include "gfx/list_box.h"
#include "gfx/palette.h"
#include "gfx/screen_root.h"
#include "gfx/screen_root_hooks.h"
#include "gfx/scroll_list.h"
#include "gfx/sprite.h"
#include "gfx/window.h"
#include "map/advance.h"
#include "map/map_hooks.h"
#include "map/map_modes.h"
#include "map/map_view.h"
#include "map/minimap.h"
#include "map/province.h"
#include "map/terrain.h"
#include "military/combat.h"
#include "military/combat_side.h"
#include "military/unit.h"
#include "military/unit_hooks.h"
#include "military/unit_list.h"
#include "ui/actions_window.h"
#include "ui/answer_popups.h"
#include "ui/army_panel.h"
#include "ui/bishopry_action.h"
#include "ui/budget_panel.h"
#include "ui/cheat_flags.h"
#include "ui/claim_items.h"
#include "ui/country_panel.h"
#include "ui/court_panel.h"
#include "ui/event_window.h"
#include "ui/in_game_menu.h"
#include "ui/excommunication_actions.h"
#include "ui/gift_actions.h"
#include "ui/info_panel.h"
#include "ui/interface_buttons.h"
#include "ui/land_province_panel.h"
#include "ui/marker_dots.h"
#include "ui/marriage_action.h"
#include "ui/mobilize_actions.h"
#include "ui/offer_actions.h"
#include "ui/pledge_allegiance_action.h"
#include "ui/realm_panel.h"
#include "ui/revoke_usurp_actions.h"
#include "ui/sea_province_panel.h"
#include "ui/send_assassin_action.h"
#include "ui/sue_for_peace_action.h"
#include "ui/technology_panel.h"
#include "ui/title_actions.h"
#include "ui/title_items.h"
#include "ui/ui_hooks.h"

namespace {

// Not an owning pointer: the constructor sets it and the destructor clears it. The slots filled at
// the end look it up when they are called, because they are installed before any interface exists.
CMainInterface* g_mainInterface = nullptr;

constexpr const char* HeaderPicture = "gfx\\interface\\header.bmp";
// The order in which the panels are made.
constexpr int32_t PanelOrder[CPanelOwner::PanelCount] = {0, 1, 3, 8, 7, 6, 4, 5, 2, 10, 9, 12, 11, 13, 14, 16, 15};
// The buttons that report to the main interface.
constexpr int32_t ListenedButtons[] = {17, 18, 19, 20, 21, 22, 23, 24, 14, 16, 0, 1, 26, 25};
// Map modes of the buttons 17..21.
constexpr int32_t ButtonModes[] = {0, 1, 2, 5, 6};
// A mode button's id minus this value indexes ButtonModes: button 20 gives index 3 and so map mode
// 5.
constexpr int32_t FirstModeButton = 17;
// The minimap's top-left corner; the map buttons stand round it.
constexpr CPoint Minimap{92, 670};

// A frame count of 1 leaves the element's own setting untouched.
std::unique_ptr<CGraphicElement> Picture(const char* file, int32_t frames = 1) {
  auto element = std::make_unique<CGraphicElement>(file);
  if (frames > 1) element->SetFrameCount(frames);
  return element;
}

std::unique_ptr<CSprite> Animation(const char* file, int32_t frames, int32_t ticksPerFrame) {
  auto sprite = std::make_unique<CSprite>(file);
  sprite->SetFrameCount(frames);
  sprite->ticksPerFrame = ticksPerFrame;
  return sprite;
}

// Both sides of the army's battle still hold armies.
bool InLiveBattle(const CUnit& army) {
  // Each link may be missing: no combat, or a side without a unit list, counts as no live battle.
  const CCombat* combat = army.GetCombat();
  if (!combat) return false;
  const CUnitList* attackers = combat->GetAttackers().GetUnits();
  const CUnitList* defenders = combat->GetDefenders().GetUnits();
  return attackers && defenders && !attackers->IsEmpty() && !defenders->IsEmpty();
}

}  // namespace

std::array<PanelMaker, CPanelOwner::PanelCount>& PanelMakers() {
  // A static inside the function is built on the first call, so the makers can be filled at
  // program start without depending on the initialisation order of other globals.
  static std::array<PanelMaker, CPanelOwner::PanelCount> makers;
  return makers;
}

CMainInterfaceHooks& MainInterfaceHooks() {
  // The slots start out empty, and calling an empty std::function throws, so callers test a slot
  // before using it.
  static CMainInterfaceHooks hooks;
  return hooks;
}

CMainInterface* GetMainInterface() { return g_mainInterface; }

// Keeps the panel id and the object shown, which GoBack and OnHeaderStrip need to restore the
// panel. A null title gives an empty caption.
CHeaderStrip::CHeaderStrip(const char* title, int32_t panel, const CObjectId& shown)
    : CTextButton(), panelId(panel), target(shown) {
  LoadImage(HeaderPicture);
  MakeImagePrivate();
  SetFrameCount(4);
  DrawCaption(title ? title : "", CFontRegistry::GetFont(kFontProforma12), 0, 0, 0, 0);
  Reset();
}

// --- Making and ending ---

CMainInterface::CMainInterface() {
  // 1. The pause-request window (and in a session the chat display).
  g_mainInterface = this;
  // The global pointer is already set here, so whatever a hook calls can find the interface, but
  // most of its members are still null at this point.
  if (const auto& create = MainInterfaceHooks().createSessionWindows) create(*this);
  SetPanelOwner(this);
  // 2.
  buttons = std::make_unique<CInterfaceButtons>(CInterfaceButtons::DefaultFile);
  // 3.
  if (const auto& create = MainInterfaceHooks().createMarkerDots) create(*this);
  if (const auto& create = MainInterfaceHooks().createReport) create();
  // 4.
  selectionBar = Animation("gfx\\interface\\statusbarselect.bmp", 9, 15);
  // Must exist before the first panel switch, because ShowPanel and the button handling use the
  // selection without testing it for null.
  selection = std::make_unique<CUnitList>();
  topBar = Picture("gfx\\interface\\topbar.bmp");
  selectionFlash = Animation("gfx\\interface\\select_new.bmp", 11, 1);
  selectionFlash->SetPalette(::GetPalette("select_new.bmp"));
  // 5.
  if (g_handlerChain)
    for (const auto& entry : ChainEntries) g_handlerChain->Insert(this, entry.priority, uint32_t(entry.layer));
  // 6. The Pause key.
  pauseButton = std::make_unique<CControl>("gfx\\interface\\pause_button.bmp", 0, char(19));
  // Registered as a raw pointer; the destructor takes it back before the object goes.
  if (CScreenRoot* root = GetScreenRoot()) root->AddKeyListener(this);
  // 7.
  SetMapMode(GetCountryId(), 0);
  for (int32_t id : PanelOrder) {
    // An empty row in the table is allowed and yields null here.
    const PanelMaker& make = PanelMakers()[size_t(id)];
    panels[id] = make ? make(this) : nullptr;
    // The fallback covers both an empty row and a maker that returned null. After this loop no
    // panel slot is null, and ShowPanel relies on that when it uses the new panel untested.
    if (!panels[id]) panels[id] = std::make_unique<CInfoPanel>(this);
  }
  // 8.
  for (int32_t id : ListenedButtons)
    if (InterfaceButton* button = buttons->GetButton(id)) button->SetListener(this);
  // 9. (The chat manager belongs to the network screens.)
  viewedCountry = this;
  // The same picture and the same four frames as the history strips use.
  headerPicture = Picture(HeaderPicture, 4);
  prestigeIcon = Picture("gfx\\interface\\icon_prestige.bmp");
  pietyIcon = Picture("gfx\\interface\\icon_piety.bmp");
  moneyIcon = Picture("gfx\\interface\\icon_money.bmp");
  tooltipList = std::make_unique<CScrollList>(380, 560, true, 0);
  autosaveFlag = 0;
  // 10.
  autosaveCountdown = AutosaveYears();
  // 11. The ruler widgets are made on first use.
  crusadeBanner = Picture("gfx\\interface\\crusade.bmp");
  intenseCrusadeBanner = Picture("gfx\\interface\\crusade_intense.bmp");
  for (int i = 0; i < AlertCount; ++i) {
    alertButtons[i] = std::make_unique<CControl>("gfx\\interface\\alerts.bmp", 0, char(CControl::NoHotkey));
    // The eight alerts share one picture: the frame number is the alert's index, so the order of
    // the frames must match the order of the alerts.
    alertButtons[i]->SetFrameCount(8);
    alertButtons[i]->SetFrame(i);
    // Parked far off the screen, so that an alert not yet given a place cannot be seen or hit.
    alertButtons[i]->SetPosition(-1000, -1000);
  }
  bannerAdd = Picture("gfx\\interface\\banneradd.bmp");

  CEventHooks& events = EventHooks();
  events.mainInterfacePause.Set(0);
  // Looks the interface up at each call and answers country 0 without one. The destructor empties
  // the slot again.
  events.localCountry = [] { return g_mainInterface ? g_mainInterface->GetCountryId() : 0u; };
}

// Takes the object apart from the outside in: first the links through which others reach it, then
// the windows that depend on it, then its panels, history and buttons, and last the global
// pointers.
CMainInterface::~CMainInterface() {
  CEventHooks& events = EventHooks();
  EndGamePause();
  events.localCountry = nullptr;
  // The key listener and the handler chain hold this object's address, so both let go of it before
  // its members are destroyed; an event arriving later would otherwise reach a dead object.
  if (CScreenRoot* root = GetScreenRoot()) root->RemoveKeyListener(this);
  if (g_handlerChain) g_handlerChain->Remove(this);
  if (const auto& remove = MainInterfaceHooks().removeMarkerDots) remove();
  if (const auto& destroy = MainInterfaceHooks().destroyReport) destroy();
  if (const auto& destroy = MainInterfaceHooks().destroySessionWindows) destroy();
  DeleteOrderMarkers();
  // The questions put to the player go with him.
  DeleteAnswerPopups();
  DeleteEventWindows();
  // The menu over the game goes with it: left open, the next game's keys would go to it.
  DeleteInGameMenu();
  // The panels may still ask their owner while they go.
  for (auto& panel : panels) panel.reset();
  if (selection) selection->ClearSelection();
  history.clear();
  buttons.reset();
  // Cleared after the panels are gone, because they may ask for their owner while being destroyed.
  // The comparison keeps another owner or interface, should one have been set meanwhile, from
  // being wiped out.
  if (GetPanelOwner() == this) SetPanelOwner(nullptr);
  if (g_mainInterface == this) g_mainInterface = nullptr;
}

// --- Panels and the BACK history ---

void CMainInterface::ShowPanel(int32_t id, uint8_t noHistory) {
  // Tutorial scripts and the console pass ids of their own.
  if (id < 0 || id >= PanelCount) return;
  // May be the very panel that is asked for, as in RefreshPanel; it is then hidden and shown again
  // like a new one.
  CInfoPanel* old = GetCurrentPanel();
  // 1.
  if (!noHistory && currentPanel != 0 && old)
    history.push_back(std::make_unique<CHeaderStrip>(panelTitle.c_str(), currentPanel, old->GetTarget()));
  // 2.
  if (old) old->Hide();
  // A refresh passes through here too, so afterwards the previous and the current panel can have
  // the same id.
  previousPanel = currentPanel;
  // 3.
  if (id == PlainPanel) {
    // The plain panel gets a blank title unless a river province is selected, which keeps the
    // title in place. The history strip has already copied the old title above, so nothing is lost
    // for BACK.
    const CProvince* selected = GetProvince(CMapCamera::GetSelectedProvince());
    if (!selected || selected->GetTerrain() != TERRAIN_RIVER) panelTitle.assign(1, ' ');
  }
  // 4. (The order markers play in the handler chain and go by themselves.)
  // 5.
  SetMapMode(GetCountryId(), CurrentMapMode());
  if (const auto& reset = MainInterfaceHooks().resetMarkerDots) reset();
  // 6.
  currentPanel = id;
  // Follows the change of currentPanel because LayoutButtons reads it to decide whether the
  // map-mode tabs are usable.
  HideButtons();
  LayoutButtons();
  // 7.
  if (id != BattlePanel && id != ArmyPanel && id != ReorganisationPanel && id != RegimentTransferPanel &&
      !selection->IsEmpty())
    selection->ClearSelection();
  // 8.
  UpdateOwnerArms();
  // 9.
  CInfoPanel* shown = GetCurrentPanel();
  // Not null: the id was checked at the top and the constructor filled each slot.
  shown->SetPosition(0, PanelColumnTop());
  // The panel can read the pending target while it refreshes, which is how BACK brings back the
  // object once shown. It is therefore reset after this call, so that the next switch does not
  // inherit it.
  shown->Refresh();
  // 10.
  pendingTarget = NullObjectId;
}

// Returns to the newest entry. The panel being left is not recorded, since otherwise BACK would
// swap between two panels forever.
void CMainInterface::GoBack() {
  if (history.empty()) return;
  // Moved out of the list first, so the strip outlives pop_back and can still be read below.
  std::unique_ptr<CHeaderStrip> strip = std::move(history.back());
  history.pop_back();
  pendingTarget = strip->target;
  ShowPanel(strip->panelId, 1);
}

// Finds the strip by address and ignores one that is no longer in the history. With entries A, B,
// C a click on B removes B and C, shows B's panel and leaves A.
void CMainInterface::OnHeaderStrip(CHeaderStrip& strip) {
  const auto at = std::find_if(history.begin(), history.end(), [&](const auto& kept) { return kept.get() == &strip; });
  if (at == history.end()) return;
  // Id and target are copied before the erase, which destroys the strip that the reference points
  // to.
  const int32_t id = strip.panelId;
  pendingTarget = strip.target;
  history.erase(at, history.end());
  ShowPanel(id, 1);
}

// Rebuilds everything a panel switch touches, including the button layout and the map mode,
// without adding to the history.
void CMainInterface::RefreshPanel() { ShowPanel(currentPanel, 1); }

// --- Buttons ---

void CMainInterface::LayoutButtons() {
  // Placing a button also shows it, so all placing comes before the steps that disable or move
  // buttons. The realm and technology panels then lock all five mode tabs, and the tutorial has
  // the last word.
  const auto place = [&](int32_t id, int32_t x, int32_t y) {
    if (InterfaceButton* button = buttons->GetButton(id)) {
      button->SetHomePosition(x, y);
      button->Show();
    }
  };
  // 1. Menu and report in the column's head, the zoom below the map modes, the map settings in a row
  // beside the minimap and the map-mode tabs just above it.
  place(14, 160, 9);
  place(16, 200, 9);
  place(0, 8, 728);
  place(1, 48, 728);
  for (const auto& [id, x] : {std::pair{22, 8}, std::pair{23, 24}, std::pair{24, 60}}) place(id, x, Minimap.y + 32);
  for (int32_t id = FirstModeButton; id < FirstModeButton + 5; ++id) {
    InterfaceButton* button = buttons->GetButton(id);
    // Subtracting the button's height puts its lower edge 4 pixels above the minimap: a height of
    // 20 gives y = 670 - 4 - 20 = 646.
    place(id, 0, Minimap.y - 4 - (button ? button->GetHeight() : 0));
  }
  // 2. The current map mode's tab is down and cannot be pressed again.
  for (int32_t i = 0; i < 5; ++i) {
    InterfaceButton* button = buttons->GetButton(FirstModeButton + i);
    if (!button) continue;
    if (ButtonModes[i] == CurrentMapMode()) {
      button->SetUp();
      buttons->DisableButton(FirstModeButton + i);
    }
  }
  // 3.
  if (currentPanel == RealmPanel || currentPanel == TechnologyPanel)
    for (int32_t id = FirstModeButton; id < FirstModeButton + 5; ++id) buttons->DisableButton(id);
  // 4.
  for (int32_t id : {25, 26})
    if (InterfaceButton* button = buttons->GetButton(id)) button->SetPosition(10000, button->GetY());
  // 5.
  if (const auto& disabled = UiHooks().tutorialDisablesButton)
    for (int32_t id = 0; id < CInterfaceButtons::SlotCount; ++id)
      if (disabled(id)) buttons->DisableButton(id);
}

void CMainInterface::HideButtons() { buttons->HideAll(); }

void CMainInterface::OnButton(uint32_t id) {
  // Buttons 25 and 26 also report here, but have no action in this method.
  if (id >= 25) return;
  const CMainInterfaceHooks& hooks = MainInterfaceHooks();
  switch (id) {
    case 0:
      CMapCamera::ZoomIn();
      return;
    case 1:
      CMapCamera::ZoomOut();
      return;
    case 14:
      if (hooks.openInGameMenu) hooks.openInGameMenu();
      return;
    case 16:
      if (hooks.openReport) hooks.openReport();
      return;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      // The break leads to the shared end of the method, where the new layout moves the disabled
      // tab to the chosen mode.
      SetMapMode(GetCountryId(), ButtonModes[id - FirstModeButton]);
      break;
    case 22:
      // Setting the mode that is already active changes no tab; the option is toggled afterwards.
      SetMapMode(GetCountryId(), CurrentMapMode());
      ToggleMapOption(0);
      break;
    case 23:
      SetMapMode(GetCountryId(), CurrentMapMode());
      ToggleMapOption(1);
      // This case does the shared closing steps itself and returns, because clearing the selection
      // has to follow the new layout and can switch the panel.
      HideButtons();
      LayoutButtons();
      if (!selection->IsEmpty()) {
        selection->ClearSelection();
        // With the selection just emptied this leads to the plain panel; the argument keeps the
        // unit panel out of the history.
        ShowUnitPanel(1);
      }
      RequestFogUpdate();
      return;
    case 24:
      SetMapMode(GetCountryId(), CurrentMapMode());
      ToggleMapOption(3);
      break;
    default:
      return;
  }
  // Hidden and laid out afresh instead of adjusted, so that the disabled state of the tabs is
  // worked out from the current mode.
  HideButtons();
  LayoutButtons();
  // Only raises a flag. The shell's slots report it as pending and have UpdateFogOfWar do the
  // work, so several requests before that cost a single update.
  RequestFogUpdate();
}

// --- Selection and orders ---

void CMainInterface::ShowUnitPanel(uint8_t noHistory) {
  // The first selected army decides about the battle panel, which takes precedence over the number
  // selected. Once either side of its combat is empty, the choice falls back to one army or
  // several.
  CUnit* first = GetFirstSelected();
  if (!first)
    ShowPanel(PlainPanel, noHistory);
  else if (InLiveBattle(*first))
    ShowPanel(BattlePanel, noHistory);
  else if (selection->Count() > 1)
    ShowPanel(ReorganisationPanel, noHistory);
  else
    ShowPanel(ArmyPanel, noHistory);
}

// Null gives an empty title, and longer text is cut: 300 characters keep their first 255.
void CMainInterface::SetPanelTitle(const char* text) {
  // The title strip holds 255 characters.
  panelTitle.assign(text ? text : "", text ? std::min<size_t>(std::strlen(text), 255) : 0);
}

// Adds to the selection without opening a panel, in contrast to DeselectUnit; a caller that wants
// the matching panel calls ShowUnitPanel.
void CMainInterface::SelectUnit(CUnit* unit) {
  if (!unit) return;
  selection->Select(unit);
  // A selection changed by hand no longer stands for a recalled unit group.
  lastRecalledGroup = -1;
  // The flash over the selected armies starts again.
  selectionFlash->SetFrame(1);
  selectionFlash->RestartAnimation(3);
  LayoutButtons();
}

void CMainInterface::DeselectUnit(CUnit* unit) {
  // Null is accepted because the country hook passes the result of a dynamic_cast. An army that is
  // not selected leaves the panel as it is.
  if (!unit || !selection->Contains(unit)) return;
  selection->Deselect(unit);
  ShowUnitPanel(1);
}

// --- Slots ---

void FillMainInterfaceSlots() {
  // Installs callbacks without touching an interface. It has to run before a CMainInterface is
  // constructed, because the constructor reads the panel makers and several of the hooks.
  FillTitleItemSlots();
  FillClaimItemSlots();
  FillSueForPeaceSlots();
  FillMarriageSlots();
  FillMobilizeSlots();
  FillOfferSlots();
  FillTitleActionSlots();
  FillBishoprySlots();
  FillExcommunicationSlots();
  FillRevokeUsurpSlots();
  FillGiftSlots();
  FillPledgeAllegianceSlots();
  FillSendAssassinSlots();
  FillMarkerDotSlots();
  PanelMakers()[CPanelOwner::ArmyPanel] = [](CPanelOwner* owner) { return std::make_unique<CArmyPanel>(owner); };
  PanelMakers()[CPanelOwner::ActionsPanel] = [](CPanelOwner* owner) { return std::make_unique<CActionsWindow>(owner); };
  PanelMakers()[CPanelOwner::CountryPanel] = [](CPanelOwner* owner) { return std::make_unique<CCountryPanel>(owner); };
  PanelMakers()[CPanelOwner::BudgetPanel] = [](CPanelOwner* owner) { return std::make_unique<CBudgetPanel>(owner); };
  PanelMakers()[CPanelOwner::CourtPanel] = [](CPanelOwner* owner) { return std::make_unique<CCourtPanel>(owner); };
  PanelMakers()[CPanelOwner::RealmPanel] = [](CPanelOwner* owner) { return std::make_unique<CRealmPanel>(owner); };
  PanelMakers()[CPanelOwner::RankingsPanel] = [](CPanelOwner* owner) {
    return std::make_unique<CRankingsPanel>(owner);
  };
  PanelMakers()[CPanelOwner::TechnologyPanel] = [](CPanelOwner* owner) {
    return std::make_unique<CTechnologyPanel>(owner);
  };
  PanelMakers()[CPanelOwner::LandProvincePanel] = [](CPanelOwner* owner) {
    return std::make_unique<CLandProvincePanel>(owner);
  };
  PanelMakers()[CPanelOwner::SeaProvincePanel] = [](CPanelOwner* owner) {
    return std::make_unique<CSeaProvincePanel>(owner);
  };
  PanelMakers()[CPanelOwner::DiplomacyHeaderPanel] = [](CPanelOwner* owner) {
    return std::make_unique<CDiplomacyHeaderPanel>(owner);
  };
  FillUnitPanelSlots();

  CCountryHooks& country = CountryHooks();
  // The interface is itself a country object, so the factory can hand it out as the country played
  // on this machine.
  country.makeMainInterface = []() -> std::unique_ptr<CCountry> { return std::make_unique<CMainInterface>(); };
  country.stopShowing = [](CCountry& shown) {
    // A country that is not being viewed needs no change, and the panel is not rebuilt for it.
    if (!g_mainInterface || g_mainInterface->viewedCountry != &shown) return;
    // Falls back to the player's own country before the refresh, so that the panel does not read
    // the country that is going out of use.
    g_mainInterface->viewedCountry = g_mainInterface;
    g_mainInterface->RefreshPanel();
  };
  country.forgetSelectedUnit = [](CDynamicObject* unit) {
    // An object that is not a unit becomes null in the cast, which DeselectUnit ignores.
    if (g_mainInterface) g_mainInterface->DeselectUnit(dynamic_cast<CUnit*>(unit));
  };

  EventHooks().gameWinner = [](CQZEvent& event) { return g_mainInterface ? g_mainInterface->HandleEvent(event) : 0; };
  MainInterfaceHooks().minimapContains = [](int32_t x, int32_t y) {
    return GetMinimap() && GetMinimap()->Contains(x, y);
  };
  MainInterfaceHooks().minimapToMap = [](int32_t x, int32_t y) { return CMapCamera::MinimapToMap(x, y); };
  MainInterfaceHooks().crusadeInstantText = [] {
    const CCrusade* crusade = GetCrusade();
    return crusade ? crusade->GetTooltipText(g_mainInterface) : std::string();
  };
  MainInterfaceHooks().crusadeDelayedText = CCrusade::GetDelayedRolloverText;

  CScreenRootHooks& root = ScreenRootHooks();
  root.mainInterfaceExists = [] { return g_mainInterface != nullptr; };
  root.dialogOpen = [] { return g_mainInterface && g_mainInterface->openConfirmation != nullptr; };
  // Without an interface the event is answered with 0, as OfferConfirmation does without an open
  // confirmation.
  root.dialogInput = [](CQZEvent& event) { return g_mainInterface ? g_mainInterface->OfferConfirmation(event) : 0; };
  root.keysAndMouse = [](CQZEvent& event) { return g_mainInterface ? g_mainInterface->OnScreenInput(event) : 0; };

  CShellHooks& shell = ShellHooks();
  shell.showGameEnd = [] {
    if (g_mainInterface) g_mainInterface->ShowGameEnd();
  };
  // Pairs with the next slot: one tells whether an update was requested, the other carries it out.
  shell.fogOfWarPending = [] { return g_mainInterface && g_mainInterface->fogRefreshRequested; };
  shell.updateFogOfWar = [] {
    if (g_mainInterface) g_mainInterface->UpdateFogOfWar();
  };

  CGameHooks& game = GameHooks();
  game.unitGroup = [](uint32_t group) {
    // Returns a copy of the group. A number outside the ten groups, or no running interface, gives
    // an empty list.
    return g_mainInterface && group < CMainInterface::UnitGroupCount ? g_mainInterface->unitGroups[group]
                                                                     : std::vector<CObjectId>{};
  };
  game.addToUnitGroup = [](uint32_t group, CDynamicObject& unit) {
    if (g_mainInterface && group < CMainInterface::UnitGroupCount)
      g_mainInterface->unitGroups[group].push_back(unit.GetId());
  };

  CMapHooks& map = MapHooks();
  // Answers -1 without an interface, while the event system's localCountry answers 0 in the same
  // case; the two must not be mixed up.
  map.mainInterfaceCountry = [] { return g_mainInterface ? int32_t(g_mainInterface->GetCountryId()) : -1; };
  map.modalObjectOpen = [] { return g_mainInterface && g_mainInterface->openConfirmation != nullptr; };
  map.updateFogOfWar = [] {
    if (g_mainInterface) g_mainInterface->UpdateFogOfWar();
  };
  map.selectedLaw = [] { return g_mainInterface ? g_mainInterface->lawMap : -1; };
  map.selectedAdvanceGroup = [] {
    std::array<int32_t, 5> members;
    // Unused places stay -1. Without an interface or a group found, all five do.
    members.fill(-1);
    const CAdvanceGroup* group = g_mainInterface ? FindAdvanceGroup(g_mainInterface->advanceMap) : nullptr;
    for (int32_t position = 0; group && position < CAdvanceGroup::MemberCount; ++position) {
      const int32_t index = group->GetMemberIndex(position);
      // An index outside the known advances is dropped, and the others keep their position in the
      // group instead of moving up.
      if (index >= 0 && index < AdvanceCount) members[size_t(position)] = index;
    }
    return members;
  };

  CountryHandlerHooks().forgetCachedRuler = [] {
    // The cached ruler is a pointer the interface does not own, so it is cleared before it could
    // refer to a character that is gone.
    if (g_mainInterface) g_mainInterface->widgetsRuler = nullptr;
  };
  CountryHandlerHooks().refreshView = [] {
    if (g_mainInterface) g_mainInterface->RequestFogUpdate();
  };
  DayHooks().clearFogSwitch = [] { NoFogCheatSwitch = false; };
  // Raises the request flag whichever country is passed; the fog is not worked out inside this
  // call.
  DayHooks().refreshView = [](CCountry&) {
    if (g_mainInterface) g_mainInterface->RequestFogUpdate();
  };

  UnitHooks().drawSelectionMarker = [](CUnit*, int32_t x, int32_t y, int32_t layer) {
    if (!g_mainInterface || !g_mainInterface->selectionBar) return;
    // One sprite serves all the markers: it is moved to the given point and drawn at once, so its
    // position has no meaning between calls.
    g_mainInterface->selectionBar->SetPosition(x, y);
    g_mainInterface->selectionBar->Draw(layer);
  };
}

/*
 * Shows the menu over a running game and carries out its choices: save, export, options, hints,
 * quit and back. One menu at a time is reachable through g_inGameMenu; the constructor enters it
 * there and in the handler chain, and stops the clock of a single-player game until the
 * destructor. Events arrive through the inGameMenu slot and go to an open dialog, else to the
 * options window, else to the buttons. A finished choice sets closing_, upon which the slot
 * deletes the menu.
 */
#include "ui/in_game_menu.h"

#include "app/game.h"
#include "app/game_hooks.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country_tag.h"
#include "events/event_hooks.h"
#include "events/game_clock.h"
#include "events/qz_event.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/file_dialog.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/handler_chain.h"
#include "net/front_end.h"
#include "net/net_hooks.h"
#include "ui/main_interface.h"
#include "ui/message_popups.h"

namespace {

constexpr const char* BackgroundPicture = "gfx\\settings\\setupscreen_bg.bmp";
constexpr const char* ButtonPicture = "GFX\\interface\\frontend\\btn_frontend_big.bmp";
constexpr const char* LabelFont = "gfx\\fonts\\proformaB12.bmp";
constexpr const char* HeaderFont = "gfx\\fonts\\Lafayette30.bmp";
// Labels and ButtonTops are read with the same index that is later cast to Button, so both must
// keep the order of that enum.
constexpr const char* Labels[CInGameMenu::ButtonCount] = {"OPTBTN_SAVE",  "OPTBTN_EXPORT", "OPTBTN_OPTIONS",
                                                           "OPTBTN_HINTS", "OPTBTN_QUIT",   "OPTBTN_BACK"};
// Measured from the background's top: steps of 47 pixels, then 53 before the last button to set it
// apart.
constexpr int32_t ButtonTops[CInGameMenu::ButtonCount] = {86, 133, 180, 227, 274, 327};
constexpr const char* MonthKeys[12] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                       "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
constexpr uint32_t QuitQuestion = 0;

CInGameMenu* g_inGameMenu = nullptr;
// The menu's origin, the background's top left corner.
int32_t g_menuLeft = 0;
int32_t g_menuTop = 0;

// In a tutorial scenario this runs on the same buttons at every event, so it must stay harmless
// when repeated.
void DisableButton(CControl& button) {
  button.SetUp();
  button.ShowDisabled();
  button.disabled = 1;
}

// The session is tested first because the second call answers alike for a host and a single player
// and could not tell them apart.
const char* QuitKey() {
  const CEventHooks& events = EventHooks();
  if (!events.IsSessionActive()) return "QUIT";
  return events.IsHostOrSinglePlayer() ? "QUITHOST" : "QUITCLIENT";
}

}  // namespace

// A static inside the function is built on first use, so the hooks can be filled at any point of
// the start-up.
CInGameMenuHooks& InGameMenuHooks() {
  static CInGameMenuHooks hooks;
  return hooks;
}

CInGameMenu* GetInGameMenu() { return g_inGameMenu; }

void DeleteInGameMenu() {
  if (!g_inGameMenu) return;
  // The state is read before the delete because the destructor resumes the clock. In a
  // single-player game the menu itself had stopped it, so the clock normally stays stopped here,
  // unlike after a choice that closes the menu.
  CGameClock* clock = GetGameClock();
  const bool running = clock && clock->IsRunning();
  // The destructor takes it out of the handler chain and lets the clock run.
  delete g_inGameMenu;
  if (clock && !running) clock->SetRunning(false);
}

// The month counts from 0 and is wrapped into 0 to 11, so 12 gives January and -1 gives December.
// The day counts from 0 too: year 1187, month 0, day 4 ends in the text for January and 5. A null
// country name becomes an empty one.
std::string DefaultSaveName(const char* countryName, int32_t year, int32_t month, int32_t day) {
  const int32_t m = ((month % 12) + 12) % 12;
  return FormatPattern("%s_%d_%s_%d", {countryName ? countryName : "", year, Text(MonthKeys[m]), day + 1});
}

CInGameMenu::CInGameMenu() : CDrawable("d") {
  background_ = std::make_unique<CGraphicElement>(BackgroundPicture);
  // The origin has to be known before the buttons are placed. A background 400 pixels wide on a
  // screen of 1024 starts at 312.
  g_menuLeft = (GetScreenWidth() - background_->GetWidth()) / 2;
  g_menuTop = (GetScreenHeight() - background_->GetHeight()) / 2;
  background_->SetPosition(g_menuLeft, g_menuTop);
  CFont* font = CFontRegistry::GetFont(LabelFont);
  const CInGameMenuHooks& hooks = InGameMenuHooks();
  for (int32_t i = 0; i < ButtonCount; ++i) {
    auto button = std::make_unique<CControl>(ButtonPicture, 0, char(CControl::NoHotkey));
    // All buttons load the same picture and the label is printed into it; without a private copy
    // the labels would land on one shared image.
    button->MakeImagePrivate();
    if (font) PrintButtonLabel(Labels[i], *button, *font);
    button->SetPosition(g_menuLeft + (background_->GetWidth() - button->GetWidth()) / 2, g_menuTop + ButtonTops[i]);
    buttons_[i] = std::move(button);
  }
  // A service nobody provides leaves its button greyed out.
  if (!hooks.exportScenario) DisableButton(*buttons_[Export]);
  if (!hooks.makeOptionsWindow) DisableButton(*buttons_[Options]);
  if (!GameHooks().openHintWindow) DisableButton(*buttons_[Hints]);
  if (g_handlerChain) g_handlerChain->Insert(this, ChainPriority, 0);
  g_inGameMenu = this;
  // A multiplayer clock is left alone. The destructor makes the same test, so stopping and
  // resuming stay paired.
  if (!IsMultiplayerGame())
    if (CGameClock* clock = GetGameClock()) clock->SetRunning(false);
}

CInGameMenu::~CInGameMenu() {
  // Both windows were created with the background as their parent, so they go before it, whatever
  // the order of the members.
  dialog_.reset();
  options_.reset();
  if (g_handlerChain) g_handlerChain->Remove(this);
  // OnButton may have cleared the pointer already, and a new menu may have taken it since; only
  // its own entry is removed.
  if (g_inGameMenu == this) g_inGameMenu = nullptr;
  if (!IsMultiplayerGame())
    if (CGameClock* clock = GetGameClock()) clock->Resume();
}

// The edges are exclusive: with the left at 100 and a width of 50, x counts from 101 to 149.
bool CInGameMenu::Contains(int32_t x, int32_t y) const {
  return x > g_menuLeft && x < g_menuLeft + background_->GetWidth() && y > g_menuTop &&
         y < g_menuTop + background_->GetHeight();
}

// Returns 0 until the dialog is done. Cancelling drops the dialog and leaves the menu open;
// accepting also sets closing_.
int CInGameMenu::OfferDialog(CQZEvent& event) {
  const int answer = dialog_->HandleEvent(event);
  if (answer == 0 || !dialog_->done) return 0;
  if (dialog_->accepted) {
    const std::string path = dialog_->GetChosenPath() + ".qzg";
    if (saveDialog_) {
      // Nothing is written here: the game only gets the file name and a request flag.
      if (CGame* game = GetGame()) {
        game->SetFileName(path.c_str());
        game->saveRequested = 1;
      }
    } else if (const auto& exportScenario = InGameMenuHooks().exportScenario) {
      exportScenario(path.c_str());
    }
    closing_ = true;
  }
  dialog_.reset();
  saveDialog_ = exportDialog_ = false;
  return answer;
}

// Save, Export and Options open something inside the menu and return early. The other choices
// break out of the switch and reach the closing lines at the end.
int CInGameMenu::OnButton(Button button, int answer) {
  switch (button) {
    case Save: {
      const CGameClock* clock = GetGameClock();
      const CDate date = clock ? *clock->GetDate() : CDate();
      const CMainInterface* player = GetMainInterface();
      const std::string name = DefaultSaveName(player ? GetCountryName(player->GetCountryId()) : "", date.year,
                                               date.month, date.GetCalendarDay());
      dialog_ = std::make_unique<CFileDialog>(Text("SAVEGAME"), background_.get(), name.c_str(), SaveFolder, "qzg");
      saveDialog_ = true;
      return answer;
    }
    case Export:
      dialog_ = std::make_unique<CFileDialog>(Text("EXPORTGAME"), background_.get(), "", ExportFolder, "qzg");
      exportDialog_ = true;
      return answer;
    case Options:
      if (const auto& make = InGameMenuHooks().makeOptionsWindow) options_ = make(*background_);
      return answer;
    case Hints: {
      // One hint window at a time, as the F1 key keeps it.
      const auto& open = MainInterfaceHooks().hintWindowOpen;
      if (!(open && open()))
        if (const auto& hints = GameHooks().openHintWindow) hints();
      break;
    }
    case Quit:
      // The question is put by the hook and the menu closes without waiting for the reply. With no
      // hook filled, Quit merely closes the menu.
      if (const auto& ask = NetHooks().questionBox) ask(QuitKey(), QuitQuestion);
      break;
    case Back:
    case ButtonCount:
      break;
  }
  // Clearing the pointer now makes the menu count as closed at once, though the object lives until
  // the slot deletes it.
  closing_ = true;
  g_inGameMenu = nullptr;
  return 1;
}

int CInGameMenu::HandleEvent(CQZEvent& event) {
  if (IsTutorialScenario()) {
    DisableButton(*buttons_[Save]);
    DisableButton(*buttons_[Export]);
  }
  if (closing_) {
    if (g_inGameMenu == this) g_inGameMenu = nullptr;
    return 1;
  }
  // An open dialog or options window takes every event, so the buttons behind it cannot be
  // clicked.
  if (dialog_) return OfferDialog(event);
  if (options_) {
    const int answer = options_->HandleEvent(event);
    if (!options_->IsDone()) return 0;
    options_.reset();
    return answer;
  }
  for (int32_t i = 0; i < ButtonCount; ++i) {
    CControl& button = *buttons_[i];
    const int answer = button.HandleEvent(event);
    // An answer alone is not a click: a button may respond to an event without having been
    // pressed.
    if (answer != 0 && button.clicked) return OnButton(Button(i), answer);
  }
  return 0;
}

// A dialog or options window replaces the header and the buttons; the background is drawn in each
// case.
int32_t CInGameMenu::Draw(int32_t layer) {
  background_->Draw(layer);
  if (dialog_) {
    dialog_->Draw(layer);
  } else if (options_) {
    options_->Draw(layer);
  } else {
    if (CFont* font = CFontRegistry::GetFont(HeaderFont))
      font->DrawTextCentred(Text("OPTHEADER"), g_menuLeft + background_->GetWidth() / 2, g_menuTop + 32,
                            GetFrameImage(), 0xFFFF);
    for (const auto& button : buttons_) button->Draw(layer);
  }
  return 0;
}

// Until this has run, nothing can open the menu through the hooks or send it events.
void FillInGameMenuSlots() {
  CMainInterfaceHooks& main = MainInterfaceHooks();
  main.openInGameMenu = [] {
    if (!g_inGameMenu) new CInGameMenu();  // the handler chain and the slots below own it
  };
  main.inGameMenuOpen = [] { return g_inGameMenu != nullptr; };
  main.inGameMenuContains = [](int32_t x, int32_t y) { return g_inGameMenu && g_inGameMenu->Contains(x, y); };
  CEventHooks& events = EventHooks();
  events.inGameMenuOpen = [] { return g_inGameMenu != nullptr; };
  events.inGameMenu = [](CQZEvent& event) {
    // A local copy is needed because HandleEvent may clear g_inGameMenu, and the menu must still
    // be found for deletion below.
    CInGameMenu* menu = g_inGameMenu;
    if (!menu) return 0;
    const int answer = menu->HandleEvent(event);
    if (!menu->IsClosing()) return answer;
    // Done: out of the event path at once, so that no later event is swallowed by a closing menu.
    if (g_handlerChain && g_handlerChain->HasEntry(menu))
      g_handlerChain->RemoveAndDelete(menu, 0);
    else
      delete menu;
    // Reads only the saved answer, since the menu is gone by now. An answer of 1 leaves as 3;
    // others pass unchanged.
    return answer == 1 ? 3 : answer;
  };
}

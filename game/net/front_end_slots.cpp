// Where the shell and the event system reach the front end and the loading screen.

#include <memory>
#include <string>

#include "app/shell_hooks.h"
#include "events/event_hooks.h"
#include "net/credits_screen.h"
#include "net/front_end.h"
#include "net/intro_screen.h"
#include "net/loading_screen.h"
#include "net/main_menu_screen.h"
#include "net/setup_screens.h"
#include "net/single_player_screen.h"
#include "net/tutorial_screen.h"
#include "net/victory_screen.h"
#include "ui/main_interface.h"

namespace {

constexpr uint32_t LoadingMaximum = 300;

// Owns the loading screen between the three shell hooks below; it is empty while no loading is
// shown.
std::unique_ptr<CLoadingScreen>& LoadingScreenSlot() {
  static std::unique_ptr<CLoadingScreen> screen;
  return screen;
}

}  // namespace

// A maker that was put in a row before this call is kept, while the hooks are overwritten. The
// hooks ask Instance() at the time they are called, so they hold no pointer to a screen that a
// switch may delete.
void FillFrontEndSlots() {
  // The main menu in row 0, unless a screen of a test's own stands there already.
  auto& makers = CFrontEnd::Makers();
  if (!makers[0]) makers[0] = [](CFrontEndScreen*) { return std::make_unique<CMainMenuScreen>(); };
  if (!makers[2]) makers[2] = [](CFrontEndScreen*) { return std::make_unique<CSinglePlayerScreen>(); };
  if (!makers[12]) makers[12] = [](CFrontEndScreen*) { return std::make_unique<CCreditsScreen>(); };
  if (!makers[1]) makers[1] = [](CFrontEndScreen*) { return std::make_unique<CTutorialScreen>(); };
  if (!makers[11]) makers[11] = [](CFrontEndScreen*) { return std::make_unique<CIntroScreen>(); };
  FillSetupScreenSlots();
  if (!makers[8]) makers[8] = [](CFrontEndScreen*) { return std::make_unique<CVictoryScreen>(); };
  if (!makers[9]) makers[9] = [](CFrontEndScreen*) { return std::make_unique<CDefeatScreen>(); };
  // The end screen the game's end has just switched to.
  MainInterfaceHooks().setEndScreenText = [](const std::string& text, uint32_t) {
    // The cast gives null both without a screen and for a screen of another kind, and the text is
    // then dropped; the switch to the end screen must therefore come before this call.
    if (auto* screen = dynamic_cast<CGameEndScreen*>(CFrontEnd::Instance().GetScreen())) {
      screen->SetText(text);
      screen->SetPicture(0);
    }
  };

  CShellHooks& shell = ShellHooks();
  shell.frontEndShown = [] { return CFrontEnd::Instance().IsShown(); };
  shell.switchFrontEndScreen = [](int32_t id) {
    // The -1 that frontEndScreenId gives when no screen is open can be handed back here and
    // changes nothing.
    if (id >= 0) CFrontEnd::Instance().SwitchScreen(uint32_t(id));
  };
  shell.frontEndScreenId = [] { return CFrontEnd::Instance().GetScreenId(); };
  shell.drawFrontEnd = [] { CFrontEnd::Instance().Draw(0); };
  shell.closeFrontEnd = [] { CFrontEnd::Instance().Close(); };
  // The pointer leads into the manager's own array, so it outlives the screen that chose the path
  // and closeFrontEnd does not clear it.
  shell.frontEndChosenName = [] { return CFrontEnd::Instance().GetStartPath(); };
  shell.frontEndSeed = [] { return CFrontEnd::Instance().GetSeed(); };

  shell.createLoadingScreen = [] {
    auto& screen = LoadingScreenSlot();
    // A second call replaces the screen of the first.
    screen = std::make_unique<CLoadingScreen>(LoadingMaximum);
    screen->Open();
  };
  shell.updateLoadingScreen = [](int32_t progress, const char* text) {
    CLoadingScreen* screen = LoadingScreenSlot().get();
    // An update before creation or after deletion is ignored.
    if (!screen) return;
    screen->progress = progress;
    screen->SetStatusText(text);
    // Drawn within the call, so progress and text have to be set first.
    screen->Draw(0);
  };
  shell.deleteLoadingScreen = [] { LoadingScreenSlot().reset(); };

  EventHooks().frontEndUpdate = [](CQZEvent& event) { return int(CFrontEnd::Instance().Update(event)); };
}

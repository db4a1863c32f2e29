/*
 * Shows four picture buttons in a row and turns a click into either the id of the next screen or a
 * request to close the main window. Captions, hotkeys and destinations come from one table in the
 * same order as buttons_, so an index means the same button in both. Update stores the destination
 * in nextId_ before it returns 1, and GetNextId hands it on.
 */
#include "net/main_menu_screen.h"

#include "app/main_window.h"
#include "app/version.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/text_widgets.h"
#include "net/network.h"

namespace {

struct CMenuButton {
  const char* textKey;
  char hotkey;   // a game key code
  int32_t next;  // the screen it leads to
};

constexpr CMenuButton MenuButtons[CMainMenuScreen::Buttons] = {
    {"FEMAINBTN_SINGLE", 's', 2},
    {"FEMAINBTN_MULTIPLAYER", 'm', 3},
    {"FEMAINBTN_CREDITS", 'c', 12},
    {"FEMAINBTN_EXIT", 14, -1},  // Escape; closes the main window
};

}  // namespace

CMainMenuScreen::CMainMenuScreen() : CFrontEndScreen(nullptr) {
  background_ = std::make_unique<CDrawImage>(Background, CImageBase::SystemKind);
  CFont& font = *CFontRegistry::GetFont(LabelFont);
  for (int32_t i = 0; i < Buttons; ++i) {
    auto button = std::make_unique<CControl>(ButtonPicture, 0, CControl::NoHotkey);
    // Must come before the label is printed: the buttons share one picture file, yet each needs
    // its own caption.
    button->MakeImagePrivate();
    PrintButtonLabel(MenuButtons[i].textKey, *button, font);
    // With a width of 200 the x positions are 112, 312, 512 and 712, two on each side of x = 512.
    button->SetPosition(512 + (i - 2) * button->GetWidth(), ButtonY);
    button->hotkey = MenuButtons[i].hotkey;
    buttons_[i] = std::move(button);
  }
  // Whoever comes back here from a game or its set-up leaves no players behind.
  if (CNetwork* network = GetNetwork()) network->ResetPlayers();
  if (CDrawImage* frame = CDisplayManager::GetFrameImage()) frame->Fill(0);
}

CMainMenuScreen::~CMainMenuScreen() = default;

int CMainMenuScreen::Update(CQZEvent& event) {
  if (const int locked = CFrontEndScreen::Update(event)) return locked;
  int answer = 0;
  // The first button with a nonzero answer ends the loop, so later ones do not see the event.
  for (int32_t i = 0; i < Buttons && answer == 0; ++i) answer = buttons_[i]->HandleEvent(event);
  for (int32_t i = 0; i < Buttons; ++i) {
    if (!buttons_[i]->clicked) continue;
    // Leaving sets no next screen: nextId_ stays as it was and the button's own answer is
    // returned.
    if (i == Exit) {
      PostMainWindowMessage(WM_DESTROY, 0, 0);
      return answer;
    }
    nextId_ = MenuButtons[i].next;
    return 1;
  }
  return answer;
}

int32_t CMainMenuScreen::Draw(int32_t layer) {
  CFrontEndScreen::Draw(layer);
  for (const auto& button : buttons_) button->Draw(layer);
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  if (!frame) return 0;
  CFontRegistry::GetFont(VersionFont)
      ->DrawTextRightShadowed(VersionRecord().versionText, CDisplayManager::GetScreenWidth() - 2, 1, frame,
                              FormColour(0xF6F6, 0x7B76));
  return 0;
}

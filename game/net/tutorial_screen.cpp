#include "net/tutorial_screen.h"

#include <cstdio>

#include "gfx/control.h"
#include "gfx/font.h"
#include "net/network.h"
#include "net/single_player_screen.h"

CTutorialScreen::CTutorialScreen() : CFrontEndScreen(Background) {
  CFont& font = *CFontRegistry::GetFont(LabelFont);
  for (int32_t i = 0; i < Buttons; ++i) {
    auto button = std::make_unique<CControl>(ButtonPicture, 0, CControl::NoHotkey);
    button->MakeImagePrivate();
    char key[16];
    std::snprintf(key, sizeof key, "FETUTORIAL_%d", i + 1);
    PrintButtonLabel(key, *button, font);
    button->SetPosition(400 - button->GetWidth() / 2, FirstY + i * StepY);
    buttons_[i] = std::move(button);
  }
  if (CNetwork* network = GetNetwork()) network->ResetPlayers();
}

CTutorialScreen::~CTutorialScreen() = default;

int CTutorialScreen::Update(CQZEvent& event) {
  if (const int locked = CFrontEndScreen::Update(event)) return locked;
  // The sample's button picture is taller than the 40 pixels between two buttons: a point where two
  // overlap belongs to the lower one, drawn last, so the buttons are asked from the last up, and the one
  // that takes the event is the only one.
  for (int32_t i = Buttons - 1; i >= 0; --i) {
    CControl& button = *buttons_[i];
    if (button.HandleEvent(event) == 0) continue;
    if (!button.clicked) return 0;
    if (i == Buttons - 1) {
      nextId_ = 0;
      return 1;
    }
    nextId_ = CFrontEnd::StartGame;
    SeatLocalHuman(TutorialRealm);
    // The game's end year is always LastYear (1453), tutorial or not.
    std::snprintf(path_, sizeof path_, ChapterPath, i + 1);
    return 1;
  }
  return 0;
}

int32_t CTutorialScreen::Draw(int32_t layer) {
  CFrontEndScreen::Draw(layer);
  for (const auto& button : buttons_) button->Draw(layer);
  return 0;
}

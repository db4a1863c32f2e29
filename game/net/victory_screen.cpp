/*
 * Shows the closing screens of a game and closes the network session if it is active.
 * CGameEndScreen owns the button, text and picture and handles the events, while its two
 * subclasses only choose the order of drawing. LeaveSession runs whenever a picture is made and
 * again on OK, which is harmless once the session is no longer active.
 */
#include "net/victory_screen.h"

#include "gfx/cached_image.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/text_widgets.h"
#include "net/net_session.h"

namespace {

// Only a session that is open is left: the session object with its service stays for the next game.
void LeaveSession() {
  if (CNetSession* session = GetNetSession(); session && session->IsActive()) session->Close();
}

constexpr char EnterKey = 13;

}  // namespace

// --- CEndGamePicture ---

CEndGamePicture::CEndGamePicture(uint32_t) : CDrawable("endgame") {
  picture_ = std::make_unique<CGraphicElement>(Picture);
  if (CCachedImage* image = picture_->GetImage()) image->SetHasColourKeyPixels(true);
  LeaveSession();
}

CEndGamePicture::~CEndGamePicture() = default;

int32_t CEndGamePicture::Draw(int32_t layer) {
  picture_->SetPosition(0, 0);
  picture_->Draw(layer);
  return 0;
}

// --- The end screens ---

CGameEndScreen::CGameEndScreen(const char* background) : CFrontEndScreen(background) {
  ok_ = std::make_unique<CControl>(ButtonPicture, 0, CControl::NoHotkey);
  ok_->MakeImagePrivate();
  PrintButtonLabel("FEOPT_OK", *ok_, *CFontRegistry::GetFont(LabelFont));
  ok_->hotkey = EnterKey;
  // Out of sight until the first Update places it.
  ok_->SetPosition(-100, -100);
  picture_ = std::make_unique<CEndGamePicture>(0);
}

CGameEndScreen::~CGameEndScreen() = default;

// The old picture is destroyed before the new one is made, so two never exist together.
void CGameEndScreen::SetPicture(uint32_t value) {
  picture_.reset();
  picture_ = std::make_unique<CEndGamePicture>(value);
}

int CGameEndScreen::Update(CQZEvent& event) {
  // Placed before the base class can return early, so the button is in position even while input
  // is locked. A width of 200 puts its left edge at 412, centred on 512.
  ok_->SetPosition(512 - ok_->GetWidth() / 2, ButtonY);
  if (const int locked = CFrontEndScreen::Update(event)) return locked;
  if (const int answer = ok_->HandleEvent(event)) {
    // Handled without a click: the button's own answer goes back and the session is left alone.
    if (!ok_->clicked) return answer;
    LeaveSession();
    return 1;
  }
  if (picture_) picture_->HandleEvent(event);
  return 0;
}

void CGameEndScreen::DrawText() {
  CFontRegistry::GetFont(TextFont)->DrawTextCentredShadowed(
      text_.c_str(), TextX, TextY, CDisplayManager::GetFrameImage(), FormColour(0xFFFF, 0x7FFF));
}

int32_t CVictoryScreen::Draw(int32_t layer) {
  CFrontEndScreen::Draw(layer);
  DrawText();
  if (picture_) picture_->Draw(layer);
  ok_->Draw(layer);
  return 0;
}

int32_t CDefeatScreen::Draw(int32_t layer) {
  CFrontEndScreen::Draw(layer);
  if (picture_) picture_->Draw(layer);
  DrawText();
  ok_->Draw(layer);
  return 0;
}

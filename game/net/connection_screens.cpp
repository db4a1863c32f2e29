#include "net/connection_screens.h"

#include <cstring>

#include "app/shell.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "core/text_helpers.h"
#include "events/input_event.h"
#include "events/posting.h"
#include "gfx/cached_image.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/input_translator.h"
#include "gfx/text_entry.h"

namespace ConnectionScreens {

std::unique_ptr<CControl> MakeButton(const char* textKey, int32_t hotkey, int32_t x) {
  auto button = std::make_unique<CControl>(ButtonPicture, 0, CControl::NoHotkey);
  button->MakeImagePrivate();
  PrintButtonLabel(textKey, *button, *CFontRegistry::GetFont(LabelFont));
  button->hotkey = hotkey;
  button->SetPosition(x, ButtonY);
  return button;
}

std::unique_ptr<CGraphicElement> MakeHeadedBox(const char* picture, const char* textKey, int32_t y, int32_t textY) {
  auto box = std::make_unique<CGraphicElement>(picture);
  box->MakeImagePrivate();
  box->SetPosition(512 - box->GetWidth() / 2, y);
  if (CCachedImage* image = box->GetImage())
    CFontRegistry::GetFont(LabelFont)->DrawTextCentred(TextDatabase().GetText(textKey), image->GetWidth() / 2, textY,
                                                       image, 0xFFFF);
  return box;
}

std::unique_ptr<CTextEntry> MakeEntry(const CGraphicElement& box, int32_t maxLength, const char* text) {
  auto entry = std::make_unique<CTextEntry>(box.GetX() + EntryDx, box.GetY() + EntryDy, EntryWidth, maxLength,
                                            CFontRegistry::GetFont(EntryFont), CDisplayManager::GetFrameImage(), text);
  entry->SetColourCode(EntryColour);
  return entry;
}

}  // namespace ConnectionScreens

using namespace ConnectionScreens;

namespace {

struct CConnectionButton {
  const char* textKey;
  int32_t hotkey;
  int32_t next;
  uint32_t transport;
};

constexpr CConnectionButton ConnectionButtons[CConnectionTypeScreen::Buttons] = {
    {"FECONNBTN_IPX", 'l', 4, 0},
    {"FECONNBTN_LOBBY", 'e', 13, 1},
    {"FECONNBTN_TCPIP", 'i', 5, 1},
    {"FEBTN_BACK", 14, -1, 0},  // Escape
};

}  // namespace

CConnectionTypeScreen::CConnectionTypeScreen() : CFrontEndScreen(Background) {
  if (const CSettings* settings = GetSettings()) CopyString(settings->record.playerName, playerName_);
  for (int32_t k = 0; k < Buttons; ++k) {
    buttons_[k] = MakeButton(ConnectionButtons[k].textKey, ConnectionButtons[k].hotkey, 0);
    const int32_t w = buttons_[k]->GetWidth();
    buttons_[k]->SetPosition(512 - 2 * w + k * w, ButtonY);
  }
  box_ = MakeHeadedBox(DoubleBox, "FECONN_ENTERNAME", 560, 11);
  entry_ = MakeEntry(*box_, MaxName, playerName_);
  QueuePointerMove();
}

CConnectionTypeScreen::~CConnectionTypeScreen() = default;

int CConnectionTypeScreen::Update(CQZEvent& event) {
  if (const int locked = CFrontEndScreen::Update(event)) return locked;
  if (const int answer = entry_->HandleEvent(event)) {
    if (entry_->entered) {
      entry_->entered = 0;
      CopyString(entry_->GetText(), playerName_);
    }
    return answer;
  }
  for (int32_t k = 0; k < Buttons; ++k) {
    buttons_[k]->HandleEvent(event);
    if (!buttons_[k]->clicked) continue;
    // A name typed without Enter counts too.
    CopyString(entry_->GetText(), playerName_);
    if (k == Back) {
      forward = 0;
    } else {
      nextId_ = ConnectionButtons[k].next;
      transport_ = ConnectionButtons[k].transport;
    }
    return 1;
  }
  return 0;
}

int32_t CConnectionTypeScreen::Draw(int32_t layer) {
  CFrontEndScreen::Draw(layer);
  box_->Draw(layer);
  entry_->Draw(layer);
  for (const auto& button : buttons_) button->Draw(layer);
  return 0;
}

void FillConnectionScreenSlots() {
  auto& makers = CFrontEnd::Makers();
  if (!makers[3]) makers[3] = [](CFrontEndScreen*) { return std::make_unique<CConnectionTypeScreen>(); };
  if (!makers[4]) makers[4] = [](CFrontEndScreen*) { return std::make_unique<CSessionListScreen>(); };
  if (!makers[5]) makers[5] = [](CFrontEndScreen*) { return std::make_unique<CAddressScreen>(); };
}

/*
 * Builds the shared parts of the connection screens and runs the one where the player enters a
 * name and picks a connection. The helpers return parts that the calling screen owns, with
 * headings and labels already written into their pictures. On a click, Update copies the name and
 * turns the button's number into the next screen and transport through parallel tables.
 * FillConnectionScreenSlots registers the makers through which the front end can create screens 3,
 * 4 and 5.
 */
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
  // The picture is made private before the label is printed into it, so the label stays out of
  // other buttons made from the same file.
  button->MakeImagePrivate();
  PrintButtonLabel(textKey, *button, *CFontRegistry::GetFont(LabelFont));
  button->hotkey = hotkey;
  button->SetPosition(x, ButtonY);
  return button;
}

void MakeButtonRow(const char* const* textKeys, const int32_t* hotkeys, int32_t count,
                   std::unique_ptr<CControl>* buttons) {
  for (int32_t k = 0; k < count; ++k) {
    // The button is made at x 0 first because its width is needed to place it. Three buttons 200
    // wide land at 212, 412 and 612 and span 212 to 812, centred on 512; the row is even only if
    // all widths are equal.
    buttons[k] = MakeButton(textKeys[k], hotkeys[k], 0);
    const int32_t w = buttons[k]->GetWidth();
    buttons[k]->SetPosition(512 - count * w / 2 + k * w, ButtonY);
  }
}

int32_t ClickedButton(std::unique_ptr<CControl>* buttons, int32_t count, CQZEvent& event) {
  for (int32_t k = 0; k < count; ++k) {
    buttons[k]->HandleEvent(event);
    // The search stops at the first click, so later buttons do not get the event.
    if (buttons[k]->clicked) return k;
  }
  return -1;
}

const char* PlayerName() {
  const CSettings* settings = GetSettings();
  return settings ? settings->record.playerName : "";
}

std::unique_ptr<CGraphicElement> MakeHeadedBox(const char* picture, const char* textKey, int32_t y, int32_t textY) {
  auto box = std::make_unique<CGraphicElement>(picture);
  box->MakeImagePrivate();
  box->SetPosition(512 - box->GetWidth() / 2, y);
  // The heading becomes part of the picture, so drawing the box shows it too. Its x is therefore
  // measured inside the picture, not on the screen.
  if (CCachedImage* image = box->GetImage())
    CFontRegistry::GetFont(LabelFont)->DrawTextCentred(TextDatabase().GetText(textKey), image->GetWidth() / 2, textY,
                                                       image, 0xFFFF);
  return box;
}

// The position is worked out once, so the box must be placed beforehand and the entry does not
// follow a later move. A box at (400, 560) gives an entry at (430, 598).
std::unique_ptr<CTextEntry> MakeEntry(const CGraphicElement& box, int32_t maxLength, const char* text) {
  auto entry = std::make_unique<CTextEntry>(box.GetX() + EntryDx, box.GetY() + EntryDy, EntryWidth, maxLength,
                                            CFontRegistry::GetFont(EntryFont), CDisplayManager::GetFrameImage(), text);
  entry->SetColourCode(EntryColour);
  return entry;
}

}  // namespace ConnectionScreens

using namespace ConnectionScreens;

namespace {

// This table and the three after it share the button number as index: number 2 has hotkey 'i',
// leads to screen 5 and sets transport 1. Reorder them together and keep BACK at 3, the value of
// Back.
constexpr const char* ConnectionKeys[CConnectionTypeScreen::Buttons] = {"FECONNBTN_IPX", "FECONNBTN_LOBBY",
                                                                        "FECONNBTN_TCPIP", "FEBTN_BACK"};
constexpr int32_t ConnectionHotkeys[CConnectionTypeScreen::Buttons] = {'l', 'e', 'i', 14};  // BACK: Escape
// The screen each leads to, and the transport it stands for (BACK changes neither).
constexpr int32_t ConnectionNext[CConnectionTypeScreen::Buttons] = {4, 13, 5, -1};
constexpr uint32_t ConnectionTransports[CConnectionTypeScreen::Buttons] = {0, 1, 1, 0};

}  // namespace

CConnectionTypeScreen::CConnectionTypeScreen() : CFrontEndScreen(Background) {
  // Copied before the entry is made, because the entry starts with this name; without settings it
  // stays empty.
  if (const CSettings* settings = GetSettings()) CopyString(settings->record.playerName, playerName_);
  MakeButtonRow(ConnectionKeys, ConnectionHotkeys, Buttons, buttons_);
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
  const int32_t k = ClickedButton(buttons_, Buttons, event);
  if (k < 0) return 0;
  // A name typed without Enter counts too.
  CopyString(entry_->GetText(), playerName_);
  if (k == Back) {
    forward = 0;
  } else {
    nextId_ = ConnectionNext[k];
    transport_ = ConnectionTransports[k];
  }
  return 1;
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
  // Only an empty slot is filled, so a maker put there earlier stays and a second call changes
  // nothing.
  if (!makers[3]) makers[3] = [](CFrontEndScreen*) { return std::make_unique<CConnectionTypeScreen>(); };
  if (!makers[4]) makers[4] = [](CFrontEndScreen*) { return std::make_unique<CSessionListScreen>(); };
  if (!makers[5]) makers[5] = [](CFrontEndScreen*) { return std::make_unique<CAddressScreen>(); };
}

#include "ui/message_settings.h"

#include <algorithm>

#include "core/text_database.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/screen_root.h"
#include "gfx/radio_group.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "gfx/text_widgets.h"
#include "ui/message_types.h"

namespace {

constexpr int32_t ButtonY = 110;
constexpr int32_t DefaultX = 66, CancelX = 140, OkX = 212;
constexpr int32_t ReturnKey = 13, EscapeKey = 14;
// Each choice's radio and label row.
constexpr int32_t RadioY[5] = {0, 56, 73, 90, 107};
constexpr int32_t LabelY[5] = {0, 59, 76, 93, 107};

std::unique_ptr<CTextButton> MakeButton(const char* key, int32_t hotkey) {
  CFont* font = CFontRegistry::GetFont(CMessageSetupPopup::TextFont);
  const char* caption = TextDatabase().GetText(key);
  auto button = std::make_unique<CTextButton>(caption, font, std::max(64, font->GetTextWidth(caption) + 16));
  button->hotkey = hotkey;
  return button;
}

}  // namespace

CMessageSetupPopup::CMessageSetupPopup(uint32_t type, CPoint point)
    : CWindow(&point, Width, Height, 8), type_(type) {
  TakeSnapshot(type_);
  radios_ = std::make_unique<CRadioGroup>();
  for (uint32_t choice = MessageChoice::Hidden; choice <= MessageChoice::Pause; ++choice) {
    if (!ChoiceOffered(type_, choice)) continue;
    CRadioButton* radio = radios_->AddButton(RadioPicture, choice, false);
    radio->localX = 16;
    radio->localY = RadioY[choice];
  }
  radios_->SetTarget(GetSurface());
  default_ = MakeButton("DEFAULT", CControl::NoHotkey);
  cancel_ = MakeButton("CANCEL", EscapeKey);
  ok_ = MakeButton("OK", ReturnKey);
  for (CTextButton* button : {default_.get(), cancel_.get(), ok_.get()}) button->SetTarget(GetSurface());
  if (CScreenRoot* root = GetScreenRoot()) root->AddWindow(this);
  radios_->Select(ChoiceOf(type_));

  CFont* font = CFontRegistry::GetFont(TextFont);
  const std::string name = TextDatabase().GetText((std::string(MessageType(type_)->key) + "_SETUP").c_str());
  name_ = std::make_unique<CScrollList>(224, 56, true, 0);
  name_->font = font;
  name_->colour = FormColour(0xFFFF, 0x7FFF);
  name_->AddText(name.c_str());
  name_->SetTarget(GetSurface());
  name_->SetPosition(38, name_->Count() > 1 ? 27 : 34);
  PaintLabels();
}

CMessageSetupPopup::~CMessageSetupPopup() {
  if (CScreenRoot* root = GetScreenRoot()) root->RemoveWindow(this);
}

void CMessageSetupPopup::PaintLabels() {
  CDrawImage* surface = GetSurface();
  if (!surface) return;
  const uint16_t white = FormColour(0xFFFF, 0x7FFF);
  CFontRegistry::GetFont(TitleFont)->DrawTextCentred(TextDatabase().GetText("MESSAGE_HEADER_PROPERTIES"), 140, 12,
                                                      surface, white);
  CFont* font = CFontRegistry::GetFont(TextFont);
  for (uint32_t choice = MessageChoice::Hidden; choice <= MessageChoice::Pause; ++choice)
    if (ChoiceOffered(type_, choice))
      font->DrawText(TextDatabase().GetText(MessageChoiceKey(choice)), 38, LabelY[choice], surface, white);
}

void CMessageSetupPopup::Place(CTextButton& button, int32_t x, bool onScreen) const {
  button.SetPosition(x + (onScreen ? GetX() : 0), ButtonY + (onScreen ? GetY() : 0));
}

int CMessageSetupPopup::HandleEvent(CQZEvent& event) {
  radios_->originX = GetX();
  radios_->originY = GetY();
  if (radios_->HandleEvent(event) == 3) {
    ApplyChoice(type_, radios_->selected);
    return 3;
  }
  Place(*default_, DefaultX, true);
  if (const int answer = default_->HandleEvent(event)) {
    if (default_->clicked) {
      RestoreDefaults(type_);
      radios_->Select(ChoiceOf(type_));
    }
    return 3;
  }
  Place(*ok_, OkX, true);
  if (const int answer = ok_->HandleEvent(event)) return ok_->clicked ? 1 : answer;
  Place(*cancel_, CancelX, true);
  if (cancel_->HandleEvent(event)) {
    // Pressed with the mouse or by its key: the type as it was.
    if (cancel_->IsDown() || cancel_->clicked) {
      RestoreSnapshot(type_);
      return 1;
    }
    return 3;
  }
  return CWindow::HandleEvent(event);
}

int32_t CMessageSetupPopup::Draw(int32_t layer) {
  radios_->originX = GetX();
  radios_->originY = GetY();
  radios_->Draw(0);
  for (auto [button, x] : {std::pair{default_.get(), DefaultX}, std::pair{cancel_.get(), CancelX},
                           std::pair{ok_.get(), OkX}}) {
    Place(*button, x, false);
    button->Draw(0);
    Place(*button, x, true);
  }
  name_->Draw(0);
  return CWindow::Draw(layer);
}

void OpenMessageSetupPopup(uint32_t type, int32_t x, int32_t y) {
  if (!MessageType(type) || !GetScreenRoot()) return;
  new CMessageSetupPopup(type, CPoint{x, y});  // the screen root's window group owns it
}

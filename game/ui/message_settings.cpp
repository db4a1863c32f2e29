/*
 * Lets the player choose how a message type is shown, in a pop-up for a single type and on a
 * settings page that lists the types under headings. Both pass a choice to ApplyChoice as soon as
 * a radio answers, so OK has nothing left to apply, and both take a snapshot on opening for CANCEL
 * to put back. Open turns the page's layout table into list rows; the page's event handler then
 * carries the list's selection to the radios and the radios' choice back to the row's icon. On OK
 * the page also saves to the settings record, which the pop-up does not do.
 */
#include "ui/message_settings.h"

#include <algorithm>
#include <array>

#include "app/shell.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "events/event_catalogue.h"
#include "events/qz_event.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/radio_group.h"
#include "gfx/screen_root.h"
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
// Both tables are indexed by the choice number itself, and slot 0 is padding because choices start
// at 1. Choice 2 has its radio at 73 and its label at 76.
constexpr int32_t LabelY[5] = {0, 59, 76, 93, 107};

// The width follows the caption with a floor of 64: a caption 40 pixels wide gives a 64-pixel
// button, one of 70 gives 86.
std::unique_ptr<CTextButton> MakeButton(const char* key, int32_t hotkey) {
  CFont* font = CFontRegistry::GetFont(CMessageSetupPopup::TextFont);
  const char* caption = TextDatabase().GetText(key);
  auto button = std::make_unique<CTextButton>(caption, font, std::max(64, font->GetTextWidth(caption) + 16));
  button->hotkey = hotkey;
  return button;
}

}  // namespace

// The snapshot comes first, before a choice can be applied, because it is what CANCEL restores.
// The radios start on the type's present choice.
CMessageSetupPopup::CMessageSetupPopup(uint32_t type, CPoint point) : CWindow(&point, Width, Height, 8), type_(type) {
  TakeSnapshot(type_);
  radios_ = std::make_unique<CRadioGroup>();
  for (uint32_t choice = MessageChoice::Hidden; choice <= MessageChoice::Pause; ++choice) {
    // A choice that is not offered leaves its row empty; the others keep their places, since
    // RadioY goes by choice and not by position in the group.
    if (!ChoiceOffered(type_, choice)) continue;
    CRadioButton* radio = radios_->AddButton(RadioPicture, choice, false);
    radio->localX = 16;
    radio->localY = RadioY[choice];
  }
  // The controls draw into the window's own surface, so their drawing positions are relative to
  // the window, while events need screen positions.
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
  // A name that wraps starts 7 pixels higher than a single line, which keeps both roughly centred
  // on the same spot.
  name_->SetPosition(38, name_->Count() > 1 ? 27 : 34);
  // The labels are painted into the surface once, here; Draw does not repeat them.
  PaintLabels();
}

// Undoes the constructor's AddWindow, so that the root is not left with a pointer to a deleted
// window.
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

// With the window at (50, 40), DEFAULT goes to (66, 110) for drawing and to (116, 150) for events.
void CMessageSetupPopup::Place(CTextButton& button, int32_t x, bool onScreen) const {
  button.SetPosition(x + (onScreen ? GetX() : 0), ButtonY + (onScreen ? GetY() : 0));
}

// Offers the event to the radios, DEFAULT, OK and CANCEL in that order, and to the base window
// last. The answer 1 ends the pop-up; 3 means the event was used.
int CMessageSetupPopup::HandleEvent(CQZEvent& event) {
  radios_->originX = GetX();
  radios_->originY = GetY();
  if (radios_->HandleEvent(event) == 3) {
    ApplyChoice(type_, radios_->selected);
    return 3;
  }
  Place(*default_, DefaultX, true);
  if (const int answer = default_->HandleEvent(event)) {
    // Only a completed click resets the type. Any other answer of the button, such as a press,
    // still uses up the event.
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

// Each button is moved to its window spot to be drawn and then back to its screen spot, so between
// frames it stands where events look for it.
int32_t CMessageSetupPopup::Draw(int32_t layer) {
  radios_->originX = GetX();
  radios_->originY = GetY();
  radios_->Draw(0);
  for (auto [button, x] :
       {std::pair{default_.get(), DefaultX}, std::pair{cancel_.get(), CancelX}, std::pair{ok_.get(), OkX}}) {
    Place(*button, x, false);
    button->Draw(0);
    Place(*button, x, true);
  }
  name_->Draw(0);
  return CWindow::Draw(layer);
}

void OpenMessageSetupPopup(uint32_t type, int32_t x, int32_t y) {
  // Both tests protect the constructor: it reads the type's record without checking it, and a
  // window made without a root would have no owner to delete it.
  if (!MessageType(type) || !GetScreenRoot()) return;
  new CMessageSetupPopup(type, CPoint{x, y});  // the screen root's window group owns it
}

// --- The settings screen's rows ---

CMessageSettingsRow::CMessageSettingsRow(CFont* font, const char* text, int32_t width, uint32_t type)
    : CMessageLogLine(font, text, width) {
  messageType = int32_t(type);
}

CMessageSettingsRow::~CMessageSettingsRow() = default;

// Choices 0 and 1, and values above 4, leave the row without an icon and iconFile_ null. Choice 3
// gives BoxIcon.
void CMessageSettingsRow::SetIcon(uint32_t choice) {
  constexpr const char* icons[] = {nullptr, nullptr, LogIcon, BoxIcon, PauseIcon};
  iconFile_ = choice < 5 ? icons[choice] : nullptr;
  icon_ = iconFile_ ? std::make_unique<CGraphicElement>(iconFile_) : nullptr;
}

int32_t CMessageSettingsRow::Draw(int32_t) {
  if (!target) return 0;
  // Selection wins over the flag, so a selected row looks the same whether or not its flag is set.
  const uint16_t colour = selected ? FormColour(0xFFFF, 0x7FFF)
                          : flag   ? FormColour(0xFFE0, 0x7FE0)
                                   : FormColour(0xF6F6, 0x7B76);
  int32_t lineY = y;
  for (const std::string& line : lines) {
    font->DrawText(line.c_str(), x + TextIndent, lineY, target, colour);
    // With a font 12 pixels high, the lines of a wrapped text start at y, y + 13 and y + 26.
    lineY += font->GetHeight() + 1;
  }
  if (icon_) {
    icon_->SetTarget(target);
    icon_->SetPosition(x, y + 1);
    icon_->Draw(0);
  }
  return 0;
}

int CMessageSettingsRow::HandleEvent(CQZEvent& event) {
  int32_t px = 0, py = 0;
  // InputEventPoint must run before the comparisons, as it fills px and py. The area includes the
  // indent, so a click on the icon counts too. The row only sets its mark; the screen clears the
  // mark of the row chosen before.
  if (event.GetType() == _CQZEVT_MOUSELBUP_ && InputEventPoint(event, px, py) && px >= x &&
      px < x + maxWidth + TextIndent && py >= y && py < y + GetHeight())
    selected = 1;
  return 0;
}

// --- The settings screen ---

namespace {

// The choice's icon by the current flags: pause, box, log or none.
uint32_t IconChoice(uint32_t type) {
  const CMessageType* record = MessageType(type);
  // log2 is the master switch: when it is zero the type counts as hidden whatever pause2 and box2
  // say. Pause then outranks box.
  if (!record || !record->log2) return MessageChoice::Hidden;
  if (record->pause2) return MessageChoice::Pause;
  return record->box2 ? MessageChoice::Box : MessageChoice::Log;
}

// Offsets from the top of the page, indexed by choice minus 1, unlike the pop-up's tables: choice
// 1 is at 313.
constexpr int32_t RadioRowY[4] = {313, 330, 347, 364};

}  // namespace

CMessageSettingsScreen& CMessageSettingsScreen::Get() {
  static CMessageSettingsScreen screen;
  return screen;
}

// Builds the table once, on the first call. Types 8 to 102 each appear once, which makes 95 rows;
// with 4 headings and the end record that fills LayoutSize exactly, so a further record needs a
// larger LayoutSize.
const CMessageSettingsScreen::CLayoutRecord* CMessageSettingsScreen::Layout() {
  static const auto table = [] {
    std::array<CLayoutRecord, LayoutSize> records{};
    constexpr const char* rowFont = CMessageSetupPopup::TextFont;
    constexpr const char* headingFont = CMessageSetupPopup::TitleFont;
    size_t n = 0;
    const auto heading = [&](const char* key) { records[n++] = {HeadingType, Heading, key, headingFont}; };
    const auto rows = [&](uint32_t first, uint32_t last) {
      for (uint32_t type = first; type <= last; ++type) records[n++] = {type, Row, nullptr, rowFont};
    };
    heading("HEADER_CHARACTER");
    rows(24, 40);
    heading("HEADER_ECONOMICAL");
    rows(41, 41);
    heading("HEADER_DIPLOMATIC");
    // Rows appear on the page in the order written here, which is deliberately not numeric.
    rows(92, 92), rows(81, 81), rows(91, 91), rows(82, 90), rows(97, 97), rows(42, 80), rows(93, 96);
    rows(98, 102);
    heading("HEADER_BATTLES_AND_MILITARY");
    rows(8, 10), rows(16, 21), rows(11, 15), rows(22, 23);
    // Stops the loop in Open, which tests the kind before it reads the font, so the null pointers
    // are not used.
    records[n++] = {HeadingType, End, nullptr, nullptr};
    return records;
  }();
  return table.data();
}

// Gives null before Open, after Close, or when no button of the group has the choice as its id.
CControl* CMessageSettingsScreen::GetRadio(uint32_t choice) const {
  if (!radios_) return nullptr;
  for (auto* node = radios_->buttons.GetHeadNode(); node; node = node->next)
    if (auto* radio = dynamic_cast<CControl*>(node->element); radio && radio->id == choice) return radio;
  return nullptr;
}

void CMessageSettingsScreen::Open(int32_t x, int32_t y, int32_t width, int32_t height) {
  // Drops the controls and the selection of an earlier opening before new ones are built.
  Close();
  x_ = x, y_ = y, width_ = width, height_ = height;
  CDrawImage* frame = GetFrameImage();
  cancel_ = MakeButton("CANCEL", EscapeKey);
  default_ = MakeButton("DEFAULT", 'd');
  ok_ = MakeButton("OK", ReturnKey);
  // The button centres stand at a quarter, a half and three quarters of the width. With x 0 and
  // width 400, a 64-pixel CANCEL is centred on 100 and starts at 68.
  const std::pair<CTextButton*, int32_t> places[] = {
      {cancel_.get(), x + width / 4}, {default_.get(), x + width / 2}, {ok_.get(), x + 3 * width / 4}};
  for (const auto& [button, centre] : places) {
    button->SetTarget(frame);
    button->SetPosition(centre - button->GetWidth() / 2, y + height - 96);
  }
  radios_ = std::make_unique<CRadioGroup>();
  for (uint32_t choice = MessageChoice::Hidden; choice <= MessageChoice::Pause; ++choice) {
    CRadioButton* radio = radios_->AddButton(CMessageSetupPopup::RadioPicture, choice, false);
    // The page draws straight into the frame image, so the radios get full positions here instead
    // of an origin that is set later.
    radio->localX = x + 40;
    radio->localY = y + RadioRowY[choice - 1];
  }
  radios_->SetTarget(frame);
  radio1_ = GetRadio(MessageChoice::Hidden);
  radio2_ = GetRadio(MessageChoice::Log);
  list_ = std::make_unique<CScrollList>(254, 254, false, 0);
  list_->SetPosition(x + 48, y + 60);
  list_->visibleHeight += 8;
  // Must come before the page handles events, as CANCEL returns every type to this state.
  TakeAllSnapshots();
  background_ = std::make_unique<CGraphicElement>(Background);
  background_->SetTarget(frame);
  background_->SetPosition(x + 30, y + 50);
  for (const CLayoutRecord* record = Layout(); record->kind != End; ++record) {
    CFont* font = CFontRegistry::GetFont(record->font);
    if (record->kind == Heading) {
      list_->AddTail(
          new CTextLine(font, TextDatabase().GetText(record->key), 250, FormColour(0xFFFF, 0x7FFF), true, true));
    } else {
      const std::string text = TextDatabase().GetText((std::string(MessageType(record->type)->key) + "_SETUP").c_str());
      auto* row = new CMessageSettingsRow(font, text.c_str(), 242, record->type);
      row->SetIcon(IconChoice(record->type));
      list_->AddTail(row);
    }
  }
  list_->SetTarget(frame);
  // While this is -1, Draw leaves out the title, radios and labels, DEFAULT changes nothing and OK
  // closes without saving.
  selectedType_ = -1;
  highlighted_ = nullptr;
  // Set last, because HandleEvent and Draw use the controls without null checks once the page is
  // active.
  active_ = 1;
}

void CMessageSettingsScreen::Close() {
  // highlighted_ points at a row of the list, and radio1_ and radio2_ at buttons of the group, so
  // they are cleared together with what they point into.
  highlighted_ = nullptr;
  list_.reset();
  radios_.reset();
  radio1_ = radio2_ = nullptr;
  ok_.reset(), cancel_.reset(), default_.reset();
  background_.reset();
  active_ = 0;
}

// For a type of kind NoBox the hidden and log choices are disabled. A button that is down is
// lifted first, so it does not stay pressed while disabled.
void CMessageSettingsScreen::EnableByKind(uint32_t type) {
  const CMessageType* record = MessageType(type);
  for (CControl* radio : {radio1_, radio2_}) {
    if (!radio) continue;
    if (record && record->kind == MessageKind::NoBox) {
      if (radio->IsDown()) radio->SetUp();
      radio->Disable();
    } else {
      radio->Enable();
    }
  }
}

int CMessageSettingsScreen::HandleEvent(CQZEvent& event) {
  if (!active_) return 0;
  // 1. The row the list chose.
  auto* row = dynamic_cast<CMessageSettingsRow*>(list_->selected);
  // A heading fails the cast, so the last row stays highlighted. Clearing the old row's mark keeps
  // a single row drawn as selected.
  if (row && row != highlighted_) {
    if (highlighted_) highlighted_->selected = 0;
    highlighted_ = row;
  }
  // 2. DEFAULT.
  if (const int answer = default_->HandleEvent(event)) {
    // An answer without a click falls through, and the controls below still see the event.
    if (default_->clicked) {
      if (selectedType_ >= 0 && highlighted_) {
        const auto type = uint32_t(selectedType_);
        RestoreDefaults(type);
        radios_->Select(ChoiceOf(type));
        highlighted_->SetIcon(IconChoice(type));
        EnableByKind(type);
      }
      return answer;
    }
  }
  // 3. The choices, for the selected row.
  const int radio = radios_->HandleEvent(event);
  if (highlighted_) {
    const auto type = uint32_t(highlighted_->messageType);
    if (radio) {
      // The icon comes from the radio's number, not from IconChoice, because the new choice is
      // applied only after it.
      highlighted_->SetIcon(radios_->selected);
      EnableByKind(type);
      ApplyChoice(type, radios_->selected);
      return 3;
    }
    // True only when the row has changed; the radios are then set to the new type's choice.
    if (int32_t(type) != selectedType_) {
      selectedType_ = int32_t(type);
      radios_->Select(ChoiceOf(type));
      EnableByKind(type);
    }
  }
  // 4. The list.
  if (const int answer = list_->HandleEvent(event)) return answer;
  // 5. OK: the choices into the settings record.
  ok_->HandleEvent(event);
  if (ok_->clicked) {
    if (selectedType_ >= 0) {
      radios_->Select(ChoiceOf(uint32_t(selectedType_)));
      if (CSettings* settings = GetSettings()) SaveMessageSettings(settings->record);
    }
    // Only tells the caller to close: the page stays active until Close is called.
    return 1;
  }
  // 6. CANCEL: every type as it was at Open.
  const int cancel = cancel_->HandleEvent(event);
  if (cancel_->clicked) {
    RestoreAllSnapshots();
    return 1;
  }
  return cancel;
}

int32_t CMessageSettingsScreen::Draw(int32_t) {
  if (!active_) return 0;
  CDrawImage* frame = GetFrameImage();
  // The background goes first, as the list is drawn on top of it.
  background_->Draw(0);
  list_->Draw(0);
  const uint16_t white = FormColour(0xFFFF, 0x7FFF);
  if (selectedType_ >= 0 && frame) {
    CFontRegistry::GetFont("gfx\\fonts\\Lafayette36.bmp")
        ->DrawTextCentredShadowed(TextDatabase().GetText("MESSAGE_HEADER"), x_ + width_ / 2, y_ + 24, frame, white);
    radios_->Draw(0);
    CFont* font = CFontRegistry::GetFont(CMessageSetupPopup::TextFont);
    for (uint32_t choice = MessageChoice::Hidden; choice <= MessageChoice::Pause; ++choice)
      font->DrawTextShadowed(TextDatabase().GetText(MessageChoiceKey(choice)), x_ + 58, y_ + RadioRowY[choice - 1],
                             frame, white);
  }
  for (CTextButton* button : {cancel_.get(), default_.get(), ok_.get()}) button->Draw(0);
  return 0;
}

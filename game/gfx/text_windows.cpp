/*
 * Builds windows that show text: a message box with an OK button and a time limit, and a country
 * window of stacked text sections, with variants that pause the game or hold child controls.
 * Contents are measured first, then the surface is created and painted. Controls are drawn in
 * window coordinates but take events in screen coordinates, so their positions are switched
 * between the two. A text window needs its texts before Layout, which measures and paints them.
 */
#include "gfx/text_windows.h"

#include <algorithm>
#include <cstring>

#include "app/shell.h"
#include "app/shell_hooks.h"
#include "core/settings.h"
#include "core/text_database.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/pause_holds.h"
#include "gfx/cached_image.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/gfx_hooks.h"
#include "gfx/graphic_element.h"
#include "gfx/handler_group.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "gfx/scroll_text_view.h"
#include "gfx/text_button.h"
#include "gfx/text_widgets.h"

namespace {

constexpr int32_t ReturnKey = 13;
constexpr const char* Proforma12 = "gfx\\fonts\\proforma12.bmp";
constexpr const char* ProformaB12 = "gfx\\fonts\\proformaB12.bmp";
constexpr const char* Lafayette30 = "gfx\\fonts\\Lafayette30.bmp";

// Calling an empty std::function throws, so a hook that is not set counts as no.
bool Ask(const std::function<bool()>& flag) { return flag && flag(); }

}  // namespace

// --- The timed element ---

CInfoText::CInfoText(uint32_t seconds, const char* text)
    : expiry_(CurrentTickCounter() + seconds * TicksPerSecond), text_(text ? text : "") {}

// The signed difference keeps working when the tick counter wraps: with expiry 5 and the counter
// at 0xFFFFFFFE it is -7, not yet expired. The lifetime must stay below 2^31 ticks.
bool CInfoText::Expired() const { return int32_t(CurrentTickCounter() - expiry_) >= 0; }

uint32_t CInfoText::GetRemaining() const { return Expired() ? 0 : (expiry_ - CurrentTickCounter()) / TicksPerSecond; }

int CInfoText::HandleEvent(CQZEvent& event) { return Expired() || HasEnded(event) ? 1 : 0; }

// --- The message box ---

CMessageBox::CMessageBox(const char* text, uint32_t lifetime) {
  // The text comes first because LayOutText creates the surface that Finish hands to the button.
  LayOutText(nullptr, text, false);
  Finish(lifetime);
}

CMessageBox::CMessageBox(const char* heading, const char* text, uint32_t lifetime) {
  LayOutText(heading, text, true);
  Finish(lifetime);
}

CMessageBox::CMessageBox(int32_t width, int32_t height, CPoint* position) : CWindow(position, width, height, 8) {
  Finish(BareLifetime);
}

CMessageBox::~CMessageBox() = default;

void CMessageBox::LayOutText(const char* heading, const char* text, bool withHeading) {
  if (!text) text = "";
  CFont* font = CFontRegistry::GetFont(TextFont);
  const int32_t rows = font->CountWrappedLines(text, TextWidth);
  const int32_t h = font->GetHeight();
  // A heading or wrapped lines give the fixed width and a height from the row count: 3 rows of a
  // 16 pixel font make 16 * 4 + 80 = 144. Otherwise the box is fitted to a single line, 64 pixels
  // wider than the text.
  if (withHeading || rows != 0) {
    Create(nullptr, BoxWidth, h * (rows + 1) + 80, 16);
    // The view serves only as a painter: it draws once into the surface and is gone at the end of
    // this block, so the text cannot scroll afterwards.
    CScrollTextView view(16, 0, TextWidth, rows + 2, withHeading ? (heading ? heading : "") : nullptr, font, font,
                         nullptr, nullptr, false);
    view.centreTitleOnTarget = 1;
    view.AddText(text, "%777", false);
    view.SetTarget(GetSurface());
    view.Draw(0);
    return;
  }
  const int32_t width = font->GetTextWidth(text) + 64;
  Create(nullptr, width, 64, 16);
  font->DrawTextCentredShadowed(text, width / 2, 16, GetSurface(), FormColour(0xFFFF, 0x7FFF));
}

void CMessageBox::Finish(uint32_t lifetime) {
  button_ = std::make_unique<CTextButton>(TextDatabase().GetText("OK"), CFontRegistry::GetFont(ButtonFont), 0);
  button_->SetTarget(GetSurface());
  button_->hotkey = ReturnKey;
  timer_ = std::make_unique<CInfoText>(lifetime, nullptr);
  if (CScreenRoot* root = GetScreenRoot()) root->AddWindow(this);
}

int32_t CMessageBox::Draw(int32_t layer) {
  const int32_t x = GetWidth() / 2 - button_->GetWidth() / 2;
  const int32_t y = GetHeight() - button_->GetHeight() - 8;
  button_->SetPosition(x, y);
  button_->Draw(0);
  // After drawing at its place in the surface, the button moves to its place on the screen, where
  // HandleEvent needs it: a box at x 100 with the button at 110 leaves it at 210. A moved box
  // needs a Draw before clicks fit again.
  button_->SetPosition(GetX() + x, GetY() + y);
  return CWindow::Draw(layer);
}

int CMessageBox::HandleEvent(CQZEvent& event) {
  button_->HandleEvent(event);
  if (button_->clicked) return 1;
  if (timer_->HandleEvent(event) == 1) return 1;
  return CWindow::HandleEvent(event);
}

// --- Text windows ---

namespace {

struct CSectionStyle {
  int32_t width;
  const char* font;
  uint16_t rgb565, rgb555;
};

constexpr CSectionStyle SectionStyles[CTextWindow::Sections] = {
    {160, Proforma12, 0xF6F6, 0x7B76},  {160, Lafayette30, 0xFFFF, 0x7FFF}, {160, Proforma12, 0xF6F6, 0x7B76},
    {160, ProformaB12, 0xFFFF, 0x7FFF}, {288, Proforma12, 0xF6F6, 0x7B76},  {288, ProformaB12, 0xFFFF, 0x7FFF},
    {288, Proforma12, 0xF6F6, 0x7B76},  {288, Proforma12, 0xF6F6, 0x7B76},
};

// Layout uses this both to add up the window's height and to step from section to section, so the
// two agree. An empty section still takes the gap.
int32_t SectionSpan(const CScrollList& section) {
  return int32_t(section.Count()) * (section.font ? section.font->GetHeight() : 0) + CTextWindow::SectionGap;
}

}  // namespace

CTextWindow::CTextWindow(uint32_t subject) : subject_(subject) {
  for (int32_t i = 0; i < Sections; ++i) {
    const CSectionStyle& style = SectionStyles[i];
    ReplaceSection(i, CFontRegistry::GetFont(style.font), FormColour(style.rgb565, style.rgb555), style.width);
  }
  if (CScreenRoot* root = GetScreenRoot()) root->AddWindow(this);
}

CTextWindow::~CTextWindow() {
  if (CScreenRoot* root = GetScreenRoot()) root->RemoveWindow(this);
}

CScrollList* CTextWindow::GetSection(int32_t index) const {
  return index >= 0 && index < Sections ? sections_[index].get() : nullptr;
}

void CTextWindow::SetSectionStyle(int32_t index, CFont* font, uint16_t colour) {
  if (CScrollList* section = GetSection(index)) {
    section->font = font;
    section->colour = colour;
  }
}

void CTextWindow::ReplaceSection(int32_t index, CFont* font, uint16_t colour, int32_t width) {
  if (index < 0 || index >= Sections) return;
  // The former list is destroyed with its texts, and pointers to it from GetSection become
  // invalid. The new one gets its target in Layout.
  sections_[index] = std::make_unique<CScrollList>(width, SectionHeight, false, 0);
  SetSectionStyle(index, font, colour);
}

void CTextWindow::SetPicture(const char* fileName) { picture_ = fileName ? fileName : ""; }

void CTextWindow::SetColumnTexts(const char* text) {
  if (!text) return;
  int32_t index = 0;
  // "a;;c" puts a, an empty text and c into sections 0, 1 and 2. The last section is never filled
  // here, and fields beyond the others are dropped.
  for (const char* field = text; index < Sections - 1; ++index) {
    const char* end = std::strchr(field, ';');
    const std::string value = end ? std::string(field, end) : std::string(field);
    sections_[index]->AddText(value.c_str());
    if (!end) break;
    field = end + 1;
  }
}

// Adds up picture and sections first, since the surface is created at its final height, then
// paints from top to bottom. Texts added afterwards need another call.
void CTextWindow::Layout() {
  std::unique_ptr<CGraphicElement> picture;
  int32_t height = BaseHeight;
  if (!picture_.empty()) {
    picture = std::make_unique<CGraphicElement>(picture_.c_str());
    picture->SetPosition(Width / 2 - picture->GetWidth() / 2, 16);
    height += picture->GetHeight();
  }
  for (const auto& section : sections_) height += SectionSpan(*section);
  Create(nullptr, Width, height, 16);
  for (auto& section : sections_) section->SetTarget(GetSurface());
  int32_t y = 17;
  if (picture) {
    picture->SetTarget(GetSurface());
    picture->Draw(0);
    y += picture->GetHeight();
  }
  arms_ = GfxHooks().makeCountryArms ? GfxHooks().makeCountryArms(subject_) : nullptr;
  if (arms_) {
    if (CCachedImage* image = arms_->GetImage()) image->SetHasColourKeyPixels(true);
    arms_->SetZoomShift(1);
    arms_->SetTarget(GetSurface());
    for (const int32_t x : {LeftArmsX, RightArmsX}) {
      arms_->SetPosition(x, ArmsY);
      arms_->Draw(0);
    }
  }
  for (auto& section : sections_) {
    section->SetPosition((Width - section->width) / 2, y);
    section->Draw(0);
    y += SectionSpan(*section);
  }
}

void CTextWindow::GoToSubject() {
  const CGfxHooks& hooks = GfxHooks();
  const int32_t capital = hooks.countryCapital ? hooks.countryCapital(subject_) : -1;
  // A country without a capital leaves the map alone but still gets its actions shown. The test
  // also keeps -1 from reaching the unsigned conversion below.
  if (capital >= 0) {
    if (hooks.selectProvince) hooks.selectProvince(capital);
    if (hooks.provinceCentre && hooks.setMapScroll) {
      const CPoint centre = hooks.provinceCentre(uint32_t(capital));
      hooks.setMapScroll(centre.x, centre.y);
    }
    if (hooks.invalidateMap) hooks.invalidateMap();
  }
  if (hooks.showCountryActions) hooks.showCountryActions(subject_);
}

int CTextWindow::HandleEvent(CQZEvent& event) {
  const CGfxHooks& hooks = GfxHooks();
  const bool alive = hooks.countryCapital && hooks.countryCapital(subject_) >= 0;
  if (alive && arms_) {
    int answer = 0;
    for (const int32_t x : {LeftArmsX, RightArmsX}) {
      if (answer != 0) break;
      // One element serves both arms. Layout placed it in window coordinates for drawing; here it
      // is moved to each screen position in turn until one answers.
      arms_->SetPosition(GetX() + x, GetY() + ArmsY);
      answer = arms_->HandleEvent(event);
      if (arms_->clicked) GoToSubject();
    }
    if (answer != 0) return answer;
  }
  return CWindow::HandleEvent(event);
}

// --- Pausing text windows ---

bool TextWindowMayPause() {
  // Unset hooks count as no: without gameExists nothing pauses, while without isMultiplayerGame
  // the game counts as single-player.
  const CShellHooks& shell = ShellHooks();
  return Ask(shell.gameExists) && !Ask(shell.isMultiplayerGame) && !EventHooks().mainInterfacePause.IsAbsent();
}

CPausingTextWindow::CPausingTextWindow(uint32_t messageType, uint32_t subject)
    : CTextWindow(subject), messageType(messageType) {
  const CSettings* settings = GetSettings();
  const std::function<bool(uint32_t)>& current = GfxHooks().messagePauseFlag;
  // A set hook decides alone; the saved settings are asked only without it, and a type outside
  // their table counts as no.
  const bool asked = current ? current(messageType)
                             : settings && messageType < CSettingsRecord::MessageTypeCount &&
                                   settings->record.pauseMessage[messageType];
  if (asked && TextWindowMayPause() && Ask(ShellHooks().gameStarted)) {
    pauseHold_ = HoldGamePause();
  }
}

CPausingTextWindow::~CPausingTextWindow() { ReleaseGamePause(pauseHold_); }

// --- Text windows with controls ---

CGroupTextWindow::CGroupTextWindow(uint32_t subject)
    : CTextWindow(subject), group_(std::make_unique<CHandlerGroup>()) {}

CGroupTextWindow::~CGroupTextWindow() = default;

void CGroupTextWindow::AddChild(std::unique_ptr<CControl> control) {
  if (!control) return;
  control->wholeRectangleHits = 1;
  // Ownership goes to the group here; the caller may keep no more than a plain pointer.
  group_->Add(control.release());
}

void CGroupTextWindow::CreateFrameAround(int32_t width, int32_t contentBottom, const std::vector<CTextButton*>& buttons,
                                         CGraphicElement& picture) {
  // The height is rounded up to a multiple of 16 and gets 16 more: 100 and 112 both give 128,
  // while 113 gives 144. Targets are set only after this, once the surface exists.
  Create(nullptr, width, ((contentBottom + 15) & ~15) + 16, 16);
  for (int32_t i = 0; i < Sections; ++i) GetSection(i)->SetTarget(GetSurface());
  for (CTextButton* button : buttons) button->SetTarget(GetSurface());
  picture.SetTarget(GetSurface());
  picture.Draw(0);
}

int32_t CGroupTextWindow::GetChildrenHeight() const {
  int32_t height = 0;
  for (auto* node = group_->GetHeadNode(); node; node = node->next)
    if (auto* child = dynamic_cast<CControl*>(node->element)) height += child->GetHeight() + 4;
  return height;
}

int CGroupTextWindow::HandleEvent(CQZEvent& event) {
  int answer = PreHandleEvent(event);
  if (answer != 0) return answer;
  for (auto* node = group_->GetHeadNode(); node && answer == 0; node = node->next) {
    auto* child = dynamic_cast<CControl*>(node->element);
    if (!child || node->deleted) continue;
    // Draw sets these to 0, so they go back to the window's place before the child compares itself
    // with the pointer.
    child->parentX = GetX();
    child->parentY = GetY();
    // The state is worked out afresh for each event: enabled first, then disabled again if
    // IsButtonDisabled says so, with a pressed button raised before.
    child->Enable();
    if (IsButtonDisabled(child->id)) {
      if (child->IsDown()) child->SetUp();
      child->ShowDisabled();
      child->Disable();
    }
    answer = child->HandleEvent(event);
    // Leaves the loop at once, so neither node nor child is touched after OnButton has run.
    if (child->clicked) return OnButton(child->id);
  }
  return answer != 0 ? answer : CTextWindow::HandleEvent(event);
}

int32_t CGroupTextWindow::Draw(int32_t layer) {
  for (auto* node = group_->GetHeadNode(); node; node = node->next)
    if (auto* child = dynamic_cast<CControl*>(node->element)) {
      // The children are drawn into the window's own surface, whose corner is 0, 0. PaintContents
      // runs after them and so paints on top.
      child->parentX = child->parentY = 0;
      child->SetTarget(GetSurface());
    }
  group_->Draw(layer);
  PaintContents();
  return CWindow::Draw(layer);
}

const char* CGroupTextWindow::RolloverText(const CPoint& point) {
  for (auto* node = group_->GetHeadNode(); node; node = node->next) {
    auto* child = dynamic_cast<CControl*>(node->element);
    if (!child) continue;
    // The point is on the screen; the children stand in the window.
    child->parentX = GetX();
    child->parentY = GetY();
    // The first child hit decides, even when it has no text; the answer is then an empty string,
    // never null.
    if (child->HitTest(point.x, point.y)) {
      const char* text = ButtonRolloverText(child->id);
      return text ? text : "";
    }
  }
  return "";
}

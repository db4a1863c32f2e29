/*
 * Lays out, runs and draws a box of four radio buttons, a year entry and either the caller's two
 * buttons or one of its own. Update sends each event through HandleInput and then FollowChoice, so
 * entry and edit box match the selected condition before the next Draw. Setup has to come before a
 * year is taken: with both bounds still 0, TakeYear turns whatever was typed into 0. The year goes
 * out through the caller's pointer, which must stay valid as long as the box takes input.
 */
#include "net/victory_conditions_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "app/scenario_info.h"
#include "core/text_database.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/scroll_list.h"
#include "gfx/text_entry.h"
#include "gfx/text_widgets.h"
#include "net/single_player_screen.h"

namespace {

constexpr char AcceptHotkey = 'a';
constexpr char CancelHotkey = 14;  // Escape
// A step of 24 puts the four buttons at y 159, 183, 207 and 231.
constexpr int32_t RadioX = 246, RadioY = 159, RadioStep = 24;
constexpr int32_t HeaderX = 262, HeaderY = 128, LabelY = 161;
constexpr int32_t ListX = 378, ListY = 161, ListHeight = 40;
constexpr int32_t VictoryButtonY = 305;

// One grey in two 16-bit layouts: 0x8410 is 16, 32, 16 in 5-6-5 and 0x4210 is 16, 16, 16 in 5-5-5.
uint16_t MidGrey() { return FormColour(0x8410, 0x4210); }

}  // namespace

CVictoryConditionsWindow::CVictoryConditionsWindow(uint32_t* year, CControl* accept, CControl* cancel, bool readOnly)
    : CDrawable("victory conditions"), readOnly(readOnly ? 1 : 0), year_(year), accept_(accept), cancel_(cancel) {
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  for (int32_t i = 0; i < Conditions; ++i) {
    radios_[i] = choice_.AddButton(RadioPicture, uint32_t(i), false);
    radios_[i]->localX = RadioX;
    radios_[i]->localY = RadioY + i * RadioStep;
    radios_[i]->SetPosition(radios_[i]->localX, radios_[i]->localY);
  }
  choice_.Select(0);

  CFont* text = CFontRegistry::GetFont(TextFont);
  const char* description = TextDatabase().GetText("FEVIC_STANDARD_DESC");
  // The entry and its box follow the description's width, capped at 322: a text of 200 pixels puts
  // the box at x 588 and the entry at 594, one of 400 puts them at 710 and 716. Without a font the
  // width counts as 0.
  const int32_t w = std::min(text ? text->GetTextWidth(description) : 0, DescriptionWidth);
  entry_ = std::make_unique<CTextEntry>(w + 394, 157, 64, YearDigits, CFontRegistry::GetFont(YearFont), frame, "1946");
  entry_->SetColourCode("%777");

  description_ = std::make_unique<CScrollList>(DescriptionWidth, ListHeight, true, 0);
  description_->font = text;
  description_->colour = White();
  description_->SetTarget(frame);
  description_->SetPosition(ListX, ListY);
  description_->AddText(description);

  editBox_ = std::make_unique<CGraphicElement>(EditBoxPicture);
  editBox_->SetFrameCount(2);
  editBox_->SetTarget(frame);
  editBox_->SetPosition(w + 388, 155);

  if (readOnly) {
    for (CRadioButton* radio : radios_) radio->Disable();
    back_ = MakeFrontEndButton("FEBTN_BACK");
    back_->SetTarget(frame);
    back_->SetPosition(510 - back_->GetWidth() / 2, VictoryButtonY);
  } else {
    // Either button may be null. Position and hotkey are changed on the owner's own objects, so
    // the destructor has to put them away again.
    if (accept_) {
      accept_->SetPosition(374, VictoryButtonY);
      accept_->hotkey = AcceptHotkey;
    }
    if (cancel_) {
      cancel_->SetPosition(520, VictoryButtonY);
      cancel_->hotkey = CancelHotkey;
    }
  }
  FollowChoice();
}

// The accept and cancel buttons must outlive the box. A read-only box never moved them, so it
// leaves them alone.
CVictoryConditionsWindow::~CVictoryConditionsWindow() {
  for (CControl* button : {accept_, cancel_}) {
    if (!button || readOnly) continue;
    button->SetPosition(Away, Away);
    button->hotkey = CControl::NoHotkey;
  }
}

// The current year is shown as given; the bounds are applied only in TakeYear.
void CVictoryConditionsWindow::Setup(int32_t lowest, int32_t highest, int32_t current) {
  lowest_ = lowest;
  highest_ = highest;
  char text[16];
  std::snprintf(text, sizeof text, "%d", current);
  entry_->SetText(text);
  choice_.Select(0);
  const ScenarioInfo* info = GetScenarioInfo();
  if (info && info->optionMode)
    for (CRadioButton* radio : radios_) radio->Disable();
  FollowChoice();
}

// Text without a leading number reads as 0 and so ends at the lower bound. With bounds 1419 and
// 1453, 1419 or an empty text gives 1420 and 1500 gives 1453. The upper bound is applied last and
// wins if the two conflict. The result is written back to the entry, so the year shown is the year
// stored.
void CVictoryConditionsWindow::TakeYear() {
  int32_t year = int32_t(std::strtol(entry_->GetText(), nullptr, 10));
  if (year <= lowest_) year = lowest_ + 1;
  if (year > highest_) year = highest_;
  if (year_) *year_ = uint32_t(year);
  char text[16];
  std::snprintf(text, sizeof text, "%d", year);
  entry_->SetText(text);
}

void CVictoryConditionsWindow::FollowChoice() {
  const bool standard = choice_.selected == 0;
  entry_->active = standard ? 1 : 0;
  editBox_->SetFrame(standard ? 0 : 1);
}

// The answer is held back until FollowChoice has run, because HandleInput returns early on a radio
// button's answer.
int CVictoryConditionsWindow::Update(CQZEvent& event) {
  const int answer = HandleInput(event);
  FollowChoice();
  return answer;
}

int CVictoryConditionsWindow::HandleInput(CQZEvent& event) {
  if (readOnly) {
    if (back_->HandleEvent(event) && back_->clicked) {
      accepted = 0;
      return 1;
    }
    return 0;
  }
  // The order matters: the radio buttons and the two hotkeys see a key before the year entry does.
  if (const int answer = choice_.HandleEvent(event)) return answer;
  if (accept_ && accept_->HandleEvent(event) && accept_->clicked) {
    TakeYear();
    accepted = 1;
    return 1;
  }
  if (cancel_ && cancel_->HandleEvent(event) && cancel_->clicked) {
    accepted = 0;
    return 1;
  }
  if (choice_.selected == 0 && entry_->HandleEvent(event)) {
    if (entry_->entered) {
      // Cleared here so that one finished entry is taken only once; the box stays open.
      entry_->entered = 0;
      TakeYear();
    }
    return 3;
  }
  return 0;
}

int32_t CVictoryConditionsWindow::Draw(int32_t layer) {
  CDrawImage* frame = CDisplayManager::GetFrameImage();
  choice_.Draw(layer);
  if (CFont* title = CFontRegistry::GetFont(TitleFont))
    title->DrawTextShadowed(TextDatabase().GetText("FEVIC_HEADER"), HeaderX, HeaderY, frame, White());
  const uint16_t colour = choice_.selected == 0 ? White() : MidGrey();
  if (CFont* text = CFontRegistry::GetFont(TextFont))
    text->DrawText(TextDatabase().GetText("FEVIC_STANDARD"), HeaderX, LabelY, frame, colour);
  // The description's rows one under the other from the list's top, those that end above its bottom.
  int32_t y = description_->y;
  // The rows are drawn one by one instead of through the list, so each gets its colour, target and
  // place on every pass. With a visible height of 40 and rows of 14, two are drawn, as the third
  // would end at 42.
  for (auto* node = description_->GetHeadNode(); node; node = node->next) {
    CTextWidget* row = node->element;
    if (y + row->GetHeight() > description_->y + description_->visibleHeight) break;
    row->colour = colour;
    row->target = frame;
    row->SetPosition(description_->x, y);
    row->Draw(layer);
    y += row->GetHeight();
  }
  if (readOnly) {
    back_->Draw(layer);
  } else {
    if (accept_) accept_->Draw(layer);
    if (cancel_) cancel_->Draw(layer);
  }
  // The edit box goes first so that the year lies on top of it.
  editBox_->Draw(layer);
  entry_->Draw(layer);
  return 0;
}

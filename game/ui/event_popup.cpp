/*
 * Shows a fired event in a window and sends the player's choice back to it. FillEventPopupSlot
 * ties OpenEventPopup to the engine's openPopup hook; the constructor registers the window and may
 * hold the game's pause, and Layout then builds the texts, buttons and frame. Buttons carry the
 * action's number as their id, which is what OnButton and ButtonRolloverText take. The destructor
 * removes the window from the shared list and gives back its pause hold.
 */
#include "ui/event_popup.h"

#include <algorithm>
#include <cstring>

#include "character/character.h"
#include "character/coat_of_arms.h"
#include "core/text_database.h"
#include "country/country.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/pause_holds.h"
#include "events/qz_event.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "gfx/text_widgets.h"
#include "scriptevents/keyword/game_event.h"
#include "scriptevents/keyword/keyword_engine_hooks.h"
#include "ui/cheat_flags.h"
#include "ui/main_interface.h"

namespace {

constexpr const char* Proforma12 = "gfx\\fonts\\proforma12.bmp";
constexpr const char* ProformaB12 = "gfx\\fonts\\proformaB12.bmp";
constexpr const char* Lafayette30 = "gfx\\fonts\\Lafayette30.bmp";
constexpr int32_t TitleColumn = 1, DescriptionColumn = 2, InfoColumn = 3;

// Holds plain pointers: the constructor adds a window and the destructor removes it, so the list
// has no deleted entries.
std::vector<CEventPopup*>& Popups() {
  static std::vector<CEventPopup*> popups;
  return popups;
}

uint16_t Beige() { return FormColour(0xF6F6, 0x7B76); }

// Null while there is no main interface.
CCountry* LocalCountry() {
  const CMainInterface* main = GetMainInterface();
  return main ? Countries[main->GetCountryId()] : nullptr;
}

// Counts all wrapped lines, not the column's visible height, so 5 lines in a font 14 high span 70.
// A column without a font spans 0.
int32_t LineSpan(const CScrollList& column) {
  return int32_t(column.Count()) * (column.font ? column.font->GetHeight() : 0);
}

}  // namespace

CEventPopup::CEventPopup(CGameEvent* event)
    : CGroupTextWindow(GetMainInterface() ? GetMainInterface()->GetCountryId() : 0), event_(event) {
  Popups().push_back(this);
  // Without a hold pauseHold_ stays 0, which is also how PausedTheGame tells the two cases apart.
  if (TextWindowMayPause() && !HandsOffCheatSwitch) {
    pauseHold_ = HoldGamePause();
  }
}

CEventPopup::~CEventPopup() {
  std::erase(Popups(), this);
  // Only the pop-up that stopped the game lets it run: one opened in a session or with hands-off on
  // leaves another window's pause alone.
  ReleaseGamePause(pauseHold_);
}

// Two commands in action 0 and none elsewhere are shown inline; a fifth command, or a single one
// in another action, switches to the general hint.
bool CEventPopup::ShowsActionInline() const {
  if (!event_) return false;
  const size_t count = event_->GetAction(0).Count();
  if (count < 1 || count > 4) return false;
  for (uint32_t action = 1; action < CGameEvent::ActionCount; ++action)
    if (!event_->GetAction(action).IsEmpty()) return false;
  return true;
}

// The result points into tooltip_, so the next call overwrites it; Layout therefore copies it into
// a string. An unknown id or a missing event gives an empty text.
const char* CEventPopup::ButtonRolloverText(uint32_t id) {
  tooltip_.clear();
  if (!event_ || id >= uint32_t(CGameEvent::ActionCount)) return tooltip_.c_str();
  // Describe is given no length, so the buffer has to keep the size that CEventCommand states.
  char line[CEventCommand::DescriptionSize] = {};
  for (const auto& command : event_->GetAction(id).Commands()) {
    command->Describe(line);
    tooltip_ += line;
    tooltip_ += '\n';
    // The limit is checked after a whole line has been added, so the text can run past it and is
    // cut to MaxTooltip below.
    if (tooltip_.size() >= MaxTooltip) break;
  }
  if (tooltip_.size() > MaxTooltip) tooltip_.resize(MaxTooltip);
  return tooltip_.c_str();
}

void CEventPopup::Layout() {
  const size_t length = event_ ? std::strlen(event_->GetDescription()) : 0;
  // Both limits are exclusive: 1500 characters still give the narrow 400, 1501 give 500 and 2001
  // give 600. The margin is added on top, so the narrow layout is 464 wide.
  const int32_t w = length > WideFrom ? WideWidth : length > MiddleFrom ? MiddleWidth : NarrowWidth;
  const int32_t width = w + Margin;
  layoutWidth_ = width;
  const struct {
    const char* font;
    bool white;
  } styles[Sections] = {{Proforma12, false}, {Lafayette30, true}, {Proforma12, false}, {ProformaB12, true},
                        {Proforma12, false}, {ProformaB12, true}, {Proforma12, false}, {Proforma12, false}};
  for (int32_t i = 0; i < Sections; ++i) {
    ReplaceSection(i, CFontRegistry::GetFont(styles[i].font), styles[i].white ? White() : Beige(), w);
    GetSection(i)->visibleHeight = ColumnHeight;
    GetSection(i)->shadow = 1;
  }

  CGraphicElement picture(Picture);
  picture.SetPosition(width / 2 - picture.GetWidth() / 2, 16);
  int32_t y = picture.GetHeight() + 32;

  // Places a text at the current y and moves y below it, so the order of the calls is the order on
  // screen. The text must be added before its lines can be counted.
  const auto place = [&](int32_t index, const char* text, int32_t gap) {
    CScrollList& column = *GetSection(index);
    column.AddText(text);
    column.SetPosition((width - column.width) / 2, y);
    y += LineSpan(column) + gap;
  };
  place(TitleColumn, event_ ? event_->GetName() : "", 28);
  place(DescriptionColumn, event_ ? event_->GetDescription() : "", 21);
  const std::string info = ShowsActionInline() ? ButtonRolloverText(0) : TextDatabase().GetText("EVENTBUTTON_INFO");
  place(InfoColumn, info.c_str(), 5);

  buttons_.clear();
  ids_.clear();
  // Empty actions get no button but keep their number: with commands in actions 0 and 2, ids_
  // holds 0 and 2.
  for (uint32_t action = 0; event_ && action < uint32_t(CGameEvent::ActionCount); ++action) {
    if (event_->GetAction(action).IsEmpty()) continue;
    auto button =
        std::make_unique<CTextButton>(event_->GetActionText(action).c_str(), action, -(width / 2), y, w, nullptr);
    y += button->GetHeight() + 4;
    // The plain pointer is taken before the move hands the button to the group.
    buttons_.push_back(button.get());
    ids_.push_back(action);
    AddChild(std::move(button));
  }
  // The key is set only when there is a single answer, so it cannot pick among several.
  if (buttons_.size() == 1) buttons_.front()->hotkey = ReturnKey;

  contentBottom_ = y;
  CreateFrameAround(width, y, buttons_, picture);
  const CCountry* country = LocalCountry();
  const CCharacter* ruler = country ? country->GetRuler() : nullptr;
  // Without a ruler there are no arms. Otherwise one widget is drawn twice, left and right: at a
  // width of 464, arms 50 wide would go to 14 and then to 400.
  if (ruler) {
    arms_ = std::make_unique<CCoatOfArmsWidget>(country->GetCountryId(), ruler->GetCulture(), ruler->GetReligion());
    arms_->SetTarget(GetSurface());
    arms_->SetPosition(ArmsX, ArmsY);
    arms_->Draw(0);
    arms_->SetPosition(width - ArmsX - arms_->GetWidth(), ArmsY);
    arms_->Draw(0);
  }
  for (int32_t i = 0; i < Sections; ++i) GetSection(i)->Draw(0);
}

// The group window goes first. With no buttons an event it left alone is answered with 1, the
// value OnButton returns for a sent choice. Otherwise leftover mouse button events and key
// releases return 3 and not 0.
int CEventPopup::HandleEvent(CQZEvent& event) {
  const int answer = CGroupTextWindow::HandleEvent(event);
  if (answer != 0) return answer;
  if (buttons_.empty()) return 1;
  switch (event.GetType()) {
    case _CQZEVT_MOUSELBUP_:
    case _CQZEVT_MOUSELBDOWN_:
    case _CQZEVT_MOUSELBDOUBLECLICK_:
    case _CQZEVT_KEYUP_:
      return 3;
    default:
      return 0;
  }
}

// The country must be set before the selection is sent, so that the choice counts for the local
// player. An id outside the action range sends nothing and returns 0.
int CEventPopup::OnButton(uint32_t id) {
  if (!event_) return 0;
  event_->SetCurrentCountry(LocalCountry());
  if (id >= uint32_t(CGameEvent::ActionCount)) return 0;
  event_->SendSelection(id);
  return 1;
}

// Layout is virtual and runs here, once the object is fully constructed.
CEventPopup* OpenEventPopup(CGameEvent& event) {
  auto* popup = new CEventPopup(&event);
  popup->Layout();
  return popup;
}

const std::vector<CEventPopup*>& OpenEventPopups() { return Popups(); }

void FillEventPopupSlot() {
  KeywordEngineHooks().openPopup = [](CGameEvent& event) { OpenEventPopup(event); };
}

/*
 * Shows a scripted event with its picture, text and answers, and sends the chosen action together
 * with the evaluation context. The window keeps the event's id and not a pointer, and resolves it
 * again through GetEvent, so the methods cope with an event that no longer exists. Texts that
 * explain effects are made under CKeepGameRandom, which puts the random state back afterwards. The
 * character variant builds on the same Layout and adds a portrait and arms through PaintContents
 * and HandleExtraEvent. Windows enter a shared list when constructed and leave it when destroyed,
 * and the functions at the end work on that list.
 */
#include "ui/event_window.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "app/game_date.h"
#include "app/shell_hooks.h"
#include "character/character.h"
#include "character/coat_of_arms.h"
#include "core/registry.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "events/event_hooks.h"
#include "events/pause_holds.h"
#include "events/posting.h"
#include "gfx/cached_image.h"
#include "gfx/control.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/list_box.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "gfx/text_widgets.h"
#include "platform/random.h"
#include "scriptevents/scripted_event.h"
#include "scriptevents/scripted_event_messages.h"
#include "ui/cheat_flags.h"
#include "ui/main_interface.h"
#include "ui/message_log.h"
#include "ui/portrait_icon.h"

namespace {

constexpr const char* EventProforma12 = "gfx\\fonts\\proforma12.bmp";
constexpr const char* EventProformaB12 = "gfx\\fonts\\proformaB12.bmp";
constexpr const char* EventLafayette30 = "gfx\\fonts\\Lafayette30.bmp";
constexpr int32_t EventTitleColumn = 1, TextColumn = 3;

// Not owning: the constructor and the destructor keep the list in step with the living windows.
std::vector<CEventWindow*>& OpenWindows() {
  static std::vector<CEventWindow*> windows;
  return windows;
}

// A picture name from an event file names a file of the events folder and nothing else.
bool IsPlainName(const std::string& name) {
  if (name.empty()) return false;
  // Dots and slashes are refused, so "crown_01" passes while "crown.bmp" or a name with a folder
  // does not. Layout adds the folder and the extension itself.
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == ' ';
  });
}

// Explaining an action reseeds the game's generator; the window's explanations are this machine's
// alone and must not shift the stream every machine shares.
class CKeepGameRandom {
public:
  // The object must live until the explanation is finished. Where a function returns the text
  // directly, the result is built first and the state restored after that.
  CKeepGameRandom() : state_(GameRandom().State()) {}
  ~CKeepGameRandom() { GameRandom().Seed(state_); }

private:
  uint32_t state_;
};

// Falls back to country 0 while there is no main interface.
uint32_t EventLocalCountry() {
  const CMainInterface* main = GetMainInterface();
  return main ? main->GetCountryId() : 0;
}

}  // namespace

// --- The plain window ---

CEventWindow::CEventWindow(CScriptedEvent* event, const CEvaluationContext& context)
    : CGroupTextWindow(EventLocalCountry()), eventId_(event ? event->GetId() : CObjectId()), context_(context) {
  // Acts on the window's own copy, so the caller's context stays unchanged.
  context_.SetRoot();
  OpenWindows().push_back(this);
  if (TextWindowMayPause() && !HandsOffCheatSwitch) {
    // The hold is kept so that the destructor gives back just what this window took.
    pauseHold_ = HoldGamePause();
  }
}

CEventWindow::~CEventWindow() {
  std::erase(OpenWindows(), this);
  ReleaseGamePause(pauseHold_);
}

// The kind is compared before the lookup, and the cast turns an object of another class into null.
// A window made without an event holds a default id.
CScriptedEvent* CEventWindow::GetEvent() const {
  if (eventId_.kind != CScriptedEvent::Kind) return nullptr;
  return dynamic_cast<CScriptedEvent*>(ResolveObjectId(eventId_));
}

std::string CEventWindow::GetTitle() {
  const CScriptedEvent* event = GetEvent();
  return event ? event->GetName() : std::string();
}

// Null makes Layout use the default picture. The returned pointer refers to pictureName_ and
// changes with the next successful call.
const char* CEventWindow::GetPictureName() {
  const CScriptedEvent* event = GetEvent();
  if (!event || !event->HasPicture() || !IsPlainName(event->GetPicture())) return nullptr;
  pictureName_ = event->GetPicture();
  return pictureName_.c_str();
}

// At least one button is reported, even for an event without actions or one that is gone, so the
// window can still be answered.
int32_t CEventWindow::GetButtonCount() {
  const CScriptedEvent* event = GetEvent();
  return std::clamp(event ? event->GetActionCount() : 0, 1, MaxButtons);
}

// Only the first button falls back to the "OK" text; a later one without a name shows the unknown
// text.
std::string CEventWindow::GetButtonText(int32_t index) {
  const CScriptedEvent* event = GetEvent();
  std::string text = event ? event->GetActionName(index) : std::string(CTextDatabase::UnknownText);
  if (index == 0 && text == CTextDatabase::UnknownText) text = TextDatabase().GetText("OK");
  return text;
}

std::string CEventWindow::GetIntroText() {
  const CScriptedEvent* event = GetEvent();
  // Describing the immediate effects can move the game's random state, which this object restores
  // on return.
  const CKeepGameRandom keep;
  return event ? event->DescribeImmediate(context_) : std::string();
}

// The pointer refers to tooltip_ and holds only until the next call.
const char* CEventWindow::ButtonRolloverText(uint32_t id) {
  const CScriptedEvent* event = GetEvent();
  const CKeepGameRandom keep;
  tooltip_ = event ? event->DescribeAction(int32_t(id), context_) : std::string();
  return tooltip_.c_str();
}

// Decides by measured height: the explanation of the only action is wrapped in a scratch column
// that is never drawn, and its lines are counted.
bool CEventWindow::ShowsActionInline() {
  if (GetButtonCount() != 1) return false;
  const CScriptedEvent* event = GetEvent();
  if (!event) return false;
  CScrollList measure(InlineWidth, 32, false, 0);
  measure.font = CFontRegistry::GetFont(EventProformaB12);
  const CKeepGameRandom keep;
  measure.AddText(event->DescribeAction(0, context_).c_str());
  // The limit is exclusive: a text of exactly InlineLines lines is already left to the tooltip.
  return measure.Count() < size_t(InlineLines);
}

void CEventWindow::Layout() {
  PlayInterfaceSound(OpenSound);
  const struct {
    const char* font;
    bool white;
  } styles[Sections] = {{EventProforma12, false}, {EventLafayette30, true}, {EventProforma12, false},
                        {EventProformaB12, true}, {EventProforma12, false}, {EventProformaB12, true},
                        {EventProforma12, false}, {EventProforma12, false}};
  // The sections are replaced first, because the title and text columns filled below are looked up
  // by their index here.
  for (int32_t i = 0; i < Sections; ++i) {
    ReplaceSection(i, CFontRegistry::GetFont(styles[i].font), styles[i].white ? White() : Cream(), ColumnWidth);
    GetSection(i)->visibleHeight = ColumnHeight;
  }
  const int32_t w = WindowWidth;

  std::string path = DefaultPicture;
  // A name such as "crown" becomes PictureFolder followed by "crown.bmp".
  if (const char* name = GetPictureName()) path = std::string(PictureFolder) + name + ".bmp";
  CGraphicElement picture(path.c_str());
  picture.SetPosition(w / 2 - picture.GetWidth() / 2, 16);
  int32_t y = picture.GetHeight() + 32;

  auto lineSpan = [](CScrollList& column) {
    return int32_t(column.Count()) * (column.font ? column.font->GetHeight() : 0);
  };
  CScrollList& title = *GetSection(EventTitleColumn);
  // Centred: the character window's portrait and arms stand over the column's ends.
  title.centre = 1;
  title.AddText(GetTitle().c_str());
  title.SetPosition((w - title.width) / 2, y);
  y += lineSpan(title) + 44;

  CScrollList& text = *GetSection(TextColumn);
  text.colour = White();
  // The introduction and the explanation or hint share one column, so the height is taken only
  // after both have been added.
  text.AddText(GetIntroText().c_str());
  if (ShowsActionInline()) {
    const char* inlineText = ButtonRolloverText(0);
    text.AddText(inlineText ? inlineText : "");
  } else {
    text.AddText(TextDatabase().GetText("EVENTBUTTON_INFO"));
  }
  text.SetPosition((w - text.width) / 2, y);
  y += lineSpan(text) + 5;

  std::vector<CTextButton*>& buttons = buttons_;
  // These pointers are not owned; the children added below belong to the group, and the list is
  // filled anew with each layout.
  buttons.clear();
  const int32_t count = std::min(GetButtonCount(), MaxButtons);
  for (int32_t i = 0; i < count; ++i) {
    // The id is the button's index, which OnButton passes on as the chosen action.
    auto button = std::make_unique<CTextButton>(GetButtonText(i).c_str(), uint32_t(i), -(w / 2), y, 0, nullptr);
    y += button->GetHeight() + 4;
    buttons.push_back(button.get());
    AddChild(std::move(button));
  }
  // A single answer can also be given by key; with several, none is preferred.
  if (buttons.size() == 1) buttons.front()->hotkey = EnterKey;

  contentBottom_ = y;
  CreateFrameAround(w, y, buttons, picture);
  for (int32_t i = 0; i < Sections; ++i) GetSection(i)->Draw(0);
}

// The group comes first, then the extras of a derived window. If both leave the event alone and
// the children take up no height, the answer is 1, as after a click.
int CEventWindow::HandleEvent(CQZEvent& event) {
  int answer = CGroupTextWindow::HandleEvent(event);
  if (answer == 0) answer = HandleExtraEvent(event);
  if (answer == 0 && GetChildrenHeight() == 0) answer = 1;
  return answer;
}

// The choice is sent as the event's id, the action and the context; the log line follows. With one
// button it names the date and the title, otherwise the date, the chosen text and the title, and
// the database patterns must take them in that order.
int CEventWindow::OnButton(uint32_t id) {
  SendEvent(std::make_unique<CSelectEffectEvent>(eventId_, id, context_));
  char date[64] = {};
  FormatGameDate(date, sizeof date, EventHooks().Today());
  const std::string title = GetTitle();
  const std::string line = GetButtonCount() <= 1 ? FormatPattern(TextDatabase().GetText("EVENT_SIMPLE"), {date, title})
                                                 : FormatPattern(TextDatabase().GetText("EVENT_SELECTION"),
                                                                 {date, GetButtonText(int32_t(id)), title});
  // There may be no message log, in which case the line is dropped.
  if (CMessageLog* log = GetMessageLog()) log->AddEntry(std::make_unique<CMessageLogEntry>(line.c_str()), -1);
  return 1;
}

// --- The character's window ---

CCharacterEventWindow::CCharacterEventWindow(CScriptedEvent* event, const CEvaluationContext& context)
    : CEventWindow(event, context) {}

CCharacterEventWindow::~CCharacterEventWindow() = default;

void CCharacterEventWindow::Layout() {
  // The base layout has to run first, since the portrait and the arms draw onto the window's
  // surface.
  CEventWindow::Layout();
  const CCharacter* character = GetContext().GetCharacter();
  portrait_ = std::make_unique<CListBox>(ExtrasMargin, 12, PortraitSize, PortraitSize,
                                         std::make_unique<CPortraitIcon>(character ? character->GetId() : CObjectId()),
                                         1, false);
  portrait_->SetTarget(GetSurface());
  const CCountry* country = character ? character->GetCountry() : nullptr;
  // Without a character or a country arms_ stays null, which the two methods below check; the
  // portrait exists either way, with a default id if there is no character.
  if (!country) return;
  arms_ =
      std::make_unique<CCoatOfArmsWidget>(country->GetCountryId(), character->GetCulture(), character->GetReligion());
  arms_->SetZoomShift(1);
  arms_->SetTarget(GetSurface());
  if (CCachedImage* image = arms_->GetImage()) image->SetHasColourKeyPixels(true);
}

// Positions here are relative to the window's surface, while HandleExtraEvent moves the same
// widgets to screen positions. Both therefore set the position before use and must not rely on the
// other's.
void CCharacterEventWindow::PaintContents() {
  if (portrait_) {
    portrait_->SetPosition(ExtrasMargin, ExtrasY);
    portrait_->Draw(0);
  }
  if (arms_) {
    arms_->SetPosition(GetWidth() - arms_->GetWidth() - ExtrasMargin, ExtrasY);
    arms_->Draw(0);
  }
}

int CCharacterEventWindow::HandleExtraEvent(CQZEvent& event) {
  int answer = 0;
  if (portrait_) {
    // For a window at 100, 50 the portrait is tested at 118, 199.
    portrait_->SetPosition(GetX() + 18, GetY() + 149);
    answer = portrait_->HandleEvent(event);
  }
  // The arms are asked only if the portrait did not take the event.
  if (answer == 0 && arms_) {
    arms_->SetPosition(GetX() + GetWidth() - arms_->GetWidth() - 23, GetY() + 145);
    answer = arms_->HandleEvent(event);
  }
  return answer;
}

// --- Opening and the open windows ---

CEventWindow* OpenEventWindow(CScriptedEvent* event, const CEvaluationContext* context) {
  // A fresh context draws a seed: made only when none is given.
  const CEvaluationContext given = context ? *context : CEvaluationContext();
  // A missing event gets the plain window. Layout is not called here, so the buttons come only
  // once it has run.
  if (event && event->GetScope() == SCOPE_CHARACTER) return new CCharacterEventWindow(event, given);
  return new CEventWindow(event, given);
}

int32_t OpenEventWindowCount() { return int32_t(OpenWindows().size()); }

// An index is good only until a window closes, because later windows then move down by one.
CEventWindow* OpenEventWindowAt(int32_t index) {
  return index >= 0 && index < OpenEventWindowCount() ? OpenWindows()[size_t(index)] : nullptr;
}

// Windows are answered on the second call that finds them, not the first. They are collected
// beforehand because deleting one removes it from the list being walked. Button 0 can be used for
// any window, as GetButtonCount never reports less than one.
void AnswerEventWindowsByFirstButton() {
  std::vector<CEventWindow*> answering;
  for (CEventWindow* window : OpenWindows())
    if (++window->headlessFrames >= 2) answering.push_back(window);
  for (CEventWindow* window : answering) {
    window->OnButton(0);
    delete window;
  }
}

// Closes the windows without sending a choice. The loop ends because each destructor takes its
// window off the list; going from the back deletes the newest first.
void DeleteEventWindows() {
  while (!OpenWindows().empty()) delete OpenWindows().back();
}

/*
 * Runs the boxes that show messages and the question box with two answers, turning button clicks
 * into a close, a map move or a queued event. A message box enters a shared list when built and
 * leaves it when destroyed, which lets CloseMessagePopupsAsEnter find the open ones. For message
 * boxes Init has to follow construction, since it lays the box out and makes the buttons. Buttons
 * are placed in window coordinates to be drawn and in screen coordinates to take input, so both
 * drawing and event handling move them first.
 */
#include "ui/message_popups.h"

#include <algorithm>
#include <vector>

#include "app/shell_hooks.h"
#include "core/text_database.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/pause_holds.h"
#include "events/posting.h"
#include "events/value_event.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/gfx_hooks.h"
#include "gfx/screen_root.h"
#include "gfx/screen_root_hooks.h"
#include "gfx/text_button.h"
#include "net/net_hooks.h"
#include "ui/main_interface.h"
#include "ui/message_settings.h"
#include "ui/message_types.h"

namespace {

std::vector<CMessagePopup*>& OpenPopups() {
  static std::vector<CMessagePopup*> popups;
  return popups;
}

bool Ask(const std::function<bool()>& flag) { return flag && flag(); }

std::unique_ptr<CTextButton> MakeButton(const char* caption, CImageBase* surface) {
  auto button =
      std::make_unique<CTextButton>(caption ? caption : "", CFontRegistry::GetFont(CMessagePopup::ButtonFont), 0);
  button->SetTarget(surface);
  return button;
}

std::string KeyText(const std::string& key, const char* suffix) {
  return TextDatabase().GetText((key + suffix).c_str());
}

// The answers' hotkeys are taken by the chat line while it is open in a multiplayer game.
bool ChatTakesKeys() { return Ask(ShellHooks().isMultiplayerGame) && Ask(ScreenRootHooks().chatEntryOpen); }

void PlaceOn(const CWindow& window, CTextButton& button, int32_t centreX, bool absolute) {
  // A centre of 100 and a button 60 wide give x = 70. The window's own position is added just for
  // screen coordinates.
  const int32_t x = centreX - button.GetWidth() / 2;
  const int32_t y = window.GetHeight() - CMessagePopup::ButtonMargin - button.GetHeight();
  if (absolute)
    button.SetPosition(window.GetX() + x, window.GetY() + y);
  else
    button.SetPosition(x, y);
}

}  // namespace

// --- Message boxes ---

CMessagePopup::CMessagePopup(uint32_t country, uint32_t type) : CPausingTextWindow(type, country) {
  const CMessageType* record = MessageType(type);
  // A type without a record makes a box that does not pause.
  pausing = record && record->pause2;
  OpenPopups().push_back(this);
}

CMessagePopup::~CMessagePopup() { std::erase(OpenPopups(), this); }

void CMessagePopup::Init(const char* caption) {
  // Layout goes first, because the button's surface and the centre below are read from the
  // laid-out window.
  Layout();
  close_ = MakeButton(caption, GetSurface());
  close_->hotkey = CloseKey;
  closeCentre_ = GetWidth() / 2;
}

void CMessagePopup::SetHotkeys() {
  // Checked again at each event the box handles, so the keys come back once the chat line has
  // closed.
  const bool chat = ChatTakesKeys();
  if (close_) close_->hotkey = chat ? CControl::NoHotkey : CloseKey;
  if (goTo_) goTo_->hotkey = chat ? CControl::NoHotkey : GoToKey;
}

void CMessagePopup::PlaceButton(CTextButton& button, int32_t centreX, bool absolute) const {
  PlaceOn(*this, button, centreX, absolute);
}

int CMessagePopup::OfferClose(CQZEvent& event) {
  if (!close_) return 0;
  PlaceButton(*close_, closeCentre_, true);
  const int answer = close_->HandleEvent(event);
  // A click answers 1 whatever the button itself returned, which sets closing apart from the 3 of
  // a right click.
  if (close_->clicked) return 1;
  return answer;
}

int CMessagePopup::OfferRightClick(CQZEvent& event) {
  int32_t px = 0, py = 0;
  if (event.GetType() != _CQZEVT_MOUSERBUP_ || !InputEventPoint(event, px, py) || !HitTest(px, py)) return 0;
  OpenMessageSetupPopup(messageType, px, py);
  return 3;
}

int CMessagePopup::HandleEvent(CQZEvent& event) {
  SetHotkeys();
  // The close button comes before the right click and the text window, and the first non-zero
  // answer ends the chain.
  if (const int answer = OfferClose(event)) return answer;
  if (const int answer = OfferRightClick(event)) return answer;
  return CTextWindow::HandleEvent(event);
}

int32_t CMessagePopup::Draw(int32_t layer) {
  for (auto [button, centre] : {std::pair{close_.get(), closeCentre_}, std::pair{goTo_.get(), goToCentre_}}) {
    if (!button) continue;
    // Drawn at window coordinates onto the window's own surface, then put back to screen
    // coordinates. CWindow::Draw comes last so that the surface already has the buttons on it.
    PlaceButton(*button, centre, false);
    button->SetTarget(GetSurface());
    button->Draw(0);
    PlaceButton(*button, centre, true);
  }
  return CWindow::Draw(layer);
}

CMessageGotoPopup::CMessageGotoPopup(uint32_t country, uint32_t type) : CMessagePopup(country, type) {}

void CMessageGotoPopup::Init(const char* closeCaption, const char* goToCaption, int32_t province) {
  Layout();
  close_ = MakeButton(closeCaption, GetSurface());
  goTo_ = MakeButton(goToCaption, GetSurface());
  // A window 400 wide centres the buttons at 100 and 300.
  closeCentre_ = GetWidth() / 4;
  goToCentre_ = GetWidth() * 3 / 4;
  province_ = province;
  // MakeButton assigns no hotkey; this gives both buttons theirs, unless the chat line has the
  // keys.
  SetHotkeys();
}

int CMessageGotoPopup::HandleEvent(CQZEvent& event) {
  SetHotkeys();
  if (const int answer = OfferClose(event)) return answer;
  if (goTo_) {
    PlaceButton(*goTo_, goToCentre_, true);
    const int answer = goTo_->HandleEvent(event);
    if (goTo_->clicked) {
      // The map takes a province outside the table as province 1.
      const CGfxHooks& hooks = GfxHooks();
      if (hooks.provinceCentre && hooks.setMapScroll) {
        // Limited before the cast, as -1 would otherwise turn into 4294967295.
        const CPoint centre = hooks.provinceCentre(province_ < 1 ? 1u : uint32_t(province_));
        hooks.setMapScroll(centre.x, centre.y);
      }
      if (hooks.invalidateMap) hooks.invalidateMap();
      return 3;
    }
    if (answer) return answer;
  }
  if (const int answer = OfferRightClick(event)) return answer;
  return CTextWindow::HandleEvent(event);
}

int32_t OpenMessagePopupCount() { return int32_t(OpenPopups().size()); }

CMessagePopup* OpenMessagePopup(int32_t index) {
  // Index 0 is the box opened longest ago among those still open; closing one shifts those after
  // it down.
  return index >= 0 && index < OpenMessagePopupCount() ? OpenPopups()[size_t(index)] : nullptr;
}

void CloseMessagePopupsAsEnter() {
  // Boxes are gathered first and deleted after the loop, because the destructor erases from the
  // list being walked.
  std::vector<CMessagePopup*> closing;
  for (CMessagePopup* popup : OpenPopups()) {
    // The count rises once per call; a pausing box goes when it reaches 3, another at 2.
    const int32_t held = popup->pausing ? 3 : 2;
    if (++popup->headlessFrames >= held) closing.push_back(popup);
  }
  for (CMessagePopup* popup : closing) delete popup;
}

// --- The question box ---

CQuestionBox::CQuestionBox(const char* key, uint32_t questionId)
    : CTextWindow(EventHooks().localCountry ? EventHooks().localCountry() : 0),
      key_(key ? key : ""),
      questionId_(questionId) {
  if (TextWindowMayPause()) pauseHold_ = HoldGamePause();
  std::string text = KeyText(key_, "_HEADER") + ";" + KeyText(key_, "_1");
  for (const char* suffix : {"_2", "_3", "_4", "_5", "_6"}) {
    const std::string more = KeyText(key_, suffix);
    // The first empty text ends the body: with _2 filled and _3 empty, a filled _4 is not shown.
    // The header and _1 go in without a test.
    if (more.empty()) break;
    text += ";" + more;
  }
  SetColumnTexts(text.c_str());
  Layout();
  first_ = MakeButton(KeyText(key_, "_BTN1").c_str(), GetSurface());
  first_->hotkey = CMessagePopup::CloseKey;
  second_ = MakeButton(KeyText(key_, "_BTN2").c_str(), GetSurface());
}

// Closed however, even while its game is being taken down: a box left from an ended game holds nothing
// in the next one, so it never starts that game's clock.
CQuestionBox::~CQuestionBox() { ReleaseGamePause(pauseHold_); }

void CQuestionBox::Answer(uint32_t eventType) const {
  CMainInterface* main = GetMainInterface();
  auto answer = std::make_unique<CValueEvent>(eventType, main ? main->GetId() : CObjectId());
  // The question's id travels with the answer, so a receiver can tell which question it belongs
  // to. Without a main interface the event carries a default object id.
  answer->GetData().value = questionId_;
  QueueEvent(std::move(answer));
}

int CQuestionBox::HandleEvent(CQZEvent& event) {
  const std::pair<CTextButton*, uint32_t> buttons[] = {{first_.get(), _CQZEVT_QUESTIONBOX_OK_},
                                                       {second_.get(), _CQZEVT_QUESTIONBOX_CANCEL_}};
  for (size_t i = 0; i < 2; ++i) {
    CTextButton& button = *buttons[i].first;
    PlaceOn(*this, button, i == 0 ? GetWidth() / 4 : GetWidth() * 3 / 4, true);
    const int answer = button.HandleEvent(event);
    if (button.clicked) {
      // The answer is queued before the 1 is returned and carries its own copy of the id, so it
      // does not depend on the box living on.
      Answer(buttons[i].second);
      return 1;
    }
    if (answer) return answer;
  }
  return CTextWindow::HandleEvent(event);
}

int32_t CQuestionBox::Draw(int32_t layer) {
  for (size_t i = 0; i < 2; ++i) {
    CTextButton& button = i == 0 ? *first_ : *second_;
    const int32_t centre = i == 0 ? GetWidth() / 4 : GetWidth() * 3 / 4;
    PlaceOn(*this, button, centre, false);
    button.SetTarget(GetSurface());
    button.Draw(0);
    PlaceOn(*this, button, centre, true);
  }
  return CWindow::Draw(layer);
}

void FillMessagePopupSlots() {
  NetHooks().questionBox = [](const char* key, uint32_t questionId) {
    // Without a screen root there is nothing to own the box, so none is made.
    if (GetScreenRoot()) new CQuestionBox(key, questionId);  // the screen root's window group owns it
  };
  ShellHooks().closeMessageBoxes = CloseMessagePopupsAsEnter;
}

/*
 * Puts questions from other realms to the local player and carries the answer back into the game.
 * FillAnswerPopupSlots installs the hook that opens a pop-up for a diplomatic request, while
 * CallPlayerToWar opens one for a war. A constructor enters the pop-up in the OpenPopups list,
 * fills its text sections and calls Layout, which hands it to the screen root's window group. From
 * then on HandleEvent checks IsValid first, then turns a button click into OnAccept or OnDecline
 * and returns 1 to close. A headless run takes the same pop-ups from the shared list and declines
 * them itself.
 */
#include "ui/answer_popups.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/shell_hooks.h"
#include "character/character.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "country/country_handler_hooks.h"
#include "country/country_tag.h"
#include "events/character_events.h"
#include "events/event_catalogue.h"
#include "events/event_hooks.h"
#include "events/posting.h"
#include "gfx/control.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/list_box.h"
#include "gfx/screen_root.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "military/diplomatic_request.h"
#include "military/war.h"
#include "ui/event_window.h"
#include "ui/main_interface.h"
#include "ui/message_popups.h"
#include "ui/message_settings.h"
#include "ui/message_system.h"
#include "ui/portrait_icon.h"

namespace {

// Raw pointers that own nothing: the constructor appends and the destructor erases, so an entry is
// usable for as long as it is listed. New pop-ups go to the end, which keeps the oldest first.
std::vector<CAnswerPopup*>& OpenPopups() {
  static std::vector<CAnswerPopup*> popups;
  return popups;
}

std::unique_ptr<CTextButton> MakeButton(const char* key) {
  const char* caption = TextDatabase().GetText(key);
  return std::make_unique<CTextButton>(caption ? caption : "", CFontRegistry::GetFont(CAnswerPopup::ButtonFont), 0);
}

}  // namespace

// --- The common pop-up ---

CAnswerPopup::CAnswerPopup(CMainInterface* owner, uint32_t subject)
    : CTextWindow(subject), owner_(owner), accept_(MakeButton("INVACCEPT")), decline_(MakeButton("INVDECLINE")) {
  decline_->hotkey = DeclineKey;
  OpenPopups().push_back(this);
  // Shown only once laid out.
  if (CScreenRoot* root = GetScreenRoot()) root->RemoveWindow(this);
}

CAnswerPopup::~CAnswerPopup() { std::erase(OpenPopups(), this); }

// The closing line has to be in the last section before the base class lays the text out. Meant to
// run once per pop-up: laidOut_ stops a second entry in the window group, but a second call would
// append the line again.
void CAnswerPopup::Layout() {
  if (CScrollList* last = GetSection(Sections - 1)) last->AddText(TextDatabase().GetText("POPRESP"));
  CTextWindow::Layout();
  accept_->SetTarget(GetSurface());
  decline_->SetTarget(GetSurface());
  if (CScreenRoot* root = GetScreenRoot(); root && !laidOut_) root->AddWindow(this);
  laidOut_ = true;
}

// Side 0 is the left box and any other value the right one; a box already there is replaced. The
// right one is measured from the window's width: in a window 312 wide it starts at 312 - 64 - 16 =
// 232.
void CAnswerPopup::AddPortrait(int32_t side, const CObjectId& character) {
  const int32_t x = side == 0 ? PortraitMargin : GetWidth() - PortraitSize - PortraitMargin;
  auto box = std::make_unique<CListBox>(x, PortraitY, PortraitSize, PortraitSize,
                                        std::make_unique<CPortraitIcon>(character), 1, false);
  (side == 0 ? left_ : right_) = std::move(box);
  PlacePortraits(true);
}

// Absolute positions are screen coordinates, needed for events; relative ones are for drawing on
// the window's own surface. A button 80 wide and 20 high in a window 300 high gets, for accept, x
// = 254 - 40 = 214 and y = 300 - 16 - 20 = 264; with the window at (100, 50) its absolute place is
// (314, 314).
void CAnswerPopup::PlaceButtons(bool absolute) {
  for (auto [button, centre] : {std::pair{accept_.get(), AcceptCentre}, std::pair{decline_.get(), DeclineCentre}}) {
    const int32_t x = centre - button->GetWidth() / 2;
    const int32_t y = GetHeight() - ButtonMargin - button->GetHeight();
    button->SetPosition(absolute ? GetX() + x : x, absolute ? GetY() + y : y);
  }
}

void CAnswerPopup::PlacePortraits(bool absolute) {
  for (int32_t side = 0; side < 2; ++side) {
    CListBox* box = GetPortrait(side);
    if (!box) continue;
    const int32_t x = side == 0 ? PortraitMargin : GetWidth() - PortraitSize - PortraitMargin;
    box->SetPosition(absolute ? GetX() + x : x, absolute ? GetY() + PortraitY : PortraitY);
  }
}

int CAnswerPopup::HandleEvent(CQZEvent& event) {
  // Closing for invalidity answers nothing: the question has lapsed, or the host answers it by default.
  if (!IsValid()) return 1;
  int32_t px = 0, py = 0;
  // A right click on the window opens the settings for this pop-up's message type and leaves the
  // question open.
  if (event.GetType() == _CQZEVT_MOUSERBUP_ && InputEventPoint(event, px, py) && HitTest(px, py)) {
    OpenMessageSetupPopup(uint32_t(messageType), px, py);
    return 3;
  }
  // Set again at each event, so that the hit areas follow the window's current position.
  PlaceButtons(true);
  const int acceptAnswer = accept_->HandleEvent(event);
  if (accept_->clicked) {
    OnAccept();
    return 1;
  }
  // When accept consumes the event without being clicked, its result is returned at once and
  // neither decline nor the portraits see that event.
  if (!acceptAnswer) {
    const int declineAnswer = decline_->HandleEvent(event);
    if (decline_->clicked) {
      OnDecline();
      return 1;
    }
    if (declineAnswer) return declineAnswer;
  } else {
    return acceptAnswer;
  }
  PlacePortraits(true);
  for (CListBox* box : {left_.get(), right_.get()})
    if (box)
      if (const int answer = box->HandleEvent(event)) return answer;
  return CTextWindow::HandleEvent(event);
}

int32_t CAnswerPopup::Draw(int32_t layer) {
  if (!IsValid()) return 0;
  // Buttons and portraits are moved to window coordinates just for drawing on the surface, then
  // put back to screen coordinates, since events are tested against those.
  PlaceButtons(false);
  for (CTextButton* button : {accept_.get(), decline_.get()}) {
    button->SetTarget(GetSurface());
    button->Draw(0);
  }
  PlaceButtons(true);
  PlacePortraits(false);
  for (CListBox* box : {left_.get(), right_.get()})
    if (box) {
      box->SetTarget(GetSurface());
      box->Draw(0);
    }
  PlacePortraits(true);
  return CWindow::Draw(layer);
}

// --- A diplomatic request ---

CRequestAnswerPopup::CRequestAnswerPopup(CMainInterface* owner, std::unique_ptr<CDiplomaticRequest> request)
    : CAnswerPopup(owner, request && request->GetSender() ? request->GetSenderId() : 0), request_(std::move(request)) {
  // Without a request the pop-up is never laid out, so it does not join the window group, and
  // IsValid stays false.
  if (!request_) return;
  messageType = int32_t(request_->GetMessageType());
  std::vector<std::string> lines;
  request_->GetExplanation(lines);
  // Explanation lines beyond Sections - 1 are dropped, because the last section is kept for the
  // line Layout adds.
  for (size_t i = 0; i < lines.size() && i < size_t(Sections - 1); ++i)
    GetSection(int32_t(i))->AddText(lines[i].c_str());
  Layout();
  // The first two characters of the request become the left and right portraits; further ones are
  // ignored. This follows Layout because the right portrait's place depends on the window's width.
  int32_t side = 0;
  for (auto it = request_->GetCharacters().Begin(); !it.IsEnd() && side < 2; it.PostIncrement())
    AddPortrait(side++, it.GetElement());
}

CRequestAnswerPopup::~CRequestAnswerPopup() = default;

// Both answers use request_ unchecked, so callers test IsValid first, as HandleEvent and the
// headless decline do.
void CRequestAnswerPopup::OnAccept() { request_->SendResponse(1); }
void CRequestAnswerPopup::OnDecline() { request_->SendResponse(0); }

const char* CRequestAnswerPopup::GetRolloverText() {
  const char* text = TextDatabase().GetText("IW_ANSWER_REQUEST_ROLLOEVER");
  // Kept in a member so that the returned pointer outlives the call; the next call overwrites it.
  rollover_ = text ? text : "";
  return rollover_.c_str();
}

// The answer date itself still counts: with an answer date of the 10th the request stands on the
// 10th and lapses on the 11th.
bool CRequestAnswerPopup::IsValid() const {
  return request_ && !settled_ && request_->IsValid() && request_->IsStillValid() &&
         !EventHooks().Today().IsAfter(request_->GetAnswerDate());
}

// --- A call to war ---

namespace {

const char* TextOrEmpty(const char* key) {
  const char* text = TextDatabase().GetText(key);
  return text ? text : "";
}

// Null for an id out of range, an empty country slot or a realm without a ruler, so callers need
// just one test.
CCharacter* RulerOf(uint32_t country) {
  const CCountry* live = country < CountryTagCount ? Countries[country] : nullptr;
  return live ? live->GetRuler() : nullptr;
}

const char* NameOf(uint32_t country) {
  const CCountry* live = country < CountryTagCount ? Countries[country] : nullptr;
  const char* name = live ? live->GetName() : nullptr;
  return name ? name : "";
}

}  // namespace

CWarAnswerPopup::CWarAnswerPopup(CMainInterface* owner, uint32_t first, uint32_t second, bool vassal)
    : CAnswerPopup(owner, first), first_(first), second_(second), vassal_(vassal) {
  messageType = MessageType;
  const CKeys& keys = vassal ? VassalKeys : AllyKeys;
  // If either realm has no ruler the window opens with no question text, just the line from
  // Layout.
  if (RulerOf(first) && RulerOf(second)) {
    std::string line1, line2;
    // The B texts serve an asking realm that attacks, and name one realm per line. The other set
    // is for a defender, or when the war is not found, and its second line names the enemy first
    // and the asking realm second.
    if (FirstAttacks()) {
      line1 = FormatPattern(TextOrEmpty(keys.line1B), {NameOf(first)});
      line2 = FormatPattern(TextOrEmpty(keys.line2B), {NameOf(second)});
      if (PartnersFightSecond()) line2 += TextOrEmpty(keys.line3B);
    } else {
      line1 = TextOrEmpty(keys.line1);
      line2 = FormatPattern(TextOrEmpty(keys.line2), {NameOf(second), NameOf(first)});
    }
    ExpandMasterCall(line1);
    GetSection(2)->AddText(line1.c_str());
    GetSection(3)->AddText(line2.c_str());
    GetSection(4)->AddText(TextOrEmpty(keys.line3));
  }
  Layout();
}

bool CWarAnswerPopup::FirstAttacks() const {
  const CCountry* first = first_ < CountryTagCount ? Countries[first_] : nullptr;
  const CWar* war = first ? first->FindWarWith(second_) : nullptr;
  // The attacker is tested for null first; otherwise a war without an attacker and a realm without
  // a ruler would compare as equal.
  return war && war->GetAttacker() && war->GetAttacker() == RulerOf(first_);
}

// Looks through the asking ruler's own vassals when a vassal asks, or his allies when an ally
// does, for one with a war whose opponent is the enemy ruler. Vassals are stored as ids and must
// be resolved, allies as pointers; null partners are skipped.
bool CWarAnswerPopup::PartnersFightSecond() const {
  const CCharacter* ruler = RulerOf(first_);
  const CCharacter* enemy = RulerOf(second_);
  if (!ruler || !enemy) return false;
  auto fights = [enemy](const CCharacter* partner) {
    if (!partner) return false;
    for (const CWar* war : partner->GetWars())
      if (war && war->GetOpponent(partner) == enemy) return true;
    return false;
  };
  if (vassal_) {
    for (auto it = ruler->GetVassals().Begin(); !it.IsEnd(); it.PostIncrement())
      if (fights(CCharacter::FromObjectId(it.GetElement()))) return true;
  } else {
    for (auto it = ruler->allies.Begin(); !it.IsEnd(); it.PostIncrement())
      if (fights(it.GetElement())) return true;
  }
  return false;
}

bool CWarAnswerPopup::IsValid() const {
  const CCountry* first = first_ < CountryTagCount ? Countries[first_] : nullptr;
  const CCountry* second = second_ < CountryTagCount ? Countries[second_] : nullptr;
  const CMainInterface* owner = GetOwner();
  // The country tests must come first: a country found here also proves its id is in range for the
  // atWarWith lookups below.
  if (!first || !second || !owner || !first->FindWarWith(second_)) return false;
  return !owner->atWarWith[first_] && !owner->atWarWith[second_];
}

// Who attacks is worked out when the player answers, not when the pop-up opened. For a vassal the
// second argument is 0 if it attacks and 1 if it defends; an ally's call passes the fixed pair 0
// and 1.
void CWarAnswerPopup::OnAccept() {
  CMainInterface* owner = GetOwner();
  if (!owner || !RulerOf(first_) || !RulerOf(second_)) return;
  if (vassal_)
    owner->IssueSetupWar(second_, FirstAttacks() ? 0 : 1, 0);
  else
    owner->IssueSetupWar(second_, 0, 1);
}

void CWarAnswerPopup::OnDecline() {
  const CMainInterface* owner = GetOwner();
  // The owner's ruler pays; a realm without a ruler pays nothing.
  const CCharacter* ruler = owner ? owner->GetRuler() : nullptr;
  // FirstAttacks is also false once the war is gone, so without the IsValid test a lapsed call
  // would cost prestige as if the vassal were defending.
  if (!vassal_ || !ruler || !IsValid() || FirstAttacks()) return;
  SendEvent(
      std::make_unique<CCharacterValueEvent>(_CQZEVT_PRESTIGE_, CharacterReceiverId, DeclinePrestige, ruler->GetId()));
}

// The new pop-up is not kept here: its constructor lists it and Layout passes it to the window
// group, which deletes it when it closes.
void CallPlayerToWar(CMainInterface& owner, CCountry* asking, CCountry* enemy, bool vassal) {
  if (!asking || !enemy || enemy == &owner) return;
  const uint32_t enemyId = enemy->GetCountryId();
  if (enemyId >= CountryTagCount || owner.atWarWith[enemyId]) return;
  if (vassal)
    new CVassalAnswerPopup(&owner, asking->GetCountryId(), enemyId);
  else
    new CAllianceAnswerPopup(&owner, asking->GetCountryId(), enemyId);
}

// --- The open pop-ups ---

int32_t OpenAnswerPopupCount() { return int32_t(OpenPopups().size()); }

CAnswerPopup* OpenAnswerPopup(int32_t index) {
  return index >= 0 && index < OpenAnswerPopupCount() ? OpenPopups()[size_t(index)] : nullptr;
}

void DeleteAnswerPopups() {
  // Each destructor takes its pop-up out of the list and out of the window group.
  while (!OpenPopups().empty()) delete OpenPopups().back();
}

// The counter is 1 on the first call that sees a pop-up and 2 on the next, when it is closed; one
// that is no longer valid is deleted without an answer.
void DeclineAnswerPopupsAsEscape() {
  // Collected first and deleted afterwards, because each deletion erases an entry from the list
  // the first loop walks.
  std::vector<CAnswerPopup*> closing;
  for (CAnswerPopup* popup : OpenPopups())
    if (++popup->headlessFrames >= 2) closing.push_back(popup);
  for (CAnswerPopup* popup : closing) {
    if (popup->IsValid()) popup->OnDecline();
    delete popup;
  }
}

void FillAnswerPopupSlots() {
  // The request is taken by value, so one addressed to a country other than the local player's is
  // destroyed on return, unanswered.
  CountryHandlerHooks().askPlayer = [](CCountry& country, std::unique_ptr<CDiplomaticRequest> request) {
    CMainInterface* main = GetMainInterface();
    // Only the country played on this machine is asked; the pop-up takes the request over.
    if (main && main == &country && request) new CRequestAnswerPopup(main, std::move(request));
  };
  // Marked only: the pop-up closes at its next event, never from inside the answer's own processing.
  CountryHandlerHooks().requestSettled = [](const CObjectId& id) {
    // The cast skips war pop-ups, which carry no request; the rest are matched by request id.
    for (CAnswerPopup* popup : OpenPopups())
      if (auto* asked = dynamic_cast<CRequestAnswerPopup*>(popup);
          asked && asked->GetRequest() && asked->GetRequest()->GetId() == id)
        asked->MarkSettled();
  };
  // The headless run's stand-in closes the message boxes as Enter would and declines the questions.
  ShellHooks().closeMessageBoxes = [] {
    CloseMessagePopupsAsEnter();
    DeclineAnswerPopupsAsEscape();
    AnswerEventWindowsByFirstButton();
  };
}

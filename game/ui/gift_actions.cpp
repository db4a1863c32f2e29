/*
 * Provides two dealings with the viewed country's ruler: a gift of gold and the offer of a
 * fosterling. The gift reads its amount from a slider and runs its event as soon as the button is
 * clicked. The fosterling is picked from a list that OnSelect fills, confirmed through the
 * approval, and checked again in Perform. Both take the two countries from CActionParties, whose
 * Ready has to hold before either is used.
 */
#include "ui/gift_actions.h"

#include <algorithm>

#include "character/character.h"
#include "core/object_id.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "events/posting.h"
#include "events/realm_command_events.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/hslider.h"
#include "gfx/scroll_list.h"
#include "gfx/text_button.h"
#include "gfx/text_widgets.h"
#include "ui/action_choices.h"
#include "ui/action_parties.h"
#include "ui/actions_window.h"
#include "ui/main_interface.h"

namespace {

}  // namespace

// --- Gift ---

CSendGiftAction::CSendGiftAction()
    : CCharacterAction(Text("IW_SEND_GIFT"), Icon, Plate),
      slider_(std::make_unique<CHSlider>(0.0f, Maximum, 0.0f, 1.0f, "gfx\\interface\\hslider_dec.bmp",
                                         "gfx\\interface\\hslider_inc.bmp", "gfx\\interface\\hslider_handle.bmp",
                                         "gfx\\interface\\hslider_bar.bmp")),
      button_(std::make_unique<CTextButton>(Text("SEND_GIFT_BUTTON"), CFontRegistry::GetFont(Font), 0)) {}

CSendGiftAction::~CSendGiftAction() = default;

void CSendGiftAction::OnSelect() {
  CMainInterface* own = GetMainInterface();
  const CCharacter* ruler = own ? own->GetRuler() : nullptr;
  const float gold = ruler ? ruler->GetScore().GetGold() : 0.0f;
  slider_->lower = 0.0f;
  // The bounds are fractions of the track, and 0.001 is one over Maximum, so the two must change
  // together. With 250 gold the upper bound is 0.25, with 3000 it is held at 1, and a ruler in
  // debt gets 0.
  slider_->upper = std::min(std::max(gold, 0.0f) * 0.001f, 1.0f);
  slider_->SetValue(StartValue);
}

// The label shows the amount cut to an integer, so 99.6 reads as 99.
int32_t CSendGiftAction::Draw(const CPoint& at, int32_t layer) {
  CCharacterAction::Draw(at, layer);
  const int32_t x = at.x, y = at.y;
  slider_->SetPosition(x + 40, y + 448);
  slider_->Draw(layer);
  if (CFont* font = CFontRegistry::GetFont(Font))
    font->DrawTextCentred(FormatPattern(Text("IW_GIVE_GOLD_TEXT"), {int32_t(slider_->value)}).c_str(), x + 112, y + 408,
                          CDisplayManager::GetFrameImage(), White());
  // Centred on a fixed x, not one taken from at: a button 80 pixels wide starts at 124 - 40 = 84.
  button_->SetPosition(ButtonCentreX - button_->GetWidth() / 2, ButtonTop);
  button_->Draw(layer);
  return 0;
}

// The button is asked first, and a click returns before the slider can move, so the amount sent is
// the one last shown.
int CSendGiftAction::HandleEvent(CQZEvent& event) {
  int answer = button_->HandleEvent(event);
  if (button_->clicked) {
    Perform();
    return 1;
  }
  if (!answer) answer = slider_->HandleEvent(event);
  // One step of a button may pass the track's end; the amount stays within the slider's range.
  slider_->SetValue(slider_->value);
  return answer;
}

void CSendGiftAction::Perform() {
  const CActionParties parties;
  const float amount = slider_->value;
  // Written as a negated comparison so that a NaN amount is refused along with zero and negative
  // ones.
  if (!parties.Ready() || !(amount > 0.0f)) return;
  // The event names the receiving country first and the giving one last; swapping the ids would
  // reverse the gift.
  ExecuteEventNow(std::make_unique<CSendGiftEvent>(CObjectId(ObjectKind::Country, parties.viewed->GetCountryId()),
                                                   amount, parties.own->GetCountryId()));
}

// --- Fostering ---

CSendFosterlingAction::CSendFosterlingAction() : CCharacterAction(Text("IW_SEND_FOSTERING"), Icon, Plate) {}
CSendFosterlingAction::~CSendFosterlingAction() = default;

// The list is made before the interface is tested, so even without one candidates_ is an empty
// list rather than null.
void CSendFosterlingAction::OnSelect() {
  candidates_ = NewChoiceList();
  CMainInterface* own = GetMainInterface();
  if (!own) return;
  for (auto it = own->GetCourt().Begin(); !it.IsEnd(); it.PostIncrement())
    if (const CCharacter* member = it.GetElement(); member && own->CanSendFosterling(*member))
      candidates_->AddTail(new CCharacterLabel(member->GetId()));
  candidates_->ScrollToTop();
}

int32_t CSendFosterlingAction::Draw(const CPoint& at, int32_t layer) {
  CCharacterAction::Draw(at, layer);
  DrawChoiceList(candidates_.get(), at.x + 4, at.y + 340, layer);
  return 0;
}

// A chosen child stays chosen over later events; the IsApprovalShown test keeps each of them from
// opening another approval. CanPerform has already found the parties ready, which is why viewed is
// used here without a test.
int CSendFosterlingAction::HandleEvent(CQZEvent& event) {
  const int answer = OfferToList(candidates_.get(), event);
  const CCharacter* child = ChosenCharacter(candidates_.get());
  if (child && !CActionsWindow::IsApprovalShown() && CanPerform()) {
    const CActionParties parties;
    CActionsWindow::ShowApproval(FormatPattern(
        Text("IW_SEND_AS_FOS"), {child->FormatDisplayName(), parties.viewed->GetRuler()->FormatDisplayName()}));
  }
  return answer;
}

// Eligibility is asked again instead of relying on the list, which holds only those who qualified
// when OnSelect ran.
bool CSendFosterlingAction::CanPerform() {
  const CActionParties parties;
  const CCharacter* child = ChosenCharacter(candidates_.get());
  return parties.Ready() && child && parties.own->CanSendFosterling(*child);
}

// Walks the court itself and so works before OnSelect has made a list. It looks only at the
// player's side: the row can be available while CanPerform still refuses because the parties are
// not ready.
bool CSendFosterlingAction::IsAvailable() {
  CMainInterface* own = GetMainInterface();
  if (!own) return false;
  for (auto it = own->GetCourt().Begin(); !it.IsEnd(); it.PostIncrement())
    if (it.GetElement() && own->CanSendFosterling(*it.GetElement())) return true;
  return false;
}

void CSendFosterlingAction::Perform() {
  if (!CanPerform()) return;
  const CActionParties parties;
  parties.own->ProposeFosterling(*ChosenCharacter(candidates_.get()), *parties.viewed->GetRuler());
}

// Follows the pointer, not the choice; empty when no label is under it.
std::string CSendFosterlingAction::SecondRolloverText(int32_t x, int32_t y) {
  CCharacter* child = CharacterUnder(candidates_.get(), x, y);
  return child ? child->FormatInfoText() : std::string();
}

std::string CSendFosterlingAction::RowRolloverText(int32_t, int32_t) { return Text("SENDFOSTERLING_EXPLAIN"); }

// Each call of a maker gives a new action, so no slider value or candidate list is shared between
// them.
void FillGiftSlots() {
  ActionMakerOf(ActionKind::SendGift) = [] { return std::make_unique<CSendGiftAction>(); };
  ActionMakerOf(ActionKind::SendFostering) = [] { return std::make_unique<CSendFosterlingAction>(); };
}

/*
 * Carries the papal rows of the actions window. A shared base gathers the people of the viewed
 * country, keeps those the subclass's Lists accepts, and turns a picked label into an approval
 * question. OnSelect builds the list and the pope's portrait and has to come before a choice can
 * be made; HandleEvent then asks for approval, and Perform tests CanPerform once more before it
 * touches the character. Subclasses supply only the filters, the texts and the final change.
 */
#include "ui/excommunication_actions.h"

#include "character/character.h"
#include "character/trait_ids.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "gfx/display_manager.h"
#include "gfx/draw_image.h"
#include "gfx/font.h"
#include "gfx/graphic_element.h"
#include "gfx/list_box.h"
#include "gfx/scroll_list.h"
#include "gfx/text_widgets.h"
#include "ui/action_choices.h"
#include "ui/actions_window.h"
#include "ui/main_interface.h"
#include "ui/portrait_icon.h"

namespace {

// Null both without a main interface and when no country is viewed, so callers need a single test.
CCountry* Viewed() {
  CMainInterface* own = GetMainInterface();
  return own ? own->GetViewedCountry() : nullptr;
}

std::string Whole(float value) { return FormatPattern("%.f", {value}); }

}  // namespace

// The name is looked up once, here, but the two rollover keys are kept as bare pointers and looked
// up at each call. They must outlive the action; both subclasses pass string literals. The
// candidate list and the portrait stay null until OnSelect.
CPapalAction::CPapalAction(const char* nameKey, const char* icon, const char* availableKey, const char* unavailableKey)
    : CCharacterAction(Text(nameKey), icon, Plate),
      availableKey_(availableKey),
      unavailableKey_(unavailableKey),
      prestigeIcon_(std::make_unique<CGraphicElement>(PrestigeIcon)),
      pietyIcon_(std::make_unique<CGraphicElement>(PietyIcon)),
      goldIcon_(std::make_unique<CGraphicElement>(GoldIcon)) {}

// Defined here because the header only forward-declares the widget classes, and unique_ptr needs
// the complete types to delete them.
CPapalAction::~CPapalAction() = default;

// The hook may be unfilled; that counts the same as having no pope.
CCharacter* CPapalAction::Pope() {
  const auto& pope = CountryHooks().pope;
  return pope ? pope() : nullptr;
}

bool CPapalAction::IsExcommunicated(const CCharacter& character) { return character.HasTrait(TRAIT_EXCOMMUNICATED); }

std::vector<CCharacter*> CPapalAction::PeopleOf(const CCountry& country) {
  std::vector<CCharacter*> people;
  for (auto it = country.GetCourt().Begin(); !it.IsEnd(); it.PostIncrement())
    if (CCharacter* member = it.GetElement()) people.push_back(member);
  CCharacter* ruler = country.GetRuler();
  // Without the Contains test a ruler who sits in his own court would be listed twice.
  if (ruler && !country.GetCourt().Contains(ruler)) people.push_back(ruler);
  return people;
}

CCharacter* CPapalAction::GetChosen() const { return ChosenCharacter(candidates_.get()); }

// The list is made afresh each time, so an earlier choice does not survive a new selection. With
// no country viewed it stays empty but not null.
void CPapalAction::OnSelect() {
  candidates_ = NewChoiceList(ListHeight);
  if (const CCountry* viewed = Viewed())
    for (const CCharacter* person : PeopleOf(*viewed))
      if (Lists(*person, viewed->GetRuler())) candidates_->AddTail(new CCharacterLabel(person->GetId()));
  candidates_->ScrollToTop();
  if (const CCharacter* pope = Pope())
    popePortrait_ =
        std::make_unique<CListBox>(0, 0, Portrait, Portrait, std::make_unique<CPortraitIcon>(pope->GetId()), 0, false);
}

// Asks Passes, not Lists, and the two may differ. For excommunication one courtier who is not
// excommunicated is enough to make the row available, while only the ruler can get a label.
bool CPapalAction::IsAvailable() {
  const CCountry* viewed = Viewed();
  if (!Pope() || !viewed) return false;
  for (const CCharacter* person : PeopleOf(*viewed))
    if (Passes(*person)) return true;
  return false;
}

// Availability is worked out again at each call, so the text follows changes in the court. The
// position is ignored: the whole row has one text.
std::string CPapalAction::RowRolloverText(int32_t, int32_t) {
  return Text(IsAvailable() ? availableKey_ : unavailableKey_);
}

// The portrait sees the event only if the list left it unanswered. The choice is then checked
// after every event, not just after a click, so the IsApprovalShown test is what prevents a second
// approval from opening while the first is up.
int CPapalAction::HandleEvent(CQZEvent& event) {
  int answer = OfferToList(candidates_.get(), event);
  if (!answer && popePortrait_) answer = popePortrait_->HandleEvent(event);
  if (const CCharacter* chosen = GetChosen(); chosen && !CActionsWindow::IsApprovalShown() && CanPerform())
    CActionsWindow::ShowApproval(ApprovalText(*chosen));
  return answer;
}

// Children are positioned again on each draw, so they follow the place given in at.
int32_t CPapalAction::Draw(const CPoint& at, int32_t layer) {
  CCharacterAction::Draw(at, layer);
  const int32_t x = at.x, y = at.y;
  if (popePortrait_) {
    popePortrait_->SetPosition(x + 12, y + 328);
    popePortrait_->Draw(layer);
  }
  // The icons stand 52 pixels apart, at x + 52, x + 104 and x + 156. The numbers below are placed
  // by hand at x + 76, x + 124 and x + 176, so a change of spacing has to be made in both places.
  int32_t iconX = x + 52;
  for (CGraphicElement* icon : {prestigeIcon_.get(), pietyIcon_.get(), goldIcon_.get()}) {
    icon->SetPosition(iconX, y + 341);
    icon->Draw(layer);
    iconX += 52;
  }
  CImageBase* frame = CDisplayManager::GetFrameImage();
  if (const CCharacter* pope = Pope()) {
    if (CFont* font = CFontRegistry::GetFont("gfx\\fonts\\proforma12.bmp"))
      font->DrawTextShadowed(pope->FormatDisplayName().c_str(), x + 52, y + 328, frame, White());
    const CScoreTriple score = pope->GetScore();
    if (CFont* bold = CFontRegistry::GetFont("gfx\\fonts\\proformaB12.bmp")) {
      bold->DrawTextShadowed(Whole(score.GetPrestige()).c_str(), x + 76, y + 344, frame, White());
      bold->DrawTextShadowed(Whole(score.GetPiety()).c_str(), x + 124, y + 344, frame, White());
      bold->DrawTextShadowed(Whole(score.GetGold()).c_str(), x + 176, y + 344, frame, White());
    }
  }
  DrawChoiceList(candidates_.get(), x + 4, y + 368, layer);
  return 0;
}

// --- Excommunicate ---

CExcommunicateAction::CExcommunicateAction() : CPapalAction("IW_EXCOMMUNICATE", Icon, "EXC_IRO_0", "EXC_IRO_1") {}

// Runs before the approval is shown and again in Perform, so a choice that has become impossible
// in between has no effect.
bool CExcommunicateAction::CanPerform() {
  CMainInterface* own = GetMainInterface();
  const CCharacter* chosen = GetChosen();
  return own && Pope() && chosen && own->CanAskExcommunication(*chosen);
}

void CExcommunicateAction::Perform() {
  if (CanPerform()) GetChosen()->Excommunicate();
}

// The cost is cut, not rounded: 12.9 is shown as 12.
std::string CExcommunicateAction::ApprovalText(const CCharacter& chosen) const {
  return FormatPattern(Text("IW_EXCOMMUNICATE_CHARACTER"),
                       {chosen.FormatDisplayName(), int32_t(chosen.GetExcommunicationCost())});
}

// Describes the person under the pointer, who need not be the chosen one. Empty when there is no
// pope or no label there.
std::string CExcommunicateAction::RolloverText(int32_t x, int32_t y) {
  const CCharacter* pope = Pope();
  const CCharacter* person = CharacterUnder(GetCandidates(), x, y);
  if (!pope || !person) return {};
  return FormatPattern(Text("IW_EXCO_IRO"), {person->FormatDisplayName(), int32_t(person->GetExcommunicationCost()),
                                             int32_t(pope->GetScore().GetPrestige())});
}

// --- Revoke excommunication ---

CRevokeExcommunicationAction::CRevokeExcommunicationAction()
    : CPapalAction("IW_REVOKE_EXCOMMUNICATION", Icon, "REVOKE_EXC_IRO_0", "REVOKE_EXC_IRO_1") {}

// No cost is involved; the trait must still be there. If it goes while the approval is open,
// Perform does nothing.
bool CRevokeExcommunicationAction::CanPerform() {
  const CCharacter* chosen = GetChosen();
  return Pope() && chosen && IsExcommunicated(*chosen);
}

void CRevokeExcommunicationAction::Perform() {
  if (CanPerform()) GetChosen()->LiftExcommunication();
}

std::string CRevokeExcommunicationAction::ApprovalText(const CCharacter& chosen) const {
  return FormatPattern(Text("IW_REVOKE_EXCOMMUNICATION_CHARACTER"), {chosen.FormatDisplayName()});
}

// Stores makers rather than actions: each call of a maker builds a new action, whose list is still
// null until OnSelect.
void FillExcommunicationSlots() {
  ActionMakerOf(ActionKind::Excommunicate) = [] { return std::make_unique<CExcommunicateAction>(); };
  ActionMakerOf(ActionKind::RevokeExcommunication) = [] { return std::make_unique<CRevokeExcommunicationAction>(); };
}

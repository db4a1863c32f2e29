/*
 * Lists possible victims in the viewed country and sends an assassin against the chosen one.
 * OnSelect builds the list, HandleEvent passes events to it and opens the approval with the price,
 * and Perform issues the order after testing again. Labels keep object ids rather than pointers,
 * so a character is looked up at each use and one who no longer exists yields null.
 */
#include "ui/send_assassin_action.h"

#include "character/character.h"
#include "core/score_triple.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "gfx/scroll_list.h"
#include "ui/action_parties.h"
#include "ui/actions_window.h"
#include "ui/main_interface.h"

namespace {

std::string Priced(const CScoreTriple& cost) {
  std::string text;
  cost.FormatText(text);
  // Each part ends in a blank; the text places its own.
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

// Worked out at each call, so a label changes colour as the player's means change. Grey also
// covers an id that no longer resolves.
uint16_t CAssassinationTargetLabel::GetTextColour() {
  const CMainInterface* own = GetMainInterface();
  const CCharacter* target = CCharacter::FromObjectId(character);
  if (!own || !target || !own->CanAffordAssassination(*target)) return FormColour(0xA514, 0x5294);
  return CCharacterLabel::GetTextColour();
}

CSendAssassinAction::CSendAssassinAction() : CCharacterAction(Text("IW_SEND_ASSASSIN"), Icon, Plate) {}

CSendAssassinAction::~CSendAssassinAction() = default;

void CSendAssassinAction::OnSelect() {
  // Made before the parties are tested, so the list exists but is empty when they are not ready.
  targets_ = std::make_unique<CScrollList>(ListWidth, ListHeight, false, 0);
  const CActionParties parties;
  if (!parties.Ready()) return;
  for (auto it = parties.viewed->GetCourt().Begin(); !it.IsEnd(); it.PostIncrement())
    if (const CCharacter* member = it.GetElement()) targets_->AddTail(new CAssassinationTargetLabel(member->GetId()));
  // When the player views his own country his ruler is not added as a target.
  if (parties.viewed != parties.own)
    targets_->AddTail(new CAssassinationTargetLabel(parties.viewed->GetRuler()->GetId()));
  targets_->ScrollToTop();
}

int32_t CSendAssassinAction::Draw(const CPoint& at, int32_t layer) {
  CCharacterAction::Draw(at, layer);
  if (targets_) {
    // Follows the window's position; the rollover lookups search this same list.
    targets_->SetPosition(at.x + 4, at.y + 340);
    targets_->Draw(layer);
  }
  return 0;
}

CCharacter* CSendAssassinAction::GetTarget() const {
  // No selection, or a row that is no character label, gives null through the cast.
  const auto* label = targets_ ? dynamic_cast<const CCharacterLabel*>(targets_->selected) : nullptr;
  return label ? CCharacter::FromObjectId(label->character) : nullptr;
}

int CSendAssassinAction::HandleEvent(CQZEvent& event) {
  const int answer = targets_ ? targets_->HandleEvent(event) : 0;
  // Tested after each event that gets here, not only after a click, so a chosen target who becomes
  // affordable later still opens the approval. The IsApprovalShown test keeps an open one from
  // being shown again.
  if (CCharacter* target = GetTarget(); target && !CActionsWindow::IsApprovalShown() && CanPerform())
    CActionsWindow::ShowApproval(CostText(*target));
  return answer;
}

// Says nothing about money: the row stays available when no target can be paid for, and CanPerform
// judges the chosen one.
bool CSendAssassinAction::IsAvailable() { return CActionParties().Ready(); }

bool CSendAssassinAction::CanPerform() {
  const CActionParties parties;
  const CCharacter* target = GetTarget();
  return parties.Ready() && target && parties.own->CanAffordAssassination(*target);
}

void CSendAssassinAction::Perform() {
  if (!CanPerform()) return;
  // CanPerform has just shown that the parties are ready and the target resolves, so neither is
  // tested here.
  CActionParties().own->IssueAssassinate(*GetTarget());
}

// The result lives in text_ and the next call overwrites it, including one made for a tooltip.
// Copy it to keep it longer.
const std::string& CSendAssassinAction::CostText(const CCharacter& target) {
  text_ = FormatPattern(Text("ASS_COST"), {target.FormatFullName(), Priced(target.GetAssassinationCost(false)),
                                           Priced(target.GetAssassinationCost(true))});
  return text_;
}

std::string CSendAssassinAction::RolloverText(int32_t x, int32_t y) {
  CCharacterLabel* label = targets_ ? CharacterLabelAt(*targets_, x, y) : nullptr;
  const CCharacter* target = label ? CCharacter::FromObjectId(label->character) : nullptr;
  return target ? CostText(*target) : std::string();
}

std::string CSendAssassinAction::SecondRolloverText(int32_t x, int32_t y) {
  CCharacterLabel* label = targets_ ? CharacterLabelAt(*targets_, x, y) : nullptr;
  CCharacter* target = label ? CCharacter::FromObjectId(label->character) : nullptr;
  return target ? target->FormatInfoText() : std::string();
}

std::string CSendAssassinAction::RowRolloverText(int32_t, int32_t) { return Text("ASSASSINATE_EXPLAIN"); }

// Stores a maker, not an action: each call of it builds a new one with no list until OnSelect.
void FillSendAssassinSlots() {
  ActionMakerOf(ActionKind::SendAssassin) = [] { return std::make_unique<CSendAssassinAction>(); };
}

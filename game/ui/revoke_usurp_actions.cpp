/*
 * Builds two actions against the ruler of the viewed country: one proposes that a vassal hand a
 * title back, the other takes a title for prestige. Selecting an action fills a new title list;
 * the title chosen there is what CanPerform tests and Perform acts on. Neither class stores the
 * two rulers: they are looked up through the main interface each time, so the answers follow the
 * country now in view. Perform therefore asks CanPerform again before it sends anything.
 */
#include "ui/revoke_usurp_actions.h"

#include "character/character.h"
#include "character/title.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "core/title_tier.h"
#include "country/country.h"
#include "gfx/scroll_list.h"
#include "ui/action_choices.h"
#include "ui/action_parties.h"
#include "ui/actions_window.h"
#include "ui/main_interface.h"
#include "ui/message_system.h"

namespace {

constexpr uint32_t TitleUsurped = 87;

// Null without a main interface, a viewed country or a ruler in that country.
CCharacter* ViewedRuler() {
  CMainInterface* own = GetMainInterface();
  const CCountry* viewed = own ? own->GetViewedCountry() : nullptr;
  return viewed ? viewed->GetRuler() : nullptr;
}

CCharacter* OwnRuler() {
  CMainInterface* own = GetMainInterface();
  return own ? own->GetRuler() : nullptr;
}

}  // namespace

// --- Revoke ---

CRevokeTitleAction::CRevokeTitleAction() : CTitleChoiceAction(Text("IW_REVOKE_TITLE"), Icon, {4, 340}) {}

void CRevokeTitleAction::OnSelect() {
  CScrollList& titles = NewTitles();
  if (const CCharacter* vassal = ViewedRuler()) AddTitleRows(titles, *vassal, CTitleRow::Plain, nullptr);
}

std::string CRevokeTitleAction::ApprovalText(const CTitle& title) const {
  const CCharacter* vassal = ViewedRuler();
  return FormatPattern(Text("IW_REVOKE_TITLE_TO"), {title.FormatHolderTitle(vassal), vassal->FormatDisplayName()});
}

bool CRevokeTitleAction::CanPerform() {
  CMainInterface* own = GetMainInterface();
  const CTitle* title = GetChosenTitle();
  return own && ViewedRuler() && title && own->CanRevokeTitle(*title);
}

// Only a direct vassal qualifies; a vassal's vassal has another liege. The own ruler is tested for
// null first, because a missing one would otherwise equal the null liege of an independent ruler.
bool CRevokeTitleAction::IsAvailable() {
  const CCharacter* vassal = ViewedRuler();
  return vassal && OwnRuler() && vassal->GetLiege() == OwnRuler();
}

void CRevokeTitleAction::Perform() {
  if (CanPerform()) GetMainInterface()->ProposeRevokeTitle(*GetChosenTitle());
}

std::string CRevokeTitleAction::RowRolloverText(int32_t, int32_t) { return Text("REVOKE_TITLE_IRO"); }

// --- Usurp ---

CUsurpTitleAction::CUsurpTitleAction() : CTitleChoiceAction(Text("IW_USURP_TITLE"), Icon, {4, 340}) {}

// A county fails, while a title without a tier passes. With a null ruler the claim test drops out
// and the tier alone decides.
bool CUsurpTitleAction::Usurpable(const CTitle& title, const CCharacter* ruler) {
  return !(title.GetTier() && title.GetTier()->IsCounty()) && !(ruler && ruler->HasClaimOn(title));
}

void CUsurpTitleAction::OnSelect() {
  CScrollList& titles = NewTitles();
  const CCharacter* ruler = OwnRuler();
  if (const CCharacter* target = ViewedRuler())
    AddTitleRows(titles, *target, CTitleRow::Usurp, [ruler](const CTitle& title) { return Usurpable(title, ruler); });
}

std::string CUsurpTitleAction::ApprovalText(const CTitle& title) const {
  const CCharacter* ruler = OwnRuler();
  return FormatPattern(Text("IW_USURP_TITLE_TO"), {title.FormatHolderTitle(ruler), ruler->FormatDisplayName()});
}

bool CUsurpTitleAction::CanPerform() {
  CMainInterface* own = GetMainInterface();
  const CCharacter* ruler = OwnRuler();
  const CTitle* title = GetChosenTitle();
  return own && ruler && title && own->CanUsurpTitle(*ruler, *title);
}

// Applies the same test as the list's filter in OnSelect, so the two must change together. The
// first match ends the walk.
bool CUsurpTitleAction::IsAvailable() {
  const CCharacter* target = ViewedRuler();
  if (!target) return false;
  const CCharacter* ruler = OwnRuler();
  for (auto it = target->GetTitles().Begin(); !it.IsEnd(); it.PostIncrement())
    if (it.GetElement() && Usurpable(*it.GetElement(), ruler)) return true;
  return false;
}

void CUsurpTitleAction::Perform() {
  if (!CanPerform()) return;
  CCharacter& ruler = *OwnRuler();
  const CTitle& title = *GetChosenTitle();
  CMainInterface* own = GetMainInterface();
  // The message is formatted and sent before the order goes out, so its text describes the title
  // as it stands before the change.
  CMessageSystem::Send2(TitleUsurped, own->GetCountryId(), "", title.FormatHolderTitle(&ruler).c_str(),
                        ruler.FormatDisplayName().c_str());
  own->IssueUsurpTitle(ruler, title);
}

std::string CUsurpTitleAction::UsurpText(const CTitle& title, const CCharacter& ruler) {
  if (ruler.HasClaimOn(title)) return Text("IWGRAB_ALREADY");
  int32_t held = 0, total = 0;
  // Has to run before ThresholdLine below: this call fills held and total, which start at zero.
  const std::string lands = DeJureList(title, ruler, held, total);
  // The change is a loss, so it is negated to get a price: a change of -300 gives a cost of 300.
  // Prestige 299 then picks the refusal text, exactly 300 the cost text.
  const double cost = -double(title.GetUsurpPrestigeChange());
  const char* key = ruler.GetScore().GetPrestige() < cost ? "IWGRAB_NOPRESTIGE" : "IWGRAB_COST";
  return ThresholdLine("USURP", held, total) + lands + "\n" + FormatPattern(Text(key), {cost});
}

std::string CUsurpTitleAction::RolloverText(int32_t x, int32_t y) {
  const CTitle* title = TitleUnder(GetTitles(), x, y);
  const CCharacter* ruler = OwnRuler();
  return title && ruler ? UsurpText(*title, *ruler) : std::string();
}

std::string CUsurpTitleAction::RowRolloverText(int32_t, int32_t) {
  return Text(IsAvailable() ? "USURP_POSSIBLE" : "USURP_NOT_POSSIBLE");
}

void FillRevokeUsurpSlots() {
  ActionMakerOf(ActionKind::RevokeTitle) = [] { return std::make_unique<CRevokeTitleAction>(); };
  ActionMakerOf(ActionKind::UsurpTitle) = [] { return std::make_unique<CUsurpTitleAction>(); };
}

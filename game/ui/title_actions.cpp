/*
 * Runs the claiming, grabbing and granting of titles from the actions window. Selecting an action
 * fills its choice lists; the chosen title, and for a grant also the recipient, then feeds
 * ApprovalText for the question and CanPerform for the rules. Perform repeats the CanPerform test,
 * sends the player a message and hands the order to the main interface through an Issue call. The
 * actions look up the main interface and its ruler again on each call, so a null on the way gives
 * an empty list, an empty tooltip or a refusal.
 */
#include "ui/title_actions.h"

#include <algorithm>
#include <vector>

#include "character/character.h"
#include "character/title.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "gfx/scroll_list.h"
#include "gfx/text_widgets.h"
#include "map/province.h"
#include "ui/action_choices.h"
#include "ui/action_parties.h"
#include "ui/actions_window.h"
#include "ui/main_interface.h"
#include "ui/message_system.h"

namespace {

constexpr uint32_t TitleGranted = 81, TitleGrabbed = 84, TitleClaimed = 90;

// Null both without a main interface and when the player's country has no ruler, so callers need a
// single test for the two cases.
CCharacter* OwnRuler() {
  CMainInterface* own = GetMainInterface();
  return own ? own->GetRuler() : nullptr;
}

// The message goes to the player's own country and its first text stays empty. The order of b and
// c depends on the type: claims and grabs pass the title and then the ruler, grants pass the
// recipient and then the title.
void Tell(uint32_t type, const std::string& b, const std::string& c) {
  if (CMainInterface* own = GetMainInterface())
    CMessageSystem::Send2(type, own->GetCountryId(), "", b.c_str(), c.c_str());
}

}  // namespace

// --- Claim ---

CClaimTitleAction::CClaimTitleAction() : CTitleChoiceAction(Text("IW_CLAIM_TITLE"), Icon, {8, 342}) {}

// Walks the provinces by rising id, which fixes the order of the result. The linear search keeps
// the first appearance of a title: two ruled provinces of the same vacant duchy give one entry.
std::vector<CTitle*> CClaimTitleAction::VacantTitlesOf(const CCharacter& ruler) {
  std::vector<CTitle*> vacant;
  for (int32_t id = 0; id <= MaxProvinceId; ++id) {
    const CProvince* p = GetProvince(id);
    if (!p || !p->IsRuledBy(&ruler)) continue;
    for (int32_t tier = 0; tier < 2; ++tier) {
      CTitle* title = CTitle::Get(p->GetHomeTag(tier));
      if (title && !title->GetCurrentHolder() && std::find(vacant.begin(), vacant.end(), title) == vacant.end())
        vacant.push_back(title);
    }
  }
  // The null test in the loop has kept null titles out, so this filter can dereference every
  // entry.
  std::erase_if(vacant, [](const CTitle* title) { return title->GetId() == 0 || title->GetId() == NoneCountryId; });
  return vacant;
}

// Without a ruler the list stays empty.
void CClaimTitleAction::OnSelect() {
  CScrollList& titles = NewTitles();
  if (const CCharacter* ruler = OwnRuler())
    for (CTitle* title : VacantTitlesOf(*ruler)) titles.AddTail(new CTitleRow(*title, ruler, CTitleRow::Claim));
  titles.ScrollToTop();
}

std::string CClaimTitleAction::ApprovalText(const CTitle& title) const {
  const CCharacter* ruler = OwnRuler();
  return FormatPattern(Text("IW_CLAIM_TITLE_TO"), {ruler->FormatDisplayName(), title.FormatHolderTitle(ruler)});
}

// The three null tests must stay ahead of CanCreateTitle, whose arguments are dereferenced
// pointers.
bool CClaimTitleAction::CanPerform() {
  CMainInterface* own = GetMainInterface();
  const CCharacter* ruler = OwnRuler();
  const CTitle* title = GetChosenTitle();
  return own && ruler && title && own->CanCreateTitle(*ruler, *title);
}

// Ready() has to be asked first, because the second half dereferences the viewed country's ruler.
bool CClaimTitleAction::IsAvailable() {
  const CActionParties parties;
  return parties.Ready() && parties.own->HasVacantDeJureTitle(*parties.viewed->GetRuler());
}

// The references taken here rely on CanPerform having found the interface, the ruler and the
// title. The message text is formatted before the order goes out, so it describes the state before
// the claim.
void CClaimTitleAction::Perform() {
  if (!CanPerform()) return;
  CCharacter& ruler = *OwnRuler();
  const CTitle& title = *GetChosenTitle();
  Tell(TitleClaimed, title.FormatHolderTitle(&ruler), ruler.FormatDisplayName());
  GetMainInterface()->IssueClaimTitle(ruler, title);
}

std::string CClaimTitleAction::ClaimText(const CTitle& title, const CCharacter& ruler) {
  int32_t held = 0, total = 0;
  // DeJureList also fills held and total, so it has to run before the first line is built,
  // although its text comes second in the tooltip.
  const std::string lands = DeJureList(title, ruler, held, total);
  // An existing claim replaces the threshold count: with 6 provinces in total the pattern gets 1
  // and 6, however many are held.
  const std::string first =
      ruler.HasClaimOn(title) ? FormatPattern(Text("CLAIM_IRO2"), {1, total}) : ThresholdLine("CLAIM", held, total);
  const float worth = title.GetWorth();
  return first + lands + "\n" + FormatPattern(Text("IW_CLAIM_GAIN"), {worth, worth});
}

std::string CClaimTitleAction::RolloverText(int32_t x, int32_t y) {
  const CTitle* title = TitleUnder(GetTitles(), x, y);
  const CCharacter* ruler = OwnRuler();
  return title && ruler ? ClaimText(*title, *ruler) : std::string();
}

// The pointer position plays no part; the row has one text, chosen by whether the action is
// available.
std::string CClaimTitleAction::RowRolloverText(int32_t, int32_t) {
  return Text(IsAvailable() ? "IW_CLAIM_TITLES_POSSIBLE" : "IW_CLAIM_TITLES_NO_TITLES");
}

// --- Grab ---

CGrabTitleAction::CGrabTitleAction() : CTitleChoiceAction(Text("IW_GRAB_TITLE"), Icon, {4, 340}) {}

// Lists the titles of the viewed country's ruler, not of the player's. A missing interface, viewed
// country or ruler leaves the list empty.
void CGrabTitleAction::OnSelect() {
  CScrollList& titles = NewTitles();
  CMainInterface* own = GetMainInterface();
  const CCountry* viewed = own ? own->GetViewedCountry() : nullptr;
  if (const CCharacter* target = viewed ? viewed->GetRuler() : nullptr)
    AddTitleRows(titles, *target, CTitleRow::Grab, nullptr);
}

std::string CGrabTitleAction::ApprovalText(const CTitle& title) const {
  const CCharacter* ruler = OwnRuler();
  return FormatPattern(Text("IW_GRAB_TITLE_TO"), {title.FormatHolderTitle(ruler), ruler->FormatDisplayName()});
}

// OwnRuler() is tested though CanGrabTitle does not take it, because Perform dereferences the
// ruler on the strength of this answer.
bool CGrabTitleAction::CanPerform() {
  CMainInterface* own = GetMainInterface();
  const CTitle* title = GetChosenTitle();
  return own && OwnRuler() && title && own->CanGrabTitle(*title);
}

void CGrabTitleAction::Perform() {
  if (!CanPerform()) return;
  CCharacter& ruler = *OwnRuler();
  const CTitle& title = *GetChosenTitle();
  Tell(TitleGrabbed, title.FormatHolderTitle(&ruler), ruler.FormatDisplayName());
  GetMainInterface()->IssueGrabTitle(ruler, title);
}

// A claim already held is reported before any cost is worked out. The comparison is strict, so
// prestige equal to the cost is enough: at a cost of 100, prestige 99 gives IWGRAB_NOPRESTIGE and
// prestige 100 gives IWGRAB_COST.
std::string CGrabTitleAction::CostText(const CTitle& title) const {
  CMainInterface* own = GetMainInterface();
  const CCharacter* ruler = OwnRuler();
  if (!own || !ruler) return {};
  if (ruler->HasClaimOn(title)) return Text("IWGRAB_ALREADY");
  const float cost = title.GetGrabCost(*own);
  return FormatPattern(Text(ruler->GetScore().GetPrestige() < cost ? "IWGRAB_NOPRESTIGE" : "IWGRAB_COST"), {cost});
}

std::string CGrabTitleAction::RolloverText(int32_t x, int32_t y) {
  const CTitle* title = TitleUnder(GetTitles(), x, y);
  return title ? CostText(*title) : std::string();
}

std::string CGrabTitleAction::RowRolloverText(int32_t, int32_t) { return Text("GRAB_IRO_INFO"); }

// --- Grant ---

CGrantTitleAction::CGrantTitleAction() : CCharacterTitleAction(Text("IW_GRANT_TITLE"), Icon) {}

// StartOver comes before the early return, so a selection without a country still goes through it.
void CGrantTitleAction::OnSelect() {
  StartOver();
  CMainInterface* own = GetMainInterface();
  const CCountry* viewed = own ? own->GetViewedCountry() : nullptr;
  if (!own || !viewed) return;
  CScrollList& recipients = *GetRecipients();
  // For another realm its ruler is the one possible recipient; for the player's own realm the
  // living members of the court are offered.
  if (viewed != own) {
    if (const CCharacter* ruler = viewed->GetRuler()) recipients.AddTail(new CCharacterLabel(ruler->GetId()));
  } else {
    // The court is copied to a vector so that it can be walked backwards: a court of A, B, C is
    // listed as C, B, A. Null entries and the dead are dropped on the way.
    std::vector<CCharacter*> court;
    for (auto it = own->GetCourt().Begin(); !it.IsEnd(); it.PostIncrement()) court.push_back(it.GetElement());
    for (auto it = court.rbegin(); it != court.rend(); ++it)
      if (*it && (*it)->IsAlive()) recipients.AddTail(new CCharacterLabel((*it)->GetId()));
  }
  recipients.ScrollToTop();
  // The titles are those of the player's ruler in both cases, whichever realm supplied the
  // recipients.
  if (const CCharacter* ruler = own->GetRuler()) AddTitleRows(*GetTitles(), *ruler, CTitleRow::Plain, nullptr);
}

std::string CGrantTitleAction::ApprovalText(const CCharacter& recipient, const CTitle& title) const {
  return FormatPattern(Text("IW_GRANT_TITLE_TO"), {title.FormatHolderTitle(&recipient), recipient.FormatDisplayName()});
}

bool CGrantTitleAction::CanPerform() {
  CMainInterface* own = GetMainInterface();
  const CCharacter* recipient = GetChosenCharacter();
  const CTitle* title = GetChosenTitle();
  return own && recipient && title && own->CanGrantTitle(*title, *recipient);
}

// The count must exceed 1, so a ruler down to a demesne of 1 is not offered the action, while one
// with 2 is.
bool CGrantTitleAction::IsAvailable() {
  CMainInterface* own = GetMainInterface();
  return own && own->CountRulerDemesne() > 1;
}

void CGrantTitleAction::Perform() {
  if (!CanPerform()) return;
  CCharacter& recipient = *GetChosenCharacter();
  const CTitle& title = *GetChosenTitle();
  // Both texts are taken before the order is issued, so the message keeps the earlier wording even
  // if the order changes the recipient's style at once.
  const std::string name = recipient.FormatDisplayName(), styled = title.FormatHolderTitle(&recipient);
  GetMainInterface()->IssueGrantTitle(recipient, title);
  Tell(TitleGranted, name, styled);
}

// Answers only in the first stage, while the list under the pointer holds recipients; once a title
// is being chosen there is no tooltip.
std::string CGrantTitleAction::RolloverText(int32_t x, int32_t y) {
  if (!IsChoosingRecipient()) return {};
  CCharacter* character = CharacterUnder(GetRecipients(), x, y);
  return character ? character->FormatInfoText() : std::string();
}

std::string CGrantTitleAction::RowRolloverText(int32_t, int32_t) {
  return Text(IsAvailable() ? "POSSIBLE_GRANT" : "NOT_POSSIBLE_GRANT");
}

// Each slot gets a function and not an object, so every call makes a new action with no choices
// left from an earlier one.
void FillTitleActionSlots() {
  ActionMakerOf(ActionKind::ClaimTitle) = [] { return std::make_unique<CClaimTitleAction>(); };
  ActionMakerOf(ActionKind::GrabTitle) = [] { return std::make_unique<CGrabTitleAction>(); };
  ActionMakerOf(ActionKind::GrantTitle) = [] { return std::make_unique<CGrantTitleAction>(); };
}

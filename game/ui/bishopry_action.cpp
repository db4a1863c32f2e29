/*
 * Drives the creation of a bishopric through two lists, first candidates from the viewed country's
 * court, then counties of its ruler. OnSelect refills both lists, RolloverText describes the
 * county under the pointer, and ApprovalText words the question from both choices. Perform repeats
 * the check of CanPerform, sends the command through the viewed country and then posts a message
 * for the player's country. The viewed country is looked up afresh rather than stored, so a change
 * of view between steps is noticed.
 */
#include "ui/bishopry_action.h"

#include "character/character.h"
#include "character/title.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "core/title_tier.h"
#include "country/country.h"
#include "gfx/scroll_list.h"
#include "gfx/text_widgets.h"
#include "map/province.h"
#include "ui/action_choices.h"
#include "ui/actions_window.h"
#include "ui/main_interface.h"
#include "ui/message_system.h"

namespace {

constexpr uint32_t BishopryCreated = 91;

CCountry* Viewed() {
  CMainInterface* own = GetMainInterface();
  return own ? own->GetViewedCountry() : nullptr;
}

bool IsCounty(const CTitle& title) { return title.GetTier() && title.GetTier()->IsCounty(); }

}  // namespace

// A county title's object id number serves as its province number, so the tier is tested first:
// the number of another title could name an unrelated province.
std::string CountyProvinceName(const CTitle& county) {
  const CProvince* p = IsCounty(county) ? GetProvince(int32_t(county.GetObjectIdNumber())) : nullptr;
  return p ? p->GetName() : "";
}

CCreateBishopryAction::CCreateBishopryAction() : CCharacterTitleAction(Text("IW_CREATE_BISHOPRY"), Icon) {}

void CCreateBishopryAction::OnSelect() {
  StartOver();
  const CCountry* viewed = Viewed();
  if (!viewed) return;
  for (auto it = viewed->GetCourt().Begin(); !it.IsEnd(); it.PostIncrement())
    if (const CCharacter* member = it.GetElement(); member && member->CanBeChaplain())
      GetCandidates()->AddTail(new CCharacterLabel(member->GetId()));
  GetCandidates()->ScrollToTop();
  if (const CCharacter* ruler = viewed->GetRuler()) AddTitleRows(*GetCounties(), *ruler, CTitleRow::Plain, IsCounty);
}

std::string CCreateBishopryAction::ApprovalText(const CCharacter& candidate, const CTitle& county) const {
  return FormatPattern(Text("IW_CREATE_BISHOPRY_TO"), {candidate.FormatDisplayName(), CountyProvinceName(county)});
}

bool CCreateBishopryAction::CanPerform() {
  const CCountry* viewed = Viewed();
  const CCharacter* candidate = GetChosenCharacter();
  const CTitle* county = GetChosenTitle();
  return viewed && candidate && county && viewed->GetRuler() && county->GetCurrentHolder() == viewed->GetRuler() &&
         candidate->CanBeChaplain();
}

bool CCreateBishopryAction::IsAvailable() {
  CMainInterface* own = GetMainInterface();
  return own && own->ControlsSeveralProvinces() && own->HasChaplainCandidate() && own->GetViewedCountry() == own;
}

void CCreateBishopryAction::Perform() {
  if (!CanPerform()) return;
  CCharacter& candidate = *GetChosenCharacter();
  const CTitle& county = *GetChosenTitle();
  // Both names are kept in locals because Send2 takes bare pointers, which have to stay valid
  // through the call.
  const std::string name = candidate.FormatDisplayName(), province = CountyProvinceName(county);
  Viewed()->IssueCreateBishopric(candidate, county);
  CMessageSystem::Send2(BishopryCreated, GetMainInterface()->GetCountryId(), "", name.c_str(), province.c_str());
}

std::string CCreateBishopryAction::RolloverText(int32_t x, int32_t y) {
  if (IsChoosingCandidate()) return {};
  const CTitle* county = TitleUnder(GetCounties(), x, y);
  if (!county) return {};
  return FormatPattern(Text("IW_CREATE_BISHOPRY_GIVE"), {CountyProvinceName(*county), county->GetBishopricPiety()});
}

std::string CCreateBishopryAction::RowRolloverText(int32_t, int32_t) {
  if (IsAvailable()) return Text("BISHOPRY_EXPLANATION");
  const CCountry* viewed = Viewed();
  std::string text;
  if (!viewed) return text;
  // The two lacks are tested apart, so a realm without either gets two lines, and a realm that
  // lacks neither but is not the player's own gets an empty text.
  if (!viewed->ControlsSeveralProvinces()) text += std::string(Text("IW_NEED_2_COUNTIES")) + "\n";
  if (!viewed->HasChaplainCandidate()) text += std::string(Text("IW_NEED_ECCLESTICAL_COURMEMBER")) + "\n";
  return text;
}

void FillBishoprySlots() {
  ActionMakerOf(ActionKind::CreateBishopry) = [] { return std::make_unique<CCreateBishopryAction>(); };
}

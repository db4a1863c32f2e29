/*
 * Offers the pledge of allegiance from the player's country to the viewed one. The methods that
 * need the two countries each build their own CActionParties, so they judge them as they stand at
 * that call and keep nothing in between. CanPledgeAllegiance alone decides whether the row is
 * available and whether Perform goes through; the rollover text tests rank, loyalty and prestige
 * one by one only to explain a refusal.
 */
#include "ui/pledge_allegiance_action.h"

#include <memory>

#include "character/character.h"
#include "character/title.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "core/title_tier.h"
#include "country/country.h"
#include "ui/action_parties.h"
#include "ui/main_interface.h"
#include "ui/offer_actions.h"

namespace {

// The tier level of the ruler's first title; 0 without one.
int32_t FirstTitleLevel(const CCharacter& ruler) {
  // A missing title and a title without a tier both give 0, so a caller that must tell them from a
  // real level tests the title itself.
  const CTitle* title = ruler.GetPrimaryTitle();
  const CTitleTier* tier = title ? title->GetTier() : nullptr;
  return tier ? tier->GetLevel() : 0;
}

}  // namespace

CPledgeAllegianceAction::CPledgeAllegianceAction()
    : CInstantAction(Text("IW_PLEDGE_ALLEGIENCE"), Icon, Text("IW_PLEDGE_ALLEGIENCE_DESC")) {}

bool CPledgeAllegianceAction::IsAvailable() {
  const CActionParties parties;
  return parties.Ready() && parties.own->CanPledgeAllegiance(*parties.viewed);
}

void CPledgeAllegianceAction::Perform() {
  if (!CanPerform()) return;
  const CActionParties parties;
  parties.own->ProposePledgeAllegiance(*parties.viewed);
}

void CPledgeAllegianceAction::AppendApprovalDetails(std::string& text) {
  const CActionParties parties;
  if (!parties.Ready()) return;
  text += FormatPattern(Text("IW_PLEDGEALLEGIENCE_COST"), {parties.viewed->GetRuler()->FormatDisplayName(),
                                                           CCountry::GetPledgeAllegianceCost().GetPrestige()});
  // An independent ruler has nobody to betray, so the text ends after the cost.
  if (parties.own->IsIndependent()) return;
  if (const CCharacter* liege = parties.own->GetRuler()->GetLiege())
    text += FormatPattern(Text("IW_PLEDGEALLEGIENCE_TREACHERY"), {liege->FormatDisplayName()});
}

std::string CPledgeAllegianceAction::RowRolloverText(int32_t, int32_t) {
  if (IsAvailable()) return Text("IW_PLEDGE_IRO_EXPLAIN");
  const CActionParties parties;
  if (!parties.Ready()) return {};
  const CCharacter& ruler = *parties.own->GetRuler();
  const CCharacter& other = *parties.viewed->GetRuler();
  // Several reasons can stand together, each on its own line. Equal rank is a mismatch too: levels
  // 3 and 3 give the line, a viewed ruler of level 4 against 3 does not.
  std::string text;
  // A ruler without a title has no rank to compare.
  if (ruler.GetPrimaryTitle() && other.GetPrimaryTitle() && FirstTitleLevel(other) <= FirstTitleLevel(ruler))
    text += FormatPattern(Text("IW_PLEDGE_IRO_TIER_MISMATCH"), {RulerRankText(&ruler), RulerRankText(&other)}) + "\n";
  if (!ruler.MayPledgeAllegiance()) text += std::string(Text("IW_PLEDGE_IRO_TO_LOYAL")) + "\n";
  const CScoreTriple cost = CCountry::GetPledgeAllegianceCost();
  if (!ruler.CanAfford(cost))
    text += FormatPattern(Text("IW_PLEDGE_IRO_CANNOT_AFFORD"), {cost.GetPrestige()}) + "\n";
  return text;
}

void FillPledgeAllegianceSlots() {
  ActionMakerOf(ActionKind::PledgeAllegiance) = [] { return std::make_unique<CPledgeAllegianceAction>(); };
}

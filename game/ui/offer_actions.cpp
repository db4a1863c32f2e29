/*
 * Lets the player offer the viewed ruler an alliance or vassalage, and explains in the rollover
 * why an offer is refused. Both actions look up the parties anew on each call and leave the
 * decision and the proposal to the player's interface. The rollover texts work out their reasons
 * separately.
 */
#include "ui/offer_actions.h"

#include <memory>

#include "character/character.h"
#include "character/title.h"
#include "core/text_database.h"
#include "core/text_format.h"
#include "core/title_tier.h"
#include "country/character_world.h"
#include "country/country.h"
#include "ui/action_parties.h"
#include "ui/actions_window.h"
#include "ui/main_interface.h"

namespace {

// A missing country or tier counts as level 0, so comparing two countries needs no null checks.
int32_t LevelOf(const CCountry* country) {
  const CTitleTier* tier = country ? country->GetTier() : nullptr;
  return tier ? tier->GetLevel() : 0;
}

}  // namespace

std::string RulerRankText(const CCharacter* ruler) {
  const CTitle* title = ruler ? ruler->GetPrimaryTitle() : nullptr;
  const char* text = title ? title->GetHolderRankText(ruler) : nullptr;
  return text ? text : "";
}

// --- Alliance ---

COfferAllianceAction::COfferAllianceAction() : CCharacterAction(Text("IW_OFFER_ALLIANCE"), Icon, Plate) {}

int COfferAllianceAction::HandleEvent(CQZEvent&) {
  if (!CActionsWindow::IsApprovalShown()) CActionsWindow::ShowApproval(Text("IW_OFFER_ALLIANCE_DESC"));
  return 0;
}

bool COfferAllianceAction::IsAvailable() {
  const CActionParties parties;
  return parties.Ready() && parties.own->CanOfferAlliance(*parties.viewed);
}

void COfferAllianceAction::Perform() {
  // Tests the offer again at the moment of sending and, through Ready, guards the pointers below.
  if (!CanPerform()) return;
  const CActionParties parties;
  parties.own->ProposeAlliance(*parties.viewed);
}

// The reasons are tested here one by one without asking CanOfferAlliance, so a rule changed there
// may need its text changed here too. The first match wins, so the order decides which reason the
// player reads.
std::string COfferAllianceAction::RowRolloverText(int32_t, int32_t) {
  const CActionParties parties;
  if (!parties.Ready()) return Text("NOALLY_NONINDE");
  CMainInterface& own = *parties.own;
  CCountry& viewed = *parties.viewed;
  // The remainder keeps the index below CountryTagCount for both lookups.
  const uint32_t id = viewed.GetCountryId() % CountryTagCount;
  if (!own.IsFreeToDealWith(viewed)) return Text("NOALLY_NONINDE");
  if (own.atWarWith[id]) return Text("NOALLY_WAR");
  if (own.alliedWith[id]) return Text("NOALLY_ALREADY");
  const ICharacterWorld* world = CharacterWorld();
  // Reaching the limit is already too many: with a limit of 3, a ruler with 3 alliances is refused
  // and one with 2 passes. Without a character world this reason is skipped.
  if (world && world->GetAlliances(*own.GetRuler()).size() >= CCharacter::GetMaxAlliances())
    return Text("NOALLY_TOOMANY");
  if (!own.IsIndependent()) {
    const CCharacter* liege = own.GetRuler()->GetLiege();
    if (liege && liege->GetCountry() == &viewed) return Text("NOALLY_LIEGE");
  }
  // This text appears when the viewed country is itself among the player's vassals.
  if (own.GetVassals().Contains(viewed.GetCountryId())) return Text("NOALLY_NOTVASSAL");
  return Text("ALLY_INFO_IRO");
}

// --- Vassalization ---

COfferVassalizationAction::COfferVassalizationAction()
    : CInstantAction(Text("IW_OFFER_VASSALIZATION"), Icon, Text("IW_OFFER_VASSALIZATION_DESC")) {}

bool COfferVassalizationAction::IsAvailable() {
  const CActionParties parties;
  return parties.Ready() && parties.own->CanOfferVassalization(*parties.viewed);
}

void COfferVassalizationAction::Perform() {
  if (!CanPerform()) return;
  const CActionParties parties;
  parties.own->ProposeVassalization(*parties.viewed);
}

std::string COfferVassalizationAction::RowRolloverText(int32_t, int32_t) {
  if (IsAvailable()) return Text("IW_VASSAL_IRO_EXPLAIN");
  const CActionParties parties;
  if (!parties.Ready()) return {};
  std::string text;
  const CCharacter* ruler = parties.own->GetRuler();
  const CCharacter* other = parties.viewed->GetRuler();
  // The player must stand strictly higher: levels 3 and 3 give this line, 4 and 3 do not. The next
  // test is independent, so both lines can appear.
  if (LevelOf(parties.own) <= LevelOf(parties.viewed))
    text += FormatPattern(Text("IW_VASSALIZE_IRO_TIER_MISMATCH"), {RulerRankText(ruler), RulerRankText(other)}) + "\n";
  if (!other->MayAcceptVassalization()) text += std::string(Text("IW_VASSALIZE_IRO_TO_LOYAL")) + "\n";
  return text;
}

void FillOfferSlots() {
  // Each call makes a new action, owned by whoever receives the pointer.
  ActionMakerOf(ActionKind::OfferAlliance) = [] { return std::make_unique<COfferAllianceAction>(); };
  ActionMakerOf(ActionKind::OfferVassalization) = [] { return std::make_unique<COfferVassalizationAction>(); };
}

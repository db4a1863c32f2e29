/*
 * Gives the actions window two orders, raising the viewed country's host and mobilizing the realm.
 * Each call builds a new CActionParties to find the player's side and the viewed country, so
 * availability is judged afresh and not remembered. The player's interface then decides and issues
 * the order.
 */
#include "ui/mobilize_actions.h"

#include <memory>

#include "core/text_database.h"
#include "country/country.h"
#include "ui/action_parties.h"
#include "ui/main_interface.h"

namespace {

}  // namespace

CMobilizeHostAction::CMobilizeHostAction()
    : CInstantAction(Text("IW_MOBILIZE_HOST"), Icon, Text("IW_MOBILIZE_HOST_DESC")) {}

bool CMobilizeHostAction::IsAvailable() {
  const CActionParties parties;
  // Ready has to come first: it guards the pointers used after it.
  return parties.Ready() && parties.own->CanMobilizeHost(*parties.viewed);
}

void CMobilizeHostAction::Perform() {
  // This check includes Ready, which is why the pointers below are used without another test.
  if (!CanPerform()) return;
  const CActionParties parties;
  parties.own->IssueMobilizeHost(*parties.viewed, 1);
}

std::string CMobilizeHostAction::RowRolloverText(int32_t, int32_t) {
  return Text(IsAvailable() ? "MHA_IRO_0" : "MHA_IRO_1");
}

CGrandMobilizationAction::CGrandMobilizationAction()
    : CInstantAction(Text("IW_GRAND_MOBILZATION"), CMobilizeHostAction::Icon, Text("IW_GRAND_MOBILZATION_DESC")) {}

bool CGrandMobilizationAction::IsAvailable() {
  const CActionParties parties;
  return parties.Ready() && parties.own->CanMobilizeAnyHost();
}

void CGrandMobilizationAction::Perform() {
  if (!CanPerform()) return;
  const CActionParties parties;
  parties.own->IssueMobilizeRealm();
}

std::string CGrandMobilizationAction::RowRolloverText(int32_t, int32_t) {
  return Text(IsAvailable() ? "GMA_IRO_0" : "GMA_IRO_1");
}

void FillMobilizeSlots() {
  ActionMakerOf(ActionKind::MobilizeHost) = [] { return std::make_unique<CMobilizeHostAction>(); };
  ActionMakerOf(ActionKind::GrandMobilization) = [] { return std::make_unique<CGrandMobilizationAction>(); };
}

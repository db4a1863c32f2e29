/*
 * Enters a maker for each of five unit panels in the shared table, then fills the confirmation
 * slots. No panel is built here: a maker runs when called, with the owner it is given, and passes
 * the new panel on as a unique_ptr.
 */
#include "ui/unit_panel_slots.h"

#include <memory>

#include "ui/army_choice_panel.h"
#include "ui/battle_panel.h"
#include "ui/confirm_dialog.h"
#include "ui/main_interface.h"
#include "ui/regiment_panel.h"
#include "ui/regiment_transfer_panel.h"
#include "ui/reorganisation_panel.h"

void FillUnitPanelSlots() {
  auto& makers = PanelMakers();
  makers[CPanelOwner::RegimentPanel] = [](CPanelOwner* owner) { return std::make_unique<CRegimentPanel>(owner); };
  makers[CPanelOwner::ReorganisationPanel] = [](CPanelOwner* owner) {
    return std::make_unique<CReorganisationPanel>(owner);
  };
  makers[CPanelOwner::RegimentTransferPanel] = [](CPanelOwner* owner) {
    return std::make_unique<CRegimentTransferPanel>(owner);
  };
  makers[CPanelOwner::ArmyChoicePanel] = [](CPanelOwner* owner) { return std::make_unique<CArmyChoicePanel>(owner); };
  makers[CPanelOwner::BattlePanel] = [](CPanelOwner* owner) { return std::make_unique<CBattlePanel>(owner); };
  FillConfirmDialogSlots();
}

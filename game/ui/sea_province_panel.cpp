/*
 * Two panels that act through their owner: the sea panel's Refresh notes the selected province and
 * switches to the plain panel, the diplomacy panel's Refresh only sets the title.
 */
#include "ui/sea_province_panel.h"

#include <algorithm>

#include "core/text_database.h"
#include "map/map_view.h"
#include "map/province.h"
#include "ui/panel_owner.h"

void CSeaProvincePanel::Refresh() {
  CPanelOwner* owner = GetOwner();
  if (!owner) return;
  // A negative selection becomes 0, as the field is unsigned.
  owner->currentProvince = uint32_t(std::max(CMapCamera::GetSelectedProvince(), 0));
  owner->ShowPanel(CPanelOwner::PlainPanel, 1);
}

int CSeaProvincePanel::HandleEvent(CQZEvent& event) {
  const CProvince* selected = GetProvince(CMapCamera::GetSelectedProvince());
  if (GetOwner() && selected && selected->GetTerrain() == TERRAIN_RIVER) {
    GetOwner()->ShowPanel(CPanelOwner::PlainPanel, 1);
    return 0;
  }
  return CInfoPanel::HandleEvent(event);
}

void CDiplomacyHeaderPanel::Refresh() {
  if (CPanelOwner* owner = GetOwner()) owner->SetPanelTitle(TextDatabase().GetText("HEAD_DIP"));
}

#pragma once

#include "ui/info_panel.h"

// Panel 2, asked for when a sea province is selected: it notes the province as the current one and hands
// the column over to the plain panel 0, so it is never the current panel itself.
class CSeaProvincePanel : public CInfoPanel {
public:
  explicit CSeaProvincePanel(CPanelOwner* owner) : CInfoPanel(owner) {}

  void Refresh() override;
  // On a river the plain panel takes over at once.
  int HandleEvent(CQZEvent& event) override;
};

// Panel 3: an empty column whose only mark is the diplomacy view's header.
class CDiplomacyHeaderPanel : public CInfoPanel {
public:
  explicit CDiplomacyHeaderPanel(CPanelOwner* owner) : CInfoPanel(owner) {}

  void Refresh() override;
};

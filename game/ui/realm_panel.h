#pragma once

#include <memory>
#include <string>

#include "ui/info_panel.h"
#include "ui/panel_list_view.h"

// The fifteen laws in their groups, a blank row between groups. Selecting one shows it on the map.
class CLawView : public CPanelListView {
public:
  CLawView();

  void BuildRows() override;

  // INSTITUTE_LAW for the selected law, for the player's country.
  void Apply() override;
  // The selected law's name and description; a new law turns the map to the law map mode once.
  void UpdateTexts() override;
};

// Panel 14: the laws of the realm, with ENACT_LAW for the selected one while its group may change.
class CRealmPanel : public CListViewPanel {
public:
  explicit CRealmPanel(CPanelOwner* owner);

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  std::string RolloverText(int32_t x, int32_t y) override;

  CLawView& GetView() const { return static_cast<CLawView&>(*view_); }
  CTextButton& GetEnactButton() const { return GetApplyButton(); }
};

// Panel 13: the rankings overview, shown again at each month's turn.
class CRankingsPanel : public CInfoPanel {
public:
  using CInfoPanel::CInfoPanel;
  int HandleEvent(CQZEvent& event) override;
  void Refresh() override;
};

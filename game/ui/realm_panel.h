#pragma once

#include <memory>
#include <string>

#include "ui/info_panel.h"
#include "ui/panel_list_view.h"

class CTextButton;

// The fifteen laws in their groups, a blank row between groups. Selecting one shows it on the map.
class CLawView : public CPanelListView {
public:
  CLawView();

  // The rows of the laws read; nothing once they are there. The panels are made with the main interface,
  // which may come before the laws are read.
  void BuildRows();

  // INSTITUTE_LAW for the selected law, for the player's country.
  void Apply() override;
  // The selected law's name and description; a new law turns the map to the law map mode once.
  void UpdateTexts() override;
};

// Panel 14: the laws of the realm, with ENACT_LAW for the selected one while its group may change.
class CRealmPanel : public CInfoPanel {
public:
  explicit CRealmPanel(CPanelOwner* owner);
  ~CRealmPanel() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  // Keeps the map's settings, clears the selection and the map's law and advance group.
  void Refresh() override;
  // Brings the map's settings back.
  void Hide() override;
  std::string RolloverText(int32_t x, int32_t y) override;
  std::string SecondRolloverText(int32_t x, int32_t y) override;

  CLawView& GetView() const { return *view_; }
  CTextButton& GetEnactButton() const { return *enact_; }
  CTextButton& GetBackButton() const { return *back_; }

private:
  std::unique_ptr<CGraphicElement> background_;
  std::unique_ptr<CTextButton> enact_;
  std::unique_ptr<CLawView> view_;
  std::unique_ptr<CTextButton> back_;
};

// Panel 13: the rankings overview, shown again at each month's turn.
class CRankingsPanel : public CInfoPanel {
public:
  using CInfoPanel::CInfoPanel;
  int HandleEvent(CQZEvent& event) override;
  void Refresh() override;
};

#pragma once

#include <cstdint>
#include <memory>

#include "ui/info_panel.h"

class CScrollList;
class CTextButton;
class CUnit;

// Panel 9: every army of the player's country to choose one to send, with OK and CANCEL; both go back
// through the BACK history, OK first hands the choice to the country's send order.
class CArmyChoicePanel : public CInfoPanel {
public:
  explicit CArmyChoicePanel(CPanelOwner* owner);
  ~CArmyChoicePanel() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  void Refresh() override;

  // The army of the list's selected row while it exists; null for none.
  CUnit* GetChosenArmy() const;
  CScrollList& GetArmyList() const { return *armies_; }
  CTextButton& GetOkButton() const { return *ok_; }
  CTextButton& GetCancelButton() const { return *cancel_; }
  uint32_t GetCountryId() const { return countryId_; }

private:
  void RebuildRows();
  bool HasStaleRows() const;

  std::unique_ptr<CScrollList> armies_;
  uint32_t countryId_ = 0;
  std::unique_ptr<CTextButton> ok_;
  std::unique_ptr<CTextButton> cancel_;
};

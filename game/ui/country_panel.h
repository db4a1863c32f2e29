#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfx/rect.h"
#include "ui/info_panel.h"

class CCoatOfArmsWidget;
class CControl;
class CListBox;

// Panel 10: the overview of a realm. The name, background, portrait and relation belong to the viewed
// country; the vassals, claims, liege, money, men and reputation are always the player's own. Its five
// tabs open the court, budget, realm, actions and technology panels; a foreign country leaves only the
// actions tab.
class CCountryPanel : public CInfoPanel {
public:
  explicit CCountryPanel(CPanelOwner* owner);
  ~CCountryPanel() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  void Refresh() override;
  std::string RolloverText(int32_t x, int32_t y) override;
  std::string SecondRolloverText(int32_t x, int32_t y) override;

  // The reputation key for badboy / GetMaxBadboy: each bound is exclusive from above.
  static const char* ReputationKey(float ratio);
  // The men of the player's realm: the levies of the provinces his ruler rules that have raised none,
  // and every man of his armies.
  static int32_t CountMen(CCountry& country);
  // The player's relation towards a foreign viewed country, or his own reputation.
  std::string StandingText() const;

  CControl& GetActionsTab() const { return *actionsTab_; }
  CControl& GetTechnologyTab() const { return *technologyTab_; }
  CControl& GetCourtTab() const { return *courtTab_; }
  CControl& GetBudgetTab() const { return *budgetTab_; }
  CControl& GetRealmTab() const { return *realmTab_; }
  CListBox* GetVassalList() const { return vassalList_.get(); }
  CListBox* GetClaimList() const { return claimList_.get(); }
  CListBox& GetPortraitList() const { return *portraitList_; }
  CCoatOfArmsWidget* GetLiegeArms() const { return liegeArms_.get(); }
  // Where the last Draw wrote its labels and lines on the screen, so that nothing is laid over them.
  const std::vector<CRect>& GetTextPlaces() const { return textPlaces_; }
  // The country the panel shows; the player's own until the first Refresh.
  CCountry* GetShownCountry() const;

private:
  void PlaceTabs();
  // The five tabs with their tooltip keys' stems, in the order events reach them.
  struct Tab {
    CControl* control;
    const char* stem;
  };
  std::array<Tab, 5> Tabs() const;

  std::unique_ptr<CListBox> portraitList_;
  std::unique_ptr<CGraphicElement> background_;
  std::unique_ptr<CControl> actionsTab_;
  std::unique_ptr<CControl> technologyTab_;
  std::unique_ptr<CControl> courtTab_;
  std::unique_ptr<CControl> budgetTab_;
  std::unique_ptr<CControl> realmTab_;
  std::unique_ptr<CCoatOfArmsWidget> liegeArms_;
  std::unique_ptr<CListBox> claimList_;
  std::unique_ptr<CListBox> vassalList_;
  std::vector<CRect> textPlaces_;
};

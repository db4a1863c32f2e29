#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/object_id.h"
#include "ui/info_panel.h"

class CDivision;
class CListBox;
class CMilitaryComposition;
class CTextButton;

// Panel 12: the sheet of the regiment chosen in the army panel: men, culture, home, attrition, upkeep,
// morale, the leader, and per troop type the count with the best weapon and armour it knows; it offers
// disbanding the regiment and BACK to the army panel.
class CRegimentPanel : public CInfoPanel {
public:
  // BACK's top below the panel's: clear of the map-mode tabs over the minimap.
  static constexpr int32_t BackButtonY = 568;

  explicit CRegimentPanel(CPanelOwner* owner);
  ~CRegimentPanel() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  void Refresh() override;
  std::string RolloverText(int32_t x, int32_t y) override;
  std::string SecondRolloverText(int32_t x, int32_t y) override;

  // The value with the decimals and a percent sign as the fonts write it ("100.0\\%").
  static std::string PercentText(double value, int32_t decimals);
  // A troop row's "weapon, armour" line, and its weapon value, armour value and count.
  static std::string EquipmentText(const CDivision& regiment, int32_t type);
  static std::array<std::string, 3> TroopFigures(const CDivision& regiment, const CMilitaryComposition& strength,
                                                 int32_t type);

  // Null when the handle no longer resolves.
  CDivision* GetRegiment() const;
  const CObjectId& GetRegimentId() const { return target_; }
  CListBox* GetLeaderList() const { return leader_.get(); }
  CTextButton& GetDisbandButton() const { return *disband_; }
  CTextButton& GetBackButton() const { return *back_; }
  CGraphicElement& GetTroopIcon(int32_t type) const { return *troopIcons_[type]; }

private:
  // The troop type whose icon holds the point; -1 for none.
  int32_t TroopIconAt(int32_t x, int32_t y) const;

  CObjectId target_;
  std::unique_ptr<CGraphicElement> troopIcons_[7];
  std::unique_ptr<CGraphicElement> background_;
  std::unique_ptr<CGraphicElement> lowerFrame_;
  std::unique_ptr<CGraphicElement> upperFrame_;
  std::unique_ptr<CListBox> leader_;
  std::unique_ptr<CGraphicElement> attackIcon_;
  std::unique_ptr<CGraphicElement> defenceIcon_;
  std::unique_ptr<CGraphicElement> strengthIcon_;
  std::unique_ptr<CTextButton> disband_;
  std::unique_ptr<CTextButton> back_;
};

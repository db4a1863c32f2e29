#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/object_id.h"
#include "gfx/text_widgets.h"
#include "ui/info_panel.h"

class CControl;
class CCountry;
class CInfoPanel;
class CListBox;
class CProvince;
class CScrollList;
class CTextButton;
class CUnit;

// One army of a list: the commander's small portrait, the name, the regiment count and where it stands
// or marches. While the reorganisation panel shows, a click selects the army alone (Shift: deselects it).
class CUnitRow : public CTextWidget {
public:
  static constexpr int32_t Width = 224;
  static constexpr int32_t Height = 40;

  CUnitRow(const CObjectId& army, CInfoPanel& panel);
  ~CUnitRow() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  int32_t GetWidth() override { return Width; }
  int32_t GetHeight() override { return Height; }
  // The army's troops, a line a type; empty when it is gone.
  std::string RolloverText(int32_t x, int32_t y);

  const CObjectId& GetArmy() const { return army_; }
  CControl& GetBackground() const { return *background_; }

private:
  CObjectId army_;
  std::unique_ptr<CControl> background_;
  std::unique_ptr<CListBox> leader_;
  CInfoPanel* panel_ = nullptr;  // not owned
};

// Leaving the reorganisation or transfer panel: every army of the country in the province that holds no
// regiment (and is not exiled) merges into the army there with the most regiments, or is disbanded when
// none holds any. Not again while the country's army list is being walked.
void DisbandEmptyArmies(CCountry& country, CProvince& province);

// Panel 7: two or more selected armies, their men and troops together and the best commander; merging
// them all (interface button 8) or reorganising them regiment by regiment (the transfer panel).
class CReorganisationPanel : public CInfoPanel {
public:
  static constexpr int32_t MergeButton = 8;
  static constexpr int32_t ReorganiseArmyButton = 6;

  explicit CReorganisationPanel(CPanelOwner* owner);
  ~CReorganisationPanel() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  void Refresh() override;
  void Hide() override;
  std::string RolloverText(int32_t x, int32_t y) override;
  std::string SecondRolloverText(int32_t x, int32_t y) override;
  void OnButton(uint32_t id) override;

  CScrollList& GetArmyList() const { return *armies_; }
  CListBox* GetCommanderList() const { return commander_.get(); }
  CTextButton& GetReorganiseButton() const { return *reorganise_; }

private:
  void RebuildRows();
  bool HasStaleRows() const;
  // The player's own selection, all of it owned by him and allowed to merge.
  bool MayMerge() const;
  void Merge();

  std::unique_ptr<CScrollList> armies_;
  std::unique_ptr<CGraphicElement> background_;
  std::unique_ptr<CGraphicElement> lowerFrame_;
  std::unique_ptr<CGraphicElement> upperFrame_;
  std::unique_ptr<CListBox> commander_;
  std::unique_ptr<CGraphicElement> troopIcons_;
  std::unique_ptr<CTextButton> reorganise_;
};

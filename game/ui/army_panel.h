#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/object_id.h"
#include "gfx/text_widgets.h"
#include "ui/info_panel.h"

class CArmyPanel;
class CControl;
class CListBox;
class CMilitaryComposition;
class CScrollList;
class CTextButton;
class CUnit;

// The seven troop counts of a composition in white onto the frame image, in the grid whose origin is
// (x, y): the cavalry down the left column, the foot down the right.
void DrawTroopCounts(const CMilitaryComposition& composition, int32_t x, int32_t y);
// The troop type whose cell of the grid holds the point (relative to the grid's origin); 7 for none.
int32_t TroopSlotAt(int32_t x, int32_t y);

// One line of the army panel's regiment list: the leader's small portrait, the regiment's name and men
// on a background that reports clicks; a click opens the regiment panel on it.
class CRegimentRow : public CTextWidget {
public:
  static constexpr int32_t Width = 224;
  static constexpr int32_t Height = 40;

  CRegimentRow(const CObjectId& regiment, CArmyPanel& panel);
  ~CRegimentRow() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  int32_t GetWidth() override { return Width; }
  int32_t GetHeight() override { return Height; }
  // The regiment's troops, a line a type; empty when it is gone.
  std::string RolloverText(int32_t x, int32_t y);
  std::string SecondRolloverText(int32_t x, int32_t y);

  const CObjectId& GetRegiment() const { return regiment_; }
  CControl& GetBackground() const { return *background_; }

private:
  std::unique_ptr<CListBox> leader_;
  CObjectId regiment_;
  CArmyPanel* panel_ = nullptr;
  std::unique_ptr<CControl> background_;
};

// Panel 6: the sheet of the first selected army: its regiments, men, attrition, troops and commander,
// with reorganising (split, then the regiment transfer panel) and disbanding.
class CArmyPanel : public CInfoPanel {
public:
  explicit CArmyPanel(CPanelOwner* owner);
  ~CArmyPanel() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  void Refresh() override;
  std::string RolloverText(int32_t x, int32_t y) override;
  std::string SecondRolloverText(int32_t x, int32_t y) override;
  CObjectId GetTarget() override { return target_; }

  // The army shown; null when the handle no longer resolves.
  CUnit* GetArmy() const;
  CScrollList& GetRegimentList() const { return *regiments_; }
  CListBox* GetCommanderList() const { return commander_.get(); }
  CTextButton& GetReorganiseButton() const { return *reorganise_; }
  CTextButton& GetDisbandButton() const { return *disband_; }

private:
  void RebuildRegimentList();
  bool HasStaleRows() const;
  void Reorganise();

  std::unique_ptr<CScrollList> regiments_;
  CObjectId target_;
  std::unique_ptr<CGraphicElement> background_;
  std::unique_ptr<CGraphicElement> lowerFrame_;
  std::unique_ptr<CGraphicElement> upperFrame_;
  std::unique_ptr<CListBox> commander_;
  std::unique_ptr<CGraphicElement> troopIcons_;
  std::unique_ptr<CGraphicElement> attritionIcon_;
  std::unique_ptr<CGraphicElement> chainOverlay_;
  std::unique_ptr<CTextButton> reorganise_;
  std::unique_ptr<CTextButton> disband_;
};

#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/object_id.h"
#include "gfx/scroll_list.h"
#include "gfx/text_widgets.h"
#include "ui/info_panel.h"

class CControl;
class CGraphicElement;
class CListBox;

// One regiment of an army in the transfer panel; a click moves it into the other army at once.
class CTransferRow : public CTextWidget {
public:
  static constexpr int32_t Width = 212;
  static constexpr int32_t Height = 32;
  // The answer of a row that moved its regiment.
  static constexpr int Moved = 2;

  CTransferRow(const CObjectId& regiment, const CObjectId& otherArmy);
  ~CTransferRow() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  int32_t GetWidth() override { return Width; }
  int32_t GetHeight() override { return Height; }
  // "Move this regiment to <army>"; empty when either is gone.
  std::string RolloverText(int32_t x, int32_t y);

  const CObjectId& GetRegiment() const { return regiment_; }
  CControl& GetBackground() const { return *background_; }

private:
  CObjectId otherArmy_;
  std::unique_ptr<CControl> background_;
  CObjectId regiment_;
};

// The regiments of one army under its header (frame, men, troop counts, commander) drawn 96 pixels above
// the list.
class CArmyRegimentList : public CScrollList {
public:
  static constexpr int32_t HeaderHeight = 96;

  CArmyRegimentList();
  ~CArmyRegimentList() override;

  // The rows of the army's regiments, each moving into the other army; keeps the regiment shown first.
  void Fill(const CObjectId& army, const CObjectId& otherArmy);
  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  std::string RolloverText(int32_t x, int32_t y);
  std::string SecondRolloverText(int32_t x, int32_t y);

  const CObjectId& GetArmy() const { return army_; }
  CListBox* GetCommanderList() const { return commander_.get(); }
  // A row shows a regiment that is gone or has left the army.
  bool HasStaleRows() const;
  // The regiment of the first visible row; null handle for none.
  CObjectId FirstVisibleRegiment() const;

private:
  CObjectId army_;
  std::unique_ptr<CGraphicElement> frame_;
  std::unique_ptr<CGraphicElement> troopIcons_;
  std::unique_ptr<CListBox> commander_;
};

// Panel 8: the first two selected armies one above the other; a click on a regiment moves it across.
// Leaving the panel merges away or disbands the armies it emptied.
class CRegimentTransferPanel : public CInfoPanel {
public:
  explicit CRegimentTransferPanel(CPanelOwner* owner);
  ~CRegimentTransferPanel() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  void Refresh() override;
  void Hide() override;
  std::string RolloverText(int32_t x, int32_t y) override;
  std::string SecondRolloverText(int32_t x, int32_t y) override;

  CArmyRegimentList& GetUpperList() const { return *upper_; }
  CArmyRegimentList& GetLowerList() const { return *lower_; }

private:
  void FillLists();

  std::unique_ptr<CGraphicElement> background_;
  std::unique_ptr<CArmyRegimentList> upper_;
  std::unique_ptr<CArmyRegimentList> lower_;
  CObjectId first_;
  CObjectId second_;
};

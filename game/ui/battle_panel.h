#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/object_id.h"
#include "gfx/list_box.h"
#include "ui/info_panel.h"

class CCombat;
class CCombatSide;
class CPercentBar;
class CPortraitWidget;

// One regiment of a side in the battle panel: its leader's portrait with the withdrawn or routed mark. A
// click puts the leader on the character sheet without opening it.
class CBattleRegimentItem : public CListItem {
public:
  explicit CBattleRegimentItem(const CObjectId& regiment);
  ~CBattleRegimentItem() override;

  int HandleEvent(CQZEvent& event) override;
  CGraphicElement* GetElement() override;
  std::string RolloverText(const CPoint& point) override;
  std::string SecondRolloverText(const CPoint& point) override;

  const CObjectId& GetRegiment() const { return regiment_; }
  CPortraitWidget* GetPortrait() const { return portrait_.get(); }

private:
  CObjectId regiment_;
  std::unique_ptr<CPortraitWidget> portrait_;
};

// Panel 4: the battle of the first selected army: its phase as a picture, a name and a sound; for each
// side the commander, a morale bar, the men still fighting, the regiments and the troop counts.
class CBattlePanel : public CInfoPanel {
public:
  // The sounds of the phases 0..6 (maneuver .. pursue); 7 is the end of the battle.
  static constexpr int PhaseSounds[7] = {8, 1, 13, 7, 6, 10, 9};
  static constexpr int32_t TroopRowsTop = 334;
  static constexpr int32_t TroopRowStep = 17;

  explicit CBattlePanel(CPanelOwner* owner);
  ~CBattlePanel() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  void Refresh() override;
  std::string RolloverText(int32_t x, int32_t y) override;
  std::string SecondRolloverText(int32_t x, int32_t y) override;

  // The men still fighting with the total-men text: "1 500 men", "999 men".
  static std::string MenText(int32_t men);
  // Stops every phase sound but the phase's and starts that one unless it plays; a phase outside 0..6
  // stops them all.
  static void KeepPhaseSound(uint32_t phase);

  CCombat* GetBattle() const;
  CListBox* GetRegimentList(bool attacker) const { return (attacker ? attackerRegiments_ : defenderRegiments_).get(); }
  CListBox* GetCommanderList(bool attacker) const { return (attacker ? attackerCommander_ : defenderCommander_).get(); }

private:
  void DrawSide(CCombatSide& side, bool attacker);

  std::unique_ptr<CGraphicElement> background_;
  std::unique_ptr<CGraphicElement> phases_;
  std::unique_ptr<CPercentBar> attackerBar_;
  std::unique_ptr<CPercentBar> defenderBar_;
  CObjectId target_;
  std::unique_ptr<CListBox> attackerCommander_;
  std::unique_ptr<CListBox> attackerRegiments_;
  std::unique_ptr<CListBox> defenderCommander_;
  std::unique_ptr<CListBox> defenderRegiments_;
};

#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "gfx/list_box.h"
#include "ui/info_panel.h"

class CCharacter;
class CEstateRow;
class CPercentBar;
class CProvince;
class CSpriteInstance;
class CTextButton;

// One province effect as an icon of a list box: the land province panel's row of effects and the
// end-of-year report's pages. The icon's frame is the effect's type.
class CProvinceModifierIcon : public CListItem {
public:
  static constexpr int32_t FrameCount = 15;

  explicit CProvinceModifierIcon(int32_t effect);
  ~CProvinceModifierIcon() override;

  int HandleEvent(CQZEvent&) override { return 0; }
  CGraphicElement* GetElement() override { return icon_.get(); }
  // The effect's name and its modifier line by line.
  std::string RolloverText(const CPoint& point) override;
  // The effect's explanation.
  std::string SecondRolloverText(const CPoint& point) override;

  int32_t GetEffect() const { return icon_->GetFrame(); }

private:
  std::unique_ptr<CGraphicElement> icon_;
};

// Panel 5: the map's selected land province. The terrain with its built improvements (and, with the
// build menu open, those that can be built), the four estates, the construction under way, the levy,
// and either the siege (while besieged) or the province's income, plunder, religion, culture, terrain,
// fortification and supply, its effects and the pillage button. Everything is read afresh from the
// selected province on each call. Its tooltips are in land_province_panel_tooltips.cpp.
class CLandProvincePanel : public CInfoPanel {
public:
  static constexpr int32_t TerrainPictureCount = 9;
  static constexpr int32_t CastleCount = 6;
  static constexpr int32_t FirstFortification = 39;  // the hill fort; 39..43 up to the huge castle
  static constexpr int32_t FactsTop = 440;            // the facts' first row below the panel's y
  static constexpr int32_t BatteringRamSound = 2;
  static constexpr int32_t CatapultSound = 5;

  explicit CLandProvincePanel(CPanelOwner* owner);
  ~CLandProvincePanel() override;

  int HandleEvent(CQZEvent& event) override;
  int32_t Draw(int32_t layer) override;
  void Refresh() override;
  void Hide() override {}
  std::string RolloverText(int32_t x, int32_t y) override;
  std::string SecondRolloverText(int32_t x, int32_t y) override;
  CObjectId GetTarget() override;

  // The icons of the selected province's effects, made anew.
  void RebuildModifierIcons();
  // The monthly income's factors for the tooltip over the income row.
  static std::string IncomeBreakdown(CProvince& province);
  // The tooltip over a construction: the months left, with the cancel line first when asked.
  static std::string ConstructionText(const CProvince& province, bool cancelLine);
  // The level 0..5 of the last fortification 39..43 the province has.
  static int32_t FortificationLevel(const CProvince& province);
  // Elapsed over total days of the construction, 0 when it takes none.
  static float ConstructionFraction(const CProvince& province);
  // The levy's bar: available over full levy, 0 without a full levy.
  static float LevyFraction(CProvince& province);
  // The siege bar's colour for the remaining share (RGB565 or RGB555 by the display).
  static uint16_t SiegeBarColour(float remaining);
  // The men and siege engines of the hostile armies standing in the province, and their first
  // commander.
  struct Besiegers {
    CCharacter* commander = nullptr;
    int32_t men = 0;
    int32_t engines = 0;
  };
  static Besiegers CountBesiegers(CProvince& province);

  bool IsBuildMenuOpen() const { return buildMenu_ != 0; }
  void SetBuildMenuOpen(bool open) { buildMenu_ = open ? 1 : 0; }
  uint32_t GetProvinceId() const { return provinceId_; }
  CGraphicElement& GetTerrainPicture(int32_t terrain) const;
  CEstateRow& GetEstateRow(int32_t estate) const { return *estateRows_[size_t(estate & 3)]; }
  CGraphicElement& GetConstructionAnimation() const { return *constructionAnimation_; }
  CGraphicElement& GetLevyArea() const { return *levyArea_; }
  CGraphicElement& GetCastle(int32_t level) const { return *castles_[size_t(level)]; }
  CGraphicElement& GetSiegeFrame() const { return *siegeFrame_; }
  CGraphicElement& GetSiegeAnimation() const { return *siegeAnimation_; }
  CTextButton& GetPillageButton() const { return *pillageButton_; }
  CPercentBar& GetLevyBar() const { return *levyBar_; }
  CPercentBar& GetConstructionBar() const { return *constructionBar_; }
  CSpriteInstance& GetSoldier() const { return *soldier_; }
  CListBox* GetBesiegerList() const { return besiegerList_.get(); }
  CListBox* GetModifierIcons() const { return modifierIcons_.get(); }
  // The width of the siege bar's fill at the last draw; -1 when none was drawn.
  int32_t GetSiegeFillWidth() const { return siegeFillWidth_; }
  uint16_t GetSiegeFillColour() const { return siegeFillColour_; }

private:
  CCountry* Player() const;
  void DrawSiege(CProvince& province, int32_t layer);
  void DrawFacts(CProvince& province, int32_t x, int32_t y);
  int OnClick(CProvince& province, int32_t x, int32_t y);
  void KeepSiegeSounds();

  std::unique_ptr<CSpriteInstance> soldier_;
  std::unique_ptr<CGraphicElement> constructionAnimation_;
  std::unique_ptr<CGraphicElement> landBackground_;
  std::unique_ptr<CGraphicElement> informationPicture_;
  std::unique_ptr<CGraphicElement> levyArea_;
  std::unique_ptr<CPercentBar> levyBar_;
  std::unique_ptr<CPercentBar> constructionBar_;
  std::unique_ptr<CTextButton> pillageButton_;
  std::array<std::unique_ptr<CGraphicElement>, CastleCount> castles_;
  std::unique_ptr<CGraphicElement> siegeBackground_;
  std::unique_ptr<CGraphicElement> siegeFrame_;
  std::unique_ptr<CGraphicElement> siegeAnimation_;
  std::unique_ptr<CListBox> besiegerList_;
  CObjectId besiegerShown_;  // the commander the besieger list shows
  std::unique_ptr<CListBox> modifierIcons_;
  uint8_t buildMenu_ = 0;
  uint32_t provinceId_ = 0;
  std::array<std::unique_ptr<CGraphicElement>, TerrainPictureCount> terrainPictures_;
  std::array<std::unique_ptr<CEstateRow>, 4> estateRows_;
  int32_t siegeFillWidth_ = -1;
  uint16_t siegeFillColour_ = 0;
};

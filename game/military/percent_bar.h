#pragma once

#include <cstdint>

#include "gfx/sprite.h"

class CUnit;

// A small 8-bit bar that shows 0 to 100 percent: armies' strength under their soldier, construction
// sites' progress, values on panels. Its picture is its own, redrawn by Draw in the bar palette
// "statusbar.act": filled from the left in one colour, the rest in the empty colour, inside a border
// left black. It is hit anywhere in its rectangle.
class CPercentBar : public CSprite {
public:
  static constexpr const char* PaletteName = "statusbar.act";
  static constexpr int32_t LevelCount = 5;  // 0 green .. 4 red

  CPercentBar(int32_t width, int32_t height, int32_t border);

  using CSprite::Draw;
  // Percent is held to 0..100. A row takes (width - 4) x percent / 100 pixels of the colour, at least 2,
  // never more than its width - 2 x border, then the empty colour up to width - 2 x border.
  void Draw(int32_t percent, uint8_t colour);
  // In the bar colour of that index: a level 0..4, or 5 + a country id.
  void DrawColoured(int32_t percent, int32_t level);
  void DrawCountry(int32_t percent, uint32_t countryId);
  virtual bool IsStrengthBar() const { return false; }

  // What the last Draw showed.
  int32_t GetPercent() const { return percent_; }
  uint8_t GetColour() const { return colour_; }

  uint8_t emptyColour = 255;

private:
  int32_t border_ = 0;
  int32_t percent_ = 0;
  uint8_t colour_ = 0;
};

// The 44 x 7 bar under a unit's soldier, border 2; the unit sets it (UpdateStrengthBar), the unit lists
// place, draw and hit-test it.
class CUnitStrengthBar : public CPercentBar {
public:
  static constexpr int32_t Width = 44;
  static constexpr int32_t Height = 7;
  static constexpr int32_t Border = 2;

  explicit CUnitStrengthBar(CUnit* unit);
  bool IsStrengthBar() const override { return true; }
  CUnit* GetUnit() const { return unit_; }

private:
  CUnit* unit_;
};

// The bar colour of an index: the five levels, then one per country id 0..1422; the level 0 colour for
// any other index. All are 0 until InitBarColours.
uint8_t PercentBarColour(int32_t index);
// The entries of the bar palette nearest to the five level colours and to every country's colour.
void InitBarColours();
// Fills the shell's slot of the bar colours.
void FillPercentBarSlots();

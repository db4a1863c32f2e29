#pragma once

#include <cstdint>
#include <string>

#include "gfx/control.h"

class CCharacter;
class CGraphicElement;

// A country's coat of arms: a 128 x 128 control of one frame in 16 bits that reports clicks with sound
// 26. It is composed once when made: the country's arms, over them the shield of its tier (or of its
// faith for some eastern realms), and the shield's mask, which keys out what lies outside the shield.
// Only its up appearance changes anything.
class CCoatOfArmsWidget : public CControl {
public:
  static constexpr int32_t Size = 128;
  static constexpr int32_t ClickSound = 26;
  enum Shape { County = 0, Duchy = 1, Kingdom = 2, Muslim = 3, Turkish = 4, ShapeCount = 5 };
  static constexpr const char* CountyShield = "gfx\\coa\\county.bmp";
  static constexpr const char* DuchyShield = "gfx\\coa\\duchy.bmp";
  static constexpr const char* KingdomShield = "gfx\\coa\\kingdom.bmp";
  static const char* const ShieldFiles[ShapeCount];
  static const char* const MaskFiles[ShapeCount];
  static constexpr const char* QuarterFile = "gfx\\coa\\quarter.bmp";
  static constexpr const char* MaskPalette = "mask.bmp";
  static constexpr const char* ArmsPalette = "coa.bmp";
  // The frame of a country's counter (CCountry::RebuildCounterImage): under and over its arms.
  static constexpr const char* ControlUnderlay = "gfx\\interface\\control_underlay.bmp";
  static constexpr const char* ControlOverlay = "gfx\\interface\\control_overlay.bmp";

  CCoatOfArmsWidget(uint32_t countryId, uint32_t culture, uint32_t religion);
  // His country's arms with his culture and religion; NONE's arms for a character without a country.
  explicit CCoatOfArmsWidget(const CCharacter& character);

  void ShowUp() override { SetFrame(0); }
  void ShowDown() override {}
  void ShowHover() override {}
  void ShowDisabled() override {}

  uint32_t GetCountryId() const { return countryId_; }
  Shape GetShape() const { return shape_; }
  // The shield of the country's tier: the country's own, or without a country object its id's range.
  static Shape TierShapeOf(uint32_t countryId);
  // The shape for that country, culture and religion: an eastern realm not of the two Christian faiths
  // takes the turkish or the muslim shield whatever its tier.
  static Shape ShapeOf(uint32_t countryId, uint32_t culture, uint32_t religion);
  // The arms file of an id, "gfx\coa\<tag>.bmp"; empty for a tag of other characters than letters,
  // digits and '-'.
  static std::string ArmsFileOf(uint32_t countryId);
  // The shared arms picture of an id (the fallback when its file is missing); null before start-up.
  static CGraphicElement* ArmsPictureOf(uint32_t countryId);

private:
  uint32_t countryId_ = 0;
  Shape shape_ = County;
};

// The shared pictures (shields, masks, the quartering, the counter's frame and the arms of every country
// id), loaded at start-up and freed at shut-down.
void LoadCoatOfArmsPictures();
void FreeCoatOfArmsPictures();

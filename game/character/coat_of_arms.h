#pragma once

#include <cstdint>

#include "gfx/control.h"

class CCharacter;

// A country's coat of arms: a 128 x 128 control of one frame in 16 bits that reports clicks with sound
// 26. For now it shows the shield of the country's tier alone. Only its up appearance changes anything.
class CCoatOfArmsWidget : public CControl {
public:
  static constexpr int32_t Size = 128;
  static constexpr int32_t ClickSound = 26;
  static constexpr const char* CountyShield = "gfx\\coa\\county.bmp";
  static constexpr const char* DuchyShield = "gfx\\coa\\duchy.bmp";
  static constexpr const char* KingdomShield = "gfx\\coa\\kingdom.bmp";
  // The frame of a country's counter (CCountry::RebuildCounterImage): under and over its arms.
  static constexpr const char* ControlUnderlay = "gfx\\interface\\control_underlay.bmp";
  static constexpr const char* ControlOverlay = "gfx\\interface\\control_overlay.bmp";

  CCoatOfArmsWidget(uint32_t countryId, uint32_t culture, uint32_t religion);
  // His country's arms with his culture and religion.
  explicit CCoatOfArmsWidget(const CCharacter& character);

  void ShowUp() override { SetFrame(0); }
  void ShowDown() override {}
  void ShowHover() override {}
  void ShowDisabled() override {}

  uint32_t GetCountryId() const { return countryId_; }
  // The shield of the country's tier: the country's own, or without a country object its id's range.
  static const char* ShieldOf(uint32_t countryId);

private:
  uint32_t countryId_ = 0;
};

// The shared pictures (the shields and the counter's frame), loaded at start-up and freed at shut-down.
void LoadCoatOfArmsPictures();
void FreeCoatOfArmsPictures();

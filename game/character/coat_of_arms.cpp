#include "character/coat_of_arms.h"

#include <array>
#include <memory>

#include "character/character.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "gfx/graphic_element.h"

namespace {

std::array<std::unique_ptr<CGraphicElement>, 5>& SharedPictures() {
  static std::array<std::unique_ptr<CGraphicElement>, 5> pictures;
  return pictures;
}

}  // namespace

const char* CCoatOfArmsWidget::ShieldOf(uint32_t countryId) {
  if (countryId >= CountryTagCount) return CountyShield;
  if (IsKingdomCountry(countryId)) return KingdomShield;
  if (IsDuchyCountry(countryId)) return DuchyShield;
  return CountyShield;
}

CCoatOfArmsWidget::CCoatOfArmsWidget(uint32_t countryId, uint32_t, uint32_t) : countryId_(countryId) {
  AcquireCachedImage(ShieldOf(countryId));
  Reset();
  SetFrameCount(1);
  SetSound(ClickSound);
}

CCoatOfArmsWidget::CCoatOfArmsWidget(const CCharacter& character)
    : CCoatOfArmsWidget(character.GetCountryIndex(), character.GetCulture(), character.GetReligion()) {}

void LoadCoatOfArmsPictures() {
  static constexpr const char* files[] = {CCoatOfArmsWidget::CountyShield, CCoatOfArmsWidget::DuchyShield,
                                          CCoatOfArmsWidget::KingdomShield, CCoatOfArmsWidget::ControlUnderlay,
                                          CCoatOfArmsWidget::ControlOverlay};
  auto& pictures = SharedPictures();
  for (size_t i = 0; i < pictures.size(); ++i) pictures[i] = std::make_unique<CGraphicElement>(files[i]);
}

void FreeCoatOfArmsPictures() {
  for (auto& picture : SharedPictures()) picture.reset();
}

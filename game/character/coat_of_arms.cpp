/*
 * Builds shield-shaped arms out of one shared set of pictures. Loading fills the set, and a widget
 * made afterwards draws arms, shield and mask into its own image in its constructor, so it does
 * not go back to the set later. Pictures that are not loaded are skipped in drawing, so a widget
 * made before loading shows no arms. Pointers from ArmsPictureOf are borrowed from the set and
 * dangle once it is freed or loaded again.
 */
#include "character/coat_of_arms.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "character/character.h"
#include "core/culture.h"
#include "core/file.h"
#include "country/country.h"
#include "country/country_tag.h"
#include "gfx/cached_image.h"
#include "gfx/graphic_element.h"
#include "gfx/palette.h"

// Indexed by Shape, like MaskFiles below: keep both in the enum's order, or a shield is cut out
// with another one's mask.
const char* const CCoatOfArmsWidget::ShieldFiles[ShapeCount] = {CountyShield, DuchyShield, KingdomShield,
                                                                "gfx\\coa\\muslim.bmp", "gfx\\coa\\turkish.bmp"};
const char* const CCoatOfArmsWidget::MaskFiles[ShapeCount] = {
    "gfx\\coa\\county_mask.bmp", "gfx\\coa\\duchy_mask.bmp", "gfx\\coa\\kingdom_mask.bmp",
    "gfx\\coa\\muslim_mask.bmp", "gfx\\coa\\turkish_mask.bmp"};

namespace {

struct ArmsPictures {
  std::array<std::unique_ptr<CGraphicElement>, CCoatOfArmsWidget::ShapeCount> shields;
  std::array<std::unique_ptr<CGraphicElement>, CCoatOfArmsWidget::ShapeCount> masks;
  std::unique_ptr<CGraphicElement> quarter, underlay, overlay;
  // One per country id; null where the file is missing, which the fallback stands in for.
  std::vector<std::unique_ptr<CGraphicElement>> arms;
  std::unique_ptr<CGraphicElement> fallback;
};

// Built at the first call. Without FreeCoatOfArmsPictures the elements would live on until static
// destruction, after main has returned.
ArmsPictures& Pictures() {
  static ArmsPictures pictures;
  return pictures;
}

// An element of a picture that exists; null for a missing file rather than the placeholder picture.
std::unique_ptr<CGraphicElement> LoadExisting(const char* file, const char* palette) {
  // Tested first, because an element made for a missing file would carry the placeholder picture.
  if (!FileExists(file)) return nullptr;
  auto element = std::make_unique<CGraphicElement>(file);
  // A damaged file shows the placeholder, which is not drawn into arms.
  if (!element->GetImage() || std::string(element->GetImageName()) != file) return nullptr;
  if (palette) element->SetPalette(::GetPalette(palette));
  return element;
}

// With atOrigin false the element keeps the position it already has; the shields are drawn this
// way, the arms and masks at 0, 0.
void DrawInto(CGraphicElement* element, CImageBase* target, bool atOrigin) {
  if (!element || !target) return;
  // The shared pictures are drawn elsewhere too (the counters): every user sets target, clip and zoom.
  element->SetTarget(target);
  element->SetClipRect(0, 0, CCoatOfArmsWidget::Size, CCoatOfArmsWidget::Size);
  element->SetZoomShift(0);
  if (atOrigin) element->SetPosition(0, 0);
  element->Draw(0);
}

}  // namespace

CCoatOfArmsWidget::Shape CCoatOfArmsWidget::TierShapeOf(uint32_t countryId) {
  // An id outside the tag table falls back to the county shield before the tier tests see it.
  if (countryId >= CountryTagCount) return County;
  if (IsKingdomCountry(countryId)) return Kingdom;
  if (IsDuchyCountry(countryId)) return Duchy;
  return County;
}

CCoatOfArmsWidget::Shape CCoatOfArmsWidget::ShapeOf(uint32_t countryId, uint32_t culture, uint32_t religion) {
  // Religions 0 and 1 go straight to the tier. With religion 2, an eastern culture 34 gives Muslim
  // and another eastern culture outside 34 and 35 gives Turkish, even for a kingdom.
  if (religion != 0 && religion != 1 && IsEasternCulture(int32_t(culture)))
    return culture == 34 || culture == 35 ? Muslim : Turkish;
  return TierShapeOf(countryId);
}

std::string CCoatOfArmsWidget::ArmsFileOf(uint32_t countryId) {
  const std::string tag = IdToTag(countryId);
  if (tag.empty()) return "";
  // The tag becomes part of a file name, so a dot, slash or backslash in it gives no file at all.
  // A tag "ENG" gives "gfx\coa\ENG.bmp".
  for (char c : tag)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return "";
  return "gfx\\coa\\" + tag + ".bmp";
}

CGraphicElement* CCoatOfArmsWidget::ArmsPictureOf(uint32_t countryId) {
  ArmsPictures& pictures = Pictures();
  // The size test covers the time before loading and after freeing, when the vector is empty.
  // NONE's own slot stays empty, so its id ends at the fallback as well.
  if (countryId < pictures.arms.size() && pictures.arms[countryId]) return pictures.arms[countryId].get();
  return pictures.fallback.get();
}

CCoatOfArmsWidget::CCoatOfArmsWidget(uint32_t countryId, uint32_t culture, uint32_t religion)
    : CControl(Size, Size, 16), countryId_(countryId), shape_(ShapeOf(countryId, culture, religion)) {
  SetFrameCount(1);
  SetSound(ClickSound);
  CImageBase* image = GetImage();
  if (image) image->SetHasColourKeyPixels(true);  // the mask keys out what lies outside the shield
  ArmsPictures& pictures = Pictures();
  // The order matters: the shield lies over the arms, and the mask comes last so that it cuts both
  // to the outline.
  DrawInto(ArmsPictureOf(countryId), image, true);
  DrawInto(pictures.shields[shape_].get(), image, false);
  DrawInto(pictures.masks[shape_].get(), image, true);
}

// Country index 0 stands for no country here and is turned into NONE's id before the main
// constructor sees it.
CCoatOfArmsWidget::CCoatOfArmsWidget(const CCharacter& character)
    : CCoatOfArmsWidget(character.GetCountryIndex() ? character.GetCountryIndex() : NoneCountryId,
                        character.GetCulture(), character.GetReligion()) {}

void LoadCoatOfArmsPictures() {
  ArmsPictures& pictures = Pictures();
  for (int shape = 0; shape < CCoatOfArmsWidget::ShapeCount; ++shape) {
    pictures.shields[size_t(shape)] = LoadExisting(CCoatOfArmsWidget::ShieldFiles[shape], nullptr);
    pictures.masks[size_t(shape)] = LoadExisting(CCoatOfArmsWidget::MaskFiles[shape], CCoatOfArmsWidget::MaskPalette);
  }
  pictures.quarter = LoadExisting(CCoatOfArmsWidget::QuarterFile, nullptr);
  pictures.underlay = LoadExisting(CCoatOfArmsWidget::ControlUnderlay, nullptr);
  pictures.overlay = LoadExisting(CCoatOfArmsWidget::ControlOverlay, nullptr);
  // A missing picture shares NONE's arms, loaded once.
  pictures.fallback = LoadExisting(CCoatOfArmsWidget::ArmsFileOf(NoneCountryId).c_str(), CCoatOfArmsWidget::ArmsPalette);
  // Emptied before resizing, so that on a second load the ids skipped below do not keep an old
  // picture.
  pictures.arms.clear();
  pictures.arms.resize(CountryTagCount);
  for (uint32_t id = 0; id < CountryTagCount; ++id) {
    if (id == NoneCountryId) continue;  // the fallback itself
    const std::string file = CCoatOfArmsWidget::ArmsFileOf(id);
    if (!file.empty()) pictures.arms[id] = LoadExisting(file.c_str(), CCoatOfArmsWidget::ArmsPalette);
  }
}

void FreeCoatOfArmsPictures() {
  ArmsPictures& pictures = Pictures();
  for (auto& shield : pictures.shields) shield.reset();
  for (auto& mask : pictures.masks) mask.reset();
  pictures.quarter.reset();
  pictures.underlay.reset();
  pictures.overlay.reset();
  // With the vector empty, ArmsPictureOf turns to the fallback, which is null after the next line.
  pictures.arms.clear();
  pictures.fallback.reset();
}

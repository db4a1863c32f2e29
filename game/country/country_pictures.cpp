// A country's pictures on the map: its flag and the counter that marks the provinces it occupies.

#include "country/country_pictures.h"

#include <memory>

#include "character/coat_of_arms.h"
#include "country/country.h"
#include "country/country_hooks.h"
#include "gfx/cached_image.h"
#include "gfx/country_palettes.h"
#include "gfx/graphic_element.h"
#include "gfx/sprite.h"

namespace {

constexpr const char* MapFlagFile = "gfx\\map\\flag_8bit.bmp";
constexpr int32_t MapFlagFrames = 31;
constexpr int32_t CounterSide = 64;

// The flag shares its picture with every other country's, so it takes its country's flag colours (as
// they stand after any change of tag) each time it is drawn; a palette is made only for flags that show.
class CMapFlag : public CGraphicElement {
public:
  explicit CMapFlag(const CCountry& country) : CGraphicElement(MapFlagFile), country_(country) {
    SetFrameCount(MapFlagFrames);
  }

  int32_t Draw(int32_t layer) override {
    SetPalette(PaletteOfFlagTables(country_.flagPalette));
    return CGraphicElement::Draw(layer);
  }

private:
  const CCountry& country_;
};

// One layer of the counter, drawn at its top-left corner.
void DrawLayer(const char* fileName, CImageBase* counter) {
  CGraphicElement layer(fileName);
  layer.SetTarget(counter);
  layer.SetClipRect(0, 0, CounterSide, CounterSide);
  layer.SetPosition(0, 0);
  layer.Draw(0);
}

}  // namespace

void FillCountryPictureSlots() {
  CCountryHooks& hooks = CountryHooks();
  hooks.loadMapFlag = [](CCountry& country) { country.mapFlag = std::make_unique<CMapFlag>(country); };
  hooks.rebuildCounterImage = [](CCountry& country) {
    country.counterImage.reset();
    auto counter = std::make_unique<CSprite>(CounterSide, CounterSide, 16);
    if (CImageBase* image = counter->GetImage()) {
      image->SetHasColourKeyPixels(true);  // what no layer covers stays see-through
      DrawLayer(CCoatOfArmsWidget::ControlUnderlay, image);
      // The country's own arms, at a quarter of their size in the middle.
      if (CGraphicElement* arms = CCoatOfArmsWidget::ArmsPictureOf(country.GetCountryId())) {
        arms->SetTarget(image);
        arms->SetClipRect(0, 0, CounterSide, CounterSide);
        arms->SetZoomShift(2);
        arms->SetPosition(16, 16);
        arms->Draw(0);
      }
      DrawLayer(CCoatOfArmsWidget::ControlOverlay, image);
    }
    country.counterImage = std::move(counter);
  };
}

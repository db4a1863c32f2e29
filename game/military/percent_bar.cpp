/*
 * Paints percent bars straight into 8-bit pictures, with colours that are indices into the bar
 * palette. The level and country variants turn their argument into a place in one shared colour
 * table, look the colour up and hand it to the plain Draw. That table is filled by InitBarColours,
 * which the shell reaches through the hook set in FillPercentBarSlots. Bars drawn before that get
 * index 0 and keep it until they are drawn again.
 */
#include "military/percent_bar.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "app/shell_hooks.h"
#include "country/country.h"
#include "gfx/cached_image.h"
#include "gfx/image_lock.h"
#include "gfx/palette.h"

namespace {

// The levels come first and the countries follow, so country 7 sits at 5 + 7 = 12.
constexpr int32_t kColourCount = CPercentBar::LevelCount + int32_t(CountryTagCount);

std::array<uint8_t, kColourCount>& BarColours() {
  static std::array<uint8_t, kColourCount> colours{};
  return colours;
}

}  // namespace

// Fills the whole picture with the entry nearest to black. Draw paints inside the border alone, so
// this fill is what stays visible around the bar. A negative border is taken as 0.
CPercentBar::CPercentBar(int32_t width, int32_t height, int32_t border) : CSprite(width, height, 8) {
  CPalette* palette = ::GetPalette(PaletteName);
  SetPalette(palette);
  if (CCachedImage* picture = GetImage()) picture->FillBytes(palette->FindNearestColour(0, 0, 0));
  border_ = std::max(border, 0);
  wholeRectangleHits = 1;
}

void CPercentBar::Draw(int32_t percent, uint8_t colour) {
  // Stored before the picture is looked for, so the getters report the last call even when nothing
  // could be painted.
  percent_ = std::clamp(percent, 0, 100);
  colour_ = colour;
  CCachedImage* picture = GetImage();
  if (!picture) return;
  const int32_t width = picture->GetWidth(), height = picture->GetHeight();
  const int32_t row = std::max(width - 2 * border_, 0);
  // For a 44 wide bar with border 2 the row is 40 pixels: 50 percent fills 40 * 50 / 100 = 20, and
  // 0 percent still shows 2. The outer limit keeps row - filled from going negative, which as a
  // size_t would make the second memset run far past the row.
  const int32_t filled = std::min(std::max((width - 4) * percent_ / 100, 2), row);
  CImageLock lock(*picture);
  uint8_t* pixels = lock.Pixels();
  if (!pixels) return;
  for (int32_t y = border_; y < height - border_; ++y) {
    // Rows are stepped by the pitch, which may be larger than the width.
    uint8_t* line = pixels + size_t(y) * size_t(picture->GetPitch()) + size_t(border_);
    std::memset(line, colour, size_t(filled));
    std::memset(line + filled, emptyColour, size_t(row - filled));
  }
}

void CPercentBar::DrawColoured(int32_t percent, int32_t level) { Draw(percent, PercentBarColour(level)); }

void CPercentBar::DrawCountry(int32_t percent, uint32_t countryId) {
  // An id out of range becomes -1, which PercentBarColour answers with the level 0 colour.
  Draw(percent, PercentBarColour(countryId < CountryTagCount ? LevelCount + int32_t(countryId) : -1));
}

CUnitStrengthBar::CUnitStrengthBar(CUnit* unit) : CPercentBar(Width, Height, Border), unit_(unit) {}

uint8_t PercentBarColour(int32_t index) { return BarColours()[index >= 0 && index < kColourCount ? index : 0]; }

void InitBarColours() {
  static constexpr uint8_t kLevels[CPercentBar::LevelCount][3] = {
      {0, 255, 0}, {128, 255, 0}, {255, 255, 0}, {255, 160, 0}, {255, 0, 0}};
  const CPalette* palette = GetPalette(CPercentBar::PaletteName);
  std::array<uint8_t, kColourCount>& colours = BarColours();
  for (int32_t level = 0; level < CPercentBar::LevelCount; ++level)
    colours[size_t(level)] = palette->FindNearestColour(kLevels[level][0], kLevels[level][1], kLevels[level][2]);
  for (uint32_t id = 0; id < CountryTagCount; ++id) {
    // Red is the lowest byte, then green, then blue: 0x0000FF is pure red.
    const uint32_t colour = GetCountryColor(id);
    colours[size_t(CPercentBar::LevelCount) + id] =
        palette->FindNearestColour(int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16 & 0xFF));
  }
}

void FillPercentBarSlots() { ShellHooks().fillPercentBarColours = InitBarColours; }

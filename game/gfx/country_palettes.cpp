#include "gfx/country_palettes.h"

#include "country/country_hooks.h"
#include "gfx/palette.h"

// The flag keeps the colours as words, byte for byte.
static_assert(sizeof(CPaletteColour) == sizeof(uint32_t));

void FillCountryPaletteSlots() {
  CCountryHooks& hooks = CountryHooks();
  hooks.findPalette = [](const char* name, bool rebuild, CPaletteTables& out) {
    CPalette* palette = GetPalette(name);
    if (!palette) return false;
    if (rebuild) palette->BuildColourTables();
    out.colours = reinterpret_cast<const uint32_t*>(palette->colours);
    out.exact = palette->exact;
    out.half = palette->half;
    out.bright = palette->bright;
    return true;
  };
  hooks.loadPalette = [](const char* name) { GetPalette(name); };
}

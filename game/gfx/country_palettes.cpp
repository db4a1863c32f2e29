/*
 * Connects the country table with the palettes in both directions: it lends out a cached palette's
 * tables by name, and turns flag tables back into a palette that drawing code can use.
 */
#include "gfx/country_palettes.h"

#include <cstring>
#include <map>
#include <memory>
#include <string>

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
    // Pointers into the palette, not copies: a later rebuild shows through them.
    out.colours = reinterpret_cast<const uint32_t*>(palette->colours);
    out.exact = palette->exact;
    out.half = palette->half;
    out.bright = palette->bright;
    return true;
  };
  hooks.loadPalette = [](const char* name) { GetPalette(name); };
}

CPalette* PaletteOfFlagTables(const CPaletteTables& tables) {
  if (!tables.colours) return nullptr;
  static std::map<const uint32_t*, std::unique_ptr<CPalette>> made;
  std::unique_ptr<CPalette>& palette = made[tables.colours];
  // The lookup has already added the entry, so the first name ends in 1.
  if (!palette) palette = std::make_unique<CPalette>(("flag colours " + std::to_string(made.size())).c_str());
  void* colours = palette->colours;
  // The key is the address alone, so changed colours at the same address are found by comparing
  // contents.
  if (std::memcmp(colours, tables.colours, sizeof palette->colours) != 0) {
    std::memcpy(colours, tables.colours, sizeof palette->colours);
    palette->BuildColourTables();
  }
  return palette.get();
}

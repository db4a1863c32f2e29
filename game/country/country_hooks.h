#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class CDiplomaticRequest;
class CQZEvent;

// The four colour tables that a flag takes from the palettes, laid out as the display keeps them: the
// 256 colours (red, green, blue, spare byte), and their 16-bit forms plain, halved and brightened
// (x 1.5), each held twice in its word.
struct CFlagPalette {
  static constexpr int Size = 256;
  uint32_t colours[Size] = {};
  uint32_t exact[Size] = {};
  uint32_t half[Size] = {};
  uint32_t bright[Size] = {};
};

// What the country subsystem needs of subsystems built after it, in one place. Each owner fills its
// slots where the program starts (the display: FillCountryPaletteSlots); an empty slot is the absent
// service noted beside it.
// Where a palette of the cache keeps those four tables.
struct CPaletteTables {
  const uint32_t* colours = nullptr;
  const uint32_t* exact = nullptr;
  const uint32_t* half = nullptr;
  const uint32_t* bright = nullptr;
};

struct CCountryHooks {
  // --- Display (the palette cache, GetPalette): points out at the four tables of the named palette,
  // loaded into the cache on a miss, after rebuilding its derived tables when rebuild is set; false
  // when there is no such palette. Empty: no palette is there. ---
  std::function<bool(const char* name, bool rebuild, CPaletteTables& out)> findPalette;
  // --- Display: loads the named palette into the palette cache. Empty: nothing is loaded. ---
  std::function<void(const char* name)> loadPalette;
  // --- Diplomatic requests (CreateDiplomaticRequest): a new request made from the event, for
  // REQUEST_MOBILIZE_HOST to REQUEST_OFFER_ALLIANCE. Empty: no request is made. ---
  std::function<std::unique_ptr<CDiplomaticRequest>(CQZEvent& event)> createDiplomaticRequest;
};

CCountryHooks& CountryHooks();

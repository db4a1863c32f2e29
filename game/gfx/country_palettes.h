#pragma once

// Fills the country table's palette slots from the palette cache: the flags are composed from the
// cache's palettes. The program calls it once before start-up.
void FillCountryPaletteSlots();

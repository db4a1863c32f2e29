#pragma once

struct CPaletteTables;
class CPalette;

// Fills the country table's palette slots from the palette cache: the flags are composed from the
// cache's palettes. The program calls it once before start-up.
void FillCountryPaletteSlots();

// A palette of the cache with the colours of a country's flag tables, to draw a picture in them; made
// once for each set of tables and refreshed when their colours have changed. Null for empty tables.
CPalette* PaletteOfFlagTables(const CPaletteTables& tables);

#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A file of the sample world by its game path ("gfx\dummy.bmp") and its bytes.
struct GeneratedFile {
  std::string gamePath;
  std::vector<uint8_t> bytes;
};

// The pictures and palettes the display needs from the start: the placeholder picture, the start
// picture, the active cursor and the palettes of start-up.
std::vector<GeneratedFile> MakePictures();

// The flag palettes of the country table: the green base, a top and a bottom palette for each flag
// colour db\country.csv names, and the palette start-up loads beside them.
std::vector<GeneratedFile> MakeFlagPalettes();

// The window frames (16, 8 and the tooltip's 8 pixels) with their dialogue palette, the three pictures
// of the left-hand column with its palette, and the inactive cursor.
std::vector<GeneratedFile> MakeInterfacePictures();

// The text buttons' skins "tb" (24 high) and "tbsmall" (18 high) with their palettes "tb2.bmp" and
// "tb.bmp", and the scroll lists' arrows and thumb, each with and without its shadow.
std::vector<GeneratedFile> MakeButtonPictures();

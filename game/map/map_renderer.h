#pragma once

#include <cstdint>

class CImageBase;
class CPalette;

// The map picture: colour ramps from the colour scales, the light-map tiles shaded into the view's ring
// picture tile by tile, and the terrain texture laid over it.

inline constexpr int32_t RampRows = 128;
inline constexpr int32_t RampColumns = 64;

// Column c (0..25) is colour scale c, column c + 32 its shaded variant; the row is the shade. Then the
// map is drawn again.
void BuildColourRamps();
uint16_t RampColour(int32_t row, int32_t column);
// (R, G, B), each truncated and held to 255, in the display's pixel format; 0 in any other format.
uint16_t PackColour(double red, double green, double blue);

// Renders every flagged view tile for the view origin.
void RenderDirtyTiles(int32_t originX, int32_t originY);
// Moves the ring by whole tiles (screen pixels) and renders the strips it uncovers.
void ScrollViewImage(int32_t dx, int32_t dy);
// The light buffer of the last tile rendered (33 x 33: the tile, its east column and south row).
uint8_t RenderedLight(int32_t x, int32_t y);

// The texture picture of map\tiles.bmp and the "tile.bmp" palette; without them the overlay stays off.
void LoadTexturePicture();
void FreeTexturePicture();
CImageBase* GetTexturePicture();

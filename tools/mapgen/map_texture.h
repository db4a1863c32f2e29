#pragma once

// The terrain texture of the sample map: the frames picture, the frame of every tile and the colours of
// the texels.

#include <string>

struct CGeneratedMap;

// Frames of the texture picture, 32 pixels wide each, in this order.
enum TextureFrame : int {
  FRAME_BLANK,
  FRAME_FOREST,
  FRAME_HILLS,
  FRAME_MARSH,
  FRAME_MOUNTAIN,
  FRAME_PLAINS,
  FRAME_DESERT,
  FRAME_WATER,
  TextureFrameCount
};

// map\tiles.bmp: 8-bit, the frames side by side; texel 0 lets the map show through.
std::string BuildTexturePicture();
// map\index.tbl: for each tile, column by column, the frame of the terrain at the tile's centre (row 0 in
// the high byte, the frame's column in the low byte); blank where the centre is a border line.
std::string BuildTileIndex(const CGeneratedMap& map);
// gfx\palette\tile.bmp: an 8-bit picture whose colour table gives the texels their colours.
std::string BuildTexturePalette();
// The frame of a terrain code.
int FrameOfTerrain(int terrain);

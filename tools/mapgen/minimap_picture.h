#pragma once

#include <string>

struct CGeneratedMap;

// gfx\interface\minimap.bmp: the whole map at 150 x 95, 24-bit, each pixel the terrain colour of the
// province at its centre, darker where it meets another province or a border line.
inline constexpr int MinimapPictureWidth = 150;
inline constexpr int MinimapPictureHeight = 95;
std::string BuildMinimapPicture(const CGeneratedMap& map);

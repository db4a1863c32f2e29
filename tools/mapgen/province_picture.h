#pragma once

#include <string>

struct CGeneratedMap;

// The source picture of the id table: an 8-bit run-length BMP of the whole map whose colour table names
// each index's id (red + 256 x green), index 0 the border lines. "" when the map has more than 256 ids.
std::string BuildProvincePicture(const CGeneratedMap& map);

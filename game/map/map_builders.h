#pragma once

#include <cstdint>
#include <vector>

class CIdMap;
struct CAdjacency;
struct CBoundingBox;

// What the map builders derive from the id table (map\id.tbl); the encoders of map_tables.h write it.

// The box of each province 0..1003. A province without a pixel gets left 9472, top 6016, right 0,
// bottom 0; one that crosses the x wrap keeps left in the east half and right beyond 9472.
std::vector<CBoundingBox> BuildBoundBoxes(const CIdMap& ids);

// The neighbour records of provinces 0..1003 (index = id) from the border pixels (id 0) of the table:
// two provinces are neighbours when more than 8 pixel pairs at distance 2 across a border join them;
// they join across a river when the pixel 16 px beyond the border on the river's side lies in the
// other, and their records carry the across-river flag when they join in no other way. Each list
// holds the other provinces in ascending id, then the rivers. terrains[id] is the terrain code of
// every id 0..1006.
std::vector<std::vector<CAdjacency>> BuildAdjacency(const CIdMap& ids, const std::vector<int32_t>& terrains);

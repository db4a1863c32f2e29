#pragma once

// The map's start-up load and its teardown at exit.

// The whole start-up load: the province array, boxes, neighbours, id grid, light maps, colour scales,
// the province rows, then the services of later subsystems (MapHooks) and, when map\tiles.bmp is
// there, the texture picture and the tile index. A missing table leaves its part empty; a damaged
// one is reported. Answers true.
bool LoadMapTables();
// Frees the light maps, the province table and array, the texture picture and the tile index.
void FreeMapTables();
// Sets the details flag of provinces 0..1003.
void MarkAllProvincesForMap();

// The fixed links 741-496, 742-496 and 744-495, each way, as movement neighbours.
void AddExtraLinks();
// db\spreadneighbours.csv: lines of two province ids a;b, each put into the other's spread list.
// The lists are emptied first.
void LoadSpreadNeighbours();

// Fills the slots of the terrain table and the map: start-up's, shut-down's, the game set-up's
// province rows and its reset at the end of a game, and the province pictures' (the program's entry
// calls it).
void FillMapSlots();

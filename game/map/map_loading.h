#pragma once

// The map's start-up load and its teardown at exit. For now the map is its province records and their
// rows; the map tables join this load with their loader.

// Makes the province array, opens db\province.csv and reads its rows; answers true.
bool LoadMapTables();
// Closes the province table and deletes the records.
void FreeMapTables();

// Fills the slots of the terrain table and the map: start-up's, shut-down's, and the game set-up's
// province rows and its reset at the end of a game (the program's entry calls it).
void FillMapSlots();

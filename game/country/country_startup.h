#pragma once

// Fills the country subsystem's slots (the program's entry calls it): of start-up, LoadCountryTags at
// 5 %, SetCountyCultures at 95 % and the short names the waiting picture shows; of the game object,
// ClearCountryArray and the rebuilding of the courts after loading; of the map, whether a country is
// played by a human.
void FillCountrySlots();

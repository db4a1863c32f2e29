#pragma once

// Fills the country subsystem's slots (the program's entry calls it): of start-up, LoadCountryTags at
// 5 %, SetCountyCultures at 95 % and the short names the waiting picture shows; of the game object,
// ClearCountryArray, the rebuilding of the courts after loading, the fixed countries, the
// provinces' controllers and holders' countries, and the territory blocks; of the map,
// whether a country is played by a human, a province's owner, hostility and the size of a block; and
// the country's map flag and counter image.
void FillCountrySlots();

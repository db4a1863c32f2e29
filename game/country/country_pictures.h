#pragma once

// Fills the country's picture slots: the map flag each new country loads, and the counter image that
// marks the provinces it occupies.
void FillCountryPictureSlots();

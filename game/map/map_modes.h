#pragma once

#include <array>
#include <cstdint>

// Map modes: the colour every province is drawn in (terrain, politics seen by one country, wealth, a law,
// an advance group, realms, religion, the scenario's countries), and the five map display options.

// The map view's settings as one record: the mode, the display options (option 4 is the renderer's
// texture flag, which each mode sets) and the country whose point of view the mode shows.
struct CMapViewSettings {
  int32_t mode = 0;
  std::array<uint8_t, 5> options{};
  uint32_t country = 0;
};
CMapViewSettings& MapViewSettings();

// Recolours every province for the mode as the country sees it; modes above 7 only reset the shades.
void SetMapMode(uint32_t country, int32_t mode);
// SetMapMode again with the viewing country and the current mode.
void ReapplyMapMode();
int32_t CurrentMapMode();
uint32_t ViewingCountry();

// Display options 0..4: 0 coats of arms, 1 units, 3 castles, 4 the texture overlay; nothing reads 2.
std::array<uint8_t, 5>& MapDisplayOptions();
void SetMapOption(int32_t index, uint8_t value);
void ToggleMapOption(int32_t index);

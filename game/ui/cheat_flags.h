#pragma once

#include <cstdint>

// The console's cheat flags that the main interface and the map input read. Program-wide, off at start
// and not saved; each console command flips its own. The fourth, byzantine (intrigue always succeeds), is
// IntrigueCheatSwitch beside the character receiver.

// nofog: every province is visible. A new game starts with it off again.
extern bool NoFogCheatSwitch;
// fullcontrol: armies of any country may be selected and ordered.
extern bool FullControlCheatSwitch;
// showid: the id of the province under the pointer is shown in the lower right corner.
extern bool ShowIdCheatSwitch;
// handsoff: windows that ask the player a choice do not stop the clock.
extern uint8_t HandsOffCheatSwitch;

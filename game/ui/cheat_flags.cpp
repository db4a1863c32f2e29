/*
 * Holds the storage of the cheat switches, all off at start.
 */
#include "ui/cheat_flags.h"

bool NoFogCheatSwitch = false;
bool FullControlCheatSwitch = false;
bool ShowIdCheatSwitch = false;
uint8_t HandsOffCheatSwitch = 0;

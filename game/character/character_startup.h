#pragma once

// Fills the character subsystem's slots (the program's entry calls it): of start-up, LoadFirstNames
// and LoadTraits; of shut-down, FreeTraits.
void FillCharacterSlots();

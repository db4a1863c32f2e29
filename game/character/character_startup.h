#pragma once

// Fills the character subsystem's slots (the program's entry calls it): of start-up, LoadFirstNames
// and LoadTraits; of shut-down, FreeTraits; of the game object, the anonymous soldier and the list of
// all characters.
void FillCharacterSlots();

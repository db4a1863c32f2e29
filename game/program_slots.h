#pragma once

// Every owner fills its slots of the shell, the game, the event system and the screens, as the program
// does before start-up. main() calls it, and so do the tests that run the whole program.
void FillProgramSlots();

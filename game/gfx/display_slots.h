#pragma once

// Fills the application shell's display slots: the blend tables, the display manager on the main
// window, the display mode, the screen rectangle, the frame, the start picture, Present, the active
// cursor, the palettes of start-up and the display's release. The program calls it once before
// start-up.
void FillDisplaySlots();

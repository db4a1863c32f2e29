#pragma once

// Releases everything start-up made, in one fixed order: the clock first, the settings saved before
// the game goes, the game before the databases it uses. Runs once, after a whole start-up or one that
// stopped at the window or the display; whatever was never made is passed over.
void ShutdownApplication();

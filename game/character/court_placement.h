#pragma once

class CCharacter;

// The character's court placement (CCharacter::PlaceAtCourt), run by his daily step one day in 53: a
// fosterling of age, or one left in NONE, goes home to a relative; a plain courtier follows a spouse or,
// while young, a parent; a character in NONE seeks a relative's court, else the best full court. Runs on
// every machine and draws nothing, so every machine moves the same characters to the same courts.
void PlaceAtCourt(CCharacter& character);

#pragma once

#include <cstdint>

// First names by culture and sex from db\character_names.csv: lines "culture;sex;name" (sex the word
// male, anything else female), '#' lines are comments. The lists live for the whole run.

// Reads the file afresh into the 100 lists (culture + 50 x female), each in file order. A missing file
// leaves every list empty (the table reader shows its box).
void LoadFirstNames();
// One name drawn from the lists (not a copy: callers copy it), or the text of INFANT_NAME without a
// draw. Norse draws from the norwegian lists; a cuman or pecheneg woman without names of her own draws
// a mongol woman's name. A culture outside 0..49 or a sex other than 0 or 1 answers INFANT_NAME.
const char* RandomFirstName(uint32_t culture, uint32_t female);
// The number of names in one of the 100 lists (0 outside 0..99).
uint32_t FirstNameCount(uint32_t list);

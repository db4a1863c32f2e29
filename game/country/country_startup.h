#pragma once

// Fills the start-up slots of the tag table: LoadCountryTags at 5 %, SetCountyCultures at 95 %, and
// the short names the waiting picture shows (the program's entry calls it).
void FillCountrySlots();

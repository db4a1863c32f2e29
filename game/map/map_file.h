#pragma once

#include <optional>
#include <string>

// The whole of a map table file; none when there is no such file (traced, as the game's reads of a
// file that did not open are), empty when it cannot be read.
std::optional<std::string> ReadMapFile(const char* name);
// The one report of a table that is short or damaged: "damaged map table" and its name.
void ReportDamagedMapTable(const char* name);

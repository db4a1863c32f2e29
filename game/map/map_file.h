#pragma once

#include <string>

// The whole of a map table file (empty when it cannot be read).
std::string ReadMapFile(const char* name);
// The one report of a table that is missing, short or damaged: "damaged map table" and its name.
void ReportDamagedMapTable(const char* name);

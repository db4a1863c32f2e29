#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sample_map.h"

// Files of the world tools. Every problem goes to stderr under the tool's name.

bool ReadFile(const std::filesystem::path& path, std::string& out);
// Makes the folders on the way; false when the file cannot be written.
bool WriteFile(const std::filesystem::path& path, const std::string& bytes, const char* tool);

// Checks the drawn map and writes its tables under dir (id.tbl, boundbox.tbl, adjacent.tbl, idgrid.tbl,
// lightmap1..3.tbl, index.tbl). A map that fails a check writes nothing; at most maxErrors problems are
// listed. False when the map fails or a file cannot be written.
bool WriteMapTables(const std::filesystem::path& dir, const CGeneratedMap& map, const CMapDescription& description,
                    const std::vector<CMapProvinceRow>& rows, const char* tool, size_t maxErrors);

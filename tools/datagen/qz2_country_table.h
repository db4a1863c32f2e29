#pragma once

#include <filesystem>

// Writes db\qz2_country.csv: the export's qz2 tag of each realm of the sample world, and "xzx" for
// every other named country (ids 1000..1400), so that no export of the sample lacks an entry.
bool MakeQz2CountryTable(const std::filesystem::path& root);

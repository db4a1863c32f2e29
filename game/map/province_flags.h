#pragma once

#include <cstdint>

// Whether the province record of the id is coastal, read from a table of those flags side by side (the
// records' own flags, kept by the records as they are set); false for an id without a record. A realm
// asks for each province its members control, every day.
bool IsCoastalProvince(int32_t id);

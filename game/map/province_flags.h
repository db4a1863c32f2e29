#pragma once

#include <cstdint>

// Whether the province record of the id is coastal, read from a table of those flags side by side (the
// records' own flags, kept by the records as they are set); false for an id without a record. A realm
// asks for each province its members control, every day.
bool IsCoastalProvince(int32_t id);

// Counts the changes of the provinces' religions, for answers taken from them (the infidel counties of a
// demesne). CProvince::SetReligion and the saved-game reader count each religion they write; a new table of
// records is a change too.
inline uint64_t g_provinceFaithEpoch = 1;
inline uint64_t ProvinceFaithEpoch() { return g_provinceFaithEpoch; }
inline void ProvinceFaithChanged() { ++g_provinceFaithEpoch; }

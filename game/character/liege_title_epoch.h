#pragma once

#include <cstdint>

// Counts the realm changes (see realm_epoch.h) that only set a title's liege title anew. They leave every
// title's holder and every character's country as they were, so an answer taken from those alone (a
// province's owner: the country of its county's holder) holds while RealmEpoch() - LiegeTitleChanges()
// is unchanged. The realm changes a day brings are most often of this kind.
inline uint64_t g_liegeTitleChanges = 0;
inline uint64_t LiegeTitleChanges() { return g_liegeTitleChanges; }

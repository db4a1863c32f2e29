#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CCharacter;

// The characters whose allies, friends or rivals list, or whose vassal list, was written since the daily
// character table last emptied them: the table empties only these instead of looking at every
// character's lists. The relation caches' join and the vassal list's writer note whom they write to;
// every deleted character or country is counted, and after a deletion the noted records are not
// trusted: the next table looks at every character's lists and notes afresh those it leaves filled.
struct CWrittenLists {
  std::vector<CCharacter*> relationCaches;  // may repeat a character
  std::vector<CCharacter*> vassals;         // likewise
  // How many of vassals the table noted itself: those past it were written by others since.
  size_t notedByTable = 0;
  uint64_t deletions = 0;
  uint64_t deletionsSeen = ~uint64_t(0);  // by the last table
};

inline CWrittenLists g_writtenLists;
inline CWrittenLists& WrittenLists() { return g_writtenLists; }
inline void ListOwnerDeleted() { ++g_writtenLists.deletions; }

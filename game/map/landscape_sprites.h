#pragma once

#include <array>
#include <cstdint>
#include <cstddef>
#include <vector>

// Loaders of map pictures that the map's own load leaves out: the list of landscape pictures and the
// per-province sprite table map\SpriteDB.csv. Nothing in the game calls them.

// The names "gfx\map\landscape\<file>" of every picture matching "gfx\map\landscape\*.bmp", in name order.
class CLandscapeSprites {
public:
  static constexpr const char* Pattern = "gfx\\map\\landscape\\*.bmp";
  // Lists the pictures afresh; answers how many there are.
  uint32_t List();
  uint32_t GetCount() const { return uint32_t(entries_.size()); }
  // Entry i, "" outside the list.
  const char* GetEntry(uint32_t i) const { return i < entries_.size() ? entries_[i].data() : ""; }

private:
  static constexpr size_t EntrySize = 256;
  std::vector<std::array<char, EntrySize>> entries_;
};

CLandscapeSprites& LandscapeSprites();

// Reads map\SpriteDB.csv (one heading line, then rows of name; x; y; province id; picture file): the
// number of rows for each province id 0..1003; ids outside that range are skipped. With the province
// records loaded, each one's building position count becomes its number of rows.
std::vector<int32_t> ReadSpriteDatabase(const char* fileName);

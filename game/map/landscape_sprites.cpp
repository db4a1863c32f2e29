#include "map/landscape_sprites.h"

#include <cstdio>
#include <cstring>

#include "core/file.h"
#include "core/logs.h"
#include "core/table_reader.h"
#include "map/province.h"

uint32_t CLandscapeSprites::List() {
  entries_.clear();
  const int count = CountMatchingFiles(Pattern);
  if (count <= 0) {
    DebugTrace(" No sprites found! ");
    return 0;
  }
  for (int i = 0; i < count; ++i) {
    char name[256];
    if (!FindMatchingFile(name, Pattern, i, true) || !name[0]) continue;
    // A name with no room for its folder in the entry is passed over: cut, it would name another file.
    static constexpr char Folder[] = "gfx\\map\\landscape\\";
    const size_t length = std::strlen(name);
    if (sizeof Folder + length > EntrySize) continue;
    std::array<char, EntrySize>& entry = entries_.emplace_back();
    std::memcpy(entry.data(), Folder, sizeof Folder - 1);
    std::memcpy(entry.data() + sizeof Folder - 1, name, length + 1);
  }
  return GetCount();
}

CLandscapeSprites& LandscapeSprites() {
  static CLandscapeSprites sprites;
  return sprites;
}

std::vector<int32_t> ReadSpriteDatabase(const char* fileName) {
  std::vector<int32_t> counts(ProvinceRowCount, 0);
  CTableReader reader(fileName);
  const uint32_t lines = reader.CountLines();
  reader.SkipLines(1);
  for (uint32_t row = 1; row < lines; ++row) {
    char text[256];
    int32_t fields[3] = {0, 0, -1};  // x, y, province id
    // A short row ends where its line ends: the next row starts afresh.
    bool lineEnd = !reader.ReadString(text) || reader.EndedAtLineEnd();
    for (int32_t& field : fields)
      if (!lineEnd) lineEnd = !reader.ReadInt(field) || reader.EndedAtLineEnd();
    // The picture's name and anything after it.
    while (!lineEnd) lineEnd = !reader.ReadString(text) || reader.EndedAtLineEnd();
    const int32_t id = fields[2];
    if (id >= 0 && id < ProvinceRowCount) ++counts[size_t(id)];
  }
  for (int32_t id = 0; id < ProvinceRowCount; ++id)
    if (CProvince* province = GetProvince(id)) province->SetBuildingPositionCount(counts[size_t(id)]);
  return counts;
}

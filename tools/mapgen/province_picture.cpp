/*
 * Codes the id table as a run-length BMP, giving out colour indices in the order ids first turn
 * up, from the bottom row upward. The pixels come first because the headers need their size.
 */
#include "province_picture.h"

#include <cstdint>
#include <vector>

#include "bmp_writer.h"
#include "map/id_map.h"
#include "sample_map.h"

std::string BuildProvincePicture(const CGeneratedMap& map) {
  std::vector<int32_t> indexOf(MapIdCount, -1);
  std::vector<int32_t> table{0};
  indexOf[0] = 0;
  std::string pixels;
  for (int32_t y = MapHeight - 1; y >= 0; --y) {
    const std::vector<CIdRun> runs = map.ids.RowRuns(y);
    // The last entry only marks where the run before it ends.
    for (size_t i = 0; i + 1 < runs.size(); ++i) {
      int32_t& index = indexOf[runs[i].id];
      if (index < 0) {
        if (table.size() == 256) return {};
        index = int32_t(table.size());
        table.push_back(runs[i].id);
      }
      // A count byte holds at most 255, so a run of 600 becomes 255, 255 and 90.
      for (int32_t left = runs[i + 1].x - runs[i].x; left > 0; left -= 255) {
        pixels += char(left > 255 ? 255 : left);
        pixels += char(index);
      }
    }
    pixels += {'\0', '\0'};
  }
  pixels += {'\0', '\1'};
  std::string out = BmpHeaders(MapWidth, MapHeight, 8, 1, 256, uint32_t(pixels.size()));  // run-length coded
  for (size_t i = 0; i < 256; ++i) {
    const int32_t id = i < table.size() ? table[i] : 0;
    // Blue, green, red, zero: id 300 gives green 1 and red 44.
    out += {'\0', char(id >> 8), char(id & 0xFF), '\0'};
  }
  return out + pixels;
}

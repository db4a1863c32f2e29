/*
 * Reads map table files whole and loads the id table from one. A missing file is just traced,
 * while contents that Parse rejects are reported as damaged.
 */
#include "map/map_file.h"

#include "core/file.h"
#include "core/logs.h"
#include "map/id_map.h"

std::optional<std::string> ReadMapFile(const char* name) {
  if (!FileExists(name)) {
    DebugTrace(" No valid file %s!\n", name);
    return std::nullopt;
  }
  CFile file(name, "rb");
  // Binary: whatever the first two bytes look like, read from byte 0.
  if (file.HasFailed() || !file.Seek(0)) return std::string();
  std::string bytes(file.GetSize(), '\0');
  // An empty file skips the read and so gives the same empty string as a failed one.
  if (!bytes.empty() && !file.Read(bytes.data(), uint32_t(bytes.size()), true)) return std::string();
  return bytes;
}

void ReportDamagedMapTable(const char* name) { CriticalError("damaged map table %s\n", name); }

bool CIdMap::Load(const char* name) {
  Parse(std::string());  // empties the map
  const auto bytes = ReadMapFile(name);
  if (!bytes) return false;
  if (Parse(*bytes)) return true;
  ReportDamagedMapTable(name);
  return false;
}

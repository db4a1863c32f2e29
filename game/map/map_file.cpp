#include "map/map_file.h"

#include "core/file.h"
#include "core/logs.h"

std::string ReadMapFile(const char* name) {
  CFile file(name, "rb");
  // Binary: whatever the first two bytes look like, read from byte 0.
  if (file.HasFailed() || !file.Seek(0)) return {};
  std::string bytes(file.GetSize(), '\0');
  if (!bytes.empty() && !file.Read(bytes.data(), uint32_t(bytes.size()), true)) return {};
  return bytes;
}

void ReportDamagedMapTable(const char* name) { CriticalError("damaged map table %s\n", name); }

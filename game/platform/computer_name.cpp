/*
 * Reads the host name into a zeroed buffer, keeping its last byte as terminator.
 */
#include "platform/computer_name.h"

#include <unistd.h>

std::optional<std::string> ComputerName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return std::nullopt;
  return std::string(name);
}

#pragma once

#include <optional>
#include <string>

// The machine's network name; nothing when the system cannot tell it.
std::optional<std::string> ComputerName();

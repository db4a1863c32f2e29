#pragma once

#include <string>
#include <string_view>
#include <vector>

// The entries of a game folder (a backslash path under the installation folder, mapped as MapGamePath
// maps it), sorted without case: its subfolders, or its regular files whose extension (without the dot)
// equals the given one without case. A missing folder lists nothing.
std::vector<std::string> ListGameFolder(std::string_view folder, std::string_view extension, bool wantFolders);

#pragma once

#include <optional>
#include <string>
#include <string_view>

// The game names its files by relative paths written with backslashes ("db\province.csv") under the
// installation folder, the current directory. MapGamePath turns such a name into a Linux path: runs
// of '\' and '/' become one '/', and a component that does not exist with that exact case takes the
// entry of its folder that equals it with ASCII letters folded (the first in name order if several
// do). Components that match nothing are kept as given, so new files can be created.
std::string MapGamePath(std::string_view gamePath);

// Names from outside (a save name typed by a player, a name sent by a peer) must stay in their
// folder. A plain file name has no separator and is not "." or ".."; a relative path has no root,
// no drive and no ".." component.
bool IsPlainFileName(std::string_view name);
bool IsSafeRelativePath(std::string_view path);

// Maps folder + name when the name is safe (a plain file name unless subfolders are allowed);
// answers nothing otherwise.
std::optional<std::string> MapOutsideName(std::string_view folder, std::string_view name, bool allowSubfolders = false);

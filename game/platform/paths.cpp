/*
 * Turns the game's backslash paths into paths on a file system that tells upper from lower case,
 * and checks names that come from outside. MapGamePath splits a path and settles it folder by
 * folder, reading a folder only when the exact name is not there. MapOutsideName checks the name
 * first and only then joins and maps it.
 */
#include "platform/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Folds only A to Z, whatever the locale, so the bytes of UTF-8 letters stay as they are.
char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualsFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

// The parts are views into path, which must outlive them. Runs of separators give no empty parts.
std::vector<std::string_view> SplitComponents(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && IsSeparator(path[i])) ++i;
    const size_t start = i;
    while (i < path.size() && !IsSeparator(path[i])) ++i;
    if (i > start) parts.push_back(path.substr(start, i - start));
  }
  return parts;
}

// Does not follow links, so a link with a missing target still counts as existing.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of folder that equals name with letters folded, first in name order; empty if none.
std::string FindFolded(const std::string& folder, std::string_view name) {
  // An empty folder is the start of a relative path, so the current directory is read.
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return {};
  std::string best;
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view candidate(entry->d_name);
    // Keeping the smallest name makes the choice independent of the directory's order: "MAP.csv"
    // wins over "Map.csv".
    if (EqualsFolded(candidate, name) && (best.empty() || candidate < best)) best = candidate;
  }
  ::closedir(dir);
  return best;
}

}  // namespace

std::string MapGamePath(std::string_view gamePath) {
  std::string result = (!gamePath.empty() && gamePath[0] == '/') ? "/" : "";
  bool missing = false;  // once a component is missing, nothing below it can exist
  for (std::string_view part : SplitComponents(gamePath)) {
    const size_t base = result.size();
    if (base > 0 && result.back() != '/') result += '/';
    std::string exact = result + std::string(part);
    if (!missing && part != "." && part != ".." && !Exists(exact)) {
      // The search uses the result so far, so a folder already matched with other case is the one
      // searched for the next part.
      std::string folded = FindFolded(result, part);
      if (!folded.empty()) {
        result += folded;
        continue;
      }
      missing = true;
    }
    result = std::move(exact);
  }
  return result;
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (IsSeparator(c) || c == '\0' || c == ':') return false;
  return true;
}

// Only whole ".." components are refused: "a..b" passes, "a/../b" does not.
bool IsSafeRelativePath(std::string_view path) {
  if (path.empty() || IsSeparator(path[0])) return false;
  for (char c : path)
    if (c == '\0' || c == ':') return false;
  for (std::string_view part : SplitComponents(path))
    if (part == "..") return false;
  return true;
}

std::optional<std::string> MapOutsideName(std::string_view folder, std::string_view name, bool allowSubfolders) {
  if (!(allowSubfolders ? IsSafeRelativePath(name) : IsPlainFileName(name))) return std::nullopt;
  std::string joined(folder);
  if (!joined.empty() && !IsSeparator(joined.back())) joined += '\\';
  joined += name;
  return MapGamePath(joined);
}
